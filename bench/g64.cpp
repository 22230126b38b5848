// G64 speed: listing a G64 (a disk of 35 tracks, written by the test builder's GCR
// encoder, with files over most of the disk and a few error codes: opened, its tracks
// decoded as the listing reads them, listed), next to listing the D64 it decodes to, both
// measured in the same run over the same number of files. The G64 should take at most 20
// times as long. Decoding every track of it (what the block map and the index read) is
// shown beside them.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "container/ImageSource.h"
#include "host/Dialogs.h"
#include "listing/FileList.h"
#include "listing/ListingRun.h"
#include "settings/ListerOptions.h"
#include "support/DiskBuilder.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFiles.h"
#include "viewer/TokenTable.h"

namespace {

using qv::bench::Clock;
using qv::bench::seconds;

constexpr double kTarget = 20;

qv::test::DiskBuilder sampleDisk() {
    qv::test::DiskBuilder d(35, true);
    d.format("BENCH GCR", "BG");
    for (int i = 0; i < 20; ++i)
        d.addFile(qv::test::numbered("FILE ", i), 0x82,
                  qv::test::filler(7000, static_cast<std::uint8_t>(i)));
    d.errorByte({1, 0}, 5).errorByte({20, 3}, 9).errorByte({30, 1}, 2);
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 200;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "quorvane-bench-g64";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const qv::test::Bytes g64 = qv::test::encodeG64(sampleDisk());
    // The D64 each G64 decodes to, as a file of its own.
    std::optional<qv::DiskImage> decoded;
    std::vector<std::string> g64Paths, d64Paths;
    for (int i = 0; i < count; ++i) {
        g64Paths.push_back((folder / qv::test::numbered("disk", i)).string() + ".g64");
        qv::test::writeBytes(g64Paths.back(), g64);
    }
    decoded = qv::openImage(g64Paths[0]);
    if (!decoded) {
        std::fprintf(stderr, "the G64 does not decode\n");
        return 1;
    }
    qv::test::Bytes d64(static_cast<std::size_t>(decoded->size()));
    decoded->readAt(0, d64);
    for (int i = 0; i < count; ++i) {
        d64Paths.push_back((folder / qv::test::numbered("disk", i)).string() + ".d64");
        qv::test::writeBytes(d64Paths.back(), d64);
    }

    qv::test::ScriptedDialogHost host;
    qv::Dialogs dialogs(host);
    qv::ListerOptions options;
    qv::recomputeOptions(options);
    const qv::TokenTable tokens;
    const auto list = [&](const std::vector<std::string>& paths) {
        qv::Listing listing(options, dialogs);
        listing.setKeywords(qv::v2Keywords(tokens));
        listing.fileList = qv::locateAll(paths);
        return listing.listFiles(qv::RunKind::Load);
    };
    // Five rounds, alternating, keeping the best of each, so that other work on the
    // machine slows both alike.
    double decodeBest = 1e9, listD64Best = 1e9, listG64Best = 1e9;
    int decodedCount = 0, listedD64 = 0, listedG64 = 0;
    list(d64Paths);  // warm the page cache for both
    for (int round = 0; round < 5; ++round) {
        auto t0 = Clock::now();
        decodedCount = 0;
        for (const std::string& p : g64Paths) {
            std::optional<qv::DiskImage> image = qv::openImage(p);
            // Reading the last error byte decodes every track.
            std::uint8_t last = 0;
            decodedCount += image && image->readAt(image->size() - 1, {&last, 1}) ? 1 : 0;
        }
        auto t1 = Clock::now();
        decodeBest = std::min(decodeBest, seconds(t0, t1));

        t0 = Clock::now();
        listedD64 = list(d64Paths);
        t1 = Clock::now();
        listD64Best = std::min(listD64Best, seconds(t0, t1));

        t0 = Clock::now();
        listedG64 = list(g64Paths);
        t1 = Clock::now();
        listG64Best = std::min(listG64Best, seconds(t0, t1));
    }
    const double perG64 = listG64Best / count * 1e6;
    const double perD64 = listD64Best / count * 1e6;
    std::printf("listing the D64 it decodes to:      %8.1f us per image (%d images)\n", perD64,
                listedD64);
    std::printf("listing the G64 (decoding it):      %8.1f us per image (%d images)\n", perG64,
                listedG64);
    std::printf("decoding every track of the G64:    %8.1f us per image (%d images)\n",
                decodeBest / count * 1e6, decodedCount);
    std::printf("G64 / D64: %.1f (target at most %.0f)\n", perG64 / perD64, kTarget);
    std::filesystem::remove_all(folder);
    return perG64 / perD64 <= kTarget ? 0 : 1;
}
