// Disk images inside archives and compressed images: listed, opened and indexed as
// ARCHIVE/MEMBER, with the limits that keep a hostile archive harmless.
#include "container/Archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "collection/CollectionIndex.h"
#include "collection/IndexUpdate.h"
#include "container/ImageSource.h"
#include "image/Detection.h"
#include "image/DiskFormat.h"
#include "listing/FileList.h"
#include "listing/ListingRun.h"
#include "settings/ListerOptions.h"
#include "support/ArchiveWriter.h"
#include "support/DiskBuilder.h"
#include "support/RunCli.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

using test::ArchiveFile;
using test::ArchiveType;
using test::Bytes;

Bytes gameDisk(const std::string& name = "GAMES") {
    test::DiskBuilder d;
    d.format(name, "G1");
    d.addFile("ELITE", 0x82, test::filler(1000, 3));
    d.addFile("LOADER", 0x82, test::filler(100, 7));
    return d.bytes();
}

// The listing text without the generated header's lines of dashes (the one place the path
// shows).
std::string withoutHeader(const std::string& listing) {
    std::string out;
    std::size_t start = 0;
    while (start < listing.size()) {
        std::size_t end = listing.find('\n', start);
        end = end == std::string::npos ? listing.size() : end + 1;
        if (listing[start] != '-')
            out += listing.substr(start, end - start);
        start = end;
    }
    return out;
}

bool anyNoteHas(const std::vector<std::string>& notes, const std::string& text) {
    return std::any_of(notes.begin(), notes.end(),
                       [&](const std::string& n) { return n.find(text) != std::string::npos; });
}

// The same disk as a plain file, inside each kind of archive (in a folder, next to a file
// that is no image) and gzip-compressed lists identically apart from its path.
TEST(Archive, ListsAnImageInsideEveryArchiveAsThePlainFile) {
    test::TempDir tmp;
    const Bytes disk = gameDisk();
    test::writeBytes(tmp.file("plain.d64"), disk);
    const test::CliRun plain = test::runCli("list --batch '" + tmp.file("plain.d64") + "'", tmp);
    ASSERT_EQ(plain.status, 0) << plain.err;

    const std::vector<ArchiveFile> members = {{"readme.txt", {'h', 'i'}},
                                              {"disk2/last ninja.d64", disk}};
    struct Case {
        const char* file;
        Bytes bytes;
        const char* shown;
    } cases[] = {
        {"games.zip", test::archiveBytes(ArchiveType::Zip, members),
         "games.zip/disk2/last ninja.d64"},
        {"games.7z", test::archiveBytes(ArchiveType::SevenZip, members),
         "games.7z/disk2/last ninja.d64"},
        {"games.tar", test::archiveBytes(ArchiveType::Tar, members),
         "games.tar/disk2/last ninja.d64"},
        {"games.tar.gz", test::archiveBytes(ArchiveType::TarGz, members),
         "games.tar.gz/disk2/last ninja.d64"},
        {"games.tar.bz2", test::archiveBytes(ArchiveType::TarBz2, members),
         "games.tar.bz2/disk2/last ninja.d64"},
        {"games.tar.xz", test::archiveBytes(ArchiveType::TarXz, members),
         "games.tar.xz/disk2/last ninja.d64"},
        {"games.lha", test::lhaBytes(members), "games.lha/disk2/last ninja.d64"},
        {"games.rar", test::rarBytes(members), "games.rar/disk2/last ninja.d64"},
        {"plain.d64.bz2", test::compressedBytes(test::Compression::Bzip2, disk), "plain.d64.bz2"},
        {"plain.d64.xz", test::compressedBytes(test::Compression::Xz, disk), "plain.d64.xz"},
        {"plain.d64.gz", test::gzipBytes(disk), "plain.d64.gz"},
        {"disk", test::gzipBytes(disk), "disk"},  // renamed below: a .gz of any name
    };
    cases[std::size(cases) - 1].file = "disk.gz";
    cases[std::size(cases) - 1].shown = "disk.gz";
    for (const Case& c : cases) {
        test::writeBytes(tmp.file(c.file), c.bytes);
        const test::CliRun r = test::runCli("list --batch '" + tmp.file(c.file) + "'", tmp);
        EXPECT_EQ(r.status, 0) << c.file << r.err;
        // The generated header shows the path (folded over lines when it is long).
        const auto squeezed = [](std::string t) {
            std::erase_if(
                t, [](char ch) { return ch == '-' || ch == '\n' || ch == '\r' || ch == ' '; });
            return t;
        };
        EXPECT_NE(squeezed(r.out).find(squeezed(c.shown)), std::string::npos) << c.file << r.out;
        EXPECT_EQ(withoutHeader(r.out), withoutHeader(plain.out)) << c.file;

        // The member path opens on its own, as the block map and the index open it.
        std::string error;
        const std::optional<DiskImage> image = openImage(tmp.path() + c.shown, &error);
        ASSERT_TRUE(image) << c.shown << ": " << error;
        EXPECT_TRUE(image->inMemory());
        EXPECT_EQ(image->size(), kSize35);
        EXPECT_FALSE(isImageFile(image->path()));  // read-only: never written
        EXPECT_TRUE(imageExists(image->path()));
    }
    // A member path given on the command line is listed as it is.
    const test::CliRun member =
        test::runCli("list --batch '" + tmp.file("games.zip/disk2/last ninja.d64") + "'", tmp);
    EXPECT_EQ(member.status, 0) << member.err;
    EXPECT_EQ(withoutHeader(member.out), withoutHeader(plain.out));
    EXPECT_TRUE(isImageFile(tmp.file("plain.d64")));
}

