// Collection index speed: 20,000 generated images (1 to 40 files of 1 to 8 blocks,
// each file with a chain of its own, so nothing to report as a problem) indexed into
// a new database on two reading threads, then indexed again with nothing changed.
// Against a floor measured in the same run from the two jobs no index can avoid:
//   reading  a bare loop on as many threads that reads each image, walks its directory
//            and every file's chain and hashes the bytes (XXH3, as the index does);
//   writing  a bare SQLite insert of as many rows into the same tables (created by the
//            index itself) in one transaction with prepared statements.
// Then an index of 1,000,000 images (the same rows again under other paths) is searched
// with the index's own search, through its trigram index and, for comparison, by reading
// every image's keys; its size and build time are shown without the trigram index and
// with it. Targets: the first run (opening and closing the index included) within 1.5
// times the floor, the second under a tenth of the first, the search (opening the index
// included) under 50 ms. The floor's reading now includes the checksums (CRC-32, MD5
// and SHA-1 of each image, CRC-32 and SHA-1 of each file on it) and its writing the
// trigram index's triggers: work no index of these can avoid.

#include <fcntl.h>
#include <nettle/md5.h>
#include <nettle/sha1.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xxhash.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "BenchClock.h"
#include "collection/CollectionIndex.h"
#include "collection/IndexUpdate.h"
#include "image/Geometry.h"
#include "support/SparseImages.h"

namespace {

using qv::bench::Clock;
using qv::bench::seconds;

constexpr int kJobs = 2;
constexpr int kSearchImages = 1000000;

struct BareEntry {
    std::array<std::uint8_t, 16> name{};
    std::uint8_t type = 0;
    int blocks = 0, track = 0, sector = 0, slot = 0, chainBlocks = 0;
    std::int64_t length = 0;
    XXH128_hash_t hash{};
    std::uint32_t crc = 0;
    std::array<std::uint8_t, 20> sha1{};
};

struct BareImage {
    std::array<std::uint8_t, 16> name{};
    std::array<std::uint8_t, 2> id{};
    XXH128_hash_t hash{};
    std::vector<BareEntry> entries;
    // The checksums lists of known files give: of the whole file, and of each file on it.
    std::uint32_t crc = 0;
    std::array<std::uint8_t, 16> md5{};
    std::array<std::uint8_t, 20> sha1{};
};

// CRC-32 (zlib) and SHA-1 (Nettle) of bytes, and MD5 when asked.
void bareChecksums(const std::uint8_t* data, std::size_t n, std::uint32_t& crc,
                   std::array<std::uint8_t, 20>& sha1, std::array<std::uint8_t, 16>* md5) {
    crc = static_cast<std::uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), data, static_cast<uInt>(n)));
    sha1_ctx s;
    sha1_init(&s);
    sha1_update(&s, n, data);
    sha1_digest(&s, sha1.size(), sha1.data());
    if (md5) {
        md5_ctx m;
        md5_init(&m);
        md5_update(&m, n, data);
        md5_digest(&m, md5->size(), md5->data());
    }
}

