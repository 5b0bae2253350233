// See hostile_fixture.hpp.
#include "hostile_fixture.hpp"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "frame/shared_state.hpp"

namespace vamrules::testing {

BillRecordsets PurchaseRecordsets(bool oneRow) {
    std::vector<FieldDefinition> goods = {
        {"Purchase_ID", DataType::VarChar, 10, 0, 0, "PurchaseGoods"},
        {"PurchaseGoodsID", DataType::VarChar, 15, 0, 0, "PurchaseGoods"},
        {"Goods_No", DataType::VarChar, 20, 0, 0, "PurchaseGoods"},
        {"Grade", DataType::VarChar, 10, 0, 0, "PurchaseGoods"},
        {"Quantity", DataType::Integer, 4, 0, 0, "PurchaseGoods"},
        {"PuReceiptGoodsID", DataType::VarChar, 15, 0, 0, ""},
        {"CartonMark", DataType::VarChar, 20, 0, 0, ""},
    };
    std::vector<FieldDefinition> detail = {
        {"PurchaseGoodsID", DataType::VarChar, 15, 0, 0, "PurchaseDetail"},
        {"PuReceiptGoodsID", DataType::VarChar, 15, 0, 0, ""},
        {"ColorID", DataType::VarChar, 10, 0, 0, "PurchaseDetail"},
        {"Long", DataType::VarChar, 10, 0, 0, "PurchaseDetail"},
    };
    for (const char* size : {"S1", "S2", "S3", "S4"}) detail.push_back({size, DataType::Integer, 4, 0, 0, "PurchaseDetail"});
    std::vector<std::vector<Variant>> goodsRows, detailRows;
    if (oneRow) {
        goodsRows.push_back({Variant("NOSUCH"), Variant("NOSUCH001"), Variant("YS24J001"), Variant(""), Variant(std::int32_t{2}),
                             Variant("NOSUCH001"), Variant("")});
        detailRows.push_back({Variant("NOSUCH001"), Variant("NOSUCH001"), Variant("01"), Variant(""), Variant(std::int32_t{1}),
                              Variant(std::int32_t{1}), Variant(std::int32_t{0}), Variant(std::int32_t{0})});
    }
    return {Recordset::fromRows(std::move(goods), std::move(goodsRows), CursorType::Static, LockType::BatchOptimistic),
            Recordset::fromRows(std::move(detail), std::move(detailRows), CursorType::Static, LockType::BatchOptimistic)};
}

Settings SamplePasswordSettings() {
    const char* source = std::getenv("VAMRULES_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/db/sample/password_settings.json");
    if (!in) throw std::runtime_error("cannot read db/sample/password_settings.json (set VAMRULES_SOURCE_DIR)");
    const nlohmann::json json = nlohmann::json::parse(in);
    Settings settings;
    settings.passwordAlphabet = json.at("alphabet").get<std::string>();
    settings.passwordKey = json.at("key").get<std::string>();
    return settings;
}

void HostileTest::SetUp() {
    openSampleDatabase(GetParam(), "hostile", 4, folder, schema, db);
    if (IsSkipped() || HasFatalFailure()) return;
    recorder = std::make_shared<RecordingConnection>(db);
    presenter = std::make_shared<ui::HeadlessPresenter>();
    frame::SetPresenter(presenter);
    Settings settings = SamplePasswordSettings();
    settings.componentFolder = (folder / "home").string();
    frame::SetSettings(settings);
}

void HostileTest::TearDown() {
    frame::SetSharedConnection(nullptr);
    frame::SetMainLockHint("");
    frame::SetPresenter(nullptr);
    frame::SetSettings(Settings{});
    recorder.reset();
    if (db) db->close();
    schema.reset();
    std::filesystem::remove_all(folder);
}

server::Object HostileTest::create(std::string_view progId) {
    server::Object object = server::CreateObject(progId);
    object.put("Connect", std::static_pointer_cast<Connection>(recorder));
    return object;
}

}  // namespace vamrules::testing
