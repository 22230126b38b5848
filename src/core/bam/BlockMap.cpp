/*
 * Builds the data behind the BAM viewer's grid from a disk image: `loadBam` detects the DOS type
 * (entering a subdirectory when the path names one) and fills one BAM character per block,
 * `loadErrors` turns the image's trailing error bytes into per-block DOS error codes, and
 * `showOwner` walks the directory to record, per file row, which blocks that file's chains pass
 * through. `refresh` drives these in that order, because `loadErrors` and the owner walk rely on
 * the `dosType_` and `errorInfoKind_` that `loadBam` sets. Owner grids exist only after
 * `allocateOwners`, and every `walkOwners` walk fills its rows in the shared `fileNames_`,
 * `fileLines_`, `subDirectoryNames_` and `rowStarts_` lists, one entry per row.
 */
#include "bam/BlockMap.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "bam/ErrorCodes.h"
#include "container/ImageSource.h"
#include "geos/GeosFile.h"
#include "host/Dialogs.h"
#include "image/Chain.h"
#include "image/Detection.h"
#include "image/DiskFormat.h"
#include "image/DiskImage.h"
#include "listing/DirectoryReader.h"
#include "listing/SubDirectory.h"
#include "settings/ListerOptions.h"
#include "support/Text.h"

namespace qv {
namespace {

// Module name given to the error dialogs of the directory walk.
constexpr const char* kModule = "ShowOwner";

// Error dialog shapes of the walk's reports; the second line, the file's name,
// is shown in the error-dialog font.
constexpr int kAskContinueOrImage =
    errorflag::NoSecondButton | errorflag::Line2ErrorFont;  // Continue, Abort Image
constexpr int kAskRecord = errorflag::Line2ErrorFont;       // Continue, Abort File, Abort Image
constexpr int kTellFile =
    errorflag::OkOnly | errorflag::Line2ErrorFont;  // OK, with the file's name

// Flat index into the grid arrays, one run of `kGridSectors` cells per track, starting with track
// 0; for example track 2 sector 3 is `2 * kGridSectors + 3`.
constexpr int cellIndex(int track, int sector) {
    return track * kGridSectors + sector;
}

// Uppercase hex with no padding or prefix; the crosslink message puts the "$" in front.
std::string hexUpper(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(value));
    return buf;
}

// Formats a block address in decimal and two-digit hex, for example track 18 sector 1 gives "18
// ($12) ; 1 ($01)"; only the low byte goes into the hex part.
std::string addressText(TrackSector ts) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%i ($%02X) ; %i ($%02X)", ts.track,
                  static_cast<unsigned>(ts.track & 0xFF), ts.sector,
                  static_cast<unsigned>(ts.sector & 0xFF));
    return buf;
}

}  // namespace

// State of one directory walk.
struct BlockMap::OwnerRun {
    // The image the walk reads; `walkFileChain` restores its position after each chain.
    DiskImage& image;
    BlockMapContext& context;
    // Refers to the map's own `fileNames_`, so a report sees the name `handleEntry` pushed for the
    // current row.
    const std::vector<std::string>& fileNames;
    // Set by `handleEntry` before it walks the entry's chains, so reports name that file.
    int row = 0;

    // Reports a problem of the current row's file; returns the user's choice.
    int report(const std::string& message, int flags) {
        // A row with no name yet gets an empty name line; the dialog's answer comes back as the
        // walk's result code.
        const std::string name = row < static_cast<int>(fileNames.size())
                                     ? fileNames[static_cast<std::size_t>(row)]
                                     : std::string();
        return context.dialogs.showError(kModule, image.path(), name, message, flags);
    }
};

BlockMap::BlockMap() {
    // A `'\0'` cell means no block, so a fresh map shows an empty grid.
    bamCells_.fill('\0');
}
BlockMap::~BlockMap() = default;
BlockMap::BlockMap(BlockMap&&) noexcept = default;
BlockMap& BlockMap::operator=(BlockMap&&) noexcept = default;

// The DOS type the user last chose in the extended-BAM question, clamped to 1..4, but only when
// that question's last answer was 1; otherwise 0. `refresh` reloads when it changes.
int chosenDosType(const Dialogs& dialogs) {
    const QuestionMemory& m = dialogs.memory(QuestionMode::ExtendedBam);
    return m.lastResult == 1 ? std::clamp(m.choice, 1, 4) : 0;
}

