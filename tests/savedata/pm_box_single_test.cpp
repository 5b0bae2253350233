// PM, box and single-table rows, and how each value type reaches the table, on every engine.
#include <gtest/gtest.h>

#include "save_data_fixture.hpp"

namespace vamrules::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class PmBoxSingleTest : public SaveDataTest {
protected:
    Recordset pmRows(const std::string& table, const std::string& billIdName, const std::string& second) {
        return PmRows(table, billIdName, second);
    }
};

TEST_P(PmBoxSingleTest, PmAndBoxDetailRowsLeaveQuantityToTheTable) {
    struct Case {
        const char* table;
        const char* billIdName;
        const char* second;
        bool (SaveData::*save)(Recordset&, std::string_view, std::string_view, std::string_view);
        const char* event;
    };
    const Case cases[] = {
        {"PurchasePM", "Purchase_ID", "PMNo", &SaveData::SavePmDataEx, "BeforeSavePM"},
        {"BillBoxDetail", "AccBillNo", "BoxNo", &SaveData::SaveBillBoxDetail, "BeforeSaveBillBoxDetail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const std::string table = c.table, id = c.billIdName, second = c.second;
        db->execute("INSERT INTO " + table + " (" + id + ", " + second + ", Goods_No, ColorID, Long) VALUES ('B1', 'OLD', 'G', 'C', 'L'), "
                    "('B2', 'KEEP', 'G', 'C', 'L')");
        std::vector<std::string> events;
        auto listener = std::make_shared<EventListener>([&](const char* event, Recordset& rs) {
            events.push_back(event);
            EXPECT_EQ(rs.lockType(), LockType::ReadOnly);
        });
        saver.Advise(listener);
        Recordset host = pmRows(table, id, second);
        EXPECT_TRUE((saver.*c.save)(host, "B1", id, table));
        saver.Unadvise(listener);
        EXPECT_EQ(events, (std::vector<std::string>{c.event, c.event}));
        EXPECT_EQ(rows("SELECT " + id + ", " + second + ", S1, Quantity FROM " + table + " ORDER BY " + id + ", " + second),
                  (Rows{{"B1", "N1", "2", "0"}, {"B1", "N2", "3", "0"}, {"B2", "KEEP", "", "0"}}));

        Recordset none;  // no record set given: nothing happens
        EXPECT_TRUE((saver.*c.save)(none, "B2", id, table));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + table + " WHERE " + id + " = 'B2'"), "1");
    }
}

TEST_P(PmBoxSingleTest, BoxRowsGoByAccBillNoUnlessTheHostNamesAnotherColumn) {
    db->execute("INSERT INTO BoxBill (AccBillNo, BoxNo) VALUES ('B1', 'OLD'), ('B2', 'KEEP')");
    Recordset boxes = HostRows({HostField("AccBillNo", DataType::VarChar, 10, "BoxBill"), HostField("BoxNo", DataType::VarChar, 20, "BoxBill"),
                                HostField("Weight", DataType::Numeric, 19, "BoxBill"), HostField("Memo", DataType::VarWChar, 100, "BoxBill")},
                               {{Variant("TEMP"), Variant("X1"), Variant(Decimal::parse("1.25").value()), Variant(" it's ")}});
    EXPECT_TRUE(saver.SaveBoxData(boxes, "B1"));
    EXPECT_EQ(rows("SELECT AccBillNo, BoxNo, Weight, Memo FROM BoxBill ORDER BY AccBillNo, BoxNo"),
              (Rows{{"B1", "X1", "1.25", "it's"}, {"B2", "KEEP", "", ""}}));

    // Deleting and writing by BoxNo instead: the box's row is replaced, its id written unchanged.
    EXPECT_TRUE(saver.SaveBoxData(boxes, "KEEP", "BoxNo"));
    EXPECT_EQ(rows("SELECT AccBillNo, BoxNo FROM BoxBill ORDER BY AccBillNo, BoxNo"), (Rows{{"B1", "X1"}, {"TEMP", "KEEP"}}));
}

TEST_P(PmBoxSingleTest, PmRowsGoThroughTheHostsBatchUpdateWithTheIdTrimmed) {
    db->execute("INSERT INTO PurchasePM (Purchase_ID, PMNo, Goods_No, ColorID, Long) VALUES ('P000000999', 'OLD', 'G', 'C', 'L')");
    // The host opened the PM table with batch-optimistic locking and added a row.
    Recordset pm = PurchasePmBatchWithNewRow();
    int calls = 0;
    saver.Advise(std::make_shared<EventListener>([&](const char*, Recordset& rs) {
        ++calls;
        EXPECT_EQ(rs.value("Purchase_ID").toText(), "P000000999");  // set before the event
        rs.setValue("Boxes", Variant(calls));
    }));
    EXPECT_TRUE(saver.SavePMData(pm, "  P000000999  ", "Purchase_ID"));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(pm.eof());
    EXPECT_EQ(rows("SELECT Purchase_ID, PMNo, Boxes FROM PurchasePM ORDER BY PMNo"),
              (Rows{{"P000000999", "N1", "2"}, {"P000000999", "OLD", "1"}}));

    Recordset empty = frame::Open("BoxBill", CursorType::Static, LockType::BatchOptimistic);
    EXPECT_TRUE(saver.SavePMData(empty, "P000000999", "AccBillNo"));  // BoxBill holds no rows
    Recordset none;
    EXPECT_TRUE(saver.SavePMData(none, "P000000999", "Purchase_ID"));

    // Rows that cannot reach the table (a record set that keeps no batch) are refused, not
    // reported saved; the failure is raised in the second form with the member's name.
    Recordset detached = HostRows({HostField("Purchase_ID", DataType::VarChar, 10, "PurchasePM")}, {{Variant("X")}});
    const Error error = errorOf([&] { saver.SavePMData(detached, "P000000999", "Purchase_ID"); });
    EXPECT_EQ(error.source().rfind("[2][SavePMData]", 0), 0u) << error.source();
    EXPECT_EQ(detached.value("Purchase_ID").toText(), "X");
    // A failing batch comes the same way, from its own step.
    Recordset clash = PurchasePmBatchWithNewRow();
    EXPECT_EQ(errorOf([&] { saver.SavePMData(clash, "P000000999", "Purchase_ID"); }).source().rfind("[3][SavePMData]", 0), 0u);
}

