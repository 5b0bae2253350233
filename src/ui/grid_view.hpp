// What a presenter needs of a window's grid: its cells as text with their styles, its columns'
// keys and widths, its standard settings, and the few things the user may change (column width,
// column order, sort order). The grid model (src/grid) implements it; presenters draw through it
// and never see the record set behind it. Widths are in twips (15 twips to a pixel at 96 dpi).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vamrules::ui {

inline constexpr int kTwipsPerPixel = 15;

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The control's alignment numbers; General puts numbers right and text left.
enum class Alignment {
    LeftTop = 0, LeftCenter = 1, LeftBottom = 2, CenterTop = 3, CenterCenter = 4, CenterBottom = 5,
    RightTop = 6, RightCenter = 7, RightBottom = 8, General = 9,
};

struct CellStyle {
    std::optional<Rgb> foreColor;  // none: the view's default text colour
    bool bold = false;
    friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// The grid settings a window gives its grid once (the standard style). The numbers are the
// control's own: AllowUserResizing 3 = rows and columns, ExplorerBar 7 = sort and move columns,
// Editable 0 = read-only cells.
struct GridSettings {
    int rowHeightMin = 0;  // twips
    int autoSearch = 0;
    bool autoResize = false;
    int editable = 0;
    Rgb backColorBkg{128, 128, 128};
    int outlineBar = 0;
    int allowUserResizing = 0;
    int autoSizeMode = 0;
    int gridLinesFixed = 0;
    int explorerBar = 0;
    bool scrollTrack = false;
    int windowSetting = -1;  // the one further setting every window sets to 0 after the style

    bool userResizesColumns() const { return allowUserResizing == 1 || allowUserResizing == 3; }
    bool userResizesRows() const { return allowUserResizing == 2 || allowUserResizing == 3; }
    bool userSorts() const { return (explorerBar & 1) != 0; }
    bool userMovesColumns() const { return (explorerBar & 2) != 0; }
};

class GridView {
public:
    virtual ~GridView() = default;

    virtual const std::string& name() const = 0;
    virtual int rows() const = 0;  // the fixed header row included
    virtual int cols() const = 0;  // the fixed column included
    virtual int fixedRows() const = 0;
    virtual int fixedCols() const = 0;
    virtual std::string textMatrix(int row, int col) const = 0;
    virtual CellStyle cellStyle(int row, int col) const = 0;
    virtual Alignment cellAlignment(int row, int col) const = 0;  // never General: resolved per cell
    virtual std::string colKey(int col) const = 0;
    virtual int colWidth(int col) const = 0;
    virtual const GridSettings& settings() const = 0;

    // Placement in its window's client area (twips).
    virtual int left() const = 0;
    virtual int top() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void move(int left, int top, int width, int height) = 0;  // negative sizes raise

    // What the user may do, when the settings allow it.
    virtual void setColWidth(int col, int twips) = 0;
    virtual void setColPosition(int col, int position) = 0;
    virtual void sort(int col, bool ascending) = 0;
};

}  // namespace vamrules::ui
