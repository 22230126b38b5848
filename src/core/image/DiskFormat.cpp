#include "image/DiskFormat.h"

#include <algorithm>
#include <cctype>

namespace qv {
namespace {

// Sectors of a track in the 1541's four speed zones (also each side of a 1571 disk).
int zoneSectors(int track) {
    if (track <= 17)
        return 21;
    if (track <= 24)
        return 19;
    if (track <= 30)
        return 18;
    return 17;
}

void fillTrackStarts(DiskFormat& f) {
    int block = 0;
    for (int track = 1; track <= f.tracks; ++track) {
        f.trackStart[static_cast<std::size_t>(track)] = block;
        block += f.sectorsOn(track);
    }
    f.trackStart[static_cast<std::size_t>(f.tracks + 1)] = block;
    f.blocks = block;
}

DiskFormat d64(int tracks, int extendedAt, int nameAt) {
    DiskFormat f;
    f.family = FormatFamily::D64;
    f.name = "D64";
    f.extension = ".D64";
    f.tracks = tracks;
    f.maxSectors = 21;
    f.header = {18, 0};
    f.nameAt = nameAt;
    f.firstDirectory = {18, 1};
    f.uncounted = {18, 0};
    f.bamRuns[0] = {{18, 0}, 1, 35, 4, 4, 1, 3};
    f.bamRunCount = 1;
    if (extendedAt >= 0) {
        f.bamRuns[1] = {{18, 0}, 36, 40, extendedAt, 4, 1, 3};
        f.bamRunCount = 2;
    }
    f.dosType = {'2', 'A'};
    fillTrackStarts(f);
    f.size = static_cast<std::int64_t>(f.blocks) * kBlockSize;
    f.sizeWithErrors = f.size + f.blocks;
    return f;
}

DiskFormat d71() {
    DiskFormat f = d64(35, -1, 0x90);
    f.family = FormatFamily::D71;
    f.name = "D71";
    f.extension = ".D71";
    f.tracks = 70;
    f.uncounted = {18, 53};
    // Side two: bitmaps in track 53 sector 0, three bytes a track; counts in the header.
    f.bamRuns[1] = {{53, 0}, 36, 70, 0, 3, 0, 3};
    f.bamRunCount = 2;
    f.countRuns[0] = {{18, 0}, 36, 70, 0xDD, 1, 0, 0};
    f.countRunCount = 1;
    f.sidesFlagAt = 3;
    f.firstSideTwoTrack = 36;
    fillTrackStarts(f);
    f.size = static_cast<std::int64_t>(f.blocks) * kBlockSize;
    f.sizeWithErrors = f.size + f.blocks;
    return f;
}

DiskFormat d81() {
    DiskFormat f;
    f.family = FormatFamily::D81;
    f.name = "D81";
    f.extension = ".D81";
    f.tracks = 80;
    f.maxSectors = 40;
    f.header = {40, 0};
    f.nameAt = 0x04;
    f.firstDirectory = {40, 3};
    f.uncounted = {40, 0};
    // Two BAM blocks of 40 tracks each: a count and five bitmap bytes a track.
    f.bamRuns[0] = {{40, 1}, 1, 40, 0x10, 6, 1, 5};
    f.bamRuns[1] = {{40, 2}, 41, 80, 0x10, 6, 1, 5};
    f.bamRunCount = 2;
    f.dosType = {'3', 'D'};
    f.directoryEntries = 37 * 8;
    f.partitions = true;
    fillTrackStarts(f);
    f.size = static_cast<std::int64_t>(f.blocks) * kBlockSize;
    f.sizeWithErrors = f.size + f.blocks;
    return f;
}

DiskFormat d81SubDirectory(int firstTrack) {
    DiskFormat f = d81();
    f.header = {firstTrack, 0};
    f.firstDirectory = {firstTrack, 3};
    f.uncounted = {firstTrack, firstTrack};
    // The BAM keeps an entry for every track of the disk; those outside the
    // partition are allocated.
    f.bamRuns[0].block = {firstTrack, 1};
    f.bamRuns[1].block = {firstTrack, 2};
    return f;
}

constexpr int kSubDirectoryDosTypes = 0x100;  // + the partition's first track

struct Formats {
    DiskFormat standard = d64(35, -1, 0x90);
    DiskFormat speedDos = d64(40, 0xC0, 0x90);
    DiskFormat dolphinDos = d64(40, 0xAC, 0x90);
    DiskFormat prologicDos = d64(40, 0x90, 0xA4);
    DiskFormat d71Format = d71();
    DiskFormat d81Format = d81();
    std::array<DiskFormat, kMaxTracksAll> subDirectories = [] {
        std::array<DiskFormat, kMaxTracksAll> all;
        for (int t = 1; t <= kMaxTracksAll; ++t)
            all[static_cast<std::size_t>(t - 1)] = d81SubDirectory(t);
        return all;
    }();
};

const Formats& formats() {
    static const Formats f = [] {
        Formats all;
        all.prologicDos.dosType = {'2', 'P'};
        return all;
    }();
    return f;
}

}  // namespace

int DiskFormat::sectorsOn(int track) const {
    if (track < 1 || track > tracks)
        return 0;
    switch (family) {
        case FormatFamily::D64:
            return zoneSectors(track);
        case FormatFamily::D71:
            return zoneSectors(track > 35 ? track - 35 : track);
        case FormatFamily::D81:
            return 40;
    }
    return 0;
}

int DiskFormat::offsetOf(TrackSector ts) const {
    if (ts.track == 0)
        return 0;
    if (ts.track < 1 || ts.track > tracks || ts.sector < 0)
        return -1;
    const auto t = static_cast<std::size_t>(ts.track);
    if (ts.sector >= trackStart[t + 1] - trackStart[t])
        return -1;
    return (trackStart[t] + ts.sector) * kBlockSize;
}

TrackSector DiskFormat::blockAt(int offset) const {
    if (offset < 0 || offset % kBlockSize != 0)
        return {};
    const int block = offset / kBlockSize;
    for (int track = 1; track <= tracks; ++track) {
        const int next = trackStart[static_cast<std::size_t>(track + 1)];
        if (block < next)
            return {track, block - trackStart[static_cast<std::size_t>(track)]};
    }
    return {};
}

void partitionTypeText(std::uint8_t typeByte, std::string& typeText) {
    if (typeByte == 0 || (typeByte & 7) != 5)
        return;
    const std::size_t at = typeText.find("???");
    if (at != std::string::npos)
        typeText.replace(at, 3, "CBM");
}

std::vector<TrackSector> DiskFormat::blockRange(TrackSector first, int count) const {
    std::vector<TrackSector> range;
    TrackSector ts = first;
    if (ts.track == 0 || offsetOf(ts) < 0)
        return range;
    while (static_cast<int>(range.size()) < count && ts.track <= tracks) {
        range.push_back(ts);
        if (++ts.sector >= sectorsOn(ts.track))
            ts = {ts.track + 1, 0};
    }
    return range;
}

int subDirectoryDosType(int firstTrack) {
    return kSubDirectoryDosTypes + firstTrack;
}

bool isSubDirectoryDosType(int dosType) {
    return dosType > kSubDirectoryDosTypes && dosType <= kSubDirectoryDosTypes + kMaxTracksAll;
}

const DiskFormat& formatFor(int dosType) {
    const Formats& f = formats();
    if (isSubDirectoryDosType(dosType))
        return f.subDirectories[static_cast<std::size_t>(dosType - kSubDirectoryDosTypes - 1)];
    switch (dosType) {
        case kDosSpeedDos:
            return f.speedDos;
        case kDosDolphinDos:
            return f.dolphinDos;
        case kDosPrologicDos:
            return f.prologicDos;
        case kDosD71:
            return f.d71Format;
        case kDosD81:
            return f.d81Format;
        default:
            return f.standard;
    }
}

std::optional<SizeEntry> formatForSize(std::int64_t size) {
    for (const int dosType : {kDosStandard, kDosSpeedDos, kDosD71, kDosD81}) {
        const DiskFormat& f = formatFor(dosType);
        if (size == f.size || size == f.sizeWithErrors)
            return SizeEntry{size, dosType == kDosSpeedDos ? kDosStandard : dosType,
                             size == f.sizeWithErrors, f.size};
    }
    return std::nullopt;
}

namespace {

// Every extension the program reads without asking: the disk images (and the formats
// decoded into one, G64 and T64), then the archives
// whose members are images (".tar.gz" ends in ".GZ", ".tar.bz2" in ".BZ2"). The file dialogs' mask
// is built from the same table.
struct KnownExtension {
    const char* upper;
    bool archive;
};
constexpr KnownExtension kKnownExtensions[] = {
    {".D64", false}, {".D71", false}, {".D81", false}, {".G64", false}, {".T64", false},
    {".ZIP", true},  {".7Z", true},   {".RAR", true},  {".LHA", true},  {".LZH", true},
    {".TAR", true},  {".TGZ", true},  {".TBZ", true},  {".TBZ2", true}, {".TXZ", true},
    {".GZ", true},   {".BZ2", true},  {".XZ", true},   {".LZMA", true},
};

bool knownExtension(const std::string& e, bool archive) {
    for (const KnownExtension& k : kKnownExtensions) {
        if (k.archive == archive && e == k.upper)
            return true;
    }
    return false;
}

}  // namespace

bool isOwnExtension(const std::string& e) {
    return knownExtension(e, false);
}

bool isArchiveExtension(const std::string& e) {
    return knownExtension(e, true);
}

const char* ownExtensionsMask() {
    static const std::string mask = [] {
        std::string m;
        for (const KnownExtension& k : kKnownExtensions) {
            if (!m.empty())
                m += ';';
            m += '*';
            for (const char* c = k.upper; *c; ++c)
                m += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
        }
        return m;
    }();
    return mask.c_str();
}

std::int64_t largestImageSize() {
    std::int64_t largest = 0;
    for (const int dosType : {kDosStandard, kDosSpeedDos, kDosD71, kDosD81})
        largest = std::max(largest, formatFor(dosType).sizeWithErrors);
    return largest;
}

const char* shownFormatName(const DiskImage& image) {
    return image.sourceFormat().empty() ? formatFor(image.dosType()).name
                                        : image.sourceFormat().c_str();
}

BamBlocks::BamBlocks(const Block& header, const DiskFormat& format) : format_(format) {
    blocks_[0] = header;
    addresses_[0] = format.header;
}

BamBlocks::BamBlocks(DiskImage& image, const DiskFormat& format) : format_(format) {
    std::size_t n = 0;
    const auto take = [&](TrackSector ts) {
        for (std::size_t i = 0; i < n; ++i) {
            if (addresses_[i] == ts)
                return;
        }
        if (n == blocks_.size())
            return;
        addresses_[n] = ts;
        const int offset = format.offsetOf(ts);
        if (offset <= 0 || !image.readAt(offset, blocks_[n]))
            blocks_[n].fill(0);
        ++n;
    };
    take(format.header);
    for (int i = 0; i < format.bamRunCount; ++i)
        take(format.bamRuns[static_cast<std::size_t>(i)].block);
}

const Block& BamBlocks::blockOf(TrackSector ts) const {
    for (std::size_t i = 0; i < addresses_.size(); ++i) {
        if (addresses_[i] == ts)
            return blocks_[i];
    }
    static const Block kZeros{};
    return kZeros;
}

const BamRun* BamBlocks::runOf(int track) const {
    for (int i = 0; i < format_.bamRunCount; ++i) {
        const BamRun& r = format_.bamRuns[static_cast<std::size_t>(i)];
        if (track >= r.firstTrack && track <= r.lastTrack)
            return &r;
    }
    return nullptr;
}

bool BamBlocks::doubleSided() const {
    return format_.sidesFlagAt < 0 ||
           (header()[static_cast<std::size_t>(format_.sidesFlagAt)] & 0x80) != 0;
}

int BamBlocks::freeOnTrack(int track) const {
    for (int i = 0; i < format_.countRunCount; ++i) {
        const BamRun& c = format_.countRuns[static_cast<std::size_t>(i)];
        if (track >= c.firstTrack && track <= c.lastTrack) {
            return blockOf(
                c.block)[static_cast<std::size_t>(c.at + (track - c.firstTrack) * c.stride)];
        }
    }
    const BamRun* r = runOf(track);
    if (!r)
        return -1;
    return blockOf(r->block)[static_cast<std::size_t>(r->at + (track - r->firstTrack) * r->stride)];
}

bool BamBlocks::isFree(int track, int sector) const {
    const BamRun* r = runOf(track);
    if (!r || sector < 0 || sector >= 8 * r->bitmapBytes)
        return false;
    const Block& b = blockOf(r->block);
    const int at = r->at + (track - r->firstTrack) * r->stride + r->bitmapAt + sector / 8;
    return (b[static_cast<std::size_t>(at)] >> (sector % 8) & 1) != 0;
}

int BamBlocks::blocksFree() const {
    const int lastTrack = doubleSided() || format_.firstSideTwoTrack == 0
                              ? format_.tracks
                              : format_.firstSideTwoTrack - 1;
    int total = 0;
    for (int track = 1; track <= lastTrack; ++track) {
        if (format_.counted(track))
            total += std::max(0, freeOnTrack(track));
    }
    return total;
}

}  // namespace qv
