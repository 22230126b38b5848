#pragma once

// The bare baseline of the listing benchmarks, in plain C calls and none of ours: each
// image opened, its header block and directory chain read with positioned reads, closed.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "image/Geometry.h"

namespace qv::bench {

// The blocks read.
inline std::size_t bareRead(const std::vector<std::string>& paths, int dosType, int headerOffset) {
    std::size_t blocks = 0;
    unsigned char block[qv::kBlockSize];
    for (const std::string& p : paths) {
        const int fd = ::open(p.c_str(), O_RDONLY);
        if (fd < 0)
            continue;
        if (::pread(fd, block, sizeof block, headerOffset) == sizeof block) {
            for (int n = 0; block[0] != 0 && n < 40; ++n) {
                const int offset = qv::blockOffset(block[0], block[1], dosType);
                if (offset < 0 || ::pread(fd, block, sizeof block, offset) != sizeof block)
                    break;
                ++blocks;
            }
        }
        ::close(fd);
    }
    return blocks;
}

}  // namespace qv::bench