// `' '` for a free block, `'*'` for a used one, `'\0'` outside the grid or for a cell the loaded
// format does not have.
char BlockMap::bamCell(int track, int sector) const {
    return inGrid(track, sector) ? bamCells_[static_cast<std::size_t>(cellIndex(track, sector))]
                                 : '\0';
}

// 0 also when no error table has been allocated yet.
int BlockMap::errorCode(int track, int sector) const {
    if (!errorCodes_ || !inGrid(track, sector))
        return 0;
    return (*errorCodes_)[static_cast<std::size_t>(cellIndex(track, sector))];
}

// Drops the image's texts, rows and BAM characters but keeps `dosType_`, `trackCount_`, the error
// table and the owner grids; `clear` additionally zeroes the error codes and marks the owners not
// ready.
void BlockMap::forgetImage() {
    fileNames_.clear();
    fileLines_.clear();
    subDirectoryNames_.clear();
    rowStarts_.clear();
    bamCells_.fill('\0');
    diskHeader_.clear();
    blocksFree_ = 0;
    imagePath_.clear();
    errorInfoKind_ = 0;
    formatName_.clear();
    readOnly_ = false;
}

void BlockMap::clear() {
    forgetImage();
    if (errorCodes_)
        errorCodes_->fill(0);
    ownerReady_ = false;
}

// Returns false only when the image cannot be opened, leaving the map as it was; an unusable DOS
// type still returns true, with the image data forgotten and `dosType_` set to unusable. For a
// subdirectory path the detected type is set on the image first, so `findSubDirectory` reads with
// that format, and its result replaces the type.
bool BlockMap::loadBam(const std::string& path, BlockMapContext& ctx) {
    std::optional<DiskImage> opened = openHoldingImage(path);
    if (!opened)
        return false;
    DiskImage& image = *opened;
    bool abortRun = false;
    DetectContext detect{ctx.options, ctx.dialogs, abortRun, folderPart(path), nullptr};
    int type = detectDosType(image, false, detect);
    if (const std::optional<SubDirectoryPath> sub = splitSubDirectoryPath(path);
        sub && type != kDosUnusable) {
        image.setDosType(type);
        std::string error;
        type = findSubDirectory(image, sub->name, error);
        if (type == kDosUnusable)
            ctx.dialogs.showError("BAMViewer", path, "", error, errorflag::TellImage);
    }
    if (type == kDosUnusable) {
        forgetImage();
        dosType_ = kDosUnusable;
        return true;
    }
    dosType_ = type;
    image.setDosType(type);
    const DiskFormat& format = formatFor(type);
    trackCount_ = format.tracks;
    imagePath_ = path;
    // 2 for an image of exactly `kSize40Errors` bytes, 1 for any other image with error info, 0
    // without; `loadErrors` does nothing when it is 0.
    errorInfoKind_ = image.size() == kSize40Errors ? 2 : image.hasErrorInfo() ? 1 : 0;
    formatName_ = shownFormatName(image);
    readOnly_ = image.inMemory();

    const BamBlocks bam(image, format);
    // Refilled so that cells beyond the new format's tracks or sectors do not keep characters from
    // a larger image loaded earlier.
    bamCells_.fill('\0');
    for (int track = 1; track <= format.tracks; ++track) {
        for (int sector = 0; sector < format.sectorsOn(track); ++sector) {
            bamCells_[static_cast<std::size_t>(cellIndex(track, sector))] =
                bam.isFree(track, sector) ? ' ' : '*';
        }
    }
    return true;
}

