// See pg_session.hpp.
#include "backends/postgres/pg_session.hpp"

#include <cstdlib>

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cctype>
#include <utility>

#include "data/statement_trace.hpp"
#include "vamrules/error.hpp"

namespace vamrules::postgres {
namespace {

struct StateNumber {
    std::string_view sqlstate;
    long number;
};

// SQLSTATEs whose T-SQL number the component and its hosts know.
constexpr std::array kStateNumbers = {
    StateNumber{"22012", 8134},  // division by zero
    StateNumber{"22003", 8115},  // numeric value out of range: arithmetic overflow
    StateNumber{"22001", 8152},  // string data right truncation
    StateNumber{"42P01", 208},   // undefined table: invalid object name
    StateNumber{"42703", 207},   // undefined column: invalid column name
    StateNumber{"23505", 2627},  // unique violation
    StateNumber{"23502", 515},   // not null violation
    StateNumber{"42P07", 2714},  // duplicate table: there is already an object named ...
    StateNumber{"22007", 241},   // invalid datetime format
    StateNumber{"22008", 242},   // datetime field out of range
};

// Packs up to the first five characters at six bits each, the first character in the lowest bits,
// using each character's distance from '0'. For "42601": 4 + (2<<6) + (6<<12) + (0<<18) + (1<<24)
// = 16801924. A letter such as 'P' gives 32, and an empty state gives 0.
long packed(std::string_view sqlstate) {
    long number = 0;
    for (std::size_t i = 0; i < sqlstate.size() && i < 5; ++i) {
        number |= static_cast<long>((sqlstate[i] - '0') & 0x3F) << (6 * i);
    }
    return number;
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A null text gives "". Trailing line breaks and spaces are stripped, because libpq ends its
// messages with a newline.
std::string trimmedMessage(const char* text) {
    std::string message = text ? text : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return message;
}

// libpq's reason up to its first line break ("server closed the connection unexpectedly").
std::string firstLine(const char* text) {
    // Trims first, so a trailing newline does not count as the break that ends the first line.
    std::string message = trimmedMessage(text);
    if (const auto end = message.find('\n'); end != std::string::npos) message.resize(end);
    return message;
}

}  // namespace

Error lostConnection(std::string_view reason) {
    return Error(errc::kEngine,
                 "The connection to the PostgreSQL server was lost (" + std::string(reason) +
                     "): work not yet committed is gone. Reconnect and run the call again.",
                 std::string(kEngineSource));
}

// Only 8134, 8152 and 8115 get fixed text. For 8115 the type comes from how PostgreSQL's message
// begins: "integer out of range" gives "... to data type int.". A message naming none of the three
// integer types falls back to the numeric wording.
std::string postgresErrorDescription(long number, std::string_view message) {
    switch (number) {
        case 8134: return "Divide by zero error encountered.";
        case 8152: return "String or binary data would be truncated.";
        case 8115:
            for (const auto& [kind, type] : {std::pair{"smallint", "smallint"}, {"bigint", "bigint"}, {"integer", "int"}}) {
                if (message.starts_with(kind)) return std::string("Arithmetic overflow error converting expression to data type ") + type + ".";
            }
            return "Arithmetic overflow error converting numeric to data type numeric.";
        default: return std::string(message);
    }
}

// Checks run in order: "T" states, then 22P02, then the table, then packing. For example, "T5001"
// gives 5001, "TVENG" gives errc::kEngine, and "42601" is not in the table, so it packs to
// 16801924.
long postgresErrorNumber(std::string_view sqlstate, std::string_view message) {
    if (sqlstate.size() == 5 && sqlstate[0] == 'T') {
        if (allDigits(sqlstate.substr(1))) return std::stol(std::string(sqlstate.substr(1)));
        if (sqlstate == "TVENG") return errc::kEngine;
    }
    // Which number is chosen depends only on whether the message names one of PostgreSQL's integer
    // types.
    if (sqlstate == "22P02") {  // invalid text for a number: the server says 245 for integers, 8114 otherwise
        const bool integer = message.find("type integer") != std::string_view::npos ||
                             message.find("type smallint") != std::string_view::npos ||
                             message.find("type bigint") != std::string_view::npos;
        return integer ? 245 : 8114;
    }
    for (const StateNumber& known : kStateNumbers) {
        if (known.sqlstate == sqlstate) return known.number;
    }
    return packed(sqlstate);
}

void ResultDeleter::operator()(pg_result* result) const { PQclear(result); }

namespace {

// The password the connection text carries ("" when none). libpq's messages about text it cannot
// read quote the offending piece, which may be the password itself ("invalid percent-encoded
// token: ..."), so text that does not parse is reported without libpq's message.
std::string passwordOf(const std::string& conninfo) {
    char* parseError = nullptr;
    // The parse error text is freed without being read, because it may quote the password.
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &parseError);
    if (!options) {
        if (parseError) PQfreemem(parseError);
        throw Error(errc::kEngine,
                    "Cannot open the PostgreSQL database: the connection URL cannot be read (it is not repeated here, "
                    "as it may hold a password)",
                    std::string(kEngineSource));
    }
    std::string password;
    // The option array ends at the entry whose keyword is null.
    for (const PQconninfoOption* option = options; option->keyword; ++option)
        if (std::string_view(option->keyword) == "password" && option->val) password = option->val;
    PQconninfoFree(options);
    return password;
}

// The message with every occurrence of the password replaced by "***".
std::string withoutPassword(std::string message, const std::string& password) {
    // An empty password would match at every position, so the message is returned unchanged. For
    // password "pw", "bad pw here" becomes "bad *** here".
    if (password.empty()) return message;
    // The search resumes just after the inserted "***", so the replacement text is not scanned
    // again.
    for (auto at = message.find(password); at != std::string::npos; at = message.find(password, at + 3))
        message.replace(at, password.size(), "***");
    return message;
}

}  // namespace

Session::Session(const std::string& conninfo) : conninfo_(conninfo) { connect(); }

void Session::connect() {
    // The password is read before connecting, so unreadable connection text throws before any
    // attempt to reach the server.
    const std::string password = passwordOf(conninfo_);
    conn_ = PQconnectdb(conninfo_.c_str());
    if (!conn_) throw Error(errc::kEngine, "Cannot open the PostgreSQL database: out of memory.", std::string(kEngineSource));
    // The handle is finished and nulled before throwing. This leaves isOpen() false, and close()
    // then has nothing left to free.
    if (PQstatus(conn_) != CONNECTION_OK) {
        const std::string message = withoutPassword(trimmedMessage(PQerrorMessage(conn_)), password);
        PQfinish(conn_);
        conn_ = nullptr;
        throw Error(errc::kEngine, "Cannot open the PostgreSQL database: " + message, std::string(kEngineSource));
    }
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);  // NOTICEs are not the host's business
}

