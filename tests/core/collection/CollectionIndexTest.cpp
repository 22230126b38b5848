/*
 * Exercises the SQLite index of disk images: updateIndex scans folders, stores each image through
 * CollectionIndex, and on later runs rereads only files whose stamp changed and drops rows of
 * files that went. The tests then query it with wildcard searches, duplicate reports and text, CSV
 * and JSON reports. They also check how it treats foreign, newer, older and locked databases, a
 * run killed midway and randomly damaged images. The Collection fixture builds a small folder tree
 * and counts the files actually read. queryInt reads tables directly with SQLite to check rows the
 * class does not expose.
 */
#include "collection/CollectionIndex.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "collection/IndexReports.h"
#include "collection/IndexUpdate.h"
#include "support/DiskBuilder.h"
#include "support/ScriptedDialogHost.h"
#include "support/SparseImages.h"
#include "support/TestFiles.h"

// Passed to posix_spawn so the spawned command-line program gets the test's own environment.
extern char** environ;

namespace qv {
namespace {

using test::Bytes;
using test::DiskBuilder;

// ELITE has the same content on every disk, LOADER varies with the seed and TINY is ten bytes of
// type 0x81. Calls with equal name and seed give images the tests treat as identical.
DiskBuilder gameDisk(const std::string& name, std::uint8_t seed) {
    DiskBuilder d;
    d.format(name, "G1");
    d.addFile("ELITE", 0x82, test::filler(1000, 3));  // on every disk
    d.addFile("LOADER", 0x82, test::filler(100, seed));
    d.addFile("TINY", 0x81, test::filler(10, 1));
    return d;
}

void writeBytes(const std::string& path, const Bytes& b) {
    test::writeFile(path, std::string(b.begin(), b.end()));
}

// Another modification time than the file had, whatever the clock's resolution.
void touchLater(const std::string& path) {
    // Adding two seconds makes the stamp differ even when the rewrite fell within the same clock
    // tick as the earlier write.
    const auto t = std::filesystem::last_write_time(path);
    std::filesystem::last_write_time(path, t + std::chrono::seconds(2));
}

// Four images (one in sub/, its extension in capitals) and a text file. The first update therefore
// sees four files and skips readme.txt.
struct Collection {
    test::TempDir tmp;
    std::string root = tmp.file("coll");
    std::string db = tmp.file("index.db");
    std::vector<std::string> reads;

    Collection() {
        std::filesystem::create_directories(root + "/sub");
        gameDisk("GAMES", 7).save(root + "/a.d64");
        gameDisk("GAMES", 7).save(root + "/sub/copy of a.D64");  // the same disk
        gameDisk("OTHER", 8).save(root + "/c.d64");
        writeBytes(root + "/broken.d64", Bytes(kSize35, 0xFF));  // every link is 255/255
        test::writeFile(root + "/readme.txt", "not an image");
    }

    // Each call opens its own handle and closes it on return. A batch size of 2 splits the four
    // images into two batches. The scan hook records the name of every file actually read before
    // handing it to scanImage; reads piles up across calls until a test clears it.
    UpdateCounts update(int jobs = 1) {
        auto index = open();
        UpdateOptions options;
        options.jobs = jobs;
        options.batchSize = 2;
        options.scan = [this](const std::string& path, const FileStamp& stamp) {
            reads.push_back(std::filesystem::path(path).filename().string());
            return scanImage(path, stamp);
        };
        UpdateCounts counts;
        std::string error;
        EXPECT_TRUE(updateIndex(*index, {root}, options, counts, error)) << error;
        return counts;
    }

    std::unique_ptr<CollectionIndex> open(
        CollectionIndex::Access access = CollectionIndex::Access::Update) const {
        std::string error;
        auto index = CollectionIndex::open(db, access, error);
        EXPECT_TRUE(index) << error;
        return index;
    }
};

// Returns the first column of the first row, or -1 with a recorded failure when the statement
// yields no row, for example when it fails to prepare.
std::int64_t queryInt(const std::string& db, const std::string& sql) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr);  // may roll back
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr);
    const std::int64_t v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    if (v == -1)
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(h);
    sqlite3_finalize(s);
    sqlite3_close(h);
    return v;
}

