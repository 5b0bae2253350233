// The fixture of the validation tests: on every engine of the engine suite, a fresh reference
// database with the sample company, a Validate object connected to it, a headless presenter that
// records message boxes, and the sample password settings (db/sample/password_settings.json).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "sqlite/engine_test.hpp"
#include "ui/headless_presenter.hpp"
#include "vamrules/settings.hpp"
#include "vamrules/validate.hpp"

namespace vamrules::testing {

// The sample password alphabet and key.
Settings samplePasswordSettings();

class ValidateTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs T-SQL on the test database (fixture rows beyond the sample).
    void run(const std::string& tsql) const;

    std::filesystem::path folder;
    std::unique_ptr<PostgresTestSchema> schema;
    std::shared_ptr<Connection> db;
    std::shared_ptr<ui::HeadlessPresenter> presenter;
    Validate validate;
};

}  // namespace vamrules::testing
