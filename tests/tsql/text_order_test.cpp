// Text sorts as the server and PostgreSQL's ICU collation sort it: blanks, then punctuation and
// symbols, then digits, then letters, without regard to case or trailing blanks. A fixed list holds
// on each engine; thousands of random texts sort alike on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine_fixture.hpp"

namespace vamrules::tsql::testing {
namespace {

class TextOrder : public OnEngines {};

std::string quoted(const std::string& text) {
    std::string sql = "'";
    for (const char c : text) sql += c == '\'' ? std::string("''") : std::string(1, c);
    return sql + "'";
}

// T (Id, S) filled with `texts`, Id being the position in the list.
void fill(EngineFixture& e, const std::vector<std::string>& texts) {
    e.run("CREATE TABLE T (Id INT, S VARCHAR(20))");
    for (std::size_t from = 0; from < texts.size(); from += 500) {
        std::string insert = "INSERT INTO T (Id, S) VALUES ";
        for (std::size_t i = from; i < texts.size() && i < from + 500; ++i) {
            insert += (i > from ? ", (" : "(") + std::to_string(i) + ", " + quoted(texts[i]) + ")";
        }
        e.run(insert);
    }
}

TEST_P(TextOrder, PunctuationBeforeDigitsBeforeLettersCaseAndTrailingBlanksIgnored) {
    EngineFixture e(GetParam());
    // In the order expected; neighbours joined by '=' in `equalToNext` compare equal.
    const std::vector<std::string> texts = {"",    " a",  "_",   "-1",  "10:30:00", "100000.00", "10a",
                                            "1A ", "a b", "A_Z", "a_z ", "a-b",     "a'b",       "a/b",
                                            "a$",  "a0",  "aZ",  "B",   "z",        "中"};
    const std::vector<bool> equalToNext = {false, false, false, false, false, false, false,
                                           false, false, true,  false, false, false, false,
                                           false, false, false, false, false, false};
    fill(e, texts);
    Rows expected;
    for (std::size_t i = 0; i < texts.size(); ++i) expected.push_back({std::to_string(i)});
    EXPECT_EQ(e.rows("SELECT Id FROM T ORDER BY S, Id"), expected);
    EXPECT_EQ(e.rows("SELECT Id FROM T ORDER BY S DESC, Id DESC"), Rows(expected.rbegin(), expected.rend()));
    for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
        const std::string query = "SELECT CASE WHEN " + quoted(texts[i]) + " < " + quoted(texts[i + 1]) + " THEN 'less' WHEN " +
                                  quoted(texts[i]) + " = " + quoted(texts[i + 1]) + " THEN 'equal' ELSE 'greater' END";
        EXPECT_EQ(e.rows(query), (Rows{{equalToNext[i] ? "equal" : "less"}})) << texts[i] << " / " << texts[i + 1];
    }
    EXPECT_EQ(e.rows("SELECT MIN(S), MAX(S) FROM T WHERE S > '9'"), (Rows{{"a b", "中"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, TextOrder, allEngines(), engineParamName);

// Random texts of digits, punctuation, letters of both cases and blanks (inside and at the end).
std::vector<std::string> randomTexts(std::size_t count) {
    std::mt19937_64 random(20261213);
    std::string alphabet;
    for (char c = ' '; c <= '~'; ++c) alphabet += c;
    alphabet += "    0123456789aAzZ";  // blanks and the commonest code characters more often
    std::uniform_int_distribution<std::size_t> length(0, 8), pick(0, alphabet.size() - 1);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count; ++i) {
        std::string text;
        for (std::size_t n = length(random); n > 0; --n) text += alphabet[pick(random)];
        texts.push_back(text);
    }
    return texts;
}

TEST(TextOrderOnBothEngines, RandomTextsSortAlike) {
    VAMRULES_REQUIRE_POSTGRES();
    const std::vector<std::string> texts = randomTexts(4000);
    EngineFixture sqlite(FixtureEngine::Sqlite);
    EngineFixture postgres(FixtureEngine::Postgres);
    fill(sqlite, texts);
    fill(postgres, texts);
    for (const char* query : {"SELECT Id FROM T ORDER BY S, Id", "SELECT MIN(Id), COUNT(*) FROM T GROUP BY S ORDER BY S"}) {
        const Rows onSqlite = sqlite.rows(query);
        const Rows onPostgres = postgres.rows(query);
        ASSERT_EQ(onSqlite.size(), onPostgres.size()) << query;
        for (std::size_t i = 0; i < onSqlite.size(); ++i) {
            ASSERT_EQ(onSqlite[i], onPostgres[i]) << query << ", row " << i;
        }
    }
}

}  // namespace
}  // namespace vamrules::tsql::testing
