#include "container/G64.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "image/Detection.h"
#include "image/DiskFormat.h"

namespace qv {
namespace {

constexpr char kSignature[] = "GCR-1541";
constexpr std::size_t kHeaderBytes = 12;  // signature, version, slot count, longest track
constexpr int kTracks35 = 35;
constexpr int kTracks40 = 40;
constexpr int kDataGcrBytes = 325;  // 260 bytes: 0x07, 256 data bytes, checksum, 0 0
constexpr std::uint8_t kHeaderMark = 0x08;
constexpr std::uint8_t kDataMark = 0x07;

// The error byte of a D64 for each DOS error code the decoder gives.
std::uint8_t errorByteFor(int code) {
    switch (code) {
        case 20:
            return 2;
        case 21:
            return 3;
        case 22:
            return 4;
        case 23:
            return 5;
        case 27:
            return 9;
        case 29:
            return 11;
        default:
            return 1;
    }
}

// Five bits of GCR to the nybble they stand for; -1 for the 16 codes the drive never writes.
constexpr std::array<std::int8_t, 32> kGcrToNybble = {-1, -1, -1, -1, -1, -1, -1, -1, -1, 8,  0,
                                                      1,  -1, 12, 4,  5,  -1, -1, 2,  3,  -1, 15,
                                                      6,  7,  -1, 9,  10, 11, -1, 13, 14, -1};

std::uint32_t le16(std::span<const std::uint8_t> f, std::size_t at) {
    return static_cast<std::uint32_t>(f[at] | f[at + 1] << 8);
}
std::uint32_t le32(std::span<const std::uint8_t> f, std::size_t at) {
    return static_cast<std::uint32_t>(f[at]) | static_cast<std::uint32_t>(f[at + 1]) << 8 |
           static_cast<std::uint32_t>(f[at + 2]) << 16 |
           static_cast<std::uint32_t>(f[at + 3]) << 24;
}

// One track's bits, read around and around as the disk turns: the track's bytes followed by
// enough of its start again that any block read from a position on the track stays inside.
class TrackBits {
  public:
    explicit TrackBits(std::span<const std::uint8_t> track) : length_(track.size()) {
        constexpr std::size_t kTail = kDataGcrBytes + 8;
        bytes_.reserve(length_ + kTail);
        while (bytes_.size() < length_ + kTail) {
            const std::size_t n = std::min(length_, length_ + kTail - bytes_.size());
            bytes_.insert(bytes_.end(), track.begin(), track.begin() + static_cast<long>(n));
        }
    }

    // Where every sync mark (ten or more 1 bits in a row) ends: the bit that starts a block.
    // A track that is one endless sync has none.
    std::vector<std::size_t> syncEnds() const {
        std::vector<std::size_t> ends;
        // The ones at the end of the track run on into its start.
        std::size_t run = 0;
        for (std::size_t i = length_; i-- > 0;) {
            if (bytes_[i] != 0xFF) {
                run += static_cast<std::size_t>(std::countr_one(bytes_[i]));
                break;
            }
            run += 8;
            if (i == 0)
                return ends;  // not a single 0 bit: the sync never ends
        }
        for (std::size_t i = 0; i < length_; ++i) {
            const std::uint8_t b = bytes_[i];
            if (b == 0xFF) {
                run += 8;
                continue;
            }
            const int leading = std::countl_one(b);
            if (run + static_cast<std::size_t>(leading) >= 10)
                ends.push_back(i * 8 + static_cast<std::size_t>(leading));
            run = static_cast<std::size_t>(std::countr_one(b));
        }
        return ends;
    }

