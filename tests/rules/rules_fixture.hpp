// The tolerance tests' fixture, one suite over every engine: a fresh reference database with the
// sample company (goods, colours and size names: YS24T001 and QL24W001 are of size class T, slot 1
// S, slot 2 M) as the shared connection, a headless presenter that records the tolerance windows
// and message boxes, and a fresh component folder. Bills are written with Save and handed over as
// the host holds a receipt with HostReceipt.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sqlite/engine_test.hpp"
#include "ui/headless_presenter.hpp"
#include "vamrules/connection.hpp"
#include "vamrules/recordset.hpp"
#include "vamrules/rules.hpp"

namespace vamrules::testing {

// One goods line with one colour and length: the quantities of S1, S2, ... (Null where given so).
struct Line {
    std::string goodsNo;
    std::string color;
    std::vector<Variant> sizes;
    std::string length = "0";
};

// A receipt being edited, as the host holds it (goods-row ids: the receipt id and a row number).
struct HostReceipt {
    HostReceipt(const std::string& receiptId, const std::vector<Line>& lines);
    Recordset rsGoods;
    Recordset rsDetail;
};

class RulesTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Head, goods and detail rows of a purchase ("Purchase"), receipt ("PuReceipt") or purchase
    // return ("PuReturn"); `head` gives further head columns and their SQL values.
    void Save(const std::string& kind, const std::string& id, const std::map<std::string, std::string>& head,
              const std::vector<Line>& lines);
    // A posted purchase of the given lines.
    void SavePurchase(const std::string& id, const std::vector<Line>& lines);

    std::vector<std::string> ScratchTables();
    // Cells of the only shown window by column title, one map per row (fails the test otherwise).
    std::vector<std::map<std::string, std::string>> WindowRows();
    std::string WindowCaption();
    std::string Messages();

    std::filesystem::path folder;
    std::unique_ptr<PostgresTestSchema> schema;
    std::shared_ptr<Connection> db;
    std::shared_ptr<ui::HeadlessPresenter> presenter;
    Rules rules;
};

}  // namespace vamrules::testing
