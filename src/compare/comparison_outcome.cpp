// See comparison_outcome.hpp.
#include "compare/comparison_outcome.hpp"

#include "compare/show_compare_result.hpp"
#include "frame/scratch_tables.hpp"

namespace vamrules::compare {

bool AnswerOrShow(const Recordset& result, std::string_view title, std::int32_t billType) {
    if (result.recordCount() == 0) return true;
    ShowCompareResult(result, std::string(title), billType);
    return false;
}

void DropQuietly(std::initializer_list<const std::string*> tables) {
    for (const std::string* table : tables) {
        if (table->empty()) continue;
        try {
            frame::DropTable(*table);
        } catch (...) {  // the answer is already known; a table left behind ends with the connection
        }
    }
}

}  // namespace vamrules::compare
