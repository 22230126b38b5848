/*
 * Runs the quorvane-cli program. Each command file registers a Command through a static
 * RegisterCommand object, and main looks up argv[1] among them by name, passing the remaining
 * arguments on. Usage, help and --version are handled before the lookup. A command's exceptions
 * become a message and a status: out-of-memory errors map to kExitOutOfMemory and any other
 * std::exception to 1.
 */
#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "Command.h"

#include "Say.h"

namespace qv::cli {
namespace {

// A function-local static is built on first use, so RegisterCommand constructors running in other
// files' static initialisers find it ready whatever the initialisation order.
std::vector<Command>& registry() {
    static std::vector<Command> all;
    return all;
}

void printUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: quorvane-cli COMMAND [OPTIONS] ARGS...\n"
                 "       quorvane-cli COMMAND --help\n\ncommands:\n");
    // A sorted copy keeps the help order alphabetical, because registration order follows static
    // initialisation across files. The names are compared as strings, not as pointers.
    std::vector<Command> sorted = registry();
    std::sort(sorted.begin(), sorted.end(),
              [](const Command& a, const Command& b) { return std::string(a.name) < b.name; });
    for (const Command& c : sorted)
        std::fprintf(out, "  %-12s %s\n", c.name, c.summary);
}

}  // namespace

RegisterCommand::RegisterCommand(const Command& command) {
    registry().push_back(command);
}

const std::vector<Command>& commands() {
    return registry();
}

}  // namespace qv::cli

int main(int argc, char** argv) {
    using namespace qv::cli;
    if (argc < 2) {
        printUsage(stderr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(stdout);
        return 0;
    }
    if (name == "--version") {
        say(stdout, "quorvane-cli %s\n", QV_VERSION);
        return 0;
    }
    // The first command with a matching name runs, and an unmatched name falls through to the
    // error below with status 2.
    for (const Command& c : commands()) {
        if (name != c.name)
            continue;
        // A command ends with a message and a status, never with an exception: memory
        // runs out on a hostile image under a limit, and nothing else should be thrown.
        try {
            return c.run(std::vector<std::string>(argv + 2, argv + argc));
        } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "quorvane-cli %s: out of memory\n", c.name);
            return kExitOutOfMemory;
        } catch (const std::length_error&) {
            std::fprintf(stderr, "quorvane-cli %s: out of memory\n", c.name);
            return kExitOutOfMemory;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quorvane-cli %s: %s\n", c.name, e.what());
            return 1;
        }
    }
    say(stderr, "quorvane-cli: unknown command '%s' (see quorvane-cli --help)\n", name.c_str());
    return 2;
}
