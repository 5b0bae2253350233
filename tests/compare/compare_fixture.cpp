// See compare_fixture.hpp.
#include "compare/compare_fixture.hpp"

#include "frame/shared_state.hpp"

namespace vamrules::testing {
namespace {

std::string Quote(const std::string& text) { return "'" + text + "'"; }

std::string SqlValue(const Variant& value) { return value.isNull() || value.isEmpty() ? "NULL" : value.toText(); }

FieldDefinition FieldOf(std::string name, DataType type, int size) {
    FieldDefinition field;
    field.name = std::move(name);
    field.type = type;
    field.definedSize = size;
    return field;
}

}  // namespace

BillTables Kind(const std::string& head) { return {head, head + "ID", head + "Goods", head + "Detail", head + "GoodsID"}; }

HostBill::HostBill(const std::string& goodsKey, const std::string& billId, const std::vector<Line>& lines,
                   int sizeCount) {
    const auto text = [](std::string name) { return FieldOf(std::move(name), DataType::VarChar, 20); };
    std::vector<FieldDefinition> goodsFields{text(goodsKey), text("Goods_No"), text("Grade"), text("CartonMark")};
    std::vector<FieldDefinition> detailFields{text(goodsKey), text("ColorID"), text("Long")};
    for (int k = 1; k <= sizeCount; ++k) {
        detailFields.push_back(FieldOf("S" + std::to_string(k), DataType::Integer, 4));
    }
    std::vector<std::vector<Variant>> goodsRows, detailRows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const std::string rowId = billId + std::to_string(10001 + i);
        goodsRows.push_back({rowId, line.goodsNo, line.grade, line.cartonMark});
        std::vector<Variant> detail{rowId, line.color, line.length};
        for (int k = 0; k < sizeCount; ++k) {
            detail.push_back(k < static_cast<int>(line.sizes.size()) ? line.sizes[k] : Variant::null());
        }
        detailRows.push_back(std::move(detail));
    }
    rsGoods = Recordset::fromRows(goodsFields, std::move(goodsRows), CursorType::Static, LockType::BatchOptimistic);
    rsDetail = Recordset::fromRows(detailFields, std::move(detailRows), CursorType::Static, LockType::BatchOptimistic);
}

void CompareTest::SetUp() {
    openSampleDatabase(GetParam(), "compare", 10, folder, schema, db);
    if (IsSkipped() || HasFatalFailure()) return;
    compare.Connect(db);
    presenter_ = std::make_shared<ui::HeadlessPresenter>();
    frame::SetPresenter(presenter_);
    Settings settings = frame::CurrentSettings();
    settings.componentFolder = (folder / "home").string();
    frame::SetSettings(settings);
}

void CompareTest::TearDown() {
    frame::SetPresenter(nullptr);
    frame::SetSharedConnection(nullptr);
    if (db) db->close();
    schema.reset();
    std::filesystem::remove_all(folder);
}

void CompareTest::SaveBill(const BillTables& kind, const std::string& id, const std::map<std::string, std::string>& head,
                           const std::vector<Line>& lines) {
    std::string columns = kind.idColumn, values = Quote(id);
    for (const auto& [column, value] : head) {
        columns += ", " + column;
        values += ", " + value;
    }
    std::string sql = "INSERT INTO " + kind.head + " (" + columns + ") VALUES (" + values + ")\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const std::string rowId = Quote(id + std::to_string(10001 + i));
        int quantity = 0;
        std::string sizes, sizeColumns;
        for (std::size_t k = 0; k < line.sizes.size(); ++k) {
            sizeColumns += ", S" + std::to_string(k + 1);
            sizes += ", " + SqlValue(line.sizes[k]);
            if (!line.sizes[k].isNull()) quantity += static_cast<int>(line.sizes[k].toInt64());
        }
        sql += "INSERT INTO " + kind.goods + " (" + kind.idColumn + ", " + kind.goodsKey + ", Goods_No, Grade, Quantity) VALUES (" +
               Quote(id) + ", " + rowId + ", " + Quote(line.goodsNo) + ", " + Quote(line.grade.toText()) + ", " +
               std::to_string(quantity) + ")\n";
        sql += "INSERT INTO " + kind.detail + " (" + kind.goodsKey + ", ColorID, Long" + sizeColumns + ") VALUES (" + rowId +
               ", " + Quote(line.color) + ", " + Quote(line.length) + sizes + ")\n";
    }
    db->execute(sql);
}

void CompareTest::SaveSortingWithDeliveries() {
    const std::string shirt = "YS24T001";
    SaveBill(Kind("Sorting"), "XS1", {}, {{shirt, "", "01", "0", {5, 3, 2}}});
    SaveBill(Kind("Delivery"), "XD2", {{"SortingID", "'XS1'"}}, {{shirt, "", "01", "0", {2}}});
    SaveBill(Kind("Delivery"), "XD1", {{"SortingID", "'XS1'"}}, {{shirt, "", "01", "0", {9, 9, 9}}});
}

std::vector<std::vector<std::string>> CompareTest::Rows(const std::string& tsql) { return queryRows(*db, tsql); }

std::vector<std::string> CompareTest::ScratchTables() {
    std::vector<std::string> names;
    for (const auto& row : Rows("SELECT name FROM tempdb.dbo.sysobjects WHERE name LIKE '##%'")) names.push_back(row[0]);
    return names;
}

const ui::WindowRecord& CompareTest::Window() {
    const auto& shown = presenter_->shownWindows();
    EXPECT_EQ(shown.size(), 1u) << Messages();
    if (shown.empty()) throw std::runtime_error("no window was shown");
    return shown.back();
}

std::vector<std::map<std::string, std::string>> CompareTest::WindowRows() {
    const ui::WindowRecord& window = Window();
    std::vector<std::map<std::string, std::string>> rows;
    for (const auto& cells : window.rows) {
        auto& row = rows.emplace_back();
        for (std::size_t i = 0; i < cells.size() && i < window.columns.size(); ++i) row[window.columns[i]] = cells[i];
    }
    return rows;
}

std::string CompareTest::Messages() {
    std::string text;
    for (const auto& message : presenter_->messages()) text += message.box.text + "\n";
    return text;
}

}  // namespace vamrules::testing
