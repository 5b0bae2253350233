// See workload.hpp. The bills: a sorting bill with a saved delivery of it (the comparison shows
// two differences), a posted purchase (the tolerance check finds the receipt 6 beyond a 5%
// allowance), an order with a saved sorting bill of it (the owe check finds one piece too many),
// and one unposted delivery per round out of the worker's warehouse. The order data of the
// sample's order DH00000001 is read and loaded into a bill each round.
#include "workload.hpp"

#include <string_view>

#include "frame/scratch_tables.hpp"
#include "frame/shared_state.hpp"
#include "sqlite/engine_test.hpp"
#include "ui/headless_presenter.hpp"
#include "vamrules/calc_data.hpp"
#include "vamrules/compare.hpp"
#include "vamrules/error.hpp"
#include "vamrules/post.hpp"
#include "vamrules/rules.hpp"

namespace vamrules::testing {
namespace {

// RunWorkload builds a Worker, whose constructor connects the Compare object to the thread's
// connection, names the posting operator and sets the thread's lock hint. Its run method then
// repeats six guarded steps per round. Each step builds host record sets through HostBill or
// hostRecordset and reads rows back with queryRows. Every answer, window, message and row becomes
// a text line of the WorkerReport, while an Error caught by guard, or shared state seen from
// another thread, goes to its faults. Seeded and per-round bills share the id() scheme, so
// SeedWorkload has to have written them before RunWorkload reads them.
constexpr int kSizeSlots = 4;
// Upper bound on tries of one posting: stock-code collisions are retried until the twentieth
// attempt, whose failure is rethrown to guard.
constexpr int kPostingAttempts = 20;
const std::string kShirt = "YS24T001";  // sizes S, M, L, XL; colour 01 black; length 0

// The bill id is "X", the kind, the worker's letter, then the number. Letter 'a', kind "P" and
// round 3 give "XPa3", so workers with different letters never share an id.
std::string id(const Workload& work, std::string_view kind, int number = 1) {
    return "X" + std::string(kind) + work.letter + std::to_string(number);
}

// The single goods row of a bill takes the bill id plus "1001", so "XSa1" gives "XSa11001".
// billSql and HostBill both use it, so goods and detail rows agree on the key.
std::string goodsRowId(const std::string& billId) { return billId + "1001"; }

// A bill kind: head table, its id column, and the stem of its goods and detail tables.
struct BillKind {
    // Orders is the one kind whose head table differs from its stem, which gives the tables
    // OrderGoods and OrderDetail.
    std::string head, headId, rows;
};
const BillKind kSorting{"Sorting", "SortingID", "Sorting"}, kDelivery{"Delivery", "DeliveryID", "Delivery"},
    kPurchase{"Purchase", "Purchase_ID", "Purchase"}, kOrder{"Orders", "OrderID", "Order"};

// Head, one goods row of the shirt in black and its detail row with the sizes given.
std::string billSql(const BillKind& kind, const std::string& billId, const std::string& headColumns,
                    const std::string& headValues, const std::vector<int>& sizes) {
    // Sizes fill S1 upward, one column per value: {5, 3, 2} gives ", S1, S2, S3" and ", 5, 3, 2".
    // A 0 is written as 0 here, unlike HostBill, which writes Null. headColumns and headValues
    // must each begin with ", " because they follow the id in the head INSERT.
    std::string sizeColumns, sizeValues;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        sizeColumns += ", S" + std::to_string(k + 1);
        sizeValues += ", " + std::to_string(sizes[k]);
    }
    const std::string row = "'" + goodsRowId(billId) + "'";
    // Three statements, one per line: the head, the goods row with an empty Grade, and the detail
    // row with colour '01' and length '0'.
    return "INSERT INTO " + kind.head + " (" + kind.headId + headColumns + ") VALUES ('" + billId + "'" + headValues + ")\n" +
           "INSERT INTO " + kind.rows + "Goods (" + kind.headId + ", " + kind.rows + "GoodsID, Goods_No, Grade) VALUES ('" +
           billId + "', " + row + ", '" + kShirt + "', '')\n" + "INSERT INTO " + kind.rows + "Detail (" + kind.rows +
           "GoodsID, ColorID, Long" + sizeColumns + ") VALUES (" + row + ", '01', '0'" + sizeValues + ")\n";
}

// The record sets of a bill being edited, as a host holds them: goods rows keyed by `key`, one
// detail row of the shirt in black with the sizes given (Null where 0).
struct HostBill {
    Recordset rsGoods;
    Recordset rsDetail;
    // The detail always has all kSizeSlots columns, S1 to S4. Given zeros and slots past the given
    // sizes become Null, so {0, 106} gives Null, 106, Null, Null. Sizes beyond the fourth are not
    // read.
    HostBill(const std::string& key, const std::string& billId, const std::vector<int>& sizes) {
        const auto field = [](std::string name, DataType type, int size) {
            FieldDefinition definition;
            definition.name = std::move(name);
            definition.type = type;
            definition.definedSize = size;
            return definition;
        };
        std::vector<FieldDefinition> detailFields{field(key, DataType::VarChar, 20), field("ColorID", DataType::VarChar, 10),
                                                  field("Long", DataType::VarChar, 10)};
        std::vector<Variant> detail{goodsRowId(billId), "01", "0"};
        for (int k = 0; k < kSizeSlots; ++k) {
            detailFields.push_back(field("S" + std::to_string(k + 1), DataType::Integer, 4));
            const int quantity = k < static_cast<int>(sizes.size()) ? sizes[k] : 0;
            detail.push_back(quantity ? Variant(quantity) : Variant::null());
        }
        // Both record sets are built from rows in memory, static and batch-optimistic, each with a
        // single row.
        rsGoods = Recordset::fromRows({field(key, DataType::VarChar, 20), field("Goods_No", DataType::VarChar, 20),
                                       field("Grade", DataType::VarChar, 10)},
                                      {{goodsRowId(billId), kShirt, ""}}, CursorType::Static, LockType::BatchOptimistic);
        rsDetail = Recordset::fromRows(detailFields, {detail}, CursorType::Static, LockType::BatchOptimistic);
    }
};

// An empty host record set of text and number fields.
Recordset hostRecordset(const std::vector<std::string>& textFields, const std::vector<std::string>& numberFields) {
    // Text fields come first, then number fields as Double. The record set is opened with no rows,
    // for LoadBill to fill.
    Recordset recordset;
    for (const auto& name : textFields) recordset.appendField(name, DataType::VarChar, 20);
    for (const auto& name : numberFields) recordset.appendField(name, DataType::Double, 0);
    recordset.open();
    return recordset;
}

std::string joined(const std::vector<std::string>& cells) {
    std::string text;
    // Cells are joined by '|' with nothing before the first, so {"a", "b"} gives "a|b".
    for (std::size_t i = 0; i < cells.size(); ++i) text += (i ? "|" : "") + cells[i];
    return text;
}

void addRows(std::vector<std::string>& lines, const std::string& label, const std::vector<std::vector<std::string>>& rows) {
    // A count line comes before the rows, each row indented two spaces, so a change in row count
    // shows as its own line.
    lines.push_back(label + ": " + std::to_string(rows.size()) + " rows");
    for (const auto& row : rows) lines.push_back("  " + joined(row));
}

// Every window and message box the round's presenter recorded.
void addShown(std::vector<std::string>& lines, const ui::HeadlessPresenter& presenter) {
    // Windows are listed before messages, so the lines group by kind and do not follow the order
    // in which they were shown.
    for (const ui::WindowRecord& window : presenter.shownWindows()) {
        lines.push_back("window " + window.name + " " + window.caption + " [" + joined(window.columns) + "]");
        for (const auto& row : window.rows) lines.push_back("  " + joined(row));
    }
    for (const auto& message : presenter.messages()) lines.push_back("message " + message.box.text);
}

bool isStockCodeCollision(const Error& error) {
    const std::string& text = error.description();
    // Either phrase in the description counts as a collision. Any other Error is not retried.
    return text.find("duplicate key") != std::string::npos || text.find("UNIQUE constraint failed") != std::string::npos;
}

class Worker {
public:
    Worker(const std::shared_ptr<Connection>& connection, const Workload& work)
        : db_(connection), work_(work), lockHint_(std::string(" /* worker ") + work.letter + " */") {
        compare_.Connect(connection);  // the thread's shared connection, for every object below
        post_.Operator(std::string("00") + work.letter);
        frame::SetMainLockHint(lockHint_);
    }

