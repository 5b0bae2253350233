// The server engines as modules: the program links neither libpq nor the ODBC driver manager, a
// postgresql:// or odbc: URL opens vamrules-postgres.so or vamrules-odbc.so beside it, and a program
// without its modules names the file it misses.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class EngineModules : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("vamrules-engine-modules-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs `program sql --db URL "SELECT 1"` in the test's folder, with `environment` before it.
    Outcome runSql(const std::string& program, const std::string& url, const std::string& environment = "") const {
        const std::string command = "cd '" + folder.string() + "' && " + environment + " '" + program + "' sql --db '" + url +
                                    "' 'SELECT 1' >out 2>err";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(folder / "out"), slurp(folder / "err")};
    }

    fs::path folder;
};

// LD_DEBUG=files has the dynamic loader list every library it loads, on stderr.
TEST_F(EngineModules, AnSqliteCommandLoadsNeitherLibpqNorTheOdbcManager) {
    const Outcome outcome = runSql(VAMRULES_CLI, "sqlite::memory:", "LD_DEBUG=files");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("[[1]]"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.err.find("libsqlite3.so"), std::string::npos) << "LD_DEBUG lists no libraries";
    EXPECT_EQ(outcome.err.find("libpq.so"), std::string::npos);
    EXPECT_EQ(outcome.err.find("libodbc.so"), std::string::npos);
    EXPECT_EQ(outcome.err.find("vamrules-postgres.so"), std::string::npos);
}

// No server listens on port 1 and no driver has that name: the error is the engine's own, which
// shows that the module loaded with every symbol it needs (it is opened with RTLD_NOW).
TEST_F(EngineModules, EachServerUrlReachesItsEngineThroughItsModule) {
    const struct {
        std::string url;
        std::string module;
        std::string engineError;
    } cases[] = {
        {"postgresql://127.0.0.1:1/none?connect_timeout=5", "vamrules-postgres.so", "Cannot open the PostgreSQL database"},
        {"odbc:Driver=vamrules-no-such-driver;PWD=secret", "vamrules-odbc.so", "Cannot open the ODBC connection"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = runSql(VAMRULES_CLI, c.url, "LD_DEBUG=files");
        EXPECT_EQ(outcome.status, 2) << c.url;
        EXPECT_NE(outcome.err.find(c.engineError), std::string::npos) << outcome.err.substr(outcome.err.size() > 400 ? outcome.err.size() - 400 : 0);
        EXPECT_NE(outcome.err.find(c.module), std::string::npos) << c.url;
        EXPECT_EQ(outcome.err.find("cannot be loaded"), std::string::npos) << c.url;
        EXPECT_EQ(outcome.err.find("secret"), std::string::npos) << c.url;
        EXPECT_EQ(outcome.out, "") << c.url;
    }
}

// A copy of the program with no module beside it (nor an installed one) stops with exit status 2
// and names the file a URL of that engine needs; SQLite still works.
TEST_F(EngineModules, AProgramWithoutItsModulesNamesTheFile) {
    fs::create_directories(folder / "bin");
    const fs::path program = folder / "bin" / "vamrules";
    fs::copy_file(VAMRULES_CLI, program);
    const struct {
        std::string url;
        std::string module;
    } cases[] = {
        {"postgresql://127.0.0.1:1/none", "vamrules-postgres.so"},
        {"odbc:Driver=vamrules-no-such-driver", "vamrules-odbc.so"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = runSql(program.string(), c.url);
        EXPECT_EQ(outcome.status, 2) << c.url;
        EXPECT_NE(outcome.err.find(c.module), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("cannot be loaded"), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "") << c.url;
    }
    EXPECT_EQ(runSql(program.string(), "sqlite::memory:").status, 0);
}

}  // namespace
