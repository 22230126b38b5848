#include "support/StressImages.h"

#include <string>

#include "image/Geometry.h"

namespace qv::test {

DiskBuilder vlirStorm(int files, int chainBlocks) {
    DiskBuilder b = DiskBuilder::forDosType(kDosD81);
    b.format("VLIR STORM", "VS");
    const std::vector<TrackSector> chain =
        b.writeChain(Bytes(static_cast<std::size_t>(chainBlocks) * 254, 0x5A));
    InfoBlockSpec info;
    info.structure = 1;
    const TrackSector infoBlock = b.writeInfoBlock(info);
    for (int f = 0; f < files; ++f) {
        const TrackSector index = b.nextFreeBlock();
        Bytes pointers(254, 0);
        for (std::size_t r = 0; r < 127 && r < chain.size(); ++r) {
            pointers[2 * r] = static_cast<std::uint8_t>(chain[r].track);
            pointers[2 * r + 1] = static_cast<std::uint8_t>(chain[r].sector);
        }
        b.put(index, 0, {0, 0xFF});
        b.put(index, 2, pointers);
        DirEntrySpec e;
        e.typeByte = info.cbmType;
        e.first = index;
        e.name = petsciiName("STORM " + std::to_string(f));
        e.info = infoBlock;
        e.structure = 1;
        e.geosType = info.geosType;
        e.blocks = chainBlocks + 2;
        b.addEntry(e);
    }
    return b;
}

DiskBuilder overlappingPartitions(int partitions) {
    DiskBuilder b = DiskBuilder::forDosType(kDosD81);
    b.format("PARTITIONS", "PT");
    for (int p = 0; p < partitions; ++p)
        b.addPartition("PART " + std::to_string(p), {1, 0}, 80 * 40);
    return b;
}

}  // namespace qv::test