// Returns false when the image has no error info or the table cannot be allocated. Old codes are
// zeroed first, so an image without error info shows none. The table is allocated once and kept. A
// failed reopen still returns true, with all codes 0.
bool BlockMap::loadErrors(const std::string& path, Dialogs& dialogs) {
    if (errorCodes_)
        errorCodes_->fill(0);
    if (errorInfoKind_ == 0)
        return false;
    if (!errorCodes_) {
        try {
            errorCodes_ = std::make_unique<std::array<std::uint8_t, kGridCells>>();
        } catch (const std::bad_alloc&) {
            dialogs.message("ShowError: Failed to allocate memory...aborted");
            return false;
        }
        errorCodes_->fill(0);
    }
    std::optional<DiskImage> image = openHoldingImage(path);
    if (!image)
        return true;
    // The error bytes follow the blocks of the format the file's size names. With
    // 40-track support off a 40-track image is read as 35 tracks: its first 683 error
    // bytes belong to them.
    const std::optional<SizeEntry> entry = formatForSize(image->size());
    const std::int64_t start = entry ? entry->errorBytesAt : 0;
    const DiskFormat& format = formatFor(dosType_);
    // One byte per block in track-then-sector order, preset to 1 (no error); a failed read resets
    // every byte to 1, so no block is marked.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(format.blocks), 1);
    if (!image->readAt(start, bytes))
        std::fill(bytes.begin(), bytes.end(), 1);
    std::size_t i = 0;
    for (int track = 1; track <= format.tracks; ++track) {
        for (int sector = 0; sector < format.sectorsOn(track); ++sector) {
            const std::uint8_t b = bytes[i++];
            // Byte 1 is skipped, keeping the cell's 0; any other byte is stored as the error code
            // `errorCodeForByte` maps it to.
            if (b != 1) {
                (*errorCodes_)[static_cast<std::size_t>(cellIndex(track, sector))] =
                    static_cast<std::uint8_t>(errorCodeForByte(b));
            }
        }
    }
    return true;
}

// One mark grid per directory row. Old grids are freed first, so all marks are lost and the owners
// are no longer ready. A negative capacity gives no grids. On `bad_alloc` the grids stay empty and
// false is returned.
bool BlockMap::allocateOwners(int capacity, Dialogs& dialogs) {
    freeOwners();
    try {
        ownerGrids_.resize(static_cast<std::size_t>(std::max(0, capacity)));
    } catch (const std::bad_alloc&) {
        ownerGrids_.clear();
        dialogs.message("ShowOwner: Failed to allocate memory...aborted");
        return false;
    }
    return true;
}

void BlockMap::freeOwners() {
    ownerGrids_.clear();
    // Gives the memory back instead of only emptying the vector.
    ownerGrids_.shrink_to_fit();
    ownerReady_ = false;
}

// A row beyond the allocated grids or a cell outside the grid is ignored without notice.
void BlockMap::setMark(int row, TrackSector ts, ChainMark mark) {
    if (row < 0 || row >= ownerCapacity() || !inGrid(ts.track, ts.sector))
        return;
    ownerGrids_[static_cast<std::size_t>(row)]
               [static_cast<std::size_t>(cellIndex(ts.track, ts.sector))] = mark;
}

// 0 means the row's file does not own the block.
ChainMark BlockMap::markAt(int row, TrackSector ts) const {
    if (row < 0 || row >= ownerCapacity() || !inGrid(ts.track, ts.sector))
        return 0;
    return ownerGrids_[static_cast<std::size_t>(row)]
                      [static_cast<std::size_t>(cellIndex(ts.track, ts.sector))];
}

// Only rows that both hold a file and have a grid are checked; a block that several files claim
// lists all their rows.
std::vector<int> BlockMap::ownersOf(TrackSector ts) const {
    std::vector<int> rows;
    const int n = std::min(rowCount(), ownerCapacity());
    for (int row = 0; row < n; ++row) {
        if (markAt(row, ts) != 0)
            rows.push_back(row);
    }
    return rows;
}

// Scans from track 0 sector 0, track by track, so when a mark occurs twice the lowest cell wins.
std::optional<TrackSector> BlockMap::findMark(int row, ChainMark mark) const {
    if (row < 0 || row >= ownerCapacity())
        return std::nullopt;
    const MarkGrid& grid = ownerGrids_[static_cast<std::size_t>(row)];
    for (int track = 0; track < kGridTracks; ++track) {
        for (int sector = 0; sector < kGridSectors; ++sector) {
            if (grid[static_cast<std::size_t>(cellIndex(track, sector))] == mark)
                return TrackSector{track, sector};
        }
    }
    return std::nullopt;
}

