// Archives as collectors get them: large, solid, with repeated or odd names, and hostile
// ones whose members claim little and unpack to much. Each archive is read once, front to
// back, by the listing run, the command-line program and the index alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "collection/CollectionIndex.h"
#include "collection/IndexUpdate.h"
#include "container/Archive.h"
#include "container/ImageSource.h"
#include "listing/FileList.h"
#include "listing/ListingRun.h"
#include "settings/ListerOptions.h"
#include "support/ArchiveWriter.h"
#include "support/DiskBuilder.h"
#include "support/Printable.h"
#include "support/RunCli.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFiles.h"
#include "support/Text.h"

namespace qv {
namespace {

using test::ArchiveFile;
using test::ArchiveType;
using test::Bytes;

Bytes namedDisk(const std::string& name) {
    test::DiskBuilder d;
    d.format(name, "A1");
    d.addFile("GAME", 0x82, test::filler(300, 5));
    return d.bytes();
}

// Bytes this process has read from files so far (Linux's count of read calls).
std::int64_t bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::int64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:")
            return value;
    }
    return -1;
}

std::int64_t fileSize(const std::string& path) {
    return static_cast<std::int64_t>(std::filesystem::file_size(path));
}

struct RunResult {
    int listed = 0;
    std::vector<std::string> shown;  // the paths of the images, in the run's order
    std::vector<std::string> notes;
    std::vector<std::string> withoutImage;
    std::string text;
};

// The listing run of the main window over FILES.
RunResult listRun(const std::vector<std::string>& files) {
    test::ScriptedDialogHost host;
    Dialogs dialogs(host);
    ListerOptions options;
    Listing listing(options, dialogs);
    struct Host : RunHost {
        std::vector<std::string>* shown;
        void showCurrentImage(const std::string& path) override { shown->push_back(path); }
    } runHost;
    RunResult r;
    runHost.shown = &r.shown;
    listing.setHost(&runHost);
    listing.setArchiveNotes([&](const std::string& n) { r.notes.push_back(n); });
    listing.fileList = locateAll(files);
    r.listed = listing.listFiles(RunKind::Load);
    r.withoutImage = listing.archivesWithoutImage();
    r.text = listing.text().text();
    return r;
}

bool anyHas(const std::vector<std::string>& notes, const std::string& text) {
    return std::any_of(notes.begin(), notes.end(),
                       [&](const std::string& n) { return n.find(text) != std::string::npos; });
}

UpdateCounts indexRun(const test::TempDir& tmp, const std::string& root, int jobs,
                      std::vector<std::string>* failures = nullptr) {
    std::string error;
    auto index =
        CollectionIndex::open(tmp.file("index.db"), CollectionIndex::Access::Update, error);
    EXPECT_TRUE(index) << error;
    UpdateOptions options;
    options.jobs = jobs;
    options.failure = [&](const std::string& path, const std::string& why) {
        if (failures)
            failures->push_back(path + ": " + why);
    };
    UpdateCounts counts;
    EXPECT_TRUE(updateIndex(*index, {root}, options, counts, error)) << error;
    return counts;
}

