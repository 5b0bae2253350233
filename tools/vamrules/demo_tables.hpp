// Terminal tables for the demo: a record set or a window's grid printed as aligned columns, with
// Chinese characters counted as two columns wide so that captions and colour names line up.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "ui/window_record.hpp"
#include "vamrules/recordset.hpp"

namespace vamrules::cli::demo {

using TextRows = std::vector<std::vector<std::string>>;

// Prints the header and rows indented by two blanks; rows beyond maxRows are counted, not shown.
void PrintTable(std::ostream& out, const std::vector<std::string>& header, const TextRows& rows,
                std::size_t maxRows = 20);
// Every visible row from the first; the record set's position is left at its end.
void PrintRecordset(std::ostream& out, Recordset& recordset, std::size_t maxRows = 20);
// The window's caption and its grid; a cell shown in colour is marked with "*".
void PrintWindow(std::ostream& out, const ui::WindowRecord& window);

}  // namespace vamrules::cli::demo
