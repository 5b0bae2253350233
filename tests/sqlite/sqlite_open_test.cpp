// Opening connections by URL, and SQLite's own errors reaching the host unchanged.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine_test.hpp"

namespace vamrules::testing {
namespace {

TEST(OpenConnection, RefusesUrlsItCannotOpenWithAClearReason) {
    const std::string missing = "/nonexistent-" + std::to_string(::getpid()) + "/bills.db";
    struct Case {
        std::string url;
        ConnectionOptions options;
        std::string reason;  // a part of the description
    };
    const std::vector<Case> cases = {
        {"bills.db", {}, "starts with its engine"},
        {"mysql://host/db", {}, "Unknown database URL scheme 'mysql'"},
        {"postgresql://clerk:s3cret@127.0.0.1:1/shop", {}, "Cannot open the PostgreSQL database"},
        {"odbc:DSN=shop;PWD=s3cret", {}, "Cannot open the ODBC connection"},
        {"sqlite:", {}, "names no database file"},
        {"sqlite:" + missing, {}, "'" + missing + "' does not exist"},
        {"sqlite:" + missing, {.create = true}, missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const Error error = errorOf([&] { openConnection(c.url, c.options); });
        EXPECT_NE(error.description().find(c.reason), std::string::npos) << error.description();
        EXPECT_EQ(error.description().find("s3cret"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(OpenConnection, CreatesAMissingFileOnlyWhenAskedAndRefusesOneThatIsNoDatabase) {
    const auto folder = std::filesystem::temp_directory_path() / ("vamrules-open-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "new.db").string();
    openConnection("sqlite:" + path, {.create = true})->close();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(openConnection("sqlite:" + path)->engine(), "sqlite");

    const std::string text = (folder / "notes.txt").string();
    std::ofstream(text) << "not a database, just some text that is long enough to fill a header page";
    const Error error = errorOf([&] { openConnection("sqlite:" + text); });
    EXPECT_EQ(error.source(), "SQLite");
    EXPECT_EQ(error.description(), "file is not a database");
    std::filesystem::remove_all(folder);
}

TEST(SqliteErrors, KeepTheEnginesNumberAndText) {
    const auto db = openConnection("sqlite::memory:");
    db->execute("CREATE TABLE T (Id INT NOT NULL PRIMARY KEY)\nINSERT INTO T (Id) VALUES (1)");
    const Error duplicate = errorOf([&] { db->execute("INSERT INTO T (Id) VALUES (1)"); });
    EXPECT_EQ(duplicate.source(), "SQLite");
    EXPECT_EQ(duplicate.number(), 1555);  // SQLITE_CONSTRAINT_PRIMARYKEY
    EXPECT_EQ(duplicate.description(), "UNIQUE constraint failed: T.Id");

    const Error noTransaction = errorOf([&] { db->commitTransaction(); });
    EXPECT_EQ(noTransaction.source(), "SQLite");
    EXPECT_EQ(noTransaction.description(), "cannot commit - no transaction is active");
}

}  // namespace
}  // namespace vamrules::testing
