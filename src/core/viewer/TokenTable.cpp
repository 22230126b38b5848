/*
 * Keeps the BASIC token table as a row-major grid of strings and derives from it the lookups the
 * detokenizer reads. The grid is filled by the constructor (BASIC V2 only), fillDefaultTable,
 * setCell or fromCsv; rebuildTokenIndex then scans the odd code columns for tokenStops, the
 * special-characters and BASIC V2 columns and the mode list, which buildLinkTable, findToken and
 * keywordForV2Byte use. Grid changes leave that derived state as it was, so it matches the grid
 * only after the next rebuild; every change raises revision. loadFullTokenTable runs the start-up
 * sequence once: settings, custom or default table, colours, then the index.
 */
#include "viewer/TokenTable.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "host/Dialogs.h"
#include "settings/IniFile.h"
#include "settings/ListerOptions.h"
#include "support/Colour.h"

namespace qv {
namespace {

// cell returns a reference to this for coordinates outside the grid, so it must outlive every
// caller.
const std::string kEmpty;

bool enclosedInParentheses(const std::string& name) {
    return !name.empty() && name.front() == '(' && name.back() == ')';
}

// The lines of a text file: CR LF, LF and a lone CR end a line; a final line break
// does not start another line.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // "a\r\nb\n" gives "a" and "b"; "a\n\nb" gives "a", "" and "b", so blank lines keep
            // their row.
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// The separator of a token table file and how many of them its first line holds.
std::pair<char, int> detectSeparator(std::string_view firstLine) {
    bool quoted = false;
    char separator = 0;
    int count = 0;
    for (const char ch : firstLine) {
        if (ch == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        // The first character outside quotes that is not a letter or digit becomes the separator,
        // whatever it is, including a space; only that character is counted afterwards.
        // "Number;Name;Type" gives ';' and 2.
        if (separator == 0) {
            if (std::isalnum(static_cast<unsigned char>(ch)))
                continue;
            separator = ch;
            count = 1;
        } else if (ch == separator) {
            ++count;
        }
    }
    // A first line without any separator yields ',' and 0, which fromCsv reads as a one-column
    // grid.
    return {separator == 0 ? ',' : separator, count};
}

std::vector<std::string> splitCells(std::string_view line, char separator) {
    std::vector<std::string> cells;
    std::string current;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (quoted) {
            if (ch == '"') {
                // Inside quotes a doubled quote stands for one quote; a single quote ends the
                // quoted part, and more text may follow in the same cell.
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    current += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                current += ch;
            }
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == separator) {
            cells.push_back(std::move(current));
            current.clear();
        } else {
            current += ch;
        }
    }
    // The last cell is always pushed, so an empty line gives one empty cell and "a," gives "a" and
    // "".
    cells.push_back(std::move(current));
    return cells;
}

bool needsQuotes(const std::string& cell) {
    return std::any_of(cell.begin(), cell.end(), [](char ch) {
        const auto u = static_cast<unsigned char>(ch);
        // Matches what splitCells would otherwise misread on the way back: toCsv always separates
        // with ',', and quotes, spaces and control characters are protected by quoting too.
        return u < 0x20 || ch == ' ' || ch == '"' || ch == ',';
    });
}

std::string joinPath(const std::string& folder, const std::string& name) {
    // With no folder the bare file name is used, relative to the current directory.
    if (folder.empty())
        return name;
    return (std::filesystem::path(folder) / name).string();
}

}  // namespace

std::optional<int> parseTableNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && s[i] == '-') {
        negative = true;
        ++i;
    }
    // "$1F", "0x1F" and "x1F" all give 31; " -10" gives -10. A prefix with no digits after it, a
    // trailing blank or any other character gives none.
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    }
    if (i == s.size())
        return std::nullopt;
    long long value = 0;
    for (; i < s.size(); ++i) {
        const char ch = s[i];
        int digit;
        if (ch >= '0' && ch <= '9') {
            digit = ch - '0';
        } else if (base == 16 && ch >= 'a' && ch <= 'f') {
            digit = ch - 'a' + 10;
        } else if (base == 16 && ch >= 'A' && ch <= 'F') {
            digit = ch - 'A' + 10;
        } else {
            return std::nullopt;
        }
        value = value * base + digit;
        // Checked after every digit, so value never exceeds 0x7FFFFFFF before the next
        // multiplication and the long long cannot overflow.
        if (value > 0x7FFFFFFFLL)
            return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

std::string formatTokenCode(int code) {
    char buf[16];
    // 5 gives "0x05", 0x80 gives "0x80"; wider values keep all their hex digits.
    std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned>(code));
    return buf;
}

TokenTable::TokenTable() : TokenTable(nullptr) {}

