#include "bam/Extraction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "core/bam/BamFixture.h"
#include "support/TestFiles.h"

namespace qv::test {
namespace {

// A program of 600 data bytes: start address $0801, then 598 bytes.
Bytes program() {
    Bytes data = bytesOf(600, 7);
    data[0] = 0x01;
    data[1] = 0x08;
    return data;
}

TEST(Extraction, ModesKeepOrDropTheStartAddress) {
    BamFixture f;
    DiskBuilder b = formatted();
    b.addFile("OTHER", 0x82, bytesOf(10));
    const DirEntrySpec e = b.addFile("PROG", 0x82, program());
    f.load(b);
    for (const ExtractMode mode :
         {ExtractMode::View, ExtractMode::Detokenize, ExtractMode::Program}) {
        const Extraction x = extractFile(f.map, 1, mode, f.dialogs);
        EXPECT_EQ(x.status, ExtractStatus::Done);
        EXPECT_EQ(x.data, program());
        EXPECT_EQ(x.startAddress, 0x0801);
        EXPECT_EQ(x.firstBlockOffset, f.map.blockOffset(e.first));
    }
    const Extraction x = extractFile(f.map, 1, ExtractMode::ProgramWithoutStart, f.dialogs);
    const Bytes p = program();
    EXPECT_EQ(x.data, Bytes(p.begin() + 2, p.end()));
    EXPECT_EQ(x.startAddress, 0x0801);
    EXPECT_TRUE(f.host.errors.empty());
}

TEST(Extraction, LastBlockEndsAtItsByteOne) {
    // One data byte in the only block: the start address needs two.
    BamFixture f;
    DiskBuilder b = formatted();
    b.addFile("TINY", 0x82, Bytes{0x42});
    f.load(b);
    EXPECT_EQ(extractFile(f.map, 0, ExtractMode::Program, f.dialogs).data, Bytes{0x42});
    EXPECT_TRUE(extractFile(f.map, 0, ExtractMode::ProgramWithoutStart, f.dialogs).data.empty());
}

// A damaged copy of a three-block program (600 data bytes): what is wrong, the image it
// is saved as, the message a refusal gives and what salvaging keeps.
struct DamageCase {
    const char* what;
    int dosType;
    bool g64;
    // Spoils the image; blocks are the file's three blocks.
    std::function<void(DiskBuilder&, const std::vector<TrackSector>&)> spoil;
    std::function<std::string(const std::vector<TrackSector>&)> refusal;
    std::size_t salvagedBytes;  // what a salvage keeps (npos: refused even then)
    std::size_t damages;        // places noted
};

std::string ts(TrackSector t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02i/%02i", t.track, t.sector);
    return buf;
}
std::string drive(int code, TrackSector t) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02i,READ ERROR,%02i,%02i", code, t.track, t.sector);
    return buf;
}

const std::vector<DamageCase>& damageCases() {
    using Blocks = std::vector<TrackSector>;
    static const std::vector<DamageCase> cases = {
        {"error byte 23 on block 2 of a D64", kDosStandard, false,
         [](DiskBuilder& b, const Blocks& k) { b.errorByte(k[1], 5); },
         [](const Blocks& k) { return drive(23, k[1]) + " in Block: 2"; }, 600, 1},
        {"error bytes 20 and 27 on blocks 1 and 3 of a D71", kDosD71, false,
         [](DiskBuilder& b, const Blocks& k) {
             b.errorByte(k[0], 2);
             b.errorByte(k[2], 9);
         },
         [](const Blocks& k) { return drive(20, k[0]) + " in Block: 1"; }, 600, 2},
        {"error byte 22 on block 3 of a D81", kDosD81, false,
         [](DiskBuilder& b, const Blocks& k) { b.errorByte(k[2], 4); },
         [](const Blocks& k) { return drive(22, k[2]) + " in Block: 3"; }, 600, 1},
        // A G64 whose file track has no sync mark: the drive reads nothing there, so the
        // chain cannot go on behind its first block.
        {"no sync on the G64 track of the file", kDosStandard, true,
         [](DiskBuilder& b, const Blocks& k) {
             for (int s = 0; s < 21; ++s)
                 b.errorByte({k[0].track, s}, 3);
         },
         [](const Blocks& k) { return drive(21, k[0]) + " in Block: 1"; }, 0, 1},
        {"bad data checksum in a G64 block", kDosStandard, true,
         [](DiskBuilder& b, const Blocks& k) { b.errorByte(k[1], 5); },
         [](const Blocks& k) { return drive(23, k[1]) + " in Block: 2"; }, 600, 1},
        {"bad header checksum in a G64 block", kDosStandard, true,
         [](DiskBuilder& b, const Blocks& k) { b.errorByte(k[2], 9); },
         [](const Blocks& k) {
             char buf[48];
             std::snprintf(buf, sizeof buf, "27,READ ERROR,%02i,%02i", k[2].track, k[2].sector);
             return std::string(buf) + " in Block: 3";
         },
         600, 1},
        {"illegal second link", kDosStandard, false,
         [](DiskBuilder& b, const Blocks& k) {
             b.link(k[0], {1, 21});
         },
         [](const Blocks&) {
             return std::string("Illegal Track: 1 ($01) or Sector: 21 ($15) in Block: 1");
         },
         254, 1},
        {"a loop back to the first block", kDosStandard, false,
         [](DiskBuilder& b, const Blocks& k) { b.link(k[2], k[0]); },
         [](const Blocks& k) {
             return "Block: 3 (" + ts(k[2]) + ") links back to Block: 1 (" + ts(k[0]) + ")";
         },
         3 * 254, 1},
    };
    return cases;
}

TEST(Extraction, DamageIsRefusedWithTheDrivesMessageOrSalvaged) {
    for (const DamageCase& c : damageCases()) {
        SCOPED_TRACE(c.what);
        DiskBuilder b = DiskBuilder::forDosType(c.dosType, true);
        b.format();
        const auto blocks = b.writeChain(program());
        ASSERT_EQ(blocks.size(), 3u);
        b.addEntry({0x82, blocks[0], petsciiName("HURT"), {}, 0, 0, {}, 3});
        c.spoil(b, blocks);

        BamFixture f;
        const char* name = c.g64                  ? "disk.g64"
                           : c.dosType == kDosD71 ? "disk.d71"
                           : c.dosType == kDosD81 ? "disk.d81"
                                                  : "disk.d64";
        const std::string path = c.g64 ? f.tmp.file(name) : f.save(b, name);
        if (c.g64)
            writeBytes(path, encodeG64(b));
        f.loadPath(path);
        ASSERT_EQ(f.map.rowCount(), 1);
        f.host.errors.clear();

        // Refused: nothing to use, the first damage told, no file written.
        const std::string target = f.tmp.file("OUT.PRG");
        const ExtractToFileResult refused =
            extractToFile(f.map, 0, ExtractMode::Program, target, f.dialogs);
        EXPECT_EQ(refused.extraction.status, ExtractStatus::Refused);
        EXPECT_FALSE(refused.written);
        EXPECT_FALSE(std::filesystem::exists(target));
        ASSERT_EQ(f.host.errors.size(), 1u);
        EXPECT_EQ(f.host.errors[0].message, c.refusal(blocks) + ".\nFile corrupt!");
        EXPECT_EQ(f.host.errors[0].line2, "\"HURT\"");

        // Salvaged: what could be read, every damage told.
        f.host.errors.clear();
        const ExtractToFileResult salvaged =
            extractToFile(f.map, 0, ExtractMode::Program, target, f.dialogs, DamagePolicy::Salvage);
        EXPECT_EQ(salvaged.extraction.status, ExtractStatus::Salvaged);
        EXPECT_TRUE(salvaged.written);
        EXPECT_EQ(salvaged.extraction.damage.size(), c.damages);
        const Bytes p = program();
        const Bytes kept = test::readBytes(target);
        ASSERT_EQ(kept.size(), c.salvagedBytes);
        // What was kept is the program as far as it goes (a loop's last block carries a
        // whole block's bytes).
        const auto n = static_cast<long>(std::min(kept.size(), p.size()));
        EXPECT_EQ(Bytes(kept.begin(), kept.begin() + n), Bytes(p.begin(), p.begin() + n));
        ASSERT_EQ(f.host.errors.size(), 1u);
        for (const ChainDamage& d : salvaged.extraction.damage)
            EXPECT_NE(f.host.errors[0].message.find(d.text), std::string::npos) << d.text;
        EXPECT_NE(f.host.errors[0].message.find(c.refusal(blocks)), std::string::npos);
    }
}

TEST(Extraction, TheQuestionDecidesBetweenRefusingAndSalvaging) {
    DiskBuilder b(35, true);
    b.format();
    const auto blocks = b.writeChain(program());
    b.addEntry({0x82, blocks[0], petsciiName("HURT"), {}, 0, 0, {}, 3});
    b.errorByte(blocks[1], 5);
    BamFixture f;
    f.load(b);
    f.host.messageAnswers = {MessageAnswer::No, MessageAnswer::Yes};
    const Extraction no = extractFile(f.map, 0, ExtractMode::Program, f.dialogs, DamagePolicy::Ask);
    EXPECT_EQ(no.status, ExtractStatus::Refused);
    EXPECT_TRUE(no.data.empty());
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0], "ViewFile: " + drive(23, blocks[1]) +
                                      " in Block: 2.\nFile corrupt!\nSave what could be read?");
    const Extraction yes =
        extractFile(f.map, 0, ExtractMode::Program, f.dialogs, DamagePolicy::Ask);
    EXPECT_EQ(yes.status, ExtractStatus::Salvaged);
    EXPECT_EQ(yes.data, program());
    // The one damage was the question: no error dialog repeats it.
    EXPECT_TRUE(f.host.errors.empty());
}

