/*
 * Computes the checksums that lists of known files compare against. ChecksumBuilder keeps a
 * running size, CRC-32, SHA-1 and optionally MD5 in a private State, takes any number of add
 * calls, and then checksums() finalizes them. checksumsOf and checksumsOfFile feed one span or a
 * whole file through it. hexText and parseHex convert digests to and from hex text.
 */
#include "collection/Checksums.h"

#include <nettle/md5.h>
#include <nettle/sha1.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace qv {

struct ChecksumBuilder::State {
    std::int64_t size = 0;
    // crc32 with a null buffer returns zlib's starting value.
    uLong crc = ::crc32(0L, Z_NULL, 0);
    md5_ctx md5{};
    sha1_ctx sha1{};
    bool md5On = true;
};

ChecksumBuilder::ChecksumBuilder(bool withMd5) : state_(std::make_unique<State>()) {
    state_->md5On = withMd5;
    md5_init(&state_->md5);
    sha1_init(&state_->sha1);
}

ChecksumBuilder::~ChecksumBuilder() = default;

void ChecksumBuilder::add(std::span<const std::uint8_t> bytes) {
    State& s = *state_;
    s.size += static_cast<std::int64_t>(bytes.size());
    // zlib takes at most a uInt at a time.
    constexpr std::size_t kPiece = std::numeric_limits<uInt>::max() / 2;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        const std::size_t n = std::min(kPiece, bytes.size() - at);
        s.crc = ::crc32(s.crc, bytes.data() + at, static_cast<uInt>(n));
    }
    if (s.md5On)
        md5_update(&s.md5, bytes.size(), bytes.data());
    sha1_update(&s.sha1, bytes.size(), bytes.data());
}

FileChecksums ChecksumBuilder::checksums() {
    State& s = *state_;
    FileChecksums c;
    c.size = s.size;
    c.crc32 = static_cast<std::uint32_t>(s.crc);
    if (s.md5On)
        md5_digest(&s.md5, c.md5.size(), c.md5.data());
    sha1_digest(&s.sha1, c.sha1.size(), c.sha1.data());
    return c;
}

FileChecksums checksumsOf(std::span<const std::uint8_t> bytes) {
    ChecksumBuilder b;
    b.add(bytes);
    return b.checksums();
}

std::optional<FileChecksums> checksumsOfFile(const std::string& path, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    ChecksumBuilder b;
    std::vector<std::uint8_t> buffer(256 * 1024);
    for (;;) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), f);
        if (n > 0)
            b.add({buffer.data(), n});
        // A short read means end of file or an error, and ferror below tells which. A file of
        // exactly 256 KiB reads once in full, then reads 0 bytes and stops.
        if (n < buffer.size())
            break;
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        error = "read error";
        return std::nullopt;
    }
    return b.checksums();
}

std::string hexText(std::span<const std::uint8_t> bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High nibble first: byte 0x3A gives "3a".
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> parseHex(std::string_view text) {
    // Exactly two digits per byte are needed, so a "0x" prefix or a blank makes the length wrong.
    if (text.size() != 2 * N)
        return std::nullopt;
    std::array<std::uint8_t, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        const int hi = hexDigit(text[2 * i]), lo = hexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out[i] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    return out;
}

// The template is defined here, so only these sizes (CRC-32, MD5 and SHA-1) can be used elsewhere.
template std::optional<std::array<std::uint8_t, 4>> parseHex<4>(std::string_view);
template std::optional<std::array<std::uint8_t, 16>> parseHex<16>(std::string_view);
template std::optional<std::array<std::uint8_t, 20>> parseHex<20>(std::string_view);

std::string FileChecksums::crcHex() const {
    // Most significant byte first, so 0x1234ABCD reads "1234abcd".
    const std::uint8_t b[4] = {
        static_cast<std::uint8_t>(crc32 >> 24), static_cast<std::uint8_t>(crc32 >> 16),
        static_cast<std::uint8_t>(crc32 >> 8), static_cast<std::uint8_t>(crc32)};
    return hexText(b);
}

std::string FileChecksums::md5Hex() const {
    return hexText(md5);
}

std::string FileChecksums::sha1Hex() const {
    return hexText(sha1);
}

}  // namespace qv
