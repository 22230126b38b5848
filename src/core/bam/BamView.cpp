/*
 * Provides the display logic of the BAM view as plain functions on a BlockMap and a few layout
 * structs. It covers DOS-type names, the error-code legend, keyboard steps through the grid,
 * caption and status texts, each cell's colours and labels, and window sizing. In grid
 * coordinates, a column is a track and row r is sector r-1. Row 0 holds the track numbers and
 * column 0 the sector numbers. The layout functions build on one another: fitBamLayout shrinks
 * cells through bamClientWidth and bamClientHeight, and gridCellRect and gridCellAt convert
 * between cells and pixels with the same step sizes.
 */
#include "bam/BamView.h"

#include <algorithm>
#include <cstdio>

#include "bam/ErrorCodes.h"

namespace qv {
namespace {

// Passes the value twice, whole and as its low byte, so trackText(18) gives "Track: 18 ($12)".
std::string format(const char* pattern, int a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a, static_cast<unsigned>(a & 0xFF));
    return buf;
}

}  // namespace

const char* dosTypeName(int dosType) {
    switch (dosType) {
        case kDosStandard:
            return "standard";
        case kDosSpeedDos:
            return "SpeedDOS";
        case kDosDolphinDos:
            return "DolphinDOS";
        case kDosPrologicDos:
            return "PrologicDOS";
        case kDosD71:
            return "1571 double-sided";
        case kDosD81:
            return "1581";
        default:
            return "not usable";
    }
}

// Collects each distinct nonzero error code over every sector, sorted ascending. A map without
// error info gives an empty legend, and a code errorText does not know gets an empty text.
std::vector<ErrorLegendLine> errorLegend(const BlockMap& map) {
    std::vector<int> codes;
    if (map.hasErrorInfo()) {
        for (int track = 1; track <= map.trackCount(); ++track) {
            for (int sector = 0; sector < sectorsOnTrack(track, map.dosType()); ++sector) {
                const int code = map.errorCode(track, sector);
                if (code != 0 && std::find(codes.begin(), codes.end(), code) == codes.end())
                    codes.push_back(code);
            }
        }
        std::sort(codes.begin(), codes.end());
    }
    std::vector<ErrorLegendLine> lines;
    for (const int code : codes)
        lines.push_back({code, errorText(code).value_or("")});
    return lines;
}

// Row 1 is sector 0, so a valid row runs from 1 to the sector count of that track.
bool isBlockCell(const BlockMap& map, int column, int row) {
    return column >= 1 && column <= map.trackCount() && row >= 1 &&
           row <= sectorsOnTrack(column, map.dosType());
}

// Returns the default cell when the map has no tracks, and {1, 1} when the starting cell is not a
// block. Each step is clamped at the grid's edge.
GridCell stepCell(const BlockMap& map, GridCell from, GridStep step) {
    if (map.trackCount() < 1)
        return {};
    if (!isBlockCell(map, from.column, from.row))
        return {1, 1};
    int column = from.column;
    int row = from.row;
    switch (step) {
        case GridStep::Left:
            column = std::max(1, column - 1);
            break;
        case GridStep::Right:
            column = std::min(map.trackCount(), column + 1);
            break;
        case GridStep::Up:
            row = std::max(1, row - 1);
            break;
        case GridStep::Down:
            row = std::min(sectorsOnTrack(column, map.dosType()), row + 1);
            break;
        case GridStep::FirstSector:
            row = 1;
            break;
        case GridStep::LastSector:
            row = sectorsOnTrack(column, map.dosType());
            break;
    }
    // Left and Right can land on a track with fewer sectors, so the row is clamped again: stepping
    // Right from row 21 onto a 19-sector track gives row 19.
    return {column, std::min(row, sectorsOnTrack(column, map.dosType()))};
}

std::string loadedCaption(const BlockMap& map) {
    std::string caption = kBamCaptionLoaded;
    if (map.readOnly())
        caption += " - " + map.formatName() + ", read-only";
    return caption;
}

// Blocks with an error code are captioned "Error Info", the rest "BAM". A negative offset from
// blockOffset is shown as $00000.
std::string blockCaption(const BlockMap& map, TrackSector ts) {
    const char* lead = map.errorCode(ts.track, ts.sector) != 0 ? "Error Info" : "BAM";
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "%s -> Track: %02i ($%02X) ; Sector: %02i ($%02X) => Offset: $%05X", lead,
                  ts.track, static_cast<unsigned>(ts.track & 0xFF), ts.sector,
                  static_cast<unsigned>(ts.sector & 0xFF),
                  static_cast<unsigned>(std::max(0, map.blockOffset(ts))));
    return buf;
}

std::string fileOffsetStatusText(int offset) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Fileoffset: $%05X", static_cast<unsigned>(offset));
    return buf;
}

