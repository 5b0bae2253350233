// Every statement form the component sends, in one table: the T-SQL, what the adapter prints for
// SQLite and for PostgreSQL, and the rows it gives on both engines when run on a small database of
// goods and purchase rows. A case with a check query runs its statement first and reads the rows
// with the check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "engine_fixture.hpp"
#include "postgres_test_server.hpp"

namespace vamrules::tsql::testing {

namespace {

// The database every form starts from, run as one text whose statements are separated by line
// breaks only. Its rows fix the expected results: Goods holds 'G1', 'G2' and a lower-case 'g3'
// with a NULL price; PurchaseGoods has two rows for P1 and one for P2; PurchaseDetail has four
// rows, three of them RED; GoodsSize has two sizes for G1 and one for G2. For example full_join
// expects 4: each of the three PurchaseGoods rows meets a Goods row, and g3 adds one unmatched
// row.
constexpr const char* kSchema = R"(
CREATE TABLE Goods (Goods_No VARCHAR(15) NOT NULL PRIMARY KEY, Goods_Name VARCHAR(40), Brand VARCHAR(20), UnitPrice MONEY)
CREATE TABLE PurchaseGoods (PurchaseGoodsID VARCHAR(13) NOT NULL, Purchase_ID VARCHAR(10), Goods_No VARCHAR(15), Quantity INT)
CREATE TABLE PurchaseDetail (PurchaseGoodsID VARCHAR(13), ColorID VARCHAR(10), Long VARCHAR(10), S1 NUMERIC(9,0), S2 NUMERIC(9,0), S3 NUMERIC(9,0))
CREATE TABLE GoodsSize (Goods_No VARCHAR(15), FieldName VARCHAR(10), Size VARCHAR(10))
CREATE VIEW vGoodsSize AS SELECT Goods_No, FieldName, Size FROM GoodsSize
INSERT INTO Goods VALUES ('G1', 'Shirt', 'B1', 10.5), ('G2', 'Pants', 'B2', 20), ('g3', 'Hat', 'B1', NULL)
INSERT INTO PurchaseGoods VALUES ('P1001', 'P1', 'G1', 5), ('P1002', 'P1', 'G2', 3), ('P2001', 'P2', 'G1', 1)
INSERT INTO PurchaseDetail VALUES ('P1001', 'RED', 'L', 1, 2, NULL), ('P1001', 'BLUE', 'L', 0, 1, 1),
    ('P1002', 'RED', 'M', 3, NULL, 0), ('P2001', 'RED', 'L', 1, 0, 0)
INSERT INTO GoodsSize VALUES ('G1', 'S1', 'S'), ('G1', 'S2', 'M'), ('G2', 'S1', '30')
)";

// One row of the table that the parameterized test walks: the T-SQL, the text expected from each
// engine, and the rows expected from running it. The text fields are C strings, so an empty field
// is "" rather than null; PrintsAndRuns turns check into a std::string to test it for emptiness,
// and passes setup to run unchanged even when it is empty.
struct Form {
    // Becomes the test name with an engine suffix, so each must be unique and hold only letters,
    // digits and underscores, as GoogleTest requires of parameter names.
    const char* name;
    // Its tables exist before translate is called, which matters where the printed text lists
    // their columns: insert_select_star expands * into the three columns that ##Z1 took from
    // GoodsSize.
    const char* setup;  // run before the statement is printed
    // Passed to translate for the printed comparison and then to rows or run for the results; it
    // may hold several statements, as in procedure_calls_as_text and create_view_index_and_drops.
    const char* tsql;
    // Compared exactly, so spacing, quoting and the tab characters inside COMMENT ON texts all
    // count; adjacent raw strings and plain "\t" pieces in kForms join into one literal.
    const char* sqlite;    // what the adapter prints, statements joined by "; "
    // Here names come lower-cased, as "Goods" becomes "goods", while the COMMENT ON statements
    // keep the T-SQL spelling of each name with its type after a tab.
    const char* postgres;  // the same for PostgreSQL
    // When set, the statement runs first and may change data, so the expected rows describe the
    // state after it: delete_with_rowlock removes the three detail rows whose id starts with P1
    // (two for P1001, one for P1002) and expects a count of 1.
    const char* check;   // T-SQL whose rows are compared; empty: the rows of `tsql` itself
    // Each value is a string: NULL reads "NULL", a BIT reads "False", NUMERIC(9,2) keeps its scale
    // as in "5.00", a MONEY value read directly shows as "21" or "10.5", while CONVERT to VARCHAR
    // gives "10.50". The same rows must come from both engines, and text comparisons in them
    // behave case-insensitively: select_into_temporary filters on 'p1' yet returns the P1 rows G1
    // 5 and G2 3.
    Rows rows;
};

// Each entry's rows are worked from kSchema. A few traces: derived_table_and_group_by_having sums
// G1 to 5 + 1 = 6 and G2 to 3, and only 6 passes HAVING > 3; update_from_left_join_on_target gives
// the ##N rows (G1,S1), (G1,S2), (G2,S1) the sizes S, M and 30 through vGoodsSize, while the added
// (G9,S1) matches nothing and gets NULL; alter_column_type sums S1 as 1 + 0 + 3 + 1 = 5, shown at
// the new scale as 5.00; create_view_index_and_drops counts 5 sysobjects rows, the four tables and
// vGoodsSize, once vBrand is dropped.
const Form kForms[] = {
    {"select_distinct_top_order", "",
     "SELECT DISTINCT TOP 2 Brand FROM Goods WITH (NOLOCK) ORDER BY Brand DESC",
     R"(SELECT DISTINCT "Goods"."Brand" COLLATE "tsql" AS "Brand" FROM "Goods" ORDER BY "Goods"."Brand" )"
     R"(COLLATE "tsql" DESC LIMIT 2)",
     R"(SELECT DISTINCT rtrim("goods"."brand") COLLATE "tsql" AS "brand" FROM "goods" ORDER BY )"
     R"(rtrim("goods"."brand") COLLATE "tsql" DESC NULLS LAST LIMIT 2)", "", {{"B2"}, {"B1"}}},
    {"select_into_temporary", "",
     "SELECT Goods_No, Quantity INTO #P FROM PurchaseGoods WHERE Purchase_ID = 'p1'",
     R"(CREATE TEMP TABLE "#P" ("Goods_No" VARCHAR(15) COLLATE "tsql", "Quantity" INT); INSERT INTO "#P" )"
     R"(("Goods_No", "Quantity") SELECT "PurchaseGoods"."Goods_No" AS "Goods_No", )"
     R"("PurchaseGoods"."Quantity" AS "Quantity" FROM "PurchaseGoods" WHERE "PurchaseGoods"."Purchase_ID" = )"
     R"('p1' COLLATE "tsql")",
     R"(CREATE TEMP TABLE "#p" ("goods_no" character varying(15) COLLATE "tsql", "quantity" integer); )"
     R"(INSERT INTO "#p" ("goods_no", "quantity") SELECT "purchasegoods"."goods_no" AS "goods_no", )"
     R"("purchasegoods"."quantity" AS "quantity" FROM "purchasegoods" WHERE ("purchasegoods"."purchase_id" )"
     R"(>= 'p1' COLLATE "tsql" AND "purchasegoods"."purchase_id" < 'p1!' COLLATE "tsql" AND )"
     R"(rtrim("purchasegoods"."purchase_id") = 'p1' COLLATE "tsql"); COMMENT ON TABLE "#p" IS '#P'; COMMENT )"
     R"(ON COLUMN "#p"."goods_no" IS 'Goods_No)"
     "\t"
     R"(VARCHAR(15)'; COMMENT ON COLUMN "#p"."quantity" IS 'Quantity)"
     "\t"
     R"(INT')", "SELECT * FROM #P ORDER BY Goods_No", {{"G1", "5"}, {"G2", "3"}}},
    {"inner_join_and_left_join", "",
     "SELECT A.Goods_No, B.Goods_Name, C.Size FROM PurchaseGoods A INNER JOIN Goods B ON A.Goods_No = B.Goods_No "
     "LEFT JOIN vGoodsSize C ON A.Goods_No = C.Goods_No AND C.FieldName = 'S2' ORDER BY A.PurchaseGoodsID",
     R"(SELECT "A"."Goods_No" AS "Goods_No", "B"."Goods_Name" AS "Goods_Name", "C"."Size" AS "Size" FROM )"
     R"("PurchaseGoods" AS "A" INNER JOIN "Goods" AS "B" ON "A"."Goods_No" = "B"."Goods_No" COLLATE "tsql" )"
     R"(LEFT JOIN "vGoodsSize" AS "C" ON ("A"."Goods_No" = "C"."Goods_No" COLLATE "tsql" AND )"
     R"("C"."FieldName" = 'S2' COLLATE "tsql") ORDER BY "A"."PurchaseGoodsID" COLLATE "tsql")",
     R"(SELECT "a"."goods_no" AS "goods_no", "b"."goods_name" AS "goods_name", "c"."size" AS "size" FROM )"
     R"("purchasegoods" AS "a" INNER JOIN "goods" AS "b" ON rtrim("a"."goods_no") = rtrim("b"."goods_no") )"
     R"(COLLATE "tsql" LEFT JOIN "vgoodssize" AS "c" ON (rtrim("a"."goods_no") = rtrim("c"."goods_no") )"
     R"(COLLATE "tsql" AND ("c"."fieldname" >= 'S2' COLLATE "tsql" AND "c"."fieldname" < 'S2!' COLLATE )"
     R"("tsql" AND rtrim("c"."fieldname") = 'S2' COLLATE "tsql")) ORDER BY rtrim("a"."purchasegoodsid") )"
     R"(COLLATE "tsql" NULLS FIRST)", "", {{"G1", "Shirt", "M"}, {"G2", "Pants", "NULL"}, {"G1", "Shirt", "M"}}},
    {"right_join", "",
     "SELECT B.Goods_No, A.Quantity FROM PurchaseGoods A RIGHT JOIN Goods B ON A.Goods_No = B.Goods_No "
     "WHERE A.Quantity IS NULL",
     R"(SELECT "B"."Goods_No" AS "Goods_No", "A"."Quantity" AS "Quantity" FROM "PurchaseGoods" AS "A" RIGHT )"
     R"(JOIN "Goods" AS "B" ON "A"."Goods_No" = "B"."Goods_No" COLLATE "tsql" WHERE "A"."Quantity" IS NULL)",
     R"(SELECT "b"."goods_no" AS "goods_no", "a"."quantity" AS "quantity" FROM "purchasegoods" AS "a" RIGHT )"
     R"(JOIN "goods" AS "b" ON rtrim("a"."goods_no") = rtrim("b"."goods_no") COLLATE "tsql" WHERE )"
     R"("a"."quantity" IS NULL)", "", {{"g3", "NULL"}}},
    {"full_join", "",
     "SELECT COUNT(*) FROM PurchaseGoods A FULL OUTER JOIN Goods B ON A.Goods_No = B.Goods_No",
     R"(SELECT COUNT(*) FROM "PurchaseGoods" AS "A" FULL JOIN "Goods" AS "B" ON "A"."Goods_No" = )"
     R"("B"."Goods_No" COLLATE "tsql")",
     R"(SELECT CAST(COUNT(*) AS integer) FROM "purchasegoods" AS "a" FULL JOIN "goods" AS "b" ON )"
     R"(rtrim("a"."goods_no") = rtrim("b"."goods_no") COLLATE "tsql")", "", {{"4"}}},
    {"comma_join", "",
     "SELECT COUNT(*) AS N FROM PurchaseGoods A, PurchaseDetail B WHERE A.PurchaseGoodsID = B.PurchaseGoodsID",
     R"(SELECT COUNT(*) AS "N" FROM "PurchaseGoods" AS "A", "PurchaseDetail" AS "B" WHERE )"
     R"("A"."PurchaseGoodsID" = "B"."PurchaseGoodsID" COLLATE "tsql")",
     R"(SELECT CAST(COUNT(*) AS integer) AS "n" FROM "purchasegoods" AS "a", "purchasedetail" AS "b" WHERE )"
     R"(rtrim("a"."purchasegoodsid") = rtrim("b"."purchasegoodsid") COLLATE "tsql")", "", {{"4"}}},
    {"derived_table_and_group_by_having", "",
     "SELECT A.Goods_No, SUM(A.Qty) AS Qty FROM (SELECT Goods_No, Quantity AS Qty FROM PurchaseGoods) A "
     "GROUP BY A.Goods_No HAVING SUM(A.Qty) > 3 ORDER BY A.Goods_No",
     R"(SELECT "A"."Goods_No" AS "Goods_No", tsql_cast(tsql_sum("A"."Qty"), 'INT') AS "Qty" FROM (SELECT )"
     R"("PurchaseGoods"."Goods_No" AS "Goods_No", "PurchaseGoods"."Quantity" AS "Qty" FROM "PurchaseGoods") )"
     R"(AS "A" GROUP BY "A"."Goods_No" COLLATE "tsql" HAVING tsql_cast(tsql_sum("A"."Qty"), 'INT') > 3 )"
     R"(ORDER BY "A"."Goods_No" COLLATE "tsql")",
     R"(SELECT rtrim("a"."goods_no") COLLATE "tsql" AS "goods_no", CAST(SUM("a"."qty") AS integer) AS "qty" )"
     R"(FROM (SELECT "purchasegoods"."goods_no" AS "goods_no", "purchasegoods"."quantity" AS "qty" FROM )"
     R"("purchasegoods") AS "a" GROUP BY rtrim("a"."goods_no") COLLATE "tsql" HAVING CAST(SUM("a"."qty") AS )"
     R"(integer) > 3 ORDER BY rtrim("a"."goods_no") COLLATE "tsql" NULLS FIRST)", "", {{"G1", "6"}}},
    {"union_all_order_by", "",
     "SELECT Goods_No, 1 AS Side FROM Goods WHERE Brand = 'B2' UNION ALL SELECT Goods_No, 2 FROM PurchaseGoods "
     "WHERE Purchase_ID = 'P2' ORDER BY Side",
     R"(SELECT "Goods"."Goods_No" AS "Goods_No", 1 AS "Side" FROM "Goods" WHERE "Goods"."Brand" = 'B2' )"
     R"(COLLATE "tsql" UNION ALL SELECT "PurchaseGoods"."Goods_No" AS "Goods_No", 2 FROM "PurchaseGoods" )"
     R"(WHERE "PurchaseGoods"."Purchase_ID" = 'P2' COLLATE "tsql" ORDER BY "Side")",
     R"(SELECT "goods"."goods_no" AS "goods_no", 1 AS "side" FROM "goods" WHERE ("goods"."brand" >= 'B2' )"
     R"(COLLATE "tsql" AND "goods"."brand" < 'B2!' COLLATE "tsql" AND rtrim("goods"."brand") = 'B2' COLLATE )"
     R"("tsql") UNION ALL SELECT "purchasegoods"."goods_no" AS "goods_no", 2 FROM "purchasegoods" WHERE )"
     R"(("purchasegoods"."purchase_id" >= 'P2' COLLATE "tsql" AND "purchasegoods"."purchase_id" < 'P2!' )"
     R"(COLLATE "tsql" AND rtrim("purchasegoods"."purchase_id") = 'P2' COLLATE "tsql") ORDER BY "side" )"
     R"(NULLS FIRST)", "", {{"G2", "1"}, {"G1", "2"}}},
    {"alias_assignment_and_chinese_alias", "",
     "SELECT 货号 = Goods_No, Goods_Name AS 货品名称 FROM Goods WHERE Goods_No = 'G2'",
     R"(SELECT "Goods"."Goods_No" AS "货号", "Goods"."Goods_Name" AS "货品名称" FROM "Goods" WHERE )"
     R"("Goods"."Goods_No" = 'G2' COLLATE "tsql")",
     R"(SELECT "goods"."goods_no" AS "货号", "goods"."goods_name" AS "货品名称" FROM "goods" WHERE )"
     R"(("goods"."goods_no" >= 'G2' COLLATE "tsql" AND "goods"."goods_no" < 'G2!' COLLATE "tsql" AND )"
     R"(rtrim("goods"."goods_no") = 'G2' COLLATE "tsql"))", "", {{"G2", "Pants"}}},
    {"insert_values_several_rows", "",
     "INSERT INTO GoodsSize (Goods_No, FieldName, Size) VALUES ('G2', 'S2', '32'), ('G2', 'S3', '34')",
     R"(INSERT INTO "GoodsSize" ("Goods_No", "FieldName", "Size") VALUES ('G2', 'S2', '32'), ('G2', 'S3', )"
     R"('34'))",
     R"(INSERT INTO "goodssize" ("goods_no", "fieldname", "size") VALUES ('G2', 'S2', '32'), ('G2', )"
     R"('S3', '34'))", "SELECT COUNT(*) FROM GoodsSize WHERE Goods_No = 'G2'", {{"3"}}},
    {"insert_select", "",
     "INSERT INTO GoodsSize (Goods_No, FieldName, Size) SELECT Goods_No, 'S9', Brand FROM Goods WHERE Brand = 'B1'",
     R"(INSERT INTO "GoodsSize" ("Goods_No", "FieldName", "Size") SELECT "Goods"."Goods_No" AS "Goods_No", )"
     R"('S9', tsql_assign("Goods"."Brand", 'VARCHAR(10)') AS "Brand" FROM "Goods" WHERE "Goods"."Brand" = )"
     R"('B1' COLLATE "tsql")",
     R"(INSERT INTO "goodssize" ("goods_no", "fieldname", "size") SELECT "goods"."goods_no" AS "goods_no", )"
     R"('S9', "goods"."brand" AS "brand" FROM "goods" WHERE ("goods"."brand" >= 'B1' COLLATE "tsql" AND )"
     R"("goods"."brand" < 'B1!' COLLATE "tsql" AND rtrim("goods"."brand") = 'B1' COLLATE "tsql"))", "SELECT Goods_No, Size FROM GoodsSize WHERE FieldName = 'S9' ORDER BY Goods_No", {{"G1", "B1"}, {"g3", "B1"}}},
    {"insert_select_star", "SELECT * INTO ##Z1 FROM GoodsSize WHERE 1 = 2",
     "INSERT INTO ##Z1 SELECT * FROM GoodsSize",
     R"(INSERT INTO "##Z1" ("Goods_No", "FieldName", "Size") SELECT "GoodsSize"."Goods_No" AS "Goods_No", )"
     R"("GoodsSize"."FieldName" AS "FieldName", "GoodsSize"."Size" AS "Size" FROM "GoodsSize")",
     R"(INSERT INTO "##z1" ("goods_no", "fieldname", "size") SELECT "goodssize"."goods_no" AS )"
     R"("goods_no", "goodssize"."fieldname" AS "fieldname", "goodssize"."size" AS "size" FROM )"
     R"("goodssize")", "SELECT COUNT(*) FROM ##Z1", {{"3"}}},
    {"update_simple", "",
     "UPDATE Goods SET UnitPrice = UnitPrice * 2, Brand = 'B9' WHERE Goods_No = 'G1'",
     R"(UPDATE "Goods" SET "UnitPrice" = tsql_cast(tsql_mul("Goods"."UnitPrice", 2, 4), 'MONEY'), "Brand" = )"
     R"('B9' WHERE "Goods"."Goods_No" = 'G1' COLLATE "tsql")",
     R"(UPDATE "goods" SET "unitprice" = CAST(("goods"."unitprice" * 2) AS numeric(19,4)), "brand" = 'B9' )"
     R"(WHERE ("goods"."goods_no" >= 'G1' COLLATE "tsql" AND "goods"."goods_no" < 'G1!' COLLATE "tsql" AND )"
     R"(rtrim("goods"."goods_no") = 'G1' COLLATE "tsql"))", "SELECT Brand, UnitPrice FROM Goods WHERE Goods_No = 'G1'", {{"B9", "21"}}},
    {"update_from_left_join_on_target",
     "SELECT Goods_No, FieldName AS Size INTO ##N FROM GoodsSize\nINSERT INTO ##N VALUES ('G9', 'S1')",
     "UPDATE ##N SET Size=B.Size FROM ##N A LEFT JOIN vGoodsSize B ON A.Goods_No=B.Goods_No AND A.Size=FieldName",
     R"(UPDATE "##N" SET "Size" = "B"."Size" FROM (SELECT "rowid" AS "tsql_rowid", * FROM "##N") AS "A" )"
     R"(LEFT JOIN "vGoodsSize" AS "B" ON ("A"."Goods_No" = "B"."Goods_No" COLLATE "tsql" AND "A"."Size" = )"
     R"("B"."FieldName" COLLATE "tsql") WHERE "A"."tsql_rowid" = "##N"."rowid")",
     R"(UPDATE "##n" AS "tsql_target" SET "size" = "b"."size" FROM "##n" AS "a" LEFT JOIN "vgoodssize" AS )"
     R"("b" ON (rtrim("a"."goods_no") = rtrim("b"."goods_no") COLLATE "tsql" AND rtrim("a"."size") = )"
     R"(rtrim("b"."fieldname") COLLATE "tsql") WHERE "a"."ctid" = "tsql_target"."ctid")", "SELECT Goods_No, Size FROM ##N ORDER BY Goods_No, Size", {{"G1", "M"}, {"G1", "S"}, {"G2", "30"}, {"G9", "NULL"}}},
    {"update_from_inner_join", "",
     "UPDATE PurchaseGoods SET Quantity = D.S1 FROM PurchaseGoods INNER JOIN PurchaseDetail D "
     "ON PurchaseGoods.PurchaseGoodsID = D.PurchaseGoodsID WHERE D.ColorID = 'RED'",
     R"(UPDATE "PurchaseGoods" SET "Quantity" = tsql_assign("D"."S1", 'INT') FROM (SELECT "rowid" AS )"
     R"("tsql_rowid", * FROM "PurchaseGoods") AS "tsql_target" INNER JOIN "PurchaseDetail" AS "D" ON )"
     R"("tsql_target"."PurchaseGoodsID" = "D"."PurchaseGoodsID" COLLATE "tsql" WHERE )"
     R"("tsql_target"."tsql_rowid" = "PurchaseGoods"."rowid" AND ("D"."ColorID" = 'RED' COLLATE "tsql"))",
     R"(UPDATE "purchasegoods" AS "tsql_target" SET "quantity" = CAST(trunc("d"."s1") AS integer) FROM )"
     R"("purchasegoods" INNER JOIN "purchasedetail" AS "d" ON rtrim("purchasegoods"."purchasegoodsid") = )"
     R"(rtrim("d"."purchasegoodsid") COLLATE "tsql" WHERE "purchasegoods"."ctid" = "tsql_target"."ctid" AND )"
     R"((("d"."colorid" >= 'RED' COLLATE "tsql" AND "d"."colorid" < 'RED!' COLLATE "tsql" AND )"
     R"(rtrim("d"."colorid") = 'RED' COLLATE "tsql")))", "SELECT PurchaseGoodsID, Quantity FROM PurchaseGoods ORDER BY 1", {{"P1001", "1"}, {"P1002", "3"}, {"P2001", "1"}}},
    {"delete_with_rowlock", "",
     "DELETE FROM PurchaseDetail WITH (ROWLOCK) WHERE PurchaseGoodsID LIKE 'P1%'",
     R"(DELETE FROM "PurchaseDetail" WHERE "PurchaseDetail"."PurchaseGoodsID" LIKE 'P1%')",
     R"(DELETE FROM "purchasedetail" WHERE "purchasedetail"."purchasegoodsid" COLLATE "C" ILIKE 'P1%' ESCAPE '')", "SELECT COUNT(*) FROM PurchaseDetail", {{"1"}}},
    {"delete_target_of_join", "",
     "DELETE PurchaseDetail FROM PurchaseGoods A INNER JOIN PurchaseDetail B ON A.PurchaseGoodsID = B.PurchaseGoodsID "
     "INNER JOIN Goods C ON A.Goods_No = C.Goods_No WHERE C.Goods_Name = 'Pants'",
     R"(DELETE FROM "PurchaseDetail" WHERE "rowid" IN (SELECT "B"."rowid" FROM "PurchaseGoods" AS "A" INNER )"
     R"(JOIN "PurchaseDetail" AS "B" ON "A"."PurchaseGoodsID" = "B"."PurchaseGoodsID" COLLATE "tsql" INNER )"
     R"(JOIN "Goods" AS "C" ON "A"."Goods_No" = "C"."Goods_No" COLLATE "tsql" WHERE "C"."Goods_Name" = )"
     R"('Pants' COLLATE "tsql"))",
     R"(DELETE FROM "purchasedetail" WHERE "ctid" IN (SELECT "b"."ctid" FROM "purchasegoods" AS "a" INNER )"
     R"(JOIN "purchasedetail" AS "b" ON rtrim("a"."purchasegoodsid") = rtrim("b"."purchasegoodsid") COLLATE )"
     R"("tsql" INNER JOIN "goods" AS "c" ON rtrim("a"."goods_no") = rtrim("c"."goods_no") COLLATE "tsql" )"
     R"(WHERE ("c"."goods_name" >= 'Pants' COLLATE "tsql" AND "c"."goods_name" < 'Pants!' COLLATE "tsql" )"
     R"(AND rtrim("c"."goods_name") = 'Pants' COLLATE "tsql")))", "SELECT COUNT(*) FROM PurchaseDetail", {{"3"}}},
    {"alter_table_add_columns", "",
     "ALTER TABLE Goods ADD Size varchar(10), Quantity int",
     R"(ALTER TABLE "Goods" ADD COLUMN "Size" varchar(10) COLLATE "tsql"; ALTER TABLE "Goods" ADD COLUMN )"
     R"("Quantity" int)",
     R"(ALTER TABLE "goods" ADD COLUMN "size" character varying(10) COLLATE "tsql"; ALTER TABLE "goods" )"
     "ADD COLUMN \"quantity\" integer; COMMENT ON COLUMN \"goods\".\"size\" IS 'Size\tVARCHAR(10)'; COMMENT "
     "ON COLUMN \"goods\".\"quantity\" IS 'Quantity\tINT'", "SELECT TOP 1 Goods_No, Size, Quantity FROM Goods ORDER BY Goods_No", {{"G1", "NULL", "NULL"}}},
    {"alter_column_type", "",
     "ALTER TABLE PurchaseDetail ALTER COLUMN S1 NUMERIC(6,2) NULL",
     R"(CREATE TABLE "tsql_rebuild" ("PurchaseGoodsID" VARCHAR(13) COLLATE "tsql", "ColorID" VARCHAR(10) )"
     R"(COLLATE "tsql", "Long" VARCHAR(10) COLLATE "tsql", "S1" NUMERIC(6,2), "S2" NUMERIC(9,0), "S3" )"
     R"(NUMERIC(9,0)); INSERT INTO "main"."tsql_rebuild" ("PurchaseGoodsID", "ColorID", "Long", "S1", "S2", )"
     R"("S3") SELECT "PurchaseGoodsID", "ColorID", "Long", tsql_assign("S1", 'NUMERIC(6,2)'), "S2", "S3" )"
     R"(FROM "main"."PurchaseDetail" ORDER BY "rowid"; DROP TABLE "main"."PurchaseDetail"; PRAGMA )"
     R"(legacy_alter_table = ON; ALTER TABLE "main"."tsql_rebuild" RENAME TO "PurchaseDetail"; PRAGMA )"
     R"(legacy_alter_table = OFF)",
     R"(SELECT tsql_alter_column('"purchasedetail"', 'ALTER COLUMN "s1" TYPE numeric(6,2) USING )"
     R"(CAST("s1" AS numeric(6,2)), ALTER COLUMN "s1" DROP NOT NULL'); COMMENT ON COLUMN )"
     "\"purchasedetail\".\"s1\" IS 'S1\tNUMERIC(6,2)'", "SELECT SUM(S1) FROM PurchaseDetail", {{"5.00"}}},
    {"if_exists_else", "",
     "IF EXISTS (SELECT * FROM Goods WHERE Brand = 'B3') SELECT 'yes' ELSE SELECT 'no'",
     R"(IF SELECT CASE WHEN EXISTS (SELECT "Goods"."Goods_No" AS "Goods_No", "Goods"."Goods_Name" AS )"
     R"("Goods_Name", "Goods"."Brand" AS "Brand", "Goods"."UnitPrice" AS "UnitPrice" FROM "Goods" WHERE )"
     R"("Goods"."Brand" = 'B3' COLLATE "tsql") THEN 1 ELSE 0 END)",
     R"(IF SELECT CASE WHEN EXISTS (SELECT "goods"."goods_no" AS "goods_no", "goods"."goods_name" AS )"
     R"("goods_name", "goods"."brand" AS "brand", "goods"."unitprice" AS "unitprice" FROM "goods" WHERE )"
     R"(("goods"."brand" >= 'B3' COLLATE "tsql" AND "goods"."brand" < 'B3!' COLLATE "tsql" AND )"
     R"(rtrim("goods"."brand") = 'B3' COLLATE "tsql")) THEN 1 ELSE 0 END)", "", {{"no"}}},
    {"select_identity_into", "",
     "SELECT IDENTITY(int, 1, 1) AS ID, Goods_No, SUM(Quantity) AS Quantity INTO ##G FROM PurchaseGoods GROUP BY Goods_No",
     R"(CREATE TEMP TABLE "##G" ("ID" INT, "Goods_No" VARCHAR(15) COLLATE "tsql", "Quantity" INT); INSERT )"
     R"(INTO "##G" ("ID", "Goods_No", "Quantity") SELECT ROW_NUMBER() OVER () AS "ID", )"
     R"("PurchaseGoods"."Goods_No" AS "Goods_No", tsql_cast(tsql_sum("PurchaseGoods"."Quantity"), 'INT') AS )"
     R"("Quantity" FROM "PurchaseGoods" GROUP BY "PurchaseGoods"."Goods_No" COLLATE "tsql")",
     R"(CREATE TEMP TABLE "##g" ("id" integer, "goods_no" character varying(15) COLLATE "tsql", "quantity" )"
     R"(integer); INSERT INTO "##g" ("id", "goods_no", "quantity") SELECT ROW_NUMBER() OVER () AS "id", )"
     R"(rtrim("purchasegoods"."goods_no") COLLATE "tsql" AS "goods_no", )"
     R"(CAST(SUM("purchasegoods"."quantity") AS integer) AS "quantity" FROM "purchasegoods" GROUP BY )"
     R"(rtrim("purchasegoods"."goods_no") COLLATE "tsql"; COMMENT ON TABLE "##g" IS '##G'; COMMENT ON )"
     R"(COLUMN "##g"."id" IS 'ID)"
     "\t"
     R"(INT'; COMMENT ON COLUMN "##g"."goods_no" IS 'Goods_No)"
     "\t"
     R"(VARCHAR(15)'; COMMENT ON COLUMN "##g"."quantity" IS 'Quantity)"
     "\t"
     R"(INT')", "SELECT ID, Goods_No, Quantity FROM ##G ORDER BY ID", {{"1", "G1", "6"}, {"2", "G2", "3"}}},
    {"procedure_calls_as_text", "SELECT * INTO ##Z2 FROM Goods",
     "p_DropTable '##Z2'\np_DropTable ##Z3\nEXEC GetSizeCount @SizeCount = 0, @Posted = 1",
     R"(CALL p_DropTable; CALL p_DropTable; CALL GetSizeCount)",
     R"(CALL p_DropTable; CALL p_DropTable; CALL GetSizeCount)", "", {{"3"}}},
    {"tempdb_catalog_query", "SELECT Goods_No, Brand INTO ##N1 FROM Goods",
     "select count(*) from tempdb.dbo.syscolumns where name='brand' and id in ( select id from tempdb.dbo.sysobjects where name='##N1')",
     R"(SELECT COUNT(*) FROM (SELECT "m"."rowid" AS "id", "c"."name" AS "name", "c"."cid" + 1 AS "colid" )"
     R"(FROM "temp"."sqlite_master" AS "m" JOIN pragma_table_info("m"."name", 'temp') AS "c" WHERE )"
     R"("m"."type" IN ('table', 'view')) AS "syscolumns" WHERE ("syscolumns"."name" = 'brand' COLLATE )"
     R"("tsql" AND "syscolumns"."id" IN (SELECT "sysobjects"."id" AS "id" FROM (SELECT "rowid" AS "id", )"
     R"("name" AS "name", CASE "type" WHEN 'table' THEN 'U' ELSE 'V' END AS "xtype", CASE "type" WHEN )"
     R"('table' THEN 'U' ELSE 'V' END AS "type" FROM "temp"."sqlite_master" WHERE "type" IN ('table', )"
     R"('view')) AS "sysobjects" WHERE "sysobjects"."name" = '##N1' COLLATE "tsql")))",
     R"(SELECT CAST(COUNT(*) AS integer) FROM (SELECT CAST("c"."oid" AS bigint) AS "id", )"
     R"(CAST(COALESCE(NULLIF(split_part(col_description("c"."oid", "a"."attnum"), E'\t', 1), ''), )"
     R"("a"."attname") AS text) COLLATE "tsql" AS "name", "a"."attnum" AS "colid" FROM )"
     R"("pg_catalog"."pg_class" AS "c" JOIN "pg_catalog"."pg_attribute" AS "a" ON "a"."attrelid" = )"
     R"("c"."oid" AND "a"."attnum" > 0 AND NOT "a"."attisdropped" WHERE "c"."relnamespace" = )"
     R"(pg_my_temp_schema() AND "c"."relkind" IN ('r', 'v', 'p')) AS "syscolumns" WHERE )"
     R"((("syscolumns"."name" >= 'brand' COLLATE "tsql" AND "syscolumns"."name" < 'brand!' COLLATE "tsql" )"
     R"(AND rtrim("syscolumns"."name") = 'brand' COLLATE "tsql") AND "syscolumns"."id" IN (SELECT )"
     R"("sysobjects"."id" AS "id" FROM (SELECT CAST("c"."oid" AS bigint) AS "id", )"
     R"(CAST(COALESCE(obj_description("c"."oid", 'pg_class'), "c"."relname") AS text) COLLATE "tsql" AS )"
     R"("name", CASE "c"."relkind" WHEN 'v' THEN 'V' ELSE 'U' END AS "xtype", CASE "c"."relkind" WHEN 'v' )"
     R"(THEN 'V' ELSE 'U' END AS "type" FROM "pg_catalog"."pg_class" AS "c" WHERE "c"."relnamespace" = )"
     R"(pg_my_temp_schema() AND "c"."relkind" IN ('r', 'v', 'p')) AS "sysobjects" WHERE )"
     R"(("sysobjects"."name" >= '##N1' COLLATE "tsql" AND "sysobjects"."name" < '##N1!' COLLATE "tsql" AND )"
     R"(rtrim("sysobjects"."name") = '##N1' COLLATE "tsql"))))", "", {{"1"}}},
    {"user_catalog_query", "",
     "SELECT COUNT(*) FROM dbo.syscolumns WHERE id IN (SELECT id FROM sysobjects WHERE name = 'GOODS')",
     R"(SELECT COUNT(*) FROM (SELECT "m"."rowid" AS "id", "c"."name" AS "name", "c"."cid" + 1 AS "colid" )"
     R"(FROM "main"."sqlite_master" AS "m" JOIN pragma_table_info("m"."name", 'main') AS "c" WHERE )"
     R"("m"."type" IN ('table', 'view')) AS "syscolumns" WHERE "syscolumns"."id" IN (SELECT )"
     R"("sysobjects"."id" AS "id" FROM (SELECT "rowid" AS "id", "name" AS "name", CASE "type" WHEN 'table' )"
     R"(THEN 'U' ELSE 'V' END AS "xtype", CASE "type" WHEN 'table' THEN 'U' ELSE 'V' END AS "type" FROM )"
     R"("main"."sqlite_master" WHERE "type" IN ('table', 'view')) AS "sysobjects" WHERE "sysobjects"."name" )"
     R"(= 'GOODS' COLLATE "tsql"))",
     R"(SELECT CAST(COUNT(*) AS integer) FROM (SELECT CAST("c"."oid" AS bigint) AS "id", )"
     R"(CAST(COALESCE(NULLIF(split_part(col_description("c"."oid", "a"."attnum"), E'\t', 1), ''), )"
     R"("a"."attname") AS text) COLLATE "tsql" AS "name", "a"."attnum" AS "colid" FROM )"
     R"("pg_catalog"."pg_class" AS "c" JOIN "pg_catalog"."pg_attribute" AS "a" ON "a"."attrelid" = )"
     R"("c"."oid" AND "a"."attnum" > 0 AND NOT "a"."attisdropped" WHERE "c"."relnamespace" = )"
     R"(to_regnamespace(current_schema()) AND "c"."relkind" IN ('r', 'v', 'p')) AS "syscolumns" WHERE )"
     R"("syscolumns"."id" IN (SELECT "sysobjects"."id" AS "id" FROM (SELECT CAST("c"."oid" AS bigint) AS )"
     R"("id", CAST(COALESCE(obj_description("c"."oid", 'pg_class'), "c"."relname") AS text) COLLATE "tsql" )"
     R"(AS "name", CASE "c"."relkind" WHEN 'v' THEN 'V' ELSE 'U' END AS "xtype", CASE "c"."relkind" WHEN )"
     R"('v' THEN 'V' ELSE 'U' END AS "type" FROM "pg_catalog"."pg_class" AS "c" WHERE "c"."relnamespace" = )"
     R"(to_regnamespace(current_schema()) AND "c"."relkind" IN ('r', 'v', 'p')) AS "sysobjects" WHERE )"
     R"(("sysobjects"."name" >= 'GOODS' COLLATE "tsql" AND "sysobjects"."name" < 'GOODS!' COLLATE "tsql" )"
     R"(AND rtrim("sysobjects"."name") = 'GOODS' COLLATE "tsql")))", "", {{"4"}}},
    {"legacy_hint_brackets_and_owner", "",
     "SELECT [Goods_No], [Size] FROM dbo.[vGoodsSize] (NOLOCK) WHERE [FieldName] = 'S2'",
     R"(SELECT "vGoodsSize"."Goods_No" AS "Goods_No", "vGoodsSize"."Size" AS "Size" FROM "vGoodsSize" WHERE )"
     R"("vGoodsSize"."FieldName" = 'S2' COLLATE "tsql")",
     R"(SELECT "vgoodssize"."goods_no" AS "goods_no", "vgoodssize"."size" AS "size" FROM "vgoodssize" WHERE )"
     R"(("vgoodssize"."fieldname" >= 'S2' COLLATE "tsql" AND "vgoodssize"."fieldname" < 'S2!' COLLATE )"
     R"("tsql" AND rtrim("vgoodssize"."fieldname") = 'S2' COLLATE "tsql"))", "", {{"G1", "M"}}},
    {"functions_on_text", "",
     "SELECT ISNULL(Brand, '') + SPACE(2) + LEFT(Goods_Name, 2) + RIGHT(Goods_No, 1), LEN('ab  '), LTRIM(RTRIM('  x  ')), "
     "SUBSTRING(Goods_Name, 2, 3), UPPER(Goods_No), REPLACE(Goods_Name, 'IR', '-') FROM Goods WHERE Goods_No = 'G1'",
     R"(SELECT (((IFNULL("Goods"."Brand", '') || tsql_space(2)) || substr("Goods"."Goods_Name", 1, 2)) || )"
     R"(tsql_right("Goods"."Goods_No", 1)), length(rtrim('ab  ', ' ')), ltrim(rtrim('  x  ', ' '), ' '), )"
     R"(substr("Goods"."Goods_Name", 2, 3), upper("Goods"."Goods_No"), tsql_replace("Goods"."Goods_Name", )"
     R"('IR', '-') FROM "Goods" WHERE "Goods"."Goods_No" = 'G1' COLLATE "tsql")",
     R"(SELECT (((COALESCE("goods"."brand", CAST('' AS character varying(20))) || repeat(' ', 2)) || )"
     R"(left("goods"."goods_name", 2)) || right("goods"."goods_no", 1)), length(rtrim('ab  ', ' ')), )"
     R"(ltrim(rtrim('  x  ', ' '), ' '), substr("goods"."goods_name", 2, 3), upper("goods"."goods_no"), )"
     R"(tsql_replace("goods"."goods_name", 'IR', '-') FROM "goods" WHERE ("goods"."goods_no" >= 'G1' )"
     R"(COLLATE "tsql" AND "goods"."goods_no" < 'G1!' COLLATE "tsql" AND rtrim("goods"."goods_no") = 'G1' )"
     R"(COLLATE "tsql"))", "", {{"B1  Sh1", "2", "x", "hir", "G1", "Sh-t"}}},
    {"functions_on_numbers", "",
     "SELECT STR(12.5, 6, 1), CONVERT(VARCHAR(10), MAX(UnitPrice)), CAST(MAX(UnitPrice) AS INT), ABS(-2), ROUND(2.675, 2), "
     "SUM(UnitPrice), MAX(Goods_No), MIN(Goods_No), COUNT(UnitPrice), AVG(UnitPrice) FROM Goods GROUP BY Brand HAVING Brand = 'B1'",
     R"(SELECT tsql_str(12.5, 6, 1), tsql_text(MAX("Goods"."UnitPrice"), 'VARCHAR(10)', 'money', 0), )"
     R"(tsql_cast(MAX("Goods"."UnitPrice"), 'INT'), tsql_cast(abs(-2), 'INT'), tsql_cast(tsql_round(2.675, 2), 'NUMERIC(4,3)'), )"
     R"(tsql_cast(tsql_sum("Goods"."UnitPrice"), 'MONEY'), MAX("Goods"."Goods_No" COLLATE "tsql"), )"
     R"(MIN("Goods"."Goods_No" COLLATE "tsql"), COUNT("Goods"."UnitPrice"), tsql_avg("Goods"."UnitPrice", )"
     R"(4) FROM "Goods" GROUP BY "Goods"."Brand" COLLATE "tsql" HAVING "Goods"."Brand" = 'B1' COLLATE "tsql")",
     R"(SELECT tsql_str(CAST(12.5 AS numeric), 6, 1), CAST(tsql_fit_number(tsql_money_text(MAX("goods"."unitprice"), 0), )"
     R"(10, 'money', false) AS character varying(10)), CAST(trunc(MAX("goods"."unitprice")) AS integer), abs(-2), CAST(round(2.675, 2) AS numeric(4,3)), )"
     R"(CAST(SUM("goods"."unitprice") AS numeric(19,4)), MAX(rtrim("goods"."goods_no") COLLATE "tsql"), )"
     R"(MIN(rtrim("goods"."goods_no") COLLATE "tsql"), CAST(COUNT("goods"."unitprice") AS integer), )"
     R"(CAST(AVG("goods"."unitprice") AS numeric(38,4)) FROM "goods" GROUP BY rtrim("goods"."brand") )"
     R"(COLLATE "tsql" HAVING rtrim("goods"."brand") COLLATE "tsql" = 'B1' COLLATE "tsql")", "", {{"  12.5", "10.50", "10", "2", "2.680", "10.5", "g3", "G1", "1", "10.5"}}},
    {"case_in_exists_like_between", "",
     "SELECT Goods_No, CASE WHEN UnitPrice IS NULL THEN 'none' WHEN UnitPrice BETWEEN 10 AND 15 THEN 'low' ELSE 'high' END "
     "FROM Goods WHERE Goods_No IN ('G1', 'g2', 'G3') AND Goods_Name LIKE '%a%' OR "
     "EXISTS (SELECT 1 FROM PurchaseGoods P WHERE P.Goods_No = Goods.Goods_No AND P.Quantity IN (SELECT 5)) ORDER BY 1",
     R"(SELECT "Goods"."Goods_No" AS "Goods_No", CASE WHEN "Goods"."UnitPrice" IS NULL THEN 'none' WHEN )"
     R"("Goods"."UnitPrice" BETWEEN 10 AND 15 THEN 'low' ELSE 'high' END FROM "Goods" WHERE )"
     R"((("Goods"."Goods_No" COLLATE "tsql" IN ('G1', 'g2', 'G3') AND "Goods"."Goods_Name" LIKE '%a%') OR )"
     R"(EXISTS (SELECT 1 FROM "PurchaseGoods" AS "P" WHERE ("P"."Goods_No" = "Goods"."Goods_No" COLLATE )"
     R"("tsql" AND "P"."Quantity" IN (SELECT 5)))) ORDER BY "Goods"."Goods_No" COLLATE "tsql")",
     R"(SELECT "goods"."goods_no" AS "goods_no", CASE WHEN "goods"."unitprice" IS NULL THEN 'none' WHEN )"
     R"("goods"."unitprice" BETWEEN 10 AND 15 THEN 'low' ELSE 'high' END FROM "goods" WHERE )"
     R"(((rtrim("goods"."goods_no") COLLATE "tsql" IN ('G1', 'g2', 'G3') AND "goods"."goods_name" COLLATE )"
     R"("C" ILIKE '%a%' ESCAPE '') OR EXISTS (SELECT 1 FROM "purchasegoods" AS "p" WHERE )"
     R"((rtrim("p"."goods_no") = rtrim("goods"."goods_no") COLLATE "tsql" AND "p"."quantity" IN (SELECT )"
     R"(5)))) ORDER BY rtrim("goods"."goods_no") COLLATE "tsql" NULLS FIRST)", "", {{"G1", "low"}, {"G2", "high"}, {"g3", "none"}}},
    {"national_literal_and_getdate", "",
     "SELECT N'货品' + Goods_Name, LEN(CONVERT(VARCHAR(30), GetDate())) FROM Goods WHERE Goods_No = N'G2'",
     R"(SELECT ('货品' || "Goods"."Goods_Name"), length(rtrim(tsql_cast(tsql_datetime(strftime('%Y-%m-%d %H:%M:%f', )"
     R"('now', 'localtime')), 'VARCHAR(30)'), ' ')) FROM "Goods" WHERE "Goods"."Goods_No" = 'G2' COLLATE "tsql")",
     R"(SELECT ('货品' || "goods"."goods_name"), length(rtrim(CAST(to_char(tsql_datetime_tick(CAST(clock_timestamp() )"
     R"(AS timestamp)), 'YYYY-MM-DD HH24:MI:SS.MS') AS character varying(30)), ' ')) FROM "goods" WHERE )"
     R"(("goods"."goods_no" >= 'G2' COLLATE "tsql" AND "goods"."goods_no" < 'G2!' COLLATE "tsql" AND )"
     R"(rtrim("goods"."goods_no") = 'G2' COLLATE "tsql"))", "", {{"货品Pants", "23"}}},
    {"create_table_with_keys_defaults_identity", "",
     "CREATE TABLE [Right] (AutoID INT IDENTITY(1,1) NOT NULL, UserNo VARCHAR(10) NOT NULL, Brand VARCHAR(20) DEFAULT 'all', "
     "Posted BIT DEFAULT 0, CONSTRAINT PK_Right PRIMARY KEY CLUSTERED (UserNo))",
     R"(CREATE TABLE "Right" ("AutoID" INT, "UserNo" VARCHAR(10) COLLATE "tsql" NOT NULL, "Brand" )"
     R"(VARCHAR(20) COLLATE "tsql" DEFAULT ('all'), "Posted" BIT DEFAULT (0), PRIMARY KEY ("UserNo")); )"
     R"(CREATE TRIGGER "tsql_identity_Right" AFTER INSERT ON "Right" FOR EACH ROW WHEN NEW."AutoID" IS NULL )"
     R"(BEGIN UPDATE "Right" SET "AutoID" = 1 + (NEW."rowid" - 1) * 1 WHERE "rowid" = NEW."rowid"; END)",
     R"(CREATE TABLE "right" ("autoid" integer GENERATED BY DEFAULT AS IDENTITY (START WITH 1 INCREMENT )"
     R"(BY 1) NOT NULL, "userno" character varying(10) COLLATE "tsql" NOT NULL, "brand" character )"
     R"(varying(20) COLLATE "tsql" DEFAULT ('all'), "posted" smallint DEFAULT (0), PRIMARY KEY )"
     R"(("userno")); COMMENT ON TABLE "right" IS 'Right'; COMMENT ON COLUMN "right"."autoid" IS )"
     "'AutoID\tINT'; COMMENT ON COLUMN \"right\".\"userno\" IS 'UserNo\tVARCHAR(10)'; COMMENT ON COLUMN "
     "\"right\".\"brand\" IS 'Brand\tVARCHAR(20)'; COMMENT ON COLUMN \"right\".\"posted\" IS 'Posted\tBIT'", "INSERT INTO [Right] (UserNo) VALUES ('u1')\nINSERT INTO [Right] (UserNo, Brand) VALUES ('u2', 'B1')\n"
     "SELECT AutoID, UserNo, Brand, Posted FROM [Right] ORDER BY AutoID", {{"1", "u1", "all", "False"}, {"2", "u2", "B1", "False"}}},
    {"create_view_index_and_drops", "CREATE TABLE #T (A INT)",
     "CREATE VIEW vBrand AS SELECT DISTINCT Brand FROM Goods\nCREATE INDEX IX_Goods_Brand ON Goods (Brand)\n"
     "DROP VIEW vBrand\nDROP TABLE #T",
     R"(CREATE VIEW "vBrand" AS /* tsql-types: VARCHAR(20) */ SELECT DISTINCT "Goods"."Brand" COLLATE "tsql" AS )"
     R"("Brand" FROM "Goods"; )"
     R"(CREATE INDEX "IX_Goods_Brand" ON "Goods" ("Brand"); DROP VIEW "vBrand"; DROP TABLE "#T")",
     R"(CREATE VIEW "vbrand" AS SELECT DISTINCT rtrim("goods"."brand") COLLATE "tsql" AS "brand" FROM )"
     R"("goods"; COMMENT ON VIEW "vbrand" IS 'vBrand'; COMMENT ON COLUMN "vbrand"."brand" IS 'Brand)"
     "\t"
     R"(VARCHAR(20)'; CREATE INDEX "ix_goods_brand" ON "goods" ("brand"); DROP VIEW "vbrand"; DROP TABLE )"
     R"("#t")", "SELECT COUNT(*) FROM sysobjects", {{"5"}}},
    {"statements_without_separators", "",
     "SELECT 1 SELECT 2;SELECT 3\nSELECT Goods_No FROM Goods WHERE Goods_No = 'G2'",
     R"(SELECT 1; SELECT 2; SELECT 3; SELECT "Goods"."Goods_No" AS "Goods_No" FROM "Goods" WHERE )"
     R"("Goods"."Goods_No" = 'G2' COLLATE "tsql")",
     R"(SELECT 1; SELECT 2; SELECT 3; SELECT "goods"."goods_no" AS "goods_no" FROM "goods" WHERE )"
     R"(("goods"."goods_no" >= 'G2' COLLATE "tsql" AND "goods"."goods_no" < 'G2!' COLLATE "tsql" AND )"
     R"(rtrim("goods"."goods_no") = 'G2' COLLATE "tsql"))", "", {{"G2"}}},
    {"host_where_fragment", "",
     "SELECT Goods_No FROM Goods WITH (NOLOCK) WHERE Goods_No='G1'  AND Brand IN ('B1','B2') ORDER BY Goods_No",
     R"(SELECT "Goods"."Goods_No" AS "Goods_No" FROM "Goods" WHERE ("Goods"."Goods_No" = 'G1' COLLATE )"
     R"("tsql" AND "Goods"."Brand" COLLATE "tsql" IN ('B1', 'B2')) ORDER BY "Goods"."Goods_No" COLLATE )"
     R"("tsql")",
     R"(SELECT "goods"."goods_no" AS "goods_no" FROM "goods" WHERE (("goods"."goods_no" >= 'G1' COLLATE )"
     R"("tsql" AND "goods"."goods_no" < 'G1!' COLLATE "tsql" AND rtrim("goods"."goods_no") = 'G1' COLLATE )"
     R"("tsql") AND rtrim("goods"."brand") COLLATE "tsql" IN ('B1', 'B2')) ORDER BY )"
     R"(rtrim("goods"."goods_no") COLLATE "tsql" NULLS FIRST)", "", {{"G1"}}},
};

// Parameterized on a Form together with the engine it runs on, so the same Form is checked once
// for each engine.
class StatementForms : public ::testing::TestWithParam<std::tuple<Form, FixtureEngine>> {};

// Every form prints as its engine's column says and gives the same rows on every engine.
TEST_P(StatementForms, PrintsAndRuns) {
    // Structured binding over the tuple that GetParam returns; form and engine name the
    // parameter's elements through a const reference, so the Form with its Rows is not copied for
    // each test.
    const auto& [form, engine] = GetParam();
    // Only the PostgreSQL run depends on a test server. The check comes before the fixture is
    // built, so the SQLite half of every form runs without it.
    if (engine == FixtureEngine::Postgres) {
        VAMRULES_REQUIRE_POSTGRES();
    }
    // One EngineFixture for each pair of form and engine. The expected rows assume that nothing
    // but kSchema and setup has run on it: update_simple expects G1's price of 10.5 doubled to 21,
    // and delete_target_of_join expects 3 of the 4 detail rows left.
    EngineFixture e(engine);
    // The schema text holds five CREATE statements and four INSERT statements with no semicolons,
    // so the split into statements is left to run.
    e.run(kSchema);
    // Setup runs before translate because the printed text depends on tables that must already
    // exist: alter_column_type's SQLite text names every PurchaseDetail column with its type, and
    // update_from_left_join_on_target's target ##N exists only once setup's SELECT INTO has run.
    // An empty setup is run as well.
    e.run(form.setup);
    // translate gives the engine's text for all statements of tsql, joined by "; ". One T-SQL
    // statement can print as several: SELECT INTO becomes CREATE TEMP TABLE followed by INSERT,
    // plus COMMENT ON statements for PostgreSQL, and ALTER COLUMN on SQLite becomes a rebuild of
    // the table.
    std::string printed = e.translate(form.tsql);
    // std::getenv is null only when the variable is unset, so any value, even an empty one, turns
    // the dump on; it is printed before the comparison, whatever that gives.
    if (std::getenv("TSQL_DUMP")) std::cout << form.name << ":\n  " << printed << "\n";
    // Compared as a std::string against the C string of the engine's column. Only Sqlite and
    // Postgres are instantiated, so any engine other than Sqlite takes the postgres column.
    EXPECT_EQ(printed, engine == FixtureEngine::Sqlite ? form.sqlite : form.postgres);
    // An empty check means the statement's own rows are compared; a non-empty one means the
    // statement runs for its effect and the check reads the outcome, as for the INSERT, UPDATE,
    // DELETE and DDL forms.
    if (std::string(form.check).empty()) {
        // The rows come from tsql itself. Traces for functions_on_text on G1: ISNULL('B1','') +
        // two spaces + LEFT('Shirt',2) + RIGHT('G1',1) gives "B1  Sh1", LEN('ab  ') is 2 since
        // trailing blanks are not counted, and REPLACE matches 'IR' in 'Shirt' regardless of case
        // to give "Sh-t". For functions_on_numbers the B1 group holds G1 at 10.5 and g3 with NULL,
        // so COUNT(UnitPrice) is 1 and MAX(Goods_No) is "g3".
        EXPECT_EQ(e.rows(form.tsql), form.rows);
    } else {
        // run executes the statement for its effect, and whatever rows it yields are not compared.
        // For update_from_inner_join the RED detail rows give P1001, P1002 and P2001 the S1 values
        // 1, 3 and 1 as Quantity, which the check then lists in PurchaseGoodsID order.
        e.run(form.tsql);
        // A check may hold several statements: for create_table_with_keys_defaults_identity it
        // inserts two rows and selects them, so AutoID comes out 1 and 2, Brand takes its default
        // 'all' for u1, and Posted takes its default 0, read as "False".
        EXPECT_EQ(e.rows(form.check), form.rows);
    }
}

// Combine forms every pair of a Form with an engine, so each entry of kForms yields two tests, one
// on SQLite and one on PostgreSQL, and both are held to the same rows.
INSTANTIATE_TEST_SUITE_P(Adapter, StatementForms,
                         ::testing::Combine(::testing::ValuesIn(kForms),
                                            ::testing::Values(FixtureEngine::Sqlite, FixtureEngine::Postgres)),
                         [](const ::testing::TestParamInfo<std::tuple<Form, FixtureEngine>>& info) {
                             // The name joins the form name with _Sqlite or _Postgres, which keeps
                             // the two engines' tests apart as long as form names are unique;
                             // GoogleTest rejects duplicate parameter names and names with
                             // characters other than letters, digits and underscores.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == FixtureEngine::Postgres ? "_Postgres" : "_Sqlite");
                         });

}  // namespace

}  // namespace vamrules::tsql::testing