// A 1581 sub-directory of an image inside an archive: ARCHIVE/IMAGE.d81/NAME.
TEST(Archive, SubDirectoryOfAD81InsideAZip) {
    test::TempDir tmp;
    test::DiskBuilder d(80);
    d.format("ROOT", "RT");
    d.subDirectory("GAMES", 10, 4, {"ELITE"});
    test::writeBytes(tmp.file("set.zip"),
                     test::archiveBytes(ArchiveType::Zip, {{"disks/parts.d81", d.bytes()}}));
    const test::CliRun games =
        test::runCli("list --batch '" + tmp.file("set.zip/disks/parts.d81/games") + "'", tmp);
    EXPECT_EQ(games.status, 0) << games.err;
    EXPECT_NE(games.out.find("0 \"GAMES           \" SD 3D"), std::string::npos) << games.out;
    EXPECT_NE(games.out.find("\"ELITE\""), std::string::npos);
}

// Archives never bring the extension question; their members' extensions count.
TEST(Archive, ArchiveExtensionsAreReadWithoutAQuestion) {
    test::ScriptedDialogHost host;
    Dialogs dialogs(host);
    for (const char* path : {"a.zip/x.d64", "b.d64.gz", "c.gz", "d.zip/e.D81", "f.tar.gz/g.d71"})
        EXPECT_EQ(checkExtension(path, dialogs), ExtensionCheck::Accept) << path;
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(std::string(ownExtensionsMask()),
              "*.d64;*.d71;*.d81;*.g64;*.t64;*.zip;*.7z;*.rar;*.lha;*.lzh;*.tar;*.tgz;*.tbz;"
              "*.tbz2;*.txz;*.gz;*.bz2;*.xz;*.lzma");
    EXPECT_EQ(archiveKind("x.TAR.GZ"), ArchiveKind::Archive);
    EXPECT_EQ(archiveKind("x.tgz"), ArchiveKind::Archive);
    EXPECT_EQ(archiveKind("x.d64.gz"), ArchiveKind::Compressed);
    EXPECT_EQ(archiveKind("x.d64"), ArchiveKind::None);
    EXPECT_EQ(archiveKind("x.tar.bz2"), ArchiveKind::Archive);
    EXPECT_EQ(archiveKind("x.tar.xz"), ArchiveKind::Archive);
    EXPECT_EQ(archiveKind("x.d64.bz2"), ArchiveKind::Compressed);
    EXPECT_EQ(archiveKind("x.d64.xz"), ArchiveKind::Compressed);
    EXPECT_EQ(archiveKind("x.LZH"), ArchiveKind::Archive);
    EXPECT_EQ(archiveKind("x.rar"), ArchiveKind::Archive);
}

