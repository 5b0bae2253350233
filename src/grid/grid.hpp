// The grid every window shows its rows in (named `fg1` in each window). Bound to a record set it
// shows a fixed header row of field names (row 0), a fixed column 0, and one row per visible
// record from row 1 in record-set order; column c's key is its field name. Columns can be resized,
// moved (indexes then follow the new order), formatted and styled per cell; cells keep their
// style when their column moves or the rows are sorted. Widths and positions are twips.
//
// Indexes out of range raise Error(kInvalidArgument) naming the grid and the index.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "grid/text_width.hpp"
#include "ui/grid_view.hpp"
#include "vamrules/recordset.hpp"

namespace vamrules::grid {

using ui::Alignment;
using ui::CellStyle;
using ui::Rgb;

inline constexpr int kDefaultColWidth = 960;     // 64 pixels
inline constexpr int kFixedColWidth = 255;       // 17 pixels: the row-selector column
inline constexpr int kAutoSizePadding = 120;     // 4 pixels each side of the text
inline constexpr Rgb kRed{255, 0, 0};

// A block of cells, corners inclusive, in either order.
struct CellRange {
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
};

class Grid : public ui::GridView {
public:
    explicit Grid(std::string name = "fg1");

    const std::string& name() const override { return name_; }

    // Binding reads the visible rows through a clone, so the record set keeps its position.
    // Every earlier column, width, format and style is replaced.
    void setDataSource(const Recordset& recordset);
    const Recordset& dataSource() const { return source_; }
    Recordset& dataSource() { return source_; }

    int rows() const override { return static_cast<int>(rowCount_); }
    int cols() const override { return static_cast<int>(columns_.size()); }
    int fixedRows() const override { return 1; }
    int fixedCols() const override { return 1; }

    // Index of the column whose key equals `key` without regard to case; -1 when none.
    int colIndex(std::string_view key) const;
    std::string colKey(int col) const override;
    int colWidth(int col) const override;
    void setColWidth(int col, int twips) override;
    int colPos(int col) const;  // left edge: the widths of the columns before it
    void setColPosition(int col, int position) override;

    std::string textMatrix(int row, int col) const override;
    const Variant& cellValue(int row, int col) const;  // the bound value; Empty in fixed cells
    CellStyle cellStyle(int row, int col) const override;
    Alignment cellAlignment(int row, int col) const override;

    void setCellForeColor(const CellRange& range, Rgb color);
    void setCellFontBold(const CellRange& range, bool bold);
    void setColAlignment(int col, Alignment alignment);
    Alignment colAlignment(int col) const;
    // "" (none), "currency" or "###.##%"; anything else raises Error(kInvalidArgument).
    void setColFormat(int col, std::string_view format);

    // Fits the widths of columns col1..col2 to their texts (header included).
    void autoSize(int col1, int col2);
    void setTextMeasure(TextMeasure measure) { measure_ = std::move(measure); }

    // Stable sort of the data rows by one column: numbers by value, other cells by text.
    void sort(int col, bool ascending) override;

    const ui::GridSettings& settings() const override { return settings_; }
    ui::GridSettings& settings() { return settings_; }

    // Placement in the window (twips).
    int left() const override { return left_; }
    int top() const override { return top_; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void setWidth(int twips);   // a negative size raises Error(kInvalidArgument)
    void setHeight(int twips);
    void move(int left, int top, int width, int height) override;

private:
    struct Cell {
        Variant value;
        CellStyle style;
    };
    struct Column {
        std::string key;
        int width = kDefaultColWidth;
        Alignment alignment = Alignment::General;
        std::string format;
        std::vector<Cell> cells;  // one per grid row; cells[0] is the header
    };

    void checkRow(int row) const;
    void checkCol(int col) const;
    template <typename Apply>
    void forEachCell(const CellRange& range, Apply apply);

    std::string name_;
    Recordset source_;
    std::vector<Column> columns_;
    std::size_t rowCount_ = 1;
    ui::GridSettings settings_;
    TextMeasure measure_ = FixedCharacterWidth;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

}  // namespace vamrules::grid