TEST_P(PmBoxSingleTest, StagedPmRowsAreStampedAndCopied) {
    db->execute("INSERT INTO PurchasePM (Purchase_ID, PMNo, Goods_No, ColorID, Long) VALUES ('P000000999', 'OLD', 'G', 'C', 'L')");
    Recordset host = pmRows("PurchasePM", "Purchase_ID", "PMNo");
    const std::string staging = saver.BuildPmDataTable(host, "Purchase_ID", "P000000123", "PurchasePM");
    EXPECT_EQ(rows("SELECT Purchase_ID, PMNo, Quantity FROM " + staging + " ORDER BY PMNo"),
              (Rows{{"P000000123", "N1", ""}, {"P000000123", "N2", ""}}));
    EXPECT_TRUE(saver.SavePmDataByTable("PurchasePM", "Purchase_ID", "P000000999", staging, false));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PurchasePM WHERE Purchase_ID = 'P000000999'"), "3");
    EXPECT_TRUE(saver.SavePmDataByTable("PurchasePM", "Purchase_ID", "P000000999", staging));
    EXPECT_EQ(rows("SELECT PMNo FROM PurchasePM WHERE Purchase_ID = 'P000000999' ORDER BY PMNo"), (Rows{{"N1"}, {"N2"}}));
}

TEST_P(PmBoxSingleTest, SingleTableRowsReplaceWhatTheConditionSelects) {
    Recordset first = PurchaseHeadRows();
    EXPECT_TRUE(saver.SaveDataBySingle(first, "Purchase", "AND Supply_No = 'G02'"));
    EXPECT_EQ(rows("SELECT Purchase_ID FROM Purchase ORDER BY Purchase_ID"), (Rows{{"CG00000001"}, {"P1"}}));

    Recordset second = PurchaseHeadRows();
    EXPECT_TRUE(saver.SaveDataBySingle(second, "Purchase"));  // no condition: the whole table first
    EXPECT_EQ(rows("SELECT Purchase_ID, Supply_No FROM Purchase"), (Rows{{"P1", "G01"}}));

    Recordset none;
    EXPECT_EQ(errorOf([&] { saver.SaveDataBySingle(none, "Purchase"); }).number(), errc::kClosed);
}

// How each type code's value reaches the table: Nulls per type, quotes and blanks in text.
TEST_P(PmBoxSingleTest, ValuesReachTheTableAsTheirTypeSays) {
    Recordset heads = HostRows({HostField("Purchase_ID", DataType::Char, 10, "Purchase"),
                                HostField("Purchase_Date", DataType::DBTimeStamp, 16, "Purchase"),
                                HostField("Manual_ID", DataType::VarChar, 20, "Purchase"),
                                HostField("Posted", DataType::Boolean, 2, "Purchase"),
                                HostField("PostedDate", DataType::Date, 8, "Purchase"),
                                HostField("Memo", DataType::VarWChar, 100, "Purchase")},
                               {{Variant("N1"), Variant::null(), Variant::null(), Variant::null(), Variant(""), Variant(" 'a' b ")},
                                {Variant(" N2 "), Variant(DateTime::parse("2024-03-01").value()), Variant("x"), Variant(true),
                                 Variant(DateTime::parse("2024-03-02 10:30:00").value()), Variant::null()}});
    saver.SaveDataBySingle(heads, "Purchase", "AND Purchase_ID LIKE 'N%'");
    EXPECT_EQ(rows("SELECT Purchase_ID, CASE WHEN Purchase_Date IS NULL THEN 'null' ELSE 'date' END, "
                   "CASE WHEN Manual_ID IS NULL THEN 'null' ELSE Manual_ID END, "
                   "CASE WHEN Posted IS NULL THEN 'null' WHEN Posted = 1 THEN '1' ELSE '0' END, "
                   "CASE WHEN PostedDate IS NULL THEN 'null' ELSE 'date' END, CASE WHEN Memo IS NULL THEN 'null' ELSE Memo END "
                   "FROM Purchase WHERE Purchase_ID LIKE 'N%' ORDER BY Purchase_ID"),
              (Rows{{"N1", "null", "", "0", "null", "'a' b"}, {"N2", "date", "x", "1", "date", ""}}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Purchase WHERE Purchase_ID = 'N2' AND Purchase_Date = '2024-03-01'"), "1");
}

INSTANTIATE_TEST_SUITE_P(Engines, PmBoxSingleTest, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
}  // namespace vamrules::testing
