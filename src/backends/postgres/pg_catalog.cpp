// See pg_catalog.hpp. A column comment "Name<TAB>TYPE" gives the name as written and the declared
// T-SQL type; a table comment gives the table's name as written.
#include "backends/postgres/pg_catalog.hpp"

#include "backends/postgres/pg_wire.hpp"
#include "backends/postgres/pg_values.hpp"
#include "tsql/postgres_printer.hpp"

namespace vamrules::postgres {
namespace {

constexpr const char* kColumns =
    "SELECT c.relkind, c.relpersistence, obj_description(c.oid, 'pg_class'), a.attname, a.atttypid, a.atttypmod, "
    "col_description(c.oid, a.attnum), a.attnotnull, pg_get_expr(d.adbin, d.adrelid), "
    "coalesce(a.attnum = ANY (i.indkey), false) "
    "FROM pg_catalog.pg_class c "
    "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
    "LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum "
    "LEFT JOIN pg_catalog.pg_index i ON i.indrelid = c.oid AND i.indisprimary "
    "WHERE c.relname = $1 AND c.relkind IN ('r', 'v', 'p', 'm', 'f') AND pg_catalog.pg_table_is_visible(c.oid) "
    "ORDER BY a.attnum";

}  // namespace

const tsql::CatalogTable* PostgresCatalog::find(std::string_view name) {
    const std::string folded = tsql::foldName(name);
    auto found = tables_.find(folded);
    if (found == tables_.end()) found = tables_.emplace(folded, load(folded)).first;
    return found->second ? &*found->second : nullptr;
}

std::optional<tsql::CatalogTable> PostgresCatalog::load(const std::string& folded) {
    const WireResult r = wire_.run(kColumns, {folded});
    const std::size_t rows = r.size();
    if (rows == 0) return std::nullopt;
    tsql::CatalogTable table;
    const std::string written = r.text(0, 2);
    table.name = written.empty() ? folded : written;
    table.view = r.text(0, 0) == "v";
    table.temporary = r.text(0, 1) == "t";
    for (std::size_t i = 0; i < rows; ++i) {
        tsql::CatalogColumn column;
        const std::string comment = r.text(i, 6);
        const auto tab = comment.find('\t');
        column.type = typeOfPostgres(static_cast<unsigned>(std::stoul(r.text(i, 4))), std::stoi(r.text(i, 5)));
        column.name = r.text(i, 3);
        if (tab != std::string::npos) {
            column.name = comment.substr(0, tab);
            column.declared = comment.substr(tab + 1);
            if (tsql::SqlType declared = tsql::parseDeclaredType(column.declared); declared.isKnown()) column.type = declared;
        }
        column.notNull = r.text(i, 7) == "t";
        column.defaultSql = r.text(i, 8);
        column.primaryKey = r.text(i, 9) == "t";
        table.columns.push_back(std::move(column));
    }
    return table;
}

}  // namespace vamrules::postgres