// Finds the block before or after `ts` in the same file chain by computing the neighbour's mark
// and searching for it. In a plain chain the marks are 1, 2, 3…, so backward from 1 gives nothing
// and forward from the last block finds no mark. A record-start mark holds the record number in
// its position bits, so record 3 goes forward to mark 3*4096+2.
std::optional<TrackSector> BlockMap::neighbour(int row, TrackSector ts,
                                               ChainDirection direction) const {
    const ChainMark m = markAt(row, ts);
    if (m == 0)
        return std::nullopt;
    const bool forward = direction == ChainDirection::Forward;
    ChainMark target = 0;
    if (m & kMarkRecordStart) {
        // From a record's first block: on to its second block, back to the index block.
        target = forward ? (m & kMarkPositionMask) * 4096 + 2 : 1;
    } else if (m & kMarkRecordMask) {
        const int position = m & kMarkPositionMask;
        if (forward) {
            target = m + 1;
        } else if (position > 2) {
            target = m - 1;
        } else if (position == 2) {
            target = (m >> kMarkRecordShift) | kMarkRecordStart;
        } else {
            return std::nullopt;
        }
    } else if (forward) {
        target = m + 1;
    } else if (m > 1) {
        target = m - 1;
    } else {
        return std::nullopt;
    }
    return findMark(row, target);
}

// Marks one chain of a file: record 0 is the file's own chain, record r the r-th VLIR record.
// Returns 1 to go on, 2 when a block could not be read, or the user's dialog answer. The image's
// read position is restored whatever the outcome.
int BlockMap::walkFileChain(OwnerRun& run, int row, TrackSector start, int record,
                            TrackSector indexBlock) {
    const std::int64_t savedPosition = run.image.tell();
    // A chain reaching this many blocks is taken as a loop through a corrupt BAM and stops there.
    const int bound = blockBoundFor(dosType_);
    TrackSector previous;
    bool limitReached = false;
    // The chain a mark belongs to: the record number, 0 for the file's own chain, -1 for
    // the info block.
    auto chainOf = [](ChainMark m) {
        if (m & kMarkInfoBlock)
            return -1;
        // A record-start mark stores its record number in the position bits.
        return (m & kMarkRecordStart) ? markPosition(m) : markRecord(m);
    };
    bool joined = false;
    const ChainResult result = walkChain(run.image, start, dosType_, [&](const ChainBlock& b) {
        const int k = b.index;
        // A chain that runs into blocks this file's walk has already marked for another
        // of its chains (VLIR records that start along one long chain) is not followed
        // again: the blocks behind are the file's already, and walking them once per
        // record would make the map quadratic in the blocks of the disk.
        const ChainMark owned = markAt(row, b.ts);
        // `k > 0` lets a chain's first block always take its mark, even over an earlier mark of
        // this file.
        if (k > 0 && owned != 0 && chainOf(owned) != record) {
            joined = true;
            return false;
        }
        ChainMark mark = 0;
        // Record 0 marks its blocks 1, 2, 3…; record r marks its first block `r |
        // kMarkRecordStart` and block k with `k + 1 + r * 4096`, so the third block (k = 2) of
        // record 2 gets 8195.
        if (k == 0)
            mark = record == 0 ? 1 : record | kMarkRecordStart;
        else
            mark = k + 1 + record * 4096;
        setMark(row, b.ts, mark);
        previous = b.ts;
        if (k == bound - 1) {
            limitReached = true;
            return false;
        }
        return true;
    });
    run.image.seek(savedPosition);

    if (limitReached) {
        const std::string message = "File exceeds " + std::to_string(bound) +
                                    " Blocks.\nBAM corrupt!\nContinue with next file?";
        return run.report(message, kAskContinueOrImage);
    }
    if (result.end == ChainEnd::Normal || joined)
        return 1;
    // Only a link to an address outside the disk gets its own report below.
    if (result.end != ChainEnd::IllegalLink || blockOffset(result.badLink) >= 0)
        return 2;  // the block could not be read

    const int k = result.blocks;
    const std::string illegal = illegalAddressText(result.badLink);
    // The directory entry's own start pointer is illegal, so no block carries the fault.
    if (record == 0 && k == 0) {
        return run.report(illegal + " in Pointer to File.\nFile corrupt!\nContinue with next File?",
                          kAskContinueOrImage);
    }
    if (record == 0) {
        // The last block walked holds the bad link; its mark becomes the block count with the
        // illegal-link flag.
        setMark(row, previous, k | kMarkIllegalLink);
        return run.report(illegal + " in Block: " + std::to_string(k) +
                              ".\nFile corrupt!\nContinue with next file?",
                          kAskContinueOrImage);
    }
    if (k == 0) {
        // The record's pointer in the index block is illegal, so the index block takes the flagged
        // mark.
        setMark(row, indexBlock, 1 | kMarkIllegalLink);
        return run.report(illegal + " in VLIR Record Block located at " + addressText(indexBlock) +
                              " , VLIR Record: " + std::to_string(record) +
                              "\nVLIR corrupt!\nContinue with next VLIR Record?",
                          kAskRecord);
    }
    // Also replaces the record-start mark when the record's first block holds the link.
    setMark(row, previous, (k + record * 4096) | kMarkIllegalLink);
    return run.report(illegal + " in Block: " + std::to_string(k) +
                          " , VLIR Record: " + std::to_string(record) +
                          " , VLIR Record Block located at " + addressText(indexBlock) +
                          "\nFile corrupt!\nContinue with next VLIR Record?",
                      kAskRecord);
}

