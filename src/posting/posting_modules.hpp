// The posting modules: for each kind of bill that can be posted, the bill tables and columns its
// stock comes from, the sign of its quantities when posted and the kind of stock it changes. A
// module has one pass, or two for the pack bill (its SRC rows enter the warehouse, its DST rows
// leave it).
#pragma once

#include <string_view>
#include <vector>

#include "vamrules/enums.hpp"

namespace vamrules::posting {

struct PostingPass {
    std::string_view head;        // bill head table
    std::string_view goods;       // goods rows
    std::string_view detail;      // detail rows
    std::string_view billId;      // bill ID column of head and goods
    std::string_view goodsRowId;  // goods-row ID column of goods and detail
    std::string_view place;       // head column naming the warehouse or shop whose stock changes
    int sign;                     // +1 enters stock, -1 leaves it (before a reversing flag)
    idType stockKind;             // Warehouse: Stock/StockDetail; Customer: CStock/CStockDetail
};

// The passes of a module in the order they are written; empty for a value that posts nothing.
std::vector<PostingPass> PostingPasses(zelPostEnum module);

}  // namespace vamrules::posting
