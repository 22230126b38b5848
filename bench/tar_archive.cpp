// Listing every image of one .tar.gz, as a run lists it (the archive read once, front to
// back, each image listed as the read passes it), next to the same decompression done in
// the same process without listing anything: libarchive reading every member of the
// .tar.gz to its end, as `bsdtar -xOf FILE >/dev/null` does. Target: at most 1.5 times
// that. The listing's peak memory must not grow with the number of members: it is printed
// for 100 and for 1,000 members, each listed in a process of its own.

#include <archive.h>
#include <archive_entry.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchClock.h"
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

constexpr double kTarget = 1.5;

// The peak memory of listing in a process of its own (the archives were made in this
// one, with all their members in memory at once).
template <typename F>
long peakKiBOf(F list) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0)
        _exit(list() ? 0 : 1);
    int status = 0;
    rusage u{};
    if (child < 0 || wait4(child, &status, 0, &u) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return u.ru_maxrss;
}

// Every member unpacked to its end and dropped: the decompression alone.
double decompressOnly(const std::string& path) {
    const auto t0 = Clock::now();
    archive* a = archive_read_new();
    archive_read_support_filter_gzip(a);
    archive_read_support_format_tar(a);
    if (archive_read_open_filename(a, path.c_str(), 65536) == ARCHIVE_OK) {
        archive_entry* entry = nullptr;
        std::vector<char> chunk(65536);
        while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
            while (archive_read_data(a, chunk.data(), chunk.size()) > 0) {
            }
        }
    }
    archive_read_free(a);
    return seconds(t0, Clock::now());
}

}  // namespace

int main() {
    const std::string folder =
        (std::filesystem::temp_directory_path() / "quorvane-bench-tar/").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "plain");
    std::printf("generating 1000 images in one .tar.gz...\n");
    const std::vector<std::string> plain = qv::test::writeSparseImages(
        folder + "plain/", 1000, 144,
        [](int f, int i) { return "FILE " + std::to_string(f) + " OF " + std::to_string(i); });
    const auto pack = [&](int count) {
        std::vector<qv::test::ArchiveFile> members;
        for (int i = 0; i < count; ++i) {
            const std::string& p = plain[static_cast<std::size_t>(i)];
            members.push_back(
                {std::filesystem::path(p).filename().string(), qv::test::readBytes(p)});
        }
        const std::string path = folder + "set" + std::to_string(count) + ".tar.gz";
        qv::test::writeBytes(path, qv::test::archiveBytes(qv::test::ArchiveType::TarGz, members));
        return path;
    };
    const std::string small = pack(100);
    const std::string large = pack(1000);

    qv::test::ScriptedDialogHost host;
    qv::Dialogs dialogs(host);
    qv::ListerOptions options;
    qv::recomputeOptions(options);
    const qv::TokenTable tokens;
    const auto run = [&](const std::string& archive, int& listed) {
        const auto t0 = Clock::now();
        qv::Listing listing(options, dialogs);
        listing.setKeywords(qv::v2Keywords(tokens));
        listing.fileList = qv::locateAll({archive});
        listed = listing.listFiles(qv::RunKind::Load);
        return seconds(t0, Clock::now());
    };
    int listed = 0;
    const long peak100 = peakKiBOf([&] {
        int n = 0;
        run(small, n);
        return n == 100;
    });
    const long peak1000 = peakKiBOf([&] {
        int n = 0;
        run(large, n);
        return n == 1000;
    });
    double listBest = 1e9, floorBest = 1e9;
    for (int round = 0; round < 3; ++round) {
        listBest = std::min(listBest, run(large, listed));
        floorBest = std::min(floorBest, decompressOnly(large));
    }
    std::printf("listing 1000 members of one .tar.gz: %.3f s (%d listed)\n", listBest, listed);
    std::printf("decompressing it alone (as bsdtar -xOf): %.3f s\n", floorBest);
    const double ratio = listBest / floorBest;
    std::printf("listing / decompression: %.2f (target at most %.2f)\n", ratio, kTarget);
    std::printf("peak memory of the listing: %ld KiB for 100 members, %ld KiB for 1000\n", peak100,
                peak1000);
    std::filesystem::remove_all(folder);
    return ratio <= kTarget && listed == 1000 ? 0 : 1;
}
