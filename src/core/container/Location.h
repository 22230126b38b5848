#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// What a file's name says it holds, told by its extension in any letter case.
enum class NameKind : std::uint8_t {
    Other,  // no extension the program knows: the wrong-extension question decides
    D64,
    D71,
    D81,
    G64,         // decoded into a D64
    T64,         // decoded into a D64
    Archive,     // members of its own: .zip, .7z, .rar, .lha, .tar, .tar.gz, .tgz, .tar.xz, ...
    Compressed,  // one compressed image: .gz, .bz2, .xz, .lzma (not .tar.gz)
};

// The kind of a file name ("disk.D64", "games.tar.gz", "dir/inner.zip"): its last
// part's extension.
NameKind nameKindOf(std::string_view name);
// True for the image formats read without asking (D64 to T64).
constexpr bool isImageName(NameKind k) {
    return k != NameKind::Other && k != NameKind::Archive && k != NameKind::Compressed;
}
constexpr bool isArchiveName(NameKind k) {
    return k == NameKind::Archive || k == NameKind::Compressed;
}

// What a path names, parsed once where the path enters the program (command line, drop,
// folder walk, index, window): a file, an archive and the chain of members leading to an
// image inside it, and a 1581 or CMD sub-directory inside such an image. The layers
// below take a location and never parse the path again. The name shown for it (in the
// listing, messages, the index) is made here, from the parts, and nowhere else:
//
//   /c64/disk.d64                          file
//   /c64/games.zip/disk2/last ninja.d64    archive, members {"disk2/last ninja.d64"}
//   /c64/outer.zip/inner.7z/disk.d64       archive, members {"inner.7z", "disk.d64"}
//   /c64/work.d81/GAMES                    file, sub-directory "GAMES"
//   /c64/games.zip/work.d81/GAMES          archive, members {"work.d81"}, "GAMES"
class Location {
  public:
    // Where the bytes it names are.
    enum class Kind : std::uint8_t {
        Missing,     // nothing there
        Folder,      // a folder: its files are listed
        File,        // a file of its own: an image (or what the extension question decides)
        Archive,     // an archive file: its image members are listed, it is no image itself
        Compressed,  // a compressed image file: its content is the image
        Member,      // an image (or a compressed image) inside an archive
    };

    Location() = default;

    // A file the caller knows is there, with its size (-1: not known), as a folder walk
    // finds it: nothing is asked of the file system. Its kind follows from its name: an
    // archive, a compressed image or a file of its own.
    static Location file(std::string path, std::int64_t size = -1);
    // A folder a walk is to search.
    static Location folder(std::string path);
    // A name that names nothing there.
    static Location missing(std::string path);
    // The image member of an archive (or of an archive member that is an archive):
    // MEMBER as the archive stores it, SIZE as the archive says (-1: not known). The
    // empty MEMBER of a compressed image names its content: the compressed file itself.
    static Location member(const Location& archive, std::string member, std::int64_t size = -1);
    // The sub-directory NAME of the image at IMAGE.
    static Location subDirectory(const Location& image, std::string name);

    Kind kind() const { return kind_; }
    // The file on the disk: the image, the folder, or the (outermost) archive.
    const std::string& filePath() const { return file_; }
    // The chain of members inside filePath(), outermost first, each named as its archive
    // stores it; empty for anything but a Member.
    const std::vector<std::string>& members() const { return members_; }
    // The chain as one name inside filePath(): "inner.7z/disk.d64".
    std::string memberPath() const;
    // The sub-directory's partition name; empty when the location names a whole image.
    const std::string& subDirectoryName() const { return subDirectory_; }
    bool hasSubDirectory() const { return !subDirectory_.empty(); }
    // What the image's name says it is: the file's, or the innermost member's name.
    NameKind nameKind() const { return nameKind_; }
    // The image's size as the file system or the archive told it; -1 when not known.
    std::int64_t size() const { return size_; }

    // The name shown wherever the location is shown:
    // FILE, FILE/MEMBER/..., and /SUBDIRECTORY after either.
    const std::string& shown() const { return shown_; }

    // The location of the whole image a sub-directory lies in (itself for any other).
    Location image() const;
    // An image in an archive or compressed: read-only, held in memory.
    bool inArchive() const { return kind_ == Kind::Member || kind_ == Kind::Compressed; }
    // A disk image file of its own, one that could be written.
    bool isOwnFile() const { return kind_ == Kind::File; }
    // The folder on the disk the image lies in, ending with a separator: that of the
    // archive for an image inside one.
    std::string folderOnDisk() const;

    bool operator==(const Location& other) const {
        return shown_ == other.shown_ && kind_ == other.kind_;
    }

  private:
    friend Location locate(const std::string& path);
    void compose();

    Kind kind_ = Kind::Missing;
    NameKind nameKind_ = NameKind::Other;
    std::int64_t size_ = -1;
    std::string file_;
    std::vector<std::string> members_;
    std::string subDirectory_;
    std::string shown_;
};

// Parses a path typed, dropped or stored: asks the file system what it must, and no
// more (one stat for a file of its own; for a path into an archive the stat of the
// archive). A path IMAGE/NAME whose IMAGE is an image (a file, or an archive's member)
// and that names no file of its own is the sub-directory NAME of IMAGE; a path
// ARCHIVE/MEMBER whose leading part is an archive file is that member (the archive is
// not opened to look it up, except to tell a member from a sub-directory when the
// name could be either). Anything else that is not there is Missing.
Location locate(const std::string& path);

// The members of an archive as the archive reader names them ("inner.zip/disk.d64")
// split into the chain of a location: after each part that names an archive.
std::vector<std::string> memberChain(std::string_view memberPath);

}  // namespace qv