std::string startAddressText(int address) {
    char buf[32];
    // Only the low 16 bits are shown, so 0x10801 prints as $0801.
    std::snprintf(buf, sizeof buf, "Startaddress: $%04X", static_cast<unsigned>(address & 0xFFFF));
    return buf;
}

std::string blockOffsetText(int offset) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Offset: $%05X", static_cast<unsigned>(offset));
    return buf;
}

std::string trackText(int track) {
    return format("Track: %i ($%02X)", track);
}

std::string sectorText(int sector) {
    return format("Sector: %i ($%02X)", sector);
}

// Each colour is returned as 0xRRGGBB; GeosInfo works out to 0xFF0080.
int cellColourValue(CellColour colour) {
    switch (colour) {
        case CellColour::Red:
            return 0xFF0000;
        case CellColour::Green:
            return 0x008000;
        case CellColour::Fuchsia:
            return 0xFF00FF;
        case CellColour::Blue:
            return 0x0000FF;
        case CellColour::Yellow:
            return 0xFFFF00;
        case CellColour::GeosInfo:
            return 255 * 65536 + 0 * 256 + 128;
        case CellColour::None:
        case CellColour::Black:
            return 0;
    }
    return 0;
}

// The error code always goes in the top-right corner. Until block owners are known, only a red
// frame for an error is added. Otherwise the chain mark of the selected file picks the frame and
// the labels. An error or an illegal link turns any marked frame fuchsia, and the bottom labels
// are shown only when showChain is set.
CellLook cellLook(const BlockMap& map, TrackSector ts, bool showChain) {
    CellLook look;
    const int code = map.errorCode(ts.track, ts.sector);
    if (code != 0)
        look.topRight = std::to_string(code);
    if (!map.ownerReady()) {
        if (code != 0)
            look.frame = CellColour::Red;
        return look;
    }
    const ChainMark m = map.markAt(map.selectedFile(), ts);
    std::string bottomLeft, bottomRight;
    if (m == 0) {
        look.frame = code != 0 ? CellColour::Red : CellColour::None;
        return look;
    }
    if (m & kMarkInfoBlock) {
        bottomLeft = "info";
        look.frame = CellColour::GeosInfo;
    } else if (m & kMarkRecordStart) {
        bottomLeft = "1";
        bottomRight = std::to_string(markPosition(m));
        look.frame = CellColour::Blue;
    } else if (markRecord(m) != 0) {
        bottomLeft = std::to_string(markPosition(m));
        bottomRight = std::to_string(markRecord(m));
        look.frame = CellColour::Yellow;
    } else {
        bottomLeft = std::to_string(markPosition(m));
        look.frame = CellColour::Green;
    }
    if (code != 0 || (m & kMarkIllegalLink))
        look.frame = CellColour::Fuchsia;
    if (showChain) {
        look.bottomLeft = bottomLeft;
        look.bottomRight = bottomRight;
    }
    return look;
}

// With a row height of 24, grid text is 8 with chain labels and 12 without, and overlay text is 7
// or 9.
int gridFontSize(int rowHeight, bool showChain) {
    return showChain ? rowHeight / 3 : rowHeight / 2;
}

int overlayFontSize(int rowHeight, bool showChain) {
    return showChain ? rowHeight / 4 + 1 : rowHeight / 3 + 1;
}

int errorCodeFontSize(int rowHeight) {
    return overlayFontSize(rowHeight, false);
}

// Height is rows plus a line above, between and below them, plus the strip and 2 pixels, capped by
// the screen height when that is known. With 22 rows of 20, 1-pixel lines and a 20-pixel strip:
// 440 + 23 + 20 + 2 = 485.
int bamClientHeight(const BamLayout& l, int rows) {
    const int h = rows * l.rowHeight + (rows + 1) * l.lineWidth + l.stripHeight + 2;
    return l.screenHeight > 0 ? std::min(h, l.screenHeight) : h;
}

int bamClientWidth(const BamLayout& l, int columns) {
    const int grid = columns * l.columnWidth + (columns + 1) * l.lineWidth;
    // With a file list, its width, its border and 1 pixel are added; without one, 4 pixels.
    const int w = l.fileListWidth > 0 ? grid + l.fileListWidth + l.fileListBorder + 1 : grid + 4;
    return l.screenWidth > 0 ? std::min(w, l.screenWidth) : w;
}

// Works backward from a client height to the row height that fills it. It never returns less than
// 0, and gives the current row height when there are no rows.
int bamRowHeightFor(const BamLayout& l, int rows, int clientHeight) {
    if (rows <= 0)
        return l.rowHeight;
    return std::max(0, (clientHeight - (rows + 1) * l.lineWidth - l.stripHeight) / rows);
}

int bamColumnWidthFor(const BamLayout& l, int columns, int clientWidth) {
    if (columns <= 0)
        return l.columnWidth;
    const int available = clientWidth - l.fileListWidth;
    return std::max(0, (available - (columns + 1) * l.lineWidth) / columns);
}

