#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image/DiskImage.h"

namespace qv {

// Disk images inside archives (.zip, .7z, .rar, .lha/.lzh, .tar and .tar compressed with
// gzip, bzip2 or xz) and single compressed images (.d64.gz, .d64.bz2, .d64.xz, or any
// such file whose content has an image's size). An image inside an archive is named
// ARCHIVE/MEMBER ("games.zip/disk2/last ninja.d64"); an archive inside an archive adds
// its own member name ("outer.zip/inner.zip/disk.d64"); a compressed image is named by
// its own path ("diskid.d64.gz", or "outer.zip/diskid.d64.gz"). When an archive holds
// two members of the same name, the second is NAME;2, the third NAME;3 and so on, in the
// archive's order, so that every member has a path of its own.
//
// Archives are only ever read, front to back, once for all their images: each image is
// handed on as the read passes it, so memory holds one member, not the archive. Nothing
// is unpacked to the file system, and a member's name (one that climbs out with "../" or
// starts at the root) is shown as it is and never used as a path of a file.

// The limits against hostile archives.
struct ArchiveLimits {
    // The most members (of any kind, those of an archive inside it included) looked at
    // per archive; the rest are not read.
    static constexpr int kMaxMembers = 10000;
    // A member larger than the largest image plus this margin is not unpacked.
    static constexpr std::int64_t kMemberMargin = 64 * 1024;
    // An archive inside an archive is unpacked into memory up to this size.
    static constexpr std::int64_t kMaxInnerArchive = 32 * 1024 * 1024;
    // The most bytes unpacked: the largest image the program reads plus the margin.
    static std::int64_t maxMemberBytes();
    // The bytes an archive may unpack that do not become an image: archives inside it,
    // members passed over in a compressed stream, members stopped for their size. The
    // read ends with a note when they are spent: 64 MiB plus the limit of one member.
    static std::int64_t workBudget();
};

enum class ArchiveKind {
    None,        // not an archive by its extension
    Archive,     // members of its own: .zip, .7z, .rar, .lha, .lzh, .tar, .tar.gz, .tgz, ...
    Compressed,  // one compressed image: .gz, .bz2, .xz, .lzma
};

// Told by the name alone.
ArchiveKind archiveKind(const std::string& path);

// One image member of an archive.
struct ArchiveMember {
    std::string name;        // its own name ("disk2/last ninja.d64"; nested: "inner.zip/disk.d64";
                             // the second of a name: "disk.d64;2")
    std::int64_t size = -1;  // unpacked size; -1 when the archive does not say
};

struct ArchiveListing {
    // The members that are images of a format the program reads, in the archive's order.
    std::vector<ArchiveMember> images;
    // What was not read and why, one line each, the path first: a member too large,
    // encrypted or nested too deep, too many members, a damaged archive, a compressed
    // file whose content is not an image.
    std::vector<std::string> notes;
};

// The path an image member is shown, given and stored by: ARCHIVE/NAME, or the archive
// itself for the content of a compressed image (empty name).
std::string memberPath(const std::string& archive, const std::string& name);

// One read of an archive, front to back. image is called with each image member as the
// read passes it (name as in ArchiveMember; bytes: its content, shared so that a reader
// may keep it while it is used) and ends the read when it returns false; note with each
// thing not read, as in ArchiveListing. The member's bytes are let go when image returns,
// unless it keeps them.
struct ArchiveVisitor {
    std::function<bool(const std::string& name, std::shared_ptr<const std::vector<std::uint8_t>>)>
        image;
    std::function<void(const std::string& note)> note;
    // When set, an image member whose size its header declares is handed here instead,
    // as a source that unpacks it only as far as it is read (a listing reads the
    // directory track and stops there). The source reads nothing once the call returns.
    std::function<bool(const std::string& name, std::int64_t size, std::unique_ptr<ByteSource>)>
        lazyImage;
    // When set, a member that is neither an image nor an archive and whose stored name
    // otherWanted accepts (a program file a list of known files may name) is unpacked and
    // handed to other as an image is: named the same way, no larger than an image may be,
    // its bytes counted against the archive's work budget. other returning false ends
    // the read.
    std::function<bool(const std::string& storedName)> otherWanted;
    std::function<bool(const std::string& name, std::shared_ptr<const std::vector<std::uint8_t>>)>
        other;
};
void readArchive(const std::string& path, const ArchiveVisitor& visitor);

// The image members of the archive at PATH (a regular file), learnt from one read that
// unpacks no member it need not. For a compressed image the one member has the empty
// name when its content has an image's size.
ArchiveListing listArchive(const std::string& path);

// An ARCHIVE/MEMBER path split at the archive: the longest leading part of the path that
// is a regular file with an archive extension, and the rest. nullopt for a path that
// names a file of its own or holds no archive.
struct ArchivePath {
    std::string archive;
    std::string member;  // empty: the archive itself (a compressed image)
};
std::optional<ArchivePath> splitArchivePath(const std::string& path);

// The archive a path names an image of, told by the name alone (no file is looked at):
// the leading part up to the first folder or file with an archive extension; nullopt
// when there is none.
std::optional<std::string> archiveOfMember(const std::string& path);

// The bytes of one image: MEMBER of ARCHIVE (empty MEMBER: the content of a compressed
// image), from one read that stops at it. The member read last is kept for the next
// call (a window that opens the same image again). nullptr on failure, with error set
// to a reason.
std::shared_ptr<const std::vector<std::uint8_t>> readArchiveMember(const std::string& archive,
                                                                   const std::string& member,
                                                                   std::string& error);

// A list of paths with every archive replaced by its image members as ARCHIVE/MEMBER
// paths, in the archive's order (a compressed image stays as it is when its content is
// an image). Everything else is kept as it is. What an archive holds that is not listed
// is appended to notes, when given.
std::vector<std::string> expandArchives(const std::vector<std::string>& paths,
                                        std::vector<std::string>* notes = nullptr);

// The name a member path has in its archive: without the ";N" that tells a second
// member of the same name apart ("set.tar/x.d64;2" is "set.tar/x.d64"). Its extension is
// the member's own.
std::string withoutCopyNumber(const std::string& path);

// True for a path that names an archive file (a regular file with an archive extension):
// its images are read by readArchive, not opened as one image.
bool isArchiveFile(const std::string& path);

}  // namespace qv
