// The fixture of the saving tests: the reference database with the sample company (four size
// slots) on every engine of the suite, shared with the business code, a SaveData object, and
// helpers that make host record sets (fields with their type code, defined size and base table)
// and read tables back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/shared_state.hpp"
#include "frame/statements.hpp"
#include "refdb/reference_database.hpp"
#include "sqlite/engine_test.hpp"
#include "vamrules/save_data.hpp"

namespace vamrules::testing {

// A field of a host record set: name, ADO type code, defined size, base table.
inline FieldDefinition HostField(std::string name, DataType type, int size, std::string table) {
    FieldDefinition field;
    field.name = std::move(name);
    field.type = type;
    field.definedSize = size;
    field.baseTable = std::move(table);
    if (type == DataType::Numeric) {
        field.precision = 9;
        field.scale = 2;
    }
    return field;
}

inline Recordset HostRows(std::vector<FieldDefinition> fields, std::vector<std::vector<Variant>> rows,
                          LockType lock = LockType::Optimistic) {
    return Recordset::fromRows(std::move(fields), std::move(rows), CursorType::Static, lock);
}

// The goods rows of a purchase as a host holds them: the goods table's fields and, from the head,
// Supply_No (which no goods table has).
inline Recordset PurchaseGoodsRows(std::vector<std::vector<Variant>> rows) {
    return HostRows({HostField("Purchase_ID", DataType::VarChar, 10, "PurchaseGoods"),
                     HostField("PurchaseGoodsID", DataType::VarChar, 15, "PurchaseGoods"),
                     HostField("Goods_No", DataType::VarChar, 20, "PurchaseGoods"),
                     HostField("Grade", DataType::VarChar, 10, "PurchaseGoods"),
                     HostField("Quantity", DataType::Integer, 4, "PurchaseGoods"),
                     HostField("Discount", DataType::Numeric, 19, "PurchaseGoods"),
                     HostField("Supply_No", DataType::VarChar, 10, "Purchase")},
                    std::move(rows));
}

inline Recordset PurchaseDetailRows(std::vector<std::vector<Variant>> rows) {
    return HostRows({HostField("PurchaseGoodsID", DataType::VarChar, 15, "PurchaseDetail"),
                     HostField("ColorID", DataType::VarChar, 10, "PurchaseDetail"),
                     HostField("Long", DataType::VarChar, 10, "PurchaseDetail"),
                     HostField("S1", DataType::Integer, 4, "PurchaseDetail"),
                     HostField("S2", DataType::Integer, 4, "PurchaseDetail")},
                    std::move(rows));
}

// Bill P000000999 already holds one goods row and two detail rows (suffixes 00009 and 00008);
// bill P000000998 holds one of each, which no saving of P000000999 may touch.
inline void AddSavedPurchaseBills(Connection& db) {
    db.execute(
        "INSERT INTO PurchaseGoods (Purchase_ID, PurchaseGoodsID, Goods_No, Grade) VALUES "
        "('P000000999', 'P00000099900009', 'OLD', ''), ('P000000998', 'P00000099800001', 'KEEP', '')");
    db.execute(
        "INSERT INTO PurchaseDetail (PurchaseGoodsID, ColorID, Long, S1) VALUES "
        "('P00000099900009', 'C1', 'L', 1), ('P00000099900008', 'C1', 'L', 1), ('P00000099800001', 'C1', 'L', 1)");
}

// Two goods rows prepared under the provisional bill id P000000123, each with one detail row.
inline Recordset ProvisionalPurchaseGoods() {
    return PurchaseGoodsRows({{Variant("P000000123"), Variant("P00000012300005"), Variant("G1"), Variant(" A'B "), Variant(3),
                               Variant(Decimal::parse("0.60").value()), Variant("S01")},
                              {Variant("P000000123"), Variant("P00000012300006 "), Variant("G2"), Variant(""), Variant::null(),
                               Variant::null(), Variant("S01")}});
}
inline Recordset ProvisionalPurchaseDetails() {
    return PurchaseDetailRows({{Variant("P00000012300005"), Variant("C1"), Variant("L"), Variant(1), Variant(2)},
                               {Variant("P00000012300006"), Variant("C2"), Variant("L"), Variant::null(), Variant(4)}});
}

// PM or box-detail rows of bill `billIdName` with a Quantity field (spelt in capitals) that the
// table must fill itself.
inline Recordset PmRows(const std::string& table, const std::string& billIdName, const std::string& second) {
    return HostRows({HostField(billIdName, DataType::VarChar, 10, table), HostField(second, DataType::VarChar, 10, table),
                     HostField("Goods_No", DataType::VarChar, 20, table), HostField("ColorID", DataType::VarChar, 10, table),
                     HostField("Long", DataType::VarChar, 10, table), HostField("S1", DataType::Integer, 4, table),
                     HostField("QUANTITY", DataType::Integer, 4, table)},
                    {{Variant("TEMP"), Variant("N1"), Variant("G1"), Variant("C1"), Variant("L"), Variant(2), Variant(5)},
                     {Variant("TEMP"), Variant("N2"), Variant("G1"), Variant("C2"), Variant("L"), Variant(3), Variant(5)}});
}

// The PM table opened on the shared connection as a host opens it for SavePMData (batch-optimistic)
// with one row added.
inline Recordset PurchasePmBatchWithNewRow() {
    Recordset pm = frame::Open("PurchasePM", CursorType::Static, LockType::BatchOptimistic);
    pm.addNew();
    for (const auto& [field, value] : {std::pair{"PMNo", "N1"}, {"Goods_No", "G1"}, {"ColorID", "C1"}, {"Long", "L"}})
        pm.setValue(field, Variant(value));
    pm.update();
    return pm;
}

// A purchase head as a host holds it: fields of two spellings of the head table and one goods field.
inline Recordset PurchaseHeadRows() {
    return HostRows({HostField("Purchase_ID", DataType::VarChar, 10, " Purchase "), HostField("Supply_No", DataType::VarChar, 10, "purchase"),
                     HostField("Goods_No", DataType::VarChar, 20, "PurchaseGoods")},
                    {{Variant("P1"), Variant("G01"), Variant("ignored")}});
}

// Calls `change` with the record set of every event it hears (any of the six).
class EventListener : public SaveDataEvents {
public:
    explicit EventListener(std::function<void(const char*, Recordset&)> change) : change_(std::move(change)) {}
    void BeforeSaveDataBySingle(Recordset& rs) override { change_("BeforeSaveDataBySingle", rs); }
    void BeforeSaveGoods(Recordset& rs) override { change_("BeforeSaveGoods", rs); }
    void BeforeSaveDetail(Recordset& rs) override { change_("BeforeSaveDetail", rs); }
    void BeforeSaveBoxBill(Recordset& rs) override { change_("BeforeSaveBoxBill", rs); }
    void BeforeSavePM(Recordset& rs) override { change_("BeforeSavePM", rs); }
    void BeforeSaveBillBoxDetail(Recordset& rs) override { change_("BeforeSaveBillBoxDetail", rs); }

private:
    std::function<void(const char*, Recordset&)> change_;
};

class SaveDataTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        db->execute("DROP TABLE Goods");  // the suite's own table; the reference database has its own
        refdb::createReferenceDatabase(*db, {.sizeCount = 4, .sample = true});
        frame::SetSharedConnection(db);
    }
    void TearDown() override {
        frame::SetSharedConnection(nullptr);
        EngineTest::TearDown();
    }

    std::vector<std::vector<std::string>> rows(std::string_view sql) { return queryRows(*db, sql); }
    std::string scalar(std::string_view sql) { return db->query(sql).field(0).value().toText(); }

    SaveData saver;
};

}  // namespace vamrules::testing
