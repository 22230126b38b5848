/*
 * Makes archive and compressed-file images in memory for tests. Zip, 7z and the tar family and
 * single gzip, bzip2 or xz streams go through libarchive. LHA, RAR and zip files are assembled by
 * hand, with fields the caller chooses. The libarchive paths share one order: set the format, add
 * any filter, open into a growing vector, write headers and data, then close, which flushes the
 * last bytes. The hand-built writers use only putLe and the CRC helpers, and writeBytes stores any
 * of the images as a file.
 */
#include "support/ArchiveWriter.h"

#include <archive.h>
#include <archive_entry.h>

#include <fstream>
#include <stdexcept>

namespace qv::test {
namespace {

// The handle is freed on scope exit, including when check throws halfway through a build.
struct Writer {
    archive* a = archive_write_new();
    ~Writer() { archive_write_free(a); }
};

// Warnings pass and only results below ARCHIVE_WARN throw. The message is libarchive's error text,
// or "libarchive" if it has none.
void check(archive* a, int r) {
    if (r < ARCHIVE_WARN)
        throw std::runtime_error(archive_error_string(a) ? archive_error_string(a) : "libarchive");
}

}  // namespace

namespace {

// libarchive writes into a vector that grows as it needs: a thousand disks make an
// archive of a few hundred kilobytes, not a buffer of their whole size.
la_ssize_t appendTo(archive*, void* out, const void* data, size_t n) {
    // Returning n tells libarchive that every byte was taken.
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(out);
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), p, p + n);
    return static_cast<la_ssize_t>(n);
}

void openGrowing(archive* a, std::vector<std::uint8_t>& out) {
    // A last block of one byte means the output is not padded out to a full block; it ends where
    // the written data ends.
    check(a, archive_write_set_bytes_in_last_block(a, 1));
    // The vector is libarchive's client data, so out must live until close.
    check(a, archive_write_open2(a, &out, nullptr, appendTo, nullptr, nullptr));
}

void addFilter(archive* a, Compression c) {
    switch (c) {
        case Compression::Gzip:
            check(a, archive_write_add_filter_gzip(a));
            break;
        case Compression::Bzip2:
            check(a, archive_write_add_filter_bzip2(a));
            break;
        case Compression::Xz:
            check(a, archive_write_add_filter_xz(a));
            break;
    }
}

// This is the bit-at-a-time reflected CRC-32: the register starts as all ones, takes eight
// shift/xor steps per byte, and is inverted at the end.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

// The low byte is written first, so putLe(v = 0x1234, bytes = 2) appends 0x34 and then 0x12.
void putLe(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> archiveBytes(ArchiveType type, const std::vector<ArchiveFile>& files) {
    Writer w;
    switch (type) {
        case ArchiveType::Zip:
            check(w.a, archive_write_set_format_zip(w.a));
            break;
        case ArchiveType::SevenZip:
            check(w.a, archive_write_set_format_7zip(w.a));
            break;
        case ArchiveType::Tar:
            check(w.a, archive_write_set_format_pax_restricted(w.a));
            break;
        case ArchiveType::TarGz:
            check(w.a, archive_write_set_format_pax_restricted(w.a));
            addFilter(w.a, Compression::Gzip);
            break;
        case ArchiveType::TarBz2:
            check(w.a, archive_write_set_format_pax_restricted(w.a));
            addFilter(w.a, Compression::Bzip2);
            break;
        case ArchiveType::TarXz:
            check(w.a, archive_write_set_format_pax_restricted(w.a));
            addFilter(w.a, Compression::Xz);
            break;
    }
    // Encryption covers the whole archive: one encrypted file makes every entry encrypted.
    bool encrypt = false;
    for (const ArchiveFile& f : files)
        encrypt = encrypt || f.encrypted;
    if (encrypt) {
        check(w.a, archive_write_set_options(w.a, "zip:encryption=zipcrypt"));
        check(w.a, archive_write_set_passphrase(w.a, "secret"));
    }
    std::vector<std::uint8_t> out;
    openGrowing(w.a, out);
    for (const ArchiveFile& f : files) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, f.name.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, static_cast<la_int64_t>(f.bytes.size()));
        // Fixed permissions and time make equal inputs give equal archive bytes.
        archive_entry_set_mtime(e, 946684800, 0);
        check(w.a, archive_write_header(w.a, e));
        archive_entry_free(e);
        // Empty files get a header but no data call. A failed write is turned into a throw that
        // carries libarchive's error text.
        if (!f.bytes.empty() && archive_write_data(w.a, f.bytes.data(), f.bytes.size()) < 0)
            check(w.a, ARCHIVE_FATAL);
    }
    check(w.a, archive_write_close(w.a));
    return out;
}

