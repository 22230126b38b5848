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

using qv::bench::Clock;
using qv::bench::seconds;

constexpr double kTarget = 1 / 1.5;

// The bare baseline, in plain C calls and none of ours: open, header block, directory
// chain, close.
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

// D81 images of 1 to maxFiles entries, as sparse files holding only their directory
// track (track 40).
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

// The images packed into zips of perZip images each.
std::vector<std::string> writeZips(const std::string& folder,
                                   const std::vector<std::string>& images, int perZip) {
    std::vector<std::string> zips;
    for (std::size_t first = 0; first < images.size(); first += static_cast<std::size_t>(perZip)) {
        std::vector<qv::test::ArchiveFile> members;
        for (std::size_t i = first; i < images.size() && i < first + perZip; ++i)
            members.push_back({qv::fileNamePart(images[i]), qv::test::readBytes(images[i])});
        char name[32];
        std::snprintf(name, sizeof name, "zip%04zu.zip", first / static_cast<std::size_t>(perZip));
        zips.push_back(folder + name);
        qv::test::writeBytes(zips.back(),
                             qv::test::archiveBytes(qv::test::ArchiveType::Zip, members));
    }
    return zips;
}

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
        listing.fileList = qv::withArchiveMembers(std::move(files));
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
        d81 = writeSparseD81(folder + "d81/", count, 296);
        zips = writeZips(folder + "zip/", paths, 20);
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
