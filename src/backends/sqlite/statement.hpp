// A prepared SQLite statement owned for its lifetime, for the backend's own fixed queries (the
// catalog reads and the database-side procedures). Values are bound, never pasted into the text.
// Statements written by the business code do not come here: they go through the ScriptRunner.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace vamrules::sqlite {

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);  // throws the engine's Error when it cannot prepare
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::string_view text);        // 1-based, as SQLite counts
    Statement& bindTextOrNull(int index, std::optional<std::string_view> text);

    bool step();  // true while a row is current; false when done; throws the engine's Error
    void run();   // steps to the end, for statements that return no rows

    bool isNull(int column) const;
    std::string text(int column) const;  // NULL as ""

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace vamrules::sqlite
