// The keyed table cipher in which the application stores user passwords (users table [Right]).
// It works with a site's password alphabet (97 distinct characters: printable ASCII and the
// carriage return and line feed, in the site's own order) and key (10 characters of that alphabet);
// a host that writes passwords and the password check must use the same two. Neither has a
// built-in value, and no error text ever shows them, a password or its scrambled form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vamrules {

inline constexpr std::size_t kPasswordAlphabetLength = 97;
inline constexpr std::size_t kPasswordKeyLength = 10;

// Error(kInvalidArgument) saying what is wrong with the settings: missing, wrong length, a character
// outside printable ASCII/CR/LF, a repeated character, a key character outside the alphabet.
void CheckPasswordSettings(std::string_view alphabet, std::string_view key);

// One character for each character of `plain`: with positions in the alphabet counted from 0, the
// i-th character (from 0) becomes alphabet[(pos(key[i mod 10]) - pos(plain[i])) mod 97]. Checks
// the settings first; a character outside the alphabet (a tab, a Chinese character) is
// Error(kInvalidArgument).
std::string ScramblePassword(std::string_view plain, std::string_view key, std::string_view alphabet);

}  // namespace vamrules
