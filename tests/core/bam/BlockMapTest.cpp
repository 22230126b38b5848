/*
 * Tests BlockMap, which reads a disk image's BAM into a grid of used and free cells, maps the
 * per-block error bytes to DOS error codes, and walks the directory to mark, for each file row,
 * the blocks its chain, GEOS info block and VLIR records pass through. Each test builds an image
 * with DiskBuilder, loads it through a BamFixture and then queries the map. The fixture's host
 * records every error dialog and gives scripted answers, so the tests can check messages and what
 * each answer leads to. The owner walk (showOwner) needs grids from allocateOwners before it reads
 * the directory. refresh runs both stages and reloads only when the path, the options or a
 * remembered dialog answer has changed.
 */
#include "bam/BlockMap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "bam/ErrorCodes.h"
#include "core/bam/BamFixture.h"
#include "support/StressImages.h"

namespace qv::test {
namespace {

using ::testing::ElementsAre;

// Flag bit that is ORed into a block's chain mark when that block holds the illegal link; tests
// compare against position | kIllegal.
constexpr ChainMark kIllegal = kMarkIllegalLink;

// "%i ($%02X) ; %i ($%02X)" of a block address, as the VLIR messages write it.
std::string where(TrackSector ts) {
    // 64 bytes holds the longest output, since track and sector each print as at most three
    // decimal and two hex digits; for {18, 1} the text is "18 ($12) ; 1 ($01)".
    char buf[64];
    std::snprintf(buf, sizeof buf, "%i ($%02X) ; %i ($%02X)", ts.track, ts.track, ts.sector,
                  ts.sector);
    return buf;
}

// ---------------------------------------------------------------- BAM and error info

TEST(BlockMapBam, StandardBamGivesFreeAndUsedCells) {
    BamFixture f;
    DiskBuilder b = formatted();
    // One block is allocated near each edge of the grid (first sector of track 1, last sector of
    // track 17, last sector of track 35), so off-by-one errors in the bit lookup show up.
    b.allocate({1, 0}).allocate({17, 20}).allocate({35, 16});
    f.load(b);
    EXPECT_EQ(f.map.dosType(), kDosStandard);
    EXPECT_EQ(f.map.trackCount(), 35);
    EXPECT_EQ(f.map.bamCell(1, 0), '*');
    EXPECT_EQ(f.map.bamCell(1, 1), ' ');
    EXPECT_EQ(f.map.bamCell(17, 20), '*');
    EXPECT_EQ(f.map.bamCell(18, 0), '*');
    EXPECT_EQ(f.map.bamCell(35, 16), '*');
    EXPECT_EQ(f.map.bamCell(35, 15), ' ');
    // Cells that are no blocks hold nothing, also outside the grid.
    EXPECT_EQ(f.map.bamCell(18, 19), '\0');
    EXPECT_EQ(f.map.bamCell(36, 0), '\0');
    EXPECT_EQ(f.map.bamCell(0, 0), '\0');
    EXPECT_EQ(f.map.bamCell(-1, 5), '\0');
    EXPECT_EQ(f.map.bamCell(41, 0), '\0');
    // Track 18 has sectors 0-18 and track 5 has sectors 0-20, so 18/19 and 5/22 lie past the end
    // of their tracks even though the tracks exist.
    EXPECT_EQ(f.map.bamCell(5, 22), '\0');
    // The empty formatted disk reports 664 free blocks, and the three blocks allocated above bring
    // that to 661.
    EXPECT_EQ(f.map.blocksFree(), 661);
    EXPECT_FALSE(f.map.hasErrorInfo());
}

TEST(BlockMapBam, ExtendedBamOfEachFortyTrackDos) {
    struct Case {
        ExtendedBam kind;
        int dosType;
    };
    // Each extended-BAM layout is tried on its own fresh fixture, so a DOS type detected in one
    // pass cannot carry over into the next.
    for (const Case c :
         {Case{ExtendedBam::SpeedDos, kDosSpeedDos}, Case{ExtendedBam::DolphinDos, kDosDolphinDos},
          Case{ExtendedBam::PrologicDos, kDosPrologicDos}}) {
        BamFixture f;
        DiskBuilder b = formatted(40);
        b.extendedBam(c.kind);
        b.allocate({37, 5}).allocate({40, 16});
        f.load(b);
        EXPECT_EQ(f.map.dosType(), c.dosType);
        EXPECT_EQ(f.map.trackCount(), 40);
        EXPECT_EQ(f.map.bamCell(37, 5), '*');
        EXPECT_EQ(f.map.bamCell(37, 4), ' ');
        EXPECT_EQ(f.map.bamCell(40, 16), '*');
        // Track 36 exists only because of the extended BAM; its first sector is still free. The
        // 40-track tracks have 17 sectors, so 40/17 is off the grid.
        EXPECT_EQ(f.map.bamCell(36, 0), ' ');
        EXPECT_EQ(f.map.bamCell(40, 17), '\0');

        // The same file with 40-track support off is a standard image again.
        f.options.enable40Tracks = false;
        // recomputeLimits is called after the option changes so the new 35-track limit takes
        // effect before the same file is loaded again.
        f.options.recomputeLimits();
        ASSERT_TRUE(f.map.loadBam(f.tmp.file("disk.d64"), f.ctx));
        EXPECT_EQ(f.map.dosType(), kDosStandard);
        EXPECT_EQ(f.map.trackCount(), 35);
        EXPECT_EQ(f.map.bamCell(37, 5), '\0');
    }
}

TEST(BlockMapBam, UnusableImageEmptiesTheMap) {
    BamFixture f;
    DiskBuilder b = formatted();
    b.addFile("ONE", 0x82, bytesOf(10));
    f.load(b);
    ASSERT_EQ(f.map.rowCount(), 1);
    const std::string odd = f.tmp.file("odd.d64");
    std::filesystem::copy_file(f.tmp.file("disk.d64"), odd);
    // 1000 bytes matches no image size, so the load asks the unsupported-size question, which the
    // scripted answer below answers.
    std::filesystem::resize_file(odd, 1000);
    f.host.questionAnswers.push_back({1, 0, false, false});  // the unsupported-size question
    // The file opened, so loadBam returns true, but the unusable type clears the path, the rows,
    // the BAM cells and the free count.
    EXPECT_TRUE(f.map.loadBam(odd, f.ctx));
    EXPECT_EQ(f.map.dosType(), kDosUnusable);
    EXPECT_EQ(f.map.imagePath(), "");
    EXPECT_EQ(f.map.rowCount(), 0);
    EXPECT_EQ(f.map.bamCell(1, 0), '\0');
    EXPECT_EQ(f.map.blocksFree(), 0);
    // A file that cannot be opened changes nothing.
    EXPECT_FALSE(f.map.loadBam(f.tmp.file("missing.d64"), f.ctx));
}

TEST(BlockMapErrors, ErrorBytesMapToDosCodes) {
    struct Case {
        std::uint8_t byte;
        int code;
    };
    // Bytes 2 to 11 map to codes 20 to 29 in order (byte 5 gives 23), byte 15 gives 74, and every
    // other byte, including 0, 1, 12-14, 16 and 255, gives 0.
    const Case cases[] = {{0, 0},  {1, 0},  {2, 20}, {3, 21},  {4, 22},  {5, 23},
                          {6, 24}, {7, 25}, {8, 26}, {9, 27},  {10, 28}, {11, 29},
                          {12, 0}, {13, 0}, {14, 0}, {15, 74}, {16, 0},  {255, 0}};
    BamFixture f;
    DiskBuilder b = formatted(35, true);
    int sector = 0;
    for (const Case& c : cases)
        b.errorByte({3, sector++}, c.byte);
    f.load(b);
    // This image is 35 tracks with error bytes, and it reports kind 1. The 40-track image read as
    // 35 tracks below reports kind 2.
    EXPECT_EQ(f.map.errorInfoKind(), 1);
    EXPECT_TRUE(f.map.hasErrorInfo());
    sector = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(f.map.errorCode(3, sector), c.code) << "byte " << int(c.byte);
        ++sector;
    }
    // A track outside the grid gives 0 instead of reading past the error array.
    EXPECT_EQ(f.map.errorCode(99, 0), 0);
}

TEST(BlockMapErrors, ErrorTexts) {
    EXPECT_EQ(errorText(20), "Read error, Header block not found");
    EXPECT_EQ(errorText(23), "Read error, Checksum error in data block");
    EXPECT_EQ(errorText(29), "Seek error, Disk ID mismatch");
    EXPECT_EQ(errorText(74), "Readerror, Disk Not Ready (no device 1)");
    EXPECT_EQ(errorText(0), std::nullopt);
    EXPECT_EQ(errorText(30), std::nullopt);
}

TEST(BlockMapErrors, FortyTrackImageReadAsThirtyFiveTracksUsesTheFirst683Bytes) {
    DiskBuilder b = formatted(40, true);
    b.extendedBam(ExtendedBam::SpeedDos);
    // 35/16 is the 683rd block, the last one a 35-track image holds, and 36/0 is the first block
    // after it. The two reads show where the error bytes are cut off.
    b.errorByte({35, 16}, 5).errorByte({36, 0}, 2);
    {
        BamFixture f;
        f.options.enable40Tracks = false;
        f.load(b);
        EXPECT_EQ(f.map.errorInfoKind(), 2);
        EXPECT_EQ(f.map.trackCount(), 35);
        EXPECT_EQ(f.map.errorCode(35, 16), 23);
        // With 40 tracks off, only the first 683 error bytes are used, so the byte written for
        // 36/0 is ignored.
        EXPECT_EQ(f.map.errorCode(36, 0), 0);
    }
    {
        BamFixture f;
        f.load(b);
        EXPECT_EQ(f.map.trackCount(), 40);
        EXPECT_EQ(f.map.errorCode(35, 16), 23);
        // Read as 40 tracks, the byte 2 at 36/0 becomes code 20.
        EXPECT_EQ(f.map.errorCode(36, 0), 20);
    }
}

TEST(BlockMapErrors, EveryLoadClearsTheErrorGrid) {
    BamFixture f;
    DiskBuilder withErrors = formatted(35, true);
    withErrors.errorByte({1, 0}, 2);
    f.load(withErrors, "a.d64");
    EXPECT_EQ(f.map.errorCode(1, 0), 20);
    // The second image has no error bytes, so any code still set for 1/0 could only have been left
    // over from the first load.
    f.load(formatted(), "b.d64");
    EXPECT_FALSE(f.map.hasErrorInfo());
    EXPECT_EQ(f.map.errorCode(1, 0), 0);
}

// ---------------------------------------------------------------- owners and chains

TEST(BlockMapOwners, FilesListedWithNamesLinesAndChainPositions) {
    BamFixture f;
    DiskBuilder b = formatted();
    const DirEntrySpec one = b.addFile("ONE", 0x82, bytesOf(600));  // 3 blocks
    b.addFile("TWO", 0x01, bytesOf(10));                            // unclosed SEQ
    EXPECT_EQ(f.load(b), OwnerWalk::Complete);
    ASSERT_EQ(f.map.rowCount(), 2);
    EXPECT_TRUE(f.map.ownerReady());
    EXPECT_EQ(f.map.selectedFile(), 0);
    EXPECT_EQ(f.map.fileNames()[0], "\"ONE\"");
    // Each line shows the block count, the quoted name padded to a fixed width and the type. An
    // unclosed file gets a '*' before its type.
    EXPECT_EQ(f.map.fileLines()[0], "3    \"ONE\"              PRG");
    EXPECT_EQ(f.map.fileLines()[1], "1    \"TWO\"             *SEQ");
    EXPECT_EQ(f.map.markAt(0, one.first), 1);
    const auto second = f.map.neighbour(0, one.first, ChainDirection::Forward);
    ASSERT_TRUE(second);
    EXPECT_EQ(f.map.markAt(0, *second), 2);
    const auto third = f.map.neighbour(0, *second, ChainDirection::Forward);
    ASSERT_TRUE(third);
    EXPECT_EQ(f.map.markAt(0, *third), 3);
    EXPECT_FALSE(f.map.neighbour(0, *third, ChainDirection::Forward));
    // neighbour follows the marks: position 3 steps back to the block marked 2, and the first
    // block has no block before it.
    EXPECT_EQ(f.map.neighbour(0, *third, ChainDirection::Backward), second);
    EXPECT_FALSE(f.map.neighbour(0, one.first, ChainDirection::Backward));
    EXPECT_EQ(f.map.markAt(1, one.first), 0);
    EXPECT_TRUE(f.host.errors.empty());
}

TEST(BlockMapOwners, CrosslinkedBlockIsOwnedByBothFiles) {
    BamFixture f;
    DiskBuilder b = formatted();
    const auto a = b.writeChain(bytesOf(700));  // 3 blocks
    const auto c = b.writeChain(bytesOf(300));  // 2 blocks
    b.link(c[1], a[1]);                         // C's second block goes on into A
    b.addEntry({0x82, a[0], petsciiName("A"), {}, 0, 0, {}, 3});
    b.addEntry({0x82, c[0], petsciiName("C"), {}, 0, 0, {}, 4});
    f.load(b);
    EXPECT_THAT(f.map.ownersOf(a[1]), ElementsAre(0, 1));
    EXPECT_THAT(f.map.ownersOf(a[2]), ElementsAre(0, 1));
    EXPECT_THAT(f.map.ownersOf(a[0]), ElementsAre(0));
    EXPECT_THAT(f.map.ownersOf(c[0]), ElementsAre(1));
    // Marks are kept per row. In file A, a[1] is its second block. C reaches a[1] after c[0] and
    // c[1], so in C's row the same block is its third, and a[2] its fourth.
    EXPECT_EQ(f.map.markAt(0, a[1]), 2);
    EXPECT_EQ(f.map.markAt(1, a[1]), 3);
    EXPECT_EQ(f.map.markAt(1, a[2]), 4);
    // 18/5 is a free directory-track block that no file owns, and track 50 is off the grid; both
    // give an empty owner list and no error.
    EXPECT_TRUE(f.map.ownersOf({18, 5}).empty());
    EXPECT_TRUE(f.map.ownersOf({50, 5}).empty());
}

// A chain through every block of the disk: tracks 1-17 and 19 up, then 18/2 on, then
// the header block, whose link leads to the directory block 18/1, which ends it.
DiskBuilder diskWithChainThroughEveryBlock(int tracks, TrackSector start) {
    // The 40-track image needs an extended BAM to be read as 40 tracks; without it the map would
    // fall back to 35.
    DiskBuilder b = formatted(tracks);
    if (tracks == 40)
        b.extendedBam(ExtendedBam::SpeedDos);
    std::vector<TrackSector> order;
    for (int t = 1; t <= tracks; ++t) {
        if (t == 18)
            continue;
        for (int s = 0; s < sectorsOnTrack(t); ++s)
            order.push_back({t, s});
    }
    // 18/1 is left out of the order because it is the directory block. The header block 18/0's own
    // link to 18/1 makes 18/1 the chain's last block.
    for (int s = 2; s < sectorsOnTrack(18); ++s)
        order.push_back({18, s});
    order.push_back({18, 0});
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        b.link(order[i], order[i + 1]);  // the header block keeps its link to 18/1
    // The block count stored in the entry does not limit the walk; the tests below depend only on
    // the chain length.
    b.addEntry({0x82, start, petsciiName("ALL"), {}, 0, 0, {}, 683});
    return b;
}

TEST(BlockMapChains, SizeLimitReportsAtTheLastBlockTheImageHolds) {
    struct Case {
        int tracks;
        TrackSector start;
        bool reported;
        TrackSector lastMarked;
        int lastMark;
    };
    // From 1/0 the chain visits all 683 blocks and hits the limit at 18/1. Starting at 1/1 skips
    // one block, so the chain ends at 682 without a report. 40 tracks add 5 × 17 = 85 blocks, for
    // 768.
    const Case cases[] = {
        {35, {1, 0}, true, {18, 1}, 683},   // exactly 683 blocks
        {35, {1, 1}, false, {18, 1}, 682},  // one block fewer ends normally
        {40, {1, 0}, true, {18, 1}, 768},
    };
    for (const Case& c : cases) {
        BamFixture f;
        f.load(diskWithChainThroughEveryBlock(c.tracks, c.start));
        ASSERT_EQ(f.map.rowCount(), 1);
        EXPECT_EQ(f.map.markAt(0, c.lastMarked), c.lastMark);
        // The size-limit dialog has two buttons, and its second button is Abort Image. No answer
        // is scripted here, so this checks only the message and the mark count.
        EXPECT_EQ(f.host.errors.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            const std::string expected = "File exceeds " + std::to_string(c.lastMark) +
                                         " Blocks.\nBAM corrupt!\nContinue with next file?";
            EXPECT_EQ(f.host.errors[0].message, expected);
            EXPECT_EQ(f.host.errors[0].caption, "ShowOwner: Error in File...");
            EXPECT_EQ(f.host.errors[0].line2, "\"ALL\"");
            ASSERT_EQ(f.host.errors[0].buttons.size(), 2u);
            EXPECT_EQ(f.host.errors[0].buttons[1].text, "Abort Image");
        }
    }
}

TEST(BlockMapChains, CircularChainIsCutAt683Or768Blocks) {
    for (const int tracks : {35, 40}) {
        BamFixture f;
        DiskBuilder b = formatted(tracks);
        if (tracks == 40)
            b.extendedBam(ExtendedBam::SpeedDos);
        const auto blocks = b.writeChain(bytesOf(600));  // 3 blocks
        // The last block links back to the first, so the chain never ends on its own and only the
        // block limit stops the walk.
        b.link(blocks[2], blocks[0]);
        b.addEntry({0x82, blocks[0], petsciiName("LOOP"), {}, 0, 0, {}, 3});
        b.addFile("AFTER", 0x82, bytesOf(5));
        f.host.errorAnswers = {1};  // Continue
        EXPECT_EQ(f.load(b), OwnerWalk::Complete);
        const int bound = tracks == 35 ? 683 : 768;
        ASSERT_EQ(f.host.errors.size(), 1u);
        EXPECT_EQ(f.host.errors[0].message, "File exceeds " + std::to_string(bound) +
                                                " Blocks.\nBAM corrupt!\nContinue with next file?");
        // Blocks 681, 682, 683 of the loop land on blocks 1, 2, 3 (683 = 3 x 227 + 2).
        int highest = 0;
        // Each block of the loop is marked many times. Taking the highest mark over all three
        // gives the bound, whichever block the last visit lands on.
        for (const TrackSector ts : blocks)
            highest = std::max(highest, f.map.markAt(0, ts));
        EXPECT_EQ(highest, bound);
        EXPECT_EQ(f.map.rowCount(), 2);  // Continue went on with the next entry
    }
}

TEST(BlockMapChains, IllegalLinksAtEachPosition) {
    // File start.
    {
        BamFixture f;
        DiskBuilder b = formatted();
        // Track 36 is past a 35-track image, so the entry's start pointer itself is illegal.
        // Nothing is marked, and findMark finds no block with mark 1.
        b.addEntry({0x82, {36, 0}, petsciiName("BAD"), {}, 0, 0, {}, 1});
        f.load(b);
        ASSERT_EQ(f.host.errors.size(), 1u);
        EXPECT_EQ(f.host.errors[0].message,
                  "Illegal Track: 36 ($24) or Sector: 0 ($00) in Pointer to File.\nFile "
                  "corrupt!\nContinue with next File?");
        EXPECT_EQ(f.host.errors[0].buttons.size(), 2u);
        EXPECT_FALSE(f.map.findMark(0, 1));
    }
    // Inside a file: the block holding the bad link is flagged.
    {
        BamFixture f;
        DiskBuilder b = formatted();
        const auto blocks = b.writeChain(bytesOf(600));
        // Track 1 has sectors 0-20, so sector 25 is illegal. The walk stops at block 2, which is
        // flagged, and block 3 is never reached or marked.
        b.link(blocks[1], {1, 25});
        b.addEntry({0x82, blocks[0], petsciiName("BAD"), {}, 0, 0, {}, 3});
        f.load(b);
        ASSERT_EQ(f.host.errors.size(), 1u);
        EXPECT_EQ(f.host.errors[0].message,
                  "Illegal Track: 1 ($01) or Sector: 25 ($19) in Block: 2.\nFile "
                  "corrupt!\nContinue with next file?");
        EXPECT_EQ(f.map.markAt(0, blocks[0]), 1);
        EXPECT_EQ(f.map.markAt(0, blocks[1]), 2 | kIllegal);
        EXPECT_EQ(f.map.markAt(0, blocks[2]), 0);
    }
    // VLIR record start: the index block is flagged.
    {
        BamFixture f;
        DiskBuilder b = formatted();
        const DirEntrySpec e = b.addGeosVlir("VLIR", {}, {bytesOf(10), bytesOf(10)});
        // Bytes 4 and 5 of the index block hold record 2's start (record k sits at offsets 2k and
        // 2k+1). Track 40 is illegal on this 35-track image.
        b.put(e.first, 4, {40, 3});  // record 2 points to track 40
        f.load(b);
        ASSERT_EQ(f.host.errors.size(), 1u);
        EXPECT_EQ(f.host.errors[0].message, "Illegal Track: 40 ($28) or Sector: 3 ($03) in " +
                                                std::string("VLIR Record Block located at ") +
                                                where(e.first) +
                                                " , VLIR Record: 2\nVLIR corrupt!\nContinue "
                                                "with next VLIR Record?");
        // The VLIR-record dialog has three buttons, one more than the two-button file dialogs
        // above.
        EXPECT_EQ(f.host.errors[0].buttons.size(), 3u);
        // The index block carries the flag, and record 1 was still walked, which the record-start
        // mark shows.
        EXPECT_EQ(f.map.markAt(0, e.first), 1 | kIllegal);
        EXPECT_TRUE(f.map.findMark(0, 1 | kMarkRecordStart));
    }
    // Inside a record: at the record's first block and further on.
    for (const int badAt : {0, 1}) {
        BamFixture f;
        DiskBuilder b = formatted();
        const DirEntrySpec e = b.addGeosVlir("VLIR", {}, {bytesOf(10), bytesOf(600)});
        const std::uint8_t* index = b.block(e.first);
        // The chain of record 2 is followed from the index to find its first three blocks, so the
        // bad link can be placed at block 1 or block 2.
        const TrackSector r2{index[4], index[5]};
        std::vector<TrackSector> chain{r2};
        for (int i = 0; i < 2; ++i) {
            const std::uint8_t* blk = b.block(chain.back());
            chain.push_back({blk[0], blk[1]});
        }
        b.link(chain[static_cast<std::size_t>(badAt)], {0xFF, 0});
        f.load(b);
        ASSERT_EQ(f.host.errors.size(), 1u);
        const int k = badAt + 1;
        EXPECT_EQ(f.host.errors[0].message,
                  "Illegal Track: 255 ($FF) or Sector: 0 ($00) in Block: " + std::to_string(k) +
                      " , VLIR Record: 2 , VLIR Record Block located at " + where(e.first) +
                      "\nFile corrupt!\nContinue with next VLIR Record?");
        // Blocks inside record r are marked r × 4096 + position. Here r is 2 and position is k,
        // and the illegal flag is added to the block holding the bad link.
        EXPECT_EQ(f.map.markAt(0, chain[static_cast<std::size_t>(badAt)]),
                  (k + 2 * 4096) | kIllegal);
        if (badAt == 1) {
            // When the bad link is in the second block, the record's first block keeps its normal
            // start mark, 2 | kMarkRecordStart.
            EXPECT_EQ(f.map.markAt(0, chain[0]), 2 | kMarkRecordStart);
        }
    }
}

TEST(BlockMapChains, VlirIndexSkipsUnusedRecordsAndEndsAtZeroZero) {
    BamFixture f;
    DiskBuilder b = formatted();
    const DirEntrySpec e = b.addGeosVlir("VLIR", {}, {bytesOf(10), {}, bytesOf(300)});
    std::uint8_t* index = b.block(e.first);
    // An empty record is stored as track 0, sector 0xFF; the walk skips it without marking
    // anything and goes on to record 3.
    ASSERT_EQ(index[4], 0);
    ASSERT_EQ(index[5], 0xFF);
    const TrackSector r3{index[6], index[7]};
    f.load(b);
    EXPECT_TRUE(f.map.findMark(0, 1 | kMarkRecordStart));
    EXPECT_FALSE(f.map.findMark(0, 2 | kMarkRecordStart));
    EXPECT_EQ(f.map.markAt(0, r3), 3 | kMarkRecordStart);
    // 3 × 4096 + 2 is the second block of record 3. That record's 300 bytes fill two blocks.
    EXPECT_TRUE(f.map.findMark(0, 3 * 4096 + 2));

    // 0/0 ends the index even when records follow.
    index[5] = 0;
    // Record 2's slot now reads 0/0. The walk on this fresh fixture stops there, so record 3's
    // start block stays unmarked even though its pointer is still in the index.
    BamFixture g;
    g.load(b);
    EXPECT_TRUE(g.map.findMark(0, 1 | kMarkRecordStart));
    EXPECT_EQ(g.map.markAt(0, r3), 0);
}

TEST(BlockMapChains, RecordsAlongOneSharedChainAreWalkedOnceAndOwnedByEveryFile) {
    // Three VLIR files whose 127 records start along one chain of 200 blocks.
    const DiskBuilder b = vlirStorm(3, 200);
    BamFixture f;
    EXPECT_EQ(f.load(b, "storm.d81"), OwnerWalk::Complete);
    EXPECT_TRUE(f.host.errors.empty());
    ASSERT_EQ(f.map.rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        // Each record starts at its own block of the chain; the chain goes on from record
        // 1's walk.
        const std::optional<TrackSector> r1 = f.map.findMark(row, 1 | kMarkRecordStart);
        ASSERT_TRUE(r1);
        const std::optional<TrackSector> r127 = f.map.findMark(row, 127 | kMarkRecordStart);
        ASSERT_TRUE(r127);
        // 4096 + 200 is the 200th block counted from record 1's start, so record 1's walk covered
        // the whole shared chain.
        EXPECT_TRUE(f.map.findMark(row, 4096 + 200)) << "record 1 reaches the chain's end";
    }
    // Every block of the shared chain is owned by all three files, each index block by
    // its own file.
    int shared = 0;
    for (int track = 1; track <= 80; ++track) {
        for (int sector = 0; sector < 40; ++sector) {
            const std::vector<int> owners = f.map.ownersOf({track, sector});
            // A block owned by three rows is shared. Any other block, such as an index block, may
            // have at most one owner.
            if (owners.size() == 3)
                ++shared;
            else
                EXPECT_LE(owners.size(), 1u) << track << "/" << sector;
        }
    }
    // The chain and the shared info block.
    EXPECT_EQ(shared, 201);
}

TEST(BlockMapChains, GeosFileAfterContinueOrAbortImage) {
    for (const int answer : {1, 3}) {
        BamFixture f;
        DiskBuilder b = formatted();
        const DirEntrySpec e = b.addGeosVlir("GEOS", {}, {bytesOf(10)});
        b.addFile("NEXT", 0x82, bytesOf(10));
        // Track 50 does not exist, so the GEOS index block's own link is illegal. That error comes
        // first, before the info block and records are looked at.
        b.link(e.first, {50, 0});  // the index block's own link is illegal
        f.host.errorAnswers = {answer};
        const OwnerWalk result = f.load(b);
        ASSERT_EQ(f.host.errors.size(), 1u);
        EXPECT_EQ(f.map.markAt(0, e.first), 1 | kIllegal);
        // Answer 1 is Continue and answer 3 is the third button, Abort Image. Only Continue goes
        // on to the info block, the records and the next directory entry.
        const bool examined = answer == 1;
        EXPECT_EQ(f.map.markAt(0, e.info) == kMarkInfoBlock, examined);
        EXPECT_EQ(f.map.findMark(0, 1 | kMarkRecordStart).has_value(), examined);
        // After Abort Image the NEXT entry is not listed and the result is Stopped. File lines and
        // names stay the same length in both cases.
        EXPECT_EQ(f.map.rowCount(), examined ? 2 : 1);
        EXPECT_EQ(f.map.fileLines().size(), f.map.fileNames().size());
        EXPECT_EQ(result, examined ? OwnerWalk::Complete : OwnerWalk::Stopped);
        EXPECT_TRUE(f.map.ownerReady());
    }
}

TEST(BlockMapChains, IllegalInfoBlockIsReportedAndTheRecordsStillWalked) {
    BamFixture f;
    DiskBuilder b = formatted();
    const DirEntrySpec e = b.addGeosVlir("GEOS", {}, {bytesOf(10)});
    // Offset 21 of the first directory block is the first entry's info-block pointer, the one the
    // message below names. Track 19 has sectors 0-18, so 19/19 is illegal.
    b.put(b.directoryBlocks()[0], 21, {19, 19});
    f.load(b);
    ASSERT_EQ(f.host.errors.size(), 1u);
    EXPECT_EQ(f.host.errors[0].message,
              "Illegal Track: 19 ($13) or Sector: 19 ($13) in Pointer to Info Block.\nFile "
              "corrupt!");
    // This dialog has a single button and offers no choice. The walk goes on with the records
    // anyway.
    ASSERT_EQ(f.host.errors[0].buttons.size(), 1u);
    EXPECT_FALSE(f.map.findMark(0, kMarkInfoBlock));
    EXPECT_TRUE(f.map.findMark(0, 1 | kMarkRecordStart));
    EXPECT_EQ(f.map.markAt(0, e.first), 1);
}

TEST(BlockMapChains, NeighbourThroughRecords) {
    BamFixture f;
    DiskBuilder b = formatted();
    const DirEntrySpec e = b.addGeosVlir("VLIR", {}, {bytesOf(600)});
    f.load(b);
    const auto start = f.map.findMark(0, 1 | kMarkRecordStart);
    ASSERT_TRUE(start);
    const auto fwd = [&](TrackSector ts) {
        return f.map.neighbour(0, ts, ChainDirection::Forward);
    };
    const auto back = [&](TrackSector ts) {
        return f.map.neighbour(0, ts, ChainDirection::Backward);
    };
    const auto second = fwd(*start);
    ASSERT_TRUE(second);
    // Forward steps inside a record follow its marks: the first block's start mark is followed by
    // 4096 + 2, then 4096 + 3.
    EXPECT_EQ(f.map.markAt(0, *second), 4096 + 2);
    const auto third = fwd(*second);
    ASSERT_TRUE(third);
    EXPECT_EQ(f.map.markAt(0, *third), 4096 + 3);
    EXPECT_FALSE(fwd(*third));
    EXPECT_EQ(back(*third), second);
    EXPECT_EQ(back(*second), start);
    // Stepping back from a record's first block leads to the index block that points to it.
    EXPECT_EQ(back(*start), e.first);
    EXPECT_FALSE(back(e.first));
    // The info block is not part of any chain, so it has no neighbour in either direction. Block
    // 18/0 is not one of this file's blocks.
    EXPECT_FALSE(fwd(e.info));
    EXPECT_FALSE(back(e.info));
    EXPECT_FALSE(fwd({18, 0}));
}

// ---------------------------------------------------------------- the directory walk

TEST(BlockMapDirectory, CrosslinkedDirectoryListsTheBlockAndStops) {
    BamFixture f;
    DiskBuilder b = formatted();
    // Eight entries fill one directory block, so nine entries need a second block, and that second
    // block's link can be pointed back at the first.
    for (int i = 0; i < 9; ++i)
        b.addFile(numbered("F", i), 0x82, bytesOf(5));
    ASSERT_EQ(b.directoryBlocks().size(), 2u);
    b.link(b.directoryBlocks()[1], {18, 1});
    EXPECT_EQ(f.load(b), OwnerWalk::Stopped);
    ASSERT_EQ(f.host.errors.size(), 1u);
    // $16600 is 358 × 256, the byte offset of block 18/1 in a D64 image. That is where the looping
    // link leads.
    EXPECT_EQ(f.host.errors[0].message,
              "Directoryentry $16600 is crosslinked to a previous directoryentry!\nBAM could be "
              "corrupted!\nImage aborted after this entry!");
    EXPECT_FALSE(f.host.errors[0].showLine2);
    // All nine entries read before the loop was found stay listed; the walk stops instead of
    // reading 18/1 again.
    EXPECT_EQ(f.map.rowCount(), 9);
    EXPECT_TRUE(f.map.ownerReady());
}

TEST(BlockMapDirectory, FileLimitStopsBeforeTheNineteenthBlock) {
    BamFixture f;
    f.options.allowMoreThan144Files = false;
    DiskBuilder b = formatted();
    // 145 entries need 19 directory blocks. With the limit on, the grids hold 18 blocks × 8 = 144
    // rows, so the 19th block is not read.
    for (int i = 0; i < 145; ++i)
        b.addEntry({0x82, {0, 0}, petsciiName("F"), {}, 0, 0, {}, 0});
    EXPECT_EQ(f.load(b), OwnerWalk::Stopped);
    EXPECT_EQ(f.map.ownerCapacity(), 144);
    EXPECT_EQ(f.map.rowCount(), 144);
    ASSERT_EQ(f.host.errors.size(), 1u);
    EXPECT_EQ(f.host.errors[0].message, "Max 144 Files allowed!\nImage aborted!");
}

TEST(BlockMapDirectory, DirectoryEndsAtHeaderBlockOrIllegalLinkSilently) {
    // Both an 18/0 link and a sector past the end of track 18 end the directory walk normally,
    // with no dialog.
    for (const TrackSector link : {TrackSector{18, 0}, TrackSector{18, 30}}) {
        BamFixture f;
        DiskBuilder b = formatted();
        b.addFile("ONE", 0x82, bytesOf(5));
        b.link({18, 1}, link);
        EXPECT_EQ(f.load(b), OwnerWalk::Complete);
        EXPECT_EQ(f.map.rowCount(), 1);
        EXPECT_TRUE(f.host.errors.empty());
    }
}

TEST(BlockMapDirectory, EmptyDirectoryLeavesOwnersNotReady) {
    BamFixture f;
    EXPECT_EQ(f.load(formatted()), OwnerWalk::Complete);
    EXPECT_EQ(f.map.rowCount(), 0);
    EXPECT_FALSE(f.map.ownerReady());
    EXPECT_EQ(f.map.diskHeader(), "0 \"TEST DISK       \" QV 2A");
    EXPECT_EQ(f.map.blocksFree(), 664);
}

TEST(BlockMapDirectory, DeletedEntriesOnlyWithShowDeletedFiles) {
    for (const bool show : {false, true}) {
        BamFixture f;
        f.options.showDeletedFiles = show;
        DiskBuilder b = formatted();
        // File type 0x00 marks a deleted entry. It and the empty slots are listed only when
        // showDeletedFiles is on.
        b.addEntry({0x00, {0, 0}, petsciiName("GONE"), {}, 0, 0, {}, 0});
        b.addFile("HERE", 0x82, bytesOf(5));
        f.load(b);
        // With deleted files shown the six empty slots of the block are listed too.
        EXPECT_EQ(f.map.rowCount(), show ? 8 : 1);
        // With deleted files shown, GONE takes row 0, so HERE moves to row 1.
        EXPECT_EQ(f.map.fileNames()[show ? 1 : 0], "\"HERE\"");
    }
}

TEST(BlockMapDirectory, ZeroRunEndsTheWalkWithALineWithoutType) {
    BamFixture f;
    f.options.abortImageAt0x00 = true;
    DiskBuilder b = formatted();
    b.addFile("ONE", 0x82, bytesOf(5));
    // The name's single 0x41 followed by zero bytes makes a zero run. With abortImageAt0x00 on,
    // this ends the walk, so LATER is never listed.
    b.addEntry({0x82, {0, 0}, rawName({0x41, 0, 0, 0}), {}, 0, 0, {}, 0});
    b.addFile("LATER", 0x82, bytesOf(5));
    EXPECT_EQ(f.load(b), OwnerWalk::Complete);
    ASSERT_EQ(f.map.rowCount(), 2);
    // The cut-off row keeps a block count of 0 and the name up to the zero run, with no closing
    // quote and no type.
    EXPECT_EQ(f.map.fileLines()[1], "0    \"A");
}

TEST(BlockMapDirectory, NoGridsMeansNoWalk) {
    BamFixture f;
    const std::string path = f.save(formatted());
    ASSERT_TRUE(f.map.loadBam(path, f.ctx));
    // With no owner grids, showOwner returns NoGrids before it tries to open the path, even when
    // the file is missing.
    EXPECT_EQ(f.map.showOwner(path, f.ctx), OwnerWalk::NoGrids);
    EXPECT_EQ(f.map.showOwner(f.tmp.file("none.d64"), f.ctx), OwnerWalk::NoGrids);
    f.map.allocateOwners(288, f.dialogs);
    // Once grids exist, the missing file is opened and the result becomes NotOpened.
    EXPECT_EQ(f.map.showOwner(f.tmp.file("none.d64"), f.ctx), OwnerWalk::NotOpened);
}

// ---------------------------------------------------------------- reload rules

TEST(BlockMapRefresh, ReloadsOnImageOptionsChosenTypeAndForce) {
    BamFixture f;
    DiskBuilder b = formatted();
    b.addFile("ONE", 0x82, bytesOf(5));
    const std::string a = f.save(b, "a.d64");
    b.addFile("TWO", 0x82, bytesOf(5));
    const std::string c = f.save(b, "c.d64");
    f.map.allocateOwners(f.options.maxFiles, f.dialogs);

    // The first refresh of a path always reloads. Asking again with the same path and options
    // gives Unchanged.
    EXPECT_EQ(f.map.refresh(a, f.ctx), RefreshOutcome::Reloaded);
    EXPECT_EQ(f.map.rowCount(), 1);
    EXPECT_EQ(f.map.refresh(a, f.ctx), RefreshOutcome::Unchanged);
    EXPECT_EQ(f.map.refresh(c, f.ctx), RefreshOutcome::Reloaded);
    EXPECT_EQ(f.map.rowCount(), 2);
    // The third argument forces a reload even though nothing changed.
    EXPECT_EQ(f.map.refresh(c, f.ctx, true), RefreshOutcome::Reloaded);

    f.options.showDeletedFiles = true;
    f.options.recomputeLimits();
    // A changed option counts as a change; the reload then lists GONE-style empty slots, giving 8
    // rows in the one directory block.
    EXPECT_EQ(f.map.refresh(c, f.ctx), RefreshOutcome::Reloaded);
    EXPECT_EQ(f.map.rowCount(), 8);
    EXPECT_EQ(f.map.refresh(c, f.ctx), RefreshOutcome::Unchanged);

    // A changed remembered answer to the extended-BAM question counts as a change once. After that
    // reload it is treated as the current state again.
    QuestionMemory& m = f.dialogs.memory(QuestionMode::ExtendedBam);
    m.lastResult = 1;
    m.choice = 3;
    EXPECT_EQ(f.map.refresh(c, f.ctx), RefreshOutcome::Reloaded);
    EXPECT_EQ(f.map.refresh(c, f.ctx), RefreshOutcome::Unchanged);

    // A changed file limit gives new grids, which need a new walk.
    f.options.allowMoreThan144Files = false;
    f.options.recomputeLimits();
    EXPECT_EQ(f.map.refresh(c, f.ctx), RefreshOutcome::Reloaded);
    EXPECT_EQ(f.map.ownerCapacity(), 144);
}

TEST(BlockMapRefresh, WithoutOwnerDisplayEveryRefreshReloads) {
    BamFixture f;
    const std::string a = f.save(formatted(), "a.d64");
    // No allocateOwners call was made, so refresh cannot keep a walked state, and every call
    // reloads.
    EXPECT_EQ(f.map.refresh(a, f.ctx), RefreshOutcome::Reloaded);
    EXPECT_EQ(f.map.refresh(a, f.ctx), RefreshOutcome::Reloaded);
    EXPECT_EQ(f.map.rowCount(), 0);
}

TEST(BlockMapRefresh, MissingImageEmptiesTheMapAndIsReported) {
    BamFixture f;
    DiskBuilder b = formatted();
    b.addFile("ONE", 0x82, bytesOf(5));
    const std::string a = f.save(b, "a.d64");
    f.map.allocateOwners(f.options.maxFiles, f.dialogs);
    f.map.refresh(a, f.ctx);
    std::filesystem::remove(a);
    EXPECT_EQ(f.map.refresh(a, f.ctx), RefreshOutcome::Emptied);
    EXPECT_EQ(f.map.rowCount(), 0);
    // The missing file empties both the BAM grid and the owner rows, so the owner display is no
    // longer ready.
    EXPECT_EQ(f.map.bamCell(1, 0), '\0');
    EXPECT_FALSE(f.map.ownerReady());
    ASSERT_EQ(f.host.errors.size(), 1u);
    EXPECT_EQ(f.host.errors[0].caption, "BAMViewer: Error in File...");
    EXPECT_EQ(f.host.errors[0].line1, a);
    EXPECT_EQ(f.host.errors[0].message, "File not found...");
    // Without a path nothing is reported.
    EXPECT_EQ(f.map.refresh("", f.ctx), RefreshOutcome::Emptied);
    // An empty path empties the map as well, but adds no second error to the host's list.
    EXPECT_EQ(f.host.errors.size(), 1u);
}

}  // namespace
}  // namespace qv::test
