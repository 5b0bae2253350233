// One late-bound call as the command-line host makes it: create the class by name, connect it to
// the database, set properties, call one member with arguments by name (text, JSON values, record
// sets from JSON files) and report everything as one JSON object:
//   {"result", "error", "messages", "windows", "events", "recordsets", "arguments"}
// "recordsets" holds the host record sets after the call (also written back to their files);
// "arguments" the by-reference values the member may have changed (arrays, Boolean flags).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "server/registry.hpp"
#include "ui/headless_presenter.hpp"

namespace vamrules::server {

// A script's event handler: every time the object raises `event`, `field` of the row it passes
// is set to `value` (converted to the field's type) before the row is recorded.
struct EventChange {
    std::string event;
    std::string field;
    std::string value;
};

struct CallRequest {
    std::string target;    // "Class.Member"
    std::string database;  // a connection URL; empty: the member runs without Connect
    std::vector<std::pair<std::string, std::string>> properties;      // set before the call, as text
    std::vector<std::pair<std::string, std::string>> textArguments;   // NAME=TEXT
    std::vector<std::pair<std::string, std::string>> jsonArguments;   // NAME=JSON (numbers, booleans, null, arrays)
    std::vector<std::pair<std::string, std::string>> recordsetFiles;  // NAME=FILE.json, written back after the call
    std::vector<EventChange> eventChanges{};                          // --on EVENT:FIELD=VALUE
};

struct CallReport {
    std::string json;
    int exitCode = 0;  // 0 the member returned, 1 it (or Connect, or a property write) raised an error
};

// Throws CallError (or Error) when the call cannot be made: an unknown class, member or argument,
// a value of the wrong type, a file or database that cannot be opened. `presenter` (may be null)
// gives the "messages" and "windows" it recorded.
CallReport Call(const CallRequest& request, const ui::HeadlessPresenter* presenter);
// The same on an object already created (request.target is not read).
CallReport CallOn(Object& object, std::string_view member, const CallRequest& request,
                  const ui::HeadlessPresenter* presenter);

}  // namespace vamrules::server
