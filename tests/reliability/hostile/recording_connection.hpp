// A connection that passes everything to a real engine connection and keeps the text of every
// statement and the values of every procedure call, so a test can tell whether a value reached the
// SQL text (and in what form) rather than being turned away before it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vamrules/connection.hpp"

namespace vamrules::testing {

class RecordingConnection : public Connection {
public:
    explicit RecordingConnection(std::shared_ptr<Connection> engine) : engine_(std::move(engine)) {}

    std::vector<Recordset> execute(std::string_view tsql) override;
    Recordset openRecordset(std::string_view source, CursorType cursor, LockType lock) override;
    std::vector<Recordset> callProcedure(std::string_view name, Parameters& parameters) override;
    int commandTimeout() const override { return engine_->commandTimeout(); }
    void setCommandTimeout(int seconds) override { engine_->setCommandTimeout(seconds); }
    void beginTransaction() override { engine_->beginTransaction(); }
    void commitTransaction() override { engine_->commitTransaction(); }
    void rollbackTransaction() override { engine_->rollbackTransaction(); }
    void close() override { engine_->close(); }
    bool isOpen() const override { return engine_->isOpen(); }
    std::string engine() const override { return engine_->engine(); }

    // Statements and procedure values sent since the last clear().
    const std::vector<std::string>& sent() const { return sent_; }
    void clear() { sent_.clear(); }
    // True when some statement holds a quoted literal that starts with the text (quotes doubled; a
    // LIKE pattern goes on after it), or some procedure call received it as a value.
    bool reachedAsLiteral(const std::string& value) const;

private:
    std::shared_ptr<Connection> engine_;
    std::vector<std::string> sent_;
    std::vector<std::string> procedureValues_;
};

}  // namespace vamrules::testing
