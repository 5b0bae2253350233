// The comparison tests' fixture, one suite over every engine: a fresh reference database with the
// sample company (its goods, colours and size names) as the shared connection, a headless presenter
// that records the difference windows and message boxes, and a fresh component folder. Bills are
// written with SaveBill and handed over as the host holds them with HostBill.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/shared_state.hpp"
#include "sqlite/engine_test.hpp"
#include "ui/headless_presenter.hpp"
#include "vamrules/compare.hpp"
#include "vamrules/connection.hpp"
#include "vamrules/recordset.hpp"

namespace vamrules::testing {

// One goods line with one colour and length: the quantities of S1, S2, ... (Null where given so).
struct Line {
    std::string goodsNo;
    Variant grade;
    std::string color;
    std::string length;
    std::vector<Variant> sizes;
    Variant cartonMark{};
};

// A bill kind's tables: head T keyed by `idColumn`, rows in `goods` and `detail` keyed by `goodsKey`.
struct BillTables {
    std::string head;
    std::string idColumn;
    std::string goods;
    std::string detail;
    std::string goodsKey;
};
// The common pattern T, T + "ID", T + "Goods", T + "Detail", T + "GoodsID".
BillTables Kind(const std::string& head);

// The host's two record sets of a bill being edited (goods-row ids: the bill id and a row number).
struct HostBill {
    HostBill(const std::string& goodsKey, const std::string& billId, const std::vector<Line>& lines,
             int sizeCount = 10);
    Recordset rsGoods;
    Recordset rsDetail;
};

class CompareTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes head, goods and detail rows; `head` gives further head columns and their SQL values.
    void SaveBill(const BillTables& kind, const std::string& id, const std::map<std::string, std::string>& head,
                  const std::vector<Line>& lines);
    // Sorting XS1 of YS24T001 colour 01: S 5, M 3, L 2; saved delivery XD2 of it: S 2; the saved copy
    // of the edited XD1 holds 9 of every size and must never count.
    void SaveSortingWithDeliveries();
    std::vector<std::vector<std::string>> Rows(const std::string& tsql);
    // The scratch tables ("##...") the connection still holds.
    std::vector<std::string> ScratchTables();

    ui::HeadlessPresenter& presenter() { return *presenter_; }
    // The only window shown so far (fails the test when there is none or more than one).
    const ui::WindowRecord& Window();
    // Cells of the shown window by column title: one map per row.
    std::vector<std::map<std::string, std::string>> WindowRows();
    // The text of every message box shown so far, joined.
    std::string Messages();

    std::filesystem::path folder;
    std::unique_ptr<PostgresTestSchema> schema;
    std::shared_ptr<Connection> db;
    std::shared_ptr<ui::HeadlessPresenter> presenter_;
    Compare compare;
};

}  // namespace vamrules::testing
