#include "collection/CollectionIndex.h"

#include <sqlite3.h>

#include <string.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "collection/Sqlite.h"
#include "collection/Wildcard.h"

namespace qv {
namespace {

// Schema version 4.
//
// images     one row per image file. disk_name, disk_id and dos_version are the raw
//            PETSCII bytes of the header; the *_text columns their display text in
//            the Upper/Graphics (and _ul: Upper/Lower) character set, UTF-8. mtime is
//            in nanoseconds of the file clock; dos_type 0 marks an image that could not
//            be used (then it has no entries and hash is NULL); format names the disk
//            format ("D64", "D71", "D81"; empty for an unusable image). hash: 16 bytes of
//            XXH3-128 over the header fields and every entry's type, name, block count,
//            content hash and GEOS info block, in directory order, so that the
//            placement of blocks, unused blocks and error bytes do not count.
//            Its entries have the ids first_entry .. first_entry + entry_count - 1.
//            file_size, crc32, md5, sha1: the image file's own bytes as stored (an
//            archive's member unpacked, a G64 as it is), to find it in lists of known
//            files; NULL when they could not be read.
// entries    one row per listed directory entry, position from 0 in listing order.
//            name: the 16 raw bytes; name_text / name_text_ul: between the quotes in
//            either character set; line: the entry line as a listing shows it.
//            content_length and content_hash (XXH3-128) cover exactly the bytes the
//            file's chain delivers; for a GEOS VLIR file the records in index order,
//            each framed by its 4-byte length (all ones for an absent record).
//            chain_blocks counts the blocks of every chain plus the info block;
//            chain_sound is 0 when a chain loops, breaks, or shares a block.
//            crc32 and sha1: CRC-32 and SHA-1 of the same bytes as content_hash.
// image_keys one row per image (image_id is its id, first_entry its first entry's):
//            the case-folded texts a search matches, as one text of records, each
//            ended by 0x1E, their fields parted by 0x1F: first the disk's (name in
//            either character set, id; an empty record for an image that could not
//            be used), then one per entry in id order (name in either character set,
//            GEOS class). The second character set's name is left empty where it folds
//            to the first's, as most names do: the text to scan is then half as long. A search
//            reads this narrow table alone, skips the images whose text lacks the pattern's plain
//            part, and looks up only what matched.
// key_index  an FTS5 index of image_keys.keys by trigrams (kept by triggers): a search
//            whose pattern holds a plain part of three characters or more reads only
//            the images whose keys hold every trigram of it.
// other_files  the files of a collection that are no images but may be listed in a
//            list of known files (.prg, .tap, ...): path, stamp and checksums. One in
//            an archive is ARCHIVE/MEMBER with its own size and the archive's time.
// dats       the lists of known files added (DAT files): name, version, where it was
//            read from; dat_roms their files, each with its game, name, size and the
//            checksums the list gives (NULL where it gives none).
// problems   what an image holds that is not as it should be: kind ("loop",
//            "bad link", "crosslink", "block count", "directory loop", "file limit",
//            "unsupported size"), the entry position (-1: the disk), the block, a text.
//
// An update writes through a write-ahead log with synchronous=NORMAL: a commit costs
// no wait for the disk, and a process killed at any moment still leaves the
// committed batches (the log is replayed when the index is next opened). When the
// writer closes, the index returns to a plain rollback journal, so that at rest it is
// one file that can also be read from read-only media.
const char* const kSchema = R"(
CREATE TABLE images(
    id INTEGER PRIMARY KEY,
    path TEXT NOT NULL UNIQUE,
    size INTEGER NOT NULL,
    mtime INTEGER NOT NULL,
    dos_type INTEGER NOT NULL,
    format TEXT NOT NULL,
    tracks INTEGER NOT NULL,
    error_info INTEGER NOT NULL,
    geos_disk INTEGER NOT NULL,
    disk_name BLOB NOT NULL,
    disk_id BLOB NOT NULL,
    dos_version BLOB NOT NULL,
    disk_name_text TEXT NOT NULL,
    disk_name_text_ul TEXT NOT NULL,
    disk_id_text TEXT NOT NULL,
    header_line TEXT NOT NULL,
    blocks_free INTEGER NOT NULL,
    directory_end TEXT NOT NULL,
    hash BLOB,
    first_entry INTEGER NOT NULL,
    entry_count INTEGER NOT NULL,
    file_size INTEGER,
    crc32 INTEGER,
    md5 BLOB,
    sha1 BLOB);
CREATE INDEX images_hash ON images(hash);
CREATE TABLE entries(
    id INTEGER PRIMARY KEY,
    image_id INTEGER NOT NULL,
    position INTEGER NOT NULL,
    slot_offset INTEGER NOT NULL,
    name BLOB NOT NULL,
    name_text TEXT NOT NULL,
    name_text_ul TEXT NOT NULL,
    line TEXT NOT NULL,
    type_byte INTEGER NOT NULL,
    type_text TEXT NOT NULL,
    file_type INTEGER NOT NULL,
    closed INTEGER NOT NULL,
    locked INTEGER NOT NULL,
    blocks INTEGER NOT NULL,
    first_track INTEGER NOT NULL,
    first_sector INTEGER NOT NULL,
    geos_class TEXT,
    geos_type INTEGER,
    content_length INTEGER NOT NULL,
    content_hash BLOB NOT NULL,
    chain_blocks INTEGER NOT NULL,
    chain_sound INTEGER NOT NULL,
    crc32 INTEGER NOT NULL,
    sha1 BLOB NOT NULL);
CREATE TABLE image_keys(
    image_id INTEGER PRIMARY KEY,
    first_entry INTEGER NOT NULL,
    keys TEXT NOT NULL);
CREATE TABLE problems(
    id INTEGER PRIMARY KEY,
    image_id INTEGER NOT NULL,
    entry INTEGER NOT NULL,
    kind TEXT NOT NULL,
    track INTEGER NOT NULL,
    sector INTEGER NOT NULL,
    detail TEXT NOT NULL);
CREATE INDEX problems_image ON problems(image_id);
CREATE VIRTUAL TABLE key_index USING fts5(keys, content='image_keys', content_rowid='image_id',
    tokenize='trigram', detail='none', columnsize=0);
CREATE TRIGGER image_keys_added AFTER INSERT ON image_keys BEGIN
    INSERT INTO key_index(rowid, keys) VALUES(new.image_id, new.keys);
END;
CREATE TRIGGER image_keys_dropped AFTER DELETE ON image_keys BEGIN
    INSERT INTO key_index(key_index, rowid, keys) VALUES('delete', old.image_id, old.keys);
END;
CREATE TABLE other_files(
    id INTEGER PRIMARY KEY,
    path TEXT NOT NULL UNIQUE,
    size INTEGER NOT NULL,
    mtime INTEGER NOT NULL,
    crc32 INTEGER,
    md5 BLOB,
    sha1 BLOB);
CREATE TABLE dats(
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    description TEXT NOT NULL,
    version TEXT NOT NULL,
    file TEXT NOT NULL,
    games INTEGER NOT NULL,
    roms INTEGER NOT NULL);
CREATE TABLE dat_roms(
    id INTEGER PRIMARY KEY,
    dat_id INTEGER NOT NULL,
    game TEXT NOT NULL,
    name TEXT NOT NULL,
    size INTEGER NOT NULL,
    crc32 INTEGER,
    md5 BLOB,
    sha1 BLOB);
CREATE INDEX dat_roms_dat ON dat_roms(dat_id);
)";

bool createSchema(sqlite3* db, std::string& error) {
    const std::string pragmas = "PRAGMA application_id = " + std::to_string(kIndexApplicationId) +
                                "; PRAGMA user_version = " + std::to_string(kIndexSchemaVersion);
    return sql::exec(db, kSchema, &error) && sql::exec(db, pragmas.c_str(), &error);
}

std::string quoted(const std::string& file) {
    return "'" + file + "'";
}

constexpr char kRecordEnd = '\x1e';
constexpr char kFieldEnd = '\x1f';

// Appends the case-folded text; the two separators, should a name hold them, become
// blanks.
void appendKey(std::string& keys, std::string_view text) {
    for (char c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if (c == kRecordEnd || c == kFieldEnd)
            c = ' ';
        keys += c;
    }
}

// Appends the case-folded text of a name's second character set, or nothing when it
// folds to the same text as the first's (just appended from `from` on).
void appendSecondKey(std::string& keys, std::size_t from, std::size_t to, std::string_view text) {
    const std::size_t start = keys.size();
    appendKey(keys, text);
    const std::size_t length = to - from;
    if (keys.size() - start == length && keys.compare(start, length, keys, from, length) == 0)
        keys.resize(start);
}

// The three fields of a record; false when it has fewer.
bool splitRecord(std::string_view record, std::string_view (&fields)[3]) {
    for (int f = 0; f < 2; ++f) {
        const std::size_t end = record.find(kFieldEnd);
        if (end == std::string_view::npos)
            return false;
        fields[f] = record.substr(0, end);
        record.remove_prefix(end + 1);
    }
    fields[2] = record;
    return true;
}

// The trigram index's query for texts that hold `text`: every trigram of it, each
// quoted; empty when it has fewer than three characters.
std::string trigramQuery(std::string_view text) {
    std::vector<std::size_t> starts;  // of each UTF-8 character
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    }
    if (starts.size() < 3)
        return {};
    starts.push_back(text.size());
    std::vector<std::string_view> trigrams;
    for (std::size_t i = 0; i + 3 < starts.size(); ++i)
        trigrams.push_back(text.substr(starts[i], starts[i + 3] - starts[i]));
    std::sort(trigrams.begin(), trigrams.end());
    trigrams.erase(std::unique(trigrams.begin(), trigrams.end()), trigrams.end());
    std::string query;
    for (std::string_view t : trigrams) {
        if (!query.empty())
            query += " AND ";
        query += '"';
        for (char c : t) {
            if (c == '"')
                query += '"';
            query += c;
        }
        query += '"';
    }
    return query;
}