TEST(CollectionIndex, UpdatesReadOnlyWhatChanged) {
    Collection c;
    UpdateCounts first = c.update();
    EXPECT_EQ(first.seen, 4);  // readme.txt is no image
    EXPECT_EQ(first.read, 4);
    EXPECT_EQ(first.added, 4);
    EXPECT_EQ(c.reads.size(), 4u);
    EXPECT_EQ(c.open()->counts().entries, 3 + 3 + 3 + 8);  // broken: one block of 8
    // The broken image indexes with its problem rows.
    EXPECT_GT(queryInt(c.db,
                       "SELECT count(*) FROM problems p JOIN images i ON i.id = p.image_id"
                       " WHERE i.path LIKE '%broken.d64'"),
              0);

    c.reads.clear();
    // Nothing changed, so a second run with two jobs reads no file and counts all four as
    // unchanged.
    const UpdateCounts again = c.update(2);
    EXPECT_TRUE(c.reads.empty());
    EXPECT_EQ(again.unchanged, 4);

    // c.d64 is rewritten with seed 9 and given a later stamp, and the copy of a.d64 is deleted.
    // The update then reads only c.d64, removes one image and leaves 3 + 3 + 8 = 14 entries.
    gameDisk("OTHER", 9).save(c.root + "/c.d64");
    touchLater(c.root + "/c.d64");
    std::filesystem::remove(c.root + "/sub/copy of a.D64");
    const UpdateCounts third = c.update(2);
    EXPECT_EQ(c.reads, std::vector<std::string>{"c.d64"});
    EXPECT_EQ(third.read, 1);
    EXPECT_EQ(third.added, 0);
    EXPECT_EQ(third.removed, 1);
    EXPECT_EQ(queryInt(c.db, "SELECT count(*) FROM images"), 3);
    // The changed image's rows were replaced, not added to.
    EXPECT_EQ(queryInt(c.db, "SELECT count(*) FROM entries"), 3 + 3 + 8);
    EXPECT_EQ(queryInt(c.db, "SELECT count(*) FROM image_keys"), 3);
    // LOADER remains on a.d64 and c.d64, hence two hits.
    const auto hits = c.open()->search("loader");
    ASSERT_EQ(hits.size(), 2u);
}

// Two programs may write one index in turns (the window and the command line): each
// numbers its entries after those the other stored meanwhile.
TEST(CollectionIndex, WritersTakingTurnsNumberEntriesAfterEachOther) {
    Collection c;
    auto a = c.open();
    auto b = c.open();
    // Each store is its own begin, store and commit, so the other handle sees the committed rows
    // before its next transaction.
    const auto storeOne = [](CollectionIndex& index, const std::string& file) {
        const ScanResult scan = scanImage(file, *stampOf(file));
        ASSERT_TRUE(scan.image);
        std::string error;
        ASSERT_TRUE(index.begin(error)) << error;
        ASSERT_TRUE(index.store(*scan.image, error)) << error;
        ASSERT_TRUE(index.commit(error)) << error;
    };
    storeOne(*a, c.root + "/a.d64");
    storeOne(*b, c.root + "/c.d64");
    storeOne(*a, c.root + "/sub/copy of a.D64");
    // Three images of three files remain after the replacement: 9 entries.
    storeOne(*a, c.root + "/c.d64");  // replaces b's rows
    EXPECT_EQ(queryInt(c.db, "SELECT count(*) FROM entries"), 9);
    // Every entry lies in the range of the image it belongs to.
    EXPECT_EQ(queryInt(c.db,
                       "SELECT count(*) FROM entries e JOIN images i ON i.id = e.image_id"
                       " WHERE e.id BETWEEN i.first_entry AND i.first_entry + i.entry_count - 1"),
              9);
    EXPECT_EQ(c.open(CollectionIndex::Access::Read)->search("loader").size(), 3u);
}

