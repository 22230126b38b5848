// Listing speed seen from outside: `quorvane-cli list FOLDER -o FILE` run as a user runs
// it (start, folder walk, every image, the file written) over 10,000 generated images,
// against a bare C loop over the same files that opens each one, reads its header block
// and directory chain with positioned reads and closes it. Best of five, alternating, in
// the same run. Target: the listing within 1.5 times the bare loop. Beside it the same
// for 10,000 D81 images and for the 10,000 D64 images packed into 500 zips (against the
// loop over the plain D64 files).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BareRead.h"
#include "BenchClock.h"
#include "image/Geometry.h"
#include "support/ArchiveWriter.h"
#include "support/DiskBuilder.h"
#include "support/Files.h"
#include "support/SparseImages.h"
#include "support/TestFiles.h"

namespace {

using qv::bench::bareRead;
using qv::bench::Clock;
using qv::bench::seconds;

constexpr double kTarget = 1.5;

struct Figures {
    double bare = 1e9, list = 1e9;  // seconds, the best of five
};

Figures measure(const std::vector<std::string>& barePaths, int dosType, int headerOffset,
                const std::string& command) {
    Figures f;
    bareRead(barePaths, dosType, headerOffset);  // warm the page cache for both
    qv::bench::runCommand(command);
    for (int round = 0; round < 5; ++round) {
        const Clock::time_point t0 = Clock::now();
        bareRead(barePaths, dosType, headerOffset);
        f.bare = std::min(f.bare, seconds(t0, Clock::now()));
        f.list = std::min(f.list, qv::bench::runCommand(command));
    }
    return f;
}

void print(const char* what, const Figures& f, int count) {
    std::printf("%s\n  bare loop %.3f s, quorvane-cli list %.3f s (%.0f images/s): %.2f times\n",
                what, f.bare, f.list, count / f.list, f.list / f.bare);
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    namespace fs = std::filesystem;
    const std::string folder =
        (fs::temp_directory_path() / ("quorvane-bench-outside-" + std::to_string(::getpid())))
            .string() +
        "/";
    fs::remove_all(folder);
    for (const char* sub : {"d64/", "d81/", "zip/", "home/"})
        fs::create_directories(folder + sub);
    std::printf("generating %d images of each kind...\n", count);
    const std::vector<std::string> d64 = qv::test::writeSparseImages(
        folder + "d64/", count, 144,
        [](int f, int i) { return "FILE " + std::to_string(f) + " OF " + std::to_string(i); });
    const bool all = !std::getenv("QV_BENCH_D64_ONLY");
    std::vector<std::string> d81;
    if (all) {
        d81 = qv::test::writeSparseD81Images(folder + "d81/", count, 296);
        qv::test::writeZippedImages(folder + "zip/", d64, 20);
    }
    // The program's own settings only: a home of its own.
    const auto command = [&](const char* sub) {
        return "HOME='" + folder + "home' XDG_CONFIG_HOME='" + folder + "home' " + QV_CLI_PATH +
               " list --batch --on-exists overwrite -o '" + folder + "listing.txt' '" + folder +
               sub + "' > /dev/null 2>&1";
    };
    const Figures f64 = measure(d64, qv::kDosStandard, qv::kHeaderOffset, command("d64"));
    print("D64 images:", f64, count);
    std::printf("listing / bare loop: %.2f (target at most %.2f)\n", f64.list / f64.bare, kTarget);
    if (all) {
        print("D81 images:",
              measure(d81, qv::kDosD81, qv::blockOffset(40, 0, qv::kDosD81), command("d81")),
              count);
        print("the D64 images inside 500 zips (bare: the loop over the plain D64 files):",
              measure(d64, qv::kDosStandard, qv::kHeaderOffset, command("zip")), count);
    }
    fs::remove_all(folder);
    return f64.list / f64.bare <= kTarget ? 0 : 1;
}
