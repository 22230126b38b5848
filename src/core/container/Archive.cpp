#include "container/Archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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

// Which of the compression filters libarchive unpacks itself. One that it would hand to
// an external program (its answer is then a warning) is left out: no program is run.
struct Filters {
    bool bzip2 = false;
    bool xz = false;
    bool lzma = false;
};

const Filters& ownFilters() {
    static const Filters f = [] {
        Filters got;
        Reader probe(archive_read_new());
        if (probe) {
            got.bzip2 = archive_read_support_filter_bzip2(probe.get()) == ARCHIVE_OK;
            got.xz = archive_read_support_filter_xz(probe.get()) == ARCHIVE_OK;
            got.lzma = archive_read_support_filter_lzma(probe.get()) == ARCHIVE_OK;
        }
        return got;
    }();
    return f;
}

// A reader for KIND that reads nothing but what the program needs: the archive formats,
// the raw content of a compressed image, and the compression filters libarchive has in
// itself.
Reader openReader(ArchiveKind kind, const Source& source) {
    Reader a(archive_read_new());
    if (!a)
        return nullptr;
    archive_read_support_filter_gzip(a.get());
    const Filters& filters = ownFilters();
    if (filters.bzip2)
        archive_read_support_filter_bzip2(a.get());
    if (filters.xz)
        archive_read_support_filter_xz(a.get());
    if (filters.lzma)
        archive_read_support_filter_lzma(a.get());
    if (kind == ArchiveKind::Compressed) {
        archive_read_support_format_raw(a.get());
    } else {
        archive_read_support_format_zip(a.get());
        archive_read_support_format_7zip(a.get());
        archive_read_support_format_tar(a.get());
        archive_read_support_format_rar(a.get());
        archive_read_support_format_rar5(a.get());
        archive_read_support_format_lha(a.get());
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

std::string sizeText(std::int64_t bytes) {
    return std::to_string(bytes) + " bytes";
}

// What a member handed on carries to the one who asked for the read.
struct Sink {
    // Called with each image member; false ends the read.
    std::function<bool(const std::string& name, std::int64_t size, SharedBytes bytes)> image;
    std::function<void(std::string note)> note;
    // Called instead with a member of a declared size, unpacked as it is read.
    std::function<bool(const std::string& name, std::int64_t size, std::unique_ptr<ByteSource>)>
        lazy;
    // Other members wanted (by their stored name), and where they go; unset: none.
    std::function<bool(const std::string& storedName)> otherWanted;
    std::function<bool(const std::string& name, SharedBytes bytes)> other;
};

// The current member of an open archive, unpacked front to back as far as reads reach,
// while the read stays on it.
struct MemberState {
    archive* a = nullptr;  // nullptr once the read has moved on
    std::int64_t made = 0;
    bool ended = false;
    std::string error;
};

class MemberSource : public ByteSource {
  public:
    explicit MemberSource(std::shared_ptr<MemberState> state) : state_(std::move(state)) {}
    void make(std::int64_t offset, std::int64_t length, std::vector<std::uint8_t>& bytes) override {
        MemberState& s = *state_;
        const std::int64_t want = std::min<std::int64_t>(offset + length, std::ssize(bytes));
        while (s.a && !s.ended && s.made < want) {
            const std::int64_t room = std::ssize(bytes) - s.made;
            const la_ssize_t n =
                archive_read_data(s.a, bytes.data() + s.made,
                                  static_cast<std::size_t>(std::min<std::int64_t>(room, 65536)));
            if (n < 0) {
                s.error = archiveError(s.a);
                s.ended = true;
            } else if (n == 0) {
                s.error =
                    "unpacks to " + std::to_string(s.made) + " bytes, fewer than its header says";
                s.ended = true;
            } else {
                s.made += n;
            }
        }
    }

  private:
    std::shared_ptr<MemberState> state_;
};

// One read of an archive (and of the archives inside it), with what it has spent.
struct Pass {
    Sink sink;
    const std::string* only = nullptr;  // the one member wanted; nullptr: all
    bool namesOnly = false;             // an image whose size is declared is not unpacked
    bool done = false;                  // the read ends: what was asked is found, or spent
    int members = 0;         // looked at so far, those of archives inside the archive included
    std::int64_t spent = 0;  // bytes unpacked that are not images
    std::string top;         // the archive's path

    // Counts BYTES unpacked that hold no image; false (told once) when the budget is spent.
    bool charge(std::int64_t bytes) {
        spent += bytes;
        if (spent <= ArchiveLimits::workBudget())
            return true;
        if (!done) {
            sink.note(top + ": more than " + sizeText(ArchiveLimits::workBudget()) +
                      " unpacked that hold no image: the rest is not read");
        }
        done = true;
        return false;
    }
};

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

enum class DataRead { Ok, TooLarge, MoreThanDeclared, Failed };

// The current member's data, at most LIMIT bytes and, when its header declares a size,
// not one byte more than that: a member that unpacks to more is stopped there.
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
        const std::int64_t total = static_cast<std::int64_t>(out.size()) + n;
        if (total > limit)
            return DataRead::TooLarge;
        if (declared >= 0 && total > declared)
            return DataRead::MoreThanDeclared;
        out.insert(out.end(), chunk, chunk + n);
    }
}

