// Listing images packed in zip files: 2,000 generated images in 100 zip files of 20,
// listed as a run lists them (each archive read once, front to back, each image listed as
// the read passes it), next to two figures of the same run:
//
//  - the floor: a bare loop that opens each zip with libarchive, inflates each member only
//    as far as a listing reads (the directory track of a D64) and walks the directory
//    blocks without making the listing's text. Target: the zipped listing at most 1.3
//    times the floor.
//  - the same 2,000 images as files of their own, listed: printed beside them.
//
// The images are those of the listing benchmark: only their directory tracks hold
// anything, so they pack small. A member is unpacked only as far as its reader reads:
// the listing reads the header and the directory, and the read moves on to the next
// member without inflating the rest of it.

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "container/Archive.h"
#include "host/Dialogs.h"
#include "listing/FileList.h"
#include "listing/ListingRun.h"
#include "settings/ListerOptions.h"
#include "support/ArchiveWriter.h"
#include "support/ScriptedDialogHost.h"
#include "support/SparseImages.h"
#include "support/TestFiles.h"
#include "viewer/TokenTable.h"

namespace {

using qv::bench::Clock;
using qv::bench::seconds;

constexpr double kTarget = 1.3;
constexpr int kImages = 2000;
constexpr int kPerArchive = 20;

// A D64's directory track: track 18, 19 blocks from byte 91,392.
constexpr std::size_t kTrack18 = 17 * 21 * 256;
constexpr std::size_t kTrack18End = kTrack18 + 19 * 256;

// The floor: each member inflated to the end of its directory track, its directory
// chain walked and its names counted. Returns the names seen.
long floorPass(const std::vector<std::string>& zips) {
    long names = 0;
    std::vector<std::uint8_t> bytes(kTrack18End);
    for (const std::string& zip : zips) {
        archive* a = archive_read_new();
        archive_read_support_format_zip(a);
        if (archive_read_open_filename(a, zip.c_str(), 65536) != ARCHIVE_OK) {
            archive_read_free(a);
            continue;
        }
        archive_entry* entry = nullptr;
        while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
            std::size_t have = 0;
            while (have < bytes.size()) {
                const la_ssize_t n = archive_read_data(a, bytes.data() + have, bytes.size() - have);
                if (n <= 0)
                    break;
                have += static_cast<std::size_t>(n);
            }
            if (have < bytes.size())
                continue;
            // The directory chain from 18/1, eight entries a block.
            int track = 18, sector = 1, blocks = 0;
            while (track == 18 && sector < 19 && ++blocks <= 19) {
                const std::uint8_t* b =
                    bytes.data() + kTrack18 + static_cast<std::size_t>(sector) * 256;
                for (int e = 0; e < 8; ++e)
                    names += b[e * 32 + 2] != 0 ? 1 : 0;
                track = b[0];
                sector = b[1];
            }
        }
        archive_read_free(a);
    }
    return names;
}

}  // namespace

int main() {
    const std::string folder =
        (std::filesystem::temp_directory_path() / "quorvane-bench-archives/").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "plain");
    std::filesystem::create_directories(folder + "zipped");
    std::printf("generating %d images in %d zip files...\n", kImages, kImages / kPerArchive);
    const std::vector<std::string> plain = qv::test::writeSparseImages(
        folder + "plain/", kImages, 144,
        [](int f, int i) { return "FILE " + std::to_string(f) + " OF " + std::to_string(i); });
    std::vector<std::string> zips;
    for (int a = 0; a < kImages / kPerArchive; ++a) {
        std::vector<qv::test::ArchiveFile> members;
        for (int i = a * kPerArchive; i < (a + 1) * kPerArchive; ++i) {
            const std::string& p = plain[static_cast<std::size_t>(i)];
            members.push_back(
                {std::filesystem::path(p).filename().string(), qv::test::readBytes(p)});
        }
        zips.push_back(folder + "zipped/set" + std::to_string(a) + ".zip");
        qv::test::writeBytes(zips.back(),
                             qv::test::archiveBytes(qv::test::ArchiveType::Zip, members));
    }

    qv::test::ScriptedDialogHost host;
    qv::Dialogs dialogs(host);
    qv::ListerOptions options;
    qv::recomputeOptions(options);
    const qv::TokenTable tokens;
    const auto run = [&](const std::vector<std::string>& inputs, int& listed) {
        const auto t0 = Clock::now();
        qv::Listing listing(options, dialogs);
        listing.setKeywords(qv::v2Keywords(tokens));
        listing.fileList = qv::locateAll(inputs);
        listed = listing.listFiles(qv::RunKind::Load);
        return seconds(t0, Clock::now());
    };
    const auto floor = [&](long& names) {
        const auto t0 = Clock::now();
        names = floorPass(zips);
        return seconds(t0, Clock::now());
    };
    // Rounds alternating, the best of each: other work on the machine slows all alike.
    double plainBest = 1e9, zippedBest = 1e9, floorBest = 1e9;
    int plainListed = 0, zippedListed = 0;
    long floorNames = 0;
    run(plain, plainListed);  // warms the page cache
    run(zips, zippedListed);
    for (int round = 0; round < 5; ++round) {
        plainBest = std::min(plainBest, run(plain, plainListed));
        zippedBest = std::min(zippedBest, run(zips, zippedListed));
        floorBest = std::min(floorBest, floor(floorNames));
    }
    std::printf("plain images:  %8.0f images/s (%d listed, %.3f s)\n", plainListed / plainBest,
                plainListed, plainBest);
    std::printf("in zip files:  %8.0f images/s (%d listed, %.3f s)\n", zippedListed / zippedBest,
                zippedListed, zippedBest);
    std::printf(
        "floor:         %8.0f images/s (%ld names, %.3f s): libarchive inflating each "
        "member to its directory track\n",
        kImages / floorBest, floorNames, floorBest);
    const double ratio = zippedBest / floorBest;
    std::printf("zipped listing / floor: %.2f (target at most %.2f); zipped / plain: %.2f\n", ratio,
                kTarget, zippedBest / plainBest);
    std::filesystem::remove_all(folder);
    return ratio <= kTarget && zippedListed == plainListed ? 0 : 1;
}
