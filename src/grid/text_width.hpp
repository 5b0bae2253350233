// How wide a cell's text is drawn, for the grid's automatic column sizing. The Qt presenter plugs
// in its font's metrics; without a screen the grid uses a fixed width per character, with East
// Asian wide characters (the Chinese captions) counted twice.
#pragma once

#include <functional>
#include <string_view>

namespace vamrules::grid {

// Width of `text` in twips when drawn (bold or not).
using TextMeasure = std::function<int(std::string_view text, bool bold)>;

inline constexpr int kNarrowCharTwips = 105;  // 7 pixels
inline constexpr int kWideCharTwips = 2 * kNarrowCharTwips;

// The fixed per-character measure; invalid UTF-8 bytes count as narrow characters.
int FixedCharacterWidth(std::string_view text, bool bold);

// Unicode's East Asian wide and full-width ranges (CJK, Hangul, full-width forms).
bool IsWideCodePoint(char32_t codePoint);

// Code points of UTF-8 text, one call per character; an invalid byte is passed as U+FFFD.
void ForEachCodePoint(std::string_view text, const std::function<void(char32_t)>& visit);

}  // namespace vamrules::grid
