// Every disk format the program reads, through every reader: one suite over the D64
// (35 tracks and the three 40-track DOS variants), the D71 and the D81.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "bam/BamView.h"
#include "bam/Extraction.h"
#include "core/bam/BamFixture.h"
#include "image/DiskFormat.h"
#include "listing/DirectoryReader.h"
#include "listing/FileList.h"
#include "listing/ImageOpen.h"
#include "listing/ListingRun.h"
#include "listing/SubDirectory.h"
#include "support/ShellOutput.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

using test::Bytes;
using test::DiskBuilder;
using test::ExtendedBam;
using test::shellOutput;

TEST(DiskFormats, SizesNameTheirFormat) {
    const struct {
        std::int64_t size;
        int dosType;  // 0: not an image size
        bool errors;
    } cases[] = {
        {174848, kDosStandard, false},
        {175531, kDosStandard, true},
        {196608, kDosStandard, false},
        {197376, kDosStandard, true},
        {349696, kDosD71, false},
        {351062, kDosD71, true},
        {819200, kDosD81, false},
        {822400, kDosD81, true},
        {0, 0, false},
        {349695, 0, false},
        {349697, 0, false},
        {819456, 0, false},
        {822401, 0, false},
        {174848 + 256, 0, false},
    };
    for (const auto& c : cases) {
        const std::optional<SizeEntry> e = formatForSize(c.size);
        ASSERT_EQ(e.has_value(), c.dosType != 0) << c.size;
        if (e) {
            EXPECT_EQ(e->dosType, c.dosType) << c.size;
            EXPECT_EQ(e->errorBytes, c.errors) << c.size;
        }
    }
}

struct FormatCase {
    const char* what;
    int tracks;  // of the builder
    ExtendedBam ext;
    int dosType;
    const char* name;
    int blocks;
    int emptyFree;  // blocks free of a freshly formatted disk
};

const FormatCase kFormats[] = {
    {"35 tracks", 35, ExtendedBam::None, kDosStandard, "D64", 683, 664},
    {"SpeedDOS", 40, ExtendedBam::SpeedDos, kDosSpeedDos, "D64", 768, 749},
    {"DolphinDOS", 40, ExtendedBam::DolphinDos, kDosDolphinDos, "D64", 768, 749},
    {"PrologicDOS", 40, ExtendedBam::PrologicDos, kDosPrologicDos, "D64", 768, 749},
    {"D71", 70, ExtendedBam::None, kDosD71, "D71", 1366, 1328},
    {"D81", 80, ExtendedBam::None, kDosD81, "D81", 3200, 3160},
};

TEST(DiskFormats, EveryBlockOnceInOrder) {
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.what);
        const DiskFormat& f = formatFor(c.dosType);
        EXPECT_STREQ(f.name, c.name);
        EXPECT_EQ(f.blocks, c.blocks);
        EXPECT_EQ(f.tracks, c.tracks);
        int expected = 0;
        for (int track = 1; track <= f.tracks; ++track) {
            for (int sector = 0; sector < f.sectorsOn(track); ++sector) {
                ASSERT_EQ(blockOffset(track, sector, c.dosType), expected);
                ASSERT_EQ(blockAt(expected, c.dosType), (TrackSector{track, sector}));
                expected += kBlockSize;
            }
            EXPECT_EQ(blockOffset(track, f.sectorsOn(track), c.dosType), -1);
        }
        EXPECT_EQ(expected, f.size);
        EXPECT_EQ(f.sizeWithErrors, f.size + f.blocks);
        EXPECT_EQ(blockOffset(f.tracks + 1, 0, c.dosType), -1);
        EXPECT_EQ(blockBoundFor(c.dosType), c.blocks);
    }
    // Side two of a D71 repeats the zones of side one; a D81 track always has 40 sectors.
    EXPECT_EQ(sectorsOnTrack(36, kDosD71), 21);
    EXPECT_EQ(sectorsOnTrack(53, kDosD71), 19);
    EXPECT_EQ(sectorsOnTrack(70, kDosD71), 17);
    EXPECT_EQ(blockOffset(53, 0, kDosD71), (683 + 357) * 256);
    EXPECT_EQ(blockOffset(40, 0, kDosD81), 1560 * 256);
    EXPECT_EQ(sectorsOnTrack(80, kDosD81), 40);
}

