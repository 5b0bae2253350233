// StringBuilder: SQL text assembled clause by clause. Each AppendLine adds its text and a CR LF;
// ToString joins the pieces in the order added. A failure inside a member is raised again with the
// member's name in its source, so a failed statement shows where it was assembled.
#pragma once

#include <string>
#include <string_view>

namespace vamrules::frame {

class StringBuilder {
public:
    void AppendLine(std::string_view text);
    std::string ToString() const;
    void Clear();

private:
    std::string text_;
};

}  // namespace vamrules::frame
