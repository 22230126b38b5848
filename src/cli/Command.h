#pragma once

#include <string>
#include <vector>

namespace qv::cli {

// Exit statuses beside 0 (done), 1 (a named file could not be read or written) and 2 (a
// usage error).
inline constexpr int kExitSalvaged = 3;     // extract wrote what could be read of a damaged file
inline constexpr int kExitOutOfMemory = 4;  // the command ran out of memory

// A sub-command of quorvane-cli. Each command's source file registers itself with
// a static RegisterCommand, so commands can be added without touching main().
struct Command {
    const char* name;
    const char* summary;
    int (*run)(const std::vector<std::string>& args);  // args after the command name
};

struct RegisterCommand {
    explicit RegisterCommand(const Command& command);
};

const std::vector<Command>& commands();

}  // namespace qv::cli
