// The adapter proved by difference. Generated statements (statement_generator.hpp) run on SQLite
// and on PostgreSQL through the adapter and must give the same rows, or fail with the same server
// error number; a table of the server's documented answers is checked on every engine. The normal
// suite runs VAMRULES_DIFFERENTIAL_CASES statements (3,000 unless set) from seed
// VAMRULES_DIFFERENTIAL_SEED (20261213 unless set); scripts/differential.sh runs 100,000 nightly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "engine_fixture.hpp"
#include "statement_generator.hpp"
#include "vamrules/error.hpp"

namespace vamrules::tsql::testing {

namespace {

std::uint64_t setting(const char* name, std::uint64_t otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : otherwise;
}

// SQLite keeps an exact value with a fraction as a double, which it shows with 15 significant
// digits, the last of them rounded from a double: a number with a fraction and more than 14
// significant digits is compared to 14 of them, or to 15 from 10^14 up, where SQLite shows a whole
// number (a limit of that engine, written down in docs/reliability.md).
std::string comparable(const std::string& cell) {
    const bool number = !cell.empty() && cell.find_first_not_of("-0123456789.") == std::string::npos &&
                        cell.find('.') != std::string::npos;
    const auto digits = std::count_if(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!number || digits <= 14) return cell;
    const double value = std::strtod(cell.c_str(), nullptr);
    char text[32];
    std::snprintf(text, sizeof text, std::fabs(value) < 1e14 ? "%.14g" : "%.15g", value);
    return text;
}

// The rows a statement gives as text, or "error N" for the server error it fails with.
Rows outcome(EngineFixture& e, const std::string& tsql) {
    try {
        Rows rows = e.rows(tsql);
        for (auto& row : rows) {
            for (auto& cell : row) cell = comparable(cell);
        }
        return rows;
    } catch (const Error& error) {
        return {{"error " + std::to_string(error.number())}};
    }
}

std::string shown(const Rows& rows) {
    std::string text;
    for (const auto& row : rows) {
        text += "[";
        for (std::size_t i = 0; i < row.size(); ++i) text += (i ? ", " : "") + row[i];
        text += "]";
    }
    return text;
}

bool failed(const Rows& rows) { return rows.size() == 1 && rows[0].size() == 1 && rows[0][0].rfind("error ", 0) == 0; }

// One engine failed and the other answered, and a part of the statement that can fail on its own
// fails with that same error on both engines read over all of D: the engines differ only in
// whether they evaluated that part, which the server leaves undecided.
bool undecidedByTheServer(EngineFixture& sqlite, EngineFixture& postgres, const Rows& onSqlite, const Rows& onPostgres,
                          const std::vector<StatementGenerator::Part>& parts) {
    if (failed(onSqlite) == failed(onPostgres)) return false;
    const Rows& error = failed(onSqlite) ? onSqlite : onPostgres;
    return std::any_of(parts.begin(), parts.end(), [&](const StatementGenerator::Part& part) {
        const std::string alone = "SELECT " + part.sql + " FROM D" + (part.table.empty() ? "" : " " + part.table);
        return outcome(sqlite, alone) == error && outcome(postgres, alone) == error;
    });
}

struct Tally {
    std::uint64_t disagreements = 0;
    std::uint64_t undecided = 0;  // answered by one engine, failed in an unneeded part by the other
};

// Runs `cases` statements of `next` on both engines; reports the first disagreements and counts them all.
Tally tallyOf(std::uint64_t cases, StatementGenerator& generator, std::string (StatementGenerator::*next)()) {
    EngineFixture sqlite(FixtureEngine::Sqlite);
    EngineFixture postgres(FixtureEngine::Postgres);
    sqlite.run(kDifferentialTable);
    postgres.run(kDifferentialTable);
    Tally tally;
    for (std::uint64_t i = 0; i < cases; ++i) {
        const std::string tsql = (generator.*next)();
        const Rows onSqlite = outcome(sqlite, tsql);
        const Rows onPostgres = outcome(postgres, tsql);
        if (onSqlite == onPostgres) continue;
        if (undecidedByTheServer(sqlite, postgres, onSqlite, onPostgres, generator.partsThatMayFail())) {
            ++tally.undecided;
            continue;
        }
        if (++tally.disagreements <= 20) {
            ADD_FAILURE() << "case " << i << ": " << tsql << "\n  SQLite:     " << shown(onSqlite)
                          << "\n  PostgreSQL: " << shown(onPostgres);
        }
    }
    return tally;
}

void report(const char* family, std::uint64_t seed, std::uint64_t cases, const Tally& tally) {
    std::cout << "differential" << family << ": seed " << seed << ", " << cases << " cases, " << tally.disagreements
              << " disagreements, " << tally.undecided << " undecided by the server\n";
}

TEST(Differential, GeneratedStatementsGiveTheSameAnswerOnEveryEngine) {
    VAMRULES_REQUIRE_POSTGRES();
    const std::uint64_t cases = setting("VAMRULES_DIFFERENTIAL_CASES", 3000);
    const std::uint64_t seed = setting("VAMRULES_DIFFERENTIAL_SEED", 20261213);
    StatementGenerator generator(seed);
    const Tally tally = tallyOf(cases, generator, &StatementGenerator::next);
    report("", seed, cases, tally);
    EXPECT_EQ(tally.disagreements, 0u);
}

// A third as many statements again through DATEADD, DATEDIFF, CONVERT's styles, CHAR and SIGN.
TEST(Differential, ServerFunctionsGiveTheSameAnswerOnEveryEngine) {
    VAMRULES_REQUIRE_POSTGRES();
    const std::uint64_t cases = setting("VAMRULES_DIFFERENTIAL_CASES", 3000) / 3;
    const std::uint64_t seed = setting("VAMRULES_DIFFERENTIAL_SEED", 20261213);
    StatementGenerator generator(seed);
    const Tally tally = tallyOf(cases, generator, &StatementGenerator::nextWithServerFunctions);
    report(" (functions)", seed, cases, tally);
    EXPECT_EQ(tally.disagreements, 0u);
}

// The server's documented answers: comparison of text (trailing blanks and case ignored, LIKE's
// pattern blanks significant), LEN and DATALENGTH, integer division and overflow, the types of
// NUMERIC results, NULL in arithmetic and concatenation, ORDER BY's place for NULL, DATEADD,
// DATEDIFF, CONVERT's styles, the date formats read as DATETIME, CHAR, SIGN, @@ROWCOUNT and the
// conversions the server refuses.
struct Documented {
    const char* tsql;
    Rows answer;  // {{"error N"}} for the error the server raises
};

const Documented kDocumented[] = {
    {"SELECT CASE WHEN 'abc' = 'ABC   ' THEN 1 ELSE 0 END", {{"1"}}},
    {"SELECT CASE WHEN 'abc' < 'abd ' THEN 1 ELSE 0 END", {{"1"}}},
    {"SELECT CASE WHEN ' abc' = 'abc' THEN 1 ELSE 0 END", {{"0"}}},  // leading blanks count
    {"SELECT CASE WHEN 'abc  ' LIKE 'abc' THEN 1 ELSE 0 END", {{"1"}}},
    {"SELECT CASE WHEN 'abc' LIKE 'abc ' THEN 1 ELSE 0 END", {{"0"}}},
    {"SELECT CASE WHEN 'abc' IN ('ABC ', 'x') THEN 1 ELSE 0 END", {{"1"}}},
    {"SELECT CASE WHEN 'b ' BETWEEN 'a' AND 'B' THEN 1 ELSE 0 END", {{"1"}}},
    {"SELECT LEN('abc  '), LEN('  abc'), DATALENGTH('abc  '), DATALENGTH(N'abc  ')", {{"3", "5", "5", "10"}}},
    {"SELECT LEN(''), DATALENGTH(''), LEN(NULL)", {{"0", "0", "NULL"}}},
    {"SELECT DATALENGTH(CAST('a' AS CHAR(10))), DATALENGTH(CAST(1 AS BIGINT)), DATALENGTH(CAST(1 AS NUMERIC(9,2)))",
     {{"10", "8", "5"}}},
    {"SELECT '[' + CAST('a' AS CHAR(3)) + ']'", {{"[a  ]"}}},
    {"SELECT 7 / 2, -7 / 2, 7 % -3, -7 % 3", {{"3", "-3", "1", "-1"}}},
    {"SELECT 2147483647 + 1", {{"error 8115"}}},
    {"SELECT CAST(-2147483648 AS INT) - 1", {{"error 8115"}}},
    {"SELECT -2147483648 - 1", {{"-2147483649"}}},  // 2147483648 is a NUMERIC literal
    {"SELECT 65536 * 32768", {{"error 8115"}}},
    {"SELECT CAST(2147483648 AS INT)", {{"error 8115"}}},
    {"SELECT CAST(9223372036854775807 AS BIGINT) + 1", {{"error 8115"}}},
    {"SELECT CAST(922337203685477 AS MONEY) * 10", {{"error 8115"}}},
    {"SELECT 2147483647 + CAST(1 AS BIGINT)", {{"2147483648"}}},
    {"SELECT 1 / 0", {{"error 8134"}}},
    {"SELECT CAST(1 AS NUMERIC(9,2)) / 3", {{"0.3333333333333"}}},
    {"SELECT CAST(2.5 AS NUMERIC(9,1)) * CAST(1.25 AS NUMERIC(9,2))", {{"3.125"}}},
    {"SELECT 1 + NULL, 'a' + NULL", {{"NULL", "NULL"}}},
    {"SELECT ISNULL(NULL, 'x'), COALESCE(NULL, NULL, 3)", {{"x", "3"}}},
    // DATEADD: the day kept where the month has it, else the month's last day; the number cut
    // toward zero; a result beyond DATETIME's years is 517.
    {"SELECT CONVERT(VARCHAR(23), DATEADD(month, 1, '20240830'), 121), CONVERT(VARCHAR(23), DATEADD(yy, 1, '20240229'), 121)",
     {{"2024-09-30 00:00:00.000", "2025-02-28 00:00:00.000"}}},
    {"SELECT CONVERT(VARCHAR(23), DATEADD(quarter, -1, '2024-05-31'), 121), CONVERT(VARCHAR(23), DATEADD(wk, 2, '2024-01-01'), 121), "
     "CONVERT(VARCHAR(23), DATEADD(dd, 1.9, '2024-01-01'), 121), CONVERT(VARCHAR(23), DATEADD(dayofyear, -1, '2024-01-01'), 121)",
     {{"2024-02-29 00:00:00.000", "2024-01-15 00:00:00.000", "2024-01-02 00:00:00.000", "2023-12-31 00:00:00.000"}}},
    {"SELECT CONVERT(VARCHAR(23), DATEADD(hour, 25, '2024-01-01 01:00'), 121), CONVERT(VARCHAR(23), DATEADD(mi, -90, '2024-01-01'), 121), "
     "CONVERT(VARCHAR(23), DATEADD(ss, 61, '2024-01-01'), 121), CONVERT(VARCHAR(23), DATEADD(ms, 3, '2024-01-01 13:10:10.110'), 121)",
     {{"2024-01-02 02:00:00.000", "2023-12-31 22:30:00.000", "2024-01-01 00:01:01.000", "2024-01-01 13:10:10.113"}}},
    {"SELECT DATEADD(year, 2147483647, '20240730')", {{"error 517"}}},
    // DATETIME keeps time in ticks of 1/300 s: milliseconds are stored as .000, .003 or .007 of each
    // hundredth (a tie up), which can carry into the next second, day or year; text made from the
    // value shows the stored milliseconds.
    {"SELECT CONVERT(VARCHAR(23), CAST('2024-01-05 10:30:00.001' AS DATETIME), 121), "
     "CONVERT(VARCHAR(23), CAST('2024-01-05 10:30:00.002' AS DATETIME), 121), CONVERT(VARCHAR(23), CAST('2024-01-05 10:30:00.005' AS DATETIME), 121), "
     "CONVERT(VARCHAR(12), CAST('2024-01-05 10:30:00.998' AS DATETIME), 114), CAST(CAST('2024-01-05 10:30:00.994' AS DATETIME) AS VARCHAR(30)), "
     "CONVERT(VARCHAR(23), CAST('2024-12-31 23:59:59.999' AS DATETIME), 121)",
     {{"2024-01-05 10:30:00.000", "2024-01-05 10:30:00.003", "2024-01-05 10:30:00.007", "10:30:00:997", "2024-01-05 10:30:00.993",
       "2025-01-01 00:00:00.000"}}},
    {"SELECT CONVERT(VARCHAR(23), DATEADD(ms, 1, '2024-01-01'), 121), CONVERT(VARCHAR(23), DATEADD(ms, 2, '2024-01-01'), 121), "
     "CONVERT(VARCHAR(23), DATEADD(ms, -2, '2024-01-01'), 121), CONVERT(VARCHAR(23), DATEADD(month, 1, '2024-01-31 23:59:59.999'), 121)",
     {{"2024-01-01 00:00:00.000", "2024-01-01 00:00:00.003", "2023-12-31 23:59:59.997", "2024-03-01 00:00:00.000"}}},
    {"SELECT DATEDIFF(ms, '2024-01-01 00:00:00.000', '2024-01-01 00:00:00.001'), DATEDIFF(ms, '2024-01-01', '2024-01-01 00:00:00.005'), "
     "DATEDIFF(day, '2024-01-01', '2024-01-01 23:59:59.999')",
     {{"0", "7", "1"}}},
    {"CREATE TABLE #Stamped (K INT, D DATETIME)\n"
     "INSERT INTO #Stamped VALUES (1, '2024-01-01 10:00:00.001'), (2, '2024-01-01 23:59:59.999')\n"
     "UPDATE #Stamped SET D = DATEADD(ms, 5, D) WHERE K = 1\n"
     "SELECT K, CONVERT(VARCHAR(23), D, 121) FROM #Stamped WHERE D >= '2024-01-01 10:00:00.004' ORDER BY K",
     {{"1", "2024-01-01 10:00:00.007"}, {"2", "2024-01-02 00:00:00.000"}}},
    // SMALLDATETIME: DATEADD of -30001 to 29998 milliseconds changes nothing.
    {"SELECT CONVERT(VARCHAR(16), DATEADD(ms, 29998, CAST('2024-01-01 10:00' AS SMALLDATETIME)), 120), "
     "CONVERT(VARCHAR(16), DATEADD(ms, 29999, CAST('2024-01-01 10:00' AS SMALLDATETIME)), 120), "
     "CONVERT(VARCHAR(16), DATEADD(ms, -30001, CAST('2024-01-01 10:00' AS SMALLDATETIME)), 120), "
     "CONVERT(VARCHAR(16), DATEADD(ms, -30002, CAST('2024-01-01 10:00' AS SMALLDATETIME)), 120)",
     {{"2024-01-01 10:00", "2024-01-01 10:01", "2024-01-01 10:00", "2024-01-01 09:59"}}},
    {"SELECT DATEADD(day, 1, NULL), DATEADD(day, NULL, '2024-01-01')", {{"NULL", "NULL"}}},
    // DATEDIFF counts the part's boundaries crossed; weeks begin on Sunday; beyond INT is 535.
    {"SELECT DATEDIFF(year, '2005-12-31 23:59:59.997', '2006-01-01'), DATEDIFF(quarter, '2005-12-31 23:59:59.997', '2006-01-01'), "
     "DATEDIFF(month, '2005-12-31 23:59:59.997', '2006-01-01'), DATEDIFF(dayofyear, '2005-12-31 23:59:59.997', '2006-01-01'), "
     "DATEDIFF(day, '2005-12-31 23:59:59.997', '2006-01-01'), DATEDIFF(week, '2005-12-31 23:59:59.997', '2006-01-01'), "
     "DATEDIFF(hour, '2005-12-31 23:59:59.997', '2006-01-01'), DATEDIFF(minute, '2005-12-31 23:59:59.997', '2006-01-01'), "
     "DATEDIFF(second, '2005-12-31 23:59:59.997', '2006-01-01'), DATEDIFF(millisecond, '2005-12-31 23:59:59.997', '2006-01-01')",
     {{"1", "1", "1", "1", "1", "1", "1", "1", "1", "3"}}},
    {"SELECT DATEDIFF(week, '2024-01-06', '2024-01-07'), DATEDIFF(wk, '2024-01-07', '2024-01-13'), DATEDIFF(dd, '2024-03-01', '2024-02-01'), "
     "DATEDIFF(yyyy, '2024-12-31', '2024-01-01'), DATEDIFF(mm, '2024-01-31', '2024-02-01')",
     {{"1", "0", "-29", "0", "1"}}},
    {"SELECT DATEDIFF(millisecond, '1900-01-01', '2024-01-01')", {{"error 535"}}},
    {"SELECT DATEADD(fortnight, 1, '2024-01-01')", {{"error 155"}}},
    {"SELECT DATEDIFF(day, '2024-01-01')", {{"error 174"}}},
    // CONVERT's date styles, with and without the century.
    {"SELECT CONVERT(VARCHAR(30), CAST('2024-01-05 13:05:09.120' AS DATETIME), 0), "
     "CONVERT(VARCHAR(30), CAST('2024-01-05 00:05:09.120' AS DATETIME), 100), "
     "CONVERT(VARCHAR(30), CAST('2024-01-05 13:05:09.120' AS DATETIME), 101), CONVERT(VARCHAR(30), CAST('2024-01-05' AS DATETIME), 1), "
     "CONVERT(VARCHAR(30), CAST('2024-01-05' AS DATETIME), 102), CONVERT(VARCHAR(30), CAST('2024-01-05' AS DATETIME), 2), "
     "CONVERT(VARCHAR(30), CAST('2024-01-05' AS DATETIME), 103), CONVERT(VARCHAR(30), CAST('2024-01-05' AS DATETIME), 3)",
     {{"Jan  5 2024  1:05PM", "Jan  5 2024 12:05AM", "01/05/2024", "01/05/24", "2024.01.05", "24.01.05", "05/01/2024", "05/01/24"}}},
    {"SELECT CONVERT(VARCHAR(30), CAST('2024-01-05' AS DATETIME), 104), CONVERT(VARCHAR(30), CAST('2024-01-05' AS DATETIME), 4), "
     "CONVERT(VARCHAR(30), CAST('2024-01-05' AS DATETIME), 105), CONVERT(VARCHAR(30), CAST('2024-01-05' AS DATETIME), 5), "
     "CONVERT(VARCHAR(30), CAST('2024-01-05' AS DATETIME), 106), CONVERT(VARCHAR(30), CAST('2024-01-05' AS DATETIME), 6), "
     "CONVERT(VARCHAR(30), CAST('2024-01-05' AS DATETIME), 111), CONVERT(VARCHAR(30), CAST('2024-01-05' AS DATETIME), 11), "
     "CONVERT(VARCHAR(30), CAST('2024-01-05' AS DATETIME), 112), CONVERT(VARCHAR(30), CAST('2024-01-05' AS DATETIME), 12)",
     {{"05.01.2024", "05.01.24", "05-01-2024", "05-01-24", "05 Jan 2024", "05 Jan 24", "2024/01/05", "24/01/05", "20240105", "240105"}}},
    {"SELECT CONVERT(VARCHAR(30), CAST('2024-01-05 13:05:09.120' AS DATETIME), 120), "
     "CONVERT(VARCHAR(30), CAST('2024-01-05 13:05:09.120' AS DATETIME), 121), CONVERT(VARCHAR(30), CAST('2024-01-05 13:05:09.120' AS DATETIME), 23), "
     "CONVERT(VARCHAR(30), CAST('2024-01-05 13:05:09.120' AS DATETIME), 108), CONVERT(VARCHAR(30), CAST('2024-01-05 13:05:09.120' AS DATETIME), 114), "
     "CONVERT(VARCHAR(10), CAST('2024-01-05 13:05:09.120' AS DATETIME), 120), CONVERT(CHAR(12), CAST('2024-01-05' AS DATETIME), 112) + '|'",
     {{"2024-01-05 13:05:09", "2024-01-05 13:05:09.120", "2024-01-05", "13:05:09", "13:05:09:120", "2024-01-05", "20240105    |"}}},
    {"SELECT CONVERT(VARCHAR(30), CAST('2024-01-05' AS DATETIME), 99)", {{"error 281"}}},
    // The style is any whole-number expression: a constant one is evaluated, NULL makes the
    // conversion NULL, a column or @@ROWCOUNT is read per row; a style of another type is 8116.
    {"SELECT CONVERT(VARCHAR(23), CAST('2024-01-05 10:30' AS DATETIME), 100 + 20), CONVERT(VARCHAR(23), CAST('2024-01-05' AS DATETIME), (103)), "
     "CONVERT(VARCHAR(23), CAST('2024-01-05' AS DATETIME), CAST(112 AS SMALLINT)), CONVERT(VARCHAR(23), CAST('2024-01-05' AS DATETIME), NULL), "
     "CONVERT(VARCHAR(23), CAST('2024-01-05' AS DATETIME), 1 + NULL), CONVERT(VARCHAR(20), CAST(1234.5 AS MONEY), 2 - 1), "
     "CONVERT(VARCHAR(23), CONVERT(DATETIME, '05/01/2024', 100 + 3), 121), CONVERT(INT, '5', NULL)",
     {{"2024-01-05 10:30:00", "05/01/2024", "20240105", "NULL", "NULL", "1,234.50", "2024-01-05 00:00:00.000", "NULL"}}},
    {"SELECT CONVERT(VARCHAR(30), CAST('2024-01-05' AS DATETIME), '120')", {{"error 8116"}}},
    {"SELECT CONVERT(VARCHAR(30), CAST('2024-01-05' AS DATETIME), 120.0)", {{"error 8116"}}},
    {"SELECT CONVERT(VARCHAR(30), CAST('2024-01-05' AS DATETIME), GETDATE())", {{"error 8116"}}},
    {"SELECT CONVERT(VARCHAR(30), CAST('2024-01-05' AS DATETIME), -1)", {{"error 281"}}},
    {"CREATE TABLE #Styles (K INT, Style INT, Day VARCHAR(10), Small SMALLINT)\n"
     "INSERT INTO #Styles VALUES (1, 120, '05/01/2024', 103), (2, 103, '2024/01/05', 111), (3, NULL, NULL, NULL)\n"
     "SELECT K, CONVERT(VARCHAR(19), CAST('2024-01-05 10:30' AS DATETIME), Style), CONVERT(VARCHAR(20), CAST(1234.5 AS MONEY), K - 1), "
     "CONVERT(VARCHAR(30), CAST(123456789 AS FLOAT), K - 1), CONVERT(VARCHAR(23), CONVERT(DATETIME, Day, Small), 121), "
     "CONVERT(VARCHAR(10), CAST('2024-01-05' AS DATETIME), Small), CONVERT(INT, '7', Style) FROM #Styles ORDER BY K",
     {{"1", "2024-01-05 10:30:00", "1234.50", "1.23457e+008", "2024-01-05 00:00:00.000", "05/01/2024", "7"},
      {"2", "05/01/2024", "1,234.50", "1.2345679e+008", "2024-01-05 00:00:00.000", "2024/01/05", "7"},
      {"3", "NULL", "1234.5000", "1.234567890000000e+008", "NULL", "NULL", "NULL"}}},
    {"SELECT CONVERT(VARCHAR(19), CAST('2024-01-05' AS DATETIME), Style * 1000) FROM #Styles", {{"error 281"}}},
    {"SELECT CONVERT(VARCHAR(20), CAST(1 AS MONEY), Style) FROM #Styles WHERE K = 1", {{"error 281"}}},
    {"SELECT CONVERT(VARCHAR(20), CAST(1 AS FLOAT), Style) FROM #Styles WHERE K = 1", {{"error 281"}}},
    {"SELECT CONVERT(DATETIME, Day, Style - 21) FROM #Styles WHERE K = 1", {{"error 281"}}},
    {"SELECT CONVERT(DATETIME, Day, Style) FROM #Styles WHERE K = 1", {{"error 241"}}},  // 05/01/2024 is no yy/mm/dd
    {"SELECT CONVERT(VARCHAR(30), CAST(NULL AS DATETIME), 103)", {{"NULL"}}},
    // Text read as a date in CONVERT's style's order of day, month and year.
    {"SELECT CONVERT(VARCHAR(23), CONVERT(DATETIME, '05/01/2024', 103), 121), CONVERT(VARCHAR(23), CONVERT(DATETIME, '05.01.24', 4), 121), "
     "CONVERT(VARCHAR(23), CONVERT(DATETIME, '01/05/2024', 101), 121), CONVERT(VARCHAR(23), CONVERT(DATETIME, '24/01/05', 111), 121)",
     {{"2024-01-05 00:00:00.000", "2024-01-05 00:00:00.000", "2024-01-05 00:00:00.000", "2024-01-05 00:00:00.000"}}},
    // The date formats the server reads as DATETIME under us_english (DATEFORMAT mdy).
    {"SELECT CONVERT(VARCHAR(23), CAST('20240105' AS DATETIME), 121), CONVERT(VARCHAR(23), CAST('2024-01-05' AS DATETIME), 121), "
     "CONVERT(VARCHAR(23), CAST('2024-01-05T10:30:00' AS DATETIME), 121), CONVERT(VARCHAR(23), CAST('2024-01-05T10:30:00.5' AS DATETIME), 121), "
     "CONVERT(VARCHAR(23), CAST('01/05/2024' AS DATETIME), 121), CONVERT(VARCHAR(23), CAST('2024-01-05 10:30:00.123' AS DATETIME), 121), "
     "CONVERT(VARCHAR(23), CAST('20240105 10:30' AS DATETIME), 121), CONVERT(VARCHAR(23), CAST('Jan  5 2024  1:05PM' AS DATETIME), 121)",
     {{"2024-01-05 00:00:00.000", "2024-01-05 00:00:00.000", "2024-01-05 10:30:00.000", "2024-01-05 10:30:00.500",
       "2024-01-05 00:00:00.000", "2024-01-05 10:30:00.123", "2024-01-05 10:30:00.000", "2024-01-05 13:05:00.000"}}},
    {"SELECT CAST('2024-02-30' AS DATETIME)", {{"error 242"}}},
    {"SELECT CAST('13/01/2024' AS DATETIME)", {{"error 242"}}},
    {"SELECT CAST('1752-12-31' AS DATETIME)", {{"error 242"}}},
    {"SELECT CAST('2024-01-xx' AS DATETIME)", {{"error 241"}}},
    // DATETIME and SMALLDATETIME text holds at most milliseconds; DATE reads a time to seven digits
    // and keeps its day as written, with or without a style, where DATETIME's tick carries.
    {"SELECT CAST('2024-01-05 10:30:00.1234' AS DATETIME)", {{"error 241"}}},
    {"SELECT CONVERT(DATETIME, '05/01/2024 10:30:00.1234', 103)", {{"error 241"}}},
    {"SELECT CONVERT(VARCHAR(10), CONVERT(DATE, '2024-01-05 23:59:59.999', 120), 120), "
     "CONVERT(VARCHAR(10), CONVERT(DATE, '05/01/2024 23:59:59.999', 103), 120), "
     "CONVERT(VARCHAR(10), CAST('2024-01-05 23:59:59.999' AS DATE), 120), "
     "CONVERT(VARCHAR(10), CONVERT(DATE, '2024-01-05 10:30:00.1234567', 121), 120), "
     "CONVERT(VARCHAR(23), CONVERT(DATETIME, '2024-01-05 23:59:59.999', 120), 121)",
     {{"2024-01-05", "2024-01-05", "2024-01-05", "2024-01-05", "2024-01-06 00:00:00.000"}}},
    // MONEY and FLOAT as text: style 0 unless given (two decimals; six significant digits).
    {"SELECT CAST(CAST(4235.9819 AS MONEY) AS VARCHAR(20)), CONVERT(VARCHAR(20), CAST(3510.9219 AS MONEY), 1), "
     "CONVERT(VARCHAR(20), CAST(4235.9819 AS MONEY), 2), CAST(CAST(-0.005 AS MONEY) AS VARCHAR(20))",
     {{"4235.98", "3,510.92", "4235.9819", "-0.01"}}},
    {"SELECT CAST(CAST(123456789 AS FLOAT) AS VARCHAR(30)), CAST(1.0E0 / 3 AS VARCHAR(30)), CAST(CAST(123456 AS FLOAT) AS VARCHAR(30)), "
     "CAST(CAST(0.00001 AS FLOAT) AS VARCHAR(30)), CONVERT(VARCHAR(30), CAST(123456789 AS FLOAT), 1), "
     "CONVERT(VARCHAR(30), CAST(123456789 AS FLOAT), 2)",
     {{"1.23457e+008", "0.333333", "123456", "1e-005", "1.2345679e+008", "1.234567890000000e+008"}}},
    {"SELECT CAST(CAST(100000 AS FLOAT) AS VARCHAR(30)), CAST(CAST(1000000 AS FLOAT) AS VARCHAR(30)), "
     "CAST(CAST(-0.5 AS FLOAT) AS VARCHAR(30)), CAST(CAST(999999.5 AS FLOAT) AS VARCHAR(30)), CAST(CAST(0 AS FLOAT) AS VARCHAR(30)), "
     "CONVERT(VARCHAR(20), CAST(-1234.5 AS MONEY), 1), CONVERT(VARCHAR(20), CAST(999.9999 AS MONEY), 0)",
     {{"100000", "1e+006", "-0.5", "1e+006", "0", "-1,234.50", "1000.00"}}},
    // A number too long for its text type: "*" for an integer in VARCHAR, an overflow otherwise.
    {"SELECT CAST(123456 AS VARCHAR(3)), CAST(123 AS VARCHAR(3)), CAST(CAST(99.99 AS DECIMAL(5,3)) AS VARCHAR(6))", {{"*", "123", "99.990"}}},
    {"SELECT CAST(123456 AS NVARCHAR(3))", {{"error 8115"}}},
    {"SELECT CAST(CAST(99.999 AS DECIMAL(5,3)) AS VARCHAR(5))", {{"error 8115"}}},
    {"SELECT CAST(CAST(1234.5 AS MONEY) AS VARCHAR(3))", {{"error 8115"}}},
    {"SELECT CAST(CAST(1234.5 AS FLOAT) AS VARCHAR(3))", {{"error 8115"}}},
    // CHAR and SIGN.
    {"SELECT CHAR(65), 'a' + CHAR(39) + 'b', CHAR(300), CHAR(-1), LEN(CHAR(9))", {{"A", "a'b", "NULL", "NULL", "1"}}},
    {"SELECT SIGN(-125), SIGN(0), SIGN(564), SIGN(CAST(-2.50 AS NUMERIC(5,2))), SIGN(CAST(3 AS FLOAT)), SIGN(NULL)",
     {{"-1", "0", "1", "-1.00", "1", "NULL"}}},
    // Conversions the server refuses.
    {"SELECT CAST('' AS NUMERIC(9,2))", {{"error 8114"}}},
    {"SELECT CAST('' AS INT), CAST(' ' AS FLOAT)", {{"0", "0"}}},
    {"SELECT CAST('True' AS BIT), CAST(' false ' AS BIT), CAST('2' AS BIT), CAST('-1' AS BIT), CAST('0' AS BIT)", {{"True", "False", "True", "True", "False"}}},
    {"SELECT CAST('1.5' AS BIT)", {{"error 245"}}},
    {"SELECT CASE WHEN 1 = 1 THEN 'a' ELSE 1 END", {{"error 245"}}},
    {"SELECT CASE WHEN 1 = 1 THEN 'x' ELSE 1.5 END", {{"error 8114"}}},
    {"SELECT CASE WHEN 1 = 1 THEN '5' ELSE 1 END + 1", {{"6"}}},
    // A branch that is never taken converts nothing: its text fails only in the rows that reach it.
    {"SELECT CASE WHEN 1 = 0 THEN 'abc' ELSE 5 END, CASE WHEN 1 = 0 THEN CAST('zz' AS SMALLINT) ELSE 1 END", {{"5", "1"}}},
    {"CREATE TABLE #Branches (K INT)\nINSERT INTO #Branches VALUES (1), (2)\n"
     "SELECT K, CASE WHEN K = 0 THEN 'abc' ELSE K END, CASE K WHEN 0 THEN 'x1' WHEN 5 THEN '' ELSE 2.5 END, "
     "CONVERT(VARCHAR(10), CASE WHEN K = 0 THEN '2024-13-01' ELSE CAST('2024-01-05' AS DATETIME) END, 120), "
     "CASE WHEN K = 0 THEN CAST('300' AS TINYINT) WHEN K = 0 THEN CAST(N'x' AS BIT) ELSE 0 END FROM #Branches ORDER BY K",
     {{"1", "1", "2.5", "2024-01-05", "0"}, {"2", "2", "2.5", "2024-01-05", "0"}}},
    {"SELECT CASE WHEN K = 2 THEN 'abc' ELSE K END FROM #Branches", {{"error 245"}}},
    {"SELECT CASE WHEN K = 2 THEN CAST('zz' AS SMALLINT) ELSE K END FROM #Branches", {{"error 245"}}},
    {"SELECT CAST(CAST(K AS VARCHAR(5)) + 'x' AS SMALLINT), CAST(CAST(K AS VARCHAR(5)) + 'x' AS BIGINT) FROM #Branches", {{"error 245"}}},
    {"SELECT CAST(CAST(K AS VARCHAR(5)) + '000' AS TINYINT) FROM #Branches", {{"error 8115"}}},
    {"SELECT CASE WHEN K = 2 THEN CAST(N'x' AS BIT) END FROM #Branches", {{"error 245"}}},
    {"SELECT CASE K WHEN 2 THEN '' ELSE 2.5 END FROM #Branches", {{"error 8114"}}},
    {"SELECT CASE WHEN K = 2 THEN CAST('300' AS TINYINT) END FROM #Branches", {{"error 8115"}}},
    {"SELECT CASE WHEN K = 2 THEN '2024-13-01' ELSE CAST('2024-01-05' AS DATETIME) END FROM #Branches", {{"error 242"}}},
    // DISTINCT and the set operators give a CHAR(n) column back blank-padded to n, the longest of
    // the parts' lengths, as every CHAR(n) value is (rows kept once are matched without the blanks).
    {"CREATE TABLE #Fixed (K INT, C CHAR(5), S CHAR(3))\n"
     "INSERT INTO #Fixed VALUES (1, 'W01', 'W01'), (2, 'W02', 'x'), (3, '', 'W02')\n"
     "SELECT C FROM #Fixed EXCEPT SELECT S FROM #Fixed",
     {{"     "}}},
    {"SELECT C FROM #Fixed INTERSECT SELECT S FROM #Fixed ORDER BY 1", {{"W01  "}, {"W02  "}}},
    {"SELECT S FROM #Fixed UNION SELECT C FROM #Fixed WHERE K = 3 ORDER BY 1", {{"     "}, {"W01  "}, {"W02  "}, {"x    "}}},
    {"SELECT S FROM #Fixed EXCEPT SELECT C FROM #Fixed ORDER BY 1", {{"x    "}}},
    {"SELECT S FROM #Fixed WHERE K = 2 UNION ALL SELECT C FROM #Fixed WHERE K = 2", {{"x    "}, {"W02  "}}},
    {"SELECT CAST('ab' AS VARCHAR(4)) UNION ALL SELECT C FROM #Fixed WHERE K = 2", {{"ab"}, {"W02  "}}},  // VARCHAR(5)
    {"SELECT DISTINCT C, S FROM #Fixed WHERE K > 1 ORDER BY C", {{"     ", "W02"}, {"W02  ", "x  "}}},
    // @@ROWCOUNT: the rows the previous statement changed or returned; 0 after one that does neither.
    {"CREATE TABLE #Counted (K INT)\nINSERT INTO #Counted VALUES (1), (2), (3)\nSELECT @@ROWCOUNT", {{"3"}}},
    {"UPDATE #Counted SET K = K + 1 WHERE K > 1\nSELECT @@ROWCOUNT", {{"2"}}},
    {"DELETE FROM #Counted WHERE K = 99\nIF @@ROWCOUNT = 0 SELECT 'none' ELSE SELECT 'some'", {{"none"}}},
    {"SELECT K FROM #Counted UNION ALL SELECT 0\nSELECT @@ROWCOUNT", {{"4"}}},
    {"SELECT K INTO #Copied FROM #Counted WHERE K > 1\nSELECT @@ROWCOUNT", {{"2"}}},
    {"DROP TABLE #Copied\nSELECT @@ROWCOUNT", {{"0"}}},
};

class DocumentedAnswers : public OnEngines {};

TEST_P(DocumentedAnswers, EveryEngineGivesTheServersAnswer) {
    EngineFixture e(GetParam());
    for (const Documented& d : kDocumented) EXPECT_EQ(outcome(e, d.tsql), d.answer) << d.tsql;
}

TEST_P(DocumentedAnswers, OrderBySortsNullAsTheLowestValue) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE T (K INT, V VARCHAR(5))\nINSERT INTO T VALUES (1, 'b'), (2, NULL), (3, 'a'), (4, NULL)");
    EXPECT_EQ(e.rows("SELECT K FROM T ORDER BY V, K"), (Rows{{"2"}, {"4"}, {"3"}, {"1"}}));
    EXPECT_EQ(e.rows("SELECT K FROM T ORDER BY V DESC, K"), (Rows{{"1"}, {"3"}, {"2"}, {"4"}}));
}

// The server keeps @@ROWCOUNT on the session: a text sent after a change reads its count.
TEST_P(DocumentedAnswers, RowCountCarriesFromOneTextToTheNext) {
    EngineFixture e(GetParam());
    e.run("CREATE TABLE T (K INT)\nINSERT INTO T VALUES (1), (2), (3)");
    e.run("UPDATE T SET K = 0 WHERE K < 3");
    EXPECT_EQ(e.rows("SELECT @@ROWCOUNT, @@ROWCOUNT * 10"), (Rows{{"2", "20"}}));
    EXPECT_EQ(e.rows("SELECT @@ROWCOUNT"), (Rows{{"1"}}));  // the SELECT before returned one row
    // The same text again after another count: a translation kept from before must not answer.
    e.run("DELETE FROM T WHERE K = 3");
    EXPECT_EQ(e.rows("SELECT @@ROWCOUNT, @@ROWCOUNT * 10"), (Rows{{"1", "10"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentedAnswers, allEngines(), engineParamName);

}  // namespace

}  // namespace vamrules::tsql::testing
