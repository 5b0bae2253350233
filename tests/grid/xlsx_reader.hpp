// Reading a written workbook back in tests: the parts of the .xlsx (a zip archive) by name, and a
// small scan of their XML elements. Enough for the sheet, the shared strings and the styles that
// libxlsxwriter writes; not a general XML parser.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vamrules::testing {

// Every part of the archive, by its path ("xl/worksheets/sheet1.xml"). Throws std::runtime_error.
std::map<std::string, std::string> ReadZipParts(const std::filesystem::path& archive);

struct XmlElement {
    std::map<std::string, std::string> attributes;
    std::string inner;  // the text between the tags; empty for <tag .../>
};

// The elements named `tag` in document order (elements of one name must not nest).
std::vector<XmlElement> Elements(const std::string& xml, const std::string& tag);

// The sheet's cells as the reader sees them.
struct XlsxCell {
    std::string text;    // a string cell's text, a number's digits, "" for a blank
    std::string type;    // "s" shared string, "n" number, "b" boolean, "blank"
    int style = 0;       // index into the cell formats
};

class Workbook {
public:
    explicit Workbook(const std::filesystem::path& file);

    const XlsxCell* cell(const std::string& reference) const;  // "A3"; nullptr when absent
    std::vector<std::string> mergedRanges() const;             // "A1:C1"
    int lastRow() const;                                       // 1-based, 0 for none

    // Properties of the format of a cell.
    std::string horizontal(const XlsxCell& cell) const;  // "left", "right", "center" or ""
    std::string vertical(const XlsxCell& cell) const;
    std::string fontName(const XlsxCell& cell) const;
    std::string fontSize(const XlsxCell& cell) const;
    // Style and colour of the four sides, such as "hair FF0000FF" each; "" for a side without a line.
    std::vector<std::string> borders(const XlsxCell& cell) const;
    double columnWidth(int column) const;  // 1-based; 0 when the sheet sets none

private:
    std::map<std::string, std::string> parts_;
    std::map<std::string, XlsxCell> cells_;
    std::vector<XmlElement> formats_, fonts_, borders_;
};

}  // namespace vamrules::testing
