// Random T-SQL over the differential table D (kDifferentialTable): expressions of the component's
// types (INT, SMALLINT, BIGINT, NUMERIC(p,s), MONEY, VARCHAR, NVARCHAR and CHAR with trailing
// blanks, mixed case and NULLs, DATETIME), and small statements that read them: values row by
// row, counts under a condition, DISTINCT, GROUP BY, UNION, joins and ORDER BY. The same seed
// gives the same statements on every machine (the generator draws from its own mt19937_64 and
// nothing else).
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vamrules::tsql::testing {

// CREATE TABLE D and its rows: every type of the generator, edge values of each (0, negatives,
// values near the type's limits, '' and blanks, NULL in every column).
extern const char* const kDifferentialTable;

class StatementGenerator {
public:
    explicit StatementGenerator(std::uint64_t seed) : random_(seed) {}
    // One statement that returns one result set.
    std::string next();
    // One statement that reads D row by row through the functions sites' own scripts use: DATEADD,
    // DATEDIFF, CONVERT with a date, MONEY or NUMERIC style (and the date read back by it; a style
    // read per row), CHAR, SIGN, numbers made text, DATETIME to the millisecond and a CASE branch
    // no row takes. Its own stream: next()'s statements for a seed stay as they were.
    std::string nextWithServerFunctions();

    // A part of the last statement that can fail on its own (arithmetic, a narrowing CAST, ROUND),
    // and the alias of D it reads ("" for D itself).
    struct Part {
        std::string sql;
        std::string table;
    };
    // Whether such a part is evaluated where the answer does not need it is not decided by the
    // server: an engine that fails in it and one that answers both give a server's answer.
    const std::vector<Part>& partsThatMayFail() const { return parts_; }

private:
    enum class Kind { Integer, Exact, Text, Date };
    std::string expression(Kind kind, int depth, const std::string& table = {});
    std::string integer(int depth, const std::string& table = {});
    std::string exact(int depth, const std::string& table = {});
    std::string text(int depth, const std::string& table = {});
    std::string date(int depth, const std::string& table = {});
    std::string condition(int depth, const std::string& table = {});
    std::string dateValue(int depth);  // a DATETIME, moved by DATEADD or not
    std::string formatted(int depth);  // a value of nextWithServerFunctions()
    std::string mayFail(std::string part, const std::string& table);  // records the part
    std::string column(const char* const* names, std::size_t count, const std::string& table);
    int below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
    template <std::size_t N>
    const char* pick(const char* const (&items)[N]) {
        return items[below(static_cast<int>(N))];
    }

    std::mt19937_64 random_;
    bool wide_ = true;  // BIGINT may appear (not inside exact arithmetic with a fraction)
    std::vector<Part> parts_;
    int conditions_ = 0;  // conditions being made: text made by CONVERT stays out of them
};

}  // namespace vamrules::tsql::testing
