#include "container/T64.h"

#include <algorithm>
#include <cstring>

#include "image/DiskFormat.h"

namespace qv {
namespace {

constexpr std::size_t kHeaderBytes = 64;
constexpr std::size_t kEntryBytes = 32;
constexpr std::size_t kNameAt = 40;  // the tape's name, 24 bytes
constexpr std::uint8_t kPad = 0xA0;  // what pads a name on a disk

std::uint32_t le16(std::span<const std::uint8_t> f, std::size_t at) {
    return static_cast<std::uint32_t>(f[at] | f[at + 1] << 8);
}
std::uint32_t le32(std::span<const std::uint8_t> f, std::size_t at) {
    return le16(f, at) | le16(f, at + 2) << 16;
}

// A tape pads names with blanks (some tools with zeros); a disk pads them with 0xA0.
template <std::size_t N>
void padAsOnDisk(std::array<std::uint8_t, N>& name) {
    for (std::size_t i = N; i-- > 0 && (name[i] == 0x20 || name[i] == 0 || name[i] == kPad);)
        name[i] = kPad;
}

std::string shown(const std::array<std::uint8_t, 16>& name) {
    std::string s;
    for (const std::uint8_t c : name) {
        if (c != kPad)
            s += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    return "\"" + s + "\"";
}

std::string hex4(unsigned v) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s = "$0000";
    for (int i = 4; i > 0; --i, v >>= 4)
        s[static_cast<std::size_t>(i)] = kDigits[v & 15];
    return s;
}

// Writes files into an empty disk of a format, block after block from track 1 on, the
// directory track left out; the directory from its first block on.
class DiskWriter {
  public:
    explicit DiskWriter(const DiskFormat& format)
        : format_(format), bytes_(static_cast<std::size_t>(format.size), 0) {}

    // Whether a file of length bytes (with its load address) still fits, in blocks and in
    // directory entries.
    bool fits(std::size_t length) const {
        return entries_ < maxEntries() && blocksFor(length) <= freeBlocks();
    }

    void addFile(const TapeEntry& e, std::span<const std::uint8_t> data) {
        std::vector<std::uint8_t> prg;
        prg.reserve(data.size() + 2);
        prg.push_back(static_cast<std::uint8_t>(e.loadAddress & 0xFF));
        prg.push_back(static_cast<std::uint8_t>(e.loadAddress >> 8));
        prg.insert(prg.end(), data.begin(), data.end());
        const int blocks = static_cast<int>(blocksFor(data.size()));
        TrackSector first = next_;
        std::uint8_t* previous = nullptr;
        for (std::size_t at = 0; at < prg.size(); at += 254) {
            const TrackSector here = takeBlock();
            std::uint8_t* b = block(here);
            if (previous) {
                previous[0] = static_cast<std::uint8_t>(here.track);
                previous[1] = static_cast<std::uint8_t>(here.sector);
            }
            const std::size_t n = std::min<std::size_t>(254, prg.size() - at);
            std::memcpy(b + 2, prg.data() + at, n);
            b[0] = 0;
            b[1] = static_cast<std::uint8_t>(n + 1);
            previous = b;
        }
        std::uint8_t* entry = directorySlot();
        entry[2] = 0x82;  // PRG, closed
        entry[3] = static_cast<std::uint8_t>(first.track);
        entry[4] = static_cast<std::uint8_t>(first.sector);
        std::memcpy(entry + 5, e.name.data(), e.name.size());
        entry[30] = static_cast<std::uint8_t>(blocks & 0xFF);
        entry[31] = static_cast<std::uint8_t>(blocks >> 8);
    }