    // Decodes count bytes of GCR from a bit position; false when any five bits were no GCR
    // code (those nybbles read as 0).
    bool decode(std::size_t bit, int count, std::uint8_t* out) const {
        bool valid = true;
        for (int i = 0; i < count; ++i, bit += 10) {
            const std::size_t at = bit / 8;
            const std::uint32_t window =
                static_cast<std::uint32_t>(bytes_[at] << 16 | bytes_[at + 1] << 8 | bytes_[at + 2]);
            const std::uint32_t ten = (window >> (14 - bit % 8)) & 0x3FF;
            const int high = kGcrToNybble[ten >> 5];
            const int low = kGcrToNybble[ten & 31];
            valid = valid && high >= 0 && low >= 0;
            out[i] = static_cast<std::uint8_t>(std::max(high, 0) << 4 | std::max(low, 0));
        }
        return valid;
    }

  private:
    std::size_t length_;
    std::vector<std::uint8_t> bytes_;
};

struct Header {
    std::size_t end = 0;  // the bit after the sync mark
    std::array<std::uint8_t, 8> bytes{};
    bool valid = false;  // every nybble a GCR code
};

using SectorRead = G64Disk::SectorRead;

// What the drive makes of one track.
class TrackReader {
  public:
    TrackReader(std::span<const std::uint8_t> track, int number) : number_(number) {
        if (track.empty())
            return;
        bits_.emplace(track);
        ends_ = bits_->syncEnds();
        for (const std::size_t end : ends_) {
            Header h;
            h.end = end;
            h.valid = bits_->decode(end, 1, h.bytes.data());
            if (h.bytes[0] != kHeaderMark)
                continue;
            h.valid = bits_->decode(end, 8, h.bytes.data()) && h.valid;
            headers_.push_back(h);
        }
    }

    bool synced() const { return !ends_.empty(); }
    // The disk ID of the first header with a sound checksum (sector 0's when it is one).
    std::optional<std::array<std::uint8_t, 2>> diskId() const {
        std::optional<std::array<std::uint8_t, 2>> id;
        for (const Header& h : headers_) {
            if (!soundChecksum(h) || h.bytes[3] != number_)
                continue;
            if (!id || h.bytes[2] == 0)
                id = std::array<std::uint8_t, 2>{h.bytes[5], h.bytes[4]};
            if (h.bytes[2] == 0)
                break;
        }
        return id;
    }
    bool anyHeader() const { return !headers_.empty(); }

    SectorRead read(int sector, const std::optional<std::array<std::uint8_t, 2>>& id) const {
        SectorRead best;
        if (!synced())
            return best;  // 21
        best.code = 20;
        for (const Header& h : headers_) {
            if (h.bytes[2] != sector || h.bytes[3] != number_)
                continue;
            SectorRead r = readAfter(h, id);
            if (best.code == 20 || r.code == 1)
                best = r;
            if (best.code == 1)
                break;
        }
        return best;
    }

  private:
    static bool soundChecksum(const Header& h) {
        const auto& b = h.bytes;
        return h.valid && b[1] == (b[2] ^ b[3] ^ b[4] ^ b[5]);
    }

    SectorRead readAfter(const Header& h,
                         const std::optional<std::array<std::uint8_t, 2>>& id) const {
        SectorRead r;
        // The data block starts at the next sync mark, around the track if need be.
        const auto next = std::upper_bound(ends_.begin(), ends_.end(), h.end);
        const std::size_t at = next != ends_.end() ? *next : ends_.front();
        std::array<std::uint8_t, kDataGcrBytes * 4 / 5> block{};
        const bool valid = bits_->decode(at, kDataGcrBytes / 5 * 4, block.data());
        int dataCode = 22;
        if (block[0] == kDataMark) {
            r.data = true;
            std::memcpy(r.bytes.data(), block.data() + 1, r.bytes.size());
            std::uint8_t sum = 0;
            for (const std::uint8_t b : r.bytes)
                sum ^= b;
            dataCode = valid && sum == block[257] ? 1 : 23;
        }
        if (!soundChecksum(h))
            r.code = 27;
        else if (id && ((*id)[0] != h.bytes[5] || (*id)[1] != h.bytes[4]))
            r.code = 29;
        else
            r.code = dataCode;
        return r;
    }

