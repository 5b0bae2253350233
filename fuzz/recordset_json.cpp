// Fuzz target: the JSON record-set reader the command-line host uses for --rs files and script
// values. The input is read as a record set (and as a single value); text that is not the format is
// vamrules::Error. A record set it accepts must survive the way back: written as JSON and read
// again it gives the same JSON.
#include <string>

#include "fuzz_target.hpp"
#include "targets.hpp"
#include "vamrules/error.hpp"
#include "vamrules/json.hpp"

namespace vamrules::fuzz {

VAMRULES_FUZZ_TARGET(recordsetJson) {
    const std::string_view text = asText(data, size);
    try {
        variantToJson(variantFromJson(text));
    } catch (const Error&) {
    }
    std::string written;
    try {
        written = recordsetToJson(recordsetFromJson(text));
    } catch (const Error&) {
        return 0;
    }
    std::string again;
    try {
        again = recordsetToJson(recordsetFromJson(written));
    } catch (const Error&) {
        fuzzInvariant(false, "a record set written as JSON reads back");
    }
    fuzzInvariant(again == written, "a record set read back writes the same JSON");
    return 0;
}

}  // namespace vamrules::fuzz