// Reads one image the bare way: the whole file with one read into a buffer kept from
// image to image (not mapped: a program must not die when a file shrinks under it),
// the directory chain from 18/1, each entry's chain with its bytes hashed, and a hash
// over the entries.
bool bareScan(const std::string& path, BareImage& out, std::vector<std::uint8_t>& file,
              std::vector<std::uint8_t>& content) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    file.resize(qv::kSize35);
    const ssize_t got = ::pread(fd, file.data(), file.size(), 0);
    ::close(fd);
    if (got != qv::kSize35)
        return false;
    const std::uint8_t* image = file.data();
    bareChecksums(image, file.size(), out.crc, out.sha1, &out.md5);
    const auto block = [&](int track, int sector) -> const std::uint8_t* {
        const int at = qv::blockOffset(track, sector, qv::kDosStandard);
        return at < 0 ? nullptr : image + at;
    };
    const std::uint8_t* header = block(18, 0);
    std::copy_n(header + 0x90, 16, out.name.begin());
    std::copy_n(header + 0xA2, 2, out.id.begin());
    out.entries.clear();
    XXH3_state_t* identity = XXH3_createState();
    XXH3_128bits_reset(identity);
    int dirBlocks = 0;
    for (const std::uint8_t* dir = block(18, 1); dir && dirBlocks++ < 18;
         dir = dir[0] ? block(dir[0], dir[1]) : nullptr) {
        for (int slot = 0; slot < 8; ++slot) {
            const std::uint8_t* s = dir + slot * 32;
            if (s[2] == 0)
                continue;
            BareEntry& e = out.entries.emplace_back();
            e.type = s[2];
            e.track = s[3];
            e.sector = s[4];
            std::copy_n(s + 5, 16, e.name.begin());
            e.blocks = s[30] | s[31] << 8;
            e.slot = static_cast<int>(s - image);
            content.clear();
            for (const std::uint8_t* b = block(e.track, e.sector); b && e.chainBlocks < 683;
                 b = b[0] ? block(b[0], b[1]) : nullptr) {
                ++e.chainBlocks;
                const int end = b[0] ? 256 : std::clamp(b[1] + 1, 2, 256);
                content.insert(content.end(), b + 2, b + end);
            }
            e.length = static_cast<std::int64_t>(content.size());
            e.hash = XXH3_128bits(content.data(), content.size());
            bareChecksums(content.data(), content.size(), e.crc, e.sha1, nullptr);
            XXH3_128bits_update(identity, s + 2, 30);
            XXH3_128bits_update(identity, &e.hash, sizeof e.hash);
        }
    }
    out.hash = XXH3_128bits_digest(identity);
    XXH3_freeState(identity);
    return true;
}

