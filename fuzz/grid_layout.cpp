// Fuzz target: layout files. The input is the file a window's grid layout is read from (a
// persisted record set). Loading never reports anything and must leave the grid whole: the same
// columns, possibly moved. Saving over a damaged file may fail with vamrules::Error; when it
// succeeds, a fresh grid loaded from the saved file must get the layout the first grid had.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_target.hpp"
#include "grid/grid.hpp"
#include "grid/grid_layout.hpp"
#include "scratch_folder.hpp"
#include "targets.hpp"
#include "vamrules/error.hpp"

namespace vamrules::fuzz {
namespace {

constexpr const char* kModule = "frmFuzz";
constexpr const char* kFile = "Fuzz.DAT";

Recordset boundRows() {
    std::vector<FieldDefinition> fields = {
        {"Goods_No", DataType::VarChar, 20, 0, 0, "Goods", true},
        {"Goods_Name", DataType::VarChar, 40, 0, 0, "Goods", false},
        {"Quantity", DataType::Integer, 4, 0, 0, "Goods", false},
    };
    return Recordset::fromRows(std::move(fields), {{"A001", "Shirt", std::int32_t{3}}}, CursorType::Static,
                               LockType::Optimistic);
}

struct Layout {
    std::vector<std::string> keys;
    std::vector<int> widths;
    int gridWidth = 0;
    bool operator==(const Layout&) const = default;
};

Layout layoutOf(const grid::Grid& g) {
    Layout layout{{}, {}, g.width()};
    for (int col = 0; col < g.cols(); ++col) {
        layout.keys.push_back(g.colKey(col));
        layout.widths.push_back(g.colWidth(col));
    }
    return layout;
}

grid::Grid loadedGrid() {
    grid::Grid g;
    g.setDataSource(boundRows());
    grid::LoadGridLayout(g, kModule, kFile, true);
    return g;
}

void useScratchHome() {
    static const bool done = [] { return setenv("VAMRULES_HOME", scratchFolder().c_str(), 1) == 0; }();
    if (!done) std::abort();
}

}  // namespace

VAMRULES_FUZZ_TARGET(gridLayout) {
    useScratchHome();
    std::filesystem::create_directories(grid::LayoutFolder());
    writeFile(grid::LayoutFolder() / kFile, asText(data, size));

    const grid::Grid first = loadedGrid();
    std::vector<std::string> keys = layoutOf(first).keys;
    std::vector<std::string> expected = layoutOf(loadedGrid()).keys;  // a second load of the same file
    fuzzInvariant(keys == expected, "loading a file twice gives the same column order");
    std::sort(keys.begin(), keys.end());
    fuzzInvariant(keys == std::vector<std::string>{"", "Goods_Name", "Goods_No", "Quantity"},
                  "loading keeps every column");

    try {
        grid::SaveGridLayout(first, kModule, kFile);
    } catch (const Error&) {
        return 0;
    }
    fuzzInvariant(layoutOf(loadedGrid()) == layoutOf(first), "a saved layout loads back as it was");
    return 0;
}

}  // namespace vamrules::fuzz
