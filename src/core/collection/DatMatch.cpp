// The lists of known files in the index: adding them, and matching them against the
// images, archive members, other files and the files on the images.

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "collection/CollectionIndex.h"
#include "collection/DatFile.h"
#include "collection/Sqlite.h"
#include "collection/Wildcard.h"

namespace qv {
namespace {

// At most this many skip reasons are kept in added.skipped; added.skippedCount still counts every
// one.
constexpr std::size_t kSkippedShown = 20;

// Takes the text after the last '/' or '\\', or the whole path when there is neither: "disk 1/side
// a.d64" gives "side a.d64".
std::string baseName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Goes through FileChecksums so that a CRC listed in a list is written in the same text form as a
// CRC computed for a file.
std::string crcHex(std::uint32_t crc) {
    FileChecksums c;
    c.crc32 = crc;
    return c.crcHex();
}

// Reads the columns in the order kDatColumns names them; a change to either must be made to both.
DatInfo datInfo(const sql::Statement& s) {
    return {s.integer(0),
            s.text(1),
            s.text(2),
            s.text(3),
            s.text(4),
            static_cast<int>(s.integer(5)),
            static_cast<int>(s.integer(6))};
}

constexpr const char* kDatColumns = "id, name, description, version, file, games, roms";

// The type of a file on an image as a file name ends: "prg", "seq", ...
std::string typeSuffix(std::int64_t fileType) {
    // Indexed by the entry's file type: 2 gives "prg", and any value outside 0 to 6 also gives
    // "prg".
    static const char* const kTypes[] = {"del", "seq", "prg", "usr", "rel", "cbm", "dir"};
    return fileType >= 0 && fileType < 7 ? kTypes[fileType] : "prg";
}

// A list's file name may be one of a file on an image: no extension, or a type's.
bool mayLieOnImage(const std::string& name) {
    // Case is folded first, so "GAME", "game.prg" and "Game.SEQ" qualify while "game.d64" does
    // not.
    const std::string base = foldCase(baseName(name));
    const std::size_t dot = base.rfind('.');
    if (dot == std::string::npos)
        return true;
    const std::string ext = base.substr(dot + 1);
    return ext == "prg" || ext == "seq" || ext == "usr" || ext == "rel" || ext == "del";
}

}  // namespace

// The whole list is added in one transaction: every failure path rolls back, so a list is stored
// completely or not at all.
bool CollectionIndex::addDat(const std::string& path, DatAdded& added, std::string& error) {
    added = {};
    if (!begin(error))
        return false;
    std::error_code ec;
    // When the path cannot be made absolute, it is stored as given.
    std::string absolute = std::filesystem::absolute(path, ec).lexically_normal().string();
    if (ec)
        absolute = path;
    sql::Statement insertDat(db_,
                             "INSERT INTO dats(name, description, version, file, games, roms)"
                             " VALUES(?1, ?2, ?3, ?4, 0, 0)");
    sql::Statement insertRom(db_,
                             "INSERT INTO dat_roms(dat_id, game, name, size, crc32, md5, sha1)"
                             " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    sql::Statement findOld(
        db_, std::string("SELECT ") + kDatColumns + " FROM dats WHERE name = ?1 AND id != ?2");
    std::int64_t datId = 0;
    std::string failure;
    DatSink sink;
    // Inserts the list's row with zero counts; its id becomes datId, which every file row then
    // carries. A list without a name takes its file's stem: "lists/c64.dat" is named "c64".
    sink.header = [&](const DatHeader& h) {
        DatInfo& d = added.dat;
        d.name = h.name;
        if (d.name.empty()) {
            d.name = std::filesystem::path(path).stem().string();
        }
        d.description = h.description;
        d.version = h.version;
        d.file = absolute;
        insertDat.bindRef(1, d.name).bindRef(2, d.description).bindRef(3, d.version);
        insertDat.bindRef(4, d.file);
        insertDat.step();
        if (insertDat.result() != SQLITE_DONE)
            failure = sql::lastError(db_);
        insertDat.reset();
        datId = d.id = sqlite3_last_insert_rowid(db_);
    };
    // Games are counted as distinct names, kept as hashes, so a game whose parts come as separate
    // entries counts once.
    std::unordered_set<std::size_t> gameNames;  // a game may come in several parts
    sink.game = [&](DatGame&& g) {
        // Once an insert has failed, the remaining games are dropped while the reader runs to its
        // end; the failure is reported afterwards.
        if (!failure.empty())
            return;
        gameNames.insert(std::hash<std::string>{}(g.name));
        for (const DatRom& r : g.roms) {
            insertRom.bind(1, datId).bindRef(2, g.name).bindRef(3, r.name).bind(4, r.size);
            // A checksum the list lacks is stored as NULL. The CRC is widened to 64 bits so that
            // values above 0x7FFFFFFF stay positive.
            if (r.crc32)
                insertRom.bind(5, static_cast<std::int64_t>(*r.crc32));
            else
                insertRom.bindNull(5);
            if (r.md5)
                insertRom.bindBlobRef(6, *r.md5);
            else
                insertRom.bindNull(6);
            if (r.sha1)
                insertRom.bindBlobRef(7, *r.sha1);
            else
                insertRom.bindNull(7);
            insertRom.step();
            if (insertRom.result() != SQLITE_DONE) {
                failure = sql::lastError(db_);
                // The statement is reset on failure as well, just as after a successful insert.
                insertRom.reset();
                return;
            }
            insertRom.reset();
            ++added.dat.roms;
        }
    };
    sink.skipped = [&](const std::string& why) {
        if (added.skipped.size() < kSkippedShown)
            added.skipped.push_back(why);
        ++added.skippedCount;
    };
    const bool read = readDatFile(path, sink, error);
    // The reader succeeded but the header callback never ran, so no list row exists to hold the
    // files.
    if (read && failure.empty() && datId == 0) {
        error = path + ": the list names no file";
        rollback();
        return false;
    }
    // A reader failure keeps the reader's own message in error; a database failure gets the path
    // as a prefix.
    if (!read || !failure.empty()) {
        if (read)
            error = path + ": " + failure;
        rollback();
        return false;
    }
    added.dat.games = static_cast<int>(gameNames.size());
    // A list of the same name is replaced: its newer version, or the same one again.
    findOld.bind(1, added.dat.name).bind(2, datId);
    std::vector<std::int64_t> old;
    while (findOld.step()) {
        if (!added.replaced)
            added.replaced = datInfo(findOld);
        old.push_back(findOld.integer(0));
    }
    sql::Statement dropRoms(db_, "DELETE FROM dat_roms WHERE dat_id = ?1");
    sql::Statement dropDat(db_, "DELETE FROM dats WHERE id = ?1");
    sql::Statement counts(db_, "UPDATE dats SET games = ?2, roms = ?3 WHERE id = ?1");
    counts.bind(1, datId).bind(2, added.dat.games).bind(3, added.dat.roms);
    // An UPDATE yields no row, so success is judged by the result being SQLITE_DONE.
    bool ok = counts.step() || counts.result() == SQLITE_DONE;
    for (std::int64_t id : old) {
        // A list's files are deleted before the list's own row.
        for (sql::Statement* s : {&dropRoms, &dropDat}) {
            s->bind(1, id);
            s->step();
            ok = ok && s->result() == SQLITE_DONE;
            s->reset();
        }
    }
    if (!ok) {
        error = path + ": " + sql::lastError(db_);
        rollback();
        return false;
    }
    // A failed commit still reports the path, with no explicit rollback.
    if (!commit(error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::vector<DatInfo> CollectionIndex::dats() const {
    std::vector<DatInfo> out;
    sql::Statement s(db_, std::string("SELECT ") + kDatColumns + " FROM dats ORDER BY name, id");
    while (s.step())
        out.push_back(datInfo(s));
    return out;
}

// Loads every listed file into memory and indexes it. Each collection file is then matched against
// those indexes, and each listed file ends up as have, or as missing and possibly also bad.
DatReport CollectionIndex::datReport() const {
    DatReport report;
    struct Rom {
        std::size_t dat;
        std::string game, name, lowerBase;
        std::int64_t size;
        std::optional<std::uint32_t> crc;
        std::string md5, sha1;  // raw bytes; empty when not listed
        std::vector<DatPlace> have, bad;
    };
    std::vector<Rom> roms;
    std::unordered_map<std::int64_t, std::size_t> datOf;
    for (DatInfo& d : dats()) {
        // Maps a list id to its index in report.dats; a file row whose list is absent from this
        // map is skipped below.
        datOf[d.id] = report.dats.size();
        report.dats.push_back({std::move(d), 0, 0, 0});
    }
    // By size and CRC (or, for a file listed without a CRC, by its SHA-1 or MD5), and
    // by name for the damaged copies.
    const auto sizeCrc = [](std::int64_t size, std::uint32_t crc) {
        // Size times a 64-bit constant, XORed with the CRC. Different pairs can share a key, which
        // is why take() compares size and CRC again.
        return static_cast<std::uint64_t>(size) * 0x9E3779B97F4A7C15ULL ^ crc;
    };
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> byCrc;
    std::unordered_map<std::string, std::vector<std::size_t>> byHash, byName;
    bool onImages = false;
    {
        sql::Statement s(db_,
                         "SELECT dat_id, game, name, size, crc32, md5, sha1 FROM dat_roms"
                         " ORDER BY dat_id, id");
        while (s.step()) {
            const auto d = datOf.find(s.integer(0));
            if (d == datOf.end())
                continue;
            Rom r{d->second, s.text(1), s.text(2), {}, s.integer(3),
                  {},        s.blob(5), s.blob(6), {}, {}};
            if (!s.isNull(4))
                r.crc = static_cast<std::uint32_t>(s.integer(4));
            r.lowerBase = foldCase(baseName(r.name));
            onImages = onImages || mayLieOnImage(r.name);
            const std::size_t i = roms.size();
            // Each listed file goes into exactly one checksum index. The "s" and "m" prefixes keep
            // SHA-1 and MD5 keys apart.
            if (r.crc)
                byCrc[sizeCrc(r.size, *r.crc)].push_back(i);
            else if (!r.sha1.empty())
                byHash["s" + r.sha1].push_back(i);
            else
                byHash["m" + r.md5].push_back(i);
            // Every listed file is also indexed by its folded base name, which is how damaged
            // copies are found.
            byName[r.lowerBase].push_back(i);
            roms.push_back(std::move(r));
        }
    }

    // One file of the collection: matched against the lists. Returns whether it is
    // known to one (listed, or a damaged copy of a listed file).
    const auto match = [&](const std::string& path, int entry, const std::string& name,
                           std::int64_t size, std::uint32_t crc, const std::string& md5,
                           const std::string& sha1) {
        const std::string lowerName = foldCase(name);
        bool found = false;
        // Accepts every candidate of equal size (and equal CRC when reached by size and CRC).
        // SHA-1 is compared when both sides have one, otherwise MD5 when both have one, otherwise
        // size and CRC alone decide. One file can satisfy several lists.
        const auto take = [&](const std::vector<std::size_t>& candidates, bool checkCrc) {
            for (std::size_t i : candidates) {
                Rom& r = roms[i];
                if (r.size != size || (checkCrc && r.crc != crc))
                    continue;
                // The stronger checksums where both sides have them.
                if (!r.sha1.empty() && !sha1.empty()
                        ? r.sha1 != sha1
                        : !r.md5.empty() && !md5.empty() && r.md5 != md5)
                    continue;
                found = true;
                // The fourth value is true when the file's name differs from the listed base name.
                r.have.push_back({path, entry, name, baseName(r.name) != name, crcHex(crc)});
            }
        };
        if (const auto c = byCrc.find(sizeCrc(size, crc)); c != byCrc.end())
            take(c->second, true);
        // The hash indexes are only filled by listed files without a CRC, so this lookup is
        // skipped when there are none.
        if (!byHash.empty()) {
            if (const auto h = byHash.find("s" + sha1); !sha1.empty() && h != byHash.end())
                take(h->second, false);
            if (const auto h = byHash.find("m" + md5); !md5.empty() && h != byHash.end())
                take(h->second, false);
        }
        if (found)
            return true;
        // Only when no checksum matched: a file with a listed name and the same size counts as a
        // damaged copy of that listed file.
        const auto n = byName.find(lowerName);
        if (n == byName.end())
            return false;
        bool bad = false;
        for (std::size_t i : n->second) {
            Rom& r = roms[i];
            if (r.size == size) {
                bad = true;
                r.bad.push_back({path, entry, name, baseName(r.name) != name, crcHex(crc)});
            }
        }
        return bad;
    };

    // unmatched and unmatchedImage are kept parallel, index for index.
    std::vector<UnknownFile> unmatched;        // images and other files, in path order
    std::vector<std::int64_t> unmatchedImage;  // the image id of each (0: another file)
    // Images first, then the other files (their id 0): the same columns of each.
    for (const char* query :
         {"SELECT id, path, file_size, crc32, ifnull(md5, x''), ifnull(sha1, x'') FROM images"
          " WHERE crc32 IS NOT NULL ORDER BY path",
          "SELECT 0, path, size, crc32, ifnull(md5, x''), ifnull(sha1, x'') FROM other_files"
          " WHERE crc32 IS NOT NULL ORDER BY path"}) {
        sql::Statement files(db_, query);
        while (files.step()) {
            const std::string path = files.text(1);
            const std::int64_t size = files.integer(2);
            const auto crc = static_cast<std::uint32_t>(files.integer(3));
            // An entry of -1 marks a whole file, not a file on an image.
            if (!match(path, -1, baseName(path), size, crc, files.blob(4), files.blob(5))) {
                unmatched.push_back({path, size, crcHex(crc)});
                unmatchedImage.push_back(files.integer(0));
            }
        }
    }
    // The files on the images, when a list names files that may lie on one. An image
    // holding a known file is no unknown one.
    std::unordered_set<std::int64_t> holdsKnown;
    // Walks the files on the images only when some listed name can be one of theirs, since every
    // entry of every image is read.
    if (onImages) {
        sql::Statement entries(db_,
                               "SELECT e.image_id, i.path, e.position, e.name_text, e.file_type,"
                               " e.content_length, e.crc32, e.sha1 FROM entries e JOIN images i"
                               " ON i.id = e.image_id ORDER BY i.path, e.position");
        while (entries.step()) {
            // The name is the entry's name plus its type: "GAME" of type 2 becomes "GAME.prg". No
            // MD5 is passed, so only SHA-1 can refine a match.
            const std::string name = entries.text(3) + "." + typeSuffix(entries.integer(4));
            if (match(entries.text(1), static_cast<int>(entries.integer(2)), name,
                      entries.integer(5), static_cast<std::uint32_t>(entries.integer(6)), {},
                      entries.blob(7)))
                holdsKnown.insert(entries.integer(0));
        }
    }
    // An image drops out of the unknown list when any file on it matched; other files (id 0) stay
    // unknown.
    for (std::size_t i = 0; i < unmatched.size(); ++i) {
        if (unmatchedImage[i] == 0 || !holdsKnown.count(unmatchedImage[i]))
            report.unknown.push_back(std::move(unmatched[i]));
    }

    // A listed file with a copy counts only as have. Without one it is missing, and it is also bad
    // when a damaged copy was seen, so bad is part of missing. The bad item is a copy because item
    // is moved into missing afterwards.
    for (Rom& r : roms) {
        DatCounts& counts = report.dats[r.dat];
        DatItem item{counts.dat.name, r.game, r.name, r.size, r.crc ? crcHex(*r.crc) : "", {}};
        if (!r.have.empty()) {
            ++counts.have;
            item.places = std::move(r.have);
            report.have.push_back(std::move(item));
            continue;
        }
        ++counts.missing;
        if (!r.bad.empty()) {
            ++counts.bad;
            DatItem bad = item;
            bad.places = std::move(r.bad);
            report.bad.push_back(std::move(bad));
        }
        report.missing.push_back(std::move(item));
    }
    return report;
}

}  // namespace qv