DiskBuilder formattedDisk(const FormatCase& c, bool errors = false) {
    DiskBuilder b(c.tracks, errors);
    b.format("FORMATS", "QV");
    if (c.ext != ExtendedBam::None)
        b.extendedBam(c.ext);
    return b;
}

// A file of n bytes whose every byte tells where it lies.
Bytes content(std::size_t n, std::uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(seed + i * 13 + i / 251);
    return b;
}

// Every format, and each D64 format once more as a G64.
std::vector<std::pair<FormatCase, bool>> formatsAndContainers() {
    std::vector<std::pair<FormatCase, bool>> all;
    for (const FormatCase& c : kFormats) {
        all.emplace_back(c, false);
        if (c.tracks <= 40)
            all.emplace_back(c, true);
    }
    return all;
}

// The disk of every format: a small file, one that fills most of the disk (on a D71 it
// goes on to side two, on a D81 beyond track 40) and a GEOS file.
struct FilledDisk {
    DiskBuilder builder;
    std::vector<Bytes> files;
    int usedBlocks = 0;
};

FilledDisk filledDisk(const FormatCase& c, bool errors = false) {
    FilledDisk d{formattedDisk(c, errors), {}, 0};
    d.files = {content(300, 1), content(static_cast<std::size_t>(c.emptyFree - 12) * 254, 7)};
    d.builder.addFile("SMALL", 0x82, d.files[0]);
    d.builder.addFile("LARGE", 0x81, d.files[1]);
    test::InfoBlockSpec info;
    info.className = "Formats V1.0";
    d.builder.addGeosSequential("GEOSFILE", info, content(600, 3));
    d.usedBlocks = 2 + (c.emptyFree - 12) + (3 + 1);
    return d;
}

// Every format as a file of its own, and a D64 also as the G64 a drive would have written.
TEST(DiskFormats, EveryReaderReadsEveryFormat) {
    for (const auto& [c, asG64] : formatsAndContainers()) {
        SCOPED_TRACE(std::string(c.what) + (asG64 ? " as G64" : ""));
        test::BamFixture fx;
        FilledDisk d = filledDisk(c);
        std::string path = fx.tmp.file("disk.g64");
        if (asG64)
            test::writeBytes(path, test::encodeG64(d.builder));
        else
            path = fx.save(d.builder, std::string("disk.") + c.name);

        // Detection and the header as the listing reads it.
        bool abortRun = false;
        DetectContext detect{fx.options, fx.dialogs, abortRun, fx.tmp.path(), nullptr};
        OpenResult opened = openForListing(path, detect);
        ASSERT_EQ(opened.outcome, OpenOutcome::Opened) << opened.reason;
        DiskImage& image = *opened.image;
        EXPECT_EQ(image.dosType(), c.dosType);
        EXPECT_EQ(image.trackCount(), c.tracks);
        EXPECT_STREQ(shownFormatName(image), asG64 ? "G64" : c.name);
        const DiskHeader header = readHeader(image, fx.options);
        EXPECT_EQ(header.headerText.substr(0, 19), "0 \"FORMATS         ");
        EXPECT_EQ(header.headerText.substr(21, 2), "QV");
        EXPECT_EQ(header.blocksFree, c.emptyFree - d.usedBlocks);

        // The directory.
        std::vector<DirEntry> entries;
        walkDirectory(image, fx.options, fx.dialogs,
                      [&](const DirEntry& e) { entries.push_back(e); });
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0].nameText.substr(0, 7), "\"SMALL\"");
        EXPECT_EQ(entries[1].blocks, c.emptyFree - 12);
        EXPECT_TRUE(entries[2].isGeos);

        // The block map: its grid, BAM cells and owners, and extraction byte for byte.
        EXPECT_EQ(fx.loadPath(path), OwnerWalk::Complete);
        EXPECT_EQ(fx.map.trackCount(), c.tracks);
        EXPECT_EQ(fx.map.readOnly(), asG64);
        EXPECT_EQ(fx.map.blocksFree(), c.emptyFree - d.usedBlocks);
        const DiskFormat& f = formatFor(c.dosType);
        EXPECT_EQ(bamGridColumns(fx.map), c.tracks + 1);
        EXPECT_EQ(bamGridRows(fx.map), c.dosType == kDosD81 ? 41 : 22);
        EXPECT_TRUE(isBlockCell(fx.map, c.tracks, f.sectorsOn(c.tracks)));
        EXPECT_FALSE(isBlockCell(fx.map, c.tracks, f.sectorsOn(c.tracks) + 1));
        EXPECT_EQ(fx.map.bamCell(f.header.track, f.header.sector), '*');
        EXPECT_EQ(fx.map.bamCell(f.tracks, f.sectorsOn(f.tracks) - 1), ' ');
        EXPECT_EQ(fx.map.bamCell(f.tracks, f.sectorsOn(f.tracks)), '\0');
        ASSERT_EQ(fx.map.rowCount(), 3);
        for (std::size_t i = 0; i < d.files.size(); ++i) {
            const Extraction x =
                extractFile(fx.map, static_cast<int>(i), ExtractMode::View, fx.dialogs);
            EXPECT_EQ(x.status, ExtractStatus::Done);
            EXPECT_EQ(x.data, d.files[i]) << "file " << i;
        }
        // The large file's last block lies beyond the first side or the BAM track.
        const std::vector<int> owners = fx.map.ownersOf({f.tracks, 0});
        if (c.dosType == kDosD71 || c.dosType == kDosD81) {
            EXPECT_EQ(owners, std::vector<int>{1});
        }
        EXPECT_TRUE(fx.host.errors.empty());
        EXPECT_TRUE(fx.host.questions.empty());
    }
}

