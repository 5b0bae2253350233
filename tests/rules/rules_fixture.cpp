// See rules_fixture.hpp.
#include "rules/rules_fixture.hpp"

#include "frame/shared_state.hpp"

namespace vamrules::testing {
namespace {

constexpr int kSizeCount = 10;

std::string Quote(const std::string& text) { return "'" + text + "'"; }
std::string SqlValue(const Variant& value) { return value.isNull() || value.isEmpty() ? "NULL" : value.toText(); }

FieldDefinition FieldOf(std::string name, DataType type, int size) {
    FieldDefinition field;
    field.name = std::move(name);
    field.type = type;
    field.definedSize = size;
    return field;
}

std::string RowId(const std::string& billId, std::size_t index) { return billId + std::to_string(10001 + index); }

}  // namespace

// The engine fixture library instantiates the shared engine suite; this program adds no test to it.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EngineTest);

HostReceipt::HostReceipt(const std::string& receiptId, const std::vector<Line>& lines) {
    const auto text = [](std::string name) { return FieldOf(std::move(name), DataType::VarChar, 20); };
    std::vector<FieldDefinition> detailFields{text("PuReceiptGoodsID"), text("ColorID"), text("Long")};
    for (int k = 1; k <= kSizeCount; ++k) detailFields.push_back(FieldOf("S" + std::to_string(k), DataType::Integer, 4));
    std::vector<std::vector<Variant>> goodsRows, detailRows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        goodsRows.push_back({RowId(receiptId, i), line.goodsNo});
        std::vector<Variant> detail{RowId(receiptId, i), line.color, line.length};
        for (int k = 0; k < kSizeCount; ++k) {
            detail.push_back(k < static_cast<int>(line.sizes.size()) ? line.sizes[k] : Variant::null());
        }
        detailRows.push_back(std::move(detail));
    }
    rsGoods = Recordset::fromRows({text("PuReceiptGoodsID"), text("Goods_No")}, std::move(goodsRows), CursorType::Static,
                                  LockType::BatchOptimistic);
    rsDetail = Recordset::fromRows(detailFields, std::move(detailRows), CursorType::Static, LockType::BatchOptimistic);
}

void RulesTest::SetUp() {
    openSampleDatabase(GetParam(), "rules", kSizeCount, folder, schema, db);
    if (IsSkipped() || HasFatalFailure()) return;
    rules.Connect(db);
    presenter = std::make_shared<ui::HeadlessPresenter>();
    frame::SetPresenter(presenter);
    Settings settings = frame::CurrentSettings();
    std::filesystem::create_directories(folder / "home");
    settings.componentFolder = (folder / "home").string();
    frame::SetSettings(settings);
}

void RulesTest::TearDown() {
    frame::SetPresenter(nullptr);
    frame::SetSharedConnection(nullptr);
    if (db) db->close();
    schema.reset();
    std::filesystem::remove_all(folder);
}

void RulesTest::Save(const std::string& kind, const std::string& id, const std::map<std::string, std::string>& head,
                     const std::vector<Line>& lines) {
    const std::string idColumn = kind == "Purchase" ? "Purchase_ID" : kind + "ID";
    const std::string goodsKey = kind + "GoodsID";
    std::string columns = idColumn, values = Quote(id);
    for (const auto& [column, value] : head) {
        columns += ", " + column;
        values += ", " + value;
    }
    std::string sql = "INSERT INTO " + kind + " (" + columns + ") VALUES (" + values + ")\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        std::string sizes, sizeColumns;
        for (std::size_t k = 0; k < line.sizes.size(); ++k) {
            sizeColumns += ", S" + std::to_string(k + 1);
            sizes += ", " + SqlValue(line.sizes[k]);
        }
        sql += "INSERT INTO " + kind + "Goods (" + idColumn + ", " + goodsKey + ", Goods_No) VALUES (" + Quote(id) + ", " +
               Quote(RowId(id, i)) + ", " + Quote(line.goodsNo) + ")\n";
        sql += "INSERT INTO " + kind + "Detail (" + goodsKey + ", ColorID, Long" + sizeColumns + ") VALUES (" +
               Quote(RowId(id, i)) + ", " + Quote(line.color) + ", " + Quote(line.length) + sizes + ")\n";
    }
    db->execute(sql);
}

void RulesTest::SavePurchase(const std::string& id, const std::vector<Line>& lines) {
    Save("Purchase", id, {{"Posted", "1"}}, lines);
}

std::vector<std::string> RulesTest::ScratchTables() {
    std::vector<std::string> names;
    for (const auto& row : queryRows(*db, "SELECT name FROM tempdb.dbo.sysobjects WHERE name LIKE '##%'")) {
        names.push_back(row[0]);
    }
    return names;
}

std::vector<std::map<std::string, std::string>> RulesTest::WindowRows() {
    const auto& shown = presenter->shownWindows();
    EXPECT_EQ(shown.size(), 1u) << Messages();
    std::vector<std::map<std::string, std::string>> rows;
    if (shown.empty()) return rows;
    const ui::WindowRecord& window = shown.back();
    for (const auto& cells : window.rows) {
        auto& row = rows.emplace_back();
        for (std::size_t i = 0; i < cells.size() && i < window.columns.size(); ++i) row[window.columns[i]] = cells[i];
    }
    return rows;
}

std::string RulesTest::WindowCaption() {
    const auto& shown = presenter->shownWindows();
    return shown.empty() ? std::string() : shown.back().caption;
}

std::string RulesTest::Messages() {
    std::string text;
    for (const auto& message : presenter->messages()) text += message.box.text + "\n";
    return text;
}

}  // namespace vamrules::testing
