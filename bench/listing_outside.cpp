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

#include "BenchClock.h"
#include "image/Geometry.h"
#include "support/ArchiveWriter.h"
#include "support/DiskBuilder.h"
#include "support/Files.h"
#include "support/SparseImages.h"
#include "support/TestFiles.h"

namespace {

using qv::bench::Clock;
using qv::bench::seconds;

constexpr double kTarget = 1.5;

std::size_t bareRead(const std::vector<std::string>& paths, int dosType, int headerOffset) {
    std::size_t blocks = 0;
    unsigned char block[qv::kBlockSize];
    for (const std::string& p : paths) {
        const int fd = ::open(p.c_str(), O_RDONLY);
        if (fd < 0)
            continue;
        if (::pread(fd, block, sizeof block, headerOffset) == sizeof block) {
            for (int n = 0; block[0] != 0 && n < 40; ++n) {
                const int offset = qv::blockOffset(block[0], block[1], dosType);
                if (offset < 0 || ::pread(fd, block, sizeof block, offset) != sizeof block)
                    break;
                ++blocks;
            }
        }
        ::close(fd);
    }
    return blocks;
}

std::vector<std::string> writeSparseD81(const std::string& folder, int count, int maxFiles) {
    std::mt19937 rng(81);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        qv::test::DiskBuilder d = qv::test::DiskBuilder::forDosType(qv::kDosD81);
        d.format(qv::test::numbered("DISK ", i), "BM", "3D");
        const int files = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxFiles));
        for (int f = 0; f < files; ++f) {
            qv::test::DirEntrySpec e;
            e.typeByte = f % 7 == 0 ? 0x81 : 0x82;
            e.first = {1, 0};
            e.name = qv::test::petsciiName(qv::test::numbered("FILE ", f));
            e.blocks = static_cast<int>(rng() % 200);
            d.addEntry(e);
        }
        char name[32];
        std::snprintf(name, sizeof name, "img%05d.d81", i);
        const std::string path = folder + name;
        const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
        const int track40 = d.offset({40, 0});
        const auto& b = d.bytes();
        if (fd < 0 || ::pwrite(fd, b.data() + track40, 40 * 256, track40) < 0 ||
            ::ftruncate(fd, static_cast<off_t>(b.size())) != 0) {
            std::perror(path.c_str());
            std::exit(1);
        }
        ::close(fd);
        paths.push_back(path);
    }
    return paths;
}

void writeZips(const std::string& folder, const std::vector<std::string>& images, int perZip) {
    for (std::size_t first = 0; first < images.size(); first += static_cast<std::size_t>(perZip)) {
        std::vector<qv::test::ArchiveFile> members;
        for (std::size_t i = first; i < images.size() && i < first + perZip; ++i)
            members.push_back({qv::fileNamePart(images[i]), qv::test::readBytes(images[i])});
        char name[32];
        std::snprintf(name, sizeof name, "zip%04zu.zip", first / static_cast<std::size_t>(perZip));
        qv::test::writeBytes(folder + name,
                             qv::test::archiveBytes(qv::test::ArchiveType::Zip, members));
    }
}

double runOnce(const std::string& command) {
    const Clock::time_point t0 = Clock::now();
    const int raw = std::system(command.c_str());
    const Clock::time_point t1 = Clock::now();
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(2);
    }
    return seconds(t0, t1);
}

struct Figures {
    double bare = 1e9, list = 1e9;  // seconds, the best of five
};

Figures measure(const std::vector<std::string>& barePaths, int dosType, int headerOffset,
                const std::string& command) {
    Figures f;
    bareRead(barePaths, dosType, headerOffset);  // warm the page cache for both
    runOnce(command);
    for (int round = 0; round < 5; ++round) {
        const Clock::time_point t0 = Clock::now();
        bareRead(barePaths, dosType, headerOffset);
        f.bare = std::min(f.bare, seconds(t0, Clock::now()));
        f.list = std::min(f.list, runOnce(command));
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
        d81 = writeSparseD81(folder + "d81/", count, 296);
        writeZips(folder + "zip/", d64, 20);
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
