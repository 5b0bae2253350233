// The database-side procedures, reached by Command (named parameters) and by text calls.
#include "engine_test.hpp"

namespace vamrules::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The options table of the reference database, with the size count set to 10.
void createOptions(Connection& db) {
    db.execute(
        "CREATE TABLE SysOption (Name VARCHAR(50) NOT NULL PRIMARY KEY, Data VARCHAR(255) NULL)\n"
        "INSERT INTO SysOption (Name, Data) VALUES ('SizeCount', '10')");
}

Variant sizeCount(const std::shared_ptr<Connection>& db) {
    Command command(db, "GetSizeCount");
    command.parameter("@SizeCount") = std::int16_t{0};
    command.parameter("@Posted") = std::int16_t{1};
    command.execute();
    return command.parameter("@SizeCount");
}

std::string readOption(const std::shared_ptr<Connection>& db, const std::string& name) {
    Command command(db, "p_SetAndGet_Options");
    command.parameter("@IsSet") = 0;
    command.parameter("@Name") = name;
    command.parameter("@Data") = "";
    command.execute();
    return command.parameter("@Data").toText();
}

void writeOption(const std::shared_ptr<Connection>& db, const std::string& name, const Variant& data) {
    Command command(db, "p_SetAndGet_Options");
    command.parameter("@IsSet") = 1;
    command.parameter("@Name") = name;
    command.parameter("@Data") = data;
    command.execute();
}

TEST_P(EngineTest, GetSizeCountGivesTheStoredCountAsA16BitInteger) {
    createOptions(*db);
    const Variant count = sizeCount(db);
    EXPECT_EQ(count.type(), VariantType::Int16);
    EXPECT_EQ(count.toInt64(), 10);

    db->execute("UPDATE SysOption SET Data = '0' WHERE Name = 'SizeCount'");
    EXPECT_EQ(sizeCount(db).toInt64(), 0);

    for (const char* bad : {"ten", "-1", "40000"}) {
        SCOPED_TRACE(bad);
        db->execute(std::string("UPDATE SysOption SET Data = '") + bad + "' WHERE Name = 'SizeCount'");
        EXPECT_NE(errorOf([&] { sizeCount(db); }).description().find(bad), std::string::npos);
    }
    db->execute("DELETE FROM SysOption");
    EXPECT_NE(errorOf([&] { sizeCount(db); }).description().find("SizeCount"), std::string::npos);
}

TEST_P(EngineTest, OptionsAreWrittenAndReadBack) {
    createOptions(*db);
    EXPECT_EQ(readOption(db, "SelectLockTypeByMain"), "");  // missing reads as empty text
    writeOption(db, "SelectLockTypeByMain", " WITH (NOLOCK)");
    EXPECT_EQ(readOption(db, "selectlocktypebymain"), " WITH (NOLOCK)");  // names without regard to case
    writeOption(db, "SelectLockTypeByMain", "东区");
    EXPECT_EQ(readOption(db, "SelectLockTypeByMain"), "东区");
    writeOption(db, "SelectLockTypeByMain", Variant::null());
    EXPECT_EQ(readOption(db, "SelectLockTypeByMain"), "");
    EXPECT_EQ(queryRows(*db, "SELECT COUNT(*) FROM SysOption"), (Rows{{"2"}}));

    EXPECT_EQ(errorOf([&] { writeOption(db, "Long", std::string(256, 'x')); }).number(), 8152);
    EXPECT_EQ(errorOf([&] { writeOption(db, std::string(51, 'n'), "x"); }).number(), 8152);
}

TEST_P(EngineTest, TextCallsPassArgumentsByPosition) {
    createOptions(*db);
    db->execute("p_SetAndGet_Options 1, 'Zone', 'North'");
    EXPECT_EQ(readOption(db, "Zone"), "North");

    db->execute("SELECT Goods_No INTO ##Z0001 FROM Goods\nSELECT Goods_No INTO ##Z0002 FROM Goods");
    db->execute("p_DropTable '##Z0001'\np_DropTable ##Z0002\nEXEC p_DropTable 'Goods'");
    for (const char* table : {"##Z0001", "##Z0002", "Goods"}) {
        SCOPED_TRACE(table);
        EXPECT_THROW(db->execute(std::string("SELECT * FROM ") + table), Error);
    }
    db->execute("p_DropTable '##Z0001'");  // a table that is not there is no error

    const Error tooMany = errorOf([&] { db->execute("p_DropTable 'a', 'b'"); });
    EXPECT_EQ(tooMany.number(), 8144);
}

TEST_P(EngineTest, DropTableRefusesWhatIsNotATableName) {
    createOptions(*db);
    for (const char* bad : {"Goods; DROP TABLE SysOption", "Goods--", "Go ods", "[Goods]]", "x'y", "other.Goods", ""}) {
        SCOPED_TRACE(bad);
        Command command(db, "p_DropTable");
        command.parameter("@TableName") = bad;
        EXPECT_EQ(errorOf([&] { command.execute(); }).number(), errc::kInvalidArgument);
    }
    EXPECT_EQ(queryRows(*db, "SELECT COUNT(*) FROM Goods"), (Rows{{"2"}}));
    EXPECT_EQ(queryRows(*db, "SELECT COUNT(*) FROM SysOption"), (Rows{{"1"}}));
}

TEST_P(EngineTest, AnUnknownProcedureIsTheServersError2812) {
    const Error byCommand = errorOf([&] { Command(db, "p_Nope").execute(); });
    EXPECT_EQ(byCommand.number(), 2812);
    EXPECT_EQ(byCommand.description(), "Could not find stored procedure 'p_Nope'.");
    EXPECT_EQ(errorOf([&] { db->execute("EXEC p_Nope 'x'"); }).number(), 2812);
}

}  // namespace
}  // namespace vamrules::testing
