#include "bam/Extraction.h"

#include <algorithm>
#include <cstdio>

#include "bam/BlockMap.h"
#include "bam/ErrorCodes.h"
#include "geos/GeosFile.h"
#include "host/Dialogs.h"
#include "image/Chain.h"
#include "image/Detection.h"
#include "image/DiskImage.h"
#include "listing/SubDirectory.h"

namespace qv {
namespace {

constexpr const char* kModule = "ViewFile";
constexpr int kTell = errorflag::OkOnly;  // OK only, the image path and the file's name
constexpr int kTellOpen = errorflag::TellImage | errorflag::NoFileCaption;

std::string tsText(TrackSector ts) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "(%02i/%02i)", ts.track, ts.sector);
    return buf;
}

}  // namespace

Extraction extractFile(const BlockMap& map, int row, ExtractMode mode, Dialogs& dialogs,
                       DamagePolicy policy) {
    Extraction x;
    if (row < 0)
        return x;
    if (!map.ownerReady()) {
        x.report = "ViewFile: Not ready...";
        dialogs.message(x.report);
        return x;
    }
    if (!map.ownersAllocated()) {
        x.report = "ViewFile: No BAM...";
        dialogs.message(x.report);
        return x;
    }
    if (row >= map.rowCount())
        return x;
    const std::string& path = map.imagePath();
    if (!holdingImageExists(path)) {
        x.report = "File not found...";
        dialogs.showError(kModule, path, "", x.report, errorflag::TellImage);
        return x;
    }
    std::optional<DiskImage> image = openHoldingImage(path);
    if (!image) {
        x.report = "Failed to open Image...";
        dialogs.showError(kModule, path, "", x.report, kTellOpen);
        return x;
    }
    const std::string& name = map.fileNames()[static_cast<std::size_t>(row)];
    const int dosType = map.dosType();
    image->setDosType(dosType);

    // The chain starts where the directory entry points, whatever the walk of the
    // owners marked there (a chain that loops back to its first block re-marks it).
    // A VLIR file whose index block carries the illegal-link bit has a bad record
    // pointer; it is not read as a plain chain.
    const std::optional<BlockMap::RowStart> start = map.rowStart(row);
    if (!start || (start->vlir && (map.markAt(row, start->first) & kMarkIllegalLink) != 0)) {
        x.report = "No (valid) Start Offset found...aborted";
        dialogs.showError(kModule, path, name, x.report, kTell);
        return x;
    }
    const TrackSector first = start->first;
    if (map.blockOffset(first) < 0) {
        x.damage.push_back({0, first, 0, illegalAddressText(first) + " in Pointer to File"});
        x.report = x.damage.back().text + ".\nFile corrupt!";
        dialogs.showError(kModule, path, name, x.report, kTell);
        return x;
    }
    x.firstBlockOffset = map.blockOffset(first);

    bool salvaging = policy == DamagePolicy::Salvage;
    bool asked = false;
    // Notes a damage; false when extraction is to stop there and give nothing.
    auto damaged = [&](ChainDamage d) {
        x.damage.push_back(std::move(d));
        if (salvaging)
            return true;
        if (policy == DamagePolicy::Ask) {
            asked = true;
            salvaging = dialogs.host().askYesNo(
                kModule, x.damage.back().text + ".\nFile corrupt!\nSave what could be read?",
                MessageIcon::Error);
        }
        return salvaging;
    };

    // Place in the chain (from 1) of every block met so far, by grid cell.
    std::vector<int> placeOf(static_cast<std::size_t>(kGridCells), 0);
    auto cell = [](TrackSector ts) {
        return static_cast<std::size_t>(ts.track * kGridSectors + ts.sector);
    };
    bool refused = false;
    TrackSector ts = first;
    for (int k = 1; ts.track != 0; ++k) {
        const std::optional<Block> block = image->readBlockAt(map.blockOffset(ts));
        if (!block) {
            refused = !damaged({k, ts, 0,
                                "Block: " + std::to_string(k) + " " + tsText(ts) +
                                    " lies past the end of the image"});
            break;
        }
        placeOf[cell(ts)] = k;
        if (const int code = map.errorCode(ts.track, ts.sector)) {
            if (!damaged({k, ts, code,
                          driveMessage(code, ts.track, ts.sector) +
                              " in Block: " + std::to_string(k)})) {
                refused = true;
                break;
            }
        }
        const Block& b = *block;
        std::span<const std::uint8_t> data(b.data() + 2,
                                           static_cast<std::size_t>(chainDataLength(b[0], b[1])));
        if (k == 1) {
            x.startAddress = b[2] | (b[3] << 8);
            if (mode == ExtractMode::ProgramWithoutStart)
                data = data.subspan(std::min<std::size_t>(2, data.size()));
        }
        x.data.insert(x.data.end(), data.begin(), data.end());

        const TrackSector next{b[0], b[1]};
        if (next.track == 0)
            break;
        if (map.blockOffset(next) < 0) {
            refused =
                !damaged({k, ts, 0, illegalAddressText(next) + " in Block: " + std::to_string(k)});
            break;
        }
        if (const int earlier = placeOf[cell(next)]) {
            refused = !damaged({k, ts, 0,
                                "Block: " + std::to_string(k) + " " + tsText(ts) +
                                    " links back to Block: " + std::to_string(earlier) + " " +
                                    tsText(next)});
            break;
        }
        ts = next;
    }

    if (x.damage.empty()) {
        x.status = ExtractStatus::Done;
        return x;
    }
    if (refused) {
        x.data.clear();
        x.startAddress = -1;
        x.report = x.damage.front().text + ".\nFile corrupt!";
        if (!asked)
            dialogs.showError(kModule, path, name, x.report, kTell);
        return x;
    }
    x.status = ExtractStatus::Salvaged;
    for (const ChainDamage& d : x.damage)
        x.report += d.text + ".\n";
    x.report += "File corrupt! What could be read was kept.";
    // After the question the first damage is known; later ones are still told.
    if (!asked || x.damage.size() > 1)
        dialogs.showError(kModule, path, name, x.report, kTell);
    return x;
}