// Walks every record listed in a VLIR index block, record number i + 1 for pointer i, up to 127
// pointers. Returns 1 when the index block is missing or off the disk; otherwise returns the first
// result other than 1 from a record walk, skipping any remaining records.
int BlockMap::walkVlirIndex(OwnerRun& run, int row, TrackSector indexBlock) {
    if (indexBlock.track == 0)
        return 1;
    const int offset = blockOffset(indexBlock);
    if (offset < 0)
        return 1;
    const std::vector<TrackSector> pointers = readVlirIndex(run.image, offset, 127);
    for (std::size_t i = 0; i < pointers.size(); ++i) {
        const TrackSector p = pointers[i];
        if (p.track > 0) {
            const int result = walkFileChain(run, row, p, static_cast<int>(i) + 1, indexBlock);
            if (result != 1)
                return result;
        } else if (p.sector == 0) {
            break;  // 0/0 ends the index
        }
        // 0 with another sector (0xFF: an unused record) is skipped.
    }
    return 1;
}

// Adds one directory entry as a new row: its listing name and line, its partition name, its start,
// and its block marks. Returns 1 only when a chain walk answered 3, and then sets `stop`; a
// zero-run stop under `abortImageAt0x00` returns 0. `walkOwners` has already checked that a grid
// exists for the row.
int BlockMap::handleEntry(OwnerRun& run, const DirEntry& e, bool& stop) {
    const ListerOptions& options = run.context.options;
    std::string prefix = e.blocksText;
    const ConversionChoice choice =
        chooseConversion(ListingTextKind::Entry, e.isGeos, options, run.context.charMode);
    const std::string name = convertListingText(choice, e.nameText, &prefix, options).listing;

    const int row = rowCount();
    run.row = row;
    fileNames_.push_back(trimBlanks(name));
    // The row's grid is zeroed so marks from an earlier image do not remain.
    ownerGrids_[static_cast<std::size_t>(row)].fill(0);

    const DiskFormat& format = formatFor(dosType_);
    subDirectoryNames_.push_back(format.isPartition(e.typeByte) ? partitionName(e) : std::string());
    // Records the first block, and whether the entry is a GEOS VLIR file.
    rowStarts_.push_back({e.firstBlock, e.isGeos && e.structure == 1});
    // Starts at 1 so a partition counts as walked.
    int chain = 1;
    if (format.isPartition(e.typeByte)) {
        // A partition owns its whole range of blocks.
        const std::vector<TrackSector> range = format.blockRange(e.firstBlock, e.blocks);
        for (std::size_t i = 0; i < range.size(); ++i)
            setMark(row, range[i], static_cast<ChainMark>(i + 1));
        // A shorter range means the partition runs past the disk; the blocks inside stay marked
        // and the walk goes on.
        if (static_cast<int>(range.size()) < e.blocks) {
            run.report("Partition of " + std::to_string(e.blocks) +
                           " Blocks leaves the disk.\nFile corrupt!",
                       kTellFile);
        }
    } else {
        chain = walkFileChain(run, row, e.firstBlock, 0, {});
    }
    int records = 1;
    // The info block and VLIR records are handled only after the file chain walked cleanly; an
    // info pointer off the disk is reported and not marked.
    if (chain == 1 && e.isGeos) {
        const TrackSector info = e.infoBlock;
        if (info.track != 0) {
            if (blockOffset(info) < 0) {
                run.report(illegalAddressText(info) + " in Pointer to Info Block.\nFile corrupt!",
                           kTellFile);
            } else {
                setMark(row, info, kMarkInfoBlock);
            }
        }
        if (e.structure == 1)
            records = walkVlirIndex(run, row, e.firstBlock);
    }
    // The entry's line is still listed, without its type, before the walk stops.
    if (options.abortImageAt0x00 && e.zeroRun) {
        fileLines_.push_back(prefix + name);
        stop = true;
        return 0;
    }
    const bool star = !e.typeText.empty() && e.typeText.front() == '*';
    // A type text beginning with `'*'` is joined without the separating blank.
    fileLines_.push_back(prefix + name + (star ? "" : " ") + e.typeText);
    if (chain == 3 || records == 3) {
        stop = true;
        return 1;
    }
    return 0;
}

