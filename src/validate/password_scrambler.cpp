// The password cipher; see include/vamrules/password_scrambler.hpp. Characters are single bytes:
// the alphabet holds ASCII only, so any byte of a multi-byte character is outside it.
#include "vamrules/password_scrambler.hpp"

#include <array>

#include "vamrules/error.hpp"

namespace vamrules {
namespace {

constexpr std::string_view kSource = "ScramblePassword";

[[noreturn]] void invalid(const std::string& description) {
    throw Error(errc::kInvalidArgument, description, std::string(kSource));
}

bool isAlphabetCharacter(char c) { return (c >= 32 && c <= 126) || c == '\r' || c == '\n'; }

}  // namespace

void CheckPasswordSettings(std::string_view alphabet, std::string_view key) {
    if (alphabet.empty()) invalid("The password alphabet is not set (site setting VAMRULES_PASSWORD_ALPHABET)");
    if (key.empty()) invalid("The password key is not set (site setting VAMRULES_PASSWORD_KEY)");
    if (alphabet.size() != kPasswordAlphabetLength) {
        invalid("The password alphabet must hold " + std::to_string(kPasswordAlphabetLength) + " characters, not " +
                std::to_string(alphabet.size()));
    }
    std::array<bool, 128> seen{};
    for (const char c : alphabet) {
        if (!isAlphabetCharacter(c))
            invalid("The password alphabet may hold only printable ASCII characters, carriage return and line feed");
        if (seen[static_cast<unsigned char>(c)]) invalid("The password alphabet holds a character twice");
        seen[static_cast<unsigned char>(c)] = true;
    }
    if (key.size() != kPasswordKeyLength) {
        invalid("The password key must hold " + std::to_string(kPasswordKeyLength) + " characters, not " +
                std::to_string(key.size()));
    }
    for (const char c : key)
        if (!isAlphabetCharacter(c) || !seen[static_cast<unsigned char>(c)])
            invalid("The password key holds a character that is not in the password alphabet");
}

std::string ScramblePassword(std::string_view plain, std::string_view key, std::string_view alphabet) {
    CheckPasswordSettings(alphabet, key);
    const auto positionOf = [&](char c) -> std::ptrdiff_t {
        const auto position = alphabet.find(c);
        if (position == std::string_view::npos)
            invalid("The password holds a character that is not in the password alphabet");
        return static_cast<std::ptrdiff_t>(position);
    };
    const auto n = static_cast<std::ptrdiff_t>(kPasswordAlphabetLength);
    std::string scrambled;
    scrambled.reserve(plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const std::ptrdiff_t shift = positionOf(key[i % kPasswordKeyLength]) - positionOf(plain[i]);
        scrambled += alphabet[static_cast<std::size_t>(((shift % n) + n) % n)];
    }
    return scrambled;
}

}  // namespace vamrules
