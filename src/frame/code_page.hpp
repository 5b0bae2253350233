// Conversion between UTF-8 (the component's text inside) and the system ANSI code page of the
// settings (GBK unless set), with iconv. Used only where the original behaviour counts bytes.
#pragma once

#include <string>
#include <string_view>

namespace vamrules::frame {

enum class Unconvertible {
    Replace,  // a character the target cannot hold becomes "?", as the Windows conversions do
    Refuse,   // Error naming the code page: nothing may be lost
};

// UTF-8 to the code page.
std::string ToAnsi(std::string_view utf8, Unconvertible policy = Unconvertible::Replace);
// The code page to UTF-8; an incomplete double-byte character at the end is dropped.
std::string FromAnsi(std::string_view ansi, Unconvertible policy = Unconvertible::Replace);

}  // namespace vamrules::frame