std::string hexOf(const std::string& blob) {
    ContentHash h;
    std::copy_n(blob.begin(), std::min(blob.size(), h.bytes.size()), h.bytes.begin());
    return h.hex();
}

}  // namespace

struct CollectionIndex::Writes {
    sql::Statement image, nextEntry, entry, keys, problem, find, dropImage, dropEntries, dropKeys,
        dropProblems;
    std::string keyText;  // the image's keys, built anew for each
    // The id of the next entry, known from the last image stored in this transaction;
    // 0 when the table must be asked (a new transaction, after a removal or a failure).
    std::int64_t nextEntryId = 0;
};

std::unique_ptr<CollectionIndex> CollectionIndex::open(const std::string& file, Access access,
                                                       std::string& error, int busyMs) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    if (!exists && access == Access::Read) {
        error = quoted(file) + ": no such collection index";
        return nullptr;
    }
    if (exists && !std::filesystem::is_regular_file(file, ec)) {
        error = quoted(file) + ": not a file";
        return nullptr;
    }
    std::unique_ptr<CollectionIndex> index(new CollectionIndex());
    index->file_ = file;
    // A reader opens for writing too when it may: a run killed mid-batch leaves a journal
    // that only a writable connection can roll back. The reader itself writes nothing.
    const int flags = exists ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(file.c_str(), &index->db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK && access == Access::Read && sqlite3_db_readonly(index->db_, "main") == 1)
        rc = SQLITE_READONLY;  // opened read-only anyway: say so below only for updates
    if (rc != SQLITE_OK && access == Access::Read) {
        sqlite3_close(index->db_);
        index->db_ = nullptr;
        rc = sqlite3_open_v2(file.c_str(), &index->db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    }
    if (rc != SQLITE_OK) {
        error = quoted(file) + ": cannot open: " + (index->db_ ? sql::lastError(index->db_) : "");
        return nullptr;
    }
    sqlite3_busy_timeout(index->db_, busyMs);
    sqlite3_extended_result_codes(index->db_, 0);
    if (access == Access::Update && sqlite3_db_readonly(index->db_, "main") == 1) {
        error = quoted(file) + ": the index is read-only; it cannot be updated";
        return nullptr;
    }

    sql::Statement probe(index->db_,
                         "SELECT (SELECT application_id FROM pragma_application_id),"
                         " (SELECT user_version FROM pragma_user_version),"
                         " (SELECT count(*) FROM sqlite_master)");
    const bool row = probe.step();
    rc = probe.valid() ? probe.result() : sqlite3_errcode(index->db_);
    if (!row) {
        if (rc == SQLITE_NOTADB)
            error = quoted(file) + ": not a collection index (not an SQLite database)";
        else if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            error = quoted(file) + ": the index is locked by another process; try again later";
        else
            error = quoted(file) + ": cannot read the index: " + sql::lastError(index->db_);
        return nullptr;
    }
    const std::int64_t appId = probe.integer(0);
    const std::int64_t version = probe.integer(1);
    const std::int64_t objects = probe.integer(2);
    probe = {};
    if (appId == 0 && version == 0 && objects == 0) {
        if (access == Access::Read) {
            error = quoted(file) + ": the index is empty; run an update first";
            return nullptr;
        }
        std::string e;
        // Larger pages: a collection's index holds hundreds of thousands of rows, and a
        // batch then costs a quarter of the page writes (and less b-tree work) than
        // with the default 4 KiB pages. Only an empty database takes it; it changes no
        // row. (The new, empty index stays small, 128 KiB.)
        sql::exec(index->db_, "PRAGMA page_size = 16384");
        if (!index->begin(e)) {
            error = quoted(file) + ": " + e;
            return nullptr;
        }
        if (!createSchema(index->db_, e) || !index->commit(e)) {
            index->rollback();
            error = quoted(file) + ": cannot create the index: " + e;
            return nullptr;
        }
    } else if (appId != kIndexApplicationId) {
        error = quoted(file) + ": not a collection index (an SQLite database of another program)";
        return nullptr;
    } else if (version > kIndexSchemaVersion || version < 1) {
        error = quoted(file) + ": the index has schema version " + std::to_string(version) +
                "; this program reads version " + std::to_string(kIndexSchemaVersion) +
                ". Build a new index in another file";
        return nullptr;
    } else if (version < kIndexSchemaVersion) {
        // An index of an earlier version of the program holds nothing that the images
        // do not: an update builds it anew (every image is read again), a reader is
        // told so and leaves it as it is.
        if (access == Access::Read) {
            error = quoted(file) + ": the index has schema version " + std::to_string(version) +
                    " " + kEarlierSchemaWords + "; an update (quorvane-cli index) rebuilds it";
            return nullptr;
        }
        std::string e;
        if (!index->rebuild(e)) {
            error = quoted(file) + ": cannot rebuild the index of schema version " +
                    std::to_string(version) + ": " + e;
            return nullptr;
        }
        index->rebuiltFrom_ = static_cast<int>(version);
    }
    if (access == Access::Update) {
        // Where the log cannot be had (another process reads just now) the rollback
        // journal stays: slower, just as safe.
        sql::exec(index->db_, "PRAGMA journal_mode = WAL");
        sql::exec(index->db_, "PRAGMA synchronous = NORMAL");
        // A batch of images dirties more pages than the default cache holds; with room
        // for them (32 MiB) the batch is written once, at its commit, not spilled on the
        // way.
        sql::exec(index->db_, "PRAGMA cache_size = -32768");
        // The archives that held no image: a table of its own that readers of the index
        // never need, added to an index of any age without changing its version.
        sql::exec(index->db_,
                  "CREATE TABLE IF NOT EXISTS archives_without_image("
                  "path TEXT PRIMARY KEY, size INTEGER NOT NULL, mtime INTEGER NOT NULL)");
        index->writer_ = true;
    }
    return index;
}