TEST(DiskFormats, ErrorBytesFollowTheFormatsBlocks) {
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.what);
        test::BamFixture fx;
        DiskBuilder b = formattedDisk(c, true);
        const DiskFormat& f = formatFor(c.dosType);
        const TrackSector last{f.tracks, f.sectorsOn(f.tracks) - 1};
        b.errorByte({1, 0}, 2).errorByte(last, 5);
        fx.load(b, std::string("errors.") + c.name);
        EXPECT_TRUE(fx.map.hasErrorInfo());
        EXPECT_EQ(fx.map.errorCode(1, 0), 20);
        EXPECT_EQ(fx.map.errorCode(last.track, last.sector), 23);
        EXPECT_EQ(fx.map.errorCode(1, 1), 0);
    }
}

TEST(DiskFormats, SingleSidedD71CountsSideOneOnly) {
    // A 1571 reads a disk without the double-sided flag as a 1541 disk: its
    // "blocks free" are those of side one.
    test::BamFixture fx;
    DiskBuilder b(70);
    b.format();
    b.put({18, 0}, 3, {0x00});
    const std::string path = fx.save(b, "single.d71");
    bool abortRun = false;
    DetectContext detect{fx.options, fx.dialogs, abortRun, fx.tmp.path(), nullptr};
    OpenResult opened = openForListing(path, detect);
    ASSERT_EQ(opened.outcome, OpenOutcome::Opened);
    EXPECT_EQ(readHeader(*opened.image, fx.options).blocksFree, 664);
}

