// Settings from the environment.
#include <cstdlib>

#include "vamrules/settings.hpp"

namespace vamrules {
namespace {

void readVariable(const char* name, std::string& target) {
    if (const char* value = std::getenv(name); value && *value) target = value;
}

}  // namespace

Settings Settings::fromEnvironment() {
    Settings settings;
    readVariable("VAMRULES_HOME", settings.componentFolder);
    readVariable("VAMRULES_CODEPAGE", settings.ansiCodePage);
    readVariable("VAMRULES_PASSWORD_ALPHABET", settings.passwordAlphabet);
    readVariable("VAMRULES_PASSWORD_KEY", settings.passwordKey);
    return settings;
}

}  // namespace vamrules