// Whether passing over a member costs unpacking it: a compressed stream (.tar.gz) or a
// format whose members may share one (7z, rar). A zip or a plain tar seeks past it.
bool passingUnpacks(archive* a) {
    const int format = archive_format(a) & ARCHIVE_FORMAT_BASE_MASK;
    return archive_filter_count(a) > 1 || format == ARCHIVE_FORMAT_7ZIP ||
           format == ARCHIVE_FORMAT_RAR || format == ARCHIVE_FORMAT_RAR_V5 ||
           format == ARCHIVE_FORMAT_LHA;
}

// Passes over the current member. Where that unpacks it, what it unpacks is charged
// unless it is an image (of a size an image can have): an image passed over on the way
// to another, or only named, is the listing's work, not waste. False when the archive is
// damaged there (error set) or the budget is spent.
bool passOver(archive* a, Pass& pass, std::string& error, bool charged = true) {
    if (!passingUnpacks(a) || !charged)
        return archive_read_data_skip(a) >= ARCHIVE_WARN || (error = archiveError(a), false);
    std::uint8_t chunk[65536];
    for (;;) {
        const la_ssize_t n = archive_read_data(a, chunk, sizeof chunk);
        if (n == 0)
            return true;
        if (n < 0) {
            error = archiveError(a);
            return false;
        }
        if (!pass.charge(n))
            return false;
    }
}

// Whether a member (or an archive member holding more) is on the way to the one wanted.
bool leadsTo(const std::string& name, bool archive, const Pass& pass) {
    if (!pass.only)
        return true;
    if (*pass.only == name)
        return true;
    return archive && pass.only->size() > name.size() &&
           pass.only->compare(0, name.size(), name) == 0 && (*pass.only)[name.size()] == '/';
}

void hand(const std::string& name, std::int64_t size, SharedBytes bytes, Pass& pass) {
    if (!pass.sink.image(name, size, std::move(bytes)) || (pass.only && *pass.only == name))
        pass.done = true;
}

// Gives each member of one archive a name of its own: the first of a stored name keeps
// it, the second is NAME;2, the third NAME;3, skipping a name that a member already has.
class UniqueNames {
  public:
    std::string operator()(const std::string& stored) {
        int& n = seen_[stored];
        std::string name = ++n == 1 ? stored : stored + ";" + std::to_string(n);
        while (!given_.insert(name).second)
            name = stored + ";" + std::to_string(++n);
        return name;
    }

  private:
    std::unordered_map<std::string, int> seen_;
    std::unordered_set<std::string> given_;
};

void scan(const Source& source, ArchiveKind kind, const std::string& shown,
          const std::string& selfName, int depth, Pass& pass);

// The one content of a compressed image: an image when its size is one.
void scanCompressed(archive* a, const std::string& shown, const std::string& selfName, Pass& pass) {
    archive_entry* entry = nullptr;
    if (archive_read_next_header(a, &entry) < ARCHIVE_WARN) {
        pass.sink.note(shown + ": " + headerFailure(a, "not readable"));
        return;
    }
    auto bytes = std::make_shared<Bytes>();
    std::string error;
    const std::int64_t limit = ArchiveLimits::maxMemberBytes();
    switch (readData(a, -1, limit, *bytes, error)) {
        case DataRead::TooLarge:
        case DataRead::MoreThanDeclared:
            pass.sink.note(shown + ": unpacks to more than " + sizeText(limit) +
                           ", more than any image: not unpacked");
            pass.charge(limit);
            return;
        case DataRead::Failed:
            pass.sink.note(shown + ": damaged: " + error);
            pass.charge(static_cast<std::int64_t>(bytes->size()));
            return;
        case DataRead::Ok:
            break;
    }
    const auto size = static_cast<std::int64_t>(bytes->size());
    if (!formatForSize(size)) {
        pass.sink.note(shown + ": holds " + sizeText(size) + ", not a disk image: skipped");
        pass.charge(size);
        return;
    }
    hand(selfName, size, std::move(bytes), pass);
}

