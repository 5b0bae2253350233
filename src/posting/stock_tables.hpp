// Which stock tables a kind of stock lives in: warehouse stock in Stock/StockDetail keyed by
// Warehouse_No, customer and shop stock (any other idType) in CStock/CStockDetail keyed by
// Customer_ID; history snapshots in the H twins of each.
#pragma once

#include <string>

#include "vamrules/enums.hpp"

namespace vamrules::posting {

struct StockTables {
    std::string head;    // Stock, CStock, HStock or HCStock
    std::string detail;  // the head's name + "Detail"
    std::string place;   // Warehouse_No or Customer_ID
};

inline StockTables StockTablesFor(idType kind, bool history = false) {
    const bool warehouse = kind == idType::Warehouse;
    std::string head = std::string(history ? "H" : "") + (warehouse ? "Stock" : "CStock");
    return {head, head + "Detail", warehouse ? "Warehouse_No" : "Customer_ID"};
}

}  // namespace vamrules::posting
