// The file manager's picture of a disk image: the first screenful of the directory as
// the C64 screen draws it, fitted to the size asked for, and the thumbnailer program
// that writes it, whatever file it is given.
#include "listing/DirectoryThumbnail.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "screen/Palette.h"
#include "support/ArchiveWriter.h"
#include "support/AsOrdinaryUser.h"
#include "support/DiskBuilder.h"
#include "support/GoldenImage.h"
#include "support/HostileImages.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::DiskBuilder;

const fs::path kGolden = test::goldenDir("listing");
constexpr std::uint32_t kBlue = kDefaultC64Palette[6];
constexpr std::uint32_t kLightBlue = kDefaultC64Palette[14];

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

DiskBuilder demoDisk(int files) {
    DiskBuilder d;
    d.format("QUORVANE DEMO", "QV");
    for (int i = 0; i < files; ++i)
        d.addFile(test::numbered("FILE ", i + 1), 0x82,
                  Bytes(254 * static_cast<std::size_t>(i % 3 + 1), 7));
    return d;
}

// The thumbnailer program, built beside quorvane-cli.
std::string thumbnailerPath() {
    return (fs::path(QV_CLI_PATH).parent_path().parent_path() / "thumbnailer" /
            "quorvane-thumbnailer")
        .string();
}

// Runs the thumbnailer program with shell-quoted arguments; its exit status.
int runThumbnailer(const std::string& args) {
    const std::string command = thumbnailerPath() + " " + args + " 2>/dev/null";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
}

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

// Golden pictures of builder disks: a short directory, one longer than a screen (only
// its first 25 rows), a crosslinked directory (listed to its loop, the problem in the
// last row) and a file of no disk size (the failed LOAD).
TEST(DirectoryThumbnail, DrawsTheFirstScreenfulAsTheC64ScreenShowsIt) {
    test::TempDir tmp;
    DiskBuilder loop = demoDisk(2);
    loop.link(TrackSector{18, 1}, TrackSector{18, 1});
    struct Case {
        const char* golden;
        Bytes bytes;
        DirectoryThumbnail::Kind kind;
        const char* reason;
    } cases[] = {
        {"thumbnail_short.bmp", demoDisk(3).bytes(), DirectoryThumbnail::Kind::Listed, ""},
        {"thumbnail_long.bmp", demoDisk(30).bytes(), DirectoryThumbnail::Kind::Listed, ""},
        {"thumbnail_loop.bmp", loop.bytes(), DirectoryThumbnail::Kind::Listed, "directory loop"},
        {"thumbnail_broken.bmp", Bytes(1000, 0x41), DirectoryThumbnail::Kind::Broken,
         "unsupported size 1000 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const std::string path = tmp.file("disk.d64");
        writeBytes(path, c.bytes);
        const DirectoryThumbnail t = directoryThumbnail(path);
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.reason, c.reason);
        const std::optional<Image1> twoColour = test::toTwoColour(t.screen, kBlue, kLightBlue);
        ASSERT_TRUE(twoColour);
        EXPECT_TRUE(test::matchesGolden(*twoColour, kGolden / c.golden));
    }
}

// An archive shows the picture of its first image; one that holds no image gets none,
// so the file manager keeps its own icon for it.
TEST(DirectoryThumbnail, AnArchiveShowsItsFirstImage) {
    test::TempDir tmp;
    const Bytes disk = demoDisk(3).bytes();
    writeBytes(tmp.file("plain.d64"), disk);
    writeBytes(tmp.file("set.zip"),
               test::archiveBytes(test::ArchiveType::Zip, {{"readme.txt", Bytes(10, 'x')},
                                                           {"first.d64", disk},
                                                           {"second.d64", demoDisk(1).bytes()}}));
    writeBytes(tmp.file("text.zip"),
               test::archiveBytes(test::ArchiveType::Zip, {{"readme.txt", Bytes(10, 'x')}}));
    writeBytes(tmp.file("disk.d64.gz"), test::gzipBytes(disk));
    writeBytes(tmp.file("notes.gz"), test::gzipBytes(Bytes(1000, 'x')));
    const DirectoryThumbnail plain = directoryThumbnail(tmp.file("plain.d64"));
    const DirectoryThumbnail zipped = directoryThumbnail(tmp.file("set.zip"));
    EXPECT_EQ(zipped.kind, DirectoryThumbnail::Kind::Listed);
    EXPECT_TRUE(zipped.screen.pixels == plain.screen.pixels);
    EXPECT_TRUE(directoryThumbnail(tmp.file("disk.d64.gz")).screen.pixels == plain.screen.pixels);
    for (const char* name : {"text.zip", "notes.gz"}) {
        const DirectoryThumbnail none = directoryThumbnail(tmp.file(name));
        EXPECT_EQ(none.kind, DirectoryThumbnail::Kind::None) << name;
        EXPECT_EQ(none.reason, "no disk image inside the archive") << name;
    }
}

