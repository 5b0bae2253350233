// The zip walk (central directory, stored or deflated entries through zlib) and the XML scan.
#include "xlsx_reader.hpp"

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace vamrules::testing {

namespace {

// Reads four bytes at at, least significant byte first, so at + 4 must not pass the end of data;
// for example 01 02 00 00 gives 513. Only the top byte is widened before its shift, since a byte
// promoted to int and shifted by 24 can overflow a signed int.
std::uint32_t Read32(const std::string& data, std::size_t at) {
    return static_cast<std::uint8_t>(data[at]) | static_cast<std::uint8_t>(data[at + 1]) << 8 |
           static_cast<std::uint8_t>(data[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[at + 3])) << 24;
}

// The same little-endian read over two bytes.
std::uint16_t Read16(const std::string& data, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(data[at]) | static_cast<std::uint8_t>(data[at + 1]) << 8);
}

// Negative window bits select raw deflate with no zlib header, as zip entries store it. The output
// buffer has exactly the uncompressed size from the central directory, and a single Z_FINISH call
// must reach Z_STREAM_END; a truncated stream or a buffer that is too small throws.
std::string Inflate(const std::string& compressed, std::size_t size) {
    std::string out(size, '\0');
    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::runtime_error("inflateInit2 failed");
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("a zip entry does not inflate");
    return out;
}

}  // namespace

std::map<std::string, std::string> ReadZipParts(const std::filesystem::path& archive) {
    std::ifstream in(archive, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + archive.string());
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string data = buffer.str();
    // The end-of-central-directory record is searched from the back, so its last occurrence is
    // used; its field at offset 10 holds the entry count and the one at 16 holds where the central
    // directory starts.
    const std::size_t end = data.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos) throw std::runtime_error(archive.string() + " is not a zip archive");
    std::size_t entry = Read32(data, end + 16);
    std::map<std::string, std::string> parts;
    for (int count = Read16(data, end + 10); count > 0; --count) {
        // In each central header, offset 10 holds the method, 20 and 24 the compressed and plain
        // sizes, 28 to 32 the lengths of the name, extra field and comment, 42 the offset of the
        // local header, and the name itself starts at 46.
        const int method = Read16(data, entry + 10);
        const std::uint32_t compressedSize = Read32(data, entry + 20), size = Read32(data, entry + 24);
        const int nameLength = Read16(data, entry + 28), extraLength = Read16(data, entry + 30), commentLength = Read16(data, entry + 32);
        const std::string name = data.substr(entry + 46, nameLength);
        const std::uint32_t local = Read32(data, entry + 42);
        // The data follows the 30-byte local header and that header's own name and extra lengths,
        // read at 26 and 28, since they need not match the central header's.
        const std::size_t start = local + 30 + Read16(data, local + 26) + Read16(data, local + 28);
        const std::string stored = data.substr(start, compressedSize);
        // Method 0 means the data is stored as is; any other method goes to Inflate as deflate,
        // and a repeated name keeps the last entry.
        parts[name] = method == 0 ? stored : Inflate(stored, size);
        // The next central header follows this one's variable parts; for example a 20-byte name
        // with no extra field or comment moves on by 66 bytes.
        entry += 46 + nameLength + extraLength + commentLength;
    }
    return parts;
}

std::vector<XmlElement> Elements(const std::string& xml, const std::string& tag) {
    std::vector<XmlElement> elements;
    // The tag must be followed by whitespace, "/" or ">", so "font" does not match "<fonts" and
    // "c" does not match "<col"; group 1 holds the attributes and group 2 the slash of a
    // self-closing element, which the lazy attribute match leaves to it.
    const std::regex open("<" + tag + "(\\s[^>]*?)?(/?)>");
    // Only names of letters and colons are taken, and values are kept as written, with no entity
    // decoding.
    const std::regex attribute("([A-Za-z:]+)=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), open); it != std::sregex_iterator(); ++it) {
        XmlElement element;
        const std::string attributes = (*it)[1];
        for (auto a = std::sregex_iterator(attributes.begin(), attributes.end(), attribute); a != std::sregex_iterator(); ++a) {
            element.attributes[(*a)[1]] = (*a)[2];
        }
        if ((*it)[2] != "/") {
            const std::size_t from = it->position() + it->length();
            // The inner text runs to the first closing tag of that name, which is why elements of
            // one name cannot nest; with no closing tag, substr takes the rest of the document.
            const std::size_t to = xml.find("</" + tag + ">", from);
            element.inner = xml.substr(from, to - from);
        }
        elements.push_back(std::move(element));
    }
    return elements;
}

