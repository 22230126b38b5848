#pragma once

#include <cstddef>
#include <cstdint>

#include "support/DiskBuilder.h"

namespace qv::test {

// A BASIC V2 program of about SIZE bytes loaded at $0801: lines of PRINT"..." with a
// run of letters, none of them a line end (0x0D). Shown as characters it is a single
// line of text; detokenized, thousands of lines.
inline Bytes bigBasicProgram(std::size_t size) {
    Bytes b{0x01, 0x08};
    unsigned number = 0;
    while (b.size() + 70 <= size) {
        const std::size_t next = 0x0801 + b.size() - 2 + 68;
        b.push_back(static_cast<std::uint8_t>(next & 0xFF));
        b.push_back(static_cast<std::uint8_t>(((next >> 8) & 0xFF) | 0x01));  // never 0
        number = (number + 1) % 64000;
        b.push_back(static_cast<std::uint8_t>(number & 0xFF));
        b.push_back(static_cast<std::uint8_t>(number >> 8));
        b.push_back(0x99);  // PRINT
        b.push_back('"');
        for (int i = 0; i < 60; ++i)
            b.push_back(static_cast<std::uint8_t>('A' + (number + static_cast<unsigned>(i)) % 26));
        b.push_back('"');
        b.push_back(0);
    }
    b.push_back(0);
    b.push_back(0);
    b.resize(size, 0);
    return b;
}

}  // namespace qv::test
