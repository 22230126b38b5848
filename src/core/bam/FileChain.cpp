/*
 * Lists the blocks that one row of a block map marks, in chain order, and describes a mark as
 * text; both functions read the same mark bits.
 */
#include "bam/FileChain.h"

#include <algorithm>

namespace qv {

std::vector<ChainStep> fileChain(const BlockMap& map, int row) {
    std::vector<ChainStep> steps;
    for (int track = 1; track <= map.trackCount(); ++track) {
        for (int sector = 0; sector < sectorsOnTrack(track, map.dosType()); ++sector) {
            const ChainMark m = map.markAt(row, {track, sector});
            if (m == 0)
                continue;
            ChainStep s{{track, sector}, m, markRecord(m), markPosition(m)};
            if (m & kMarkInfoBlock) {
                // The info block follows the file's own chain, before the first record.
                s.record = 0;
                // Position 1 << 20 sorts it after every record-0 block whose position is below
                // that.
                s.position = 1 << 20;
            } else if (m & kMarkRecordStart) {
                // A record's first block carries the record number as its position.
                s.record = markPosition(m);
                // Example: a start mark whose position is 3 becomes record 3, position 1, ahead of
                // that record's later blocks.
                s.position = 1;
            }
            steps.push_back(s);
        }
    }
    // A stable sort keeps the track-then-sector scan order among equal keys.
    std::stable_sort(steps.begin(), steps.end(), [](const ChainStep& a, const ChainStep& b) {
        return a.record != b.record ? a.record < b.record : a.position < b.position;
    });
    return steps;
}

std::string markText(ChainMark m) {
    if (m == 0)
        return {};
    std::string s;
    // An info block mark wins over a record start; an illegal link is appended to any kind.
    if (m & kMarkInfoBlock) {
        s = "info block";
    } else if (m & kMarkRecordStart) {
        s = "record " + std::to_string(markPosition(m)) + " block 1";
    } else if (markRecord(m) != 0) {
        s = "record " + std::to_string(markRecord(m)) + " block " + std::to_string(markPosition(m));
    } else {
        s = "block " + std::to_string(markPosition(m));
    }
    if (m & kMarkIllegalLink)
        s += ", illegal link";
    return s;
}

}  // namespace qv