TEST(CollectionIndex, SearchesNamesDisksAndClassesWithWildcards) {
    Collection c;
    c.update();
    const auto index = c.open(CollectionIndex::Access::Read);
    struct Case {
        const char* pattern;
        std::size_t hits;
        const char* field;
    };
    // Matching ignores case and knows *, ? and [set]. A pattern without wildcards must match a
    // whole field, so ELIT finds nothing. G1 is the disk id of the three game disks.
    const Case cases[] = {
        {"ELITE", 3, "name"},  {"elite", 3, "name"},     {"*lit*", 3, "name"},
        {"LOAD?R", 3, "name"}, {"[kl]oader", 3, "name"}, {"OTHER", 1, "disk name"},
        {"g1", 3, "disk id"},  {"ELIT", 0, ""},
    };
    for (const Case& k : cases) {
        const auto hits = index->search(k.pattern);
        ASSERT_EQ(hits.size(), k.hits) << k.pattern;
        if (!hits.empty()) {
            EXPECT_EQ(hits[0].field, k.field) << k.pattern;
        }
    }
    const auto hits = index->search("elite");
    // ELITE's 1000 bytes take 4 blocks of 254 data bytes (1000 / 254 rounded up). The report line
    // is path, blocks, the quoted name padded, then the type.
    EXPECT_EQ(searchReport({hits[0]}, ReportFormat::Text),
              c.root + "/a.d64: 4    \"ELITE\"            PRG\n");
    // The CSV report starts with a header whose first column is "path", quoted.
    EXPECT_EQ(searchReport({hits[0]}, ReportFormat::Csv).substr(0, 7), "\"path\",");
}