std::vector<std::uint8_t> compressedBytes(Compression c, const std::vector<std::uint8_t>& bytes) {
    Writer w;
    // The raw format writes only the one entry's data, so the output is just the filter's stream.
    check(w.a, archive_write_set_format_raw(w.a));
    addFilter(w.a, c);
    std::vector<std::uint8_t> out;
    openGrowing(w.a, out);
    archive_entry* e = archive_entry_new();
    archive_entry_set_filetype(e, AE_IFREG);
    check(w.a, archive_write_header(w.a, e));
    archive_entry_free(e);
    if (!bytes.empty() && archive_write_data(w.a, bytes.data(), bytes.size()) < 0)
        check(w.a, ARCHIVE_FATAL);
    check(w.a, archive_write_close(w.a));
    return out;
}

std::vector<std::uint8_t> gzipBytes(const std::vector<std::uint8_t>& bytes) {
    return compressedBytes(Compression::Gzip, bytes);
}

// Each member is written stored, as a header-size byte, a checksum byte, the header, and then the
// data; a zero byte closes the archive.
std::vector<std::uint8_t> lhaBytes(const std::vector<ArchiveFile>& files) {
    // CRC-16 as LHA uses it (reflected, polynomial 0xA001, starting at 0).
    const auto crc16 = [](const std::vector<std::uint8_t>& bytes) {
        std::uint32_t crc = 0;
        for (const std::uint8_t b : bytes) {
            crc ^= b;
            for (int i = 0; i < 8; ++i)
                crc = crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1;
        }
        return crc;
    };
    std::vector<std::uint8_t> out;
    for (const ArchiveFile& f : files) {
        std::vector<std::uint8_t> h;
        for (const char c : std::string("-lh0-"))
            h.push_back(static_cast<std::uint8_t>(c));
        putLe(h, static_cast<std::uint32_t>(f.bytes.size()), 4);  // stored size
        putLe(h, static_cast<std::uint32_t>(f.bytes.size()), 4);  // original size
        putLe(h, 0x28210000, 4);                                  // 2000-01-01, DOS time
        h.push_back(0x20);                                        // attribute: archive
        h.push_back(0);                                           // header level 0
        h.push_back(static_cast<std::uint8_t>(f.name.size()));
        h.insert(h.end(), f.name.begin(), f.name.end());
        putLe(h, crc16(f.bytes), 2);
        // The checksum is the low eight bits of the sum of the header bytes, not counting the two
        // leading bytes.
        std::uint32_t sum = 0;
        for (const std::uint8_t b : h)
            sum += b;
        out.push_back(static_cast<std::uint8_t>(h.size()));
        out.push_back(static_cast<std::uint8_t>(sum));
        out.insert(out.end(), h.begin(), h.end());
        out.insert(out.end(), f.bytes.begin(), f.bytes.end());
    }
    out.push_back(0);  // the end of the archive
    return out;
}