// Hostile archives: a note or a skipped member, never a crash, never a file written.
TEST(Archive, HostileArchivesAreReportedAndNothingIsWritten) {
    test::TempDir tmp;
    const std::string dir = tmp.file("in");
    std::filesystem::create_directories(dir);
    const Bytes disk = gameDisk();
    const Bytes bomb(4 * 1024 * 1024, 0);  // a few kilobytes once compressed

    std::vector<ArchiveFile> crowd;
    for (int i = 0; i <= ArchiveLimits::kMaxMembers; ++i)
        crowd.push_back({"f" + std::to_string(i) + ".txt", {1}});
    crowd.push_back({"late.d64", disk});
    const Bytes deeper = test::archiveBytes(ArchiveType::Zip, {{"deep.d64", disk}});
    const Bytes inner = test::archiveBytes(
        ArchiveType::Zip,
        {{"disk.d64", disk}, {"deeper.zip", deeper}, {"x.d64.gz", test::gzipBytes(disk)}});
    const Bytes zipped = test::archiveBytes(ArchiveType::Zip, {{"a.d64", disk}, {"b.d64", disk}});

    struct Case {
        const char* file;
        Bytes bytes;
        std::vector<std::string> images;  // member names listed
        const char* note;                 // part of a note, or "" for none
    } cases[] = {
        {"bomb.zip",
         test::archiveBytes(ArchiveType::Zip, {{"bomb.d64", bomb}, {"ok.d64", disk}}),
         {"ok.d64"},
         "bomb.d64: 4194304 bytes, more than any image: not unpacked"},
        {"bomb.d64.gz", test::gzipBytes(bomb), {}, "unpacks to more than"},
        {"crowd.zip", test::archiveBytes(ArchiveType::Zip, crowd), {}, "more than 10000 members"},
        {"outer.zip",
         test::archiveBytes(ArchiveType::Zip, {{"inner.zip", inner}}),
         {"inner.zip/disk.d64", "inner.zip/x.d64.gz"},
         "inner.zip/deeper.zip: nested too deep (an archive inside an archive inside an archive): "
         "not opened"},
        {"locked.zip",
         test::archiveBytes(ArchiveType::Zip, {{"secret.d64", disk, true}}),
         {},
         "secret.d64: encrypted (no password is asked for): not unpacked"},
        {"climb.zip",
         test::archiveBytes(ArchiveType::Zip, {{"../../evil.d64", disk}, {"/abs.d64", disk}}),
         {"../../evil.d64", "/abs.d64"},
         ""},
        {"truncated.zip", Bytes(zipped.begin(), zipped.begin() + zipped.size() / 2), {}, ""},
        {"truncated.tar",
         [&] {
             Bytes t = test::archiveBytes(ArchiveType::Tar, {{"a.d64", disk}, {"b.d64", disk}});
             t.resize(t.size() / 3);
             return t;
         }(),
         {"a.d64"},
         "damaged"},
        {"empty.zip", test::archiveBytes(ArchiveType::Zip, {{"empty.d64", {}}}), {"empty.d64"}, ""},
        {"notes.gz", test::gzipBytes(Bytes(3000, 'a')), {}, "holds 3000 bytes, not a disk image"},
        {"fake.zip", Bytes(500, 'x'), {}, "fake.zip: damaged"},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/" + c.file;
        test::writeBytes(path, c.bytes);
        const ArchiveListing listing = listArchive(path);
        std::vector<std::string> names;
        for (const ArchiveMember& m : listing.images)
            names.push_back(m.name);
        if (std::string(c.file) != "truncated.zip") {  // a zip read from its end lists nothing
            EXPECT_EQ(names, c.images) << c.file;
        }
        if (*c.note) {
            EXPECT_TRUE(anyNoteHas(listing.notes, c.note))
                << c.file << ": " << listing.notes.size();
        }
        // Every image listed opens (or fails with a reason), without a crash.
        for (const std::string& name : names) {
            std::string error;
            const std::optional<DiskImage> image = openImage(path + "/" + name, &error);
            EXPECT_TRUE(image || !error.empty()) << c.file << "/" << name;
        }
    }
    // A bomb is not unpacked when opened either, and says why.
    std::string error;
    EXPECT_FALSE(openImage(dir + "/bomb.zip/bomb.d64", &error));
    EXPECT_NE(error.find("not unpacked"), std::string::npos) << error;
    EXPECT_FALSE(openImage(dir + "/bomb.d64.gz", &error));
    EXPECT_FALSE(openImage(dir + "/locked.zip/secret.d64", &error));
    EXPECT_NE(error.find("encrypted"), std::string::npos) << error;
    // Nested one level deep, with a compressed image inside too.
    const std::optional<DiskImage> nested = openImage(dir + "/outer.zip/inner.zip/x.d64.gz");
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->size(), kSize35);
    // A member below the nesting read, or behind the damage, says so.
    EXPECT_FALSE(openImage(dir + "/outer.zip/inner.zip/deeper.zip/deep.d64", &error));
    EXPECT_EQ(error,
              "nested too deep (an archive inside an archive inside an archive): not opened");
    EXPECT_FALSE(openImage(dir + "/truncated.tar/b.d64", &error));
    EXPECT_EQ(error.rfind("damaged", 0), 0u) << error;
    // A climbing name reads the member and touches nothing outside.
    ASSERT_TRUE(openImage(dir + "/climb.zip/../../evil.d64"));
    ASSERT_TRUE(openImage(dir + "/climb.zip//abs.d64"));
    EXPECT_FALSE(std::filesystem::exists(tmp.file("evil.d64")));
    EXPECT_FALSE(std::filesystem::exists(tmp.path() + "../evil.d64"));
    // A member of size 0 is an image of no usable size.
    const std::optional<DiskImage> empty = openImage(dir + "/empty.zip/empty.d64");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 0);
    // An archive itself is no image.
    EXPECT_FALSE(openImage(dir + "/outer.zip", &error));
    // A listing run tells why a member named to it cannot be unpacked.
    {
        test::ScriptedDialogHost host;
        Dialogs dialogs(host);
        ListerOptions options;
        Listing listing(options, dialogs);
        listing.fileList =
            qv::locateAll({dir + "/locked.zip/secret.d64", dir + "/bomb.zip/ok.d64"});
        EXPECT_EQ(listing.listFiles(RunKind::Load), 1);
        ASSERT_EQ(host.errors.size(), 1u);
        EXPECT_NE(host.errors[0].message.find("encrypted"), std::string::npos);
    }
    // Nothing was written beside the archives.
    std::size_t files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(tmp.path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, std::size(cases) + 1);  // the folder and the archives
}

