// The fixture of the bill-list tests: on every engine of the engine suite, a fresh reference
// database with the sample company (four size slots), a fresh component folder (layouts,
// positions, exports) and the headless presenter; Business is connected to the database.
// Helpers add posted deliveries and shop returns of their own beside the sample's bills.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sqlite/engine_test.hpp"
#include "ui/headless_presenter.hpp"
#include "vamrules/business.hpp"
#include "vamrules/connection.hpp"
#include "vamrules/settings.hpp"

namespace vamrules::testing {

// One colour of a bill line and its quantity in S1.
struct ColourQuantity {
    std::string colorId;
    int quantity = 1;
};

// A bill of one goods line: `price` is SQL text ("50", "NULL").
struct TestBill {
    std::string id;
    std::string customerId;
    std::string goodsNo;
    std::string price;
    std::vector<ColourQuantity> colours;
    int type = 1;     // deliveries: 1 and 2 go to customers
    int posted = 1;
    std::string balancePrice = "NULL";  // shop returns: the settlement price
};

class BillListTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    void addDelivery(const TestBill& bill);
    void addShopReturn(const TestBill& bill);

    const std::filesystem::path& home() const { return home_; }
    ui::HeadlessPresenter& presenter() { return *presenter_; }
    const ui::WindowRecord& shown(std::size_t index) { return presenter_->shownWindows().at(index); }
    Connection& db() { return *db_; }
    const std::string& url() const { return url_; }

    Business business;

private:
    std::filesystem::path folder_;
    std::filesystem::path home_;
    std::unique_ptr<PostgresTestSchema> schema_;
    std::string url_;
    std::shared_ptr<Connection> db_;
    std::shared_ptr<ui::HeadlessPresenter> presenter_;
    Settings previousSettings_;
};

// The first column's text of every line shown red, once per line. Each red line must be red in
// every column, the fixed one included, and nothing else may carry a style.
std::multiset<std::string> RedLines(const ui::WindowRecord& window);

// The values of one column of a shown list, by caption, line by line.
std::vector<std::string> ColumnOf(const ui::WindowRecord& window, const std::string& caption);

}  // namespace vamrules::testing
