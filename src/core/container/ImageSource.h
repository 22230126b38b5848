#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "container/Location.h"
#include "image/DiskImage.h"

namespace qv {

// Opens the image at a location, read-only, wherever its bytes are: a file of its own,
// a compressed image or an archive's member; for a sub-directory, the image that holds
// it (which sub-directory to read is the caller's). G64 and T64 images are decoded as
// decodeContainer says. On failure returns nullopt and, when given, sets error to a
// short reason.
std::optional<DiskImage> openImage(const Location& where, std::string* error = nullptr);

// The same for a path, located first: a path that names a sub-directory
// ("IMAGE.d81/NAME") names no image and is not opened.
std::optional<DiskImage> openImage(const std::string& path, std::string* error = nullptr);

// True when the path names a disk image file of its own, one that could be written; false
// for an image inside an archive or a compressed image, which are read-only.
bool isImageFile(const std::string& path);

// True when the path names an image that can be opened: a regular file, or a member
// path inside an archive that is a regular file (the member itself is not looked up).
bool imageExists(const std::string& path);

// The folder of the file an image lies in, ending with a separator: the folder of the
// archive for an image inside one (ARCHIVE/MEMBER names no folder on the disk).
std::string imageFolder(const std::string& path);

// An opened image as the readers read it: a G64 or T64 (known by its extension in any
// letter case, or by its signature when its size is no disk image's) decoded into a disk
// image in memory that remembers what it was decoded from; any other image as it is.
// nullopt, with error set, for such a file that cannot be decoded.
std::optional<DiskImage> decodeContainer(DiskImage image, std::string* error = nullptr);
// The same when the image's name is known already.
std::optional<DiskImage> decodeContainer(DiskImage image, NameKind name,
                                         std::string* error = nullptr);

// Each image of the archive file at ARCHIVE, opened as the one read of the archive passes
// it (decoded like any image: a G64 member is a G64), with the path it is named by
// (ARCHIVE/MEMBER). image is nullopt, with error set, for a member that cannot be
// decoded. use returning false ends the read; note gets what the archive holds that is
// not read, as the read finds it.
//
// stored, when given, asks the read for the bytes as the archive stores them: each image
// member is then unpacked whole and shown to stored.image before it is opened, and the
// members stored.otherWanted accepts by their stored name (files that are no images)
// go to stored.other, named ARCHIVE/MEMBER too.
struct StoredMembers {
    std::function<void(const std::string& path, const std::vector<std::uint8_t>& bytes)> image;
    std::function<bool(const std::string& storedName)> otherWanted;
    std::function<bool(const std::string& path, const std::vector<std::uint8_t>& bytes)> other;
};
void forEachArchiveImage(
    const std::string& archive,
    const std::function<bool(const std::string& path, std::optional<DiskImage>& image,
                             const std::string& error)>& use,
    const std::function<void(const std::string& note)>& note,
    const StoredMembers* stored = nullptr);

}  // namespace qv
