// The statement generator; see statement_generator.hpp. Depth bounds every expression; each kind
// of value has its columns, its literals (the edge values among them) and the operators and
// functions that give it.
#include "statement_generator.hpp"

namespace vamrules::tsql::testing {

const char* const kDifferentialTable =
    "CREATE TABLE D (K INT PRIMARY KEY, I INT, S SMALLINT, B BIGINT, N NUMERIC(9,2), M MONEY, V VARCHAR(10), "
    "W NVARCHAR(10), C CHAR(5), T DATETIME)\n"
    "INSERT INTO D VALUES (1, 0, 0, 0, 0, 0, '', N'', '', '2024-01-31')\n"
    "INSERT INTO D VALUES (2, 7, 12, 3000000000, 11.25, 59.4, 'abc', N'ABC', 'abc', '2024-02-29 10:30:00')\n"
    "INSERT INTO D VALUES (3, -3, -5, -1, -0.5, -1.25, 'ABC  ', N'abc ', 'AB', '1999-12-31 23:59:59')\n"
    "INSERT INTO D VALUES (4, 2000000000, 32000, 9000000000000000000, 9999999.99, 90000000, 'W01 ', N'货品', "
    "'W01', NULL)\n"
    "INSERT INTO D VALUES (5, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)\n"
    "INSERT INTO D VALUES (6, 1, 3, 2, 1.1, 0.1, 'a b', N'W01', 'a b ', '2024-01-01')\n"
    "INSERT INTO D VALUES (7, 2147483647, -32768, -9000000000000000000, -9999999.99, -0.0001, 'w01', N'货品  ', "
    "'  x', '2024-12-31 23:59:59.997')";

namespace {

// SQLite keeps an exact value with a fraction as a double: the values and literals stay within its
// 15 exact digits (whole numbers, held as 64-bit integers, go to the types' limits).
const char* const kIntegerColumns[] = {"K", "I", "S", "I", "S"};
const char* const kIntegerLiterals[] = {"0", "1", "2", "-3", "7", "100000", "2000000000", "2147483647", "32767"};
const char* const kExactColumns[] = {"N", "M", "N"};
const char* const kExactLiterals[] = {"0.5", "11.25", "1.005", "0.1", "-2.75", "999.5"};
const char* const kTextColumns[] = {"V", "W", "C", "V"};
// Punctuation and digits side by side sort as the server sorts them: blanks, punctuation, digits, letters.
const char* const kTextLiterals[] = {"'abc'", "'ABC  '", "''",         "' x'",  "'W01'", "'w01 '", "N'货品 '", "'a b'",
                                     "'  '",  "'10:30:00'", "'100000.00'", "'a-b'", "'A_C'", "'#1 '"};
const char* const kPatterns[] = {"'a%'", "'A_C'", "'%b%'", "'W01'", "'[a-b]%'", "'abc '", "'_'", "'%'", "'% '", "'w0_'"};
const char* const kDates[] = {"'2024-01-31'", "'2024-02-29 10:30'", "'1999-12-31 23:59:59'", "'2024/1/1'"};
const char* const kComparisons[] = {"=", "<>", "<", ">", "<=", ">="};
const char* const kDateParts[] = {"year", "qq", "month", "dayofyear", "dd", "wk", "hour", "mi", "ss", "ms"};
// DATEDIFF in milliseconds overflows INT past 24 days: one engine may skip what the other raises.
const char* const kCountedParts[] = {"yy", "quarter", "mm", "dy", "day", "week", "hh", "minute", "second"};
const char* const kDateStyles[] = {"0", "1", "3", "6", "101", "103", "104", "106", "108", "111", "112", "114", "120", "121", "23"};
// Times to the millisecond, which DATETIME stores at its nearest tick of 1/300 s.
const char* const kMillisecondTexts[] = {"'2024-01-05 10:30:00.001'", "'2024-01-05 10:30:00.002'", "'2024-01-05 10:30:00.005'",
                                         "'2024-01-05 10:30:00.998'", "'2024-12-31 23:59:59.999'", "'1999-12-31 23:59:59.996'"};
// Styles whose text CONVERT reads back as the same day and time of minute.
const char* const kReadableStyles[] = {"0", "100", "101", "103", "104", "105", "110", "111", "112", "120", "121", "23"};

}  // namespace

std::string StatementGenerator::mayFail(std::string part, const std::string& table) {
    parts_.push_back({part, table});
    return part;
}

std::string StatementGenerator::column(const char* const* names, std::size_t count, const std::string& table) {
    const std::string name = names[below(static_cast<int>(count))];
    return table.empty() ? name : table + "." + name;
}

std::string StatementGenerator::expression(Kind kind, int depth, const std::string& table) {
    switch (kind) {
        case Kind::Integer: return integer(depth, table);
        case Kind::Exact: return exact(depth, table);
        case Kind::Text: return text(depth, table);
        case Kind::Date: return date(depth, table);
    }
    return "NULL";
}

std::string StatementGenerator::integer(int depth, const std::string& table) {
    const int choice = depth <= 0 ? below(3) : below(14);
    switch (choice) {
        case 0: return column(kIntegerColumns, std::size(kIntegerColumns), table);
        case 1: return pick(kIntegerLiterals);
        case 2: return !wide_ ? pick(kIntegerLiterals) : table.empty() ? "B" : table + ".B";
        case 3:
        case 4: {
            // A divisor is never 0 nor a constant NULL (ISNULL(NULLIF(x, 0), 1)): whether the server,
            // or an engine, raises an error in a part of an expression that the answer does not
            // need (x / 0 beside a false condition, an overflow divided by NULL) is not decided.
            // For the same reason the left side reads a column: constants are folded first.
            static const char* const kOperators[] = {"+", "-", "*", "/", "%"};
            const std::string op = pick(kOperators);
            const std::string left = depth <= 1 ? column(kIntegerColumns, std::size(kIntegerColumns), table) : integer(depth - 1, table);
            std::string right = integer(depth - 1, table);
            if (op == "/" || op == "%") right = "ISNULL(NULLIF(" + right + ", 0), 1)";
            return mayFail("(" + left + " " + op + " " + right + ")", table);
        }
        case 5: return "ABS(" + integer(depth - 1, table) + ")";
        case 6: return "ISNULL(" + integer(depth - 1, table) + ", " + pick({"0", "1", "-3", "7"}) + ")";
        case 7: return "LEN(" + text(depth - 1, table) + ")";
        case 8: return "DATALENGTH(" + text(depth - 1, table) + ")";
        case 9: return "CASE WHEN " + condition(depth - 1, table) + " THEN " + integer(depth - 1, table) + " ELSE " +
                       integer(depth - 1, table) + " END";
        case 10: return "CHARINDEX('b', " + text(depth - 1, table) + ")";
        case 11: return mayFail("CAST(" + exact(depth - 1, table) + " AS INT)", table);
        case 12: return "COALESCE(" + integer(depth - 1, table) + ", " + integer(depth - 1, table) + ")";
        default: return std::string(pick({"YEAR(", "MONTH(", "DAY("})) + date(depth - 1, table) + ")";
    }
}

std::string StatementGenerator::exact(int depth, const std::string& table) {
    const int choice = depth <= 0 ? below(2) : below(9);
    switch (choice) {
        case 0: return column(kExactColumns, std::size(kExactColumns), table);
        case 1: return pick(kExactLiterals);
        case 2:
        case 3: {
            static const char* const kOperators[] = {"+", "-", "*", "/"};
            const bool wide = wide_;
            wide_ = false;  // BIGINT's 19 digits with a fraction are beyond SQLite's exact range
            const std::string left = below(3) == 0 ? integer(depth - 1, table) : exact(depth - 1, table);
            wide_ = wide;
            const std::string op = pick(kOperators);
            const std::string right = exact(depth - 1, table);
            return mayFail("(" + left + " " + op + " " + (op == "/" ? "ISNULL(NULLIF(" + right + ", 0), 1)" : right) + ")", table);
        }
        // Two decimals and more: ROUND keeps a NUMERIC's type, so ROUND(9999999.99, 0) of a NUMERIC(9,2)
        // overflows, and whether an engine evaluates it where the answer does not need it is not decided.
        case 4: return mayFail("ROUND(" + exact(depth - 1, table) + ", " + pick({"3", "4", "2"}) + ")", table);
        case 5: {
            const bool wide = wide_;
            wide_ = false;
            const std::string value = integer(depth - 1, table);
            wide_ = wide;
            return mayFail("CAST(" + value + " AS NUMERIC(12,2))", table);
        }
        case 6: return "ISNULL(" + exact(depth - 1, table) + ", 0)";
        case 7: return "ABS(" + exact(depth - 1, table) + ")";
        default: return mayFail("CAST(" + exact(depth - 1, table) + " AS MONEY)", table);
    }
}

std::string StatementGenerator::text(int depth, const std::string& table) {
    // Text made by CONVERT (punctuated: '10:30:00', '100000.00') is sorted, grouped and matched; in
    // a condition it is never equal to a literal, and an AND that SQLite then leaves early may hold
    // arithmetic that PostgreSQL evaluates and finds to overflow (which the server leaves undecided).
    const int choice = depth <= 0 ? below(2) : below(conditions_ > 0 ? 12 : 14);
    switch (choice) {
        case 0: return column(kTextColumns, std::size(kTextColumns), table);
        case 12:
            return "CONVERT(VARCHAR(" + std::string(pick({"10", "30"})) + "), " + date(depth - 1, table) + ", " + pick(kDateStyles) + ")";
        case 13:  // a column: SQLite holds it exactly
            return "CONVERT(VARCHAR(20), " + column(kExactColumns, std::size(kExactColumns), table) + ", " + pick({"0", "1", "2"}) + ")";
        case 1: return pick(kTextLiterals);
        case 2: return "(" + text(depth - 1, table) + " + " + text(depth - 1, table) + ")";
        case 3: return std::string(pick({"UPPER(", "LOWER(", "LTRIM(", "RTRIM("})) + text(depth - 1, table) + ")";
        case 4: return "LEFT(" + text(depth - 1, table) + ", " + pick({"0", "1", "3", "6"}) + ")";
        case 5: return "RIGHT(" + text(depth - 1, table) + ", " + pick({"1", "2", "4"}) + ")";
        case 6: return "SUBSTRING(" + text(depth - 1, table) + ", " + pick({"1", "2"}) + ", " + pick({"1", "3"}) + ")";
        case 7: return "REPLACE(" + text(depth - 1, table) + ", 'b', 'X')";
        case 8: return "ISNULL(" + text(depth - 1, table) + ", 'z')";
        case 9: return "CASE WHEN " + condition(depth - 1, table) + " THEN " + text(depth - 1, table) + " ELSE " +
                       text(depth - 1, table) + " END";
        case 10: return "CAST(" + text(depth - 1, table) + " AS " + pick({"NCHAR(6)", "NVARCHAR(3)"}) + ")";
        default: return "NULLIF(" + text(depth - 1, table) + ", " + pick(kTextLiterals) + ")";
    }
}

std::string StatementGenerator::date(int depth, const std::string& table) {
    if (depth <= 0 || below(3) != 0) return table.empty() ? "T" : table + ".T";
    return "ISNULL(" + (table.empty() ? std::string("T") : table + ".T") + ", " + pick(kDates) + ")";
}

std::string StatementGenerator::condition(int depth, const std::string& table) {
    // A text condition's subject reads a column near the leaves: PostgreSQL first folds a condition of
    // literals alone and skips the rest of an AND or OR that no longer matters, which SQLite evaluates
    // (an overflow there is an error on one engine only, which the server leaves undecided).
    const auto subject = [&] { return depth <= 1 ? column(kTextColumns, std::size(kTextColumns), table) : text(depth - 1, table); };
    struct Inside {
        int& count;
        explicit Inside(int& c) : count(++c) {}
        ~Inside() { --count; }
    } inside(conditions_);
    const int choice = depth <= 0 ? below(4) : below(12);
    switch (choice) {
        case 0: return integer(depth - 1, table) + " " + pick(kComparisons) + " " + integer(depth - 1, table);
        case 1: return subject() + " " + pick(kComparisons) + " " + text(depth - 1, table);
        case 2: return exact(depth - 1, table) + " " + pick(kComparisons) + " " + exact(depth - 1, table);
        case 3: return date(depth - 1, table) + " " + pick(kComparisons) + " " + pick(kDates);
        case 4: return subject() + (below(2) ? " LIKE " : " NOT LIKE ") + pick(kPatterns);
        case 5: return subject() + (below(2) ? " IN (" : " NOT IN (") + pick(kTextLiterals) + ", " + pick(kTextLiterals) + ")";
        case 6: return subject() + " BETWEEN " + pick(kTextLiterals) + " AND " + pick(kTextLiterals);
        case 7: return expression(static_cast<Kind>(below(4)), depth - 1, table) + (below(2) ? " IS NULL" : " IS NOT NULL");
        case 8: return "NOT (" + condition(depth - 1, table) + ")";
        case 9: return "(" + condition(depth - 1, table) + " AND " + condition(depth - 1, table) + ")";
        case 10: return "(" + condition(depth - 1, table) + " OR " + condition(depth - 1, table) + ")";
        default: return integer(depth - 1, table) + " BETWEEN " + pick(kIntegerLiterals) + " AND " + pick(kIntegerLiterals);
    }
}

std::string StatementGenerator::dateValue(int depth) {
    if (below(2)) return date(depth);
    return "DATEADD(" + std::string(pick(kDateParts)) + ", " + pick({"1", "-1", "13", "-40", "2.7", "400"}) + ", " + date(depth) + ")";
}

std::string StatementGenerator::formatted(int depth) {
    switch (below(10)) {
        case 0:
            return "CONVERT(VARCHAR(" + std::string(pick({"10", "30"})) + "), " + dateValue(depth) + ", " + pick(kDateStyles) + ")";
        case 8: {  // DATETIME's ticks: text to the millisecond, and milliseconds added
            const std::string value = below(2) ? "CAST(" + std::string(pick(kMillisecondTexts)) + " AS DATETIME)"
                                               : "DATEADD(ms, " + std::string(pick({"1", "2", "5", "-1", "-2", "29999", "-30001"})) +
                                                     ", " + (below(2) ? date(depth) : std::string(pick(kMillisecondTexts))) + ")";
            return "CONVERT(VARCHAR(23), " + value + ", " + pick({"121", "114", "109"}) + ")";
        }
        case 9:  // a style read per row (K + 100 is 101 to 107), and a CASE branch no row takes
            return below(2) ? "CONVERT(VARCHAR(30), " + dateValue(depth) + ", K + 100)"
                            : "CASE WHEN K > 7 THEN " + std::string(pick({"'abc'", "'1.5'", "'2024-13-01'"})) + " ELSE " + integer(depth) + " END";
        case 1:  // a column: SQLite holds it exactly
            return "CONVERT(VARCHAR(" + std::string(pick({"8", "20"})) + "), " + column(kExactColumns, std::size(kExactColumns), {}) +
                   ", " + pick({"0", "1", "2"}) + ")";
        case 2: return "CAST(" + integer(depth) + " AS " + pick({"VARCHAR(4)", "VARCHAR(11)", "NVARCHAR(11)"}) + ")";
        case 3: return "CONVERT(VARCHAR(23), " + dateValue(depth) + ", 121)";
        case 4: return "DATEDIFF(" + std::string(pick(kCountedParts)) + ", " + dateValue(depth) + ", " + pick(kDates) + ")";
        case 5: return "SIGN(" + (below(2) ? integer(depth) : column(kExactColumns, std::size(kExactColumns), {})) + ")";
        case 6: return "(" + text(depth) + " + CHAR(" + pick({"65", "97", "32", "39", "9", "0", "300"}) + "))";
        default: {
            const std::string style = pick(kReadableStyles);
            return "CONVERT(VARCHAR(23), CONVERT(DATETIME, CONVERT(VARCHAR(30), " + date(depth) + ", " + style + "), " + style +
                   "), 121)";
        }
    }
}

std::string StatementGenerator::nextWithServerFunctions() {
    parts_.clear();
    const int depth = 1 + below(2);
    return "SELECT K, " + formatted(depth) + ", " + formatted(depth) + " FROM D ORDER BY K";
}

std::string StatementGenerator::next() {
    parts_.clear();
    const int depth = 1 + below(3);
    switch (below(9)) {
        case 0:
        case 1: {
            const Kind kind = static_cast<Kind>(below(3));
            return "SELECT K, " + expression(kind, depth) + ", " + expression(static_cast<Kind>(below(3)), depth) +
                   " FROM D ORDER BY K";
        }
        case 2: return "SELECT COUNT(*) FROM D WHERE " + condition(depth);
        case 3: return "SELECT COUNT(*) FROM (SELECT DISTINCT " + text(depth) + " AS X FROM D) Q";
        case 4:
            return "SELECT COUNT(*), COUNT(DISTINCT " + text(depth) + ") FROM D WHERE " + condition(depth - 1);
        case 5: return "SELECT COUNT(*) FROM (SELECT X FROM (SELECT " + text(depth) + " AS X FROM D) P GROUP BY X) Q";
        case 6: {
            const char* op = pick({" UNION ", " UNION ", " EXCEPT ", " INTERSECT "});
            return "SELECT COUNT(*) FROM (SELECT " + text(depth) + " AS X FROM D" + op + "SELECT " + text(depth) + " FROM D) Q";
        }
        case 7:
            return "SELECT COUNT(*) FROM D A INNER JOIN D B ON " + text(depth - 1, "A") + " = " + text(depth - 1, "B");
        default: {
            const std::string direction = below(2) ? " DESC" : "";
            const Kind kind = static_cast<Kind>(below(3));
            return "SELECT K FROM D ORDER BY " + expression(kind, depth) + direction + ", K";
        }
    }
}

}  // namespace vamrules::tsql::testing
