#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qv {

// The checksums that lists of known files (DAT files) give for each file: CRC-32 (as zlib
// and ZIP count it), MD5 and SHA-1, over the file's bytes as they are stored.
struct FileChecksums {
    std::int64_t size = 0;
    std::uint32_t crc32 = 0;
    std::array<std::uint8_t, 16> md5{};
    std::array<std::uint8_t, 20> sha1{};
    friend bool operator==(const FileChecksums&, const FileChecksums&) = default;

    std::string crcHex() const;   // 8 lower-case hex digits
    std::string md5Hex() const;   // 32
    std::string sha1Hex() const;  // 40
};

// Feeds bytes in pieces; checksums() gives the result of all of them.
class ChecksumBuilder {
  public:
    // withMd5 false leaves the MD5 out (all zero), for bytes only matched by the others.
    explicit ChecksumBuilder(bool withMd5 = true);
    ~ChecksumBuilder();
    ChecksumBuilder(const ChecksumBuilder&) = delete;
    ChecksumBuilder& operator=(const ChecksumBuilder&) = delete;

    void add(std::span<const std::uint8_t> bytes);
    FileChecksums checksums();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

FileChecksums checksumsOf(std::span<const std::uint8_t> bytes);

// The checksums of a file's bytes, read in pieces; nullopt with error when it cannot be
// read.
std::optional<FileChecksums> checksumsOfFile(const std::string& path, std::string& error);

// Lower-case hex of bytes, and back: nullopt for text that is not exactly n bytes of hex
// digits (either case).
std::string hexText(std::span<const std::uint8_t> bytes);
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> parseHex(std::string_view text);

}  // namespace qv
