// CheckColorLong: may the value being entered as a detail row's colour or inner length stand? It
// must be listed for the goods line's goods number (GoodsColor or GoodsLong), and no other detail
// row of the same goods line may have the same colour and inner length. The duplicate test reads a
// clone of the host's detail rows, so the host's current row and filter stay as they are. No
// handler: a failing look-up or a missing field reaches the host as it came.
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/statements.hpp"
#include "validate/bill_rows.hpp"
#include "validate/lookups.hpp"
#include "vamrules/validate.hpp"

namespace vamrules {
namespace {

struct EditedField {
    std::string_view name;  // lower case
    std::string_view caption;
    std::string_view select;
    std::string_view from;
    std::string_view andBeforeValue;
};

constexpr EditedField kEditedFields[] = {
    {"colorid", "颜色编号", "SELECT ColorID ", " FROM GoodsColor WITH (NOLOCK) ", "     AND ColorID='"},
    {"long", "内长", "SELECT Long ", " FROM GoodsLong WITH (NOLOCK) ", "     AND Long='"},
};

const EditedField* EditedFieldNamed(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const EditedField& field : kEditedFields)
        if (field.name == lower) return &field;
    return nullptr;
}

}  // namespace

bool Validate::CheckColorLong(std::string_view sEditText, Recordset& rsGoods, Recordset& rsDetail,
                              std::string_view sGoodsID, std::string_view sFldName) {
    if (validate::HasNoRows(rsGoods)) return true;
    const std::string goodsNo = validate::TrimmedText(rsGoods.value("Goods_No"));
    const EditedField* edited = EditedFieldNamed(sFldName);
    if (!edited) return true;

    const std::string sql = std::string(edited->select) + std::string(edited->from) + " WHERE Goods_No='" +
                            validate::SqlText(goodsNo) + "'" + std::string(edited->andBeforeValue) +
                            validate::SqlText(sEditText) + "'";
    if (!validate::StaticCountAboveZero(sql)) {
        validate::ShowNotice(goodsNo + "没有此" + std::string(edited->caption) + ",请重输!", "提示");
        return false;
    }

    const bool editingColor = edited == &kEditedFields[0];
    const std::string color = editingColor ? std::string(sEditText) : rsDetail.value("ColorID").toText();
    const std::string innerLength = editingColor ? rsDetail.value("Long").toText() : std::string(sEditText);
    Recordset sameKey = rsDetail.clone(LockType::ReadOnly);
    sameKey.setFilter(validate::FilterTerm("ColorID", color) + " AND " + validate::FilterTerm("Long", innerLength) +
                      " AND " + validate::FilterTerm(sGoodsID, rsGoods.value(sGoodsID).toText()));
    const std::int64_t count = sameKey.recordCount();
    const bool allowed = count == 0 || (count == 1 && sameKey.bookmark() == rsDetail.bookmark());
    if (!allowed) validate::ShowNotice("颜色编号+内长不能重复,请检查!", "提示");
    return allowed;
}

}  // namespace vamrules