// Hostile shapes of the two new formats: every one is listed and mapped with a
// question or a clear result, never a crash and never a read outside the file.
TEST(DiskFormats, HostileShapesGiveQuestionsNotCrashes) {
    struct Hostile {
        const char* what;
        int tracks;
        void (*shape)(DiskBuilder&);
        std::size_t keepBytes;     // 0: the whole image
        int crosslinkQuestions;    // asked by the listing
        int unsupportedQuestions;  // asked by the listing
        int blocksFree;            // -1: not listed
    };
    const Hostile cases[] = {
        {"D81 BAM blocks linking elsewhere", 80,
         [](DiskBuilder& b) {
             b.link({40, 1}, {40, 3}).link({40, 2}, {1, 0});
         },
         0, 0, 0, 3160},
        {"D71 directory looping through side two", 70,
         [](DiskBuilder& b) {
             b.link({18, 1}, {53, 5}).link({53, 5}, {18, 1});
         },
         0, 1, 0, 1328},
        {"D71 without side two's BAM", 70,
         [](DiskBuilder& b) {
             std::fill_n(b.block({53, 0}), kBlockSize, std::uint8_t{0});
             for (int i = 0; i < 35; ++i)
                 b.put({18, 0}, 0xDD + i, {0});
         },
         0, 0, 0, 664},
        {"D71 directory linking past the last track", 70,
         [](DiskBuilder& b) {
             b.link({18, 1}, {71, 0});
         },
         0, 0, 0, 1328},
        {"D81 directory linking to a missing sector", 80,
         [](DiskBuilder& b) {
             b.link({40, 3}, {40, 40});
         },
         0, 0, 0, 3160},
        {"D71 cut short", 70, [](DiskBuilder&) {}, 349696 - 1, 0, 1, -1},
        {"D81 cut in its header track", 80, [](DiskBuilder&) {}, 1560 * 256 + 300, 0, 1, -1},
        {"D81 with half its error bytes", 80, [](DiskBuilder&) {}, 819200 + 1600, 0, 1, -1},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        test::BamFixture fx;
        DiskBuilder b(c.tracks);
        b.format();
        c.shape(b);
        if (c.keepBytes != 0)
            b.bytes().resize(c.keepBytes);
        const std::string path = fx.save(b, c.tracks == 70 ? "hostile.d71" : "hostile.d81");

        Listing listing(fx.options, fx.dialogs);
        listing.fileList = qv::locateAll({path});
        EXPECT_EQ(listing.listFiles(RunKind::Load), c.blocksFree < 0 ? 0 : 1);
        int crosslinks = 0;
        int unsupported = 0;
        for (const QuestionRequest& q : fx.host.questions) {
            crosslinks += q.form->mode == QuestionMode::Crosslink;
            unsupported += q.form->mode == QuestionMode::UnsupportedSize;
        }
        EXPECT_EQ(crosslinks, c.crosslinkQuestions);
        EXPECT_EQ(unsupported, c.unsupportedQuestions);
        if (c.blocksFree >= 0) {
            EXPECT_NE(
                listing.text().text().find(test::numbered("\n", c.blocksFree) + " BLOCKS FREE."),
                std::string::npos);
        }

        // The block map of the same file.
        fx.options.recomputeLimits();
        fx.map.allocateOwners(fx.options.maxFiles, fx.dialogs);
        (void)fx.map.loadBam(path, fx.ctx);
        fx.map.loadErrors(path, fx.dialogs);
        fx.map.showOwner(path, fx.ctx);
        EXPECT_EQ(fx.map.trackCount(), c.blocksFree < 0 ? 35 : c.tracks);
    }
}

