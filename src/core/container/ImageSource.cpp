#include "container/ImageSource.h"

#include <sys/stat.h>

#include <array>
#include <cctype>
#include <vector>

#include "container/Archive.h"
#include "container/G64.h"
#include "container/T64.h"
#include "image/DiskFormat.h"
#include "support/Files.h"

namespace qv {
namespace {

// Whether any part of the path (a folder or the file) has an archive's extension. Told
// by the name alone, so that asking about an ordinary image asks the file system nothing more.
bool mayNameArchive(const std::string& path) {
    return archiveOfMember(path).has_value();
}

std::optional<DiskImage> fromArchive(const std::string& path, const std::string& archive,
                                     const std::string& member, std::string* error) {
    std::string why;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes =
        readArchiveMember(archive, member, why);
    if (!bytes) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    return DiskImage::fromBytes(path, std::move(bytes));
}

// The bytes of the image at a location: a file of its own, a compressed image or an
// archive's member.
std::optional<DiskImage> openSource(const Location& at, std::string* error) {
    switch (at.kind()) {
        case Location::Kind::Compressed:
            return fromArchive(at.filePath(), at.filePath(), "", error);
        case Location::Kind::Member: {
            const Location image = at.image();
            return fromArchive(image.shown(), at.filePath(), at.memberPath(), error);
        }
        case Location::Kind::Archive:
            if (error)
                *error = "an archive: its images are listed as " + at.filePath() + "/MEMBER";
            return std::nullopt;
        case Location::Kind::File:
        case Location::Kind::Folder:
        case Location::Kind::Missing:
            break;
    }
    return DiskImage::open(at.filePath(), error);
}

// A G64's tracks decoded one at a time, the first time a read falls on them: a listing
// reads the directory track alone.
class G64Source : public ByteSource {
  public:
    explicit G64Source(G64Disk disk) : disk_(std::move(disk)) {}
    void make(std::int64_t offset, std::int64_t length, std::vector<std::uint8_t>& bytes) override {
        const DiskFormat& f = disk_.format();
        for (int t = 1; t <= f.tracks; ++t) {
            const std::int64_t start = f.offsetOf({t, 0});
            const std::int64_t end = start + std::int64_t{f.sectorsOn(t)} * kBlockSize;
            // The error bytes belong to every track.
            const bool needed =
                offset + length > f.size || (offset < end && offset + length > start);
            if (needed && !made_[static_cast<std::size_t>(t)]) {
                made_[static_cast<std::size_t>(t)] = true;
                disk_.makeTrack(t, bytes);
            }
        }
    }

