// Fuzz target: the T-SQL adapter. The input is a script; it is parsed, and every statement the
// adapter prints (IF conditions and the branches of IF and BEGIN ... END included) is printed for
// SQLite and for PostgreSQL against a small fixed catalog, as a connection would before running
// it. Syntax errors and constructs an engine cannot express are vamrules::Error, the adapter's
// promised answer to such text.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "fuzz_target.hpp"
#include "targets.hpp"
#include "tsql/parser.hpp"
#include "tsql/postgres_printer.hpp"
#include "tsql/sqlite_printer.hpp"
#include "vamrules/error.hpp"

namespace vamrules::fuzz {
namespace {

using tsql::CatalogColumn;
using tsql::CatalogTable;
using tsql::SqlType;
using tsql::TypeKind;

CatalogColumn column(std::string name, SqlType type, bool primaryKey = false) {
    CatalogColumn c;
    c.name = std::move(name);
    c.declared = type.text();
    c.type = std::move(type);
    c.primaryKey = primaryKey;
    c.notNull = primaryKey;
    return c;
}

// The tables the seeds name (the goods and purchase tables of the statement-form seeds, T and a
// global temporary table), with one column of each family of types, and a view.
std::vector<CatalogTable> fixedTables() {
    using T = SqlType;
    const T goodsNo = T::text(TypeKind::VarChar, 15);
    return {
        {"Goods", false, false,
         {column("Goods_No", goodsNo, true), column("Goods_Name", T::text(TypeKind::VarChar, 40)),
          column("Brand", T::text(TypeKind::VarChar, 20)), column("UnitPrice", T::of(TypeKind::Money))},
         {"CREATE INDEX \"IX_Goods_Name\" ON \"Goods\" (\"Goods_Name\")"}},
        {"PurchaseGoods", false, false,
         {column("PurchaseGoodsID", T::text(TypeKind::VarChar, 13)), column("Purchase_ID", T::text(TypeKind::VarChar, 10)),
          column("Goods_No", goodsNo), column("Quantity", T::of(TypeKind::Int))},
         {}},
        {"PurchaseDetail", false, false,
         {column("PurchaseGoodsID", T::text(TypeKind::VarChar, 13)), column("ColorID", T::text(TypeKind::VarChar, 10)),
          column("Long", T::text(TypeKind::VarChar, 10)), column("S1", T::decimal(9, 0)), column("S2", T::decimal(9, 0)),
          column("S3", T::decimal(9, 0))},
         {}},
        {"GoodsSize", false, false,
         {column("Goods_No", goodsNo), column("FieldName", T::text(TypeKind::VarChar, 10)),
          column("Size", T::text(TypeKind::VarChar, 10))},
         {}},
        {"vGoodsSize", false, true,
         {column("Goods_No", goodsNo), column("FieldName", T::of(TypeKind::Unknown)), column("Size", T::text(TypeKind::VarChar, 10))},
         {}},
        {"T", false, false,
         {column("A", T::of(TypeKind::Int), true), column("B", T::text(TypeKind::NVarChar, 20)), column("C", T::decimal(11, 2)),
          column("D", T::of(TypeKind::DateTime)), column("E", T::of(TypeKind::SmallDateTime)), column("F", T::of(TypeKind::Bit)),
          column("G", T::of(TypeKind::Float)), column("H", T::text(TypeKind::Char, 4))},
         {}},
        {"##Z1", true, false, {column("Goods_No", goodsNo), column("Qty", T::decimal(9, 0))}, {}},
    };
}

class FixedCatalog final : public tsql::Catalog {
public:
    const CatalogTable* find(std::string_view name) override {
        for (const CatalogTable& table : tables_)
            if (std::equal(table.name.begin(), table.name.end(), name.begin(), name.end(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                }))
                return &table;
        return nullptr;
    }

private:
    std::vector<CatalogTable> tables_ = fixedTables();
};

template <typename Printer>
void printEverywhere(const tsql::Statement& statement, FixedCatalog& catalog) {
    using tsql::StatementKind;
    switch (statement.kind) {
        case StatementKind::Call:
            return;  // run by the connection's procedure handler, not printed
        case StatementKind::If:
        case StatementKind::Block:
            for (const auto& inner : statement.body) printEverywhere<Printer>(*inner, catalog);
            if (statement.condition) {
                try {
                    Printer(catalog).printCondition(*statement.condition);
                } catch (const Error&) {
                }
            }
            return;
        default:
            try {
                Printer(catalog).print(statement);
            } catch (const Error&) {
            }
    }
}

}  // namespace

VAMRULES_FUZZ_TARGET(tsqlAdapter) {
    tsql::Script script;
    try {
        script = tsql::parse(asText(data, size));
    } catch (const Error&) {
        return 0;
    }
    FixedCatalog catalog;
    for (const auto& statement : script.statements) {
        tsql::printForSqlServer(script, *statement);
        printEverywhere<tsql::SqlitePrinter>(*statement, catalog);
        printEverywhere<tsql::PostgresPrinter>(*statement, catalog);
    }
    return 0;
}

}  // namespace vamrules::fuzz