// A name is kept once where both character sets fold it to the same text, and twice
// where they differ: shifted letters are graphics in one set and capitals in the other,
// and a search finds the name in either.
TEST(CollectionIndex, SearchesTheSecondCharacterSetWhereItDiffers) {
    test::TempDir tmp;
    const std::string root = tmp.file("coll"), db = tmp.file("index.db");
    std::filesystem::create_directories(root);
    DiskBuilder d;
    d.format("NAMES", "N1");
    d.addFile("PLAIN", 0x82, test::filler(10, 1));
    d.addFile("\xD3HIFTED", 0x82, test::filler(10, 2));  // shifted S, then capitals
    d.save(root + "/n.d64");
    std::string error;
    auto index = CollectionIndex::open(db, CollectionIndex::Access::Update, error);
    ASSERT_TRUE(index) << error;
    UpdateCounts counts;
    // Default UpdateOptions are used. The handle is reset before a reader opens so the update's
    // connection is closed first.
    ASSERT_TRUE(updateIndex(*index, {root}, {}, counts, error)) << error;
    index.reset();
    const auto reader = CollectionIndex::open(db, CollectionIndex::Access::Read, error);
    ASSERT_TRUE(reader) << error;
    const struct {
        const char* pattern;
        std::size_t hits;
    } cases[] = {{"plain", 1}, {"shifted", 1}, {"*hifted", 1}, {"", 0}, {"*", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(reader->search(c.pattern).size(), c.hits) << c.pattern;
    // Returns 1 when the first image_keys row holds the text followed by two char(31) separators,
    // else 0.
    const auto stored = [&](const char* text) {
        return queryInt(db, "SELECT instr(keys, '" + std::string(text) +
                                "' || char(31) || char(31)) > 0 FROM image_keys");
    };
    EXPECT_EQ(stored("plain"), 1);
    EXPECT_EQ(stored("shifted"), 0);
}

// --encoding unicode: the name as the C64 shows it, a shifted letter a graphic of its own.
TEST(CollectionIndex, SearchShowsNamesInUnicode) {
    Collection c;
    DiskBuilder d;
    d.format("SUITS", "S1");
    // A raw name of an S and two shifted bytes, which the Unicode report shows as the glyphs in
    // the expected text below.
    d.addEntry({0x82, {17, 0}, test::rawName({'S', 0xC1, 0xD3}), {}, 0, 0, {}, 1});
    d.save(c.root + "/suits.d64");
    c.update();
    const auto hits = c.open(CollectionIndex::Access::Read)->search("s*");
    ASSERT_FALSE(hits.empty());
    // The test takes the last hit for s* and asserts it is suits.d64.
    const SearchHit& hit = hits.back();
    ASSERT_EQ(hit.path, c.root + "/suits.d64");
    EXPECT_EQ(searchReport({hit}, ReportFormat::Text, true),
              c.root + "/suits.d64: 1    \"S♠♥\"              PRG\n");
    EXPECT_NE(searchReport({hit}, ReportFormat::Json, true).find("\"S♠♥\""), std::string::npos);
}

TEST(CollectionIndex, FindsIdenticalImagesAndSharedFiles) {
    Collection c;
    c.update();
    // With 1, three shared files are reported. With 2, only one is left, and ELITE is the only
    // shared file longer than one block.
    const DupeReport r = c.open(CollectionIndex::Access::Read)->dupes(1);
    ASSERT_EQ(r.images.size(), 1u);
    EXPECT_EQ(r.images[0].paths,
              (std::vector<std::string>{c.root + "/a.d64", c.root + "/sub/copy of a.D64"}));
    // ELITE on three images comes before LOADER (two of them) and TINY (three, but small).
    ASSERT_EQ(r.files.size(), 3u);
    EXPECT_EQ(r.files[0].length, 1000);
    EXPECT_EQ(r.files[0].images, 3);
    EXPECT_EQ(r.files[1].length, 100);
    EXPECT_EQ(r.files[1].images, 2);
    EXPECT_EQ(r.files[2].length, 10);
    EXPECT_EQ(c.open(CollectionIndex::Access::Read)->dupes(2).files.size(), 1u);
}

// Each foreign file must be refused in both access modes with its reason, and left byte for byte
// as it was.
TEST(CollectionIndex, RefusesWhatIsNotItsOwnAndLeavesItAlone) {
    test::TempDir tmp;
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* message;
    };
    // sqlite3_open creates the file when it is missing, so this both makes a database and sets
    // values on an existing one.
    const auto setPragmas = [](const std::string& file, const char* pragmas) {
        sqlite3* h = nullptr;
        sqlite3_open(file.c_str(), &h);
        sqlite3_exec(h, pragmas, nullptr, nullptr, nullptr);
        sqlite3_close(h);
    };
    // The cases are a text file, a database with a table of its own and none of the index's marks,
    // and a real index whose user_version was raised to 99.
    const Case cases[] = {
        {"a text file", [](const std::string& f) { test::writeFile(f, std::string(4096, 'x')); },
         "not an SQLite database"},
        {"another program's database",
         [&](const std::string& f) { setPragmas(f, "CREATE TABLE t(x); INSERT INTO t VALUES(1)"); },
         "another program"},
        {"an index of a later version",
         [&](const std::string& f) {
             std::string e;
             CollectionIndex::open(f, CollectionIndex::Access::Update, e);
             setPragmas(f, "PRAGMA user_version = 99");
         },
         "schema version 99"},
    };
    for (const Case& c : cases) {
        // The file is removed first so each case builds its own from nothing.
        const std::string file = tmp.file("db");
        std::filesystem::remove(file);
        c.make(file);
        const std::string before = test::readFile(file);
        for (const auto access : {CollectionIndex::Access::Read, CollectionIndex::Access::Update}) {
            std::string error;
            EXPECT_FALSE(CollectionIndex::open(file, access, error)) << c.what;
            EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        }
        EXPECT_EQ(test::readFile(file), before) << c.what;
    }
}

// An index an earlier version of the program wrote holds nothing the images do not: an
// update builds it anew, a reader says so and leaves it alone.
TEST(CollectionIndex, AnEarlierVersionsIndexIsRebuiltByAnUpdate) {
    for (const int version : {1, 2, 3}) {
        Collection c;
        {
            sqlite3* h = nullptr;
            sqlite3_open(c.db.c_str(), &h);
            // Mimics an old index: a reduced schema, the index's application id, an older
            // user_version and one row for an image path that does not exist.
            const std::string sql =
                "CREATE TABLE images(id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE);"
                "CREATE TABLE entries(id INTEGER PRIMARY KEY, image_id INTEGER);"
                "CREATE INDEX entries_image ON entries(image_id);"
                "INSERT INTO images(path) VALUES('/gone/old.d64');"
                "PRAGMA application_id = " +
                std::to_string(kIndexApplicationId) +
                "; PRAGMA user_version = " + std::to_string(version);
            ASSERT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(h);
        }
        const std::string before = test::readFile(c.db);
        std::string error;
        // A reader refuses the old index, names the update command as the remedy, and leaves the
        // file unchanged.
        EXPECT_FALSE(CollectionIndex::open(c.db, CollectionIndex::Access::Read, error));
        EXPECT_NE(error.find("an update (quorvane-cli index) rebuilds it"), std::string::npos)
            << error;
        EXPECT_EQ(test::readFile(c.db), before);

        {
            // Update access rebuilds it: rebuiltFrom reports the old version and the stale image
            // row is gone.
            auto index = CollectionIndex::open(c.db, CollectionIndex::Access::Update, error);
            ASSERT_TRUE(index) << error;
            EXPECT_EQ(index->rebuiltFrom(), version);
            EXPECT_EQ(index->counts().images, 0);
        }
        EXPECT_EQ(queryInt(c.db, "PRAGMA user_version"), kIndexSchemaVersion);
        // Nothing survived the rebuild, so all four images are read again; later opens report
        // rebuiltFrom 0.
        EXPECT_EQ(c.update().read, 4);
        EXPECT_EQ(c.open(CollectionIndex::Access::Read)->search("loader").size(), 3u);
        EXPECT_EQ(c.open()->rebuiltFrom(), 0);
    }
}

// The trigram index only narrows down the images to read: whatever the pattern, it finds
// what reading every image's keys finds, also after images changed and went.
TEST(CollectionIndex, TheTrigramIndexFindsWhatReadingEveryImageFinds) {
    Collection c;
    DiskBuilder d;
    d.format("QUOTES \"AND\" MORE", "Q1");
    d.addFile("SAY \"HI\"", 0x82, test::filler(10, 1));
    d.addFile("\xD3HIFTED LOADER", 0x82, test::filler(10, 2));
    d.addEntry({0x82, {17, 0}, test::rawName({'S', 0xC1, 0xD3, 'X', 'Y'}), {}, 0, 0, {}, 1});
    d.save(c.root + "/odd.d64");
    c.update();
    // The patterns mix quotes, [!x], an escaped \*, the empty pattern, runs across spaces and
    // patterns with fewer than three characters in a row.
    const char* const patterns[] = {
        "ELITE",        "elite",   "*lit*",    "*LOAD?R*",   "[kl]oader", "*oad*",
        "OTHER",        "g1",      "*",        "",           "*\"*",      "*\"hi\"*",
        "*ite",         "elite*",  "*a\"b*",   "*[!x]ader*", "*and\" m*", "*hifted*",
        "*ifted load*", "*s??xy*", "*\\*oad*", "*games*",    "*ame*",
    };
    // For each pattern both ways must give the same count and the same path and entry at every
    // position, so the order must match too.
    const auto same = [&](const char* when) {
        const auto index = c.open(CollectionIndex::Access::Read);
        for (const char* p : patterns) {
            const auto indexed = index->search(p, CollectionIndex::SearchWay::KeyIndex);
            const auto scanned = index->search(p, CollectionIndex::SearchWay::Scan);
            ASSERT_EQ(indexed.size(), scanned.size()) << when << ": " << p;
            for (std::size_t i = 0; i < indexed.size(); ++i) {
                EXPECT_EQ(indexed[i].path, scanned[i].path) << when << ": " << p;
                EXPECT_EQ(indexed[i].entry, scanned[i].entry) << when << ": " << p;
            }
        }
    };
    same("first update");
    // c.d64 gets an extra file and a later stamp and the copy goes, so the comparison also covers
    // replaced and removed rows.
    DiskBuilder renamed = gameDisk("OTHER", 8);
    renamed.addFile("FRESH NAME", 0x82, test::filler(20, 3));
    renamed.save(c.root + "/c.d64");
    touchLater(c.root + "/c.d64");
    std::filesystem::remove(c.root + "/sub/copy of a.D64");
    c.update();
    same("after a change");
    EXPECT_EQ(c.open(CollectionIndex::Access::Read)->search("*fresh*").size(), 1u);
    EXPECT_EQ(c.open(CollectionIndex::Access::Read)->search("*loader*").size(), 3u);
    // The trigram 'loa' occurs on a.d64, c.d64 and odd.d64, so three rows of key_index match.
    EXPECT_EQ(queryInt(c.db, "SELECT count(*) FROM key_index WHERE key_index MATCH 'loa'"), 3);
}

TEST(CollectionIndex, NamesTheFormatOfEveryImage) {
    test::TempDir tmp;
    const std::string root = tmp.file("mixed");
    std::filesystem::create_directories(root);
    const struct {
        const char* file;
        int tracks;
        const char* format;
        int blocksFree;
    } disks[] = {
        {"one.d64", 35, "D64", 664 - 5},
        {"two.D71", 70, "D71", 1328 - 5},
        {"three.d81", 80, "D81", 3160 - 5},
    };
    for (const auto& d : disks) {
        DiskBuilder b(d.tracks);
        b.format("MIXED", "MX");
        b.addFile(std::string("FILE OF ") + d.format, 0x82, test::filler(1200, 4));
        b.save(root + "/" + d.file);
    }
    // This text file with a .d80 name must leave no image row: only three images are counted.
    test::writeFile(root + "/four.d80", "not one of ours");
    const std::string db = tmp.file("index.db");
    std::string error;
    auto index = CollectionIndex::open(db, CollectionIndex::Access::Update, error);
    ASSERT_TRUE(index) << error;
    UpdateCounts counts;
    ASSERT_TRUE(updateIndex(*index, {root}, {}, counts, error)) << error;
    index.reset();
    for (const auto& d : disks) {
        SCOPED_TRACE(d.file);
        const std::string where = " FROM images WHERE path LIKE '%/" + std::string(d.file) + "'";
        EXPECT_EQ(queryInt(db, "SELECT format = '" + std::string(d.format) + "'" + where), 1);
        EXPECT_EQ(queryInt(db, "SELECT blocks_free" + where), d.blocksFree);
        EXPECT_EQ(queryInt(db,
                           "SELECT count(*) FROM problems p JOIN images i ON i.id = p.image_id"
                           " WHERE i.path LIKE '%/" +
                               std::string(d.file) + "'"),
                  0);
    }
    EXPECT_EQ(queryInt(db, "SELECT count(*) FROM images"), 3);
    auto reader = CollectionIndex::open(db, CollectionIndex::Access::Read, error);
    ASSERT_TRUE(reader) << error;
    // Only the D81 image holds a name matching "FILE OF D8*", and its hit carries the format D81.
    const std::vector<SearchHit> hits = reader->search("FILE OF D8*");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].format, "D81");
}