// A 7z whose names are encrypted too (7z's -mhe) stops at its header: that is told as
// encryption, not damage, wherever the archive or a member of it is read. libarchive cannot
// write such a file; 7-Zip's command makes one when it is installed.
TEST(Archive, AnEncryptedHeaderIsToldAsEncrypted) {
    if (std::system("command -v 7z >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "7z (Debian's p7zip-full) is not installed to make the archive";
    test::TempDir tmp;
    const std::string disk = tmp.file("secret.d64");
    test::writeBytes(disk, gameDisk());
    const std::string archive = tmp.file("names.7z");
    ASSERT_EQ(std::system(("cd '" + tmp.path() + "' && 7z a -bso0 -bsp0 -pSECRET -mhe=on " +
                           "names.7z secret.d64 >/dev/null 2>&1")
                              .c_str()),
              0);
    std::filesystem::remove(disk);
    const std::string told = "encrypted (no password is asked for): not unpacked";
    const ArchiveListing listing = listArchive(archive);
    EXPECT_TRUE(listing.images.empty());
    ASSERT_EQ(listing.notes.size(), 1u);
    EXPECT_EQ(listing.notes[0], archive + ": " + told);
    std::string error;
    EXPECT_FALSE(openImage(archive + "/secret.d64", &error));
    EXPECT_EQ(error, told);
    // The command line says the same, with the failing status.
    const test::CliRun run = test::runCli("list '" + archive + "'", tmp);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("names.7z: " + told), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("damaged"), std::string::npos) << run.err;
}

// A path list takes an archive's images in the archive's order; a compressed file whose
// content is no image is left out with a note.
TEST(Archive, ExpandsArchivesInPathLists) {
    test::TempDir tmp;
    const Bytes disk = gameDisk();
    test::writeBytes(tmp.file("set.zip"),
                     test::archiveBytes(ArchiveType::Zip,
                                        {{"z.d64", disk}, {"a.d81", {}}, {"info.txt", {'x'}}}));
    test::writeBytes(tmp.file("text.gz"), test::gzipBytes(Bytes(10, 'a')));
    std::vector<std::string> notes;
    const std::vector<std::string> paths =
        expandArchives({tmp.file("p.d64"), tmp.file("set.zip"), tmp.file("text.gz")}, &notes);
    EXPECT_EQ(paths, (std::vector<std::string>{tmp.file("p.d64"), tmp.file("set.zip/z.d64"),
                                               tmp.file("set.zip/a.d81")}));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], tmp.file("text.gz") + ": holds 10 bytes, not a disk image: skipped");
}

