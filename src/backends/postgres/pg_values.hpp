// Rows of a PostgreSQL result as the data layer holds them. A column's T-SQL type is the printer's
// when it knew it, else the one read from PostgreSQL's type and modifier (as the wire gives them): values
// arrive as text and are read as that type (exact numerics through Decimal, never a double).
#pragma once

#include <string>
#include <vector>

#include "backends/postgres/pg_wire.hpp"
#include "tsql/printer.hpp"
#include "vamrules/recordset.hpp"

namespace vamrules::postgres {

struct ResultSet {
    std::vector<FieldDefinition> fields;
    std::vector<std::vector<Variant>> rows;
};

// The T-SQL type of a PostgreSQL type oid with its modifier; Unknown for a numeric without
// precision and for types the component does not use.
tsql::SqlType typeOfPostgres(unsigned oid, int modifier);

// A value given as text read as the T-SQL type (exact numerics through Decimal); `oid`, when the
// type is unknown, tells a numeric (1700) from text.
Variant valueOf(std::string_view text, const tsql::SqlType& type, unsigned oid = 0);

// Every row of the result. `described` gives the T-SQL name and type of each column when the
// printer knew them (empty otherwise: names and types then come from the result itself).
ResultSet readResult(const WireResult& result, const std::vector<tsql::OutputColumn>& described);

// A value as text for a parameter of a statement or a procedure ("1"/"0" for Booleans, dates in ISO form).
std::string parameterText(const Variant& value);

}  // namespace vamrules::postgres
