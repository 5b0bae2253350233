// The bill-list fixture: database, component folder and presenter per test; bill helpers.
#include "bill_list_fixture.hpp"

#include <algorithm>
#include <map>

#include "frame/shared_state.hpp"
#include "grid/grid.hpp"
#include "refdb/reference_database.hpp"

namespace vamrules::testing {

void BillListTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string testName = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(testName.begin(), testName.end(), '/', '_');
    folder_ = std::filesystem::temp_directory_path() / "vamrules-bill-lists" / testName;
    std::filesystem::remove_all(folder_);
    home_ = folder_ / "home";
    std::filesystem::create_directories(home_);

    if (GetParam().server) {
        VAMRULES_REQUIRE_POSTGRES();
        schema_ = std::make_unique<PostgresTestSchema>();
        url_ = schema_->url();
    } else {
        url_ = GetParam().url(folder_);
    }
    db_ = openConnection(url_, ConnectionOptions{.create = true});
    refdb::createReferenceDatabase(*db_, {.sizeCount = 4, .sample = true});

    previousSettings_ = frame::CurrentSettings();
    Settings settings = previousSettings_;
    settings.componentFolder = home_.string();
    frame::SetSettings(settings);
    presenter_ = std::make_shared<ui::HeadlessPresenter>();
    frame::SetPresenter(presenter_);
    business.Connect(db_);
}

void BillListTest::TearDown() {
    frame::SetSharedConnection(nullptr);
    frame::SetPresenter(nullptr);
    if (presenter_) frame::SetSettings(previousSettings_);
    if (db_) db_->close();
    schema_.reset();
    std::filesystem::remove_all(folder_);
}

void BillListTest::addDelivery(const TestBill& bill) {
    const std::string goodsRow = bill.id + "01";
    std::string sql = "INSERT INTO Delivery (DeliveryID, Delivery_Date, Manual_ID, Type, Mode, Customer_ID, Warehouse_No, Posted) "
                      "VALUES ('" + bill.id + "', '2024-05-01', 'M-" + bill.id + "', " + std::to_string(bill.type) +
                      ", N'物流', '" + bill.customerId + "', 'W01', " + std::to_string(bill.posted) + ")\n" +
                      "INSERT INTO DeliveryGoods (DeliveryID, DeliveryGoodsID, Goods_No, Grade, Quantity, DpPrice, UnitPrice, Discount) "
                      "VALUES ('" + bill.id + "', '" + goodsRow + "', '" + bill.goodsNo + "', '', 0, 99, " + bill.price + ", 0.5)\n";
    for (const auto& [colorId, quantity] : bill.colours) {
        sql += "INSERT INTO DeliveryDetail (DeliveryGoodsID, ColorID, Long, S1) VALUES ('" + goodsRow + "', '" + colorId +
               "', '0', " + std::to_string(quantity) + ")\n";
    }
    db_->execute(sql);
}

void BillListTest::addShopReturn(const TestBill& bill) {
    const std::string goodsRow = bill.id + "01";
    std::string sql = "INSERT INTO DealeReturn (DealeReturnID, Return_Date, Manual_ID, Customer_ID, Warehouse_No, Posted) "
                      "VALUES ('" + bill.id + "', '2024-05-02', 'R-" + bill.id + "', '" + bill.customerId + "', 'W02', " +
                      std::to_string(bill.posted) + ")\n" +
                      "INSERT INTO DealeReturnGoods (DealeReturnID, DealeReturnGoodsID, Goods_No, Grade, Quantity, UnitPrice, BalancePrice) "
                      "VALUES ('" + bill.id + "', '" + goodsRow + "', '" + bill.goodsNo + "', '', 0, " + bill.price + ", " +
                      bill.balancePrice + ")\n";
    for (const auto& [colorId, quantity] : bill.colours) {
        sql += "INSERT INTO DealeReturnDetail (DealeReturnGoodsID, ColorID, Long, S1) VALUES ('" + goodsRow + "', '" +
               colorId + "', '0', " + std::to_string(quantity) + ")\n";
    }
    db_->execute(sql);
}

std::multiset<std::string> RedLines(const ui::WindowRecord& window) {
    std::map<int, std::size_t> styledCells;
    for (const ui::StyledCell& cell : window.styles) {
        EXPECT_EQ(cell.style, (ui::CellStyle{grid::kRed, false})) << "row " << cell.row << " col " << cell.col;
        ++styledCells[cell.row];
    }
    std::multiset<std::string> bills;
    for (const auto& [row, count] : styledCells) {
        EXPECT_GE(row, 1) << "the header row is never marked";
        EXPECT_EQ(count, window.columns.size() + 1) << "row " << row << " is red in every column";
        if (row >= 1) bills.insert(window.rows.at(row - 1).at(0));
    }
    return bills;
}

std::vector<std::string> ColumnOf(const ui::WindowRecord& window, const std::string& caption) {
    const auto found = std::find(window.columns.begin(), window.columns.end(), caption);
    EXPECT_NE(found, window.columns.end()) << caption;
    if (found == window.columns.end()) return {};
    const auto col = static_cast<std::size_t>(found - window.columns.begin());
    std::vector<std::string> values;
    for (const auto& row : window.rows) values.push_back(row.at(col));
    return values;
}

}  // namespace vamrules::testing
