#pragma once

// Runs a shell command for the tests that compare with other image makers.
#include <cstdio>
#include <string>

namespace qv::test {

// What the command writes to standard output; empty when it cannot be started.
inline std::string shellOutput(const std::string& command) {
    std::string out;
    std::FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

}  // namespace qv::test