// Reads every image on kJobs threads; the seconds taken.
double bareRead(const std::vector<std::string>& paths, std::vector<BareImage>& images) {
    images.assign(paths.size(), {});
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ok{true};
    const auto t0 = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kJobs; ++t) {
        threads.emplace_back([&] {
            std::vector<std::uint8_t> file, content;
            for (std::size_t i; (i = next.fetch_add(1)) < paths.size();) {
                if (!bareScan(paths[i], images[i], file, content))
                    ok = false;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    const double s = seconds(t0, Clock::now());
    if (!ok) {
        std::fprintf(stderr, "the bare loop could not read an image\n");
        std::exit(1);
    }
    return s;
}

// The text of a name: its bytes up to the padding.
std::string_view nameText(const std::array<std::uint8_t, 16>& name) {
    const auto end = std::find(name.begin(), name.end(), 0xA0);
    return {reinterpret_cast<const char*>(name.data()),
            static_cast<std::size_t>(end - name.begin())};
}

void check(sqlite3* db, int rc, int expected = SQLITE_DONE) {
    if (rc != expected) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Inserts the rows the index holds for these images (an image row, a row per entry, a
// row of search keys) into a new database whose tables the index created; bare SQLite,
// one transaction, statements prepared once. The seconds taken, the commit included.
double bareInsert(const std::string& file, const std::vector<std::string>& paths,
                  const std::vector<BareImage>& images) {
    std::filesystem::remove(file);
    std::string error;
    if (!qv::CollectionIndex::open(file, qv::CollectionIndex::Access::Update, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    sqlite3* db = nullptr;
    check(db, sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const auto t0 = Clock::now();
    sqlite3_stmt *image = nullptr, *entry = nullptr, *keys = nullptr;
    check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    check(
        db,
        sqlite3_prepare_v2(
            db,
            "INSERT INTO images(path, size, mtime, dos_type, format, tracks, error_info,"
            " geos_disk, disk_name, disk_id, dos_version, disk_name_text, disk_name_text_ul,"
            " disk_id_text, header_line, blocks_free, directory_end, hash, first_entry,"
            " entry_count, file_size, crc32, md5, sha1)"
            " VALUES(?, ?, ?, 1, 'D64', 35, 0, 0, ?, ?, '2A', ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?,"
            " ?)",
            -1, &image, nullptr),
        SQLITE_OK);
    check(
        db,
        sqlite3_prepare_v2(
            db,
            "INSERT INTO entries(id, image_id, position, slot_offset, name, name_text,"
            " name_text_ul, line, type_byte, type_text, file_type, closed, locked, blocks,"
            " first_track, first_sector, geos_class, geos_type, content_length, content_hash,"
            " chain_blocks, chain_sound, crc32, sha1)"
            " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, NULL, ?, ?, ?, 1, ?, ?)",
            -1, &entry, nullptr),
        SQLITE_OK);
    check(db,
          sqlite3_prepare_v2(db,
                             "INSERT INTO image_keys(image_id, first_entry, keys) VALUES(?, ?, ?)",
                             -1, &keys, nullptr),
          SQLITE_OK);
    std::int64_t entryId = 1;
    std::string keyText;
    char line[64];
    for (std::size_t i = 0; i < images.size(); ++i) {
        const BareImage& m = images[i];
        const std::string_view name = nameText(m.name);
        const std::string_view id(reinterpret_cast<const char*>(m.id.data()), 2);
        const int headerLength =
            std::snprintf(line, sizeof line, "0 \"%-16.*s\" %.2s 2A", static_cast<int>(name.size()),
                          name.data(), id.data());
        sqlite3_bind_text(image, 1, paths[i].data(), static_cast<int>(paths[i].size()),
                          SQLITE_STATIC);
        sqlite3_bind_int64(image, 2, qv::kSize35);
        sqlite3_bind_int64(image, 3, 0);
        sqlite3_bind_blob(image, 4, m.name.data(), 16, SQLITE_STATIC);
        sqlite3_bind_blob(image, 5, m.id.data(), 2, SQLITE_STATIC);
        sqlite3_bind_text(image, 6, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_text(image, 7, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_text(image, 8, id.data(), 2, SQLITE_STATIC);
        sqlite3_bind_text(image, 9, line, headerLength, SQLITE_STATIC);
        sqlite3_bind_int64(image, 10, 664);
        sqlite3_bind_blob(image, 11, &m.hash, sizeof m.hash, SQLITE_STATIC);
        sqlite3_bind_int64(image, 12, entryId);
        sqlite3_bind_int64(image, 13, static_cast<std::int64_t>(m.entries.size()));
        sqlite3_bind_int64(image, 14, qv::kSize35);
        sqlite3_bind_int64(image, 15, m.crc);
        sqlite3_bind_blob(image, 16, m.md5.data(), 16, SQLITE_STATIC);
        sqlite3_bind_blob(image, 17, m.sha1.data(), 20, SQLITE_STATIC);
        check(db, sqlite3_step(image));
        sqlite3_reset(image);
        const std::int64_t imageId = sqlite3_last_insert_rowid(db);
        const std::int64_t firstEntry = entryId;
        // The names fold alike in both character sets: the second is stored empty.
        keyText.assign(name).append("\x1f\x1f").append(id).append("\x1e");
        for (std::size_t p = 0; p < m.entries.size(); ++p) {
            const BareEntry& e = m.entries[p];
            const std::string_view n = nameText(e.name);
            const int lineLength = std::snprintf(line, sizeof line, "%-5d\"%.*s\"%*s PRG", e.blocks,
                                                 static_cast<int>(n.size()), n.data(),
                                                 static_cast<int>(17 - n.size()), "");
            int c = 0;
            sqlite3_bind_int64(entry, ++c, entryId++);
            sqlite3_bind_int64(entry, ++c, imageId);
            sqlite3_bind_int64(entry, ++c, static_cast<std::int64_t>(p));
            sqlite3_bind_int64(entry, ++c, e.slot);
            sqlite3_bind_blob(entry, ++c, e.name.data(), 16, SQLITE_STATIC);
            sqlite3_bind_text(entry, ++c, n.data(), static_cast<int>(n.size()), SQLITE_STATIC);
            sqlite3_bind_text(entry, ++c, n.data(), static_cast<int>(n.size()), SQLITE_STATIC);
            sqlite3_bind_text(entry, ++c, line, lineLength, SQLITE_STATIC);
            sqlite3_bind_int64(entry, ++c, e.type);
            sqlite3_bind_text(entry, ++c, "PRG", 3, SQLITE_STATIC);
            sqlite3_bind_int64(entry, ++c, e.type & 7);
            sqlite3_bind_int64(entry, ++c, e.type >> 7);
            sqlite3_bind_int64(entry, ++c, (e.type >> 6) & 1);
            sqlite3_bind_int64(entry, ++c, e.blocks);
            sqlite3_bind_int64(entry, ++c, e.track);
            sqlite3_bind_int64(entry, ++c, e.sector);
            sqlite3_bind_int64(entry, ++c, e.length);
            sqlite3_bind_blob(entry, ++c, &e.hash, sizeof e.hash, SQLITE_STATIC);
            sqlite3_bind_int64(entry, ++c, e.chainBlocks);
            sqlite3_bind_int64(entry, ++c, e.crc);
            sqlite3_bind_blob(entry, ++c, e.sha1.data(), 20, SQLITE_STATIC);
            check(db, sqlite3_step(entry));
            sqlite3_reset(entry);
            keyText.append(n).append("\x1f\x1f\x1e");
        }
        sqlite3_bind_int64(keys, 1, imageId);
        sqlite3_bind_int64(keys, 2, firstEntry);
        sqlite3_bind_text(keys, 3, keyText.data(), static_cast<int>(keyText.size()), SQLITE_STATIC);
        check(db, sqlite3_step(keys));
        sqlite3_reset(keys);
    }
    for (sqlite3_stmt* s : {image, entry, keys})
        sqlite3_finalize(s);
    check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    const double s = seconds(t0, Clock::now());
    sqlite3_close(db);
    return s;
}

// Each column of a table, with the expressions to put in place of some of them.
std::string columnList(sqlite3* db, const std::string& table,
                       const std::vector<std::pair<std::string, std::string>>& instead,
                       bool values) {
    std::string list;
    sqlite3_stmt* s = nullptr;
    check(db, sqlite3_prepare_v2(db, ("PRAGMA table_info(" + table + ")").c_str(), -1, &s, nullptr),
          SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::string column = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        if (values) {
            for (const auto& [name, expression] : instead) {
                if (name == column)
                    column = expression;
            }
        }
        list += (list.empty() ? "" : ", ") + column;
    }
    sqlite3_finalize(s);
    return list;
}

void exec(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    check(db, sqlite3_open(file.c_str(), &db), SQLITE_OK);
    check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Grows an index of n images to copies * n: the same rows under other paths, ids
// moved past the existing ones. Cheaper than reading the images again, and for a
// search the index holds just what it would after reading them.
void replicate(const std::string& file, int copies) {
    sqlite3* db = nullptr;
    check(db, sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    check(
        db,
        sqlite3_prepare_v2(db, "SELECT (SELECT max(id) FROM images), (SELECT max(id) FROM entries)",
                           -1, &s, nullptr),
        SQLITE_OK);
    check(db, sqlite3_step(s), SQLITE_ROW);
    const std::int64_t images = sqlite3_column_int64(s, 0), entries = sqlite3_column_int64(s, 1);
    sqlite3_finalize(s);
    std::string sql = "BEGIN;";
    for (int k = 1; k < copies; ++k) {
        const std::string image = std::to_string(k * images);
        const std::string entry = std::to_string(k * entries);
        const std::string copy = "'/copy" + std::to_string(k) + "' || path";
        const std::vector<std::pair<std::string, std::string>> instead = {
            {"id", "id + " + image},
            {"path", copy},
            {"first_entry", "first_entry + " + entry},
            {"image_id", "image_id + " + image}};
        const std::vector<std::pair<std::string, std::string>> entryIds = {
            {"id", "id + " + entry}, {"image_id", "image_id + " + image}};
        for (const auto& [table, moved, bound] :
             {std::tuple{"images", instead, images}, std::tuple{"entries", entryIds, entries},
              std::tuple{"image_keys", instead, images}}) {
            const std::string key = std::string(table) == "image_keys" ? "image_id" : "id";
            sql += std::string("INSERT INTO ") + table + "(" + columnList(db, table, {}, false) +
                   ") SELECT " + columnList(db, table, moved, true) + " FROM " + table + " WHERE " +
                   key + " <= " + std::to_string(bound) + ";";
        }
    }
    sql += "COMMIT;";
    check(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

std::unique_ptr<qv::CollectionIndex> openIndex(const std::string& file,
                                               qv::CollectionIndex::Access access) {
    std::string error;
    auto index = qv::CollectionIndex::open(file, access, error);
    if (!index) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    return index;
}

// The processor time of the whole process so far (every thread, user and system):
// on a shared machine the wall clock also counts the time others had the processors.
double cpuSeconds() {
    struct rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// One run of the index over the images, closing it included; the seconds taken.
double indexRun(const std::string& file, const std::string& images, int expectRead) {
    const auto t0 = Clock::now();
    auto index = openIndex(file, qv::CollectionIndex::Access::Update);
    qv::UpdateOptions update;
    update.jobs = kJobs;
    qv::UpdateCounts counts;
    std::string error;
    if (!qv::updateIndex(*index, {images}, update, counts, error) || counts.read != expectRead) {
        std::fprintf(stderr, "the index read %d images, not %d: %s\n", counts.read, expectRead,
                     error.c_str());
        std::exit(1);
    }
    index.reset();
    return seconds(t0, Clock::now());
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string folder =
        (std::filesystem::temp_directory_path() / "quorvane-bench-collection/").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "images");
    std::printf("generating %d images...\n", count);
    const std::vector<std::string> paths = qv::test::writeChainedImages(
        folder + "images/", count, 40,
        [](int f, int i) { return "FILE " + std::to_string(f) + " OF " + std::to_string(i); });
    const std::string db = folder + "index.db", bareDb = folder + "bare.db";

    std::vector<BareImage> bare;
    bareRead(paths, bare);  // warms the page cache
    std::size_t rows = 0;
    for (const BareImage& m : bare)
        rows += 2 + m.entries.size();

    // A few rounds, each comparing the index with the floor measured just before it, so
    // that other work on the machine weighs on both alike; every round is shown, for
    // the spread, and the targets hold the middle round's ratios.
    std::vector<double> firstRatios, secondRatios;
    double read = 1e9, insert = 1e9, first = 1e9, second = 1e9;
    for (int round = 0; round < rounds; ++round) {
        double cpu[5];
        cpu[0] = cpuSeconds();
        const double r = bareRead(paths, bare);
        cpu[1] = cpuSeconds();
        const double w = bareInsert(bareDb, paths, bare);
        cpu[2] = cpuSeconds();
        std::filesystem::remove(db);
        const double f = indexRun(db, folder + "images", count);
        cpu[3] = cpuSeconds();
        const double s = indexRun(db, folder + "images", 0);
        cpu[4] = cpuSeconds();
        std::printf(
            "round %d: read %.3f s + insert %.3f s = floor %.3f s; first run %.3f s"
            " (%.2f x floor), second %.3f s (%.3f x first)\n"
            "         processor time: floor %.3f + %.3f s, first run %.3f s, second"
            " %.3f s\n",
            round + 1, r, w, r + w, f, f / (r + w), s, s / f, cpu[1] - cpu[0], cpu[2] - cpu[1],
            cpu[3] - cpu[2], cpu[4] - cpu[3]);
        firstRatios.push_back(f / (r + w));
        secondRatios.push_back(s / f);
        read = std::min(read, r);
        insert = std::min(insert, w);
        first = std::min(first, f);
        second = std::min(second, s);
    }
    const auto middle = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double firstRatio = middle(firstRatios), secondRatio = middle(secondRatios);
    const auto counts = openIndex(db, qv::CollectionIndex::Access::Read)->counts();
    if (counts.entries + 2 * counts.images != static_cast<std::int64_t>(rows) ||
        counts.problems != 0) {
        std::fprintf(stderr, "the index holds %lld entries and %lld problems\n",
                     static_cast<long long>(counts.entries),
                     static_cast<long long>(counts.problems));
        return 1;
    }

    // The index as it was before the trigram index, grown to a million images, then the
    // trigram index built over it: the size and time of each.
    const int copies = (kSearchImages + count - 1) / count;
    exec(db,
         "DROP TRIGGER image_keys_added; DROP TRIGGER image_keys_dropped;"
         " INSERT INTO key_index(key_index) VALUES('delete-all')");
    auto t0 = Clock::now();
    replicate(db, copies);
    const double plainBuild = seconds(t0, Clock::now());
    const auto plainSize = std::filesystem::file_size(db);
    t0 = Clock::now();
    exec(db, "INSERT INTO key_index(key_index) VALUES('rebuild')");
    const double keyBuild = seconds(t0, Clock::now());
    const auto keySize = std::filesystem::file_size(db);

    const std::string pattern = "*file 1? of 1234*";
    const auto timeSearch = [&](qv::CollectionIndex::SearchWay way, int times, double& cpu,
                                std::size_t& hits) {
        double best = 1e9;
        cpu = 1e9;
        for (int round = 0; round < times; ++round) {
            const auto start = Clock::now();
            const double c0 = cpuSeconds();
            hits = openIndex(db, qv::CollectionIndex::Access::Read)->search(pattern, way).size();
            best = std::min(best, seconds(start, Clock::now()));
            cpu = std::min(cpu, cpuSeconds() - c0);
        }
        return best;
    };
    double searchCpu = 0, scanCpu = 0;
    std::size_t hits = 0, scanHits = 0;
    const double search =
        timeSearch(qv::CollectionIndex::SearchWay::KeyIndex, rounds, searchCpu, hits);
    const double scan = timeSearch(qv::CollectionIndex::SearchWay::Scan, 1, scanCpu, scanHits);
    const auto searched = openIndex(db, qv::CollectionIndex::Access::Read)->counts();

    std::printf(
        "best of %d rounds: floor %.3f s (bare read %.3f s on %d threads, bare insert"
        " %.3f s of %zu rows), first run %.3f s, second %.3f s\n",
        rounds, read + insert, read, kJobs, insert, rows, first, second);
    std::printf(
        "index, first run:     first / floor %.2f in the middle round"
        " (target at most 1.5)\n",
        firstRatio);
    std::printf(
        "index, nothing new:   second / first %.3f in the middle round"
        " (target under 0.1)\n",
        secondRatio);
    std::printf(
        "index of %lld images: %.0f MB built in %.1f s without the trigram index;"
        " with it %.0f MB, built in %.1f s more\n",
        static_cast<long long>(searched.images), static_cast<double>(plainSize) / 1e6, plainBuild,
        static_cast<double>(keySize) / 1e6, keyBuild);
    std::printf(
        "search (open + find): %8.1f ms, %zu hits (target under 50 ms; processor time"
        " %.1f ms); reading every image's keys instead: %.1f ms, %zu hits\n",
        search * 1000, hits, searchCpu * 1000, scan * 1000, scanHits);
    if (hits != scanHits) {
        std::fprintf(stderr, "the two ways found different hits\n");
        return 1;
    }
    std::filesystem::remove_all(folder);
    return firstRatio <= 1.5 && secondRatio < 0.1 && search < 0.05 ? 0 : 1;
}
