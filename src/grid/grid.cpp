// The grid model: binding, column operations, cell styles and automatic sizing. Cells are kept
// per column, so moving a column carries its cells, styles, width and format with it.
#include "grid/grid.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <numeric>

#include "grid/display_format.hpp"
#include "vamrules/error.hpp"

namespace vamrules::grid {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

const Variant kEmpty;

}  // namespace

Grid::Grid(std::string name) : name_(std::move(name)) {
    columns_.emplace_back();
    columns_[0].width = kFixedColWidth;
    columns_[0].cells.emplace_back();
}

void Grid::setDataSource(const Recordset& recordset) {
    source_ = recordset;
    std::vector<Column> columns(1 + recordset.fieldCount());
    columns[0].width = kFixedColWidth;
    for (std::size_t f = 0; f < recordset.fieldCount(); ++f) {
        columns[f + 1].key = recordset.field(f).name();
        columns[f + 1].cells.push_back(Cell{Variant(columns[f + 1].key), {}});
    }
    columns[0].cells.emplace_back();

    Recordset reader = recordset.clone();
    reader.setFilter(recordset.filter());
    for (; !reader.eof(); reader.moveNext()) {
        columns[0].cells.emplace_back();
        for (std::size_t f = 0; f < reader.fieldCount(); ++f) columns[f + 1].cells.push_back(Cell{reader.field(f).value(), {}});
    }
    rowCount_ = columns[0].cells.size();
    columns_ = std::move(columns);
}

void Grid::checkRow(int row) const {
    if (row < 0 || row >= rows()) {
        throw Error(errc::kInvalidArgument, "Grid " + name_ + ": row " + std::to_string(row) + " is out of range (0 to " +
                                                std::to_string(rows() - 1) + ")", "Grid");
    }
}

void Grid::checkCol(int col) const {
    if (col < 0 || col >= cols()) {
        throw Error(errc::kInvalidArgument, "Grid " + name_ + ": column " + std::to_string(col) + " is out of range (0 to " +
                                                std::to_string(cols() - 1) + ")", "Grid");
    }
}

int Grid::colIndex(std::string_view key) const {
    for (int c = 0; c < cols(); ++c) {
        if (EqualsIgnoringCase(columns_[c].key, key)) return c;
    }
    return -1;
}

std::string Grid::colKey(int col) const {
    checkCol(col);
    return columns_[col].key;
}

int Grid::colWidth(int col) const {
    checkCol(col);
    return columns_[col].width;
}

void Grid::setColWidth(int col, int twips) {
    checkCol(col);
    if (twips < 0) throw Error(errc::kInvalidArgument, "Grid " + name_ + ": a column width cannot be negative", "Grid");
    columns_[col].width = twips;
}

int Grid::colPos(int col) const {
    checkCol(col);
    // Summed wide: widths read from a layout file may be as large as an int holds.
    const std::int64_t left = std::accumulate(columns_.begin(), columns_.begin() + col, std::int64_t{0},
                                              [](std::int64_t sum, const Column& c) { return sum + c.width; });
    return static_cast<int>(std::min<std::int64_t>(left, std::numeric_limits<int>::max()));
}

void Grid::setColPosition(int col, int position) {
    checkCol(col);
    checkCol(position);
    Column moving = std::move(columns_[col]);
    columns_.erase(columns_.begin() + col);
    columns_.insert(columns_.begin() + position, std::move(moving));
}

const Variant& Grid::cellValue(int row, int col) const {
    checkRow(row);
    checkCol(col);
    return row == 0 || col == 0 ? kEmpty : columns_[col].cells[row].value;
}

std::string Grid::textMatrix(int row, int col) const {
    checkRow(row);
    checkCol(col);
    const Column& column = columns_[col];
    if (row == 0) return column.key;
    return FormatCellText(column.cells[row].value, column.format);
}

CellStyle Grid::cellStyle(int row, int col) const {
    checkRow(row);
    checkCol(col);
    return columns_[col].cells[row].style;
}