bool CollectionIndex::rebuild(std::string& error) {
    std::vector<std::pair<std::string, std::string>> objects;
    {
        sql::Statement s(db_,
                         "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'"
                         " AND type IN ('table', 'view')");
        while (s.step())
            objects.emplace_back(s.text(0), s.text(1));
    }
    if (!begin(error))
        return false;
    for (const auto& [type, name] : objects) {
        std::string drop =
            "DROP " + std::string(type == "view" ? "VIEW" : "TABLE") + " IF EXISTS \"";
        for (char c : name)
            drop += c == '"' ? std::string("\"\"") : std::string(1, c);
        drop += "\"";
        if (!sql::exec(db_, drop.c_str(), &error)) {
            rollback();
            return false;
        }
    }
    if (!createSchema(db_, error) || !commit(error)) {
        rollback();
        return false;
    }
    // The pages the old tables held go back to the file system, in the larger pages a
    // new index has.
    sql::exec(db_, "PRAGMA page_size = 16384");
    sql::exec(db_, "VACUUM");
    return true;
}

CollectionIndex::~CollectionIndex() {
    writes_.reset();
    // Back to one file at rest; with other readers present the log simply stays.
    if (writer_ && sqlite3_get_autocommit(db_))
        sql::exec(db_, "PRAGMA journal_mode = DELETE");
    sqlite3_close(db_);
}