    // Each round gets a fresh presenter, so addShown lists only that round's windows and messages.
    // guard keeps one failed step from skipping the later ones, and a count of scratch tables
    // closes the round.
    WorkerReport run() {
        for (int round = 1; round <= work_.rounds; ++round) {
            report_.lines.push_back("round " + std::to_string(round));
            presenter_ = std::make_shared<ui::HeadlessPresenter>();
            frame::SetPresenter(presenter_);
            guard("comparison", [&] { compareDelivery(); });
            guard("tolerance check", [&] { checkReceipt(); });
            guard("order owe", [&] { checkOrderOwe(); });
            guard("posting", [&] { postDelivery(round); });
            guard("usable stock", [&] { usableStock(); });
            guard("order data", [&] { orderData(); });
            addShown(report_.lines, *presenter_);
            checkSharedState();
            report_.lines.push_back("scratch tables: " + std::to_string(
                queryRows(*db_, "SELECT name FROM tempdb.dbo.sysobjects WHERE name LIKE '##%'").size()));
        }
        // The worker's own warehouse after all postings, ordered on most columns so the lines do
        // not depend on the engine's row order.
        guard("stock", [&] {
            addRows(report_.lines, "stock of " + work_.warehouse,
                    queryRows(*db_, "SELECT A.Goods_No, A.Grade, A.Quantity, B.ColorID, B.Long, B.S1, B.S2, B.S3, B.S4"
                                    " FROM Stock A INNER JOIN StockDetail B ON A.StockCode = B.StockCode"
                                    " WHERE A.Warehouse_No = '" + work_.warehouse + "'"
                                    " ORDER BY A.Goods_No, A.Grade, A.Quantity, B.ColorID, B.Long, B.S1, B.S2"));
        });
        // The thread's presenter and shared connection are cleared before report_ is moved out, so
        // a Worker serves one run.
        frame::SetPresenter(nullptr);
        frame::SetSharedConnection(nullptr);
        return std::move(report_);
    }

private:
    // Only Error is caught. It becomes a fault line with its number, description and source, and
    // the round goes on; any other exception leaves run.
    template <typename Step>
    void guard(const std::string& what, Step step) {
        try {
            step();
        } catch (const Error& error) {
            report_.faults.push_back(what + " failed: " + std::to_string(error.number()) + " " + error.description() + " (" +
                                     error.source() + ")");
        }
    }

