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