TEST(DiskFormats, D81PartitionsOwnTheirRange) {
    const struct {
        const char* what;
        TrackSector first;
        int blocks;
        int owned;  // blocks the map gives the partition
        std::vector<std::string> errors;
    } cases[] = {
        {"inside the disk", {41, 0}, 120, 120, {}},
        {"leaving the disk",
         {80, 30},
         100,
         10,
         {"Partition of 100 Blocks leaves the disk.\nFile corrupt!"}},
        {"starting off the disk",
         {81, 0},
         5,
         0,
         {"Partition of 5 Blocks leaves the disk.\nFile corrupt!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::BamFixture fx;
        DiskBuilder b(80);
        b.format();
        b.addPartition("PART", c.first, c.blocks);
        fx.load(b, "part.d81");
        ASSERT_EQ(fx.map.rowCount(), 1);
        EXPECT_NE(fx.map.fileLines()[0].find("CBM"), std::string::npos);
        int owned = 0;
        for (int track = 1; track <= 80; ++track) {
            for (int sector = 0; sector < 40; ++sector)
                owned += fx.map.markAt(0, {track, sector}) != 0;
        }
        EXPECT_EQ(owned, c.owned);
        EXPECT_EQ(fx.errorMessages(), c.errors);
    }
}

// "IMAGE.d81/NAME" reads the sub-directory NAME as a disk of its own; a name that is no
// sub-directory gives a message saying what it is instead.
TEST(DiskFormats, D81SubDirectoryListsOnItsOwn) {
    test::BamFixture fx;
    DiskBuilder b(80);
    b.format("ROOT", "RT");
    b.addFile("ROOTFILE", 0x82, content(10, 1));
    b.subDirectory("SUB", 41, 3, {"INSIDE1", "INSIDE2"});
    b.subDirectory("TWO TRACKS", 50, 2);  // has a header, but is below 120 blocks
    b.addPartition("PLAIN", {60, 0}, 120);
    b.addPartition("OFF THE DISK", {79, 0}, 120);
    b.addPartition("ODD", {60, 0}, 130);
    b.addPartition("MID TRACK", {60, 5}, 120);
    const std::string d81 = fx.save(b, "parts.d81");
    DiskBuilder d64;
    d64.format();
    const std::string d64Path = fx.save(d64, "plain.d64");

    const struct {
        std::string path;
        std::string reason;  // empty: listed
    } cases[] = {
        {d81 + "/SUB", ""},
        {d81 + "/sub", ""},
        {d81 + "/PLAIN",
         "\"PLAIN\" is a partition, not a sub-directory (it holds no header and BAM of its own)"},
        {d81 + "/TWO TRACKS",
         "\"TWO TRACKS\" is a partition, not a sub-directory (80 blocks, "
         "less than the 120 of three whole tracks)"},
        {d81 + "/OFF THE DISK",
         "\"OFF THE DISK\" is a partition, not a sub-directory (it runs "
         "to track 81, past the last track 80)"},
        {d81 + "/ODD",
         "\"ODD\" is a partition, not a sub-directory (130 blocks are no whole "
         "number of tracks of 40 blocks)"},
        {d81 + "/MID TRACK",
         "\"MID TRACK\" is a partition, not a sub-directory (it starts at "
         "track 60 sector 5, not at sector 0 of a track)"},
        {d81 + "/ROOTFILE", "\"ROOTFILE\" is a PRG file, not a partition"},
        {d81 + "/NONE", "\"NONE\": no partition of that name"},
        {d64Path + "/SUB", "\"SUB\": a D64 image has no sub-directories"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        bool abortRun = false;
        DetectContext detect{fx.options, fx.dialogs, abortRun, fx.tmp.path(), nullptr};
        OpenResult opened = openForListing(c.path, detect);
        if (!c.reason.empty()) {
            EXPECT_EQ(opened.outcome, OpenOutcome::Skipped);
            EXPECT_TRUE(opened.tell);
            EXPECT_EQ(opened.reason.substr(0, c.reason.size()), c.reason) << opened.reason;
            continue;
        }
        ASSERT_EQ(opened.outcome, OpenOutcome::Opened) << opened.reason;
        DiskImage& image = *opened.image;
        const DiskHeader header = readHeader(image, fx.options);
        EXPECT_EQ(header.headerText, "0 \"SUB             \" SD 3D");
        // Tracks 42 and 43 less the two files; the first track holds header, BAM and
        // directory and is not counted, the tracks outside are allocated.
        EXPECT_EQ(header.blocksFree, 38 + 40);
        std::vector<std::string> names;
        walkDirectory(image, fx.options, fx.dialogs,
                      [&](const DirEntry& e) { names.push_back(e.nameText.substr(0, 9)); });
        EXPECT_EQ(names, (std::vector<std::string>{"\"INSIDE1\"", "\"INSIDE2\""}));
    }
    // The root lists the partitions as the 1581 does.
    bool abortRun = false;
    DetectContext detect{fx.options, fx.dialogs, abortRun, fx.tmp.path(), nullptr};
    OpenResult root = openForListing(d81, detect);
    ASSERT_EQ(root.outcome, OpenOutcome::Opened);
    std::vector<std::string> types;
    walkDirectory(*root.image, fx.options, fx.dialogs,
                  [&](const DirEntry& e) { types.push_back(e.typeText); });
    EXPECT_EQ(types, (std::vector<std::string>{"PRG", "CBM", "CBM", "CBM", "CBM", "CBM", "CBM"}));
    EXPECT_TRUE(fx.host.errors.empty());
}

// The block map of a D81 offers each sub-directory's path on its partition's row and
// maps "IMAGE.d81/NAME" as a disk of its own: its files are viewed from the holding file.
TEST(DiskFormats, D81SubDirectoryInTheBlockMap) {
    test::BamFixture fx;
    DiskBuilder b(80);
    b.format("ROOT", "RT");
    b.addFile("ROOTFILE", 0x82, content(10, 1));
    b.subDirectory("SUB", 41, 3, {"INSIDE1", "INSIDE2"});
    b.addPartition("PLAIN", {60, 0}, 120);
    fx.load(b, "parts.d81");
    const std::string d81 = fx.map.imagePath();
    ASSERT_EQ(fx.map.rowCount(), 3);
    EXPECT_EQ(fx.map.subDirectoryPath(0), "");  // a file
    EXPECT_EQ(fx.map.subDirectoryPath(1), d81 + "/SUB");
    EXPECT_EQ(fx.map.subDirectoryPath(2), d81 + "/PLAIN");  // a partition: tried on opening
    EXPECT_EQ(fx.map.subDirectoryPath(7), "");

    const std::string sub = d81 + "/SUB";
    EXPECT_EQ(fx.map.refresh(sub, fx.ctx, true), RefreshOutcome::Reloaded);
    EXPECT_EQ(fx.map.imagePath(), sub);
    EXPECT_TRUE(isSubDirectoryDosType(fx.map.dosType()));
    ASSERT_EQ(fx.map.rowCount(), 2);
    EXPECT_EQ(fx.map.fileNames()[0], "\"INSIDE1\"");
    // No nesting: a sub-directory's rows open nothing further.
    EXPECT_EQ(fx.map.subDirectoryPath(0), "");
    // Only the sub-directory's own tracks are free; the rest of the disk reads as used.
    EXPECT_EQ(fx.map.bamCell(42, 5), ' ');
    EXPECT_EQ(fx.map.bamCell(1, 0), '*');
    const Extraction x = extractFile(fx.map, 1, ExtractMode::View, fx.dialogs);
    EXPECT_EQ(x.status, ExtractStatus::Done) << x.report;
    EXPECT_EQ(x.firstBlockOffset, fx.map.blockOffset({42, 1}));

    // The map keeps a sub-directory while the image that holds it is the current one.
    const struct {
        std::string path, image;
        bool kept;
    } current[] = {
        {sub, d81, true}, {d81, d81, false},       {d81 + "x/SUB", d81, false},
        {sub, "", false}, {d81 + "/", d81, false}, {"", d81, false},
    };
    for (const auto& c : current)
        EXPECT_EQ(isSubDirectoryOf(c.path, c.image), c.kept) << c.path << " of " << c.image;

    // A partition without a directory of its own says so and leaves an empty map.
    EXPECT_EQ(fx.map.refresh(d81 + "/PLAIN", fx.ctx, true), RefreshOutcome::Reloaded);
    EXPECT_EQ(fx.map.dosType(), kDosUnusable);
    ASSERT_FALSE(fx.errorMessages().empty());
    EXPECT_NE(fx.errorMessages().back().find("not a sub-directory"), std::string::npos);
}

// A D81's directory holds 296 entries (track 40 from sector 3): the listing and the block
// map read them all; only a chain longer than that stops at "Max 296 Files allowed!".
TEST(DiskFormats, D81DirectoryHoldsMoreThan288Files) {
    const struct {
        int files;
        std::vector<std::string> errors;
    } cases[] = {
        {290, {}},
        {296, {}},
        {297, {"Max 296 Files allowed!\nImage aborted!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files);
        test::BamFixture fx;
        fx.options.allowMoreThan144Files = true;  // 288 for a D64
        fx.options.recomputeLimits();
        DiskBuilder b(80);
        b.format();
        for (int i = 0; i < c.files; ++i)
            b.addFile(test::numbered("F", i), 0x82, content(10, static_cast<std::uint8_t>(i)));
        const std::string path = fx.save(b, "many.d81");
        const int listed = std::min(c.files, 296);

        bool abortRun = false;
        DetectContext detect{fx.options, fx.dialogs, abortRun, fx.tmp.path(), nullptr};
        OpenResult opened = openForListing(path, detect);
        ASSERT_EQ(opened.outcome, OpenOutcome::Opened);
        int entries = 0;
        walkDirectory(*opened.image, fx.options, fx.dialogs, [&](const DirEntry&) { ++entries; });
        EXPECT_EQ(entries, listed);
        EXPECT_EQ(fx.errorMessages(), c.errors);

        fx.host.errors.clear();
        fx.load(b, "many.d81");
        EXPECT_EQ(fx.map.rowCount(), listed);
        EXPECT_EQ(fx.errorMessages(), c.errors);
    }
}

TEST(DiskFormats, ReaderAgreesWithCbmconvertImages) {
    if (shellOutput("command -v cbmconvert").empty())
        GTEST_SKIP() << "cbmconvert is not installed (make test installs it)";
    const struct {
        const char* option;
        const char* image;
        int emptyFree;
        std::vector<std::size_t> sizes;
    } cases[] = {
        // Both sides, short of track 53 (which cbmconvert, unlike a 1571, fills last).
        {"-D7", "cbm.d71", 1328, {3000, 60000, 100000, 1}},
        {"-D8", "cbm.d81", 3160, {3000, 60000, 500000, 254}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        test::BamFixture fx;
        std::string command =
            std::string("cd '") + fx.tmp.path() + "' && cbmconvert -v0 " + c.option + " " + c.image;
        std::vector<Bytes> files;
        int used = 0;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            files.push_back(content(c.sizes[i], static_cast<std::uint8_t>(i * 31)));
            const std::string name = test::numbered("file", static_cast<long long>(i)) + ".prg";
            std::ofstream(fx.tmp.file(name), std::ios::binary)
                .write(reinterpret_cast<const char*>(files.back().data()),
                       static_cast<std::streamsize>(files.back().size()));
            command += " " + name;
            used += static_cast<int>((c.sizes[i] + 253) / 254);
        }
        shellOutput(command + " 2>&1");
        const std::string path = fx.tmp.file(c.image);

        fx.options.recomputeLimits();
        fx.map.allocateOwners(fx.options.maxFiles, fx.dialogs);
        ASSERT_TRUE(fx.map.loadBam(path, fx.ctx));
        ASSERT_EQ(fx.map.showOwner(path, fx.ctx), OwnerWalk::Complete);
        EXPECT_EQ(fx.map.blocksFree(), c.emptyFree - used);
        ASSERT_EQ(fx.map.rowCount(), static_cast<int>(files.size()));
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(fx.map.fileNames()[i].substr(0, 6), "\"FILE" + std::to_string(i));
            const Extraction x =
                extractFile(fx.map, static_cast<int>(i), ExtractMode::View, fx.dialogs);
            EXPECT_EQ(x.status, ExtractStatus::Done);
            EXPECT_EQ(x.data, files[i]) << "file " << i;
        }
        // Every block the BAM marks used belongs to a file, the header, the BAM or the
        // directory.
        const DiskFormat& f = formatFor(fx.map.dosType());
        for (int track = 1; track <= f.tracks; ++track) {
            if (!f.counted(track))
                continue;
            for (int sector = 0; sector < f.sectorsOn(track); ++sector) {
                const bool taken = fx.map.bamCell(track, sector) == '*';
                EXPECT_EQ(taken, !fx.map.ownersOf({track, sector}).empty())
                    << track << "/" << sector;
            }
        }
        EXPECT_TRUE(fx.host.errors.empty());
    }
}

}  // namespace
}  // namespace qv
