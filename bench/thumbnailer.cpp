// The thumbnailer's whole process for one D64 (start, list, draw, scale, encode, write)
// next to `quorvane-cli list` of the same image, both run as the file manager and a user
// would run them, alternately in the same run. Target: the thumbnailer within 2 times
// the listing.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "support/DiskBuilder.h"

namespace {

using qv::bench::Clock;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("qv-bench-thumb-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    qv::test::DiskBuilder disk;
    disk.format("BENCH DISK", "BD");
    for (int i = 0; i < 40; ++i)
        disk.addFile(qv::test::numbered("PROGRAM ", i), 0x82, qv::test::filler(600, 3));
    const std::string image = (dir / "bench.d64").string();
    disk.save(image);

    const std::string list =
        std::string(QV_CLI_PATH) + " list --batch '" + image + "' > /dev/null 2>&1";
    const std::string thumb = std::string(QV_THUMBNAILER_PATH) + " -s 256 '" + image + "' '" +
                              (dir / "thumb.png").string() + "' > /dev/null 2>&1";
    std::vector<double> listTimes, thumbTimes;
    qv::bench::runCommand(list);
    qv::bench::runCommand(thumb);
    for (int i = 0; i < 31; ++i) {
        listTimes.push_back(qv::bench::runCommand(list));
        thumbTimes.push_back(qv::bench::runCommand(thumb));
    }
    fs::remove_all(dir);
    const double l = median(listTimes);
    const double t = median(thumbTimes);
    const double ratio = t / l;
    std::printf("quorvane-cli list of one D64 (baseline): %.2f ms\n", l * 1000);
    std::printf(
        "quorvane-thumbnailer -s 256, same D64:   %.2f ms  (%.2fx the listing, target 2x)\n",
        t * 1000, ratio);
    return ratio <= 2.0 ? 0 : 1;
}
