// Splits a T-SQL script into batches at lines that hold only GO (any case), as SQL Server's own
// tools do: some statements (CREATE VIEW) must stand alone in their batch on the server, and each
// batch is sent to the connection as one text. Each batch keeps the line on which it starts, so
// that a failing statement can be reported by file and line.
#pragma once

#include <string_view>
#include <vector>

namespace vamrules::refdb {

struct ScriptBatch {
    std::string_view text;
    int firstLine = 1;  // 1-based line of the script on which the batch's text starts
};

// Batches holding nothing but blanks and "--" comments are left out.
std::vector<ScriptBatch> splitBatches(std::string_view script);

}  // namespace vamrules::refdb
