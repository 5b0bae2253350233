// The bill-list windows: one design (a grid over the list, "&E.导出" and "&C.退出", Esc presses the
// latter) shown under three names. A BillList says what differs between them: name and caption,
// the list query, the currency columns and, for the delivery lists, the query that finds the
// lowest-price bill whose lines are marked red.
//
// load() prepares the window while it is hidden: position from ZelRules.INI, the standard grid
// style, the list (a static read-only record set on the shared connection, kept while the window
// is open), currency formats, fitted columns, the saved column layout, the marking. A failing
// query reaches the caller and the window is not shown. Closing saves the layout, then the
// position; each caption keeps its own layout file and position entry.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "business/bill_list_queries.hpp"
#include "grid/grid.hpp"
#include "grid/record_win_pos.hpp"
#include "ui/window.hpp"
#include "vamrules/recordset.hpp"

namespace vamrules::business {

struct BillList {
    std::string_view name;
    std::string_view caption;
    std::string (*listSql)(const BillListKeys&);
    std::vector<std::string_view> currencyColumns;  // formatted in this order
    // The lines whose billColumn holds the bill this query returns first are marked red; none
    // when the query is null.
    std::string (*lowestPriceSql)(const BillListKeys&) = nullptr;
    std::string_view billColumn{};
};

class BillListWindow : public ui::Window {
public:
    explicit BillListWindow(const BillList& list);

    // The window's properties, set before it is loaded.
    void setCustomer_ID(std::string value) { keys_.customerId = std::move(value); }
    void setGoods_No(std::string value) { keys_.goodsNo = std::move(value); }
    void setColorID(std::string value) { keys_.colorId = std::move(value); }

    void load();

    grid::Grid& fg1() { return fg1_; }
    const grid::Grid& fg1() const { return fg1_; }

protected:
    void onResize() override;
    void onClick(const std::string& control) override;
    void onUnload() override;

private:
    void formatCurrencyColumns();
    void markLowestPriceBill();
    void exportToSpreadsheet();
    std::string layoutFileName() const { return caption() + ".DAT"; }

    const BillList& list_;
    BillListKeys keys_;
    grid::Grid fg1_;
    Recordset data_;
    std::unique_ptr<grid::RecordWinPos> winPos_;
};

}  // namespace vamrules::business