Alignment Grid::cellAlignment(int row, int col) const {
    checkRow(row);
    checkCol(col);
    const Column& column = columns_[col];
    if (row == 0 || column.alignment != Alignment::General) {
        return row == 0 ? Alignment::LeftCenter : column.alignment;
    }
    const Variant& value = column.cells[row].value;
    const bool number = value.isNumeric() || (value.isText() && Decimal::parse(value.toText()).has_value());
    return number ? Alignment::RightCenter : Alignment::LeftCenter;
}

template <typename Apply>
void Grid::forEachCell(const CellRange& range, Apply apply) {
    const auto [row1, row2] = std::minmax(range.row1, range.row2);
    const auto [col1, col2] = std::minmax(range.col1, range.col2);
    checkRow(row1);
    checkRow(row2);
    checkCol(col1);
    checkCol(col2);
    for (int c = col1; c <= col2; ++c) {
        for (int r = row1; r <= row2; ++r) apply(columns_[c].cells[r].style);
    }
}

void Grid::setCellForeColor(const CellRange& range, Rgb color) {
    forEachCell(range, [&](CellStyle& style) { style.foreColor = color; });
}

void Grid::setCellFontBold(const CellRange& range, bool bold) {
    forEachCell(range, [&](CellStyle& style) { style.bold = bold; });
}

void Grid::setColAlignment(int col, Alignment alignment) {
    checkCol(col);
    columns_[col].alignment = alignment;
}

Alignment Grid::colAlignment(int col) const {
    checkCol(col);
    return columns_[col].alignment;
}

void Grid::setColFormat(int col, std::string_view format) {
    checkCol(col);
    if (!IsKnownDisplayFormat(format)) {
        throw Error(errc::kInvalidArgument, "Grid " + name_ + ": unsupported display format \"" + std::string(format) + "\"", "Grid");
    }
    columns_[col].format = std::string(format);
}

void Grid::autoSize(int col1, int col2) {
    const auto [first, last] = std::minmax(col1, col2);
    checkCol(first);
    checkCol(last);
    for (int c = first; c <= last; ++c) {
        int widest = 0;
        for (int r = 0; r < rows(); ++r) widest = std::max(widest, measure_(textMatrix(r, c), cellStyle(r, c).bold));
        columns_[c].width = std::max(widest + kAutoSizePadding, kFixedColWidth);
    }
}

void Grid::sort(int col, bool ascending) {
    checkCol(col);
    const std::vector<Cell>& keys = columns_[col].cells;
    std::vector<std::size_t> order(rowCount_ - 1);
    std::iota(order.begin(), order.end(), std::size_t{1});
    // Nulls first, then numbers by value, then texts; descending is the exact reverse.
    auto less = [&](std::size_t a, std::size_t b) {
        const Variant& x = keys[a].value;
        const Variant& y = keys[b].value;
        const int rankX = x.isNull() || x.isEmpty() ? 0 : x.isNumeric() ? 1 : 2;
        const int rankY = y.isNull() || y.isEmpty() ? 0 : y.isNumeric() ? 1 : 2;
        if (rankX != rankY) return rankX < rankY;
        if (rankX == 1) return x.toDecimal() < y.toDecimal();
        return x.toText() < y.toText();
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ascending ? less(a, b) : less(b, a); });
    for (Column& column : columns_) {
        std::vector<Cell> sorted{column.cells[0]};
        for (std::size_t r : order) sorted.push_back(column.cells[r]);
        column.cells = std::move(sorted);
    }
}

void Grid::setWidth(int twips) { move(left_, top_, twips, height_); }

void Grid::setHeight(int twips) { move(left_, top_, width_, twips); }

void Grid::move(int left, int top, int width, int height) {
    if (width < 0 || height < 0) {
        throw Error(errc::kInvalidArgument, "Grid " + name_ + ": a size cannot be negative", "Grid");
    }
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

}  // namespace vamrules::grid
