// The fixture of the posting tests: the reference database with the sample company (four size
// slots) on every engine of the suite, shared with the business code and a headless presenter
// that records message boxes. Helpers add small bills and read stock back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sqlite/engine_test.hpp"
#include "frame/shared_state.hpp"
#include "refdb/reference_database.hpp"
#include "ui/headless_presenter.hpp"

namespace vamrules::testing {

// LoadSource: another bill's rows to load (two goods, one of them in two grades, Null sizes).
inline void CreateLoadSource(Connection& db) {
    db.execute(
        "CREATE TABLE LoadSource (Goods_No VARCHAR(20), Grade VARCHAR(10), DpPrice NUMERIC(9,2), ColorID VARCHAR(10),"
        " Color VARCHAR(20), Long VARCHAR(10), S1 INT, S2 INT, S3 INT, S4 INT)\n"
        "INSERT INTO LoadSource VALUES ('YS24T001', '', 99, '01', 'Red', '0', 1, 2, NULL, NULL)\n"
        "INSERT INTO LoadSource VALUES ('YS24T001', '', 99, '01', 'Red', '0', 3, NULL, NULL, 1)\n"
        "INSERT INTO LoadSource VALUES ('YS24T001', 'B', 99, '02', 'Blue', '0', 5, 0, 0, 0)\n"
        "INSERT INTO LoadSource VALUES ('YS24J001', '', 259, '03', 'Black', '76', NULL, 4, NULL, NULL)");
}

// Counted: counted stock of warehouse W01 / shop D001 (repeated keys, Null sizes) to snapshot.
inline void CreateCountedStock(Connection& db) {
    db.execute(
        "CREATE TABLE Counted (Warehouse_No VARCHAR(10), Customer_ID VARCHAR(10), Goods_No VARCHAR(20), ColorID VARCHAR(10),"
        " Long VARCHAR(10), S1 INT, S2 INT, S3 INT, S4 INT)\n"
        "INSERT INTO Counted VALUES ('W01', 'D001', 'YS24T001', '01', '0', 1, 1, NULL, 0)\n"
        "INSERT INTO Counted VALUES ('W01', 'D001', 'YS24T001', '01', '0', 2, NULL, NULL, 0)\n"
        "INSERT INTO Counted VALUES ('W01', 'D001', 'YS24T001', '02', '0', 0, 0, 4, 0)\n"
        "INSERT INTO Counted VALUES ('W01', 'D001', 'YS24J001', '03', '76', 6, 0, 0, 0)");
}

class PostingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        db->execute("DROP TABLE Goods");  // the suite's own table; the reference database has its own
        refdb::createReferenceDatabase(*db, {.sizeCount = 4, .sample = true});
        frame::SetSharedConnection(db);
        presenter = std::make_shared<ui::HeadlessPresenter>();
        frame::SetPresenter(presenter);
    }
    void TearDown() override {
        frame::SetSharedConnection(nullptr);
        frame::SetPresenter(nullptr);
        EngineTest::TearDown();
    }

    std::vector<std::vector<std::string>> rows(std::string_view sql) { return queryRows(*db, sql); }
    std::string scalar(std::string_view sql) { return db->query(sql).field(0).value().toText(); }

    struct BillRow {
        std::string goods;
        std::string grade;
        std::string color;
        std::string length;
        std::vector<int> sizes;  // S1.. (missing slots Null)
    };
    // A bill with its head (the place column set, Posted as given), one goods row per row given and
    // one detail row under each.
    void addBill(const std::string& head, const std::string& billIdColumn, const std::string& goodsRowIdColumn,
                 const std::string& placeColumn, const std::string& billId, const std::string& place,
                 const std::vector<BillRow>& lines, bool posted = false, const std::string& goodsTable = {},
                 const std::string& detailTable = {}) {
        db->execute("INSERT INTO [" + head + "] (" + billIdColumn + ", " + placeColumn + ", Posted) VALUES ('" + billId +
                    "', '" + place + "', " + (posted ? "1" : "0") + ")");
        int row = 0;
        for (const BillRow& line : lines) {
            const std::string goodsRowId = billId + std::to_string(10000 + ++row);
            db->execute("INSERT INTO [" + (goodsTable.empty() ? head + "Goods" : goodsTable) + "] (" + billIdColumn + ", " +
                        goodsRowIdColumn + ", Goods_No, Grade) VALUES ('" + billId + "', '" + goodsRowId + "', '" +
                        line.goods + "', '" + line.grade + "')");
            std::string columns, values;
            for (std::size_t i = 0; i < line.sizes.size(); ++i) {
                columns += ", S" + std::to_string(i + 1);
                values += ", " + std::to_string(line.sizes[i]);
            }
            db->execute("INSERT INTO [" + (detailTable.empty() ? head + "Detail" : detailTable) + "] (" + goodsRowIdColumn +
                        ", ColorID, Long" + columns + ") VALUES ('" + goodsRowId + "', '" + line.color + "', '" +
                        line.length + "'" + values + ")");
        }
    }

    std::shared_ptr<ui::HeadlessPresenter> presenter;
};

}  // namespace vamrules::testing
