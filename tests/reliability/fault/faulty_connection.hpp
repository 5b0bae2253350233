// A Connection around a real one that counts the statements a caller sends and fails one of them.
// Every execute text, every openRecordset, every callProcedure counts as one statement, and so does
// every row a batch-optimistic record set writes back in updateBatch: such a record set, opened on a
// table through this wrapper, is handed back writing through the wrapper rather than through the
// engine, with the same fields, rows, cursor and lock. The failing statement is not sent: the
// wrapper throws the Error the engine itself would throw had it lost its disk or its server, so
// the engine's transaction stays usable and the host can roll it back. Transactions, time-outs
// and closing go to the real connection uncounted; they are the host's, never a member's.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/forwarding_connection.hpp"
#include "vamrules/error.hpp"

namespace vamrules::testing {

class FaultyConnection : public ForwardingConnection, public std::enable_shared_from_this<FaultyConnection> {
public:
    explicit FaultyConnection(std::shared_ptr<Connection> real);

    // Statement k (1-based) of those counted from now on fails; 0 lets every statement through.
    void failAt(int statement);
    int statementsSent() const { return counted_; }  // counted since the last failAt
    bool faultRaised() const { return raised_; }
    const std::string& failedStatement() const { return failedStatement_; }  // its text, source or procedure
    const Error& fault() const { return fault_; }

    std::vector<Recordset> execute(std::string_view tsql) override;
    Recordset openRecordset(std::string_view source, CursorType cursor, LockType lock) override;
    std::vector<Recordset> callProcedure(std::string_view name, Parameters& parameters) override;


private:
    void count(std::string_view statement);  // throws the fault when this is the failing statement

    Error fault_;
    int failAt_ = 0;
    int counted_ = 0;
    bool raised_ = false;
    std::string failedStatement_;
};

// The Error an engine gives for a statement it could not run for reasons outside the statement:
// SQLite's disk I/O error, PostgreSQL's lost server, ODBC's lost link; the engine's number, text
// and source.
Error engineFault(std::string_view engine);

}  // namespace vamrules::testing
