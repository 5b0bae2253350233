// The validation tests' fixture; see validate_fixture.hpp.
#include "validate_fixture.hpp"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

#include "frame/shared_state.hpp"

namespace vamrules::testing {

Settings samplePasswordSettings() {
    const char* sourceDir = std::getenv("VAMRULES_SOURCE_DIR");
    const std::filesystem::path root =
        sourceDir ? std::filesystem::path(sourceDir) : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    const std::filesystem::path file = root / "db/sample/password_settings.json";
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    const nlohmann::json json = nlohmann::json::parse(in);
    Settings settings;
    settings.passwordAlphabet = json.at("alphabet").get<std::string>();
    settings.passwordKey = json.at("key").get<std::string>();
    return settings;
}

void ValidateTest::SetUp() {
    openSampleDatabase(GetParam(), "validate", 4, folder, schema, db);
    if (IsSkipped() || HasFatalFailure()) return;
    presenter = std::make_shared<ui::HeadlessPresenter>();
    frame::SetPresenter(presenter);
    frame::SetSettings(samplePasswordSettings());
    validate.Connect(db);
}

void ValidateTest::TearDown() {
    frame::SetSharedConnection(nullptr);
    frame::SetMainLockHint("");
    frame::SetPresenter(nullptr);
    frame::SetSettings(Settings{});
    if (db) db->close();
    schema.reset();
    std::filesystem::remove_all(folder);
}

void ValidateTest::run(const std::string& tsql) const { db->execute(tsql); }

}  // namespace vamrules::testing
