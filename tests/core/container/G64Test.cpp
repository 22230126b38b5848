// G64: the GCR bit stream of each track read as a 1541 reads it, into a D64 with error
// bytes. The builder's own GCR encoder writes the G64s; hostile ones are good ones with
// a few bytes changed.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

#include "container/G64.h"
#include "container/ImageSource.h"
#include "image/DiskFormat.h"
#include "support/DiskBuilder.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

using test::Bytes;
using test::DiskBuilder;

std::uint8_t errorByteOf(int code) {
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

// A disk with files over many tracks, each block a pattern of its own.
DiskBuilder filledDisk(int tracks = 35) {
    DiskBuilder b(tracks, true);
    b.format("GCR DISK", "G6");
    if (tracks == 40)
        b.extendedBam(test::ExtendedBam::SpeedDos);
    b.addFile("FIRST", 0x82, test::filler(5000, 3));
    b.addFile("SECOND", 0x81, test::filler(90000, 11));
    return b;
}

DecodedImage decode(const Bytes& g64) {
    std::string error;
    std::optional<DecodedImage> d = decodeG64(g64, error);
    EXPECT_TRUE(d) << error;
    return d ? *d : DecodedImage{};
}

// The error byte the decoded image holds for a block.
int errorByteAt(const Bytes& image, TrackSector ts, int dosType = kDosStandard) {
    const DiskFormat& f = formatFor(dosType);
    return image.at(static_cast<std::size_t>(f.size + f.offsetOf(ts) / kBlockSize));
}

Bytes blockAt(const Bytes& image, TrackSector ts) {
    const auto at = static_cast<std::size_t>(formatFor(kDosStandard).offsetOf(ts));
    return Bytes(image.begin() + static_cast<std::ptrdiff_t>(at),
                 image.begin() + static_cast<std::ptrdiff_t>(at + kBlockSize));
}

TEST(G64, RoundTripGivesTheSameBlocksAndErrorCodes) {
    // Each code on blocks of its own; 21 (no sync) is what a whole track without sync
    // marks gives. The blocks a drive cannot find (20, 21, 22) read as zeros; the others
    // keep the bytes of their data block.
    const struct {
        int code;
        std::vector<TrackSector> blocks;
        bool dataKept;
    } cases[] = {
        {20, {{1, 3}, {20, 7}}, false},  {21, {}, false},  // the whole of track 5, below
        {22, {{2, 0}, {33, 16}}, false}, {23, {{1, 4}, {17, 20}}, true},
        {27, {{3, 10}, {25, 0}}, true},  {29, {{4, 2}, {35, 16}}, true},
    };
    DiskBuilder b = filledDisk();
    for (int s = 0; s < 21; ++s)
        b.errorByte({5, s}, errorByteOf(21));
    for (const auto& c : cases) {
        for (const TrackSector ts : c.blocks)
            b.errorByte(ts, errorByteOf(c.code));
    }
    const DecodedImage d = decode(test::encodeG64(b));
    ASSERT_EQ(d.bytes.size(), static_cast<std::size_t>(kSize35Errors));
    // The track without sync marks is told before any listing; nothing else is.
    EXPECT_EQ(d.notes,
              std::vector<std::string>{"tracks with no sync mark (error 21 on every sector): 5"});
    // The error bytes, every one of them, as the builder set them.
    EXPECT_TRUE(std::equal(d.bytes.begin() + kSize35, d.bytes.end(), b.bytes().begin() + kSize35));

    // Blocks whose data a drive cannot find, and those it reads with an error.
    std::set<std::pair<int, int>> lost, kept;
    for (int s = 0; s < 21; ++s)
        lost.insert({5, s});
    for (const auto& c : cases) {
        for (const TrackSector ts : c.blocks)
            (c.dataKept ? kept : lost).insert({ts.track, ts.sector});
    }
    for (int t = 1; t <= 35; ++t) {
        for (int s = 0; s < formatFor(kDosStandard).sectorsOn(t); ++s) {
            SCOPED_TRACE(std::to_string(t) + "/" + std::to_string(s));
            const bool zeros = lost.contains({t, s});
            EXPECT_EQ(blockAt(d.bytes, {t, s}),
                      zeros ? Bytes(kBlockSize, 0) : blockAt(b.bytes(), {t, s}));
        }
    }
    EXPECT_EQ(kept.size(), 6u);
}

TEST(G64, FortyTracksWhenTheBamCoversThem) {
    // A SpeedDOS disk's tracks 36-40 make a 40-track D64.
    DiskBuilder forty = filledDisk(40);
    forty.errorByte({38, 5}, errorByteOf(23));
    const DecodedImage d = decode(test::encodeG64(forty));
    EXPECT_EQ(d.bytes, forty.bytes());
    EXPECT_TRUE(d.notes.empty());

    // Without an extended BAM the drive never reads them: a 35-track D64 and a remark
    // (nothing to tell: the drive leaves them out as well).
    DiskBuilder plain(40, true);
    plain.format("PLAIN", "PL");
    const DecodedImage p = decode(test::encodeG64(plain));
    EXPECT_EQ(p.bytes.size(), static_cast<std::size_t>(kSize35Errors));
    EXPECT_TRUE(p.notes.empty());
    ASSERT_EQ(p.remarks.size(), 1u);
    EXPECT_NE(p.remarks[0].find("tracks 36-40"), std::string::npos);
}

// The disk ID every header is compared with is the one of the directory track's headers,
// not the one written in the BAM block.
TEST(G64, DiskIdComesFromTheDirectoryTrack) {
    DiskBuilder b = filledDisk();
    b.put({18, 0}, 0xA2, {'X', 'Y'});  // the BAM's copy of the ID
    Bytes g64 = test::encodeG64(b);    // headers carry XY now
    DiskBuilder other = filledDisk();  // headers carry G6
    const Bytes g64Other = test::encodeG64(other);
    // Track 1 of the disk with ID G6 on the disk with ID XY: every sector 29.
    std::memcpy(g64.data() + test::kG64TablesEnd, g64Other.data() + test::kG64TablesEnd,
                test::kG64TrackSlot + 2);
    const DecodedImage d = decode(g64);
    for (int s = 0; s < 21; ++s)
        EXPECT_EQ(errorByteAt(d.bytes, {1, s}), 11) << s;
    EXPECT_EQ(errorByteAt(d.bytes, {2, 0}), 1);
}

void putLe32(Bytes& b, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(G64, HostileFilesGiveNotesAndErrorCodesNeverACrash) {
    const int track1 = test::kG64TablesEnd;  // track 1's length, then its bytes
    const auto fillTrack1 = [&](Bytes& g, std::uint8_t value) {
        std::fill_n(
            g.begin() + track1 + 2,
            g[static_cast<std::size_t>(track1)] | g[static_cast<std::size_t>(track1 + 1)] << 8,
            value);
    };
    const struct {
        const char* what;
        std::function<void(Bytes&)> spoil;
        int track1Code;    // error code of every sector of track 1
        const char* note;  // part of a note or remark, "" for none
        bool told = true;  // a note told before listing, not a remark the drive would skip
    } cases[] = {
        {"track table points past the file",
         [](Bytes& g) { putLe32(g, test::g64OffsetEntry(0), 0xFFFFFFF0u); }, 21,
         "1 (its table entry points past the end of the file)"},
        {"track of length 0", [&](Bytes& g) { g[track1] = g[track1 + 1] = 0; }, 21,
         "tracks not in the file: 1"},
        {"no track 1 in the table", [](Bytes& g) { putLe32(g, test::g64OffsetEntry(0), 0); }, 21,
         "tracks not in the file: 1"},
        {"track longer than its slot",
         [&](Bytes& g) {
             g[track1] = 0xFF;
             g[track1 + 1] = 0x7F;
         },
         21, "longer than its slot of 7928"},
        {"no sync at all", [&](Bytes& g) { fillTrack1(g, 0x55); }, 21,
         "tracks with no sync mark (error 21 on every sector): 1\n"},
        {"a sync that never ends", [&](Bytes& g) { fillTrack1(g, 0xFF); }, 21,
         "tracks with no sync mark (error 21 on every sector): 1\n"},
        // Nine 1 bits in a row are no sync; ten, even run around the track's end, are (no
        // header follows it: error 20, and nothing told).
        {"nine 1 bits in a row at most",
         [&](Bytes& g) {
             fillTrack1(g, 0xAA);
             const std::size_t at = static_cast<std::size_t>(track1) + 2;
             for (std::size_t i = at; i < at + 6000; i += 2) {
                 g[i] = 0xFF;
                 g[i + 1] = 0x80;
             }
         },
         21, "tracks with no sync mark (error 21 on every sector): 1\n"},
        {"a sync run around the track's end",
         [&](Bytes& g) {
             fillTrack1(g, 0xAA);
             const std::size_t at = static_cast<std::size_t>(track1) + 2;
             g[at] = 0xE0;
             g[at + static_cast<std::size_t>(g[at - 2] | g[at - 1] << 8) - 1] = 0xFF;
         },
         20, ""},
        {"speed zone 7", [](Bytes& g) { putLe32(g, test::g64SpeedEntry(0), 7); }, 1,
         "speed zone that is none of 0-3: 1 (7)"},
        {"speed map past the file",
         [](Bytes& g) { putLe32(g, test::g64SpeedEntry(0), 0x7FFFFFFF); }, 1,
         "speed zone that is none of 0-3"},
        {"half track", [](Bytes& g) { putLe32(g, test::g64OffsetEntry(1), test::kG64TablesEnd); },
         1, "half tracks 1.5 left out", false},
        {"track 41 with sectors",
         [](Bytes& g) { putLe32(g, test::g64OffsetEntry(80), test::kG64TablesEnd); }, 1,
         "tracks 41 beyond track 40 left out", false},
        {"track 1 runs past the end of the file",
         [&](Bytes& g) {
             const std::size_t at = g.size() - 200;
             putLe32(g, test::g64OffsetEntry(0), static_cast<std::uint32_t>(at));
             g[at] = test::kG64TrackSlot & 0xFF;
             g[at + 1] = test::kG64TrackSlot >> 8;
         },
         21, "1 (runs past the end of the file)"},
    };
    const Bytes good = test::encodeG64(filledDisk());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes g = good;
        c.spoil(g);
        const DecodedImage d = decode(g);
        ASSERT_EQ(d.bytes.size(), static_cast<std::size_t>(kSize35Errors));
        for (int s = 0; s < 21; ++s)
            EXPECT_EQ(errorByteAt(d.bytes, {1, s}), errorByteOf(c.track1Code)) << s;
        std::string notes, remarks;
        for (const std::string& n : d.notes)
            notes += n + "\n";
        for (const std::string& r : d.remarks)
            remarks += r + "\n";
        if (*c.note) {
            EXPECT_NE((c.told ? notes : remarks).find(c.note), std::string::npos)
                << notes << remarks;
        } else {
            EXPECT_TRUE(notes.empty() && remarks.empty()) << notes << remarks;
        }
        if (!c.told) {
            EXPECT_TRUE(notes.empty()) << notes;
        }
    }
}

TEST(G64, FilesThatAreNoG64AreRefused) {
    const struct {
        const char* what;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"empty", {}, "not a G64"},
        {"another signature", Bytes{'G', 'C', 'R', '-', '1', '5', '7', '1', 0, 84, 0, 0},
         "not a G64"},
        {"track table past the file", Bytes{'G', 'C', 'R', '-', '1', '5', '4', '1', 0, 255, 0, 0},
         "track table runs past the end"},
        // Files whose directory track cannot be read are no empty disk.
        {"no sync on any track",
         [] {
             Bytes g = test::encodeG64(filledDisk());
             for (int slot = 0; slot < 70; slot += 2) {
                 const std::size_t at = g[test::g64OffsetEntry(slot)] |
                                        g[test::g64OffsetEntry(slot) + 1] << 8 |
                                        g[test::g64OffsetEntry(slot) + 2] << 16;
                 std::fill_n(g.begin() + static_cast<long>(at) + 2, g[at] | g[at + 1] << 8, 0x55);
             }
             return g;
         }(),
         "the directory track cannot be read: error 21 on 18/0"},
        {"a track table of no slots",
         [] {
             Bytes g = test::encodeG64(filledDisk());
             g[9] = 0;
             return g;
         }(),
         "the directory track cannot be read: error 21 on 18/0"},
        {"half tracks only",
         [] {
             Bytes g = test::encodeG64(filledDisk());
             for (int slot = 0; slot < 70; slot += 2) {
                 putLe32(g, test::g64OffsetEntry(slot + 1),
                         g[test::g64OffsetEntry(slot)] | g[test::g64OffsetEntry(slot) + 1] << 8 |
                             g[test::g64OffsetEntry(slot) + 2] << 16);
                 putLe32(g, test::g64OffsetEntry(slot), 0);
             }
             return g;
         }(),
         "the directory track cannot be read: error 21 on 18/0"},
        {"too large",
         [] {
             Bytes b(kMaxG64Bytes + 1, 0);
             std::memcpy(b.data(), "GCR-1541", 8);
             return b;
         }(),
         "larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(decodeG64(c.bytes, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// openImage decodes a G64 by its extension in any letter case, or by its signature.
TEST(G64, OpenedByExtensionOrSignature) {
    test::TempDir tmp;
    const Bytes g64 = test::encodeG64(filledDisk());
    for (const char* name : {"disk.g64", "DISK.G64", "disk.gcr"}) {
        SCOPED_TRACE(name);
        test::writeBytes(tmp.file(name), g64);
        std::string error;
        std::optional<DiskImage> image = openImage(tmp.file(name), &error);
        ASSERT_TRUE(image) << error;
        EXPECT_TRUE(image->inMemory());
        EXPECT_EQ(image->sourceFormat(), "G64");
        EXPECT_EQ(image->size(), kSize35Errors);
        EXPECT_EQ(image->path(), tmp.file(name));
    }
    // Its tracks are decoded as reads reach them; whatever the order, the bytes are those of
    // decoding the whole file at once.
    std::optional<DiskImage> image = openImage(tmp.file("disk.g64"));
    ASSERT_TRUE(image);
    Bytes track5(21 * kBlockSize), whole(static_cast<std::size_t>(kSize35Errors));
    ASSERT_TRUE(image->readAt(formatFor(kDosStandard).offsetOf({5, 0}), track5));
    ASSERT_TRUE(image->readAt(0, whole));
    EXPECT_EQ(whole, decode(g64).bytes);
    // A file named .g64 that is none is refused with the reason.
    test::writeFile(tmp.file("fake.g64"), "not a disk at all");
    std::string error;
    EXPECT_FALSE(openImage(tmp.file("fake.g64"), &error));
    EXPECT_NE(error.find("not a G64"), std::string::npos);
    // A D64 is read as it is.
    filledDisk().save(tmp.file("plain.d64"));
    std::optional<DiskImage> plain = openImage(tmp.file("plain.d64"));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->inMemory());
    EXPECT_TRUE(plain->sourceFormat().empty());
}

}  // namespace
}  // namespace qv