// A thousand images in one .tar.gz and ten thousand members in one zip: every image is
// listed, in the archive's order, from one read of the file (the listing run and the
// index alike), and the last member is as reachable as the first.
TEST(ArchiveRead, ManyMembersAreReadInOnePass) {
    test::TempDir tmp;
    const std::string root = tmp.file("coll");
    std::filesystem::create_directories(root);
    std::vector<ArchiveFile> thousand;
    for (int i = 0; i < 1000; ++i)
        thousand.push_back(
            {"disk" + std::to_string(1000 + i) + ".d64", namedDisk("N" + std::to_string(i))});
    const std::string tgz = root + "/thousand.tar.gz";
    test::writeBytes(tgz, test::archiveBytes(ArchiveType::TarGz, thousand));
    thousand.clear();

    std::vector<ArchiveFile> crowd;
    crowd.push_back({"first.d64", namedDisk("FIRST")});
    for (int i = 0; i < 9998; ++i)
        crowd.push_back({"notes/" + std::to_string(i) + ".txt", {'x'}});
    crowd.push_back({"last.d64", namedDisk("LAST")});
    const std::string zip = root + "/crowd.zip";
    test::writeBytes(zip, test::archiveBytes(ArchiveType::Zip, crowd));

    std::int64_t before = bytesRead();
    const RunResult big = listRun({tgz});
    const std::int64_t read = bytesRead() - before;
    ASSERT_EQ(big.listed, 1000);
    EXPECT_EQ(big.shown.front(), tgz + "/disk1000.d64");
    EXPECT_EQ(big.shown.back(), tgz + "/disk1999.d64");
    EXPECT_TRUE(std::is_sorted(big.shown.begin(), big.shown.end()));
    EXPECT_TRUE(big.notes.empty()) << big.notes.front();
    // One read: the file's bytes once, and a little (the run's own files) besides.
    EXPECT_LT(read, fileSize(tgz) + 256 * 1024) << "bytes read " << read;

    before = bytesRead();
    const RunResult wide = listRun({zip});
    EXPECT_EQ(wide.shown, (std::vector<std::string>{zip + "/first.d64", zip + "/last.d64"}));
    EXPECT_LT(bytesRead() - before, 2 * fileSize(zip) + 256 * 1024);

    // The last image alone is read by one pass that stops at it; the images passed on
    // the way are no waste that the archive's budget counts, nor are those only named.
    std::string error;
    std::optional<DiskImage> last = openImage(zip + "/last.d64", &error);
    ASSERT_TRUE(last) << error;
    std::optional<DiskImage> deep = openImage(tgz + "/disk1999.d64", &error);
    ASSERT_TRUE(deep) << error;
    const ArchiveListing named = listArchive(tgz);
    EXPECT_EQ(named.images.size(), 1000u);
    EXPECT_TRUE(named.notes.empty()) << named.notes.front();

    // The index reads each archive once too, on one thread or several.
    for (const int jobs : {1, 2}) {
        std::filesystem::remove(tmp.file("index.db"));
        before = bytesRead();
        const UpdateCounts counts = indexRun(tmp, root, jobs);
        EXPECT_EQ(counts.read, 1002) << jobs;
        EXPECT_EQ(counts.added, 1002) << jobs;
        EXPECT_LT(bytesRead() - before, fileSize(tgz) + 2 * fileSize(zip) + 4 * 1024 * 1024)
            << jobs;
    }
}

// libarchive's writer makes a solid 7z (all members in one stream): every member of 40
// and of 100 is listed, none is lost and the archive is not called damaged.
TEST(ArchiveRead, SolidSevenZipLosesNoImage) {
    test::TempDir tmp;
    for (const int n : {40, 100}) {
        std::vector<ArchiveFile> members;
        for (int i = 0; i < n; ++i)
            members.push_back(
                {"d" + std::to_string(100 + i) + ".d64", namedDisk("S" + std::to_string(i))});
        const std::string path = tmp.file("solid" + std::to_string(n) + ".7z");
        test::writeBytes(path, test::archiveBytes(ArchiveType::SevenZip, members));
        const RunResult r = listRun({path});
        EXPECT_EQ(r.listed, n);
        EXPECT_TRUE(r.notes.empty()) << n << ": " << r.notes.front();
        // A member deep in the solid stream opens alone, with its own content.
        std::string error;
        const std::string wanted = path + "/d" + std::to_string(100 + n - 3) + ".d64";
        std::optional<DiskImage> image = openImage(wanted, &error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->size(), kSize35);
    }
}