    void compareDelivery() {
        // Seeded sorting XS…1 has 5, 3, 2, and its saved delivery XD…2 takes 2 in S1, which leaves
        // 3, 3, 2. The host delivery's 1, 4, 2 departs from that in S1 and S2.
        HostBill delivery("DeliveryGoodsID", id(work_, "D", 1), {1, 4, 2});
        const bool agreed = compare_.CompareBySortingAndWareOut(delivery.rsGoods, delivery.rsDetail, id(work_, "S"),
                                                                id(work_, "D", 1));
        report_.lines.push_back(std::string("comparison: ") + (agreed ? "agree" : "differ"));
    }

    void checkReceipt() {
        // Seeded purchase XG… has 100 in S2. A 5% allowance on that is 5, which allows up to 105,
        // so the host receipt's 106 exceeds it. Receipt XR… itself is not seeded.
        HostBill receipt("PuReceiptGoodsID", id(work_, "R"), {0, 106});
        const bool within = rules_.CompareWareReceiveAndPurchaseOfPercent(id(work_, "G"), id(work_, "R"), receipt.rsGoods,
                                                                          receipt.rsDetail, 5);
        report_.lines.push_back(std::string("tolerance: ") + (within ? "within" : "beyond"));
    }

    // The order owes S 3, M 3 after the saved sorting bill; picking S 4, M 2 is one too many.
    void checkOrderOwe() {
        // XS…3 is not among the seeded bills; only XS…2 is saved against the order.
        HostBill sorting("SortingGoodsID", id(work_, "S", 3), {4, 2});
        const bool owed = compare_.CompareByOrderAndSorting(sorting.rsGoods, sorting.rsDetail, id(work_, "O"), id(work_, "S", 3));
        report_.lines.push_back(std::string("order owe: ") + (owed ? "owed" : "beyond"));
    }

    void postDelivery(int round) {
        // Each attempt runs in its own transaction. A collision is rolled back and tried again,
        // counted in postingRetries. Any other Error, or the twentieth collision, is rethrown to
        // guard after the rollback. The bill is the round's own XP… delivery, seeded unposted.
        for (int attempt = 1;; ++attempt) {
            db_->beginTransaction();
            try {
                const bool posted = post_.PostBill(zelPostEnum::zelPostWareOut, id(work_, "P", round));
                // The commit sits inside try, so a failing commit is rolled back and judged like a
                // failing post.
                db_->commitTransaction();
                report_.lines.push_back(std::string("posting: ") + (posted ? "posted" : "nothing"));
                return;
            } catch (const Error& error) {
                db_->rollbackTransaction();
                if (!isStockCodeCollision(error) || attempt == kPostingAttempts) throw;
                ++report_.postingRetries;
            }
        }
    }

