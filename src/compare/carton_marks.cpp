// See carton_marks.hpp. The host's goods rows are read through a filtered read-only clone.
#include "compare/carton_marks.hpp"

#include "frame/errors.hpp"
#include "frame/record_routines.hpp"
#include "frame/sql_text.hpp"

namespace vamrules::compare {
namespace {

// The limit counts characters, not bytes; FirstCharacters counts UTF-8 characters to keep to it.
constexpr std::size_t kCartonFieldCharacters = 1000;

// Strips spaces only, not tabs. Text made only of spaces gives empty text.
std::string Trimmed(std::string text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The first `count` characters of UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t count) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A byte that is not a 10xxxxxx continuation byte starts a character, and the text is cut
        // before the start of character count+1. With count 2, "箱号X" starts characters at bytes 0,
        // 3 and 6, giving "箱号".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == count) return text.substr(0, i);
    }
    return text;
}

}  // namespace

std::string GetCartonMark(const Recordset& rsGoods, std::string_view goodsNo) {
    return frame::Reraise("GetCartonMark", [&](frame::Step& step) {
        step = 1;
        // Filtering and cursor moves happen on the clone rather than on the host's rsGoods.
        Recordset goods = rsGoods.clone(LockType::ReadOnly);
        goods.setFilter("Goods_No = '" + frame::EscapeQuotes(goodsNo) + "'");
        step = 2;
        std::string marks;
        for (frame::MoveFirstIfAny(goods); !goods.eof(); goods.moveNext()) {
            // Each mark is trimmed and prefixed with a comma, so a blank mark leaves an empty
            // item: "A" then "" gives ",A,".
            marks += "," + Trimmed(goods.value("CartonMark").toText());
        }
        step = 3;
        return marks.empty() ? std::string() : Trimmed(marks.substr(1));
    });
}

void FillCartonMarks(Recordset& result, const Recordset& rsGoods) {
    for (frame::MoveFirstIfAny(result); !result.eof(); result.moveNext()) {
        const std::string marks = GetCartonMark(rsGoods, result.value("货号").toText());
        result.setValue("箱号", FirstCharacters(marks, kCartonFieldCharacters));
    }
}

}  // namespace vamrules::compare
