// Terminal tables for the demo. Widths are counted in terminal columns: a code point in the East
// Asian wide ranges takes two, any other one; text is UTF-8 throughout.
#include "demo_tables.hpp"

#include <algorithm>
#include <cstdint>

namespace vamrules::cli::demo {
namespace {

bool IsWide(std::uint32_t codePoint) {
    return (codePoint >= 0x1100 && codePoint <= 0x115F) || (codePoint >= 0x2E80 && codePoint <= 0xA4CF) ||
           (codePoint >= 0xAC00 && codePoint <= 0xD7A3) || (codePoint >= 0xF900 && codePoint <= 0xFAFF) ||
           (codePoint >= 0xFE30 && codePoint <= 0xFE4F) || (codePoint >= 0xFF00 && codePoint <= 0xFF60) ||
           (codePoint >= 0xFFE0 && codePoint <= 0xFFE6) || (codePoint >= 0x20000 && codePoint <= 0x3FFFD);
}

std::size_t DisplayWidth(const std::string& text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::uint32_t codePoint = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        width += IsWide(codePoint) ? 2 : 1;
        i += length;
    }
    return width;
}

void PrintRow(std::ostream& out, const std::vector<std::string>& cells, const std::vector<std::size_t>& widths) {
    out << " ";
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const std::string cell = c < cells.size() ? cells[c] : std::string();
        out << ' ' << cell << std::string(widths[c] - DisplayWidth(cell), ' ');
    }
    out << '\n';
}

}  // namespace

void PrintTable(std::ostream& out, const std::vector<std::string>& header, const TextRows& rows, std::size_t maxRows) {
    std::vector<std::size_t> widths(header.size(), 0);
    const std::size_t shown = std::min(rows.size(), maxRows);
    for (std::size_t c = 0; c < header.size(); ++c) {
        widths[c] = DisplayWidth(header[c]);
        for (std::size_t r = 0; r < shown; ++r)
            if (c < rows[r].size()) widths[c] = std::max(widths[c], DisplayWidth(rows[r][c]));
    }
    PrintRow(out, header, widths);
    std::vector<std::string> rule;
    for (const std::size_t width : widths) rule.emplace_back(width, '-');
    PrintRow(out, rule, widths);
    for (std::size_t r = 0; r < shown; ++r) PrintRow(out, rows[r], widths);
    if (rows.size() > shown) out << "  ... " << rows.size() - shown << " more rows\n";
}

void PrintRecordset(std::ostream& out, Recordset& recordset, std::size_t maxRows) {
    std::vector<std::string> header;
    for (std::size_t c = 0; c < recordset.fieldCount(); ++c) header.push_back(recordset.field(c).name());
    TextRows rows;
    if (recordset.recordCount() > 0) recordset.moveFirst();
    for (; !recordset.eof(); recordset.moveNext()) {
        std::vector<std::string> row;
        for (std::size_t c = 0; c < recordset.fieldCount(); ++c) {
            const Variant& value = recordset.field(c).value();
            row.push_back(value.isNull() ? "NULL" : value.toText());
        }
        rows.push_back(std::move(row));
    }
    PrintTable(out, header, rows, maxRows);
}

void PrintWindow(std::ostream& out, const ui::WindowRecord& window) {
    // Row k of the grid is record k and column 0 the fixed one, so data cell (k, c) is rows[k-1][c-1].
    TextRows rows = window.rows;
    bool coloured = false;
    for (const ui::StyledCell& cell : window.styles) {
        const auto row = static_cast<std::size_t>(cell.row - 1), col = static_cast<std::size_t>(cell.col - 1);
        if (!cell.style.foreColor || cell.row < 1 || cell.col < 1 || row >= rows.size() || col >= rows[row].size()) continue;
        rows[row][col] += "*";
        coloured = true;
    }
    out << "  window " << window.name << " \"" << window.caption << "\"" << (coloured ? " (* shown in colour)" : "") << '\n';
    PrintTable(out, window.columns, rows, 40);
    for (const std::string& path : window.exports) out << "  exported: " << path << '\n';
}

}  // namespace vamrules::cli::demo