Session::~Session() { close(); }

void Session::close() {
    // Nulling conn_ makes repeated calls harmless. The destructor and reconnect() both rely on
    // this.
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
}

bool Session::isOpen() const { return conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK; }

void Session::reconnect() {
    // If connect() throws here, conn_ stays null. Later calls then fail in handle() with kClosed
    // until another reconnect succeeds.
    close();
    connect();
}

pg_conn* Session::handle() const {
    if (!conn_) throw Error(errc::kClosed, "Operation is not allowed when the object is closed.", "vamrules.postgres");
    return conn_;
}

Result Session::checked(pg_result* raw) const {
    // Taking ownership first clears the libpq result on every throw below. A null result counts as
    // a fatal error.
    Result result(raw);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY) return result;
    // The connection is checked before the result's fields, so a server that went away is reported
    // as lostConnection rather than as a statement error.
    if (PQstatus(conn_) == CONNECTION_BAD) throw lostConnection(firstLine(PQerrorMessage(conn_)));
    if (!result) throw Error(errc::kEngine, trimmedMessage(PQerrorMessage(conn_)), std::string(kEngineSource));
    const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
    const char* primary = PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY);
    // The message falls back from the primary field, to the result's full message, to the
    // connection's message, taking the first one that is not empty.
    std::string message = trimmedMessage(primary ? primary : PQresultErrorMessage(result.get()));
    if (message.empty()) message = trimmedMessage(PQerrorMessage(conn_));
    const long number = postgresErrorNumber(state ? state : "", message);
    throw Error(number, postgresErrorDescription(number, message), std::string(kEngineSource));
}