    // The header block: the tape's name as the disk name; no disk ID and no DOS type, as a
    // tape has none. The BAM stays all zeros: every block used, none free.
    std::vector<std::uint8_t> finish(const std::array<std::uint8_t, 24>& tapeName) {
        std::uint8_t* h = block(format_.header);
        h[0] = static_cast<std::uint8_t>(format_.firstDirectory.track);
        h[1] = static_cast<std::uint8_t>(format_.firstDirectory.sector);
        h[2] = static_cast<std::uint8_t>(format_.dosType[1]);
        const int at = format_.nameAt;
        std::memset(h + at, kPad, 27);
        std::array<std::uint8_t, 16> name{};
        std::copy_n(tapeName.begin(), 16, name.begin());
        padAsOnDisk(name);
        std::memcpy(h + at, name.data(), name.size());
        std::memset(h + at + 18, ' ', 5);  // ID, filler and DOS type read as blanks
        if (entries_ == 0)
            directorySlot();  // an empty directory block ends the chain
        return std::move(bytes_);
    }

  private:
    static std::size_t blocksFor(std::size_t length) { return (length + 2 + 253) / 254; }
    int maxEntries() const {
        return (format_.sectorsOn(format_.firstDirectory.track) - format_.firstDirectory.sector) *
               8;
    }
    std::size_t freeBlocks() const {
        std::size_t n = 0;
        TrackSector at = next_;
        while (at.track != 0) {
            ++n;
            at = after(at);
        }
        return n;
    }
    TrackSector after(TrackSector ts) const {
        ++ts.sector;
        while (ts.track != 0 && ts.sector >= format_.sectorsOn(ts.track)) {
            ts.sector = 0;
            ++ts.track;
            if (ts.track == format_.header.track)
                ++ts.track;
            if (ts.track > format_.tracks)
                ts.track = 0;
        }
        return ts;
    }
    TrackSector takeBlock() {
        const TrackSector here = next_;
        next_ = after(next_);
        return here;
    }
    std::uint8_t* block(TrackSector ts) { return bytes_.data() + format_.offsetOf(ts); }
    // The 32 bytes of the next directory entry, linking a new directory block when needed.
    std::uint8_t* directorySlot() {
        const int n = entries_++;
        const TrackSector dir{format_.firstDirectory.track, format_.firstDirectory.sector + n / 8};
        std::uint8_t* b = block(dir);
        if (n % 8 == 0) {
            b[1] = 0xFF;
            if (n > 0) {
                std::uint8_t* previous = block({dir.track, dir.sector - 1});
                previous[0] = static_cast<std::uint8_t>(dir.track);
                previous[1] = static_cast<std::uint8_t>(dir.sector);
            }
        }
        return b + (n % 8) * 32;
    }

