// A path parsed once where it enters: what it names (a file, a folder, an archive and the
// members leading to an image, a sub-directory inside an image) and the name shown for it.
#include "container/Location.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "image/Geometry.h"
#include "support/ArchiveWriter.h"
#include "support/DiskBuilder.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

TEST(LocationTest, NameKindIsToldByTheLastPartsExtensionInAnyCase) {
    const struct {
        const char* name;
        NameKind kind;
    } cases[] = {
        {"disk.d64", NameKind::D64},
        {"DISK.D71", NameKind::D71},
        {"a/b/Work.D81", NameKind::D81},
        {"protected.g64", NameKind::G64},
        {"tape.T64", NameKind::T64},
        {"games.zip", NameKind::Archive},
        {"games.7Z", NameKind::Archive},
        {"games.tar", NameKind::Archive},
        {"games.TGZ", NameKind::Archive},
        {"games.tar.gz", NameKind::Archive},
        {"disk.d64.gz", NameKind::Compressed},
        {"disk.gz", NameKind::Compressed},
        {"set.tar.bz2", NameKind::Archive},
        {"set.TXZ", NameKind::Archive},
        {"scene.rar", NameKind::Archive},
        {"old.LZH", NameKind::Archive},
        {"disk.d64.xz", NameKind::Compressed},
        {"disk.d64;2", NameKind::D64},  // the second member of that name in an archive
        {"disk.d64;x", NameKind::Other},
        {"disk.d64x", NameKind::Other},
        {"disk", NameKind::Other},
        {"dir.d64/readme", NameKind::Other},  // the folder's extension does not count
        {".d64", NameKind::D64},
        {"", NameKind::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameKindOf(c.name), c.kind) << c.name;
}

TEST(LocationTest, MemberChainSplitsAfterEachArchiveInside) {
    const struct {
        const char* path;
        std::vector<std::string> chain;
    } cases[] = {
        {"disk.d64", {"disk.d64"}},
        {"disk2/last ninja.d64", {"disk2/last ninja.d64"}},
        {"inner.zip/disk.d64", {"inner.zip", "disk.d64"}},
        {"sub/inner.tar.gz/more/disk.d64", {"sub/inner.tar.gz", "more/disk.d64"}},
        {"inner.d64.gz", {"inner.d64.gz"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(memberChain(c.path), c.chain) << c.path;
}

TEST(LocationTest, MadeLocationsShowTheirPathFromTheParts) {
    const Location archive = Location::file("/c64/outer.zip", 100);
    EXPECT_EQ(archive.kind(), Location::Kind::Archive);
    const Location member = Location::member(archive, "inner.7z/d/disk.d81", 819200);
    EXPECT_EQ(member.kind(), Location::Kind::Member);
    EXPECT_EQ(member.filePath(), "/c64/outer.zip");
    EXPECT_EQ(member.members(), (std::vector<std::string>{"inner.7z", "d/disk.d81"}));
    EXPECT_EQ(member.memberPath(), "inner.7z/d/disk.d81");
    EXPECT_EQ(member.nameKind(), NameKind::D81);
    EXPECT_EQ(member.size(), 819200);
    EXPECT_EQ(member.shown(), "/c64/outer.zip/inner.7z/d/disk.d81");
    EXPECT_TRUE(member.inArchive());
    EXPECT_EQ(member.folderOnDisk(), "/c64/");

    const Location sub = Location::subDirectory(member, "GAMES");
    EXPECT_EQ(sub.shown(), "/c64/outer.zip/inner.7z/d/disk.d81/GAMES");
    EXPECT_EQ(sub.subDirectoryName(), "GAMES");
    EXPECT_EQ(sub.image(), member);

    // The content of a compressed image is named by the file itself.
    const Location gz = Location::file("/c64/disk.d64.gz");
    EXPECT_EQ(gz.kind(), Location::Kind::Compressed);
    EXPECT_EQ(Location::member(gz, "", 174848).shown(), "/c64/disk.d64.gz");
    EXPECT_TRUE(gz.inArchive());
    EXPECT_TRUE(Location::file("/c64/disk.d64").isOwnFile());
}

// A folder of real files: what each path typed by a user parses to.
class LocateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::DiskBuilder d64;
        d64.format("GAMES", "G1");
        test::DiskBuilder d81 = test::DiskBuilder::forDosType(kDosD81);
        d81.format("WORK", "W1");
        test::writeBytes(tmp.file("plain.d64"), d64.bytes());
        test::writeBytes(tmp.file("work.d81"), d81.bytes());
        test::writeBytes(tmp.file("disk.d64.gz"), test::gzipBytes(d64.bytes()));
        std::filesystem::create_directories(tmp.file("folder.zip"));
        test::writeBytes(
            tmp.file("games.zip"),
            test::archiveBytes(test::ArchiveType::Zip, {{"a/one.d64", d64.bytes()},
                                                        {"work.d81", d81.bytes()},
                                                        {"work.d81/TWO.D64", d64.bytes()}}));
    }
    test::TempDir tmp;
};

TEST_F(LocateTest, EachPathParsesToWhatItNames) {
    const std::string t = tmp.path();
    const struct {
        std::string path;
        Location::Kind kind;
        std::string file;
        std::string members;
        std::string sub;
    } cases[] = {
        {t + "plain.d64", Location::Kind::File, t + "plain.d64", "", ""},
        {t + "folder.zip", Location::Kind::Folder, t + "folder.zip", "", ""},
        {t + "games.zip", Location::Kind::Archive, t + "games.zip", "", ""},
        {t + "disk.d64.gz", Location::Kind::Compressed, t + "disk.d64.gz", "", ""},
        {t + "games.zip/a/one.d64", Location::Kind::Member, t + "games.zip", "a/one.d64", ""},
        // Not looked up in the archive: opening it says whether it is there.
        {t + "games.zip/nothing.d64", Location::Kind::Member, t + "games.zip", "nothing.d64", ""},
        {t + "work.d81/GAMES", Location::Kind::File, t + "work.d81", "", "GAMES"},
        {t + "games.zip/work.d81/GAMES", Location::Kind::Member, t + "games.zip", "work.d81",
         "GAMES"},
        // A member whose name could be a sub-directory's is the member it is.
        {t + "games.zip/work.d81/TWO.D64", Location::Kind::Member, t + "games.zip",
         "work.d81/TWO.D64", ""},
        {t + "plain.d64/A/B", Location::Kind::Missing, t + "plain.d64/A/B", "", ""},
        {t + "missing.d64", Location::Kind::Missing, t + "missing.d64", "", ""},
        {t + "missing.d81/GAMES", Location::Kind::Missing, t + "missing.d81/GAMES", "", ""},
        {t + "folder.zip/disk.d64", Location::Kind::Missing, t + "folder.zip/disk.d64", "", ""},
        {t + "disk.d64.gz/X", Location::Kind::Member, t + "disk.d64.gz", "X", ""},
    };
    for (const auto& c : cases) {
        const Location l = locate(c.path);
        EXPECT_EQ(l.kind(), c.kind) << c.path;
        EXPECT_EQ(l.filePath(), c.file) << c.path;
        EXPECT_EQ(l.memberPath(), c.members) << c.path;
        EXPECT_EQ(l.subDirectoryName(), c.sub) << c.path;
        EXPECT_EQ(l.shown(), c.path);
    }
    EXPECT_EQ(locate(t + "plain.d64").size(), 174848);
}

}  // namespace
}  // namespace qv
