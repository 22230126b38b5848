#include "image/Geometry.h"

#include "image/DiskFormat.h"

namespace qv {

int sectorsOnTrack(int track) {
    return formatFor(kDosSpeedDos).sectorsOn(track);
}

int sectorsOnTrack(int track, int dosType) {
    return formatFor(dosType).sectorsOn(track);
}

int trackCountFor(int dosType) {
    return formatFor(dosType).tracks;
}

int blockBoundFor(int dosType) {
    return formatFor(dosType).blocks;
}

int blockOffset(int track, int sector, int dosType) {
    return formatFor(dosType).offsetOf({track, sector});
}

TrackSector blockAt(int offset, int dosType) {
    return formatFor(dosType).blockAt(offset);
}

}  // namespace qv
