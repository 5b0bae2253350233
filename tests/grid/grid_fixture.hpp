// Shared pieces of the grid and window tests: small record sets and a fresh component folder per
// test (the layout files, the position INI file and the exports go there).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/shared_state.hpp"
#include "ui/headless_presenter.hpp"
#include "vamrules/recordset.hpp"

namespace vamrules::testing {

inline Recordset MakeRecordset(const std::vector<std::pair<std::string, DataType>>& fields,
                               std::vector<std::vector<Variant>> rows) {
    std::vector<FieldDefinition> definitions;
    for (const auto& [name, type] : fields) {
        FieldDefinition field;
        field.name = name;
        field.type = type;
        field.definedSize = type == DataType::VarChar ? 50 : 8;
        if (type == DataType::Numeric) {
            field.precision = 18;
            field.scale = 2;
        }
        definitions.push_back(field);
    }
    return Recordset::fromRows(std::move(definitions), std::move(rows), CursorType::Static, LockType::Optimistic);
}

// A fresh component folder and a fresh headless presenter for each test.
class ComponentFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() / "vamrules-grid-tests" /
                  (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        Settings settings = frame::CurrentSettings();
        previous_ = settings;
        settings.componentFolder = folder_.string();
        frame::SetSettings(settings);
        presenter_ = std::make_shared<ui::HeadlessPresenter>();
        frame::SetPresenter(presenter_);
    }

    void TearDown() override {
        frame::SetPresenter(nullptr);
        frame::SetSettings(previous_);
    }

    const std::filesystem::path& folder() const { return folder_; }
    ui::HeadlessPresenter& presenter() { return *presenter_; }

private:
    std::filesystem::path folder_;
    Settings previous_;
    std::shared_ptr<ui::HeadlessPresenter> presenter_;
};

}  // namespace vamrules::testing
