// The password cipher's properties and settings, and the user check against [Right] of the sample
// (operator 001's password is Admin2@24, 002's is empty). No error text may show a password.
#include "frame/shared_state.hpp"
#include "validate_fixture.hpp"
#include "vamrules/password_scrambler.hpp"

namespace vamrules::testing {
namespace {

class PasswordScrambler : public ::testing::Test {
protected:
    std::string scramble(std::string_view plain) const {
        return ScramblePassword(plain, settings.passwordKey, settings.passwordAlphabet);
    }
    Settings settings = samplePasswordSettings();
};

TEST_F(PasswordScrambler, KeepsLengthAndCaseAndCyclesTheKey) {
    EXPECT_EQ(scramble("Admin2@24"), "L1p\\we'l;");  // the form stored for the sample's operator 001
    EXPECT_EQ(scramble(""), "");
    for (const std::string plain : {"a", "Zhang.Min", "a b\r\nc~", "0123456789abcdefghij"})
        EXPECT_EQ(scramble(plain).size(), plain.size()) << plain;
    EXPECT_EQ(scramble("Secret99"), scramble("Secret99"));
    EXPECT_NE(scramble("secret99"), scramble("Secret99"));
    // The 11th character is scrambled with the key's first character again, as the 1st is.
    const std::string eleven = scramble("xyzxyzxyzxQ");
    EXPECT_EQ(eleven[10], scramble("Q")[0]);
    EXPECT_NE(scramble("xQ")[1], scramble("Q")[0]);
    // Each position is a rotation of the alphabet: different characters give different results.
    EXPECT_NE(scramble("A"), scramble("B"));
}

TEST_F(PasswordScrambler, RefusesCharactersOutsideTheAlphabetWithoutShowingThePassword) {
    for (const std::string& plain : {std::string("Hid\tden"), std::string("密码Hidden"), std::string("Hid\x7f")}) {
        const Error error = errorOf([&] { scramble(plain); });
        EXPECT_EQ(error.number(), errc::kInvalidArgument);
        EXPECT_EQ(error.description().find("Hid"), std::string::npos) << error.description();
    }
}

TEST_F(PasswordScrambler, RefusesMissingOrMalformedSettingsWithoutShowingThem) {
    const std::string alphabet = settings.passwordAlphabet;
    const std::string key = settings.passwordKey;
    std::string repeated = alphabet;
    repeated[1] = repeated[0];
    std::string withTab = alphabet;
    withTab[5] = '\t';
    struct Case {
        const char* fault;
        std::string alphabet;
        std::string key;
        const char* says;
    };
    const Case cases[] = {
        {"no alphabet", "", key, "alphabet is not set"},
        {"no key", alphabet, "", "key is not set"},
        {"short alphabet", alphabet.substr(1), key, "must hold 97 characters"},
        {"long alphabet", alphabet + "x", key, "must hold 97 characters"},
        {"repeated character", repeated, key, "twice"},
        {"character outside ASCII", withTab, key, "printable ASCII"},
        {"short key", alphabet, key.substr(1), "must hold 10 characters"},
        {"key outside the alphabet", alphabet, key.substr(0, 9) + "\t", "not in the password alphabet"},
    };
    for (const Case& c : cases) {
        const Error error = errorOf([&] { ScramblePassword("abc", c.key, c.alphabet); });
        EXPECT_EQ(error.number(), errc::kInvalidArgument) << c.fault;
        EXPECT_NE(error.description().find(c.says), std::string::npos) << c.fault << ": " << error.description();
        if (!c.key.empty()) {
            EXPECT_EQ(error.description().find(c.key.substr(0, 5)), std::string::npos) << c.fault;
        }
    }
}

struct UserCase {
    const char* user;
    const char* password;
    bool expected;
};

TEST_P(ValidateTest, UsersAreCheckedByTheirScrambledPassword) {
    const UserCase cases[] = {
        {"001", "Admin2@24", true}, {"  001 ", "  Admin2@24  ", true}, {"001", "admin2@24", false},
        {"001", "Admin2@2", false}, {"001", "", false},                {"002", "", true},
        {"002", "   ", true},       {"002", "x", false},               {"003", "", false},
        {"0'01", "Admin2@24", false},
    };
    for (const UserCase& c : cases)
        EXPECT_EQ(validate.CheckUserNo(c.user, c.password), c.expected) << "'" << c.user << "' / '" << c.password << "'";
}

TEST_P(ValidateTest, UserCheckFailuresCarryItsNameAndNeverThePassword) {
    const Error tab = errorOf([&] { validate.CheckUserNo("001", "Adm\tin2@24"); });
    EXPECT_EQ(tab.number(), errc::kInvalidArgument);
    EXPECT_EQ(tab.source(), "ScramblePassword --> CheckUserNo[2]");

    frame::SetSettings(Settings{});
    const Error unset = errorOf([&] { validate.CheckUserNo("001", "Admin2@24"); });
    EXPECT_NE(unset.description().find("VAMRULES_PASSWORD_ALPHABET"), std::string::npos) << unset.description();
    EXPECT_TRUE(unset.source().ends_with(" --> CheckUserNo[2]")) << unset.source();

    frame::SetSettings(samplePasswordSettings());
    run("DROP TABLE [Right]");
    const Error database = errorOf([&] { validate.CheckUserNo("001", "Admin2@24"); });
    EXPECT_TRUE(database.source().ends_with(" --> CheckUserNo[3]")) << database.source();
    for (const Error& error : {tab, unset, database}) {
        for (const char* secret : {"Admin2@24", "Adm\tin", "L1p\\we"}) {
            EXPECT_EQ(error.description().find(secret), std::string::npos) << error.description();
            EXPECT_EQ(error.source().find(secret), std::string::npos) << error.source();
        }
    }
}

}  // namespace
}  // namespace vamrules::testing