// Two members of one name: the second is NAME;2, listed with its own content, opened by
// that path, and indexed as an image of its own.
TEST(ArchiveRead, RepeatedNamesEachHaveAPath) {
    test::TempDir tmp;
    const std::string root = tmp.file("coll");
    std::filesystem::create_directories(root);
    for (const ArchiveType type : {ArchiveType::Zip, ArchiveType::Tar}) {
        const std::string path = root + (type == ArchiveType::Zip ? "/twice.zip" : "/twice.tar");
        test::writeBytes(path, test::archiveBytes(type, {{"x.d64", namedDisk("ONE")},
                                                         {"x.d64", namedDisk("TWO")},
                                                         {"x.d64", namedDisk("THREE")}}));
        const ArchiveListing listing = listArchive(path);
        std::vector<std::string> names;
        for (const ArchiveMember& m : listing.images)
            names.push_back(m.name);
        EXPECT_EQ(names, (std::vector<std::string>{"x.d64", "x.d64;2", "x.d64;3"}));
        const RunResult r = listRun({path});
        ASSERT_EQ(r.listed, 3);
        EXPECT_LT(r.text.find("\"ONE"), r.text.find("\"TWO"));
        EXPECT_LT(r.text.find("\"TWO"), r.text.find("\"THREE"));
        struct Open {
            const char* member;
            const char* name;
        } opens[] = {{"x.d64", "\"ONE"}, {"x.d64;2", "\"TWO"}, {"x.d64;3", "\"THREE"}};
        for (const Open& o : opens) {
            const RunResult one = listRun({path + "/" + o.member});
            ASSERT_EQ(one.listed, 1) << o.member;
            EXPECT_NE(one.text.find(o.name), std::string::npos) << o.member;
        }
    }
    const UpdateCounts counts = indexRun(tmp, root, 2);
    EXPECT_EQ(counts.added, 6);
    std::string error;
    auto index = CollectionIndex::open(tmp.file("index.db"), CollectionIndex::Access::Read, error);
    ASSERT_TRUE(index) << error;
    EXPECT_EQ(index->knownImages().size(), 6u);
}

// Members that claim a few bytes and unpack to megabytes are stopped where their claim
// ends; what an archive unpacks that holds no image has a budget, and the read ends with
// a note when it is spent.
TEST(ArchiveRead, WorkIsBoundedNotOnlyOutput) {
    test::TempDir tmp;
    const Bytes zeros(ArchiveLimits::kMaxInnerArchive, 0);
    const Bytes bzipped = test::compressedBytes(test::Compression::Bzip2, zeros);
    ASSERT_LT(bzipped.size(), 4096u);
    const Bytes disk = namedDisk("AFTER");

    std::vector<test::ClaimingMember> liars;
    for (int i = 0; i < 8; ++i)
        liars.push_back({"bomb" + std::to_string(i) + ".zip", bzipped, 12, 1000});
    liars.push_back({"after.d64", disk, 0, static_cast<std::uint32_t>(disk.size())});
    test::writeBytes(tmp.file("liars.zip"), test::claimingZip(liars));

    // Honest claims, but three archives of 32 MiB of zeros spend the budget before the
    // image that follows them.
    std::vector<test::ClaimingMember> honest;
    for (int i = 0; i < 3; ++i) {
        honest.push_back({"big" + std::to_string(i) + ".zip", bzipped, 12,
                          static_cast<std::uint32_t>(zeros.size()), test::crc32Of(zeros)});
    }
    honest.push_back({"late.d64", disk, 0, static_cast<std::uint32_t>(disk.size())});
    test::writeBytes(tmp.file("spent.zip"), test::claimingZip(honest));

    // The same in a compressed stream: members passed over are unpacked there too.
    test::writeBytes(tmp.file("spent.tar.gz"),
                     test::archiveBytes(ArchiveType::TarGz, {{"a.bin", Bytes(48 << 20, 0)},
                                                             {"b.bin", Bytes(48 << 20, 0)},
                                                             {"late.d64", disk}}));

    struct Case {
        const char* file;
        int listed;
        const char* note;
        bool opensAlone;  // the image after the bombs, read alone: a zip seeks past them
    } cases[] = {
        {"liars.zip", 1, "bomb0.zip: unpacks to more than the 1000 bytes its header says", true},
        {"spent.zip", 0, "unpacked that hold no image: the rest is not read", true},
        {"spent.tar.gz", 0, "unpacked that hold no image: the rest is not read", false},
    };
    for (const Case& c : cases) {
        const RunResult r = listRun({tmp.file(c.file)});
        EXPECT_EQ(r.listed, c.listed) << c.file;
        EXPECT_TRUE(anyHas(r.notes, c.note)) << c.file << ": " << r.notes.front();
        EXPECT_EQ(r.withoutImage.size(), c.listed ? 0u : 1u) << c.file;
        // Read alone, the image behind the bombs opens where nothing need be unpacked to
        // reach it, and fails with the budget's reason where it must.
        const std::string late = tmp.file(c.file) + (c.listed ? "/after.d64" : "/late.d64");
        std::string error;
        EXPECT_EQ(openImage(late, &error).has_value(), c.opensAlone) << c.file << error;
        if (!c.opensAlone) {
            EXPECT_NE(error.find("the rest is not read"), std::string::npos) << error;
        }
    }
    // Every liar is told, one line each.
    const RunResult liarsRun = listRun({tmp.file("liars.zip")});
    EXPECT_EQ(std::count_if(liarsRun.notes.begin(), liarsRun.notes.end(),
                            [](const std::string& n) { return contains(n, "its header says"); }),
              8);
}

