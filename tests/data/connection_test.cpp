// The engine-neutral connection pieces: parameters by name, the procedure command, query, and
// Recordset::open reaching the connection.
#include "vamrules/connection.hpp"

#include <gtest/gtest.h>

#include "recording_connection.hpp"

namespace vamrules {
namespace {

using testing::RecordingConnection;

TEST(Parameters, NamesCompareWithoutCaseOrTheAtSign) {
    Parameters parameters;
    parameters["@BillID"] = "P1";
    parameters["billid"] = "P2";
    parameters["@Count"];
    ASSERT_EQ(parameters.entries().size(), 2u);
    EXPECT_EQ(parameters.entries()[0].first, "@BillID");
    EXPECT_EQ(*parameters.find("BILLID"), Variant("P2"));
    EXPECT_TRUE(parameters.find("@Count")->isEmpty());
    EXPECT_EQ(parameters.find("@Missing"), nullptr);
}

TEST(Command, CallsTheProcedureAndReadsOutputsBack) {
    auto connection = std::make_shared<RecordingConnection>();
    Command command(connection);
    EXPECT_THROW(command.execute(), Error);  // no procedure named yet
    command.setCommandText("GetSizeCount");
    command.execute();
    EXPECT_EQ(connection->lastProcedure, "GetSizeCount");
    EXPECT_EQ(command.parameter("@sizecount").toInt64(), 10);
    EXPECT_THROW(Command(nullptr, "GetSizeCount").execute(), Error);
}

TEST(Connection, QueryGivesTheFirstResultOrAnError) {
    RecordingConnection connection;
    try {
        connection.query("UPDATE Goods SET Price = 1");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errc::kClosed);
    }
    FieldDefinition field;
    field.name = "n";
    connection.results = {Recordset::fromRows({field}, {{1}}, CursorType::ForwardOnly, LockType::ReadOnly),
                          Recordset::fromRows({field}, {{2}}, CursorType::ForwardOnly, LockType::ReadOnly)};
    EXPECT_EQ(connection.query("SELECT 1; SELECT 2").value("n").toInt64(), 1);
}

TEST(Recordset, OpenGoesThroughTheConnectionForEveryHolder) {
    auto connection = std::make_shared<RecordingConnection>();
    Recordset rs;
    Recordset sameObject = rs;  // another reference to the same record set, as a host holds it
    rs.open("Goods", connection, CursorType::Keyset, LockType::ReadOnly);
    EXPECT_EQ(connection->statements, std::vector<std::string>{"Goods"});
    EXPECT_EQ(sameObject.recordCount(), 2);
    EXPECT_EQ(sameObject.lockType(), LockType::ReadOnly);
    try {
        rs.open("Goods", connection, CursorType::Keyset, LockType::ReadOnly);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errc::kAlreadyOpen);
    }
    EXPECT_THROW(Recordset().open("Goods", nullptr, CursorType::Static, LockType::ReadOnly), Error);
}

}  // namespace
}  // namespace vamrules