TokenTable::TokenTable(Dialogs* dialogs) : tokenColours(defaultTokenColours()), dialogs_(dialogs) {
    // 25 columns by 135 rows; fillDefaultTable(false) then fills only the BASIC V2 columns 3 and
    // 4.
    resize(kDefaultColCount, kDefaultRowCount);
    fillDefaultTable(false);
    // The index is set by hand instead of by rebuildTokenIndex, so no messages are shown and
    // modeList stays empty; rows 8..84 hold the 77 codes 0x80..0xCB and 0xFF.
    tokenStops_.assign(static_cast<std::size_t>(cols_), tokenrow::FirstToken - 1);
    tokenStops_[3] = tokenrow::FirstToken + 76;  // 0x80-0xCB and 0xFF
    basicV2Set_ = 3;
}

void TokenTable::message(const std::string& text) const {
    if (dialogs_ != nullptr)
        dialogs_->message(text);
}

void TokenTable::resize(int cols, int rows) {
    // Negative sizes become 0; an unchanged size returns without raising revision.
    cols = std::max(cols, 0);
    rows = std::max(rows, 0);
    if (cols == cols_ && rows == rows_)
        return;
    ++revision_;
    std::vector<std::string> cells(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
    const int keepCols = std::min(cols, cols_);
    const int keepRows = std::min(rows, rows_);
    // Only the top-left block shared by both sizes moves over, re-indexed from the old width to
    // the new one; growing from 25x135 to 30x140 keeps every cell and leaves the new ones empty.
    for (int r = 0; r < keepRows; ++r) {
        for (int c = 0; c < keepCols; ++c) {
            cells[static_cast<std::size_t>(r) * cols + c] =
                std::move(cells_[static_cast<std::size_t>(r) * cols_ + c]);
        }
    }
    cells_ = std::move(cells);
    cols_ = cols;
    rows_ = rows;
}

const std::string& TokenTable::cell(int col, int row) const {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
        return kEmpty;
    return cells_[static_cast<std::size_t>(row) * cols_ + col];
}

void TokenTable::setCell(int col, int row, std::string text) {
    if (col < 0 || row < 0)
        return;
    // Writing past the edge grows the grid just enough, so setCell(30, 0, ...) on a 25-column grid
    // makes it 31 columns wide.
    if (col >= cols_ || row >= rows_)
        resize(std::max(cols_, col + 1), std::max(rows_, row + 1));
    ++revision_;
    cells_[static_cast<std::size_t>(row) * cols_ + col] = std::move(text);
}

int TokenTable::tokenStop(int col) const {
    // Out-of-range columns, and even text columns, read as 7, one row above the first code, so
    // searches over them find nothing.
    if (col < 0 || col >= static_cast<int>(tokenStops_.size()))
        return tokenrow::FirstToken - 1;
    return tokenStops_[static_cast<std::size_t>(col)];
}

bool TokenTable::selectable(int col) const {
    // Only the first Type "1" column counts as the special-characters set; rebuildTokenIndex sets
    // it before testing later columns.
    if (col == specialCharsSet_)
        return false;
    if (cell(col, tokenrow::Type) == "-")
        return false;
    const std::string& name = cell(col, tokenrow::Name);
    // A column with an empty name or a name in parentheses is not offered as a mode.
    return !name.empty() && !enclosedInParentheses(name);
}

int TokenTable::rebuildTokenIndex(int rememberedMode, bool translateSpecialchars) {
    ++revision_;
    modeList_.clear();
    modeColumns_.clear();
    tokenStops_.assign(static_cast<std::size_t>(cols_), tokenrow::FirstToken - 1);
    specialCharsSet_ = -1;
    basicV2Set_ = -1;
    // Only odd columns are code columns; their texts sit in c + 1. A stop is computed for every
    // odd column, selectable or not.
    for (int c = 1; c < cols_; c += 2) {
        const std::string& type = cell(c, tokenrow::Type);
        if (specialCharsSet_ == -1 && type == "1") {
            specialCharsSet_ = c;
        } else if (selectable(c)) {
            modeList_.push_back(cell(c, tokenrow::Name));
            modeColumns_.push_back(c);
            if (basicV2Set_ == -1 && type == "2")
                basicV2Set_ = c;
        }
        // The stop is the row before the first empty code cell: codes in rows 8..84 with row 85
        // empty give 84; an empty row 8 gives 7; a column full to the bottom gives rows - 1.
        int stop = rows_ - 1;
        for (int r = tokenrow::FirstToken; r < rows_; ++r) {
            if (cell(c, r).empty()) {
                stop = r - 1;
                break;
            }
        }
        tokenStops_[static_cast<std::size_t>(c)] = stop;
    }
    if (specialCharsSet_ == -1 && translateSpecialchars) {
        message(
            "TokenTable: No SpecialChars Table found (Type 1)...\nSpecialChars can't be "
            "displayed!");
    }
    if (basicV2Set_ == -1) {
        message(
            "TokenTable: No BASIC V2 Keyword Table found (Type 2)...\nBASIC V2 Keywords can't be "
            "displayed!");
    }
    // Selection happens after modeList is rebuilt, so a remembered index past a shortened list
    // falls back to 0.
    return selectMode(rememberedMode);
}

int TokenTable::selectMode(int rememberedMode) const {
    if (modeList_.empty())
        return -1;
    if (rememberedMode >= 0 && rememberedMode < static_cast<int>(modeList_.size()))
        return rememberedMode;
    return 0;
}

LinkTable TokenTable::buildLinkTable(int n, bool byIndex) const {
    int found = -1;
    int index = 0;
    const std::string typeText = std::to_string(n);
    for (int c = 1; c < cols_ && found < 0; c += 2) {
        if (!selectable(c))
            continue;
        // index counts selectable columns only, in the same order as rebuildTokenIndex fills
        // modeList, so a modeList position picks the matching column as long as the grid has not
        // changed since.
        if (byIndex ? index == n : cell(c, tokenrow::Type) == typeText)
            found = c;
        ++index;
    }
    if (found < 0) {
        // -1 is what selectMode returns for an empty modeList, so it gets its own message.
        if (byIndex && n == -1) {
            message("TokenTable: No Token Entries found...Can't detokenize!");
        } else if (byIndex) {
            message("TokenTable: ItemIndex " + typeText + " not found...Can't detokenize!");
        } else {
            message("TokenTable: Type " + typeText + " not found...Can't detokenize!");
        }
        return {};
    }
    LinkTable links{found};
    const int codeColumns = cols_ / 2;
    // Follows the Extension Of row from column to column: if column 5 holds "3" there and column 3
    // holds nothing, the result is {5, 3}. The chain ends at a cell that is no number or names an
    // even or out-of-range column, and at most cols / 2 extra steps stop a chain that loops.
    for (int step = 0; step < codeColumns; ++step) {
        const auto next = parseTableNumber(cell(links.back(), tokenrow::ExtensionOf));
        if (!next || *next <= 0 || *next >= cols_ || *next % 2 == 0)
            break;
        links.push_back(*next);
    }
    return links;
}

std::optional<int> TokenTable::findToken(int col, int code) const {
    int low = tokenrow::FirstToken;
    int high = tokenStop(col);
    if (high < low)
        return std::nullopt;
    const auto first = parseTableNumber(cell(col, low));
    const auto last = parseTableNumber(cell(col, high));
    // The range check against the first and last codes, and the binary search, both need the codes
    // in rows 8..tokenStop to be in ascending order.
    if (!first || !last || code < *first || code > *last)
        return std::nullopt;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const auto value = parseTableNumber(cell(col, middle));
        if (!value)
            return std::nullopt;
        if (code < *value) {
            high = middle - 1;
        } else if (code > *value) {
            low = middle + 1;
        } else {
            return middle;
        }
    }
    return std::nullopt;
}