// The members of an archive with members of its own.
void scanMembers(archive* a, const std::string& shown, const std::string& selfName, int depth,
                 Pass& pass) {
    const std::string prefix = selfName.empty() ? "" : selfName + "/";
    const std::int64_t limit = ArchiveLimits::maxMemberBytes();
    UniqueNames unique;
    int count = 0;
    archive_entry* entry = nullptr;
    const auto damaged = [&](const std::string& where, const std::string& error) {
        pass.sink.note(where + ": damaged: " + error);
    };
    while (!pass.done) {
        const int r = archive_read_next_header(a, &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r < ARCHIVE_WARN) {
            pass.sink.note(
                shown + ": " +
                headerFailure(a, "damaged" + (count ? " after " + std::to_string(count) + " members"
                                                    : std::string())));
            break;
        }
        ++count;
        if (++pass.members > ArchiveLimits::kMaxMembers) {
            pass.sink.note(shown + ": more than " + std::to_string(ArchiveLimits::kMaxMembers) +
                           " members: the rest are not read");
            pass.done = true;
            break;
        }
        std::string error;
        const char* stored = archive_entry_pathname(entry);
        if (archive_entry_filetype(entry) != AE_IFREG || !stored || !*stored) {
            if (!passOver(a, pass, error) && !pass.done) {
                damaged(shown, error);
                break;
            }
            continue;
        }
        const std::string own = unique(stored);
        const std::string name = prefix + own;
        const std::string where = shown + "/" + own;
        const ArchiveKind inner = archiveKind(stored);
        const bool image = isOwnExtension(upperExtension(stored));
        // A file that is no image but that the reader wants as it is (a program file).
        const bool other = !image && inner == ArchiveKind::None && pass.sink.other &&
                           pass.sink.otherWanted && pass.sink.otherWanted(stored);
        // Anything else is passed over without a word, as is what does not lead to the
        // one wanted.
        const bool wanted = (image || other || inner != ArchiveKind::None) &&
                            leadsTo(name, inner != ArchiveKind::None, pass);
        const bool encrypted = wanted && archive_entry_is_encrypted(entry);
        const std::int64_t declared =
            archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
        const bool tooDeep = wanted && depth >= 1 && inner == ArchiveKind::Archive;
        const bool tooLarge = wanted && (image || other) && declared > limit;
        const bool innerTooLarge =
            wanted && inner != ArchiveKind::None && declared > ArchiveLimits::kMaxInnerArchive;
        const bool listedOnly =
            wanted && image && pass.namesOnly && declared >= 0 && !encrypted && !tooLarge;
        if (encrypted)
            pass.sink.note(where + ": encrypted (no password is asked for): not unpacked");
        else if (tooDeep)
            pass.sink.note(where +
                           ": nested too deep (an archive inside an archive inside an archive): "
                           "not opened");
        else if (tooLarge)
            pass.sink.note(where + ": " + sizeText(declared) +
                           ", more than any image: not unpacked");
        else if (innerTooLarge)
            pass.sink.note(where + ": an archive of more than " +
                           sizeText(ArchiveLimits::kMaxInnerArchive) + ": not opened");
        if (listedOnly)
            hand(name, declared, nullptr, pass);
        if (!wanted || encrypted || tooDeep || tooLarge || innerTooLarge || listedOnly) {
            const bool anImage = image && !encrypted && declared >= 0 && declared <= limit;
            if (!passOver(a, pass, error, !anImage) && !pass.done) {
                damaged(where, error);
                break;
            }
            continue;
        }
        if (pass.sink.lazy && !other && inner == ArchiveKind::None && declared >= 0) {
            // Unpacked only as far as the reader of the image reads it.
            auto state = std::make_shared<MemberState>();
            state->a = a;
            const bool more = pass.sink.lazy(name, declared, std::make_unique<MemberSource>(state));
            state->a = nullptr;
            if (!more || (pass.only && *pass.only == name))
                pass.done = true;
            if (!state->error.empty()) {
                damaged(where, state->error);
                break;
            }
            continue;
        }
        auto bytes = std::make_shared<Bytes>();
        const std::int64_t most =
            inner != ArchiveKind::None ? ArchiveLimits::kMaxInnerArchive : limit;
        const DataRead got = readData(a, declared, most, *bytes, error);
        const auto size = static_cast<std::int64_t>(bytes->size());
        if (got != DataRead::Ok || inner != ArchiveKind::None || other) {
            // Bytes that do not become an image are the archive's work.
            if (!pass.charge(got == DataRead::Ok ? size : size + 1))
                break;
        }
        if (got == DataRead::Failed) {
            damaged(where, error);
            break;
        }
        if (got == DataRead::MoreThanDeclared) {
            pass.sink.note(where + ": unpacks to more than the " + sizeText(declared) +
                           " its header says: not unpacked");
            if (!passOver(a, pass, error) && !pass.done) {
                damaged(where, error);
                break;
            }
            continue;
        }
        if (got == DataRead::TooLarge) {
            pass.sink.note(inner != ArchiveKind::None
                               ? where + ": an archive of more than " + sizeText(most) +
                                     ": not opened"
                               : where + ": unpacks to more than " + sizeText(most) +
                                     ", more than any image: not unpacked");
            if (!passOver(a, pass, error) && !pass.done) {
                damaged(where, error);
                break;
            }
            continue;
        }
        if (inner != ArchiveKind::None) {
            // A compressed image is one image wherever it lies; an archive is opened
            // inside another one, not deeper.
            scan(Source{nullptr, bytes.get()}, inner, where, name, depth + 1, pass);
            continue;
        }
        if (other) {
            if (!pass.sink.other(name, std::move(bytes)))
                pass.done = true;
            continue;
        }
        hand(name, size, pass.namesOnly ? nullptr : std::move(bytes), pass);
    }
}