    void usableStock() {
        // A fresh scratch name per call, dropped once its rows have been read.
        const std::string table = frame::NewScratchTableName();
        calc_.GetUsableStock(table, 0, work_.warehouse);
        addRows(report_.lines, "usable stock",
                queryRows(*db_, "SELECT Warehouse_No, Goods_No, Grade, ColorID, Long, S1, S2, S3, S4, Quantity FROM " + table +
                                    " ORDER BY Goods_No, Grade, ColorID, Long"));
        frame::DropTable(table);
    }

    void orderData() {
        std::vector<Variant> goods{Variant(kShirt)};
        const std::string table = calc_.GetOrderData("DH00000001", goods);
        // An empty name is turned into an Error with number 0, so guard records it as a fault.
        if (table.empty()) throw Error(0, "GetOrderData gave no table", "worker");
        addRows(report_.lines, "order data",
                queryRows(*db_, "SELECT Goods_No, ColorID, Color, Long, S1, S2, S3, S4 FROM " + table + " ORDER BY ColorID, Long"));
        // Empty host record sets whose columns carry the names passed to LoadBill below.
        Recordset bill = hostRecordset({"RowID", "Goods_No", "Grade"}, {"UnitPrice", "Quantity"});
        Recordset detail = hostRecordset({"RowID", "ColorID", "Color", "Long"}, {"S1", "S2", "S3", "S4"});
        const bool loaded = calc_.LoadBill(table, "Goods_No", "RowID", "Grade,UnitPrice", bill, detail);
        // Each cursor is moved to the first row before its rows are listed.
        bill.moveFirst();
        addRows(report_.lines, std::string("loaded ") + (loaded ? "" : "(false) ") + "goods rows", rowsOf(bill));
        detail.moveFirst();
        addRows(report_.lines, "loaded detail rows", rowsOf(detail));
        frame::DropTable(table);
    }

    // The thread's connection and lock hint must be the ones it set, whatever the other thread did.
    void checkSharedState() {
        // Mismatches are added to faults instead of being raised, so the rest of the round's lines
        // are still written.
        if (frame::SharedConnection() != db_) report_.faults.push_back("the shared connection is not this thread's");
        if (frame::MainLockHint() != lockHint_) report_.faults.push_back("the lock hint is another thread's: " + frame::MainLockHint());
    }

    std::shared_ptr<Connection> db_;
    Workload work_;
    std::string lockHint_;
    std::shared_ptr<ui::HeadlessPresenter> presenter_;
    Compare compare_;
    Rules rules_;
    Post post_;
    CalcData calc_;
    WorkerReport report_;
};

}  // namespace

void SeedWorkload(Connection& db, const Workload& work) {
    // All bills go in through one execute of one batch: sorting XS…1 with 5, 3, 2; its delivery
    // XD…2 with 2; posted purchase XG… with 0, 100; order XO… with 5, 3; sorting XS…2 of that
    // order with 2. Each round also gets an unposted delivery XP… into the worker's warehouse with
    // round, 1, so round 3 gives 3, 1.
    const std::string sorting = id(work, "S");
    const std::string order = id(work, "O");
    std::string sql = billSql(kSorting, sorting, "", "", {5, 3, 2}) +
                      billSql(kDelivery, id(work, "D", 2), ", SortingID", ", '" + sorting + "'", {2}) +
                      billSql(kPurchase, id(work, "G"), ", Posted", ", 1", {0, 100}) +
                      billSql(kOrder, order, ", Customer_ID, Type", ", 'K001', 'A'", {5, 3}) +
                      billSql(kSorting, id(work, "S", 2), ", OrderID", ", '" + order + "'", {2});
    for (int round = 1; round <= work.rounds; ++round) {
        sql += billSql(kDelivery, id(work, "P", round), ", Warehouse_No, Posted", ", '" + work.warehouse + "', 0", {round, 1});
    }
    db.execute(sql);
}

WorkerReport RunWorkload(const std::shared_ptr<Connection>& connection, const Workload& work) {
    // Each call makes a temporary Worker whose constructor sets the calling thread's hint and
    // connection, so the call has to be made on the thread that does the work.
    return Worker(connection, work).run();
}

}  // namespace vamrules::testing