TEST(Extraction, AnIllegalFirstLinkIsRefusedEvenWhenSalvaging) {
    BamFixture f;
    DiskBuilder b = formatted();
    b.addEntry({0x82, {1, 21}, petsciiName("NOWHERE"), {}, 0, 0, {}, 3});
    f.host.errorAnswers = {1};
    f.load(b);
    f.host.errors.clear();
    const Extraction x =
        extractFile(f.map, 0, ExtractMode::Program, f.dialogs, DamagePolicy::Salvage);
    EXPECT_EQ(x.status, ExtractStatus::Refused);
    ASSERT_EQ(f.host.errors.size(), 1u);
    EXPECT_EQ(f.host.errors[0].message,
              "Illegal Track: 1 ($01) or Sector: 21 ($15) in Pointer to File.\nFile corrupt!");
}

TEST(Extraction, RefusedPreconditions) {
    BamFixture f;
    DiskBuilder b = formatted();
    const DirEntrySpec v = b.addGeosVlir("VLIR", {}, {bytesOf(10)});
    b.put(v.first, 2, {60, 0});  // record 1 points nowhere: the index block is flagged
    b.addFile("PROG", 0x82, program());

    // Nothing loaded: not ready.
    EXPECT_EQ(extractFile(f.map, 0, ExtractMode::Program, f.dialogs).status,
              ExtractStatus::Refused);
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0], "ViewFile: Not ready...");

    f.host.errorAnswers = {1};
    f.load(b);
    f.host.errors.clear();
    EXPECT_EQ(extractFile(f.map, -1, ExtractMode::Program, f.dialogs).status,
              ExtractStatus::Refused);
    EXPECT_EQ(extractFile(f.map, 7, ExtractMode::Program, f.dialogs).status,
              ExtractStatus::Refused);
    EXPECT_TRUE(f.host.errors.empty());

    const Extraction x = extractFile(f.map, 0, ExtractMode::Program, f.dialogs);
    EXPECT_EQ(x.status, ExtractStatus::Refused);
    ASSERT_EQ(f.host.errors.size(), 1u);
    EXPECT_EQ(f.host.errors[0].message, "No (valid) Start Offset found...aborted");

    std::filesystem::remove(f.map.imagePath());
    EXPECT_EQ(extractFile(f.map, 1, ExtractMode::Program, f.dialogs).status,
              ExtractStatus::Refused);
    ASSERT_EQ(f.host.errors.size(), 2u);
    EXPECT_EQ(f.host.errors[1].message, "File not found...");
}

