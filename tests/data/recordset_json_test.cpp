// The JSON form of values and record sets, and record-set files (save/load).
#include "vamrules/json.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "vamrules/error.hpp"

namespace vamrules {
namespace {

Decimal D(std::string_view text) { return *Decimal::parse(text); }

FieldDefinition fieldOf(std::string name, DataType type, int size = 0, std::string table = {}) {
    FieldDefinition field;
    field.name = std::move(name);
    field.type = type;
    field.definedSize = size;
    field.baseTable = std::move(table);
    return field;
}

TEST(Json, WritesValuesWithTheirOwnDigits) {
    const std::pair<Variant, const char*> cases[] = {
        {Variant(), R"({"empty":true})"},
        {Variant::null(), "null"},
        {true, "true"},
        {std::int16_t{-3}, "-3"},
        {D("0.10"), "0.10"},
        {D("40.0"), "40.0"},
        {Variant::currency(D("1.5")), "1.5000"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e20, "1e+20"},
        {0.1f, "0.1"},
        {std::numeric_limits<double>::infinity(), "null"},
        {"say \"hi\"\n", R"("say \"hi\"\n")"},
        {"货号", "\"货号\""},
        {*DateTime::parse("2024-01-05"), R"("2024-01-05")"},
        {*DateTime::parse("2024-01-05 07:08:09.250"), R"("2024-01-05 07:08:09")"},
    };
    for (const auto& [value, json] : cases) EXPECT_EQ(variantToJson(value), json);
}

TEST(Json, ReadsValuesAsTheFieldAsksFor) {
    const FieldDefinition numeric = fieldOf("Price", DataType::Numeric), real = fieldOf("Rate", DataType::Double),
                          date = fieldOf("BillDate", DataType::DBTimeStamp), guid = fieldOf("ID", DataType::Guid),
                          money = fieldOf("Amount", DataType::Currency), flag = fieldOf("Posted", DataType::Boolean),
                          small = fieldOf("Line", DataType::SmallInt), text = fieldOf("Goods_No", DataType::VarChar);
    FieldDefinition price = numeric;
    price.precision = 11;
    price.scale = 2;
    const std::tuple<const char*, const FieldDefinition*, VariantType, const char*> cases[] = {
        {"12", nullptr, VariantType::Int32, "12"},
        {"3000000000", nullptr, VariantType::Int64, "3000000000"},
        {"0.10", nullptr, VariantType::Double, "0.1"},
        {"0.10", &numeric, VariantType::Decimal, "0.10"},
        {"40", &numeric, VariantType::Decimal, "40"},
        {"1.5", &money, VariantType::Currency, "1.5"},
        {"40", &real, VariantType::Double, "40"},
        {"0.1", &price, VariantType::Decimal, "0.10"},  // held as the field holds it
        {"-1", &flag, VariantType::Boolean, "True"},
        {"7", &small, VariantType::Int16, "7"},
        {"7", &text, VariantType::Text, "7"},
        {R"("2024-01-05 10:00")", &date, VariantType::DateTime, "2024-01-05 10:00:00"},
        {R"("2024-01-05")", nullptr, VariantType::Text, "2024-01-05"},
        {R"("{AB}")", &guid, VariantType::Guid, "{AB}"},
        {"true", nullptr, VariantType::Boolean, "True"},
        {"null", &numeric, VariantType::Null, ""},
        {R"({"empty":true})", nullptr, VariantType::Empty, ""},
    };
    for (const auto& [json, field, type, text] : cases) {
        const Variant value = variantFromJson(json, field);
        EXPECT_EQ(value.type(), type) << json;
        EXPECT_EQ(value.toText(), text) << json;
    }
    for (const char* bad : {"[1]", R"({"a":1})", R"({"empty":false})", "nope", "1 2"})
        EXPECT_THROW(variantFromJson(bad), Error) << bad;
    EXPECT_THROW(variantFromJson(R"("soon")", &date), Error);
    EXPECT_THROW(variantFromJson("1000000000", &price), Error);
}

// A bill's goods lines with a key, an exact numeric, a date, Null and Empty.
Recordset goods() {
    FieldDefinition id = fieldOf("PurchaseGoodsID", DataType::VarChar, 20, "PurchaseGoods");
    id.key = true;
    FieldDefinition price = fieldOf("Price", DataType::Numeric, 19, "PurchaseGoods");
    price.precision = 11;
    price.scale = 2;
    return Recordset::fromRows(
        {id, fieldOf("Grade", DataType::Char, 2, "PurchaseGoods"), price, fieldOf("BillDate", DataType::DBTimeStamp, 16),
         fieldOf("Note", DataType::Variant)},
        {{"P1-01", "1", D("0.10"), *DateTime::parse("2024-01-05"), Variant()},
         {"P1-02", "2", D("40.00"), *DateTime::parse("2024-01-05 10:30"), Variant::null()},
         {"P1-03", "1", Variant::null(), Variant::null(), "x"},
         {"P1-04", "1", D("1.50"), Variant::null(), "y"}},
        CursorType::Static, LockType::Optimistic);
}

TEST(Json, WritesTheRecordSetFormat) {
    Recordset rs = goods();
    rs.moveNext();
    rs.deleteCurrent();  // a deleted row is not written
    rs.setFilter("Grade = '1'");
    rs.moveNext();
    EXPECT_EQ(recordsetToJson(rs),
              R"({"fields":[{"name":"PurchaseGoodsID","type":200,"size":20,"table":"PurchaseGoods","key":true},)"
              R"({"name":"Grade","type":129,"size":2,"table":"PurchaseGoods"},)"
              R"({"name":"Price","type":131,"size":19,"table":"PurchaseGoods","precision":11,"scale":2},)"
              R"({"name":"BillDate","type":135,"size":16,"table":""},{"name":"Note","type":12,"size":0,"table":""}],)"
              R"("rows":[["P1-01","1",0.10,"2024-01-05",{"empty":true}],["P1-03","1",null,null,"x"],["P1-04","1",1.50,null,"y"]],)"
              R"("filter":"Grade = '1'","position":1})");
}

TEST(Json, SaveAndLoadKeepFieldsOrderFilterAndPosition) {
    const auto file = std::filesystem::path(::testing::TempDir()) / "vamrules_goods.json";
    Recordset rs = goods();
    rs.setFilter("Grade = '1'");
    rs.moveLast();
    rs.save(file);
    Recordset loaded = Recordset::load(file);

    EXPECT_EQ(recordsetToJson(loaded), recordsetToJson(rs));
    EXPECT_EQ(loaded.filter(), "Grade = '1'");
    EXPECT_EQ(loaded.recordCount(), 3);
    EXPECT_EQ(loaded.value("PurchaseGoodsID").toText(), "P1-04");
    EXPECT_EQ(loaded.field("Price").definition().scale, 2);
    EXPECT_TRUE(loaded.field("PurchaseGoodsID").definition().key);
    loaded.moveFirst();
    EXPECT_EQ(loaded.value("Price").type(), VariantType::Decimal);
    EXPECT_EQ(loaded.value("BillDate").type(), VariantType::DateTime);
    EXPECT_TRUE(loaded.value("Note").isEmpty());

    // BOF and EOF survive too; an empty record set is both.
    for (bool atEnd : {false, true}) {
        Recordset all = goods();
        if (atEnd) {
            all.moveLast();
            all.moveNext();
        } else {
            all.movePrevious();
        }
        Recordset back = recordsetFromJson(recordsetToJson(all));
        EXPECT_EQ(back.eof(), atEnd);
        EXPECT_EQ(back.bof(), !atEnd);
    }
    Recordset empty = recordsetFromJson(R"({"fields":[{"name":"A","type":3}],"rows":[]})");
    EXPECT_TRUE(empty.bof() && empty.eof());
    std::filesystem::remove(file);
}

TEST(Json, RefusesTextThatIsNotARecordSet) {
    const std::pair<const char*, const char*> cases[] = {
        {"{", "not valid JSON"},
        {"[]", "the text is an array, not an object"},
        {R"({"rows":[]})", "has no \"fields\""},
        {R"({"fields":[{"name":"A","type":3}]})", "has no \"rows\""},
        {R"({"fields":[{"name":"A","type":999}],"rows":[]})", "unknown type code 999"},
        {R"({"fields":[{"type":3}],"rows":[]})", "field 0 has no \"name\""},
        {R"({"fields":[{"name":"A","type":3}],"rows":[[1,2]]})", "row 0 has 2 values for 1 fields"},
        {R"({"fields":[{"name":"D","type":7}],"rows":[["soon"]]})", "row 0, field D: Type mismatch: \"soon\" is not a date"},
        {R"({"fields":[{"name":"A","type":3}],"rows":[[[1]]]})", "an array is not a value"},
        {R"({"fields":[{"name":"A","type":3}],"rows":[[1]],"position":2})", "\"position\" 2 is outside -1..1"},
        {R"({"fields":[{"name":"A","type":3}],"rows":[[1]],"filter":"B = 1"})", "no field named 'B'"},
    };
    for (auto [json, fault] : cases) {
        try {
            recordsetFromJson(json);
            ADD_FAILURE() << json << " was accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), errc::kInvalidArgument) << json;
            EXPECT_NE(e.description().find(fault), std::string::npos) << e.description();
        }
    }

    const auto missing = std::filesystem::path(::testing::TempDir()) / "vamrules_no_such_file.json";
    try {
        Recordset::load(missing);
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(e.description().find(missing.string()), std::string::npos);
    }
}

}  // namespace
}  // namespace vamrules
