// One libpq connection and the two ways the backend talks over it: text statements, and statements
// with bound text parameters for its own fixed queries (values are never pasted into those). It is
// the backend's Wire over libpq (pg_wire.hpp); exec() hands out libpq's own results besides.
// Failures become Error values with "PostgreSQL" as the source: the number and text of the T-SQL
// error for the SQLSTATEs the T-SQL code knows by number (see postgresErrorNumber), else the
// SQLSTATE packed as PostgreSQL packs it and the server's own message.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/postgres/pg_wire.hpp"
#include "vamrules/error.hpp"

struct pg_conn;
struct pg_result;

namespace vamrules::postgres {

inline constexpr std::string_view kEngineSource = "PostgreSQL";

struct ResultDeleter {
    void operator()(pg_result* result) const;
};
using Result = std::unique_ptr<pg_result, ResultDeleter>;

// The error number for a SQLSTATE: "T" and four digits (raised by the database's own procedures)
// is that number; states that have a T-SQL counterpart the component knows give its number
// (22012 division by zero is 8134, 22003 out of range is 8115, 22001 too long is 8152, ...);
// any other is the SQLSTATE packed in six bits per character, as PostgreSQL does.
long postgresErrorNumber(std::string_view sqlstate, std::string_view message);
// The description of an error by that number: the server's own text for the arithmetic and
// truncation errors the T-SQL code knows (8134, 8115, 8152), else PostgreSQL's message.
std::string postgresErrorDescription(long number, std::string_view message);
// The error of a statement that failed because the server went away (the session is gone with its
// transaction and TEMP tables): number -2147467259, libpq's reason, and what the host does next.
Error lostConnection(std::string_view reason);

class Session final : public Wire {
public:
    // conninfo is a libpq connection string or postgresql:// URI. Errors never repeat it.
    explicit Session(const std::string& conninfo);
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Result exec(const std::string& sql);
    Result exec(const std::string& sql, const std::vector<std::optional<std::string>>& parameters);

    WireResult run(const std::string& sql) override;
    WireResult run(const std::string& sql, const std::vector<std::optional<std::string>>& parameters) override;

    bool preparesStatements() const override { return true; }
    void prepare(const std::string& name, const std::string& sql, const std::vector<unsigned>& types) override;
    WireResult runPrepared(const std::string& name, const std::vector<std::optional<std::string>>& values,
                           const std::string& shown) override;

    bool pipelines() const override { return true; }
    PipelineOutcome runPipeline(const std::vector<PipelinedStatement>& statements) override;

    bool inTransaction() const override;  // a transaction block is open (also after a failed statement in it)
    void begin() override { exec("BEGIN"); }
    void commit() override { exec("COMMIT"); }
    void rollback() override { exec("ROLLBACK"); }
    void close() override;
    bool isOpen() const override;  // false once closed, or once the server is gone
    void reconnect() override;
    std::string errorSource() const override { return std::string(kEngineSource); }

private:
    void connect();
    pg_conn* handle() const;  // throws Error(kClosed) once closed
    Result checked(pg_result* result) const;
    std::string conninfo_;  // kept to connect again; never shown
    pg_conn* conn_ = nullptr;
};

}  // namespace vamrules::postgres