TEST(CollectionIndex, ALockedIndexIsReportedAndWaitedFor) {
    test::TempDir tmp;
    const std::string file = tmp.file("db");
    std::string error;
    ASSERT_TRUE(CollectionIndex::open(file, CollectionIndex::Access::Update, error));
    sqlite3* other = nullptr;
    sqlite3_open(file.c_str(), &other);
    // A second connection holds an exclusive transaction, so the open with a wait of 50 fails and
    // reports the lock. Once the transaction rolls back, the same open succeeds.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(CollectionIndex::open(file, CollectionIndex::Access::Read, error, 50));
    EXPECT_NE(error.find("locked by another process"), std::string::npos) << error;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(CollectionIndex::open(file, CollectionIndex::Access::Read, error)) << error;
}

TEST(CollectionIndex, ARunKilledMidwayIsCompletedByTheNext) {
    test::TempDir tmp;
    const std::string root = tmp.file("many/");
    std::filesystem::create_directories(root);
    // Enough images that the run is still going when the size threshold below is crossed.
    const int count = 4000;
    test::writeSparseImages(root, count, 40, [](int f, int i) {
        return test::numbered("F", f) + test::numbered(" ", i);
    });
    const std::string db = tmp.file("index.db");
    const std::string cli = QV_CLI_PATH;
    std::vector<std::string> argv = {cli, "index", "--db", db, "--jobs", "2", root};
    std::vector<char*> raw;
    for (std::string& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    // Kill at a moment that lies inside the run, whatever the machine's speed: once the
    // first batches are in the file, beyond what a new, empty index holds.
    std::uintmax_t empty = 0;
    {
        std::string e;
        const std::string file = tmp.file("empty.db");
        ASSERT_TRUE(CollectionIndex::open(file, CollectionIndex::Access::Update, e)) << e;
        // The size of a new, empty index is the baseline for the threshold.
        empty = std::filesystem::file_size(file);
    }
    pid_t pid = 0;
    // Polls every 5 ms for up to 20 seconds until the index file and its write-ahead log together
    // exceed the baseline by 200000 bytes, then kills the run. WIFSIGNALED then confirms it had
    // not already finished.
    ASSERT_EQ(posix_spawn(&pid, cli.c_str(), nullptr, nullptr, raw.data(), environ), 0);
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        // The batches go to the write-ahead log first, the index file at checkpoints.
        std::error_code ec, walEc;
        const auto size = std::filesystem::file_size(db, ec);
        const auto wal = std::filesystem::file_size(db + "-wal", walEc);
        if ((!ec ? size : 0) + (!walEc ? wal : 0) > empty + 200000)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";

    // The killed run left a database that passes SQLite's integrity check.
    EXPECT_EQ(
        queryInt(db, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check <> 'ok'"),
        0);
    const std::int64_t kept = queryInt(db, "SELECT count(*) FROM images");
    // Fewer than all 4000 images were stored before the kill.
    EXPECT_LT(kept, count);
    std::string error;
    auto index = CollectionIndex::open(db, CollectionIndex::Access::Update, error);
    ASSERT_TRUE(index) << error;
    // Every image that was kept is whole.
    EXPECT_EQ(queryInt(db,
                       "SELECT count(*) FROM images i WHERE entry_count <>"
                       " (SELECT count(*) FROM entries e WHERE e.image_id = i.id)"),
              0);
    UpdateCounts counts;
    ASSERT_TRUE(updateIndex(*index, {root}, {}, counts, error)) << error;
    // The next update keeps what was stored and reads only the rest, ending with all 4000 images.
    EXPECT_EQ(counts.unchanged, kept);
    EXPECT_EQ(counts.read, count - kept);
    EXPECT_EQ(index->counts().images, count);
}

// Images damaged at random: each indexes, its damage as problem rows.
TEST(CollectionIndex, HostileImagesIndexWithoutFailing) {
    test::TempDir tmp;
    const std::string root = tmp.file("hostile/");
    std::filesystem::create_directories(root);
    // The fixed seed makes every run build the same damaged images.
    std::mt19937 rng(6401);
    const std::size_t sizes[] = {0,       255,          kSize35 - 1, kSize35, kSize35Errors,
                                 kSize40, kSize40Errors};
    const int count = 400;
    for (int i = 0; i < count; ++i) {
        // Images alternate 35 and 40 tracks, every third is built with true as the second
        // argument, and some get a SpeedDos extended BAM or a GEOS VLIR file.
        DiskBuilder d(i % 2 ? 40 : 35, i % 3 == 0);
        d.format("HOSTILE", "HX");
        if (i % 4 == 1)
            d.extendedBam(test::ExtendedBam::SpeedDos);
        for (int f = 0; f < static_cast<int>(rng() % 30); ++f)
            d.addFile(test::numbered("F", f), 0x82, Bytes(rng() % 3000, 1));
        if (rng() % 3 == 0) {
            test::InfoBlockSpec info;
            info.structure = 1;
            d.addGeosVlir("VLIR", info, {Bytes(500, 2), Bytes(10, 3)});
        }
        Bytes b = d.bytes();
        // Up to 59 bytes are overwritten, about half of them within 19 * 256 bytes of
        // kHeaderOffset and the rest anywhere in the image.
        for (int m = static_cast<int>(rng() % 60); m > 0; --m) {
            const std::size_t at =
                rng() % 2 ? kHeaderOffset + rng() % (19 * 256) : rng() % b.size();
            b[at] = static_cast<std::uint8_t>(rng());
        }
        // Every tenth image is cut or grown to one of the listed sizes, from empty to the 40-track
        // size with error bytes.
        if (i % 10 == 9)
            b.resize(sizes[rng() % std::size(sizes)]);
        writeBytes(root + test::numbered("h", i) + ".d64", b);
    }
    const std::string db = tmp.file("index.db");
    std::string error;
    auto index = CollectionIndex::open(db, CollectionIndex::Access::Update, error);
    ASSERT_TRUE(index) << error;
    UpdateCounts counts;
    UpdateOptions options;
    options.jobs = 2;
    ASSERT_TRUE(updateIndex(*index, {root}, options, counts, error)) << error;
    // Every file must be read and stored, at least one problem row must exist, and a search and a
    // duplicate report over the damaged rows must run through.
    EXPECT_EQ(counts.read, count);
    EXPECT_EQ(index->counts().images, count);
    EXPECT_GT(index->counts().problems, 0);
    index->search("*");
    index->dupes(0);
}

}  // namespace
}  // namespace qv
