#include "listing/SubDirectory.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "container/ImageSource.h"
#include "image/Detection.h"
#include "image/DiskFormat.h"
#include "listing/DirectoryReader.h"

namespace qv {
namespace {

// The stored name compared to a typed name, letter case ignored.
bool nameMatches(const DirEntry& e, const std::string& name) {
    const std::string stored = partitionName(e);
    if (stored.size() != name.size())
        return false;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(stored[i])) !=
            std::toupper(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

}  // namespace

bool isSubDirectoryOf(const std::string& path, const std::string& image) {
    return !image.empty() && path.size() > image.size() + 1 &&
           path.compare(0, image.size(), image) == 0 && path[image.size()] == '/';
}

std::optional<DiskImage> openHoldingImage(const std::string& path) {
    return openImage(locate(path));
}

bool holdingImageExists(const std::string& path) {
    return imageExists(path) || splitSubDirectoryPath(path);
}

std::string partitionName(const DirEntry& e) {
    std::size_t n = 0;
    while (n < e.name.size() && e.name[n] != 0xA0)
        ++n;
    return std::string(e.name.begin(), e.name.begin() + static_cast<std::ptrdiff_t>(n));
}

std::optional<SubDirectoryPath> splitSubDirectoryPath(const std::string& path) {
    const Location where = locate(path);
    if (!where.hasSubDirectory())
        return std::nullopt;
    return SubDirectoryPath{where.image().shown(), where.subDirectoryName()};
}

int findSubDirectory(DiskImage& image, const std::string& name, std::string& error) {
    const DiskFormat& root = formatFor(image.dosType());
    if (!root.partitions) {
        error = "\"" + name + "\": a " + root.name + " image has no sub-directories";
        return kDosUnusable;
    }
    // The root directory as it is stored, followed as far as it goes without a loop.
    std::vector<int> seen;
    int offset = root.firstDirectoryOffset();
    while (offset > 0 && seen.size() < static_cast<std::size_t>(root.blocks)) {
        if (std::find(seen.begin(), seen.end(), offset) != seen.end())
            break;
        seen.push_back(offset);
        const std::optional<Block> block = image.readBlockAt(offset);
        if (!block)
            break;
        for (int slot = 0; slot < 8; ++slot) {
            const DirEntry e = decodeEntry(*block, slot, offset, 0);
            if (e.typeByte == 0 || !nameMatches(e, name))
                continue;
            if (!root.isPartition(e.typeByte)) {
                error = "\"" + name + "\" is a " + e.typeText + " file, not a partition";
                return kDosUnusable;
            }
            // A sub-directory is whole tracks, at least three of them, from sector 0 of
            // its first track to at most the disk's last, with a header and BAM of its own
            // in its first track. Whatever rule fails is the reason given.
            const std::string partition = "\"" + name + "\" is a partition, not a sub-directory (";
            const int tracks = e.blocks / root.maxSectors;
            const int last = e.firstBlock.track + tracks - 1;
            std::string broken;
            if (e.blocks < 3 * root.maxSectors) {
                broken = std::to_string(e.blocks) + " blocks, less than the " +
                         std::to_string(3 * root.maxSectors) + " of three whole tracks";
            } else if (e.blocks % root.maxSectors != 0) {
                broken = std::to_string(e.blocks) + " blocks are no whole number of tracks of " +
                         std::to_string(root.maxSectors) + " blocks";
            } else if (e.firstBlock.sector != 0 || e.firstBlock.track < 1) {
                broken = "it starts at track " + std::to_string(e.firstBlock.track) + " sector " +
                         std::to_string(e.firstBlock.sector) + ", not at sector 0 of a track";
            } else if (last > root.tracks) {
                broken = "it runs to track " + std::to_string(last) + ", past the last track " +
                         std::to_string(root.tracks);
            }
            if (!broken.empty()) {
                error = partition + broken + ")";
                return kDosUnusable;
            }
            const int dosType = subDirectoryDosType(e.firstBlock.track);
            const DiskFormat& sub = formatFor(dosType);
            const std::optional<Block> header = image.readBlock(sub.header);
            const int dosAt = sub.nameAt + 21;
            if (!header || (*header)[static_cast<std::size_t>(dosAt)] != sub.dosType[0] ||
                (*header)[static_cast<std::size_t>(dosAt + 1)] != sub.dosType[1]) {
                error = partition + "it holds no header and BAM of its own)";
                return kDosUnusable;
            }
            return dosType;
        }
        const TrackSector link{(*block)[0], (*block)[1]};
        if (link.track == 0)
            break;
        offset = root.offsetOf(link);
    }
    error = "\"" + name + "\": no partition of that name";
    return kDosUnusable;
}

}  // namespace qv
