// The hostile-input tests' fixture: the sample reference database (4 sizes) on each engine of the
// suite, reached through a RecordingConnection; the sample password settings; a headless presenter
// that closes every window at once; the component folder in the test's own folder. Members are
// called by name through the class registry, as a late-bound host calls them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database_fingerprint.hpp"
#include "recording_connection.hpp"
#include "server/registry.hpp"
#include "sqlite/engine_test.hpp"
#include "ui/headless_presenter.hpp"
#include "vamrules/settings.hpp"

namespace vamrules::testing {

// A goods and a detail record set shaped like a purchase's (fields of PurchaseGoods and
// PurchaseDetail with 4 sizes), empty or holding one goods line with one colour.
struct BillRecordsets {
    Recordset goods;
    Recordset detail;
};
BillRecordsets PurchaseRecordsets(bool oneRow);

Settings SamplePasswordSettings();

class HostileTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    server::Object create(std::string_view progId);  // connected to `recorder`

    std::filesystem::path folder;
    std::unique_ptr<PostgresTestSchema> schema;
    std::shared_ptr<Connection> db;  // the engine connection
    std::shared_ptr<RecordingConnection> recorder;
    std::shared_ptr<ui::HeadlessPresenter> presenter;
};

}  // namespace vamrules::testing
