// Listing images packed in zip files: 2,000 generated images in 100 zip files of 20,
// listed as a run lists them (each archive replaced by its members, every member opened
// and listed), next to the same 2,000 images as files of their own, in the same run.
// The zipped listing should take at most 3 times as long as the plain one.
//
// The images are those of the listing benchmark: only their directory tracks hold
// anything, so they pack small. A plain image is listed from its directory track alone
// (a few kilobytes from the page cache); a zipped one must be inflated from its start up
// to that track and beyond, so inflating (zlib, with its checksum) sets the zipped
// figure: each archive is opened once and each member unpacked once, and the rest of
// the way costs next to nothing.

#include <algorithm>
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

constexpr double kTarget = 3.0;
constexpr int kImages = 2000;
constexpr int kPerArchive = 20;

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
        listing.fileList = qv::withArchiveMembers(qv::locateAll(inputs));
        listed = listing.listFiles(qv::RunKind::Load);
        return seconds(t0, Clock::now());
    };
    // Rounds alternating, the best of each: other work on the machine slows both alike.
    double plainBest = 1e9, zippedBest = 1e9;
    int plainListed = 0, zippedListed = 0;
    run(plain, plainListed);  // warms the page cache
    for (int round = 0; round < 5; ++round) {
        plainBest = std::min(plainBest, run(plain, plainListed));
        zippedBest = std::min(zippedBest, run(zips, zippedListed));
    }
    std::printf("plain images:  %8.0f images/s (%d listed, %.3f s)\n", plainListed / plainBest,
                plainListed, plainBest);
    std::printf("in zip files:  %8.0f images/s (%d listed, %.3f s)\n", zippedListed / zippedBest,
                zippedListed, zippedBest);
    const double ratio = zippedBest / plainBest;
    std::printf("zipped / plain time: %.2f (target at most %.2f)\n", ratio, kTarget);
    std::filesystem::remove_all(folder);
    return ratio <= kTarget && zippedListed == plainListed ? 0 : 1;
}
