// The block map of two hostile D81s, run as a user runs it (`quorvane-cli`), with time
// and peak memory beside a baseline from the same run: the JSON listing of the same
// image, which reads its directory only.
//   - 296 GEOS VLIR files whose 127 records all start along one shared chain:
//     `bam --owners` and `extract` of one file. Target: under 0.5 s of processor time each
//     (wall time is printed beside it; on a shared machine it says more about the others).
//   - 296 partitions that each span the whole disk: `bam --owners --format json`, about
//     90 MB of output. Target: a peak under 64 MB (the output is written as it is made).
// Exits 1 when a target is missed.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "support/StressImages.h"

namespace {

using qv::bench::Clock;

struct Run {
    double seconds = 0;  // processor time (user and system): the machine is shared
    double wall = 0;
    double peakMb = 0;
};

// Runs the command-line program with its output thrown away.
Run run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = QV_CLI_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    Run r;
    r.wall = qv::bench::seconds(t0, Clock::now());
    r.seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    r.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "failed (status %d): quorvane-cli", WEXITSTATUS(status));
        for (const std::string& a : args)
            std::fprintf(stderr, " %s", a.c_str());
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    return r;
}

// The best of a few runs: the machine is shared.
Run best(const std::vector<std::string>& args, int rounds = 3) {
    Run b = run(args);
    for (int i = 1; i < rounds; ++i) {
        const Run r = run(args);
        if (r.seconds < b.seconds) {
            b.seconds = r.seconds;
            b.wall = r.wall;
        }
        if (r.peakMb < b.peakMb)
            b.peakMb = r.peakMb;
    }
    return b;
}

void print(const char* what, const Run& r, const Run& baseline) {
    std::printf(
        "%-44s %7.3f s cpu (%6.3f s wall) %6.1f MB peak  (baseline %5.3f s cpu, %5.1f MB)\n", what,
        r.seconds, r.wall, r.peakMb, baseline.seconds, baseline.peakMb);
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("qv-bench-bam-stress-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string storm = (dir / "vlir_storm.d81").string();
    const std::string parts = (dir / "partitions.d81").string();
    qv::test::vlirStorm(296, 2400).save(storm);
    qv::test::overlappingPartitions(296).save(parts);
    const std::string out = (dir / "out.prg").string();

    const Run stormList = best({"list", "--batch", "--format", "json", storm});
    const Run stormBam = best({"bam", "--owners", storm});
    const Run stormExtract = best({"extract", storm, "#1", "-o", out});
    const Run partsList = best({"list", "--batch", "--format", "json", parts});
    const Run partsJson = best({"bam", "--owners", "--format", "json", parts}, 1);
    print("vlir_storm: bam --owners", stormBam, stormList);
    print("vlir_storm: extract #1", stormExtract, stormList);
    print("296 partitions: bam --owners --format json", partsJson, partsList);
    fs::remove_all(dir);

    bool ok = true;
    if (stormBam.seconds >= 0.5 || stormExtract.seconds >= 0.5) {
        std::printf("MISSED: the VLIR storm's block map takes 0.5 s or more\n");
        ok = false;
    }
    if (partsJson.peakMb >= 64) {
        std::printf("MISSED: the partitions' JSON peaks at 64 MB or more\n");
        ok = false;
    }
    return ok ? 0 : 1;
}
