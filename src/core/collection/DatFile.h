#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// Lists of known files as preservation groups publish them: for each release (a
// "game") its files with their size and checksums. Two formats are read: the text
// format of ROM managers,
//     clrmamepro ( name "..." version "..." )
//     game ( name "..." rom ( name "..." size 174848 crc 1A2B3C4D md5 ... sha1 ... ) )
// and the XML format,
//     <datafile><header><name>...</name></header>
//       <game name="..."><rom name="..." size="..." crc="..." md5="..." sha1="..."/></game>
//     </datafile>
// (<machine> is taken for <game>).

struct DatHeader {
    std::string name, description, version, author, homepage;
};

struct DatRom {
    std::string name;  // as the list has it, folders included ("disk 1/side a.d64")
    std::int64_t size = 0;
    std::optional<std::uint32_t> crc32;
    std::optional<std::array<std::uint8_t, 16>> md5;
    std::optional<std::array<std::uint8_t, 20>> sha1;
    int line = 0;
};

struct DatGame {
    std::string name;
    std::string description;
    std::vector<DatRom> roms;
    int line = 0;
};

// What a reader hands on as it goes, so that a list of any size is never held whole.
struct DatSink {
    std::function<void(const DatHeader&)> header;  // once, before the first game
    std::function<void(DatGame&&)> game;
    // An entry left out, with the reason: "FILE:LINE: ..."
    std::function<void(const std::string&)> skipped;
};

// The limits against hostile lists: a longer word or text, or a game with more files,
// is an error; so is XML that declares entities (none is ever expanded).
struct DatLimits {
    static constexpr std::size_t kMaxText = 64 * 1024;
    static constexpr std::size_t kMaxRomsPerGame = 100000;
};

// Reads the list at path, telling the format by its first character ('<': XML).
// Entries that cannot be used (no name, no size, no checksum, a checksum that is not
// hex of its length, a game named twice) are left out through sink.skipped; what is
// not a list at all, or is broken, fails with "FILE:LINE: reason" in error.
bool readDatFile(const std::string& path, const DatSink& sink, std::string& error);

}  // namespace qv