std::vector<std::uint8_t> rarBytes(const std::vector<ArchiveFile>& files) {
    // A block: its CRC (the low half of the CRC-32 of the rest of the header) first.
    std::vector<std::uint8_t> out = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
    // Each header is preceded by the low 16 bits of its CRC-32.
    const auto block = [&](const std::vector<std::uint8_t>& header) {
        putLe(out, crc32(header.data(), header.size()) & 0xFFFF, 2);
        out.insert(out.end(), header.begin(), header.end());
    };
    std::vector<std::uint8_t> main = {0x73};
    putLe(main, 0, 2);   // flags
    // 13 = the 2 CRC bytes + 1 type + 2 flags + 2 size + 6 reserved.
    putLe(main, 13, 2);  // header size
    putLe(main, 0, 6);   // reserved
    block(main);
    for (const ArchiveFile& f : files) {
        std::vector<std::uint8_t> h = {0x74};
        putLe(h, 0x8000, 2);  // a data area follows
        // The fixed part is 32 bytes: 2 CRC bytes plus the 30 bytes from type to attributes. The
        // name follows.
        putLe(h, static_cast<std::uint32_t>(32 + f.name.size()), 2);
        putLe(h, static_cast<std::uint32_t>(f.bytes.size()), 4);  // packed
        putLe(h, static_cast<std::uint32_t>(f.bytes.size()), 4);  // unpacked
        h.push_back(0);                                           // made on MS-DOS
        putLe(h, crc32(f.bytes.data(), f.bytes.size()), 4);
        putLe(h, 0x28210000, 4);  // 2000-01-01, DOS time
        h.push_back(20);          // version needed: 2.0
        h.push_back(0x30);        // method: stored
        putLe(h, static_cast<std::uint32_t>(f.name.size()), 2);
        putLe(h, 0x20, 4);  // attributes: archive
        h.insert(h.end(), f.name.begin(), f.name.end());
        block(h);
        out.insert(out.end(), f.bytes.begin(), f.bytes.end());
    }
    block({0x7B, 0x00, 0x40, 0x07, 0x00});  // the end of the archive
    return out;
}

std::uint32_t crc32Of(const std::vector<std::uint8_t>& bytes) {
    return crc32(bytes.data(), bytes.size());
}

// Each member is stored exactly as given, but its uncompressed size field reads m.claimed, so the
// size a member declares can differ from its data. An optional crc replaces the computed one.
// Central entries collect in a second buffer, which follows the last member, and the end record
// closes the file.
std::vector<std::uint8_t> claimingZip(const std::vector<ClaimingMember>& members) {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> central;
    for (const ClaimingMember& m : members) {
        // The local header's offset is taken before writing so its central entry can point back to
        // it.
        const auto offset = static_cast<std::uint32_t>(out.size());
        const auto stored = static_cast<std::uint32_t>(m.data.size());
        const auto nameLength = static_cast<std::uint32_t>(m.name.size());
        // Local header: version 20 (46 for bzip2), no flags.
        const std::uint32_t version = m.method == 12 ? 46 : 20;
        putLe(out, 0x04034b50, 4);
        putLe(out, version, 2);
        putLe(out, 0, 2);
        putLe(out, m.method, 2);
        // The CRC-32 of what is stored: right for a stored member, and for a compressed
        // one it is never reached.
        const std::uint32_t crc = m.crc.value_or(crc32(m.data.data(), m.data.size()));
        putLe(out, 0, 4);  // time and date
        putLe(out, crc, 4);
        putLe(out, stored, 4);
        putLe(out, m.claimed, 4);
        putLe(out, nameLength, 2);
        putLe(out, 0, 2);
        out.insert(out.end(), m.name.begin(), m.name.end());
        out.insert(out.end(), m.data.begin(), m.data.end());
        putLe(central, 0x02014b50, 4);
        putLe(central, version, 2);
        putLe(central, version, 2);
        putLe(central, 0, 2);
        putLe(central, m.method, 2);
        putLe(central, 0, 4);
        putLe(central, crc, 4);
        putLe(central, stored, 4);
        putLe(central, m.claimed, 4);
        putLe(central, nameLength, 2);
        putLe(central, 0, 2);  // extra
        putLe(central, 0, 2);  // comment
        putLe(central, 0, 2);  // disk
        putLe(central, 0, 2);  // internal attributes
        putLe(central, 0, 4);  // external attributes
        putLe(central, offset, 4);
        central.insert(central.end(), m.name.begin(), m.name.end());
    }
    // The central directory starts right after the last member's data.
    const auto centralAt = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    const auto count = static_cast<std::uint32_t>(members.size());
    putLe(out, 0x06054b50, 4);
    putLe(out, 0, 2);
    putLe(out, 0, 2);
    putLe(out, count, 2);
    putLe(out, count, 2);
    putLe(out, static_cast<std::uint32_t>(central.size()), 4);
    putLe(out, centralAt, 4);
    putLe(out, 0, 2);
    return out;
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Binary mode with truncation makes the file hold exactly these bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace qv::test