namespace {

// Reports the rows an INSERT, UPDATE or DELETE changed to the statement trace, when it runs.
Result touched(Result result) {
    // PQcmdTuples gives an empty string for commands that report no row count, and those are not
    // reported.
    if (trace::tracingStatement() && PQresultStatus(result.get()) == PGRES_COMMAND_OK) {
        const char* rows = PQcmdTuples(result.get());
        if (rows && *rows) trace::engineTouched(std::atoll(rows));
    }
    return result;
}

}  // namespace

Result Session::exec(const std::string& sql) {
    trace::engineReceived(sql);
    return touched(checked(PQexec(handle(), sql.c_str())));
}

Result Session::exec(const std::string& sql, const std::vector<std::optional<std::string>>& parameters) {
    // A missing value becomes a null pointer, which libpq sends as SQL NULL. The pointers point
    // into `parameters`, which outlives the call. Parameter types are left to the server, and
    // everything travels as text.
    std::vector<const char*> values;
    values.reserve(parameters.size());
    for (const auto& p : parameters) values.push_back(p ? p->c_str() : nullptr);
    trace::engineReceived(sql);
    return touched(checked(PQexecParams(handle(), sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                        nullptr, nullptr, 0)));
}

namespace {

WireResult neutral(const Result& result) {
    PGresult* r = result.get();
    WireResult out;
    const int columns = PQnfields(r);
    const int rows = PQntuples(r);
    // Each column keeps its name, type OID and type modifier.
    for (int c = 0; c < columns; ++c) out.columns.push_back(WireColumn{PQfname(r, c), PQftype(r, c), PQfmod(r, c)});
    const char* changed = PQcmdTuples(r);
    // `changed` is set only when the command reports a count, such as INSERT, UPDATE or DELETE.
    if (changed && *changed) out.changed = std::stoll(changed);
    out.rows.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        auto& row = out.rows.emplace_back();
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(r, i, c)) {
                // A default-constructed cell stands for SQL NULL, so it stays distinct from an
                // empty string.
                row.emplace_back();
            } else {
                // The value is copied with its length, so embedded zero bytes are kept.
                row.emplace_back(std::string(PQgetvalue(r, i, c), static_cast<std::size_t>(PQgetlength(r, i, c))));
            }
        }
    }
    return out;
}

}  // namespace

WireResult Session::run(const std::string& sql) { return neutral(exec(sql)); }

WireResult Session::run(const std::string& sql, const std::vector<std::optional<std::string>>& parameters) {
    return neutral(exec(sql, parameters));
}

void Session::prepare(const std::string& name, const std::string& sql, const std::vector<unsigned>& types) {
    // Only failure matters here: checked() throws, and the result it returns is discarded.
    checked(PQprepare(handle(), name.c_str(), sql.c_str(), static_cast<int>(types.size()), types.data()));
}

WireResult Session::runPrepared(const std::string& name, const std::vector<std::optional<std::string>>& values,
                                const std::string& shown) {
    std::vector<const char*> texts;
    texts.reserve(values.size());
    for (const auto& value : values) texts.push_back(value ? value->c_str() : nullptr);
    // The trace receives `shown`, the readable text, instead of the prepared statement's name.
    trace::engineReceived(shown);
    return neutral(touched(checked(PQexecPrepared(handle(), name.c_str(), static_cast<int>(texts.size()), texts.data(),
                                                  nullptr, nullptr, 0))));
}

