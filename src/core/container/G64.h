#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "container/Decoded.h"
#include "image/DiskFormat.h"

namespace qv {

// The largest G64 file read: 84 track slots of the longest track a 1541 writes come to
// less than 700 KiB; anything beyond this is no disk.
inline constexpr std::size_t kMaxG64Bytes = 2 * 1024 * 1024;

// The signature a G64 file starts with.
bool isG64(std::span<const std::uint8_t> head);

// Reads the GCR bit stream of every track as a 1541 reads it and gives the D64 with error
// bytes (175,531 bytes, or 197,376 when tracks 36-40 hold sectors and the disk's BAM
// covers them). Every sector gets the DOS error code the drive would report for it (1 when
// it reads well): 21 on a track without a sync mark, 20 when no header of that sector is
// found, 27 for a header whose checksum is wrong, 29 for a disk ID other than that of the
// directory track, 22 when no data block follows the header, 23 for a data block whose
// checksum is wrong. Half tracks are noted and left out. nullopt (with error set) for a
// file that is no G64 at all.
std::optional<DecodedImage> decodeG64(std::span<const std::uint8_t> file, std::string& error);

// The same, a track at a time: open reads the header and the track table (and the tracks
// that decide the disk's size and ID), makeTrack decodes a track into the image's blocks and
// error bytes when a read first needs it. file reads bytes of the G64 at an offset; false
// when they are not all there.
class G64Disk {
  public:
    // What the drive reads of one sector: its error code (1 when it reads well), and its
    // data block when one was found.
    struct SectorRead {
        int code = 21;
        bool data = false;  // a data block was read (whatever its checksum)
        std::array<std::uint8_t, 256> bytes{};
    };
    using FileRead = std::function<bool(std::size_t offset, std::span<std::uint8_t> out)>;
    static std::optional<G64Disk> open(std::size_t fileSize, FileRead read, std::string& error);

    const DiskFormat& format() const;  // the D64 of 35 or 40 tracks it decodes to
    std::int64_t imageSize() const;    // that D64's size with its error bytes
    // What could not be read as it should (told before the image is listed).
    const std::vector<std::string>& notes() const { return notes_; }
    // What a 1541 leaves out anyway (half tracks, tracks past the disk's BAM): only noted.
    const std::vector<std::string>& remarks() const { return remarks_; }
    // Decodes a track's sectors into image (imageSize() bytes): blocks and error bytes.
    void makeTrack(int track, std::vector<std::uint8_t>& image) const;

  private:
    struct TrackSpan {
        std::size_t offset = 0;
        std::size_t length = 0;  // 0: no track the drive could read
    };
    G64Disk() = default;
    std::vector<std::uint8_t> trackBytes(TrackSpan span) const;
    bool synced(TrackSpan span) const;  // a sync mark anywhere on the track

    FileRead read_;
    std::array<TrackSpan, 41> tracks_{};  // tracks 1-40
    std::optional<std::array<std::uint8_t, 2>> id_;
    std::vector<SectorRead> directory_;  // track 18, read once when the disk is opened
    bool forty_ = false;
    std::vector<std::string> notes_;
    std::vector<std::string> remarks_;
};

}  // namespace qv