std::optional<std::string> TokenTable::keywordForV2Byte(std::uint8_t byte) const {
    if (basicV2Set_ < 0)
        return std::nullopt;
    const auto row = findToken(basicV2Set_, byte);
    if (!row)
        return std::nullopt;
    // The result is the row of the code; the keyword text is the next column of that row.
    return cell(basicV2Set_ + 1, *row);
}

std::string TokenTable::toCsv() const {
    std::string out;
    out.reserve(cells_.size() * 6);
    for (int r = 0; r < rows_; ++r) {
        // A one-column row has no separator, so an empty cell is written as a quoted empty string
        // instead of a bare line break.
        if (cols_ == 1 && cell(0, r).empty()) {
            out += "\"\"";
        } else {
            for (int c = 0; c < cols_; ++c) {
                if (c > 0)
                    out += ',';
                const std::string& text = cell(c, r);
                if (!needsQuotes(text)) {
                    out += text;
                    continue;
                }
                out += '"';
                for (const char ch : text) {
                    if (ch == '"')
                        out += '"';
                    out += ch;
                }
                out += '"';
            }
        }
        out += "\r\n";
    }
    return out;
}

bool TokenTable::fromCsv(std::string_view text) {
    const std::vector<std::string_view> lines = splitLines(text);
    if (lines.empty())
        return false;
    const auto [separator, count] = detectSeparator(lines.front());
    const std::size_t cols = static_cast<std::size_t>(count) + 1;
    // Checked before allocating: a first line with 9 separators gives 10 columns, so more than
    // 209,715 lines are refused.
    if (cols * lines.size() > kMaxCells)
        return false;
    std::vector<std::string> cells(cols * lines.size());
    for (std::size_t r = 0; r < lines.size(); ++r) {
        std::vector<std::string> row = splitCells(lines[r], separator);
        // Cells beyond the column count of the first line are dropped.
        for (std::size_t c = 0; c < row.size() && c < cols; ++c) {
            cells[r * cols + c] = std::move(row[c]);
        }
    }
    // Only the grid is replaced; the index stays as it was until rebuildTokenIndex.
    ++revision_;
    cells_ = std::move(cells);
    cols_ = static_cast<int>(cols);
    rows_ = static_cast<int>(lines.size());
    return true;
}

