// clsToExcel: turns a window's list into a new spreadsheet workbook and hands it to the user.
// Layout of the sheet (rows and columns from 1): the title merged over row 1 across the fields'
// columns in 楷体 24, centred; row 2 empty; the field names in row 3 (right-aligned for numeric
// fields, type 131, left otherwise; vertically centred); the rows of the record set from its
// current row on, from row 4, values only; every border of the block from row 3 to row
// 3 + the record count, across the fields' columns, in a blue hair line; columns fitted.
//
// The workbook is written to Export/ under the component folder, named after the title and the
// time, and handed to the current presenter (which opens it when a desktop is there).
// Failures raise vamrules::Error; the copy leaves the record set after its last row.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "vamrules/recordset.hpp"

struct lxw_workbook;
struct lxw_worksheet;

namespace vamrules::grid {

class clsToExcel {
public:
    // Raised once after the sheet is filled and before the columns are fitted; the size count is
    // asked of the database (GetSizeCount) only when a handler is set. Columns are fitted to the
    // cells the exporter wrote: the writer cannot read back what a handler adds.
    std::function<void(lxw_workbook* oWorkBook, lxw_worksheet* oSheet, std::int16_t intFixField, std::int16_t intSizeCount)>
        ProcessOther;

    // Fields 1..FixField get their names in the caption row, later fields an empty caption.
    // Returns the path of the written workbook.
    std::filesystem::path ToExcel(const std::string& Title, Recordset& rsData, std::int16_t FixField);
};

// Export/<title>_<YYYYMMDD_HHMMSS>[_k].xlsx under the component folder: a name no file has yet.
std::filesystem::path NewExportPath(const std::string& title);

}  // namespace vamrules::grid
