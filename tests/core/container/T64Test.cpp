// T64: the tape's header and directory, kept as far as they are sound, and the disk the
// tape becomes for every reader.
#include <gtest/gtest.h>

#include <cstring>

#include "container/ImageSource.h"
#include "container/T64.h"
#include "image/DiskFormat.h"
#include "listing/DirectoryReader.h"
#include "settings/ListerOptions.h"
#include "support/DiskBuilder.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

using test::Bytes;
using test::TapeFile;

Bytes tape(const std::vector<TapeFile>& files, int slots = 0, int used = -1,
           const std::string& name = "MY TAPE") {
    return test::buildT64(files, slots, used, name);
}

std::string nameOf(const std::array<std::uint8_t, 16>& n) {
    std::string s;
    for (const std::uint8_t c : n) {
        if (c != 0xA0)
            s += static_cast<char>(c);
    }
    return s;
}

TEST(T64, DirectoryKeptAsFarAsItIsSound) {
    const Bytes a = test::filler(300, 1), b = test::filler(1000, 2);
    const struct {
        const char* what;
        Bytes tape;
        std::vector<std::pair<std::string, std::size_t>> kept;  // name, bytes
        const char* note;                                       // part of the one note, "" for none
    } cases[] = {
        {"sound",
         tape({{"ONE", 0x0801, 0, 0, a}, {"TWO", 0xC000, 0, 0, b}}),
         {{"ONE", 300}, {"TWO", 1000}},
         ""},
        {"used count wrong, free slots between",
         tape({{"ONE", 0x0801, 0, 0, a}, {"", 0, 0, 0, {}, 0}, {"TWO", 0x0801, 0, 0, b}}, 30, 0),
         {{"ONE", 300}, {"TWO", 1000}},
         ""},
        {"end address beyond the file",
         [&] {
             Bytes t = tape({{"ONE", 0x0801, 0, 0, a}});
             t[64 + 4] = 0x00;  // end $C000
             t[64 + 5] = 0xC0;
             return t;
         }(),
         {{"ONE", 300}},
         "\"ONE\": end address $C000 runs past the end of the tape; 300 of"},
        {"overlapping entries",
         [&] {
             Bytes t = tape({{"ONE", 0x0801, 0, 0, a}, {"TWO", 0x0801, 0, 0, b}});
             t[64 + 5] = 0x10;  // ONE ends at $1001: into TWO's bytes
             t[64 + 4] = 0x01;
             return t;
         }(),
         {{"ONE", 300}, {"TWO", 1000}},
         "\"ONE\": end address $1001 runs into the next file"},
        {"end below start",
         tape({{"ONE", 0x0801, 0x0800, 0, a}, {"TWO", 0x0801, 0, 0, b}}),
         {{"TWO", 1000}},
         "\"ONE\": end address $0800 below its start $0801; left out"},
        {"end address 0: up to the top of memory",
         [&] {
             Bytes t = tape({{"ONE", 0xFF00, 0, 0, test::filler(256, 9)}});
             t[64 + 4] = t[64 + 5] = 0;
             return t;
         }(),
         {{"ONE", 256}},
         ""},
        {"an entry with start and end $0000 (type 3, after a freezer's files)",
         tape({{"ONE", 0x0801, 0, 0, a}, {"FROZEN", 0, 0, 0, {}, 3}}),
         {{"ONE", 300}},
         "\"FROZEN\": entry of type 3 with start and end address $0000 holds no file; left out"},
        {"offset past the end",
         tape({{"ONE", 0x0801, 0, 0x100000, a}, {"TWO", 0x0801, 0, 0, b}}),
         {{"TWO", 1000}},
         "\"ONE\": its bytes would start at 1048576, past the tape's"},
        {"offset inside the directory",
         tape({{"ONE", 0x0801, 0, 70, a}, {"TWO", 0x0801, 0, 0, b}}),
         {{"TWO", 1000}},
         "inside the tape's directory; left out"},
        {"entry count 0xFFFF",
         tape({{"ONE", 0x0801, 0, 0, a}}, 1, 1),
         {{"ONE", 300}},
         "the directory says 65535 entries; 1 fit before the files' bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes t = c.tape;
        if (std::string(c.what) == "entry count 0xFFFF")
            t[34] = t[35] = 0xFF;
        std::string error;
        const std::optional<TapeDirectory> dir = readTapeDirectory(t, error);
        ASSERT_TRUE(dir) << error;
        ASSERT_EQ(dir->entries.size(), c.kept.size());
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            EXPECT_EQ(nameOf(dir->entries[i].name), c.kept[i].first);
            EXPECT_EQ(dir->entries[i].length, c.kept[i].second);
        }
        if (*c.note) {
            ASSERT_EQ(dir->notes.size(), 1u);
            EXPECT_NE(dir->notes[0].find(c.note), std::string::npos) << dir->notes[0];
        } else {
            EXPECT_TRUE(dir->notes.empty()) << dir->notes[0];
        }
    }
    std::string error;
    EXPECT_FALSE(readTapeDirectory(Bytes{'C', '6', '4'}, error));
    EXPECT_FALSE(readTapeDirectory(Bytes(100, 0), error));
    EXPECT_NE(error.find("not a T64"), std::string::npos);
}

