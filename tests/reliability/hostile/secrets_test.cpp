// No password, scrambled password, password key or alphabet in an error, a message or the command
// line's output: a connection URL that cannot be read or reached, the password check failing in its
// every step, and the command-line host reporting both.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "frame/shared_state.hpp"
#include "hostile_corpus.hpp"
#include "hostile_fixture.hpp"
#include "vamrules/password_scrambler.hpp"
#include "vamrules/validate.hpp"

namespace vamrules::testing {
namespace {

constexpr std::string_view kPassword = "Zq7-Secret-Pw";

void expectNoSecret(const std::string& text, const std::vector<std::string>& secrets, const std::string& what) {
    for (const std::string& secret : secrets) EXPECT_EQ(text.find(secret), std::string::npos) << what << " shows a secret: " << text;
}

// URLs that fail before or at the server, each carrying the password somewhere libpq may quote.
const std::string kFailingUrls[] = {
    "postgresql://hostile:Zq7-Secret-Pw%ZZ@/vamrules?host=/nonexistent-vamrules",  // bad percent escape
    "postgresql://hostile:Zq7-Secret-Pw@/vamrules?host=/nonexistent-vamrules",     // no server there
    "postgresql:///vamrules?host=/nonexistent-vamrules&password=Zq7-Secret-Pw&bogus=1",
    "postgresql://hostile:Zq7-Secret-Pw@[::1/vamrules",  // a host that cannot be read
    "odbc:Driver={No Such Driver};Server=x;UID=hostile;PWD=Zq7-Secret-Pw",
};

TEST(Secrets, ConnectionErrorsNeverRepeatThePassword) {
    for (const std::string& url : kFailingUrls) {
        const Error error = errorOf([&] { openConnection(url); });
        EXPECT_FALSE(error.description().empty()) << url;
        expectNoSecret(error.description() + " " + error.source(), {std::string(kPassword), "Secret"}, url);
    }
}

class SecretsTest : public HostileTest {};

// The password check with a password outside the alphabet, without settings, and with user numbers
// that make the query fail on some engine: the typed password and its scrambled form stay unsaid.
TEST_P(SecretsTest, ThePasswordCheckNeverShowsThePassword) {
    const Settings settings = frame::CurrentSettings();
    const std::string scrambled = ScramblePassword(std::string(kPassword), settings.passwordKey, settings.passwordAlphabet);
    const std::vector<std::string> secrets = {std::string(kPassword), scrambled, settings.passwordKey};
    Validate validate;
    validate.Connect(recorder);
    const auto check = [&](const std::string& user, const std::string& password, const std::string& what) {
        try {
            validate.CheckUserNo(user, password);
        } catch (const Error& error) {
            expectNoSecret(error.description() + " " + error.source(), secrets, what);
            expectNoSecret(error.description(), {password}, what);
        }
    };
    check("001", "Zq7-Secret-Pwé", "a character outside the alphabet");
    check("001", "Zq7-Secret-Pw\t", "a tab");
    for (const HostileValue& value : HostileCorpus()) check(value.text, std::string(kPassword), "user " + value.label);
    frame::SetSettings(Settings{});
    check("001", std::string(kPassword), "no password settings");
    for (const auto& message : presenter->messages()) expectNoSecret(message.box.text, secrets, "a message box");
}

INSTANTIATE_TEST_SUITE_P(Engines, SecretsTest, ::testing::ValuesIn(testEngines()), engineName);

#ifdef VAMRULES_CLI
// Everything the command line prints (stdout and stderr) for a failing connection and a failing
// password check.
std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return "cannot run " + command;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    ::pclose(pipe);
    return output;
}

TEST(Secrets, TheCommandLineNeverPrintsThem) {
    for (const std::string& url : kFailingUrls) {
        const std::string output = run(std::string(VAMRULES_CLI) + " call --db '" + url + "' Validate.CheckBrand --arg sBrand=B01");
        EXPECT_FALSE(output.empty());
        expectNoSecret(output, {std::string(kPassword), "Secret"}, url);
    }
    const std::string output =
        run("VAMRULES_PASSWORD_KEY=SilkCotton VAMRULES_PASSWORD_ALPHABET=short " + std::string(VAMRULES_CLI) +
            " call --db sqlite::memory: Validate.CheckUserNo --arg sUserNo=001 --arg sPassword=" + std::string(kPassword));
    EXPECT_NE(output.find("error"), std::string::npos) << output;
    expectNoSecret(output, {std::string(kPassword), "SilkCotton"}, "CheckUserNo with bad settings");
}
#endif

}  // namespace
}  // namespace vamrules::testing