namespace {

// Sends one statement of a pipeline; false when libpq could not queue it.
bool sendInPipeline(pg_conn* conn, const PipelinedStatement& statement) {
    // An empty name sends the SQL text itself with no parameters. Otherwise the prepared statement
    // is run with the values as text, and a missing value is sent as NULL.
    if (statement.name.empty()) return PQsendQueryParams(conn, statement.sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    std::vector<const char*> texts;
    texts.reserve(statement.values.size());
    for (const auto& value : statement.values) texts.push_back(value ? value->c_str() : nullptr);
    return PQsendQueryPrepared(conn, statement.name.c_str(), static_cast<int>(texts.size()), texts.data(), nullptr, nullptr,
                               0) == 1;
}

long long changedRows(const Result& result) {
    const char* changed = PQcmdTuples(result.get());
    // Commands without a row count give 0.
    return changed && *changed ? std::atoll(changed) : 0;
}

}  // namespace

// libpq's pipeline mode: every statement is queued, one Sync ends them, and the answers are read
// in order. After a failure the server skips the rest up to the Sync (PGRES_PIPELINE_ABORTED).
// Each statement's answer ends with a null result.
PipelineOutcome Session::runPipeline(const std::vector<PipelinedStatement>& statements) {
    pg_conn* conn = handle();
    // The error is built from the connection's state: lostConnection when the server is gone, else
    // libpq's own message.
    const auto failed = [&]() -> Error {
        if (PQstatus(conn) == CONNECTION_BAD) return lostConnection(firstLine(PQerrorMessage(conn)));
        return Error(errc::kEngine, trimmedMessage(PQerrorMessage(conn)), std::string(kEngineSource));
    };
    // Any failure while queueing throws before a single answer is read.
    if (PQenterPipelineMode(conn) != 1) throw failed();
    for (const PipelinedStatement& statement : statements) {
        if (!sendInPipeline(conn, statement)) throw failed();
    }
    if (PQpipelineSync(conn) != 1) throw failed();
    PipelineOutcome outcome;
    // Exactly one answer is read per statement, in the order they were sent.
    for (std::size_t i = 0; i < statements.size(); ++i) {
        pg_result* raw = PQgetResult(conn);
        if (!raw) throw failed();
        // Statements that the server skipped after a failure give no row count.
        if (PQresultStatus(raw) == PGRES_PIPELINE_ABORTED) {
            PQclear(raw);
        } else if (outcome.failure) {
            PQclear(raw);
        } else {
            try {
                // Successful statements before the first failure add their row counts. So
                // `changed` holds one entry for each statement that succeeded before the first
                // failure.
                outcome.changed.push_back(changedRows(checked(raw)));
            } catch (const Error&) {
                // A lost server cannot be read further, so its error is thrown at once instead of
                // being stored.
                if (!isOpen()) throw;
                outcome.failure = std::current_exception();
            }
        }
        // Each statement's answer ends with a null result. Reading up to it keeps the next loop
        // pass aligned with the next statement's answer.
        while (isOpen()) {
            pg_result* rest = PQgetResult(conn);
            if (!rest) break;
            PQclear(rest);
        }
        if (!isOpen()) throw failed();
    }
    // After all statements, the Sync's own result must follow before pipeline mode can be left.
    // Anything else is treated as a broken exchange.
    const Result sync(PQgetResult(conn));
    if (!sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC || PQexitPipelineMode(conn) != 1) throw failed();
    return outcome;
}

bool Session::inTransaction() const {
    const PGTransactionStatusType status = PQtransactionStatus(handle());
    // A transaction that failed (INERROR) still counts as open, because it must still be ended
    // with ROLLBACK.
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

}  // namespace vamrules::postgres
