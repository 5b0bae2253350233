// What a site supplies to the component: the component folder (INI files, grid layouts), the
// system ANSI code page used where the original behaviour counts bytes, and the password alphabet
// and key of the password check. The host fills it once (the CLI from VAMRULES_* variables and its
// flags) and hands it to frame::SetSettings. There is no built-in password alphabet or key: a
// member that needs them and finds them empty fails with a clear error.
#pragma once

#include <string>

namespace vamrules {

struct Settings {
    // Empty: $VAMRULES_HOME, else the user's data folder ($XDG_DATA_HOME or ~/.local/share) + "/vamrules".
    std::string componentFolder;
    std::string ansiCodePage = "GBK";  // an iconv name
    std::string passwordAlphabet;
    std::string passwordKey;

    // VAMRULES_HOME, VAMRULES_CODEPAGE, VAMRULES_PASSWORD_ALPHABET, VAMRULES_PASSWORD_KEY; unset
    // variables keep the defaults above.
    static Settings fromEnvironment();
};

}  // namespace vamrules
