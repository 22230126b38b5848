// Listing speed: 10,000 generated images (directories of 1 to 144 entries) listed into
// the text buffer and written to a file, against a bare C loop over the same files that
// only opens each one, reads its header block and its directory chain block by block,
// and closes it. Both are measured in the same run; the listing should take at most
// 1.5 times as long as the bare loop. Beside it, the same for 10,000 D81 images and for
// the 10,000 D64 images packed into 500 zips (against the loop over the plain files), so
// that the other formats cannot slow down unseen. QV_BENCH_D64_ONLY leaves them out.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BareRead.h"
#include "BenchClock.h"
#include "host/Dialogs.h"
#include "image/Geometry.h"
#include "listing/FileList.h"
#include "listing/ListingRun.h"
#include "listing/ListingSave.h"
#include "settings/ListerOptions.h"
#include "support/ArchiveWriter.h"
#include "support/DiskBuilder.h"
#include "support/Files.h"
#include "support/ScriptedDialogHost.h"
#include "support/SparseImages.h"
#include "support/TestFiles.h"
#include "viewer/TokenTable.h"

namespace {

using qv::bench::bareRead;
using qv::bench::Clock;
using qv::bench::seconds;

constexpr double kTarget = 1 / 1.5;

struct Figures {
    double bare = 0;  // images a second
    double full = 0;
    double listSeconds = 0, writeSeconds = 0;
    std::size_t blocks = 0, textBytes = 0;
    int listed = 0;
};

// Five rounds, alternating, keeping the best of each: other work on the machine then
// slows both alike instead of deciding the ratio. The listing's run starts from the
// files as the folder walk hands them over (an archive's members named first).
Figures measure(const std::vector<std::string>& barePaths, int dosType, int headerOffset,
                const std::vector<std::string>& inputs, int images, const std::string& output,
                const qv::ListerOptions& options, qv::Dialogs& dialogs,
                const qv::TokenTable& tokens, const char* only) {
    Figures fig;
    if (!only)
        bareRead(barePaths, dosType, headerOffset);  // warm the page cache for both
    for (int round = 0; round < 5; ++round) {
        auto t0 = Clock::now();
        if (!only || std::string(only) == "bare")
            fig.blocks = bareRead(barePaths, dosType, headerOffset);
        auto t1 = Clock::now();
        fig.bare = std::max(fig.bare, images / seconds(t0, t1));

        if (only && std::string(only) == "bare")
            continue;
        t0 = Clock::now();
        qv::Listing listing(options, dialogs);
        listing.setKeywords(qv::v2Keywords(tokens));
        std::vector<qv::Location> files;
        files.reserve(inputs.size());
        for (const std::string& p : inputs)
            files.push_back(qv::Location::file(p));  // as the folder walk finds them
        listing.fileList = std::move(files);  // an archive is read once as the run passes it
        fig.listed = listing.listFiles(qv::RunKind::Load);
        const auto tList = Clock::now();
        // As `quorvane-cli list -o` writes it: renamed into place, not flushed.
        if (!qv::writeFileAtomically(output, listing.text().text(), qv::Durability::RenamedOnly))
            std::fprintf(stderr, "cannot write %s\n", output.c_str());
        t1 = Clock::now();
        const double rate = fig.listed / seconds(t0, t1);
        if (rate > fig.full) {
            fig.full = rate;
            fig.listSeconds = seconds(t0, tList);
            fig.writeSeconds = seconds(tList, t1);
        }
        fig.textBytes = listing.text().size();
    }
    return fig;
}

void print(const char* what, const Figures& f) {
    std::printf("%s\n", what);
    std::printf("  bare read (open, header, directory, close): %10.0f images/s (%zu blocks)\n",
                f.bare, f.blocks);
    std::printf(
        "  full listing to a file:                     %10.0f images/s (%d images, %zu bytes;"
        " run %.3f s, file %.3f s)\n",
        f.full, f.listed, f.textBytes, f.listSeconds, f.writeSeconds);
    std::printf("  listing / bare: %.2f\n", f.full / f.bare);
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const std::string folder =
        (std::filesystem::temp_directory_path() / "quorvane-bench-listing/").string();
    std::filesystem::remove_all(folder);
    for (const char* sub : {"d64/", "d81/", "zip/"})
        std::filesystem::create_directories(folder + sub);
    std::printf("generating %d images of each kind...\n", count);
    const std::vector<std::string> paths = qv::test::writeSparseImages(
        folder + "d64/", count, 144,
        [](int f, int i) { return "FILE " + std::to_string(f) + " OF " + std::to_string(i); });
    const char* only = std::getenv("QV_BENCH_ONLY");  // "bare" or "list", for profiling
    const bool all = !std::getenv("QV_BENCH_D64_ONLY");
    std::vector<std::string> d81, zips;
    if (all) {
        d81 = qv::test::writeSparseD81Images(folder + "d81/", count, 296);
        zips = qv::test::writeZippedImages(folder + "zip/", paths, 20);
    }

    if (std::getenv("QV_BENCH_PAUSE")) {
        std::printf("pid %d ready\n", static_cast<int>(::getpid()));
        std::fflush(stdout);
        ::sleep(2);
    }
    qv::test::ScriptedDialogHost host;  // the generated images raise no question
    qv::Dialogs dialogs(host);
    qv::ListerOptions options;
    qv::recomputeOptions(options);
    const qv::TokenTable tokens;
    const Figures d64 = measure(paths, qv::kDosStandard, qv::kHeaderOffset, paths, count,
                                folder + "listing.txt", options, dialogs, tokens, only);
    print("D64 images:", d64);
    std::printf("listing / bare: %.2f (target at least %.2f)\n", d64.full / d64.bare, kTarget);
    if (all && !only) {
        const int d81Header = qv::blockOffset(40, 0, qv::kDosD81);
        const Figures f81 = measure(d81, qv::kDosD81, d81Header, d81, count,
                                    folder + "listing81.txt", options, dialogs, tokens, nullptr);
        print("D81 images (bare: the same loop over the D81 files):", f81);
        const Figures fzip = measure(paths, qv::kDosStandard, qv::kHeaderOffset, zips, count,
                                     folder + "listingzip.txt", options, dialogs, tokens, nullptr);
        print("the D64 images inside zips of 20 (bare: the loop over the plain D64 files):", fzip);
    }
    std::filesystem::remove_all(folder);
    return d64.full / d64.bare >= kTarget ? 0 : 1;
}
