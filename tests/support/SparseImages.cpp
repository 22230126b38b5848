#include "support/SparseImages.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "support/ArchiveWriter.h"
#include "support/DiskBuilder.h"
#include "support/Files.h"
#include "support/TestFiles.h"

namespace qv::test {
namespace {

// Writes the image as a sparse file of its full size holding only the bytes from 0 to
// dataEnd and the directory track; exits on failure (a benchmark cannot go on).
std::string writeSparse(const std::string& folder, int index, const DiskBuilder& d,
                        std::size_t dataEnd) {
    char name[32];
    std::snprintf(name, sizeof name, "img%05d.d64", index);
    const std::string path = folder + name;
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    const auto& b = d.bytes();
    const std::size_t track18 = kHeaderOffset, length = 19 * 256;
    if (fd < 0 || (dataEnd > 0 && ::pwrite(fd, b.data(), dataEnd, 0) < 0) ||
        ::pwrite(fd, b.data() + track18, length, static_cast<off_t>(track18)) < 0 ||
        ::ftruncate(fd, static_cast<off_t>(b.size())) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    ::close(fd);
    return path;
}

}  // namespace

std::vector<std::string> writeSparseImages(const std::string& folder, int count, int maxFiles,
                                           const std::function<std::string(int, int)>& fileName) {
    std::mt19937 rng(64);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        DiskBuilder d;
        d.format("DISK " + std::to_string(i), "BM");
        const int files = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxFiles));
        for (int f = 0; f < files; ++f) {
            DirEntrySpec e;
            e.typeByte = f % 7 == 0 ? 0x81 : 0x82;
            e.first = {1, 0};
            e.name = petsciiName(fileName(f, i));
            e.blocks = static_cast<int>(rng() % 200);
            d.addEntry(e);
        }
        paths.push_back(writeSparse(folder, i, d, 0));
    }
    return paths;
}

std::vector<std::string> writeChainedImages(const std::string& folder, int count, int maxFiles,
                                            const std::function<std::string(int, int)>& fileName) {
    std::mt19937 rng(64);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        DiskBuilder d;
        d.format("DISK " + std::to_string(i), "BM");
        const int files = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxFiles));
        std::size_t dataEnd = 0;
        for (int f = 0; f < files; ++f) {
            // At most 8 blocks a file: 40 files stay below the directory track, so the
            // data is one run from the start of the image.
            const std::size_t size = 1 + rng() % (8 * 254);
            const std::vector<TrackSector> blocks =
                d.writeChain(filler(size, static_cast<std::uint8_t>(i + f)));
            for (const TrackSector& ts : blocks) {
                dataEnd = std::max(dataEnd, static_cast<std::size_t>(d.offset(ts)) + kBlockSize);
            }
            DirEntrySpec e;
            e.typeByte = f % 7 == 0 ? 0x81 : 0x82;
            e.first = blocks.front();
            e.name = petsciiName(fileName(f, i));
            e.blocks = static_cast<int>(blocks.size());
            d.addEntry(e);
        }
        paths.push_back(writeSparse(folder, i, d, dataEnd));
    }
    return paths;
}

std::vector<std::string> writeSparseD81Images(const std::string& folder, int count, int maxFiles) {
    std::mt19937 rng(81);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        DiskBuilder d = DiskBuilder::forDosType(kDosD81);
        d.format(numbered("DISK ", i), "BM", "3D");
        const int files = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxFiles));
        for (int f = 0; f < files; ++f) {
            DirEntrySpec e;
            e.typeByte = f % 7 == 0 ? 0x81 : 0x82;
            e.first = {1, 0};
            e.name = petsciiName(numbered("FILE ", f));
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

std::vector<std::string> writeZippedImages(const std::string& folder,
                                           const std::vector<std::string>& images, int perZip) {
    std::vector<std::string> zips;
    for (std::size_t first = 0; first < images.size(); first += static_cast<std::size_t>(perZip)) {
        std::vector<ArchiveFile> members;
        for (std::size_t i = first; i < images.size() && i < first + perZip; ++i)
            members.push_back({fileNamePart(images[i]), readBytes(images[i])});
        char name[32];
        std::snprintf(name, sizeof name, "zip%04zu.zip", first / static_cast<std::size_t>(perZip));
        zips.push_back(folder + name);
        writeBytes(zips.back(), archiveBytes(ArchiveType::Zip, members));
    }
    return zips;
}

}  // namespace qv::test