// Shrinks cells only when the grid would not fit on the screen, keeping every cell between
// kBamSmallestCell and its current size. For example, 35 columns of 24 with 1-pixel lines and a
// 205-pixel list part need 1081 pixels; on an 800-pixel screen, (800 - 205 - 36) / 35 gives
// columns of 15.
BamFit fitBamLayout(const BamLayout& l, int columns, int rows) {
    BamLayout fit = l;
    if (l.screenWidth > 0 && columns > 0) {
        BamLayout open = l;
        open.screenWidth = 0;
        if (bamClientWidth(open, columns) > l.screenWidth) {
            const int extra = bamClientWidth(open, columns) -
                              gridWidth({l.columnWidth, l.rowHeight, l.lineWidth}, columns);
            fit.columnWidth =
                std::max(kBamSmallestCell,
                         std::min(l.columnWidth,
                                  (l.screenWidth - extra - (columns + 1) * l.lineWidth) / columns));
        }
    }
    if (l.screenHeight > 0 && rows > 0) {
        BamLayout open = l;
        open.screenHeight = 0;
        if (bamClientHeight(open, rows) > l.screenHeight) {
            const int extra = l.stripHeight + 2 + (rows + 1) * l.lineWidth;
            fit.rowHeight =
                std::max(kBamSmallestCell, std::min(l.rowHeight, (l.screenHeight - extra) / rows));
        }
    }
    BamFit r;
    r.columnWidth = fit.columnWidth;
    r.rowHeight = fit.rowHeight;
    r.clientWidth = bamClientWidth(fit, columns);
    r.clientHeight = bamClientHeight(fit, rows);
    // The uncapped sizes are compared with the capped client size, so scrolls is set when even the
    // smallest cells do not fit.
    fit.screenWidth = fit.screenHeight = 0;
    r.scrolls =
        bamClientWidth(fit, columns) > r.clientWidth || bamClientHeight(fit, rows) > r.clientHeight;
    return r;
}

// The viewer is narrowed until it and the list fit side by side on the screen. It is moved left so
// the list's right edge stays on screen, but never left of screenX. On a 1920-pixel screen at 0, a
// viewer of 800 at x 1500 with a 300-pixel list moves to 820, and the list goes to 1620.
UndockedPlacement undockedPlacement(int screenX, int screenWidth, int viewerX, int viewerWidth,
                                    int listWidth) {
    UndockedPlacement p;
    p.viewerWidth = viewerWidth;
    if (p.viewerWidth + listWidth > screenWidth)
        p.viewerWidth = std::max(0, screenWidth - listWidth);
    p.viewerX = std::min(viewerX, screenX + screenWidth - listWidth - p.viewerWidth);
    p.viewerX = std::max(p.viewerX, screenX);
    p.listX = p.viewerX + p.viewerWidth;
    return p;
}

// Columns and rows count from 0, and the first line is skipped: with 1-pixel lines and 24-pixel
// columns, column 2 starts at x 51.
GridRect gridCellRect(const GridGeometry& g, int column, int row) {
    return {g.lineWidth + column * (g.columnWidth + g.lineWidth),
            g.lineWidth + row * (g.rowHeight + g.lineWidth), g.columnWidth, g.rowHeight};
}

// Inverts gridCellRect: with the same sizes, x 75 falls on the line after column 2, so it gives
// the default cell, as do points before the first line or past the grid.
GridCell gridCellAt(const GridGeometry& g, int columns, int rows, int x, int y) {
    const int stepX = g.columnWidth + g.lineWidth;
    const int stepY = g.rowHeight + g.lineWidth;
    if (stepX <= 0 || stepY <= 0 || x < g.lineWidth || y < g.lineWidth)
        return {};
    const int column = (x - g.lineWidth) / stepX;
    const int row = (y - g.lineWidth) / stepY;
    if (column >= columns || row >= rows)
        return {};
    // The line behind a cell belongs to no cell.
    if ((x - g.lineWidth) % stepX >= g.columnWidth || (y - g.lineWidth) % stepY >= g.rowHeight)
        return {};
    return {column, row};
}

int gridWidth(const GridGeometry& g, int columns) {
    return columns * g.columnWidth + (columns + 1) * g.lineWidth;
}

int gridHeight(const GridGeometry& g, int rows) {
    return rows * g.rowHeight + (rows + 1) * g.lineWidth;
}

// Row 0 shows track numbers and column 0 shows sector numbers, with the corner left empty. Other
// cells show the map's character only for real blocks, and a zero character shows nothing.
std::string gridCellText(const BlockMap& map, int column, int row) {
    if (row == 0)
        return column > 0 ? std::to_string(column) : std::string();
    if (column == 0)
        return std::to_string(row - 1);
    const char c = map.bamCell(column, row - 1);
    return isBlockCell(map, column, row) && c != '\0' ? std::string(1, c) : std::string();
}

}  // namespace qv