ExtractToFileResult extractToFile(const BlockMap& map, int row, ExtractMode mode,
                                  const std::string& target, Dialogs& dialogs, DamagePolicy policy,
                                  const WriteHook& hook) {
    ExtractToFileResult r;
    r.extraction = extractFile(map, row, mode, dialogs, policy);
    if (r.extraction.status == ExtractStatus::Refused)
        return r;
    r.write = replaceFileContent(target, r.extraction.data, hook);
    r.written = r.write.ok;
    if (!r.written)
        dialogs.message("ViewFile: Failed to create Tempfile...aborted\n" + target);
    return r;
}

std::string exportFileName(const std::string& chosenFile, int row) {
    const std::string base =
        chosenFile.size() >= 4 ? chosenFile.substr(0, chosenFile.size() - 4) : std::string();
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_%03i.PRG", row + 1);
    return base + suffix;
}

ExportResult exportFiles(const BlockMap& map, const std::vector<int>& rows, ExtractMode mode,
                         const std::string& chosenFile, Dialogs& dialogs, DamagePolicy policy) {
    ExportResult r;
    std::vector<int> inListOrder = rows;
    std::sort(inListOrder.begin(), inListOrder.end());
    inListOrder.erase(std::unique(inListOrder.begin(), inListOrder.end()), inListOrder.end());
    for (const int row : inListOrder) {
        const ExtractToFileResult x =
            extractToFile(map, row, mode, exportFileName(chosenFile, row), dialogs, policy);
        if (!x.written) {
            r.stopped = true;
            break;
        }
        ++r.exported;
        if (x.extraction.status == ExtractStatus::Salvaged)
            ++r.salvaged;
    }
    r.message =
        std::to_string(r.exported) + " File(s) Exported to Folder " + folderPart(chosenFile);
    dialogs.message(r.message);
    return r;
}

}  // namespace qv