  private:
    G64Disk disk_;
    std::array<bool, 41> made_{};
};

std::optional<DiskImage> openG64(DiskImage& image, std::string& error) {
    auto file = std::make_shared<DiskImage>(std::move(image));
    std::optional<G64Disk> disk = G64Disk::open(
        static_cast<std::size_t>(file->size()),
        [file](std::size_t offset, std::span<std::uint8_t> out) {
            return file->readAt(static_cast<std::int64_t>(offset), out);
        },
        error);
    if (!disk)
        return std::nullopt;
    const std::int64_t size = disk->imageSize();
    std::vector<std::string> notes = disk->notes();
    std::vector<std::string> remarks = disk->remarks();
    DiskImage result =
        DiskImage::fromSource(file->path(), size, std::make_unique<G64Source>(std::move(*disk)));
    result.setSource("G64", std::move(notes), std::move(remarks));
    return result;
}

// The formats decoded into a disk image, each known by its extension or its signature.
struct Decoder {
    const char* label;  // what listings show: "G64"
    NameKind name;      // the name that says it is one
    bool (*signature)(std::span<const std::uint8_t>);
    std::size_t largest;  // the largest file read
    std::optional<DecodedImage> (*decode)(std::span<const std::uint8_t>, std::string&);
    // Decodes as the image is read instead (nullptr: all at once).
    std::optional<DiskImage> (*openLazily)(DiskImage&, std::string&);
};

const std::array<Decoder, 2> kDecoders = {{
    {"G64", NameKind::G64, isG64, kMaxG64Bytes, decodeG64, openG64},
    {"T64", NameKind::T64, isT64, kMaxT64Bytes, decodeT64, nullptr},
}};

}  // namespace

std::optional<DiskImage> decodeContainer(DiskImage image, std::string* error) {
    const NameKind name = nameKindOf(image.path());
    return decodeContainer(std::move(image), name, error);
}

std::optional<DiskImage> decodeContainer(DiskImage image, NameKind name, std::string* error) {
    // A file of an image's size is that image, whatever its first bytes say, unless its
    // name says otherwise: only a file of another size has its first bytes read.
    std::array<std::uint8_t, 8> head{};
    const bool imageSize = formatForSize(image.size()).has_value();
    const bool headRead = !imageSize && image.size() >= 8 && image.readAt(0, head);
    for (const Decoder& d : kDecoders) {
        if (name != d.name && (imageSize || !headRead || !d.signature(head)))
            continue;
        if (image.size() > static_cast<std::int64_t>(d.largest)) {
            if (error)
                *error =
                    std::string(d.label) + " larger than " + std::to_string(d.largest) + " bytes";
            return std::nullopt;
        }
        if (d.openLazily) {
            std::string why;
            std::optional<DiskImage> decoded = d.openLazily(image, why);
            if (!decoded && error)
                *error = why;
            return decoded;
        }
        std::vector<std::uint8_t> file(static_cast<std::size_t>(image.size()));
        if (!image.readAt(0, file)) {
            if (error)
                *error = "cannot read the whole file";
            return std::nullopt;
        }
        std::string why;
        std::optional<DecodedImage> decoded = d.decode(file, why);
        if (!decoded) {
            if (error)
                *error = why;
            return std::nullopt;
        }
        DiskImage result = DiskImage::fromBytes(image.path(), std::move(decoded->bytes));
        result.setSource(d.label, std::move(decoded->notes), std::move(decoded->remarks));
        return result;
    }
    return image;
}

std::optional<DiskImage> openImage(const Location& where, std::string* error) {
    std::optional<DiskImage> image = openSource(where, error);
    if (!image)
        return image;
    return decodeContainer(std::move(*image), where.nameKind(), error);
}

std::optional<DiskImage> openImage(const std::string& path, std::string* error) {
    // A path with no archive in it and no image as its folder names a file of its own:
    // opening it is all the asking there is.
    const std::size_t slash = path.find_last_of('/');
    const bool plain = !mayNameArchive(path) &&
                       (slash == std::string::npos ||
                        !isImageName(nameKindOf(std::string_view(path).substr(0, slash))));
    const Location where = plain ? Location::file(path) : locate(path);
    if (where.hasSubDirectory())
        return DiskImage::open(path, error);  // no file: says why
    return openImage(where, error);
}

bool isImageFile(const std::string& path) {
    if (!mayNameArchive(path))
        return true;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           archiveKind(path) == ArchiveKind::None;
}

bool imageExists(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISREG(st.st_mode);
    return mayNameArchive(path) && splitArchivePath(path).has_value();
}

void forEachArchiveImage(
    const std::string& archive,
    const std::function<bool(const std::string& path, std::optional<DiskImage>& image,
                             const std::string& error)>& use,
    const std::function<void(const std::string& note)>& note, const StoredMembers* stored) {
    ArchiveVisitor visitor;
    visitor.image = [&](const std::string& name,
                        std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
        const std::string path = memberPath(archive, name);
        if (stored && stored->image && bytes)
            stored->image(path, *bytes);
        std::string error;
        std::optional<DiskImage> image =
            decodeContainer(DiskImage::fromBytes(path, std::move(bytes)), &error);
        return use(path, image, error);
    };
    visitor.lazyImage = [&](const std::string& name, std::int64_t size,
                            std::unique_ptr<ByteSource> source) {
        const std::string path = memberPath(archive, name);
        std::string error;
        std::optional<DiskImage> image =
            decodeContainer(DiskImage::fromSource(path, size, std::move(source)), &error);
        return use(path, image, error);
    };
    if (stored) {
        // The stored bytes are wanted: every image member comes whole.
        if (stored->image)
            visitor.lazyImage = nullptr;
        if (stored->other) {
            visitor.otherWanted = stored->otherWanted;
            visitor.other = [&](const std::string& name,
                                std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
                return stored->other(memberPath(archive, name), *bytes);
            };
        }
    }
    visitor.note = note;
    readArchive(archive, visitor);
}

std::string imageFolder(const std::string& path) {
    if (mayNameArchive(path)) {
        if (const std::optional<ArchivePath> split = splitArchivePath(path))
            return folderPart(split->archive);
    }
    return folderPart(path);
}

}  // namespace qv
