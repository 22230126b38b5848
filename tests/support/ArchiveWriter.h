#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv::test {

// Archives made by libarchive's writer, so that the tests need no zip or tar program.
// SevenZip is solid: libarchive's writer puts every member into one compressed stream.
enum class ArchiveType { Zip, SevenZip, Tar, TarGz, TarBz2, TarXz };
enum class Compression { Gzip, Bzip2, Xz };

struct ArchiveFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
    bool encrypted = false;  // zip only: PKWARE encryption with the password "secret"
};

// The archive's bytes, members in the order given.
std::vector<std::uint8_t> archiveBytes(ArchiveType type, const std::vector<ArchiveFile>& files);
// An LHA archive (level 0 headers, members stored with -lh0-), as old Amiga and C64
// collections come; libarchive reads it but does not write it.
std::vector<std::uint8_t> lhaBytes(const std::vector<ArchiveFile>& files);
// A RAR 4 archive of stored members, as old scene releases come; libarchive reads it but
// does not write it.
std::vector<std::uint8_t> rarBytes(const std::vector<ArchiveFile>& files);
// The bytes gzip-compressed (one member, as gzip writes a single file).
std::vector<std::uint8_t> gzipBytes(const std::vector<std::uint8_t>& bytes);
// The bytes compressed as gzip, bzip2 or xz write a single file.
std::vector<std::uint8_t> compressedBytes(Compression c, const std::vector<std::uint8_t>& bytes);

// A zip whose members' headers say what the caller wants, not what they hold: each
// member's data is stored as given (already compressed with METHOD: 0 stored, 12 bzip2)
// and claims CLAIMED unpacked bytes. What a hostile archive looks like.
struct ClaimingMember {
    std::string name;
    std::vector<std::uint8_t> data;  // as stored
    std::uint16_t method = 0;
    std::uint32_t claimed = 0;
    std::optional<std::uint32_t> crc;  // of the unpacked bytes; by default of data as stored
};
// The CRC-32 of zip and gzip.
std::uint32_t crc32Of(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> claimingZip(const std::vector<ClaimingMember>& members);
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace qv::test