TEST(Extraction, ExportNamesAndFiles) {
    EXPECT_EQ(exportFileName("/x/GAMES.PRG", 2), "/x/GAMES_003.PRG");
    EXPECT_EQ(exportFileName("/x/GAMES.PRG", 6), "/x/GAMES_007.PRG");
    EXPECT_EQ(exportFileName("ab", 0), "_001.PRG");

    BamFixture f;
    DiskBuilder b = formatted();
    b.addFile("ONE", 0x82, program());
    b.addFile("TWO", 0x82, bytesOf(300, 1));
    f.load(b);
    const std::string chosen = f.tmp.file("GAMES.PRG");
    {
        std::ofstream old(f.tmp.file("GAMES_001.PRG"));
        old << "an older export";
    }
    const ExportResult r =
        exportFiles(f.map, {0, 1}, ExtractMode::ProgramWithoutStart, chosen, f.dialogs);
    EXPECT_EQ(r.exported, 2);
    EXPECT_EQ(r.message, "2 File(s) Exported to Folder " + f.tmp.path());
    EXPECT_EQ(f.host.messages.back(), r.message);
    const Bytes one = program();
    EXPECT_EQ(test::readBytes(f.tmp.file("GAMES_001.PRG")), Bytes(one.begin() + 2, one.end()));
    const Bytes two = bytesOf(300, 1);
    EXPECT_EQ(test::readBytes(f.tmp.file("GAMES_002.PRG")), Bytes(two.begin() + 2, two.end()));
    // Only the two exports (and the image) are left in the folder.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(f.tmp.path()))
        ++files;
    EXPECT_EQ(files, 3);
}

TEST(Extraction, FailedWriteLeavesTheTargetAsItWas) {
    BamFixture f;
    DiskBuilder b = formatted();
    b.addFile("ONE", 0x82, program());
    f.load(b);
    const std::string target = f.tmp.file("OUT.PRG");
    {
        std::ofstream old(target);
        old << "keep me";
    }
    for (const WriteStage stage :
         {WriteStage::Create, WriteStage::Write, WriteStage::Sync, WriteStage::Rename}) {
        const ExtractToFileResult r =
            extractToFile(f.map, 0, ExtractMode::Program, target, f.dialogs, DamagePolicy::Refuse,
                          [stage](WriteStage s) { return s != stage; });
        EXPECT_FALSE(r.written) << writeStageName(stage);
        EXPECT_EQ(f.host.messages.back(),
                  "ViewFile: Failed to create Tempfile...aborted\n" + target);
        EXPECT_EQ(test::readBytes(target), Bytes({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    }
    const ExtractToFileResult ok = extractToFile(f.map, 0, ExtractMode::Program, target, f.dialogs);
    EXPECT_TRUE(ok.written);
    EXPECT_EQ(test::readBytes(target), program());
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(f.tmp.path()))
        ++files;
    EXPECT_EQ(files, 2);
}

}  // namespace
}  // namespace qv::test