    int number_;
    std::optional<TrackBits> bits_;
    std::vector<std::size_t> ends_;
    std::vector<Header> headers_;
};

// Looks for a sync mark that ends (ten or more 1 bits in a row, then a 0 bit), as
// TrackBits::syncEnds finds them, around the track's end into its start too: what the drive
// needs to find any block on the track. The bytes are fed in pieces and the scan stops at the
// first mark, so a track that has one is mostly not read at all.
class SyncScan {
  public:
    // Feeds the next bytes of the track; true once a sync mark has been seen.
    bool feed(std::span<const std::uint8_t> bytes) {
        for (const std::uint8_t b : bytes) {
            if (head_.size() < 2)
                head_.push_back(b);
            if (step(b))
                return found_ = true;
        }
        return false;
    }
    // After the last bytes: a run of ones at the track's end that goes on into its start.
    bool wrapped() {
        for (const std::uint8_t b : head_) {
            if (step(b))
                return found_ = true;
        }
        return found_;
    }

  private:
    bool step(std::uint8_t b) {
        if (b == 0xFF) {
            run_ += 8;
            return false;
        }
        if (run_ + static_cast<std::size_t>(std::countl_one(b)) >= 10)
            return true;
        run_ = static_cast<std::size_t>(std::countr_one(b));
        return false;
    }

    std::size_t run_ = 0;
    std::vector<std::uint8_t> head_;
    bool found_ = false;
};

std::string trackName(std::size_t slot) {
    std::string s = std::to_string(slot / 2 + 1);
    if (slot % 2)
        s += ".5";
    return s;
}

// A comma-separated list of track names, for notes.
std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names)
        s += (s.empty() ? "" : ", ") + n;
    return s;
}

// True when one of the notes is about the named track.
bool listed(const std::vector<std::string>& notes, const std::string& track) {
    for (const std::string& n : notes) {
        if (n.starts_with(track + " "))
            return true;
    }
    return false;
}

}  // namespace

bool isG64(std::span<const std::uint8_t> head) {
    return head.size() >= 8 && std::memcmp(head.data(), kSignature, 8) == 0;
}

