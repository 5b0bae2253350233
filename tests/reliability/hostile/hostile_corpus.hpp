// The hostile values every member parameter is tried with, read from corpus.json beside this file
// (found through VAMRULES_SOURCE_DIR). An entry is a JSON string, {"text": ..., "name": true} for a
// value that is also a plain table or column name, {"hex": "ff fe"} for raw bytes that are not
// UTF-8, or {"repeat": TEXT, "times": N} for long text.
#pragma once

#include <string>
#include <vector>

namespace vamrules::testing {

struct HostileValue {
    std::string text;
    bool plainName = false;  // a name the component accepts: letters, digits and "_"
    std::string label;       // a short printable form for failure messages
};

const std::vector<HostileValue>& HostileCorpus();

// True when the text carries bytes no engine can keep in a text column everywhere: a NUL or bytes
// that are not UTF-8. Such a value may be refused with an error instead of being compared.
bool IsUnstorable(const std::string& text);

// The text without the blanks at its ends, as members take codes and ids.
std::string TrimmedBlanks(const std::string& text);

}  // namespace vamrules::testing
