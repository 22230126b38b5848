#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qv::test {

// Writes `count` 35-track images "img00000.d64"... into folder for the benchmarks:
// each has 1 to maxFiles directory entries named by fileName(file, image), and only
// its directory track is written, as a sparse file of full size (a listing reads
// nothing else, so a large collection stays small on disk). The same seed gives the
// same images every run. Returns their paths.
std::vector<std::string> writeSparseImages(const std::string& folder, int count, int maxFiles,
                                           const std::function<std::string(int, int)>& fileName);

// The same, but every entry is a file of 1 to 8 blocks with a chain of its own (no
// block shared, every block count right), so that reading the images means following
// every chain. Only the blocks in use are written; the rest of each file is a hole.
std::vector<std::string> writeChainedImages(const std::string& folder, int count, int maxFiles,
                                            const std::function<std::string(int, int)>& fileName);

// The same as D81 images "img00000.d81"... of 1 to maxFiles entries, holding only their
// directory track (track 40).
std::vector<std::string> writeSparseD81Images(const std::string& folder, int count, int maxFiles);

// The images packed into zips "zip0000.zip"... of perZip images each, under their file
// names. Returns the zips' paths.
std::vector<std::string> writeZippedImages(const std::string& folder,
                                           const std::vector<std::string>& images, int perZip);

}  // namespace qv::test