// Reads the header (blocks free, disk name) and then follows the directory's block chain from the
// first directory block. It stops at a zero track link, at a link back to the header block, at an
// unreadable block, at a crosslink, or at the block limit. Every directory block supplies eight
// entries to `handleEntry`.
OwnerWalk BlockMap::walkOwners(const std::string& path, BlockMapContext& ctx) {
    std::optional<DiskImage> opened = openHoldingImage(path);
    if (!opened)
        return OwnerWalk::NotOpened;
    DiskImage& image = *opened;
    image.setDosType(dosType_);
    const ListerOptions& options = ctx.options;

    const DiskHeader header = readHeader(image, options);
    blocksFree_ = header.blocksFree;
    const ConversionChoice headerChoice =
        chooseConversion(ListingTextKind::Header, header.geosDisk, options, ctx.charMode);
    diskHeader_ = convertListingText(headerChoice, header.headerText, nullptr, options).listing;

    OwnerRun run{image, ctx, fileNames_};
    std::vector<int> visited;
    const DiskFormat& format = formatFor(dosType_);
    const int maxFiles = format.fileLimit(options.maxFiles);
    // Grids are made, or remade, only when there are too few for this format's file limit.
    if (ownerCapacity() < maxFiles && !allocateOwners(maxFiles, ctx.dialogs))
        return OwnerWalk::NoGrids;
    const int headerOffset = format.headerOffset();
    int offset = format.firstDirectoryOffset();
    while (offset >= 0 && offset != headerOffset) {
        // Each block holds 8 entries, so with a limit of 144 files the 19th block is refused (18 *
        // 8 >= 144).
        if (static_cast<int>(visited.size()) * 8 >= maxFiles) {
            ctx.dialogs.showError(
                kModule, path, "",
                "Max " + std::to_string(maxFiles) + " Files allowed!\nImage aborted!",
                errorflag::TellImage);
            return OwnerWalk::Stopped;
        }
        const std::optional<Block> block = image.readBlockAt(offset);
        // An unreadable directory block ends the walk as complete, keeping the rows already made.
        if (!block)
            return OwnerWalk::Complete;
        const TrackSector link{(*block)[0], (*block)[1]};
        const int next = blockOffset(link);
        visited.push_back(offset);
        bool crosslinked = false;
        // A link to a block already visited would loop; this block's entries are still handled,
        // then the walk stops.
        if (link.track != 0 && std::find(visited.begin(), visited.end(), next) != visited.end()) {
            ctx.dialogs.showError(kModule, path, "",
                                  "Directoryentry $" + hexUpper(next) +
                                      " is crosslinked to a previous directoryentry!\nBAM could be "
                                      "corrupted!\nImage aborted after this entry!",
                                  errorflag::TellImage);
            crosslinked = true;
        }
        for (int slot = 0; slot < 8; ++slot) {
            DirEntry e = decodeEntry(*block, slot, offset, options.dirAbortWithNull);
            // Partition formats take their type text from the type byte.
            if (format.partitions)
                partitionTypeText(e.typeByte, e.typeText);
            // Deleted entries take no row unless the options show them.
            if (e.typeText == "SCR" && !options.showDeletedFiles)
                continue;
            if (rowCount() >= ownerCapacity()) {
                // The grids were made for fewer files than the options now allow.
                ctx.dialogs.showError(
                    kModule, path, "",
                    "Max " + std::to_string(ownerCapacity()) + " Files allowed!\nImage aborted!",
                    errorflag::TellImage);
                return OwnerWalk::Stopped;
            }
            bool stop = false;
            const int result = handleEntry(run, e, stop);
            if (stop)
                return result == 0 ? OwnerWalk::Complete : OwnerWalk::Stopped;
        }
        if (crosslinked)
            return OwnerWalk::Stopped;
        if (link.track == 0)
            return OwnerWalk::Complete;
        offset = next;
    }
    return OwnerWalk::Complete;
}