std::optional<G64Disk> G64Disk::open(std::size_t fileSize, FileRead read, std::string& error) {
    std::array<std::uint8_t, kHeaderBytes> head{};
    if (fileSize < kHeaderBytes || !read(0, head) || !isG64(head)) {
        error = "not a G64 (no GCR-1541 signature)";
        return std::nullopt;
    }
    if (fileSize > kMaxG64Bytes) {
        error = "G64 larger than " + std::to_string(kMaxG64Bytes) + " bytes";
        return std::nullopt;
    }
    const std::size_t slots = head[9];
    const std::size_t longest = head[10] | head[11] << 8;
    const std::size_t tablesEnd = kHeaderBytes + 8 * slots;
    std::vector<std::uint8_t> tables(tablesEnd);
    if (tablesEnd > fileSize || !read(0, tables)) {
        error = "G64 track table runs past the end of the file";
        return std::nullopt;
    }
    G64Disk disk;
    disk.read_ = std::move(read);
    std::vector<std::string> halfTracks, unread, badSpeeds, beyond;
    for (std::size_t slot = 0; slot < slots; ++slot) {
        const std::size_t offset = le32(tables, kHeaderBytes + 4 * slot);
        if (offset == 0)
            continue;  // no track in this slot
        std::array<std::uint8_t, 2> lengthBytes{};
        if (offset > fileSize - 2 || !disk.read_(offset, lengthBytes)) {
            unread.push_back(trackName(slot) +
                             " (its table entry points past the end of the file)");
            continue;
        }
        const std::size_t length = le16(lengthBytes, 0);
        if (length == 0)
            continue;  // told below when a track the disk needs is missing
        if (length > longest) {
            unread.push_back(trackName(slot) + " (" + std::to_string(length) +
                             " bytes, longer than its slot of " + std::to_string(longest) + ")");
            continue;
        }
        if (length > fileSize - offset - 2) {
            unread.push_back(trackName(slot) + " (runs past the end of the file)");
            continue;
        }
        // The speed zone (0-3) or the offset of a map of speeds, one per byte of the track.
        // The bits are read as they stand either way; a value that is neither is noted.
        const std::size_t speed = le32(tables, kHeaderBytes + 4 * slots + 4 * slot);
        if (speed > 3 &&
            (speed < tablesEnd || speed > fileSize || (length + 3) / 4 > fileSize - speed)) {
            badSpeeds.push_back(trackName(slot) + " (" + std::to_string(speed) + ")");
        }
        const std::size_t track = slot / 2 + 1;
        if (slot % 2) {
            halfTracks.push_back(trackName(slot));
        } else if (track > kTracks40) {
            if (TrackReader(disk.trackBytes({offset + 2, length}), static_cast<int>(track))
                    .anyHeader())
                beyond.push_back(trackName(slot));
        } else {
            disk.tracks_[track] = {offset + 2, length};
        }
    }

    // The disk ID every header is compared with is that of the directory track.
    const std::vector<std::uint8_t> directoryTrack = disk.trackBytes(disk.tracks_[18]);
    const TrackReader directory(directoryTrack, 18);
    disk.id_ = directory.diskId();
    // Kept: the listing reads this track first, and decoding it again would double the cost.
    for (int s = 0; s < formatFor(kDosStandard).sectorsOn(18); ++s)
        disk.directory_.push_back(directory.read(s, disk.id_));
    // A directory track of which no sector can be read holds no disk to list, not an empty
    // one. A header block alone that cannot be read is told.
    if (const SectorRead& header = disk.directory_[0]; !header.data) {
        bool anyRead = false;
        for (int s = 1; s < formatFor(kDosStandard).sectorsOn(18) && !anyRead; ++s)
            anyRead = disk.directory_[static_cast<std::size_t>(s)].data;
        const std::string what = "error " + std::to_string(header.code) + " on 18/0";
        if (!anyRead) {
            error = "the directory track cannot be read: " + what;
            return std::nullopt;
        }
        disk.notes_.push_back("the disk's header block cannot be read: " + what);
    }
    // Tracks of the disk that the file does not hold (or holds with no bytes) read as
    // error 21 on every sector.
    std::vector<std::string> missing;
    for (std::size_t t = 1; t <= kTracks35; ++t) {
        if (disk.tracks_[t].length == 0 && !listed(unread, trackName(2 * (t - 1))))
            missing.push_back(std::to_string(t));
    }
    // Tracks 36-40 make the disk one of 40 tracks when its BAM covers them, as the 40-track
    // DOSes keep it; without that the drive's DOS never reads them.
    bool readableBeyond35 = false;
    for (int t = kTracks35 + 1; t <= kTracks40 && !readableBeyond35; ++t) {
        const std::vector<std::uint8_t> bytes =
            disk.trackBytes(disk.tracks_[static_cast<std::size_t>(t)]);
        const TrackReader reader(bytes, t);
        for (int s = 0; s < formatFor(kDosSpeedDos).sectorsOn(t) && !readableBeyond35; ++s)
            readableBeyond35 = reader.read(s, disk.id_).code == 1;
    }
    if (readableBeyond35) {
        const SectorRead& bam = disk.directory_[0];
        Block header{};
        std::copy(bam.bytes.begin(), bam.bytes.end(), header.begin());
        disk.forty_ = extendedBamValid(header, 192) || extendedBamValid(header, 172) ||
                      extendedBamValid(header, 144);
        if (!disk.forty_)
            disk.remarks_.push_back("tracks 36-40 hold sectors the BAM does not cover; left out");
    }
    // Tracks the file holds on which no sync mark can be found: every sector reads as error 21.
    // Told here, before any listing, from a scan of the bytes (no decoding).
    std::vector<std::string> unsynced;
    for (int t = 1; t <= disk.format().tracks; ++t) {
        const TrackSpan span = disk.tracks_[static_cast<std::size_t>(t)];
        if (span.length != 0 && !disk.synced(span))
            unsynced.push_back(std::to_string(t));
    }
    if (!halfTracks.empty())
        disk.remarks_.push_back("half tracks " + joined(halfTracks) + " left out");
    if (!beyond.empty())
        disk.remarks_.push_back("tracks " + joined(beyond) + " beyond track 40 left out");
    if (!unread.empty())
        disk.notes_.push_back("tracks not read: " + joined(unread));
    if (!missing.empty())
        disk.notes_.push_back("tracks not in the file: " + joined(missing));
    if (!unsynced.empty())
        disk.notes_.push_back("tracks with no sync mark (error 21 on every sector): " +
                              joined(unsynced));
    if (!badSpeeds.empty())
        disk.notes_.push_back("tracks with a speed zone that is none of 0-3: " + joined(badSpeeds));
    return disk;
}