// The index remembers an archive that holds no image and does not open it again until
// it changes.
TEST(ArchiveRead, IndexRemembersAnArchiveWithoutImage) {
    test::TempDir tmp;
    const std::string root = tmp.file("coll");
    std::filesystem::create_directories(root);
    const std::string locked = root + "/noimage.tar.gz";
    // Large enough that opening it would show in the bytes read: noise does not pack.
    Bytes noise(512 * 1024);
    std::uint32_t x = 1;
    for (std::uint8_t& b : noise)
        b = static_cast<std::uint8_t>((x = x * 1103515245 + 12345) >> 24);
    test::writeBytes(locked,
                     test::archiveBytes(ArchiveType::TarGz,
                                        {{"noise.bin", noise}, {"big.d64", Bytes(1 << 20, 0)}}));
    std::vector<std::string> failures;
    indexRun(tmp, root, 2, &failures);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(contains(failures[0], "noimage.tar.gz/big.d64: 1048576 bytes, more than any image"))
        << failures[0];

    failures.clear();
    const std::int64_t before = bytesRead();
    indexRun(tmp, root, 2, &failures);
    EXPECT_TRUE(failures.empty());
    EXPECT_LT(bytesRead() - before, fileSize(locked));  // not opened

    // Changed, it is read again, and once it holds an image it is an archive like any other.
    test::writeBytes(locked,
                     test::archiveBytes(ArchiveType::TarGz, {{"open.d64", namedDisk("OPEN")}}));
    const auto t = std::filesystem::last_write_time(locked);
    std::filesystem::last_write_time(locked, t + std::chrono::seconds(2));
    const UpdateCounts counts = indexRun(tmp, root, 1, &failures);
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(indexRun(tmp, root, 1).unchanged, 1);
}

