/*
 * Tests the checksum helpers, the DAT list reader and the index's matching of listed files against
 * a scanned collection, each through its public calls. Lists are written to a temporary directory,
 * either as text or as XML, and then read back through a sink of callbacks. The matching tests
 * first build a collection on disk and index it, then add a list and check the report's have,
 * missing, bad and unknown parts. The command tests run the same steps through the command line
 * and check its output, exit status and error text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>

#include "collection/Checksums.h"
#include "collection/CollectionIndex.h"
#include "collection/DatFile.h"
#include "collection/IndexUpdate.h"
#include "support/ArchiveWriter.h"
#include "support/DatWriter.h"
#include "support/DiskBuilder.h"
#include "support/RunCli.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

using test::Bytes;
using test::DatEntry;
using test::DatForm;
using test::DiskBuilder;

// Copies the characters of s into a byte vector as they are, with no terminator added.
Bytes bytesOf(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// Each text is checksummed whole and then again a byte at a time, so the one-shot helper and the
// incremental builder are held to the same three values.
TEST(Checksums, GiveTheValuesOfTheStandardTestTexts) {
    const struct {
        const char* text;
        const char* crc;
        const char* md5;
        const char* sha1;
    } cases[] = {
        {"", "00000000", "d41d8cd98f00b204e9800998ecf8427e",
         "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "352441c2", "900150983cd24fb0d6963f7d28e17f72",
         "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"123456789", "cbf43926", "25f9e794323b453885f5181f1b624d0b",
         "f7c3bc1d808e04732adf679965ccc34ca7ae3441"},
    };
    for (const auto& c : cases) {
        const FileChecksums whole = checksumsOf(bytesOf(c.text));
        EXPECT_EQ(whole.crcHex(), c.crc) << c.text;
        EXPECT_EQ(whole.md5Hex(), c.md5) << c.text;
        EXPECT_EQ(whole.sha1Hex(), c.sha1) << c.text;
        // Fed a byte at a time: the same.
        ChecksumBuilder b;
        // The loop stops at the first NUL, so the empty text makes no add call at all, and an
        // untouched builder must still give the empty text's checksums.
        for (const char* p = c.text; *p; ++p)
            b.add(bytesOf(std::string_view(p, 1)));
        EXPECT_EQ(b.checksums(), whole) << c.text;
    }
}

// Collects everything one read passes to the sink, so a test can check the header, the games, the
// skip messages and the result together.
struct ReadDat {
    DatHeader header;
    std::vector<DatGame> games;
    // One message for each entry the reader left out, in the order they were met.
    std::vector<std::string> skipped;
    std::string error;
    bool ok = false;
};

// Writes text to name inside tmp and reads it back. The sink's callbacks capture r by reference,
// so they fill it during readDatFile, before r is returned.
ReadDat readText(const test::TempDir& tmp, const std::string& text, const char* name = "list.dat") {
    const std::string file = tmp.file(name);
    test::writeFile(file, text);
    ReadDat r;
    DatSink sink;
    sink.header = [&](const DatHeader& h) { r.header = h; };
    sink.game = [&](DatGame&& g) { r.games.push_back(std::move(g)); };
    sink.skipped = [&](const std::string& s) { r.skipped.push_back(s); };
    // A false result leaves the reason in r.error, and entries already passed to the sink stay in
    // r.
    r.ok = readDatFile(file, sink, r.error);
    return r;
}

TEST(DatFile, ReadsBothFormsAlike) {
    test::TempDir tmp;
    const std::vector<DatEntry> entries = {
        {"Last Ninja (Europe)", "Last Ninja (Europe).d64", bytesOf("disk bytes"), {}, true},
        {"Elite", "elite.prg", bytesOf("\x01\x08program"), {}, false},
    };
    // Both forms are written from the same entries, so every check below must hold for each of
    // them alike.
    for (const DatForm form : {DatForm::Text, DatForm::Xml}) {
        const ReadDat r =
            readText(tmp, test::datText(form, "Commodore - 64", "2026.01.01", entries));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r.skipped.empty());
        EXPECT_EQ(r.header.name, "Commodore - 64");
        EXPECT_EQ(r.header.version, "2026.01.01");
        ASSERT_EQ(r.games.size(), 2u);
        EXPECT_EQ(r.games[0].name, "Last Ninja (Europe)");
        ASSERT_EQ(r.games[0].roms.size(), 1u);
        const DatRom& rom = r.games[0].roms[0];
        const FileChecksums c = checksumsOf(bytesOf("disk bytes"));
        EXPECT_EQ(rom.name, "Last Ninja (Europe).d64");
        EXPECT_EQ(rom.size, 10);
        EXPECT_EQ(rom.crc32, c.crc32);
        EXPECT_EQ(rom.md5, c.md5);
        EXPECT_EQ(rom.sha1, c.sha1);
        // The rom's recorded line is at or after its game's line.
        EXPECT_GT(rom.line, r.games[0].line - 1);
        // Only a CRC listed: the others stay unknown.
        EXPECT_TRUE(r.games[1].roms[0].crc32.has_value());
        EXPECT_FALSE(r.games[1].roms[0].md5 || r.games[1].roms[0].sha1);
    }
}

TEST(DatFile, RefusesWhatIsNoListWithTheLineOfTheFault) {
    test::TempDir tmp;
    // Nine entities, each referring ten times to the one before. This makes i expand to 10^8
    // copies of the ten-character a, which is 10^9 characters in all.
    const std::string laughs =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile [\n <!ENTITY a \"aaaaaaaaaa\">\n"
        " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
        " <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
        " <!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n"
        " <!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
        " <!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">\n"
        " <!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">\n"
        " <!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">\n"
        " <!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">\n]>\n"
        "<datafile><game name=\"&i;\"><rom name=\"&i;\" size=\"1\" crc=\"00000000\"/></game>"
        "</datafile>\n";
    // The binary case is built with an explicit length of 7 because it holds NUL bytes, which a
    // plain literal would stop at. "\x7f" is split from "ELF" because E is a hex digit and would
    // otherwise be taken into the escape.
    const struct {
        const char* what;
        std::string text;
        const char* line;  // "list.dat:N: "
        const char* message;
    } cases[] = {
        {"plain text", "hello world\n", ":1: ", "not a DAT file"},
        {"an empty file", "", ":1: ", "not a DAT file"},
        {"a binary file",
         std::string("\x7f"
                     "ELF\0\0\0",
                     7),
         ":1: ", "no text DAT"},
        {"a header alone", "clrmamepro (\n\tname \"x\"\n)\n", ":4: ", "lists no game"},
        {"a block left open",
         "clrmamepro ( name x )\ngame (\n\tname y\n\trom ( name a size 1 crc 00000000 )\n",
         ":5: ", "the block opened at line 2"},
        {"a quote left open", "game (\n\tname \"abc\n)\n", ":2: ", "not closed"},
        {"a word too long", "game ( name " + std::string(70000, 'x') + " )\n", ":1: ", "longer"},
        {"XML of another kind", "<html>\n<body/></html>\n", ":1: ", "not <datafile>"},
        {"broken XML", "<datafile>\n<game name=\"a\">\n<rom name=\"x\" size=\"1\">\n</datafile>\n",
         ":4: ", "mismatch"},
        {"entities that expand a billion times", laughs, ":", "entities"},
        {"an external entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile [\n<!ENTITY x SYSTEM "
         "\"file:///etc/passwd\">\n"
         "]>\n<datafile><game name=\"&x;\"/></datafile>\n",
         ":", "entities"},
    };
    for (const auto& c : cases) {
        const auto t0 = std::chrono::steady_clock::now();
        const ReadDat r = readText(tmp, c.text);
        // A time limit of five seconds per case: the entity cases must be refused without being
        // expanded.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5)) << c.what;
        EXPECT_FALSE(r.ok) << c.what;
        // Broken XML is the only case allowed to have passed games to the sink before the fault
        // was found.
        EXPECT_TRUE(r.games.empty() || std::string(c.what) == "broken XML") << c.what;
        // Only ":" is required for the entity cases, so any line number is accepted there.
        EXPECT_NE(r.error.find(std::string("list.dat") + c.line), std::string::npos)
            << c.what << ": " << r.error;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
    }
}

// Each unusable file is left out with a message naming its line. A game whose files are all left
// out is still reported, with no files.
TEST(DatFile, LeavesOutEntriesItCannotUseAndSaysWhere) {
    test::TempDir tmp;
    // The trailing numbers are the line numbers that the messages checked below refer to.
    const std::string text =
        "clrmamepro ( name \"set\" )\n"                                                    // 1
        "game ( name \"good\" rom ( name \"a.d64\" size 3 crc 0000000A ) )\n"              // 2
        "game ( name \"no size\" rom ( name \"b.d64\" crc 0000000B ) )\n"                  // 3
        "game ( name \"bad crc\" rom ( name \"c.d64\" size 3 crc XYZ ) )\n"                // 4
        "game ( name \"short md5\" rom ( name \"d.d64\" size 3 crc 0000000D md5 ab ) )\n"  // 5
        "game ( name \"no checksum\" rom ( name \"e.d64\" size 3 ) )\n"                    // 6
        "game ( name \"good\" rom ( name \"f.d64\" size 3 crc 0000000F )\n"                // 7
        "  rom ( name \"A.d64\" size 3 crc 0000000A ) )\n"                                 // 8
        "game ( name \"size words\" rom ( name \"g.d64\" size 3k crc 0000000F ) )\n"       // 9
        "game ( name \"nodump\" rom ( name \"h.d64\" size 3 status nodump ) )\n"           // 10
        "game ( name \"last\" disk ( name x sha1 00 ) rom ( name \"i.prg\" size 4 crc 1 ) "
        "rom ( name \"j.prg\" size 5 crc 0000000F ) )\n";  // 11
    // Skipped entries do not make the read fail.
    const ReadDat r = readText(tmp, text);
    ASSERT_TRUE(r.ok) << r.error;
    std::map<std::string, std::size_t> roms;
    for (const DatGame& g : r.games)
        roms[g.name] += g.roms.size();
    // A game listed again adds its other files.
    const std::map<std::string, std::size_t> expected = {
        {"good", 2},        {"no size", 0},    {"bad crc", 0}, {"short md5", 0},
        {"no checksum", 0}, {"size words", 0}, {"nodump", 0},  {"last", 1}};
    EXPECT_EQ(roms, expected);
    const std::vector<std::pair<const char*, const char*>> said = {
        {":3: ", "has no size"},     {":4: ", "the crc 'XYZ'"},   {":5: ", "the md5 'ab'"},
        {":6: ", "has no checksum"}, {":8: ", "first at line 2"}, {":9: ", "the size '3k'"},
        {":11: ", "the crc '1'"},
    };
    // Messages are checked by position, so the reader must report them in file order.
    ASSERT_EQ(r.skipped.size(), said.size());
    for (std::size_t i = 0; i < said.size(); ++i) {
        EXPECT_NE(r.skipped[i].find(said[i].first), std::string::npos) << r.skipped[i];
        EXPECT_NE(r.skipped[i].find(said[i].second), std::string::npos) << r.skipped[i];
    }
}

// A collection of images, an archive and a program file, and a list that knows most of
// it: the builder's files with their real checksums, one listed under another name, one
// whose list entry has another CRC (a damaged copy), one only on a disk, some missing.
struct ListedCollection {
    // The temporary directory is declared first, so it exists before root and db are built from
    // it.
    test::TempDir tmp;
    std::string root = tmp.file("coll");
    std::string db = tmp.file("index.db");
    Bytes standard, renamed, member, program, zipped, damaged, stranger;
    // Filler bytes that are stored inside the stranger disk and also listed on their own as
    // ELITE.prg.
    Bytes elite = test::filler(600, 9);

    // Builds a disk image holding MAIN, made from seed, and, when extra is given, ELITE as a
    // second file. Different seeds give the images different contents.
    static Bytes disk(const std::string& name, std::uint8_t seed, const Bytes* extra = nullptr) {
        DiskBuilder d;
        d.format(name, "LC");
        d.addFile("MAIN", 0x82, test::filler(500, seed));
        if (extra)
            d.addFile("ELITE", 0x82, *extra);
        return d.bytes();
    }

    // Writes the collection under root. notes.txt and unknown.d64 are not listed in entries(), and
    // gone.d64 is listed but never written.
    ListedCollection() {
        std::filesystem::create_directories(root + "/sub");
        standard = disk("STANDARD", 1);
        renamed = disk("RENAMED", 2);
        member = disk("MEMBER", 3);
        damaged = disk("DAMAGED", 4);
        stranger = disk("STRANGER", 5, &elite);  // unknown itself, but holds a known file
        const Bytes unknown = disk("UNKNOWN", 6);
        // Split after the escapes because 1 and 0 are hex digits and would otherwise be read into
        // "\x08".
        program = bytesOf(
            "\x01\x08"
            "10 PRINT");
        zipped = test::filler(3000, 7);  // a program file in the archive beside its disk
        test::writeBytes(root + "/standard.d64", standard);
        test::writeBytes(root + "/sub/standard copy.d64", standard);  // the same, twice
        test::writeBytes(root + "/my name.d64", renamed);
        test::writeBytes(root + "/games.zip", test::archiveBytes(test::ArchiveType::Zip,
                                                                 {{"in/member.d64", member},
                                                                  {"tools/zipped.prg", zipped}}));
        test::writeBytes(root + "/hello.prg", program);
        test::writeBytes(root + "/damaged.d64", damaged);
        test::writeBytes(root + "/stranger.d64", stranger);
        test::writeBytes(root + "/unknown.d64", unknown);
        test::writeFile(root + "/notes.txt", "not listed, not looked at");
    }

    // The last field of each entry chooses whether all three checksums are listed or only the CRC.
    // Damaged gets the CRC 12345678 in place of its own, so its copy on disk cannot match.
    std::vector<DatEntry> entries() const {
        return {
            {"Standard", "standard.d64", standard, {}, true},
            {"Renamed", "renamed.d64", renamed, {}, true},
            {"Member", "member.d64", member, {}, false},
            {"Hello", "hello.prg", program, {}, true},
            {"Zipped", "zipped.prg", zipped, {}, true},
            {"Damaged", "damaged.d64", damaged, "12345678", false},
            {"Elite", "ELITE.prg", elite, {}, true},
            {"Gone", "gone.d64", test::filler(174848, 1), {}, true},
        };
    }

    // Indexes root into db and closes the index again on return, so each test opens it anew.
    void update() {
        std::string error;
        auto index = CollectionIndex::open(db, CollectionIndex::Access::Update, error);
        ASSERT_TRUE(index) << error;
        UpdateCounts counts;
        ASSERT_TRUE(updateIndex(*index, {root}, {}, counts, error)) << error;
        EXPECT_EQ(counts.otherSeen, 2);  // hello.prg, games.zip/tools/zipped.prg
    }
};

// Gathers the listed file names of the items; duplicates collapse and order is lost.
std::set<std::string> names(const std::vector<DatItem>& items) {
    std::set<std::string> out;
    for (const DatItem& i : items)
        out.insert(i.name);
    return out;
}

// A fresh collection is built for each form, so the second pass does not see the first pass's
// list.
TEST(DatMatch, TellsHaveMissingUnknownAndBadInEitherForm) {
    for (const DatForm form : {DatForm::Text, DatForm::Xml}) {
        ListedCollection c;
        c.update();
        test::writeFile(c.tmp.file("set.dat"), test::datText(form, "Test set", "1", c.entries()));
        std::string error;
        auto index = CollectionIndex::open(c.db, CollectionIndex::Access::Update, error);
        ASSERT_TRUE(index) << error;
        DatAdded added;
        ASSERT_TRUE(index->addDat(c.tmp.file("set.dat"), added, error)) << error;
        // All eight listed files are counted, including gone.d64, which is not on disk.
        EXPECT_EQ(added.dat.roms, 8);

        const DatReport r = index->datReport();
        ASSERT_EQ(r.dats.size(), 1u);
        // Six of eight are present. Damaged counts both as missing, because its CRC does not
        // match, and as bad, because a file of its name is there.
        EXPECT_EQ(r.dats[0].have, 6);
        EXPECT_EQ(r.dats[0].missing, 2);
        EXPECT_EQ(r.dats[0].bad, 1);
        EXPECT_EQ(names(r.have), (std::set<std::string>{"standard.d64", "renamed.d64", "member.d64",
                                                        "hello.prg", "zipped.prg", "ELITE.prg"}));
        EXPECT_EQ(names(r.missing), (std::set<std::string>{"gone.d64", "damaged.d64"}));
        ASSERT_EQ(r.bad.size(), 1u);
        // The bad place carries the CRC actually found on disk, not the listed one.
        ASSERT_EQ(r.bad[0].places.size(), 1u);
        EXPECT_EQ(r.bad[0].places[0].path, c.root + "/damaged.d64");
        EXPECT_EQ(r.bad[0].places[0].crc, checksumsOf(c.damaged).crcHex());
        // Only the disk that no list knows, nor any file on it.
        ASSERT_EQ(r.unknown.size(), 1u);
        EXPECT_EQ(r.unknown[0].path, c.root + "/unknown.d64");

        // Keyed by listed name, so a file found in two places yields one item with two places.
        std::map<std::string, std::vector<DatPlace>> places;
        for (const DatItem& i : r.have)
            places[i.name] = i.places;
        // Shown once, with both places.
        ASSERT_EQ(places["standard.d64"].size(), 2u);
        EXPECT_FALSE(places["standard.d64"][0].renamed);
        EXPECT_TRUE(places["standard.d64"][1].renamed);  // "standard copy.d64"
        ASSERT_EQ(places["renamed.d64"].size(), 1u);
        EXPECT_EQ(places["renamed.d64"][0].name, "my name.d64");
        EXPECT_TRUE(places["renamed.d64"][0].renamed);
        EXPECT_EQ(places["member.d64"][0].path, c.root + "/games.zip/in/member.d64");
        ASSERT_EQ(places["zipped.prg"].size(), 1u);
        EXPECT_EQ(places["zipped.prg"][0].path, c.root + "/games.zip/tools/zipped.prg");
        EXPECT_FALSE(places["zipped.prg"][0].renamed);
        ASSERT_EQ(places["ELITE.prg"].size(), 1u);
        // ELITE is found inside stranger.d64 as a file on the disk, not as a file of its own. This
        // is also why stranger.d64 is not reported as unknown.
        EXPECT_EQ(places["ELITE.prg"][0].path, c.root + "/stranger.d64");
        EXPECT_EQ(places["ELITE.prg"][0].entry, 1);
        EXPECT_EQ(places["ELITE.prg"][0].name, "ELITE.prg");
    }
}

// A list with the name of one already added replaces it, whatever its version. A list that fails
// to read leaves the stored list as it was.
TEST(DatMatch, AListOfTheSameNameTakesThePlaceOfTheOldAndABrokenOneChangesNothing) {
    ListedCollection c;
    c.update();
    std::string error;
    auto index = CollectionIndex::open(c.db, CollectionIndex::Access::Update, error);
    ASSERT_TRUE(index) << error;
    const std::string file = c.tmp.file("set.dat");
    // Each call overwrites the same file, so only the list's header decides what is replaced.
    const auto add = [&](const std::string& version, const std::vector<DatEntry>& entries) {
        test::writeFile(file, test::datText(DatForm::Text, "Test set", version, entries));
        DatAdded added;
        EXPECT_TRUE(index->addDat(file, added, error)) << error;
        return added;
    };
    add("1", c.entries());
    // Adding the same name and version again still reports the old list as replaced.
    const DatAdded same = add("1", c.entries());
    ASSERT_TRUE(same.replaced);
    EXPECT_EQ(same.replaced->version, "1");
    // The newer list holds only the first entry, Standard.
    const DatAdded newer = add("2", {c.entries()[0]});
    ASSERT_TRUE(newer.replaced);
    EXPECT_EQ(newer.replaced->version, "1");
    ASSERT_EQ(index->dats().size(), 1u);
    EXPECT_EQ(index->dats()[0].version, "2");
    // After the replacement, only the one entry of version 2 is left to be either present or
    // missing.
    EXPECT_EQ(index->datReport().have.size() + index->datReport().missing.size(), 1u);

    // A list that breaks half-way leaves the index as it was.
    test::writeFile(file, test::datText(DatForm::Text, "Test set", "3", c.entries()) + "game (\n");
    DatAdded broken;
    // The appended "game (" leaves a block open, so the read fails after all the valid games.
    EXPECT_FALSE(index->addDat(file, broken, error));
    ASSERT_EQ(index->dats().size(), 1u);
    EXPECT_EQ(index->dats()[0].version, "2");
}

// The other files of an archive come from its one read: they stay while it is unchanged
// (one holding no image too) and go with it or with a new version of it.
TEST(DatMatch, KeepsAnArchivesOtherFilesUntilItChanges) {
    // The collection was already indexed once, so its two other files are known before the tar is
    // added.
    ListedCollection c;
    c.update();
    const Bytes tape = test::filler(5000, 11);
    test::writeBytes(c.root + "/tapes.tar",
                     test::archiveBytes(test::ArchiveType::Tar, {{"side a.tap", tape}}));
    std::string error;
    auto index = CollectionIndex::open(c.db, CollectionIndex::Access::Update, error);
    ASSERT_TRUE(index) << error;
    const auto run = [&] {
        UpdateCounts counts;
        EXPECT_TRUE(updateIndex(*index, {c.root}, {}, counts, error)) << error;
        return counts;
    };
    // Paths are shown relative to root by cutting root and the slash after it.
    const auto others = [&] {
        std::set<std::string> out;
        for (const auto& [path, file] : index->knownOtherFiles())
            out.insert(path.substr(c.root.size() + 1));
        return out;
    };
    const std::set<std::string> all{"hello.prg", "games.zip/tools/zipped.prg",
                                    "tapes.tar/side a.tap"};

    // Only the tape is read; hello.prg and zipped.prg are counted from the first index run.
    UpdateCounts counts = run();
    EXPECT_EQ(counts.otherRead, 1);  // the tape, new
    EXPECT_EQ(others(), all);
    // Nothing has changed, so all three files are seen and none is read again.
    counts = run();
    EXPECT_EQ(counts.otherSeen, 3);
    EXPECT_EQ(counts.otherRead, 0);
    EXPECT_EQ(counts.otherRemoved, 0);
    EXPECT_EQ(others(), all);

    // The tape's own size, not its archive's, is what a list is matched by.
    test::writeFile(c.tmp.file("tape.dat"),
                    test::datText(DatForm::Text, "Tapes", "1", {{"Side A", "side a.tap", tape}}));
    DatAdded added;
    ASSERT_TRUE(index->addDat(c.tmp.file("tape.dat"), added, error)) << error;
    const DatReport r = index->datReport();
    ASSERT_EQ(r.have.size(), 1u);
    ASSERT_EQ(r.have[0].places.size(), 1u);
    EXPECT_EQ(r.have[0].places[0].path, c.root + "/tapes.tar/side a.tap");

    // games.zip is rewritten without zipped.prg and the tar is deleted, so both of their other
    // files go. hello.prg stays.
    test::writeBytes(c.root + "/games.zip",
                     test::archiveBytes(test::ArchiveType::Zip, {{"in/member.d64", c.member}}));
    std::filesystem::remove(c.root + "/tapes.tar");
    counts = run();
    EXPECT_EQ(counts.otherRemoved, 2);
    EXPECT_EQ(others(), std::set<std::string>{"hello.prg"});
}

// Runs the dat command the way a user would. Failures caused by a usage error exit with 2, and
// those caused by a file or the index exit with 1.
TEST(DatCommand, AddsReportsAndSaysWhatWentWrong) {
    ListedCollection c;
    c.update();
    const std::string dat = c.tmp.file("set.dat");
    test::writeFile(dat, test::datText(DatForm::Xml, "Test set", "1", c.entries()));
    // The path is wrapped in single quotes so it is passed as one word on the command line.
    const std::string db = "--db '" + c.db + "'";

    test::CliRun r = test::runCli("dat add " + db + " '" + dat + "'", c.tmp);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("added 'Test set' version 1: 8 games, 8 files"), std::string::npos)
        << r.out;

    // CSV output with only the present files. The header row fixes the column order, which the
    // searches below rely on.
    r = test::runCli("dat report " + db + " --have --format csv", c.tmp);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "\"status\",\"dat\",\"game\",\"dat name\",\"size\",\"dat crc\",\"path\",\"entry\","
              "\"current name\",\"current crc\",\"renamed\"");
    EXPECT_NE(r.out.find("\"renamed.d64\",\"" + std::to_string(c.renamed.size())),
              std::string::npos);
    EXPECT_NE(r.out.find("\"my name.d64\",\"" + checksumsOf(c.renamed).crcHex() + "\",\"yes\""),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("\"missing\""), std::string::npos);  // only what was asked

    r = test::runCli("dat report " + db, c.tmp);
    EXPECT_NE(r.out.find("Test set (1): 8 files, 6 have, 2 missing, 1 bad"), std::string::npos)
        << r.out;

    // DB, NODB, BROKEN and NOFILE are placeholders that are replaced by quoted paths before each
    // run.
    const struct {
        const char* args;
        int status;
        const char* message;
    } failures[] = {
        {"add --db DB BROKEN", 1, "broken.dat:2: "},
        {"add --db DB NOFILE", 1, "cannot open"},
        {"report --db DB --format xml", 2, "--format takes"},
        {"report --db DB --fast", 2, "unknown option"},
        {"rename --db DB", 2, "unknown action"},
        {"report --db NODB", 1, "no such collection index"},
    };
    test::writeFile(c.tmp.file("broken.dat"), "clrmamepro ( name x )\ngame ( name \"y\n");
    for (const auto& f : failures) {
        std::string args = f.args;
        // Replaces only the first occurrence of word, and only if it is present.
        const auto put = [&](const std::string& word, const std::string& value) {
            const std::size_t at = args.find(word);
            if (at != std::string::npos)
                args.replace(at, word.size(), "'" + value + "'");
        };
        // NODB must be replaced before DB: DB is part of NODB, and replacing DB first would leave
        // "NO" in front of the quoted path.
        put("NODB", c.tmp.file("none.db"));
        put("DB", c.db);
        put("BROKEN", c.tmp.file("broken.dat"));
        put("NOFILE", c.tmp.file("none.dat"));
        r = test::runCli("dat " + args, c.tmp);
        // The error text is expected on the error stream, not on standard output.
        EXPECT_EQ(r.status, f.status) << f.args << ": " << r.err;
        EXPECT_NE(r.err.find(f.message), std::string::npos) << f.args << ": " << r.err;
    }
}

}  // namespace
}  // namespace qv
