#pragma once

#include "support/DiskBuilder.h"

namespace qv::test {

// A D81 of `files` GEOS VLIR files (at most 296, the 1581's directory) that all share one
// chain of `chainBlocks` blocks: each file's 127 records start at the chain's first 127
// blocks, record r at block r, so every record runs along the rest of the one chain. Each
// file has an index block of its own; they share one info block.
DiskBuilder vlirStorm(int files, int chainBlocks);

// A D81 of `partitions` CBM partitions (at most 296), each over the whole disk from 1/0:
// every block is owned by every partition.
DiskBuilder overlappingPartitions(int partitions);

}  // namespace qv::test