TEST(DirectoryThumbnail, FitsTheLongSideIntoTheSizeAskedFor) {
    test::TempDir tmp;
    const std::string path = tmp.file("disk.d64");
    demoDisk(5).save(path);
    const Image32 page = directoryThumbnail(path).screen;
    ASSERT_EQ(page.width, 320);
    struct Case {
        int size, width, height;
    } cases[] = {{1, 1, 1},       {48, 48, 30},     {128, 128, 80},  {160, 160, 100},
                 {256, 256, 160}, {319, 319, 199},  {320, 320, 200}, {639, 320, 200},
                 {640, 640, 400}, {1024, 960, 600}, {0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const Image32 fitted = fitThumbnail(page, c.size);
        EXPECT_EQ(fitted.width, c.width);
        EXPECT_EQ(fitted.height, c.height);
    }
    // Enlarged: whole pixels repeated. Reduced by half: each pixel the mean of four.
    const Image32 big = fitThumbnail(page, 1024);
    const Image32 half = fitThumbnail(page, 160);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(big.at(3 * x + 2, 3 * y + 1), page.at(x, y));
    }
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 160; ++x) {
            std::uint32_t sum[3] = {0, 0, 0};
            for (int i = 0; i < 4; ++i) {
                const std::uint32_t p = page.at(2 * x + i % 2, 2 * y + i / 2);
                for (int k = 0; k < 3; ++k)
                    sum[k] += p >> (16 - 8 * k) & 0xFF;
            }
            const std::uint32_t mean =
                (sum[0] + 2) / 4 << 16 | (sum[1] + 2) / 4 << 8 | (sum[2] + 2) / 4;
            ASSERT_EQ(half.at(x, y), mean) << x << "," << y;
        }
    }
}

// Every kind of hostile image gives a picture (a listing or a failed LOAD) of the
// screen's size; only an empty file gives none.
TEST(DirectoryThumbnail, HostileImagesGiveAPictureNeverACrash) {
    std::mt19937 rng(20261213);
    test::TempDir tmp;
    const char* const names[] = {"img.d64", "img.D71", "img.d81", "img.prg", "img"};
    for (int i = 0; i < 400; ++i) {
        const Bytes bytes = test::hostileImage(rng);
        const std::string path = tmp.file(names[rng() % std::size(names)]);
        writeBytes(path, bytes);
        const DirectoryThumbnail t = directoryThumbnail(path);
        if (bytes.empty()) {
            ASSERT_EQ(t.kind, DirectoryThumbnail::Kind::None);
            continue;
        }
        ASSERT_NE(t.kind, DirectoryThumbnail::Kind::None);
        ASSERT_EQ(t.screen.width, 320);
        ASSERT_EQ(t.screen.height, 200);
    }
}

// The program: a picture at OUTPUT, or nothing there at all and a failing status.
TEST(Thumbnailer, WritesAWholePngOrNothing) {
    test::TempDir tmp;
    const std::string disk = tmp.file("disk.d64");
    demoDisk(4).save(disk);
    writeBytes(tmp.file("empty.d64"), {});
    writeBytes(tmp.file("odd.d64"), Bytes(1000, 0x41));
    fs::create_directory(tmp.file("folder.d64"));
    struct Case {
        const char* name;
        std::string args;
        int status;
        std::string output;  // checked to exist (status 0) or not
        int maxSize;
    } cases[] = {
        {"disk", "-s 128 " + quoted(disk) + " " + quoted(tmp.file("a.png")), 0, tmp.file("a.png"),
         128},
        {"no size", quoted(disk) + " " + quoted(tmp.file("b.png")), 0, tmp.file("b.png"), 256},
        {"broken", "-s 64 " + quoted(tmp.file("odd.d64")) + " " + quoted(tmp.file("c.png")), 0,
         tmp.file("c.png"), 64},
        {"empty", "-s 128 " + quoted(tmp.file("empty.d64")) + " " + quoted(tmp.file("d.png")), 1,
         tmp.file("d.png"), 0},
        {"folder", "-s 128 " + quoted(tmp.file("folder.d64")) + " " + quoted(tmp.file("e.png")), 1,
         tmp.file("e.png"), 0},
        {"missing", "-s 128 " + quoted(tmp.file("none.d64")) + " " + quoted(tmp.file("f.png")), 1,
         tmp.file("f.png"), 0},
        {"no output folder", "-s 128 " + quoted(disk) + " " + quoted(tmp.file("no/g.png")), 1,
         tmp.file("no/g.png"), 0},
        {"bad size", "-s x " + quoted(disk) + " " + quoted(tmp.file("h.png")), 2, tmp.file("h.png"),
         0},
        {"one file", quoted(disk), 2, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runThumbnailer(c.args), c.status);
        if (c.output.empty())
            continue;
        EXPECT_EQ(fs::exists(c.output), c.status == 0);
        if (c.status != 0)
            continue;
        const std::optional<Image32> png = test::decodePng(test::readBytes(c.output));
        ASSERT_TRUE(png);
        EXPECT_EQ(std::max(png->width, png->height), c.maxSize);
    }
    // No temporary file is left beside the outputs.
    for (const auto& entry : fs::directory_iterator(tmp.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "a.png" || name == "b.png" || name == "c.png" || name.ends_with(".d64"))
            << name;
    }
}

TEST(Thumbnailer, AFileItMayNotReadGivesNoPicture) {
    // In a build inside a private folder (a home of mode 0700) the ordinary user cannot
    // even start the program; that says nothing about the program.
    const std::optional<int> starts =
        test::runAsOrdinaryUser([] { return runThumbnailer("--help"); });
    if (!starts)
        GTEST_SKIP() << "cannot run as an ordinary user here";
    if (*starts != 0)
        GTEST_SKIP() << "the ordinary user cannot start " << thumbnailerPath()
                     << " (a folder on its path is closed to others)";
    test::TempDir tmp;
    const std::string disk = tmp.file("secret.d64");
    demoDisk(1).save(disk);
    ::chmod(disk.c_str(), 0600);
    ::chmod(tmp.path().c_str(), 0777);
    const std::string out = tmp.file("out.png");
    const std::optional<int> status = test::runAsOrdinaryUser(
        [&] { return runThumbnailer("-s 128 " + quoted(disk) + " " + quoted(out)); });
    if (!status)
        GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(*status, 1);
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace qv