// The index keeps an archive's images as ARCHIVE/MEMBER under the archive's stamp: an
// unchanged archive is not read again, a changed one is read as a whole, and the same disk
// plain and zipped is one duplicate group.
TEST(Archive, IndexesArchivesAndFindsDuplicatesAcrossThem) {
    test::TempDir tmp;
    const std::string root = tmp.file("coll");
    std::filesystem::create_directories(root);
    const Bytes disk = gameDisk();
    test::writeBytes(root + "/plain.d64", disk);
    test::writeBytes(root + "/set.zip",
                     test::archiveBytes(ArchiveType::Zip,
                                        {{"same.d64", disk}, {"other.d64", gameDisk("OTHER")}}));
    std::vector<std::string> reads;
    std::mutex readsLock;  // the scan runs on two threads
    const auto update = [&] {
        std::string error;
        auto index =
            CollectionIndex::open(tmp.file("index.db"), CollectionIndex::Access::Update, error);
        EXPECT_TRUE(index) << error;
        UpdateOptions options;
        options.jobs = 2;
        options.scan = [&](const std::string& path, const FileStamp& stamp) {
            {
                const std::lock_guard<std::mutex> hold(readsLock);
                reads.push_back(path.substr(root.size() + 1));
            }
            return scanImage(path, stamp);
        };
        UpdateCounts counts;
        EXPECT_TRUE(updateIndex(*index, {root}, options, counts, error)) << error;
        return counts;
    };
    UpdateCounts first = update();
    EXPECT_EQ(first.seen, 3);
    EXPECT_EQ(first.read, 3);
    // The archive's images are read as its one read passes them, not opened by path.
    EXPECT_EQ(reads, std::vector<std::string>{"plain.d64"});
    {
        std::string error;
        auto index =
            CollectionIndex::open(tmp.file("index.db"), CollectionIndex::Access::Read, error);
        ASSERT_TRUE(index) << error;
        const DupeReport r = index->dupes(1);
        ASSERT_EQ(r.images.size(), 1u);
        EXPECT_EQ(r.images[0].paths,
                  (std::vector<std::string>{root + "/plain.d64", root + "/set.zip/same.d64"}));
        const auto hits = index->search("loader");
        EXPECT_EQ(hits.size(), 3u);
    }

    reads.clear();
    const UpdateCounts again = update();
    EXPECT_TRUE(reads.empty());
    EXPECT_EQ(again.unchanged, 3);
    EXPECT_EQ(again.read, 0);

    // The archive changes: all of its images are read again, the one gone is removed.
    test::writeBytes(root + "/set.zip", test::archiveBytes(ArchiveType::Zip, {{"same.d64", disk}}));
    const auto t = std::filesystem::last_write_time(root + "/set.zip");
    std::filesystem::last_write_time(root + "/set.zip", t + std::chrono::seconds(2));
    reads.clear();
    const UpdateCounts third = update();
    EXPECT_TRUE(reads.empty());
    EXPECT_EQ(third.read, 1);
    EXPECT_EQ(third.removed, 1);
    EXPECT_EQ(third.unchanged, 1);
}

}  // namespace
}  // namespace qv
