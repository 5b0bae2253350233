// StringBuilder keeps one growing text: only the joined result matters.
#include "frame/string_builder.hpp"

#include "frame/errors.hpp"

namespace vamrules::frame {

void StringBuilder::AppendLine(std::string_view text) {
    Reraise("AppendLine", [&](Step& step) {
        step = 1;
        text_.append(text).append("\r\n");
    });
}

std::string StringBuilder::ToString() const {
    return Reraise("ToString", [&](Step& step) {
        step = 1;
        return text_;
    });
}

void StringBuilder::Clear() {
    Reraise("Clear", [&](Step& step) {
        step = 1;
        text_.clear();
    });
}

}  // namespace vamrules::frame
