// Memory running out ends a program with "out of memory" and its status: never an uncaught
// exception (an abort) or a crash. The programs are run under address-space limits a little
// above what they need to start, up to one under which the command completes.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ScriptedDialogHost.h"
#include "support/StressImages.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

struct Ended {
    bool exited = false;
    int status = 0;  // the exit status, or the signal
    std::string err;
};

// Runs ARGV under an address-space limit of LIMIT bytes (stdin and stdout /dev/null).
Ended runLimited(const std::vector<std::string>& argv, rlim_t limit, const std::string& errFile) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (null < 0 || err < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(err, 2) < 0)
            _exit(126);
        const rlimit r{limit, limit};
        if (setrlimit(RLIMIT_AS, &r) != 0)
            _exit(126);
        execv(args[0], args.data());
        _exit(127);
    }
    Ended e;
    int raw = 0;
    if (pid < 0 || waitpid(pid, &raw, 0) != pid)
        return e;
    e.exited = WIFEXITED(raw);
    e.status = e.exited ? WEXITSTATUS(raw) : WTERMSIG(raw);
    std::ifstream in(errFile);
    e.err.assign(std::istreambuf_iterator<char>(in), {});
    return e;
}

constexpr rlim_t kMiB = 1024 * 1024;

// The least limit (to a quarter MiB) under which ARGV runs and exits 0.
rlim_t leastLimitToStart(const std::vector<std::string>& argv, const std::string& errFile) {
    rlim_t low = 1 * kMiB, high = 4096 * kMiB;  // fails, succeeds
    while (high - low > kMiB / 4) {
        const rlim_t mid = low + (high - low) / 2;
        const Ended e = runLimited(argv, mid, errFile);
        (e.exited && e.status == 0 ? high : low) = mid;
    }
    return high;
}

std::string thumbnailerPath() {
    return (fs::path(QV_CLI_PATH).parent_path().parent_path() / "thumbnailer" /
            "quorvane-thumbnailer")
        .string();
}

TEST(OutOfMemory, EveryRunEndsWithTheMessageAndStatusOrCompletes) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#endif
#endif
    test::TempDir tmp;
    const std::string d81 = tmp.file("parts.d81");
    test::overlappingPartitions(296).save(d81);
    const std::string errFile = tmp.file("stderr.txt");
    const struct {
        const char* what;
        std::vector<std::string> start;     // a run that needs next to nothing
        std::vector<std::string> command;   // one that needs much more
        std::vector<std::string> messages;  // the one line told: one of these, the first seen
        int status;
    } cases[] = {
        {"quorvane-cli bam",
         {QV_CLI_PATH, "--version"},
         {QV_CLI_PATH, "bam", "--owners", "--format", "json", d81},
         // The block map tells of its owner grids as the window does.
         {"quorvane-cli bam: out of memory\n", "ShowOwner: Failed to allocate memory...aborted\n"},
         4},
        {"quorvane-thumbnailer",
         {thumbnailerPath(), "--help"},
         {thumbnailerPath(), "-s", "512", d81, tmp.file("thumb.png")},
         {"quorvane-thumbnailer: out of memory\n"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const rlim_t least = leastLimitToStart(c.start, errFile);
        bool completed = false;
        std::vector<std::string> seen;
        // Steps of 128 KiB over the first 16 MiB above the start, where the commands'
        // allocations fall, then larger ones.
        for (rlim_t extra = kMiB / 8; extra <= 1024 * kMiB && !completed;
             extra += extra < 16 * kMiB ? kMiB / 8 : extra / 2) {
            SCOPED_TRACE(std::to_string((least + extra) / 1024) + " KiB");
            const Ended e = runLimited(c.command, least + extra, errFile);
            ASSERT_TRUE(e.exited) << "signal " << e.status << "\n" << e.err;
            completed = e.status == 0;
            if (completed) {
                EXPECT_EQ(e.err, "");
            } else {
                EXPECT_EQ(e.status, c.status);
                EXPECT_NE(std::find(c.messages.begin(), c.messages.end(), e.err), c.messages.end())
                    << e.err;
                seen.push_back(e.err);
                // Nothing half-written is left: no picture, no temporary file.
                for (const auto& entry : fs::directory_iterator(tmp.path()))
                    EXPECT_TRUE(entry.path().filename() == "parts.d81" ||
                                entry.path().filename() == "stderr.txt")
                        << entry.path();
            }
        }
        EXPECT_TRUE(completed);
        EXPECT_NE(std::find(seen.begin(), seen.end(), c.messages.front()), seen.end())
            << "never ended with \"" << c.messages.front() << "\" under any limit";
    }
}

}  // namespace
}  // namespace qv
