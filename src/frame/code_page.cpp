// iconv in a loop: on a character the target cannot hold (or bytes the source code page does not
// define) the policy decides; an incomplete sequence at the end of the input is dropped (refused
// when nothing may be lost), which is how a text cut in the middle of a double-byte character reads back.
#include "frame/code_page.hpp"

#include <iconv.h>

#include <cerrno>
#include <memory>

#include "frame/shared_state.hpp"
#include "vamrules/error.hpp"

namespace vamrules::frame {
namespace {

// Length of the UTF-8 sequence that starts with this byte (1 for stray bytes).
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

std::string convert(std::string_view input, const std::string& from, const std::string& to, bool fromUtf8,
                    Unconvertible policy) {
    const iconv_t handle = iconv_open(to.c_str(), from.c_str());
    if (handle == reinterpret_cast<iconv_t>(-1)) {
        throw Error(errc::kInvalidArgument, "Unknown code page conversion from " + from + " to " + to, "vamrules");
    }
    const std::unique_ptr<void, int (*)(iconv_t)> closer(handle, iconv_close);

    std::string output;
    char buffer[1024];
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(handle, &in, &inLeft, &out, &outLeft);
        output.append(buffer, out - buffer);
        if (result != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // An incomplete sequence at the end is dropped, unless nothing may be lost.
        if (errno == EINVAL && policy == Unconvertible::Replace) break;
        if (policy == Unconvertible::Refuse) {
            throw Error(errc::kInvalidArgument,
                        "The text cannot be written in code page " + (fromUtf8 ? to : from) + " without loss",
                        "vamrules");
        }
        const std::size_t skip = fromUtf8 ? std::min(utf8Length(static_cast<unsigned char>(*in)), inLeft) : 1;
        in += skip;
        inLeft -= skip;
        output += '?';
    }
    return output;
}

}  // namespace

std::string ToAnsi(std::string_view utf8, Unconvertible policy) {
    return convert(utf8, "UTF-8", CurrentSettings().ansiCodePage, true, policy);
}

std::string FromAnsi(std::string_view ansi, Unconvertible policy) {
    return convert(ansi, CurrentSettings().ansiCodePage, "UTF-8", false, policy);
}

}  // namespace vamrules::frame
