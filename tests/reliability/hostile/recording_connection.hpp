// A connection that passes everything to a real engine connection and keeps the text of every
// statement and the values of every procedure call, so a test can tell whether a value reached the
// SQL text (and in what form) rather than being turned away before it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/forwarding_connection.hpp"

namespace vamrules::testing {

class RecordingConnection : public ForwardingConnection {
public:
    using ForwardingConnection::ForwardingConnection;

    std::vector<Recordset> execute(std::string_view tsql) override;
    Recordset openRecordset(std::string_view source, CursorType cursor, LockType lock) override;
    std::vector<Recordset> callProcedure(std::string_view name, Parameters& parameters) override;

    // Statements and procedure values sent since the last clear().
    const std::vector<std::string>& sent() const { return sent_; }
    void clear() { sent_.clear(); }
    // True when some statement holds a quoted literal that starts with the text (quotes doubled; a
    // LIKE pattern goes on after it), or some procedure call received it as a value.
    bool reachedAsLiteral(const std::string& value) const;

private:
    std::vector<std::string> sent_;
    std::vector<std::string> procedureValues_;
};

}  // namespace vamrules::testing