void scan(const Source& source, ArchiveKind kind, const std::string& shown,
          const std::string& selfName, int depth, Pass& pass) {
    Reader a = openReader(kind, source);
    if (!a) {
        pass.sink.note(shown + ": cannot be read");
        return;
    }
    try {
        if (kind == ArchiveKind::Compressed) {
            scanCompressed(a.get(), shown, selfName, pass);
        } else {
            scanMembers(a.get(), shown, selfName, depth, pass);
        }
    } catch (const std::bad_alloc&) {
        pass.sink.note(shown + ": not enough memory to unpack it");
        pass.done = true;
    }
}

void scanFile(const std::string& path, Pass& pass) {
    pass.top = path;
    scan(Source{&path, nullptr}, archiveKind(path), path, "", 0, pass);
}

// The member read last, so that a window that opens the same image again (or another
// window of it) does not read the archive again. An archive is known by its path, size
// and modification time.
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

struct LastMember {
    std::mutex mutex;
    std::string archive;
    std::string member;
    Stamp stamp;
    SharedBytes bytes;
};

LastMember& lastMember() {
    static LastMember last;
    return last;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The extensions of the compression filters: NAME.tar.EXT is an archive, NAME.EXT one
// compressed file.
bool isCompressionExtension(const std::string& e) {
    return e == ".GZ" || e == ".BZ2" || e == ".XZ" || e == ".LZMA";
}

}  // namespace

std::int64_t ArchiveLimits::maxMemberBytes() {
    return largestImageSize() + kMemberMargin;
}

std::int64_t ArchiveLimits::workBudget() {
    return 64 * 1024 * 1024 + maxMemberBytes();
}

ArchiveKind archiveKind(const std::string& path) {
    const std::string e = upperExtension(path);
    if (!isArchiveExtension(e))
        return ArchiveKind::None;
    if (!isCompressionExtension(e))
        return ArchiveKind::Archive;
    const std::string name = path.substr(0, path.size() - e.size());
    return upperExtension(name) == ".TAR" ? ArchiveKind::Archive : ArchiveKind::Compressed;
}

std::string memberPath(const std::string& archive, const std::string& name) {
    return name.empty() ? archive : archive + "/" + name;
}