    const DiskFormat& format_;
    std::vector<std::uint8_t> bytes_;
    TrackSector next_{1, 0};
    int entries_ = 0;
};

}  // namespace

bool isT64(std::span<const std::uint8_t> head) {
    return head.size() >= 3 && head[0] == 'C' && head[1] == '6' && head[2] == '4';
}

std::optional<TapeDirectory> readTapeDirectory(std::span<const std::uint8_t> file,
                                               std::string& error) {
    if (!isT64(file) || file.size() < kHeaderBytes) {
        error = "not a T64 (no C64 tape signature)";
        return std::nullopt;
    }
    if (file.size() > kMaxT64Bytes) {
        error = "T64 larger than " + std::to_string(kMaxT64Bytes) + " bytes";
        return std::nullopt;
    }
    TapeDirectory tape;
    std::copy_n(file.begin() + kNameAt, tape.name.size(), tape.name.begin());
    // The directory's size; a few tools leave it 0 and give the used entries only.
    const std::size_t slots = le16(file, 34) != 0 ? le16(file, 34) : le16(file, 36);
    // The directory ends where the file does, and where the first file's bytes begin.
    std::size_t directoryEnd = file.size();
    std::size_t slot = 0;
    for (; slot < slots; ++slot) {
        const std::size_t at = kHeaderBytes + slot * kEntryBytes;
        if (at + kEntryBytes > directoryEnd)
            break;
        const std::span<const std::uint8_t> e = file.subspan(at, kEntryBytes);
        if (e[0] == 0)
            continue;  // a free slot
        TapeEntry entry;
        entry.slot = static_cast<int>(slot);
        std::copy_n(e.begin() + 16, 16, entry.name.begin());
        padAsOnDisk(entry.name);
        const std::uint32_t start = le16(e, 2);
        std::uint32_t end = le16(e, 4);
        if (start == 0 && end == 0) {
            // A used slot with neither start nor end (C64S writes such a type 3 entry after a
            // freezer's files): there is no program in it.
            tape.notes.push_back(shown(entry.name) + ": entry of type " + std::to_string(e[0]) +
                                 " with start and end address $0000 holds no file; left out");
            continue;
        }
        if (end == 0)
            end = 0x10000;  // up to the top of memory (a memory snapshot: all of it)
        entry.loadAddress = static_cast<std::uint16_t>(start);
        entry.offset = le32(e, 8);
        const std::string who = shown(entry.name);
        if (end < start) {
            tape.notes.push_back(who + ": end address " + hex4(end) + " below its start " +
                                 hex4(start) + "; left out");
            continue;
        }
        if (entry.offset >= file.size()) {
            tape.notes.push_back(who + ": its bytes would start at " +
                                 std::to_string(entry.offset) + ", past the tape's " +
                                 std::to_string(file.size()) + " bytes; left out");
            continue;
        }
        if (entry.offset < kHeaderBytes + (slot + 1) * kEntryBytes) {
            tape.notes.push_back(who + ": its bytes would start at " +
                                 std::to_string(entry.offset) +
                                 ", inside the tape's directory; left out");
            continue;
        }
        entry.length = end - start;
        directoryEnd = std::min(directoryEnd, entry.offset);
        tape.entries.push_back(entry);
    }
    if (slot < slots) {
        tape.notes.push_back("the directory says " + std::to_string(slots) + " entries; " +
                             std::to_string(slot) + " fit before the files' bytes");
    }
    // Each file's bytes end where the file does and where the next file's bytes begin.
    std::vector<std::size_t> starts;
    for (const TapeEntry& e : tape.entries)
        starts.push_back(e.offset);
    std::sort(starts.begin(), starts.end());
    for (TapeEntry& e : tape.entries) {
        const auto next = std::upper_bound(starts.begin(), starts.end(), e.offset);
        const std::size_t limit = next != starts.end() ? *next : file.size();
        if (e.offset + e.length <= limit)
            continue;
        const std::size_t wanted = e.length;
        e.length = limit - e.offset;
        const std::string why = next != starts.end() ? "runs into the next file's bytes"
                                                     : "runs past the end of the tape";
        tape.notes.push_back(shown(e.name) + ": end address " +
                             hex4(static_cast<unsigned>(e.loadAddress + wanted) & 0xFFFF) + " " +
                             why + "; " + std::to_string(e.length) + " of " +
                             std::to_string(wanted) + " bytes kept");
    }
    return tape;
}

std::optional<DecodedImage> decodeT64(std::span<const std::uint8_t> file, std::string& error) {
    std::optional<TapeDirectory> tape = readTapeDirectory(file, error);
    if (!tape)
        return std::nullopt;
    // A D64 when everything fits on one, else a D81.
    DiskWriter d64(formatFor(kDosStandard));
    bool small = true;
    for (const TapeEntry& e : tape->entries) {
        small = small && d64.fits(e.length);
        if (small)
            d64.addFile(e, file.subspan(e.offset, e.length));
    }
    DecodedImage out;
    if (small) {
        out.bytes = d64.finish(tape->name);
    } else {
        DiskWriter d81(formatFor(kDosD81));
        std::size_t kept = 0;
        for (const TapeEntry& e : tape->entries) {
            if (!d81.fits(e.length))
                break;
            d81.addFile(e, file.subspan(e.offset, e.length));
            ++kept;
        }
        if (kept < tape->entries.size()) {
            tape->notes.push_back(std::to_string(tape->entries.size() - kept) +
                                  " files beyond what a disk holds; left out");
        }
        out.bytes = d81.finish(tape->name);
    }
    out.notes = std::move(tape->notes);
    return out;
}

}  // namespace qv