// Empty for a row that does not exist.
std::optional<BlockMap::RowStart> BlockMap::rowStart(int row) const {
    if (row < 0 || row >= static_cast<int>(rowStarts_.size()))
        return std::nullopt;
    return rowStarts_[static_cast<std::size_t>(row)];
}

// Empty for a row out of range or without a partition name, and when the image path already names
// a subdirectory; otherwise the image path plus "/" plus the name.
std::string BlockMap::subDirectoryPath(int row) const {
    if (row < 0 || row >= static_cast<int>(subDirectoryNames_.size()) ||
        subDirectoryNames_[static_cast<std::size_t>(row)].empty() ||
        splitSubDirectoryPath(imagePath_)) {
        return {};
    }
    return imagePath_ + "/" + subDirectoryNames_[static_cast<std::size_t>(row)];
}

// Requires allocated grids; clears the row lists and walks again. The first file is selected and
// the owners are marked ready only when the image opened and at least one row was made, even if
// the walk stopped early.
OwnerWalk BlockMap::showOwner(const std::string& path, BlockMapContext& ctx) {
    if (!ownersAllocated())
        return OwnerWalk::NoGrids;
    ownerReady_ = false;
    fileNames_.clear();
    fileLines_.clear();
    subDirectoryNames_.clear();
    rowStarts_.clear();
    const OwnerWalk result = walkOwners(path, ctx);
    if (result != OwnerWalk::NotOpened && rowCount() > 0) {
        selectedFile_ = 0;
        ownerReady_ = true;
    }
    return result;
}

// Brings the map up to date with `currentImage`. A missing image empties the map. A change of
// image, BAM option bits or chosen DOS type, a first call, or `force` means a reload, and so does
// owners that are still not ready. When the owners are ready the map is left unchanged.
RefreshOutcome BlockMap::refresh(const std::string& currentImage, BlockMapContext& ctx,
                                 bool force) {
    // The rows the last image's format needs: a D81's directory holds more entries than
    // the file limit of the options.
    const int ownerRows = formatFor(dosType_).fileLimit(ctx.options.maxFiles);
    if (ownersAllocated() && ownerCapacity() != ownerRows)
        allocateOwners(ownerRows, ctx.dialogs);

    if (currentImage.empty() || !holdingImageExists(currentImage)) {
        clear();
        // An empty path clears without a message; only a named image that is missing is reported.
        if (!currentImage.empty()) {
            ctx.dialogs.showError("BAMViewer", currentImage, "", "File not found...",
                                  errorflag::TellImage);
        }
        return RefreshOutcome::Emptied;
    }
    const int chosen = chosenDosType(ctx.dialogs);
    if (!loadedOnce_ || force || ctx.options.bamOptionBits != lastOptionBits_ ||
        currentImage != lastImage_ || chosen != lastChosenDosType_) {
        ownerReady_ = false;
    }
    if (ownerReady_)
        return RefreshOutcome::Unchanged;

    loadedOnce_ = true;
    lastImage_ = currentImage;
    lastOptionBits_ = ctx.options.bamOptionBits;
    lastChosenDosType_ = chosen;
    if (!loadBam(currentImage, ctx))
        return RefreshOutcome::Unchanged;  // could not be opened: the map stays as it was
    loadErrors(currentImage, ctx.dialogs);
    // Owners are walked only when grids were allocated beforehand and the DOS type is usable.
    if (ownersAllocated() && dosType_ != kDosUnusable)
        showOwner(currentImage, ctx);
    return RefreshOutcome::Reloaded;
}

}  // namespace qv
