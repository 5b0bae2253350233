// What the PostgreSQL backend's script runner, catalog and procedure calls need from the link to
// the server: run a text, run a text with bound text parameters ($1, $2, ... in the text), and
// whether a transaction is open; results come back neutral (column names, PostgreSQL type oid and
// modifier, values as the server's text). libpq (Session) and ODBC with psqlODBC implement it, so
// the same T-SQL work runs over either. Failures are Error values numbered as postgresErrorNumber
// says, so the component sees the same errors whichever link carries them.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vamrules/error.hpp"

namespace vamrules::postgres {

struct WireColumn {
    std::string name;
    unsigned oid = 0;    // PostgreSQL's type oid; 0 when the link cannot tell
    int modifier = -1;   // PostgreSQL's type modifier (length + 4 for characters, ...); -1 for none
};

struct WireResult {
    std::vector<WireColumn> columns;
    std::vector<std::vector<std::optional<std::string>>> rows;  // nullopt for NULL
    long long changed = 0;  // rows an INSERT, UPDATE or DELETE changed

    std::size_t size() const { return rows.size(); }
    bool isNull(std::size_t row, std::size_t column) const { return !rows.at(row).at(column); }
    // The value as text, "" for NULL.
    std::string text(std::size_t row, std::size_t column) const { return rows.at(row).at(column).value_or(""); }
};

// One statement of a pipeline: the statement prepared under `name` with its values bound, or, when
// `name` is empty, `sql`: one statement without parameters.
struct PipelinedStatement {
    std::string name;
    std::string sql;
    std::vector<std::optional<std::string>> values;
};

// What a pipeline did: the rows each statement that ran changed, in order, and the error of the
// statement after them when one failed (the server skipped every statement after that one).
struct PipelineOutcome {
    std::vector<long long> changed;
    std::exception_ptr failure;
};

class Wire {
public:
    virtual ~Wire() = default;

    // Runs the text (one or more statements) and returns the last statement's result.
    virtual WireResult run(const std::string& sql) = 0;
    // Runs one statement with $1, $2, ... bound to the values (nullopt for NULL), never pasted in.
    virtual WireResult run(const std::string& sql, const std::vector<std::optional<std::string>>& parameters) = 0;

    // Server-side prepared statements, for the script runner's statement shapes. A link without
    // them says false, and the runner sends such statements as text with their values in place.
    virtual bool preparesStatements() const { return false; }
    // Prepares one statement under `name`: $1, $2, ... of the PostgreSQL type oids given (0 lets
    // the server type one as it types a quoted literal there). Throws the server's error.
    virtual void prepare(const std::string& /*name*/, const std::string& /*sql*/, const std::vector<unsigned>& /*types*/) {}
    // Runs the statement prepared under `name` with the values bound; `shown` is its text with the
    // values in place, as the statement trace writes it.
    virtual WireResult runPrepared(const std::string& /*name*/, const std::vector<std::optional<std::string>>& /*values*/,
                                   const std::string& shown) {
        return run(shown);
    }

    // Whether the link has runPipeline (libpq's pipeline mode); a link without it is handed a
    // batch one text at a time.
    virtual bool pipelines() const { return false; }
    // Runs the statements in order, sent together with one answer awaited for all: the first that
    // fails stops the rest, and its error comes back in the outcome rather than thrown. Only a lost
    // connection is thrown. Results are not kept; the statements are for writing.
    virtual PipelineOutcome runPipeline(const std::vector<PipelinedStatement>& /*statements*/) {
        throw Error(errc::kInvalidArgument, "This link to the server cannot send statements together.", errorSource());
    }

    // A transaction is open (also after a failed statement in it).
    virtual bool inTransaction() const = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    virtual void close() = 0;
    virtual bool isOpen() const = 0;  // false once closed, and once the link knows the server is gone
    // Connects again as the link first connected (closing what is left of the old session).
    virtual void reconnect() = 0;

    // The source of the errors this link raises ("PostgreSQL" for libpq).
    virtual std::string errorSource() const = 0;
};

}  // namespace vamrules::postgres
