/*
 * Converts between a whole disk image and the packed payload a fuzzer mutates. In the packed form
 * the directory track comes first and the rest of the image follows in file order, so the first
 * bytes of a payload land in the directory. unpackImage and packImage both send each byte through
 * imageOffset, using the track that directoryTrack finds, so packImage reads each position that
 * unpackImage writes. imageInput takes bytes a, b and the selector in that order, then the
 * payload, and writes the image to the per-process input file. The other functions turn single
 * option bytes into scripted dialog answers and lister options.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "image/DiskFormat.h"
#include "image/DiskImage.h"
#include "image/Geometry.h"
#include "settings/ListerOptions.h"

namespace qv::fuzz {
namespace {

// The image sizes a selector picks: bit 3 clear the four D64 sizes, set those of the D71
// and the D81 (low two bits), so that the selectors of older seeds keep their meaning.
constexpr std::size_t kSizes[] = {kSize35, kSize35Errors, kSize40, kSize40Errors,
                                  349696,  351062,        819200,  822400};

// The directory track of an image of this size: track 40 of a D81, else track 18.
struct DirectoryTrack {
    // Byte offset in the image of the track's first sector.
    std::size_t start;
    // Length of the whole track: its sector count times kBlockSize.
    std::size_t bytes;
};
// Looks the size up with formatForSize and uses the kDosStandard layout for a size with no entry,
// such as a size taken from the payload's length.
DirectoryTrack directoryTrack(std::size_t imageSize) {
    const std::optional<SizeEntry> entry = formatForSize(static_cast<std::int64_t>(imageSize));
    const DiskFormat& f = formatFor(entry ? entry->dosType : kDosStandard);
    return {static_cast<std::size_t>(f.headerOffset()),
            static_cast<std::size_t>(f.sectorsOn(f.header.track)) * kBlockSize};
}

// Where byte i of the payload goes in the image.
std::size_t imageOffset(std::size_t i, DirectoryTrack d) {
    // The payload's first d.bytes go to the track, the next d.start fill the image before it, and
    // later bytes keep their own offset. With start 1000 and bytes 100, payload byte 50 goes to
    // 1050, 100 to 0, 1099 to 999 and 1100 to 1100.
    if (i < d.bytes)
        return d.start + i;
    i -= d.bytes;
    return i < d.start ? i : i + d.bytes;
}

}  // namespace

Bytes unpackImage(std::uint8_t sizeSelector, std::span<const std::uint8_t> payload) {
    // With bit 2 set, the size is the payload length, capped at kMaxImageSize + 1. Otherwise the
    // low two bits index the table, plus 4 when bit 3 is set, so selector 0x09 gives index 5,
    // which is 351062 bytes.
    const std::size_t size = (sizeSelector & 4)
                                 ? std::min(payload.size(), std::size_t{kMaxImageSize} + 1)
                                 : kSizes[(sizeSelector & 3) + ((sizeSelector & 8) ? 4 : 0)];
    const DirectoryTrack d = directoryTrack(size);
    Bytes image(size, 0);
    for (std::size_t i = 0; i < payload.size(); ++i) {
        const std::size_t at = imageOffset(i, d);
        // Payload bytes that map past the end of the image are dropped.
        if (at < size)
            image[at] = payload[i];
    }
    return image;
}

Bytes packImage(const Bytes& image) {
    Bytes packed;
    const DirectoryTrack d = directoryTrack(image.size());
    for (std::size_t i = 0; i < image.size(); ++i) {
        const std::size_t at = imageOffset(i, d);
        // Positions that map outside a smaller image read as zero. Trailing zeros are then
        // trimmed, since unpackImage fills anything missing with zero.
        packed.push_back(at < image.size() ? image[at] : 0);
    }
    while (!packed.empty() && packed.back() == 0)
        packed.pop_back();
    return packed;
}

std::uint8_t sizeSelectorFor(std::size_t imageSize) {
    // Table indexes 0-3 are returned as the selector itself, and 4-7 become 8-11 by setting bit 3,
    // so 819200 (index 6) gets 10. A size not in the table gets 4, the payload-length mode.
    for (std::uint8_t i = 0; i < 8; ++i) {
        if (kSizes[i] == imageSize)
            return i < 4 ? i : static_cast<std::uint8_t>(8 + i - 4);
    }
    return 4;
}

ImageInput imageInput(Input& in, const std::string& extension) {
    ImageInput r;
    r.a = in.take();
    r.b = in.take();
    const std::uint8_t selector = in.take();
    const Bytes image = unpackImage(selector, in.rest());
    r.path = writeInputFile(image, extension);
    const std::optional<SizeEntry> entry = formatForSize(static_cast<std::int64_t>(image.size()));
    // A size with a non-standard table entry keeps that type. Otherwise an image of at least
    // kSize40 bytes is taken as SpeedDOS, and a smaller one as standard.
    r.dosType = entry && entry->dosType != kDosStandard ? entry->dosType
                : image.size() >= std::size_t{kSize40}  ? kDosSpeedDos
                                                        : kDosStandard;
    const auto firstDir = static_cast<std::size_t>(formatFor(r.dosType).firstDirectoryOffset());
    // Bytes 3 and 4 of the first directory block are read as a track and sector only when the
    // image holds them; a shorter image leaves firstFileOffset at -1.
    if (image.size() >= firstDir + 5) {
        const TrackSector first{image[firstDir + 3], image[firstDir + 4]};
        r.firstFileOffset = blockOffset(first, r.dosType);
    }
    return r;
}

const std::string& writeInputFile(std::span<const std::uint8_t> bytes,
                                  const std::string& extension) {
    // The folder is created once per process and its name carries the process id, so fuzzers
    // running side by side write to different files.
    static const std::string folder = [] {
        const auto dir = std::filesystem::temp_directory_path() /
                         ("quorvane-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir.string() + "/";
    }();
    // Each call rewrites this one string, so a reference from an earlier call then names the
    // latest path. If fopen fails, the path is still returned with nothing written.
    static std::string path;
    path = folder + "input" + extension;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

void scriptAnswers(test::ScriptedDialogHost& host, std::uint8_t choice) {
    host.defaultErrorAnswer = choice & 3;
    const int question = (choice >> 2) & 3;
    // Question answers are queued only for a nonzero question result: 64 of them, with the second
    // field cycling 0-4. Choice 0x25 gives error answer 1, question result 1, OK/Cancel answers of
    // false and message answers of Yes.
    if (question != 0) {
        for (int i = 0; i < 64; ++i)
            host.questionAnswers.push_back({question, i % 5, false, ((choice >> 4) & 1) != 0});
    }
    host.okCancelAnswers.assign(64, ((choice >> 5) & 1) == 0);
    host.messageAnswers.assign(64, (choice >> 6) & 1 ? MessageAnswer::No : MessageAnswer::Yes);
}

void setListerOptions(ListerOptions& options, std::uint8_t a, std::uint8_t b) {
    options.showDeletedFiles = a & 1;
    options.abortImageAt0x00 = (a >> 1) & 1;
    options.allowMoreThan144Files = (a >> 2) & 1;
    options.enable40Tracks = (a >> 3) & 1;
    options.autoDetectMode = (a >> 4) & 1;
    options.convertEverything = (a >> 5) & 1;
    options.autoGeosConversion = options.convertGeosDisknames = (a >> 6) & 1;
    options.umlaute = options.eszett = options.paragraph = (a >> 7) & 1;
    options.fortyTrackType = (b >> 7) & 1 ? 2 : 1;
    // Runs last, after all the flags above have their values.
    options.recomputeLimits();
}

}  // namespace qv::fuzz