bool CollectionIndex::begin(std::string& error) {
    if (writes_)
        writes_->nextEntryId = 0;  // another process may have written since
    if (sql::exec(db_, "BEGIN IMMEDIATE", &error))
        return true;
    if (sqlite3_errcode(db_) == SQLITE_BUSY)
        error = "the index is locked by another process; try again later";
    return false;
}

bool CollectionIndex::commit(std::string& error) {
    if (sql::exec(db_, "COMMIT", &error))
        return true;
    rollback();
    return false;
}

void CollectionIndex::rollback() {
    if (writes_)
        writes_->nextEntryId = 0;
    sql::exec(db_, "ROLLBACK");
}

bool CollectionIndex::prepareWrites(std::string& error) {
    if (writes_)
        return true;
    auto w = std::make_unique<Writes>();
    w->image = sql::Statement(
        db_,
        "INSERT INTO images(path, size, mtime, dos_type, tracks, error_info, geos_disk, disk_name,"
        " disk_id, dos_version, disk_name_text, disk_name_text_ul, disk_id_text, header_line,"
        " blocks_free, directory_end, hash, first_entry, entry_count, format, file_size, crc32, "
        "md5,"
        " sha1)"
        " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18,"
        " ?19, ?20, ?21, ?22, ?23, ?24)");
    w->nextEntry = sql::Statement(db_, "SELECT ifnull(max(id), 0) + 1 FROM entries");
    w->entry = sql::Statement(
        db_,
        "INSERT INTO entries(id, image_id, position, slot_offset, name, name_text, name_text_ul,"
        " line, type_byte, type_text, file_type, closed, locked, blocks, first_track,"
        " first_sector, geos_class, geos_type, content_length, content_hash, chain_blocks,"
        " chain_sound, crc32, sha1)"
        " VALUES(?22, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17,"
        " ?18, ?19, ?20, ?21, ?23, ?24)");
    w->keys = sql::Statement(
        db_, "INSERT INTO image_keys(image_id, first_entry, keys) VALUES(?1, ?2, ?3)");
    w->problem = sql::Statement(db_,
                                "INSERT INTO problems(image_id, entry, kind, track, sector, detail)"
                                " VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    w->find = sql::Statement(db_, "SELECT id FROM images WHERE path = ?1");
    w->dropImage = sql::Statement(db_, "DELETE FROM images WHERE id = ?1");
    w->dropEntries = sql::Statement(
        db_,
        "DELETE FROM entries WHERE id BETWEEN (SELECT first_entry FROM images WHERE id = ?1)"
        " AND (SELECT first_entry + entry_count - 1 FROM images WHERE id = ?1)");
    w->dropKeys = sql::Statement(db_, "DELETE FROM image_keys WHERE image_id = ?1");
    w->dropProblems = sql::Statement(db_, "DELETE FROM problems WHERE image_id = ?1");
    for (const sql::Statement* s :
         {&w->image, &w->nextEntry, &w->entry, &w->keys, &w->problem, &w->find, &w->dropImage,
          &w->dropEntries, &w->dropKeys, &w->dropProblems}) {
        if (!s->valid()) {
            error = sql::lastError(db_);
            return false;
        }
    }
    writes_ = std::move(w);
    return true;
}

std::unordered_map<std::string, KnownImage> CollectionIndex::knownImages() const {
    std::unordered_map<std::string, KnownImage> known;
    sql::Statement s(db_, "SELECT path, id, size, mtime FROM images");
    while (s.step())
        known[s.text(0)] = {s.integer(1), {s.integer(2), s.integer(3)}};
    return known;
}

std::unordered_map<std::string, FileStamp> CollectionIndex::archivesWithoutImage() const {
    std::unordered_map<std::string, FileStamp> archives;
    if (!writer_)
        return archives;
    sql::Statement s(db_, "SELECT path, size, mtime FROM archives_without_image");
    while (s.step())
        archives[s.text(0)] = {s.integer(1), s.integer(2)};
    return archives;
}

bool CollectionIndex::rememberArchiveWithoutImage(const std::string& path, const FileStamp& stamp,
                                                  std::string& error) {
    sql::Statement s(db_,
                     "INSERT OR REPLACE INTO archives_without_image(path, size, mtime) "
                     "VALUES (?, ?, ?)");
    s.bind(1, path).bind(2, stamp.size).bind(3, stamp.mtime);
    s.step();
    if (s.result() == SQLITE_DONE)
        return true;
    error = sql::lastError(db_);
    return false;
}

bool CollectionIndex::forgetArchive(const std::string& path, std::string& error) {
    sql::Statement s(db_, "DELETE FROM archives_without_image WHERE path = ?");
    s.bind(1, path);
    s.step();
    if (s.result() == SQLITE_DONE)
        return true;
    error = sql::lastError(db_);
    return false;
}

bool CollectionIndex::remove(std::int64_t id, std::string& error) {
    if (!prepareWrites(error))
        return false;
    Writes& w = *writes_;
    w.nextEntryId = 0;
    // Entries first: their range is read from the image row.
    for (sql::Statement* s : {&w.dropEntries, &w.dropKeys, &w.dropProblems, &w.dropImage}) {
        s->bind(1, id);
        s->step();
        const int rc = s->result();
        s->reset();
        if (rc != SQLITE_DONE) {
            error = sql::lastError(db_);
            return false;
        }
    }
    return true;
}

bool CollectionIndex::store(const ScannedImage& m, std::string& error) {
    if (!prepareWrites(error))
        return false;
    Writes& w = *writes_;
    w.find.bind(1, m.path);
    if (w.find.step()) {
        const std::int64_t old = w.find.integer(0);
        w.find.reset();
        if (!remove(old, error))
            return false;
    } else {
        w.find.reset();
    }
    // Every statement below has all its parameters bound for each row.
    const auto done = [&](sql::Statement& s) {
        s.step();
        const int rc = s.result();
        s.rewind();
        if (rc != SQLITE_DONE)
            error = sql::lastError(db_);
        return rc == SQLITE_DONE;
    };
    std::int64_t firstEntry = std::exchange(w.nextEntryId, 0);
    if (firstEntry == 0) {
        if (!w.nextEntry.step()) {
            error = sql::lastError(db_);
            w.nextEntry.reset();
            return false;
        }
        firstEntry = w.nextEntry.integer(0);
        w.nextEntry.reset();
    }
    // Texts and bytes are bound where they lie: m outlives every step below.
    sql::Statement& i = w.image;
    i.bindRef(1, m.path).bind(2, m.stamp.size).bind(3, m.stamp.mtime).bind(4, m.dosType);
    i.bind(5, m.tracks).bind(6, m.errorInfo ? 1 : 0).bind(7, m.geosDisk ? 1 : 0);
    i.bindBlobRef(8, m.diskName).bindBlobRef(9, m.diskId).bindBlobRef(10, m.dosVersion);
    i.bindRef(11, m.diskNameText).bindRef(12, m.diskNameTextUl).bindRef(13, m.diskIdText);
    i.bindRef(14, m.headerLine).bind(15, m.blocksFree).bindRef(16, m.directoryEnd);
    if (m.hash)
        i.bindBlobRef(17, m.hash->bytes);
    else
        i.bindNull(17);
    i.bind(18, firstEntry).bind(19, static_cast<std::int64_t>(m.entries.size()));
    i.bindRef(20, m.format);
    if (m.fileSums) {
        i.bind(21, m.fileSums->size).bind(22, static_cast<std::int64_t>(m.fileSums->crc32));
        i.bindBlobRef(23, m.fileSums->md5).bindBlobRef(24, m.fileSums->sha1);
    } else {
        i.bindNull(21).bindNull(22).bindNull(23).bindNull(24);
    }
    if (!done(i))
        return false;
    const std::int64_t imageId = sqlite3_last_insert_rowid(db_);

    std::string& keys = w.keyText;
    keys.clear();
    if (m.dosType != 0) {
        const std::size_t name = keys.size();
        appendKey(keys, m.diskNameText);
        const std::size_t nameEnd = keys.size();
        keys += kFieldEnd;
        appendSecondKey(keys, name, nameEnd, m.diskNameTextUl);
        keys += kFieldEnd;
        appendKey(keys, m.diskIdText);
    }
    keys += kRecordEnd;
    std::int64_t id = firstEntry;
    for (const ScannedEntry& e : m.entries) {
        sql::Statement& s = w.entry;
        s.bind(1, imageId).bind(2, e.position).bind(3, e.slotOffset).bindBlobRef(4, e.name);
        s.bindRef(5, e.nameText).bindRef(6, e.nameTextUl).bindRef(7, e.line).bind(8, e.typeByte);
        s.bindRef(9, e.typeText).bind(10, e.typeByte & 7).bind(11, (e.typeByte & 0x80) ? 1 : 0);
        s.bind(12, (e.typeByte & 0x40) ? 1 : 0).bind(13, e.blocks).bind(14, e.firstBlock.track);
        s.bind(15, e.firstBlock.sector);
        if (e.hasInfoBlock) {
            s.bindRef(16, e.geosClass).bind(17, e.geosType);
        } else {
            s.bindNull(16).bindNull(17);
        }
        s.bind(18, e.contentLength).bindBlobRef(19, e.contentHash.bytes).bind(20, e.chainBlocks);
        s.bind(21, e.chainSound ? 1 : 0).bind(22, id++);
        s.bind(23, static_cast<std::int64_t>(e.contentCrc32)).bindBlobRef(24, e.contentSha1);
        if (!done(s))
            return false;
        const std::size_t name = keys.size();
        appendKey(keys, e.nameText);
        const std::size_t nameEnd = keys.size();
        keys += kFieldEnd;
        appendSecondKey(keys, name, nameEnd, e.nameTextUl);
        keys += kFieldEnd;
        appendKey(keys, e.geosClass);
        keys += kRecordEnd;
    }
    w.keys.bind(1, imageId).bind(2, firstEntry).bindRef(3, keys);
    if (!done(w.keys))
        return false;
    for (const ScanProblem& p : m.problems) {
        sql::Statement& s = w.problem;
        s.bind(1, imageId).bind(2, p.entry).bindRef(3, p.kind).bind(4, p.at.track);
        s.bind(5, p.at.sector).bindRef(6, p.detail);
        if (!done(s))
            return false;
    }
    w.nextEntryId = id;
    return true;
}

std::unordered_map<std::string, KnownImage> CollectionIndex::knownOtherFiles() const {
    std::unordered_map<std::string, KnownImage> known;
    sql::Statement s(db_, "SELECT path, id, size, mtime FROM other_files");
    while (s.step())
        known[s.text(0)] = {s.integer(1), {s.integer(2), s.integer(3)}};
    return known;
}

bool CollectionIndex::storeOtherFile(const std::string& path, const FileStamp& stamp,
                                     const std::optional<FileChecksums>& sums, std::string& error) {
    sql::Statement s(db_,
                     "INSERT OR REPLACE INTO other_files(path, size, mtime, crc32, md5, sha1)"
                     " VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    s.bindRef(1, path).bind(2, stamp.size).bind(3, stamp.mtime);
    if (sums) {
        s.bind(4, static_cast<std::int64_t>(sums->crc32)).bindBlobRef(5, sums->md5);
        s.bindBlobRef(6, sums->sha1);
    } else {
        s.bindNull(4).bindNull(5).bindNull(6);
    }
    s.step();
    if (s.result() != SQLITE_DONE) {
        error = sql::lastError(db_);
        return false;
    }
    return true;
}

bool CollectionIndex::removeOtherFile(std::int64_t id, std::string& error) {
    sql::Statement s(db_, "DELETE FROM other_files WHERE id = ?1");
    s.bind(1, id);
    s.step();
    if (s.result() != SQLITE_DONE) {
        error = sql::lastError(db_);
        return false;
    }
    return true;
}

IndexCounts CollectionIndex::counts() const {
    IndexCounts c;
    sql::Statement s(db_,
                     "SELECT (SELECT count(*) FROM images), (SELECT count(*) FROM entries),"
                     " (SELECT count(*) FROM problems)");
    if (s.step())
        c = {s.integer(0), s.integer(1), s.integer(2)};
    return c;
}

std::vector<SearchHit> CollectionIndex::search(const std::string& pattern, SearchWay way) const {
    // One narrow table read in order: an image whose keys lack the pattern's plain
    // part is passed over at once, the others are matched record by record with the
    // same rules the texts were folded for. Only the matches are looked up.
    const std::string required = requiredText(pattern);
    // The plain part is looked for in every image's keys, tens of megabytes for a large
    // collection: memmem skips ahead by up to its length, where a plain find stops at
    // every byte that starts it (a blank, say) and compares from there.
    const auto holdsRequired = [&](std::string_view text) {
        return required.empty() ||
               ::memmem(text.data(), text.size(), required.data(), required.size()) != nullptr;
    };
    struct Match {
        std::int64_t id;  // of the entry, or of the image for a disk's name or id
        const char* field;
    };
    std::vector<Match> entryMatches, diskMatches;
    // With a plain part of three characters or more, the trigram index names the images
    // whose keys hold all of its trigrams (a few of the whole collection's): only those
    // are read. Without one, every image's keys are.
    const std::string query = way == SearchWay::KeyIndex ? trigramQuery(required) : "";
    sql::Statement keys(db_, query.empty()
                                 ? "SELECT image_id, first_entry, keys FROM image_keys"
                                 : "SELECT k.image_id, k.first_entry, k.keys FROM key_index"
                                   " JOIN image_keys k ON k.image_id = key_index.rowid"
                                   " WHERE key_index MATCH ?1");
    if (!query.empty())
        keys.bindRef(1, query);
    while (keys.step()) {
        const std::int64_t image = keys.integer(0);
        const std::int64_t firstEntry = keys.integer(1);
        const std::string_view all = keys.textView(2);
        if (!holdsRequired(all))
            continue;
        std::int64_t record = -1;  // the disk's, then the entries' from 0
        for (std::size_t at = 0; at < all.size(); ++record) {
            std::size_t end = all.find(kRecordEnd, at);
            if (end == std::string_view::npos)
                end = all.size();
            const std::string_view text = all.substr(at, end - at);
            at = end + 1;
            std::string_view f[3];
            if (!holdsRequired(text) || !splitRecord(text, f))
                continue;
            // An empty second name is the first one again (see the schema).
            const bool name =
                wildcardMatch(pattern, f[0]) || (!f[1].empty() && wildcardMatch(pattern, f[1]));
            if (record < 0) {
                if (name)
                    diskMatches.push_back({image, "disk name"});
                else if (wildcardMatch(pattern, f[2]))
                    diskMatches.push_back({image, "disk id"});
            } else if (name) {
                entryMatches.push_back({firstEntry + record, "name"});
            } else if (!f[2].empty() && wildcardMatch(pattern, f[2])) {
                entryMatches.push_back({firstEntry + record, "class"});
            }
        }
    }
    std::vector<SearchHit> hits;
    sql::Statement entry(db_,
                         "SELECT i.path, e.position, e.line, e.name_text, e.type_text, e.blocks,"
                         " ifnull(e.geos_class, ''), i.format, e.name FROM entries e JOIN images i"
                         " ON i.id = e.image_id WHERE e.id = ?1");
    for (const Match& m : entryMatches) {
        entry.bind(1, m.id);
        if (entry.step()) {
            hits.push_back({entry.text(0), m.field, static_cast<int>(entry.integer(1)),
                            entry.text(2), entry.text(3), entry.text(4),
                            static_cast<int>(entry.integer(5)), entry.text(6), entry.text(7),
                            entry.blob(8)});
        }
        entry.reset();
    }
    sql::Statement disk(db_,
                        "SELECT path, header_line, disk_name_text, format, disk_name FROM images"
                        " WHERE id = ?1");
    for (const Match& m : diskMatches) {
        disk.bind(1, m.id);
        if (disk.step()) {
            hits.push_back({disk.text(0), m.field, -1, disk.text(1), disk.text(2), "", 0, "",
                            disk.text(3), disk.blob(4)});
        }
        disk.reset();
    }
    std::stable_sort(hits.begin(), hits.end(), [](const SearchHit& x, const SearchHit& y) {
        return x.path != y.path ? x.path < y.path : x.entry < y.entry;
    });
    return hits;
}

DupeReport CollectionIndex::dupes(int minBlocks) const {
    DupeReport report;
    sql::Statement groups(db_,
                          "SELECT hash, entry_count, path FROM images WHERE hash IN"
                          " (SELECT hash FROM images WHERE hash IS NOT NULL GROUP BY hash"
                          "  HAVING count(*) > 1) ORDER BY hash, path");
    while (groups.step()) {
        const std::string hash = hexOf(groups.blob(0));
        if (report.images.empty() || report.images.back().hash != hash)
            report.images.push_back({hash, static_cast<int>(groups.integer(1)), {}});
        report.images.back().paths.push_back(groups.text(2));
    }
    std::stable_sort(report.images.begin(), report.images.end(),
                     [](const ImageGroup& a, const ImageGroup& b) {
                         return a.paths.size() != b.paths.size() ? a.paths.size() > b.paths.size()
                                                                 : a.entries > b.entries;
                     });

    sql::Statement files(
        db_,
        "SELECT e.content_hash, e.content_length, e.chain_blocks, i.path, e.position, e.line"
        " FROM entries e JOIN images i ON i.id = e.image_id WHERE e.content_hash IN"
        " (SELECT content_hash FROM entries WHERE content_length > 0 AND chain_blocks >= ?1"
        "  GROUP BY content_hash HAVING count(DISTINCT image_id) > 1)"
        " AND e.chain_blocks >= ?1"
        " ORDER BY e.content_length DESC, e.content_hash, i.path, e.position");
    files.bind(1, minBlocks);
    while (files.step()) {
        const std::string hash = hexOf(files.blob(0));
        if (report.files.empty() || report.files.back().hash != hash) {
            report.files.push_back(
                {hash, files.integer(1), static_cast<int>(files.integer(2)), 0, {}});
        }
        FileGroup& g = report.files.back();
        const std::string path = files.text(3);
        if (g.copies.empty() || g.copies.back().path != path)
            ++g.images;
        g.copies.push_back({path, static_cast<int>(files.integer(4)), files.text(5)});
    }
    return report;
}

}  // namespace qv
