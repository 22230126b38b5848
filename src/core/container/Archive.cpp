#include "container/Archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <string_view>

#include "image/Detection.h"
#include "image/DiskFormat.h"

namespace qv {
namespace {

using Bytes = std::vector<std::uint8_t>;
using SharedBytes = std::shared_ptr<const Bytes>;

// Where an archive's bytes come from: its file, or the memory an outer archive's member
// was unpacked into.
struct Source {
    const std::string* file = nullptr;
    const Bytes* memory = nullptr;
};

struct ReaderDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;

// A reader for KIND that reads nothing but what the program needs: the three archive
// formats, the raw content of a compressed image, and gzip; no external program is run.
Reader openReader(ArchiveKind kind, const Source& source) {
    Reader a(archive_read_new());
    if (!a)
        return nullptr;
    archive_read_support_filter_gzip(a.get());
    if (kind == ArchiveKind::Compressed) {
        archive_read_support_format_raw(a.get());
    } else {
        archive_read_support_format_zip(a.get());
        archive_read_support_format_7zip(a.get());
        archive_read_support_format_tar(a.get());
    }
    const int r = source.memory ? archive_read_open_memory(a.get(), source.memory->data(),
                                                           source.memory->size())
                                : archive_read_open_filename(a.get(), source.file->c_str(), 65536);
    (void)r;  // a file that cannot be opened as an archive fails at its first header
    return a;
}

std::string archiveError(archive* a) {
    const char* e = archive_error_string(a);
    return e && *e ? e : "unreadable";
}

// What an archive that stops at a header says: an encrypted header (a 7z with its names
// encrypted) is no damage, and no password is asked for.
std::string headerFailure(archive* a, const std::string& damaged) {
    std::string e = archiveError(a);
    std::string lower = e;
    for (char& c : lower)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower.find("encrypt") != std::string::npos)
        return "encrypted (no password is asked for): not unpacked";
    return damaged + ": " + e;
}

enum class DataRead { Ok, TooLarge, Failed };

// The current member's data, at most LIMIT bytes; a member that unpacks to more is
// stopped there (TooLarge), whatever its header claims.
DataRead readData(archive* a, std::int64_t declared, std::int64_t limit, Bytes& out,
                  std::string& error) {
    out.clear();
    if (declared > 0 && declared <= limit)
        out.reserve(static_cast<std::size_t>(declared));
    std::uint8_t chunk[16384];
    for (;;) {
        const la_ssize_t n = archive_read_data(a, chunk, sizeof chunk);
        if (n == 0)
            return DataRead::Ok;
        if (n < 0) {
            error = archiveError(a);
            return DataRead::Failed;
        }
        if (static_cast<std::int64_t>(out.size()) + n > limit)
            return DataRead::TooLarge;
        out.insert(out.end(), chunk, chunk + n);
    }
}

struct Found {
    std::string name;
    std::int64_t size = -1;
    SharedBytes bytes;
};

struct ScanOut {
    std::vector<Found> images;
    std::vector<std::string> notes;
};

struct ScanRequest {
    bool keepBytes = false;
    const std::string* only = nullptr;  // the one member wanted; nullptr: all
    std::int64_t budget = 0;            // bytes kept at most
    bool done = false;                  // the member wanted was found
    int members = 0;  // looked at so far, those of archives inside the archive included
};

std::string sizeText(std::int64_t bytes) {
    return std::to_string(bytes) + " bytes";
}

// Whether a member (or an archive member holding more) is on the way to the one wanted.
bool leadsTo(const std::string& name, bool archive, const ScanRequest& req) {
    if (!req.only)
        return true;
    if (*req.only == name)
        return true;
    return archive && req.only->size() > name.size() &&
           req.only->compare(0, name.size(), name) == 0 && (*req.only)[name.size()] == '/';
}

void keep(Found& f, Bytes&& bytes, ScanRequest& req) {
    f.size = static_cast<std::int64_t>(bytes.size());
    if (req.keepBytes && f.size <= req.budget) {
        req.budget -= f.size;
        f.bytes = std::make_shared<const Bytes>(std::move(bytes));
    }
}

void scan(const Source& source, ArchiveKind kind, const std::string& shown,
          const std::string& selfName, int depth, ScanRequest& req, ScanOut& out);

// The one content of a compressed image: an image when its size is one.
void scanCompressed(archive* a, const std::string& shown, const std::string& selfName,
                    ScanRequest& req, ScanOut& out) {
    archive_entry* entry = nullptr;
    if (archive_read_next_header(a, &entry) < ARCHIVE_WARN) {
        out.notes.push_back(shown + ": " + headerFailure(a, "not readable"));
        return;
    }
    Bytes bytes;
    std::string error;
    const std::int64_t limit = ArchiveLimits::maxMemberBytes();
    switch (readData(a, -1, limit, bytes, error)) {
        case DataRead::TooLarge:
            out.notes.push_back(shown + ": unpacks to more than " + sizeText(limit) +
                                ", more than any image: not unpacked");
            return;
        case DataRead::Failed:
            out.notes.push_back(shown + ": damaged: " + error);
            return;
        case DataRead::Ok:
            break;
    }
    if (!formatForSize(static_cast<std::int64_t>(bytes.size()))) {
        out.notes.push_back(shown + ": holds " + sizeText(static_cast<std::int64_t>(bytes.size())) +
                            ", not a disk image: skipped");
        return;
    }
    Found f{selfName, -1, nullptr};
    keep(f, std::move(bytes), req);
    out.images.push_back(std::move(f));
    if (req.only && *req.only == selfName)
        req.done = true;
}

// The members of an archive with members of its own.
void scanMembers(archive* a, const std::string& shown, const std::string& selfName, int depth,
                 ScanRequest& req, ScanOut& out) {
    const std::string prefix = selfName.empty() ? "" : selfName + "/";
    const std::int64_t limit = ArchiveLimits::maxMemberBytes();
    int count = 0;
    archive_entry* entry = nullptr;
    while (!req.done) {
        const int r = archive_read_next_header(a, &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r < ARCHIVE_WARN) {
            out.notes.push_back(
                shown + ": " +
                headerFailure(a, "damaged" + (count ? " after " + std::to_string(count) + " members"
                                                    : std::string())));
            break;
        }
        ++count;
        if (++req.members > ArchiveLimits::kMaxMembers) {
            out.notes.push_back(shown + ": more than " +
                                std::to_string(ArchiveLimits::kMaxMembers) +
                                " members: the rest are not read");
            break;
        }
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        const char* stored = archive_entry_pathname(entry);
        if (!stored || !*stored)
            continue;
        const std::string name = prefix + stored;
        const std::string where = shown + "/" + stored;
        const ArchiveKind inner = archiveKind(stored);
        const bool image = isOwnExtension(upperExtension(stored));
        // Anything else is skipped without a word, as is what does not lead to the one wanted.
        if ((!image && inner == ArchiveKind::None) ||
            !leadsTo(name, inner != ArchiveKind::None, req))
            continue;
        if (archive_entry_is_encrypted(entry)) {
            out.notes.push_back(where + ": encrypted (no password is asked for): not unpacked");
            continue;
        }
        const std::int64_t declared =
            archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
        if (inner != ArchiveKind::None) {
            // A compressed image is one image wherever it lies; an archive is opened
            // inside another one, not deeper.
            if (depth >= 1 && inner == ArchiveKind::Archive) {
                out.notes.push_back(where +
                                    ": nested too deep (an archive inside an archive inside an "
                                    "archive): not opened");
                continue;
            }
            Bytes bytes;
            std::string error;
            const DataRead got =
                declared > ArchiveLimits::kMaxInnerArchive
                    ? DataRead::TooLarge
                    : readData(a, declared, ArchiveLimits::kMaxInnerArchive, bytes, error);
            if (got == DataRead::TooLarge) {
                out.notes.push_back(where + ": an archive of more than " +
                                    sizeText(ArchiveLimits::kMaxInnerArchive) + ": not opened");
                continue;
            }
            if (got == DataRead::Failed) {
                out.notes.push_back(where + ": damaged: " + error);
                break;
            }
            scan(Source{nullptr, &bytes}, inner, where, name, depth + 1, req, out);
            continue;
        }
        if (declared > limit) {
            out.notes.push_back(where + ": " + sizeText(declared) +
                                ", more than any image: not unpacked");
            continue;
        }
        Found f{name, declared, nullptr};
        if (req.keepBytes || declared < 0) {
            Bytes bytes;
            std::string error;
            const DataRead got = readData(a, declared, limit, bytes, error);
            if (got == DataRead::TooLarge) {
                out.notes.push_back(where + ": unpacks to more than " + sizeText(limit) +
                                    ", more than any image: not unpacked");
                continue;
            }
            if (got == DataRead::Failed) {
                out.notes.push_back(where + ": damaged: " + error);
                break;
            }
            keep(f, std::move(bytes), req);
        }
        out.images.push_back(std::move(f));
        if (req.only && *req.only == name)
            req.done = true;
    }
}

void scan(const Source& source, ArchiveKind kind, const std::string& shown,
          const std::string& selfName, int depth, ScanRequest& req, ScanOut& out) {
    Reader a = openReader(kind, source);
    if (!a) {
        out.notes.push_back(shown + ": cannot be read");
        return;
    }
    if (kind == ArchiveKind::Compressed) {
        scanCompressed(a.get(), shown, selfName, req, out);
    } else {
        scanMembers(a.get(), shown, selfName, depth, req, out);
    }
}

ScanOut scanFile(const std::string& path, ScanRequest& req) {
    ScanOut out;
    scan(Source{&path, nullptr}, archiveKind(path), path, "", 0, req, out);
    return out;
}

// The archives read last, with their images' bytes, so that the images of one archive
// listed one after another (or by a few index workers at once) unpack it once. An
// archive is known by its path, size and modification time.
struct Stamp {
    std::int64_t size = -1;
    std::int64_t mtime = 0;
    bool operator==(const Stamp&) const = default;
};

std::optional<Stamp> stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Stamp{st.st_size,
                 static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

struct CachedArchive {
    std::string path;
    Stamp stamp;
    bool ready = false;
    ScanOut contents;
};

class ArchiveCache {
  public:
    static constexpr std::size_t kArchives = 3;
    static constexpr std::int64_t kBudget = 32 * 1024 * 1024;  // bytes kept per archive

    std::shared_ptr<const CachedArchive> get(const std::string& path, const Stamp& stamp) {
        std::unique_lock lock(mutex_);
        for (const auto& c : entries_) {
            if (c->path == path && c->stamp == stamp) {
                std::shared_ptr<CachedArchive> found = c;
                ready_.wait(lock, [&] { return found->ready; });
                return found;
            }
        }
        auto entry = std::make_shared<CachedArchive>();
        entry->path = path;
        entry->stamp = stamp;
        entries_.push_front(entry);
        lock.unlock();
        ScanRequest req;
        req.keepBytes = true;
        req.budget = kBudget;
        ScanOut contents;
        try {
            contents = scanFile(path, req);
        } catch (const std::bad_alloc&) {
            // Those waiting for this archive must not wait for ever.
            contents = {};
            contents.notes.push_back(path + ": not enough memory to unpack it");
        }
        lock.lock();
        entry->contents = std::move(contents);
        entry->ready = true;
        // The oldest archives that are read completely make room.
        while (entries_.size() > kArchives) {
            const auto old = std::find_if(entries_.rbegin(), entries_.rend(),
                                          [](const auto& c) { return c->ready; });
            if (old == entries_.rend())
                break;
            entries_.erase(std::next(old).base());
        }
        ready_.notify_all();
        return entry;
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::shared_ptr<CachedArchive>> entries_;
};

ArchiveCache& cache() {
    static ArchiveCache c;
    return c;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::int64_t ArchiveLimits::maxMemberBytes() {
    return largestImageSize() + kMemberMargin;
}

ArchiveKind archiveKind(const std::string& path) {
    const std::string e = upperExtension(path);
    if (!isArchiveExtension(e))
        return ArchiveKind::None;
    if (e != ".GZ")
        return ArchiveKind::Archive;
    const std::string name = path.substr(0, path.size() - e.size());
    return upperExtension(name) == ".TAR" ? ArchiveKind::Archive : ArchiveKind::Compressed;
}

ArchiveListing listArchive(const std::string& path) {
    ArchiveListing listing;
    ScanOut out;
    if (archiveKind(path) == ArchiveKind::Compressed) {
        // The content is unpacked to learn its size: kept for the listing that follows.
        if (const std::optional<Stamp> stamp = stampOf(path))
            out = cache().get(path, *stamp)->contents;
    } else {
        ScanRequest req;
        out = scanFile(path, req);
    }
    for (const Found& f : out.images)
        listing.images.push_back({f.name, f.size});
    listing.notes = std::move(out.notes);
    return listing;
}

std::optional<ArchivePath> splitArchivePath(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string head = path.substr(0, slash);
        if (archiveKind(head) == ArchiveKind::None)
            continue;
        if (isRegularFile(head))
            return ArchivePath{head, path.substr(slash + 1)};
    }
    return std::nullopt;
}

std::optional<std::string> archiveOfMember(const std::string& path) {
    // Every image opened passes here: no text is made unless an extension is short enough.
    const std::string_view p(path);
    std::size_t start = 0;
    while (start < p.size()) {
        std::size_t end = p.find('/', start);
        if (end == std::string_view::npos)
            end = p.size();
        const std::string_view part = p.substr(start, end - start);
        const std::size_t dot = part.rfind('.');
        if (dot != std::string_view::npos && part.size() - dot <= 4) {
            std::string e(part.substr(dot));
            for (char& c : e)
                c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            if (isArchiveExtension(e))
                return path.substr(0, end);
        }
        start = end + 1;
    }
    return std::nullopt;
}

SharedBytes readArchiveMember(const std::string& archivePath, const std::string& member,
                              std::string& error) {
    const std::optional<Stamp> stamp = stampOf(archivePath);
    if (!stamp) {
        error = "no such file";
        return nullptr;
    }
    const std::shared_ptr<const CachedArchive> c = cache().get(archivePath, *stamp);
    for (const Found& f : c->contents.images) {
        if (f.name != member)
            continue;
        if (f.bytes)
            return f.bytes;
        // More than the archive's share of memory: this one member is read alone.
        ScanRequest req;
        req.keepBytes = true;
        req.only = &member;
        req.budget = ArchiveLimits::maxMemberBytes();
        ScanOut one = scanFile(archivePath, req);
        for (Found& g : one.images) {
            if (g.name == member && g.bytes)
                return g.bytes;
        }
        error = one.notes.empty() ? "cannot be unpacked" : one.notes.front();
        return nullptr;
    }
    // The note about the member, else about the archive it lies in (nested too deep,
    // encrypted, too large) or the archive whose damage ended the reading before it.
    const std::string shown = member.empty() ? archivePath : archivePath + "/" + member;
    for (std::size_t end = shown.size(); end != std::string::npos && end >= archivePath.size();
         end = end == 0 ? std::string::npos : shown.rfind('/', end - 1)) {
        const std::string subject = shown.substr(0, end) + ": ";
        for (const std::string& note : c->contents.notes) {
            if (note.compare(0, subject.size(), subject) == 0) {
                error = note.substr(subject.size());
                return nullptr;
            }
        }
    }
    // Damage before it ended the reading: the member was never reached.
    for (const std::string& note : c->contents.notes) {
        if (note.compare(0, archivePath.size(), archivePath) == 0 &&
            note.find(": damaged") != std::string::npos) {
            error = "damaged: the archive cannot be read this far (" + note + ")";
            return nullptr;
        }
    }
    error = "not an image in " + archivePath;
    return nullptr;
}

std::vector<std::string> expandArchives(const std::vector<std::string>& paths,
                                        std::vector<std::string>* notes) {
    std::vector<std::string> out;
    out.reserve(paths.size());
    for (const std::string& p : paths) {
        if (archiveKind(p) == ArchiveKind::None || !isRegularFile(p)) {
            out.push_back(p);
            continue;
        }
        ArchiveListing listing = listArchive(p);
        for (const ArchiveMember& m : listing.images)
            out.push_back(m.name.empty() ? p : p + "/" + m.name);
        if (notes)
            notes->insert(notes->end(), listing.notes.begin(), listing.notes.end());
    }
    return out;
}

}  // namespace qv
