// Fuzz target: the INI reader and writer. The input is a section name and a key name, one line
// each, then the bytes of an INI file. The key is read from the file, then written with a known
// value; a write the writer refuses is vamrules::Error, and a write it accepts must read back.
#include <string>
#include <string_view>

#include "frame/ini_file.hpp"
#include "fuzz_target.hpp"
#include "scratch_folder.hpp"
#include "targets.hpp"
#include "vamrules/error.hpp"

namespace vamrules::fuzz {
namespace {

// The text up to the next line break, which is consumed; all that is left when there is none.
std::string_view takeLine(std::string_view& text) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

}  // namespace

VAMRULES_FUZZ_TARGET(iniFile) {
    std::string_view input = asText(data, size);
    const std::string_view section = takeLine(input);
    const std::string_view key = takeLine(input);
    const std::string file = (scratchFolder() / "fuzz.ini").string();
    writeFile(file, input);

    frame::ReadIniValue(key, section, file);
    try {
        frame::WriteIniValue("written", key, section, file);
    } catch (const Error&) {
        return 0;
    }
    fuzzInvariant(frame::ReadIniValue(key, section, file).toText() == "written", "a value written reads back");
    return 0;
}

}  // namespace vamrules::fuzz