void readArchive(const std::string& path, const ArchiveVisitor& visitor) {
    Pass pass;
    pass.sink.image = [&](const std::string& name, std::int64_t, SharedBytes bytes) {
        return visitor.image(name, std::move(bytes));
    };
    pass.sink.note = [&](std::string note) {
        if (visitor.note)
            visitor.note(note);
    };
    pass.sink.lazy = visitor.lazyImage;
    pass.sink.otherWanted = visitor.otherWanted;
    pass.sink.other = visitor.other;
    scanFile(path, pass);
}

ArchiveListing listArchive(const std::string& path) {
    ArchiveListing listing;
    Pass pass;
    pass.namesOnly = true;
    pass.sink.image = [&](const std::string& name, std::int64_t size, SharedBytes) {
        listing.images.push_back({name, size});
        return true;
    };
    pass.sink.note = [&](std::string note) { listing.notes.push_back(std::move(note)); };
    scanFile(path, pass);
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
        if (dot != std::string_view::npos && part.size() - dot <= 5) {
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
    LastMember& last = lastMember();
    {
        std::lock_guard lock(last.mutex);
        if (last.bytes && last.archive == archivePath && last.member == member &&
            last.stamp == *stamp)
            return last.bytes;
    }
    Pass pass;
    pass.only = &member;
    SharedBytes found;
    std::vector<std::string> notes;
    pass.sink.image = [&](const std::string& name, std::int64_t, SharedBytes bytes) {
        if (name != member)
            return true;
        found = std::move(bytes);
        return false;
    };
    pass.sink.note = [&](std::string note) { notes.push_back(std::move(note)); };
    scanFile(archivePath, pass);
    if (found) {
        std::lock_guard lock(last.mutex);
        last.archive = archivePath;
        last.member = member;
        last.stamp = *stamp;
        last.bytes = found;
        return found;
    }
    // Why it was not read. The note about the member, else about an archive it lies in (nested too
    // deep, encrypted, too large), else about the archive itself (damaged before the member, too
    // many members, its budget spent).
    const std::string shown = memberPath(archivePath, member);
    for (std::size_t end = shown.size(); end != std::string::npos && end > archivePath.size();
         end = shown.rfind('/', end - 1)) {
        const std::string subject = shown.substr(0, end) + ": ";
        for (const std::string& note : notes) {
            if (note.compare(0, subject.size(), subject) == 0) {
                error = note.substr(subject.size());
                return nullptr;
            }
        }
    }
    for (const std::string& note : notes) {
        if (note.compare(0, archivePath.size() + 2, archivePath + ": ") == 0) {
            error = note.substr(archivePath.size() + 2);
            if (error.compare(0, 7, "damaged") == 0)
                error = "damaged: the archive cannot be read this far (" + note + ")";
            return nullptr;
        }
    }
    // A member of the archive whose data broke off ended the reading there: the member
    // asked for may lie behind it. (A damaged archive or compressed image inside it ends
    // only its own reading.)
    const std::string prefix = archivePath + "/";
    for (const std::string& note : notes) {
        const std::size_t colon = note.find(": damaged", prefix.size());
        if (note.compare(0, prefix.size(), prefix) != 0 || colon == std::string::npos)
            continue;
        const std::string name = note.substr(prefix.size(), colon - prefix.size());
        if (name.find('/') == std::string::npos && archiveKind(name) == ArchiveKind::None) {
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
        if (!isArchiveFile(p)) {
            out.push_back(p);
            continue;
        }
        ArchiveListing listing = listArchive(p);
        for (const ArchiveMember& m : listing.images)
            out.push_back(memberPath(p, m.name));
        if (notes)
            notes->insert(notes->end(), listing.notes.begin(), listing.notes.end());
    }
    return out;
}

std::string withoutCopyNumber(const std::string& path) {
    const std::size_t semicolon = path.rfind(';');
    if (semicolon == std::string::npos || semicolon + 1 == path.size() ||
        path.find('/', semicolon) != std::string::npos)
        return path;
    for (std::size_t i = semicolon + 1; i < path.size(); ++i) {
        if (path[i] < '0' || path[i] > '9')
            return path;
    }
    return path.substr(0, semicolon);
}

bool isArchiveFile(const std::string& path) {
    return archiveKind(path) != ArchiveKind::None && isRegularFile(path);
}

}  // namespace qv
