#pragma once

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

// The clock of the benchmarks and the seconds between two of its readings.
namespace qv::bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The seconds a shell command takes; a command that fails ends the benchmark.
inline double runCommand(const std::string& command) {
    const Clock::time_point t0 = Clock::now();
    const int raw = std::system(command.c_str());
    const Clock::time_point t1 = Clock::now();
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(2);
    }
    return seconds(t0, t1);
}

}  // namespace qv::bench