const DiskFormat& G64Disk::format() const {
    return formatFor(forty_ ? kDosSpeedDos : kDosStandard);
}

std::int64_t G64Disk::imageSize() const {
    return format().sizeWithErrors;
}

std::vector<std::uint8_t> G64Disk::trackBytes(TrackSpan span) const {
    std::vector<std::uint8_t> bytes(span.length);
    if (span.length == 0 || !read_(span.offset, bytes))
        bytes.clear();
    return bytes;
}

bool G64Disk::synced(TrackSpan span) const {
    // A piece the size of a few blocks finds the first mark of any track the drive can read.
    constexpr std::size_t kPiece = 1024;
    SyncScan scan;
    std::array<std::uint8_t, kPiece> piece{};
    for (std::size_t done = 0; done < span.length;) {
        const std::size_t n = std::min(kPiece, span.length - done);
        const std::span<std::uint8_t> bytes(piece.data(), n);
        if (!read_(span.offset + done, bytes))
            return false;  // unread bytes read as no sync, as makeTrack reads them
        if (scan.feed(bytes))
            return true;
        done += n;
    }
    return scan.wrapped();
}

void G64Disk::makeTrack(int track, std::vector<std::uint8_t>& image) const {
    const DiskFormat& f = format();
    if (track < 1 || track > f.tracks || image.size() < static_cast<std::size_t>(f.sizeWithErrors))
        return;
    const bool kept = track == 18 && directory_.size() == static_cast<std::size_t>(f.sectorsOn(18));
    const std::vector<std::uint8_t> bytes =
        kept ? std::vector<std::uint8_t>() : trackBytes(tracks_[static_cast<std::size_t>(track)]);
    const TrackReader reader(bytes, track);
    for (int s = 0; s < f.sectorsOn(track); ++s) {
        const SectorRead r = kept ? directory_[static_cast<std::size_t>(s)] : reader.read(s, id_);
        const int offset = f.offsetOf({track, s});
        if (r.data)
            std::copy(r.bytes.begin(), r.bytes.end(), image.begin() + offset);
        image[static_cast<std::size_t>(f.size + offset / kBlockSize)] = errorByteFor(r.code);
    }
}

std::optional<DecodedImage> decodeG64(std::span<const std::uint8_t> file, std::string& error) {
    std::optional<G64Disk> disk = G64Disk::open(
        file.size(),
        [file](std::size_t offset, std::span<std::uint8_t> out) {
            if (offset > file.size() || out.size() > file.size() - offset)
                return false;
            std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), out.size(),
                        out.begin());
            return true;
        },
        error);
    if (!disk)
        return std::nullopt;
    DecodedImage out;
    out.bytes.assign(static_cast<std::size_t>(disk->imageSize()), 0);
    for (int t = 1; t <= disk->format().tracks; ++t)
        disk->makeTrack(t, out.bytes);
    out.notes = disk->notes();
    out.remarks = disk->remarks();
    return out;
}

}  // namespace qv