bool TokenTable::loadTokenTableCsv(const std::string& path) {
    bool ok = false;
    try {
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        // A size that cannot be read, or one over 8 MiB, fails before the file is opened.
        if (!ec && size <= kMaxCsvBytes) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream buf;
            buf << in.rdbuf();
            if (in.good() || in.eof())
                ok = fromCsv(buf.str());
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        message("TokenTable: Failed to load Token Table File...using Default Table");
        // A failed read, including one where fromCsv refused the text and left the grid alone,
        // ends with the full default grid.
        fillDefaultTable(true);
    }
    return ok;
}

bool TokenTable::saveTokenTableCsv(const std::string& path) const {
    bool ok = false;
    try {
        const std::string text = toCsv();
        // Binary mode keeps the CR LF line ends exactly as toCsv wrote them; trunc drops any
        // longer old contents.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            out.flush();
            // The stream is checked after flush, so a failed write reports false.
            ok = static_cast<bool>(out);
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok)
        message("TokenTable: Failed to save Token Table File...");
    return ok;
}

std::array<Rgb, TokenTable::kColourCount> TokenTable::defaultTokenColours() {
    return {0x000000, 0x008000, 0x0000FF, 0x0080C0, 0x808080, 0xFF8000, 0xFF0000, 0,
            0,        0,        0,        0,        0,        0,        0,        0xFF0080};
}

void TokenTable::setStoredColours(const std::array<Colour, kColourCount>& stored) {
    // The settings keep 0x00BBGGRR; swapRedBlue turns each into 0xRRGGBB, and storedColours
    // applies it the other way.
    for (std::size_t i = 0; i < stored.size(); ++i)
        tokenColours[i] = swapRedBlue(stored[i]);
}

std::array<Colour, TokenTable::kColourCount> TokenTable::storedColours() const {
    std::array<Colour, kColourCount> stored{};
    for (std::size_t i = 0; i < stored.size(); ++i)
        stored[i] = swapRedBlue(tokenColours[i]);
    return stored;
}

void TokenTable::setCustomTable(bool use, std::string fileName) {
    useCustomTable_ = use;
    customTableFileName_ = std::move(fileName);
}

void TokenTable::setEditorSize(int width, int height) {
    editorWidth_ = width;
    editorHeight_ = height;
}

TokenTableSettings TokenTable::sizeSettings() const {
    TokenTableSettings s;
    s.tableWidth = editorWidth_;
    s.tableHeight = editorHeight_;
    return s;
}

int TokenTable::loadFullTokenTable(const LoadSettings& settings) {
    if (fullyLoaded_)
        return selectMode(settings.rememberedMode);
    try {
        const TokenTableSettings& stored = settings.stored;
        editorWidth_ = stored.tableWidth;
        editorHeight_ = stored.tableHeight;
        useCustomTable_ = stored.useCustomTable;
        customTableFileName_ = stored.customTableFileName;
        if (customTableFileName_.empty()) {
            customTableFileName_ = joinPath(settings.programFolder, "TokenTable.CSV");
        }
        std::error_code ec;
        // The error_code form makes a missing or unreadable path count as not a regular file
        // instead of throwing.
        if (useCustomTable_ && std::filesystem::is_regular_file(customTableFileName_, ec)) {
            // If this read fails, loadTokenTableCsv has already put the default table in place,
            // and useCustomTable stays set.
            loadTokenTableCsv(customTableFileName_);
        } else if (useCustomTable_) {
            message("TokenTable: Custom Token Table File " + customTableFileName_ +
                    " not found...\nUsing Default Token Table!");
            useCustomTable_ = false;
            // useCustomTable_ is cleared before the callback, so whatever it stores sees the table
            // already using the default.
            if (settings.customTableMissing)
                settings.customTableMissing();
            fillDefaultTable(true);
        } else {
            fillDefaultTable(true);
        }
        // Colours are applied whichever table was loaded; an exception before here keeps the
        // built-in colours instead.
        setStoredColours(stored.colors);
    } catch (const std::exception&) {
        message("TokenTable: Failed to Init Token Table...\nTrying to use Default Token Table!");
        tokenColours = defaultTokenColours();
        fillDefaultTable(true);
    }
    // The index is rebuilt on every path, including after the exception, and only then is the
    // table marked as loaded.
    const int mode = rebuildTokenIndex(settings.rememberedMode, settings.translateSpecialchars);
    fullyLoaded_ = true;
    return mode;
}

}  // namespace qv