Workbook::Workbook(const std::filesystem::path& file) : parts_(ReadZipParts(file)) {
    std::vector<std::string> strings;
    // operator[] turns a missing shared-strings part into an empty one, so a workbook without
    // strings still loads; the sheet and styles parts use at() and throw when absent. Each string
    // takes only its first <t>, and an <si> with none gives "".
    for (const XmlElement& si : Elements(parts_["xl/sharedStrings.xml"], "si")) {
        const auto texts = Elements(si.inner, "t");
        strings.push_back(texts.empty() ? std::string() : texts.front().inner);
    }
    for (const XmlElement& c : Elements(parts_.at("xl/worksheets/sheet1.xml"), "c")) {
        XlsxCell cell;
        cell.style = c.attributes.count("s") ? std::stoi(c.attributes.at("s")) : 0;
        const auto values = Elements(c.inner, "v");
        // A cell with no t attribute is a number when it has a <v> and "blank" when it has none;
        // for shared strings, the value is an index into the strings read above.
        const std::string type = c.attributes.count("t") ? c.attributes.at("t") : (values.empty() ? "blank" : "n");
        cell.type = type;
        if (!values.empty()) cell.text = type == "s" ? strings.at(std::stoul(values.front().inner)) : values.front().inner;
        cells_[c.attributes.at("r")] = cell;
    }
    const std::string& styles = parts_.at("xl/styles.xml");
    const auto cellXfs = Elements(styles, "cellXfs");
    // Only the first cellXfs list is used, since a cell's s attribute indexes it; fonts and
    // borders are taken in document order, so the fontId and borderId of a format index them.
    formats_ = Elements(cellXfs.at(0).inner, "xf");
    fonts_ = Elements(styles, "font");
    borders_ = Elements(styles, "border");
}

const XlsxCell* Workbook::cell(const std::string& reference) const {
    const auto found = cells_.find(reference);
    // The pointer stays valid only as long as this Workbook.
    return found == cells_.end() ? nullptr : &found->second;
}

std::vector<std::string> Workbook::mergedRanges() const {
    std::vector<std::string> ranges;
    // The ranges come back in the order the sheet lists them.
    for (const XmlElement& m : Elements(parts_.at("xl/worksheets/sheet1.xml"), "mergeCell")) ranges.push_back(m.attributes.at("ref"));
    return ranges;
}

int Workbook::lastRow() const {
    int last = 0;
    for (const auto& [reference, cell] : cells_) {
        // The row number is everything from the first digit, so "C6" gives 6.
        last = std::max(last, std::stoi(reference.substr(reference.find_first_of("0123456789"))));
    }
    return last;
}

std::string Workbook::horizontal(const XlsxCell& cell) const {
    // Uses the first <alignment> of the cell's format and gives "" when it is missing or lacks the
    // attribute.
    const auto alignment = Elements(formats_.at(cell.style).inner, "alignment");
    return alignment.empty() || !alignment[0].attributes.count("horizontal") ? "" : alignment[0].attributes.at("horizontal");
}

std::string Workbook::vertical(const XlsxCell& cell) const {
    const auto alignment = Elements(formats_.at(cell.style).inner, "alignment");
    return alignment.empty() || !alignment[0].attributes.count("vertical") ? "" : alignment[0].attributes.at("vertical");
}

std::string Workbook::fontName(const XlsxCell& cell) const {
    // The format's fontId selects the font, and its first <name> gives the value; any missing part
    // throws through at().
    const auto& font = fonts_.at(std::stoul(formats_.at(cell.style).attributes.at("fontId")));
    return Elements(font.inner, "name").at(0).attributes.at("val");
}

std::string Workbook::fontSize(const XlsxCell& cell) const {
    const auto& font = fonts_.at(std::stoul(formats_.at(cell.style).attributes.at("fontId")));
    return Elements(font.inner, "sz").at(0).attributes.at("val");
}

std::vector<std::string> Workbook::borders(const XlsxCell& cell) const {
    const auto& border = borders_.at(std::stoul(formats_.at(cell.style).attributes.at("borderId")));
    std::vector<std::string> sides;
    // The sides come back in this order; a side with no style gives "", and a side with a style
    // but no colour gives the style followed by a trailing space.
    for (const char* side : {"left", "right", "top", "bottom"}) {
        const auto found = Elements(border.inner, side);
        if (found.empty() || !found[0].attributes.count("style")) {
            sides.emplace_back();
            continue;
        }
        const auto color = Elements(found[0].inner, "color");
        sides.push_back(found[0].attributes.at("style") + " " + (color.empty() ? "" : color[0].attributes.at("rgb")));
    }
    return sides;
}

double Workbook::columnWidth(int column) const {
    for (const XmlElement& col : Elements(parts_.at("xl/worksheets/sheet1.xml"), "col")) {
        // The first <col> range that holds the column wins, and the width is returned as stored,
        // with the writer's padding included.
        if (std::stoi(col.attributes.at("min")) <= column && column <= std::stoi(col.attributes.at("max"))) {
            return std::stod(col.attributes.at("width"));
        }
    }
    return 0;
}

}  // namespace vamrules::testing