struct Listed {
    DiskHeader header;
    std::vector<DirEntry> entries;
    std::string format;
};

Listed listTape(const Bytes& t, const std::string& name = "tape.t64") {
    test::TempDir tmp;
    test::writeBytes(tmp.file(name), t);
    std::string error;
    std::optional<DiskImage> image = openImage(tmp.file(name), &error);
    EXPECT_TRUE(image) << error;
    if (!image)
        return {};
    const std::optional<SizeEntry> size = formatForSize(image->size());
    EXPECT_TRUE(size);
    image->setDosType(size ? size->dosType : kDosStandard);
    ListerOptions options;
    test::ScriptedDialogHost host;
    Dialogs dialogs(host);
    Listed l;
    l.format = shownFormatName(*image);
    l.header = readHeader(*image, options);
    walkDirectory(*image, options, dialogs, [&](const DirEntry& e) { l.entries.push_back(e); });
    return l;
}

// The tape as a disk: its name as the disk's, its files as PRGs of 254-byte blocks whose
// first two bytes are the load address, and not a block free.
TEST(T64, ListedAsADiskOfProgramFiles) {
    const Bytes a = test::filler(252, 1), b = test::filler(253, 2);
    const Listed l = listTape(tape({{"FITS ONE", 0x0801, 0, 0, a}, {"NEEDS TWO", 0xC000, 0, 0, b}},
                                   30, 0, "A TAPE NAME LONGER THAN 16"),
                              "Tape.T64");
    EXPECT_EQ(l.format, "T64");
    EXPECT_EQ(l.header.headerText, "0 \"A TAPE NAME LONG\"      ");
    EXPECT_EQ(l.header.blocksFree, 0);
    ASSERT_EQ(l.entries.size(), 2u);
    EXPECT_EQ(l.entries[0].nameText.substr(0, 10), "\"FITS ONE\"");
    EXPECT_EQ(l.entries[0].typeText, "PRG");
    EXPECT_EQ(l.entries[0].blocks, 1);
    EXPECT_EQ(l.entries[1].blocks, 2);
}

TEST(T64, ExtractedWithTheLoadAddress) {
    const Bytes data = test::filler(600, 5);
    test::TempDir tmp;
    test::writeBytes(tmp.file("x.t64"), tape({{"PROG", 0x1234, 0, 0, data}}));
    std::optional<DiskImage> image = openImage(tmp.file("x.t64"));
    ASSERT_TRUE(image);
    image->setDosType(kDosStandard);
    // Follow the chain of the first entry by hand.
    Bytes file;
    std::optional<Block> dir = image->readBlock({18, 1});
    ASSERT_TRUE(dir);
    TrackSector ts{(*dir)[3], (*dir)[4]};
    for (int n = 0; ts.track != 0 && n < 10; ++n) {
        const std::optional<Block> blk = image->readBlock(ts);
        ASSERT_TRUE(blk);
        const int last = (*blk)[0] == 0 ? (*blk)[1] : 255;
        file.insert(file.end(), blk->begin() + 2, blk->begin() + last + 1);
        ts = {(*blk)[0], (*blk)[1]};
    }
    Bytes expected{0x34, 0x12};
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(file, expected);
}

// A tape of more than a D64 holds becomes a D81; beyond a D81, files are left out.
TEST(T64, LargeTapesBecomeAD81) {
    std::vector<TapeFile> files;
    for (int i = 0; i < 12; ++i)
        files.push_back({test::numbered("BIG", i), 0x0801, 0, 0, test::filler(60000, 1)});
    const Listed l = listTape(tape(files));
    EXPECT_EQ(l.entries.size(), 12u);
    EXPECT_EQ(l.header.blocksFree, 0);

    std::vector<TapeFile> many;
    for (int i = 0; i < 300; ++i)
        many.push_back({test::numbered("F", i), 0x0801, 0, 0, test::filler(10, 1)});
    std::string error;
    const std::optional<DecodedImage> d = decodeT64(tape(many), error);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->bytes.size(), static_cast<std::size_t>(formatFor(kDosD81).size));
    ASSERT_EQ(d->notes.size(), 1u);
    EXPECT_EQ(d->notes[0], "4 files beyond what a disk holds; left out");
}

}  // namespace
}  // namespace qv
