#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "collection/ImageScan.h"

struct sqlite3;

namespace qv {

// The version of the index schema this program reads and writes (PRAGMA user_version).
// The schema is described in CollectionIndex.cpp; any change to it raises the number.
inline constexpr int kIndexSchemaVersion = 4;
// The words of the message that refuses a reader an index of an earlier schema version
// (which an update rebuilds).
inline constexpr const char* kEarlierSchemaWords = "of an earlier version of the program";
// PRAGMA application_id of an index: "QVIX".
inline constexpr std::int32_t kIndexApplicationId = 0x51564958;

struct KnownImage {
    std::int64_t id = 0;
    FileStamp stamp;
};

// One search result: a file whose name or GEOS class matched, or a disk whose name or
// id did (entry -1 then, and line is the disk's header line).
struct SearchHit {
    std::string path;
    std::string field;  // "name", "class", "disk name", "disk id"
    int entry = -1;
    std::string line;
    std::string name;
    std::string type;
    int blocks = 0;
    std::string geosClass;
    std::string format;   // "D64", "D71", "D81"
    std::string rawName;  // the name's PETSCII bytes as the directory holds them
};

// Images that are the same disk.
struct ImageGroup {
    std::string hash;  // hex
    int entries = 0;   // files on each of the disks
    std::vector<std::string> paths;
};

struct FileCopy {
    std::string path;
    int entry = 0;
    std::string line;
};

// A file content that lies on several images.
struct FileGroup {
    std::string hash;
    std::int64_t length = 0;
    int blocks = 0;
    int images = 0;  // distinct images holding it
    std::vector<FileCopy> copies;
};

struct DupeReport {
    std::vector<ImageGroup> images;  // most copies first
    std::vector<FileGroup> files;    // largest first
};

// A list of known files (a DAT file) as the index keeps it.
struct DatInfo {
    std::int64_t id = 0;
    std::string name, description, version;
    std::string file;  // where it was read from
    int games = 0, roms = 0;
};

struct DatAdded {
    DatInfo dat;
    std::optional<DatInfo> replaced;   // the list of the same name it took the place of
    std::vector<std::string> skipped;  // the first entries left out, "FILE:LINE: why"
    int skippedCount = 0;              // all of them
};

// Where a file of a list lies in the collection: a file of its own (an image, an
// archive's member, another file), or a file on an image.
struct DatPlace {
    std::string path;      // the file, or the image holding it
    int entry = -1;        // the file's position on the image; -1: the file itself
    std::string name;      // its own name: the file's, or the entry's with its type ("ELITE.prg")
    bool renamed = false;  // its name is not the list's
    std::string crc;       // its CRC-32 (8 hex digits)
};

// One file of a list, with the places it lies (have) or its damaged copies (bad).
struct DatItem {
    std::string dat, game, name;
    std::int64_t size = 0;
    std::string crc;  // as listed; empty when the list gives none
    std::vector<DatPlace> places;
};

// A file of the collection that no list knows.
struct UnknownFile {
    std::string path;
    std::int64_t size = 0;
    std::string crc;
};

struct DatCounts {
    DatInfo dat;
    int have = 0, missing = 0, bad = 0;
};

// The collection against its lists: have (matched by size and checksums), missing (in
// a list, nowhere in the collection), bad (a file whose name and size are a listed
// file's but whose checksums are not), unknown (in no list: images, archive members
// and other files that match nothing and hold no file that does).
struct DatReport {
    std::vector<DatCounts> dats;
    std::vector<DatItem> have, missing, bad;
    std::vector<UnknownFile> unknown;
};

struct IndexCounts {
    std::int64_t images = 0, entries = 0, problems = 0;
};

// The collection index: an SQLite database of images, their entries and their
// problems. A file that is not an index, one of another schema version, a read-only
// or a locked one is refused with a message and left as it is.
class CollectionIndex {
  public:
    enum class Access { Read, Update };

    // Opens an index; Update creates it when the file does not exist (or is empty).
    // busyMs: how long to wait for another process's lock before giving up.
    static std::unique_ptr<CollectionIndex> open(const std::string& file, Access access,
                                                 std::string& error, int busyMs = 2000);
    ~CollectionIndex();
    CollectionIndex(const CollectionIndex&) = delete;
    CollectionIndex& operator=(const CollectionIndex&) = delete;

    const std::string& file() const { return file_; }
    // The schema version of the earlier program's index that opening for an update
    // rebuilt (empty, to be filled again by the update); 0 when there was none.
    int rebuiltFrom() const { return rebuiltFrom_; }

    // One write transaction; nothing is visible to others (or kept after a crash)
    // before commit.
    [[nodiscard]] bool begin(std::string& error);
    [[nodiscard]] bool commit(std::string& error);
    void rollback();

    // Every image of the index by path.
    std::unordered_map<std::string, KnownImage> knownImages() const;
    // Writes an image with its entries and problems, replacing what the index held for
    // its path. Inside a transaction.
    [[nodiscard]] bool store(const ScannedImage& image, std::string& error);
    [[nodiscard]] bool remove(std::int64_t imageId, std::string& error);
    // The archives read that held no image, with the stamp they had then: they are not
    // read again until they change. Only an index opened for updates keeps them.
    std::unordered_map<std::string, FileStamp> archivesWithoutImage() const;
    // Notes or forgets such an archive. Inside a transaction.
    [[nodiscard]] bool rememberArchiveWithoutImage(const std::string& path, const FileStamp& stamp,
                                                   std::string& error);
    [[nodiscard]] bool forgetArchive(const std::string& path, std::string& error);

    // The files of the collection that are no images but may be listed in a list of
    // known files, by path; and writing and removing one. Inside a transaction.
    std::unordered_map<std::string, KnownImage> knownOtherFiles() const;
    [[nodiscard]] bool storeOtherFile(const std::string& path, const FileStamp& stamp,
                                      const std::optional<FileChecksums>& sums, std::string& error);
    [[nodiscard]] bool removeOtherFile(std::int64_t id, std::string& error);

    // Reads a DAT file and keeps it, in a transaction of its own; it takes the place
    // of a list of the same name. False with error ("FILE:LINE: reason") when it is no
    // list or is broken; the index is then unchanged.
    [[nodiscard]] bool addDat(const std::string& path, DatAdded& added, std::string& error);
    std::vector<DatInfo> dats() const;
    // Matches every list against the collection; nothing is read but the index.
    DatReport datReport() const;

    IndexCounts counts() const;
    // How a search finds the images to match: through the trigram index where the
    // pattern allows it, or by reading every image's keys (the same hits, slower; for
    // comparing the two).
    enum class SearchWay { KeyIndex, Scan };
    // File names (both character sets), GEOS classes, disk names and ids that match a
    // shell-style pattern without regard to case; in path and entry order.
    std::vector<SearchHit> search(const std::string& pattern,
                                  SearchWay way = SearchWay::KeyIndex) const;
    // Identical images, and file contents on more than one image whose chains hold at
    // least minBlocks blocks (empty files never count).
    DupeReport dupes(int minBlocks) const;

  private:
    CollectionIndex() = default;
    bool prepareWrites(std::string& error);
    bool rebuild(std::string& error);

    sqlite3* db_ = nullptr;
    std::string file_;
    bool writer_ = false;  // opened for updates: write-ahead log while open
    int rebuiltFrom_ = 0;
    struct Writes;
    std::unique_ptr<Writes> writes_;
};

}  // namespace qv