// Names from archives are written as valid UTF-8, their control characters as visible
// escapes, in every output of the command-line program; the JSON keeps the raw bytes.
TEST(ArchiveRead, OddNamesArePrintedSafely) {
    test::TempDir tmp;
    const Bytes disk = namedDisk("ODD");
    const std::string escape = "\x1b]0;TITLE\x07\x1b[2J\x1b[31mred.d64";
    const std::string broken = "bad\xff.d64";
    test::writeBytes(tmp.file("odd.tar"),
                     test::archiveBytes(ArchiveType::Tar,
                                        {{escape, disk}, {"new\nline.d64", disk}, {broken, disk}}));
    test::writeBytes(tmp.file("locked.zip"),
                     test::archiveBytes(ArchiveType::Zip, {{"\x1b[2Jlocked.d64", disk, true}}));
    const auto noRawControls = [](const std::string& text) {
        return std::none_of(text.begin(), text.end(),
                            [](char c) { return c == '\x1b' || c == '\x07'; });
    };

    const test::CliRun json =
        test::runCli("list --batch --format json '" + tmp.file("odd.tar") + "'", tmp);
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_TRUE(isValidUtf8(json.out));
    EXPECT_TRUE(noRawControls(json.out));
    EXPECT_TRUE(contains(json.out, "\"pathBytes\""));
    EXPECT_TRUE(contains(json.out, "bad\xef\xbf\xbd.d64"));

    const test::CliRun locked = test::runCli("list --batch '" + tmp.file("locked.zip") + "'", tmp);
    EXPECT_EQ(locked.status, 1);
    EXPECT_TRUE(noRawControls(locked.err)) << locked.err;
    EXPECT_TRUE(contains(locked.err, "locked.zip/\\x1b[2Jlocked.d64: encrypted")) << locked.err;

    const std::string root = tmp.path();
    const test::CliRun index =
        test::runCli("index --db '" + tmp.file("i.db") + "' '" + tmp.file("odd.tar") + "'", tmp);
    EXPECT_EQ(index.status, 0) << index.err;
    for (const char* format : {"text", "csv", "json"}) {
        const test::CliRun search = test::runCli(
            "search --db '" + tmp.file("i.db") + "' --format " + std::string(format) + " GAME",
            tmp);
        EXPECT_EQ(search.status, 0) << format << search.err;
        EXPECT_TRUE(isValidUtf8(search.out)) << format;
        EXPECT_TRUE(noRawControls(search.out)) << format;
        if (std::string(format) == "text") {
            // One line per hit: the newline of a name does not split one.
            EXPECT_EQ(std::count(search.out.begin(), search.out.end(), '\n'), 3) << search.out;
            EXPECT_TRUE(contains(search.out, "odd.tar/new\\nline.d64: ")) << search.out;
            EXPECT_TRUE(contains(search.out, "\\x1b]0;TITLE\\x07\\x1b[2J")) << search.out;
        }
    }
}

// An archive that gives no image is one status in every command that reads images.
TEST(ArchiveRead, ArchiveWithoutImageIsOneStatusEverywhere) {
    test::TempDir tmp;
    test::writeBytes(tmp.file("text.zip"),
                     test::archiveBytes(ArchiveType::Zip, {{"readme.txt", {'h', 'i'}}}));
    test::writeBytes(tmp.file("good.zip"),
                     test::archiveBytes(ArchiveType::Zip, {{"g.d64", namedDisk("GOOD")}}));
    const std::string out = tmp.file("out");
    struct Case {
        std::string args;
    } cases[] = {
        {"list --batch"},
        {"list --batch --format json"},
        {"geos --batch"},
        {"screen --batch -o '" + tmp.file("s.png") + "'"},
        {"geos-export --batch -o '" + out + "'"},
    };
    for (const Case& c : cases) {
        const test::CliRun bad = test::runCli(c.args + " '" + tmp.file("text.zip") + "'", tmp);
        EXPECT_EQ(bad.status, 1) << c.args << ": " << bad.err;
        EXPECT_TRUE(contains(bad.err, "text.zip: no readable disk image")) << c.args << bad.err;
        const test::CliRun good = test::runCli(c.args + " '" + tmp.file("good.zip") + "'", tmp);
        EXPECT_EQ(good.status, 0) << c.args << ": " << good.err;
    }
    // Found in a folder beside an image, it is told and the status stays 0.
    std::filesystem::create_directories(tmp.file("set"));
    std::filesystem::copy(tmp.file("text.zip"), tmp.file("set/text.zip"));
    std::filesystem::copy(tmp.file("good.zip"), tmp.file("set/good.zip"));
    const test::CliRun folder = test::runCli("list --batch '" + tmp.file("set") + "'", tmp);
    EXPECT_EQ(folder.status, 0) << folder.err;
    EXPECT_TRUE(contains(folder.err, "text.zip: no readable disk image")) << folder.err;
}

}  // namespace
}  // namespace qv
