// The fixed per-character text measure and the UTF-8 walk it rests on.
#include "grid/text_width.hpp"

#include <array>
#include <utility>

namespace vamrules::grid {

namespace {

constexpr std::array<std::pair<char32_t, char32_t>, 12> kWideRanges{{
    {0x1100, 0x115F},    // Hangul Jamo
    {0x2E80, 0x303E},    // CJK radicals, symbols and punctuation
    {0x3041, 0x33FF},    // kana, CJK compatibility
    {0x3400, 0x4DBF},    // CJK extension A
    {0x4E00, 0x9FFF},    // CJK unified ideographs
    {0xA000, 0xA4CF},    // Yi
    {0xAC00, 0xD7A3},    // Hangul syllables
    {0xF900, 0xFAFF},    // CJK compatibility ideographs
    {0xFE30, 0xFE4F},    // CJK compatibility forms
    {0xFF00, 0xFF60},    // full-width forms
    {0xFFE0, 0xFFE6},    // full-width signs
    {0x20000, 0x3FFFD},  // CJK extensions B and later
}};

}  // namespace

bool IsWideCodePoint(char32_t codePoint) {
    for (const auto& [first, last] : kWideRanges) {
        if (codePoint >= first && codePoint <= last) return true;
    }
    return false;
}

void ForEachCodePoint(std::string_view text, const std::function<void(char32_t)>& visit) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        bool valid = length > 0 && i + length <= text.size();
        char32_t codePoint = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        visit(valid ? codePoint : U'\uFFFD');
        i += valid ? length : 1;
    }
}

int FixedCharacterWidth(std::string_view text, bool /*bold*/) {
    int width = 0;
    ForEachCodePoint(text, [&](char32_t c) { width += IsWideCodePoint(c) ? kWideCharTwips : kNarrowCharTwips; });
    return width;
}

}  // namespace vamrules::grid
