/*
 * Implements the "index" command, which adds disk images under the given paths to a collection
 * index held in an SQLite file. It parses the options, reports roots that do not exist, opens the
 * index for update and hands the roots to updateIndex together with a failure callback and an
 * abort flag. SIGINT and SIGTERM are pointed at onSignal only while updateIndex runs, so Ctrl-C
 * sets gStop instead of killing the process. The exit status is 2 for usage errors, 1 for any
 * missing root or unread image, and 130 for an aborted run.
 */
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "CliRunHost.h"
#include "Command.h"
#include "Say.h"
#include "collection/CollectionIndex.h"
#include "collection/IndexUpdate.h"

namespace qv::cli {
namespace {

const char* const kIndexHelp =
    "usage: quorvane-cli index --db FILE [--jobs N] PATH...\n"
    "Adds the disk images under PATH (files, or folders searched recursively for\n"
    "*.d64, *.d71, *.d81, *.g64 and *.t64, and the images inside *.zip, *.7z, *.tar,\n"
    "*.tar.gz and *.gz files, indexed as ARCHIVE/MEMBER) to the collection index FILE,\n"
    "created when missing (a G64 or T64 is indexed as the disk it decodes to). Images\n"
    "(and archives) whose size and modification time did not change are not read again;\n"
    "a changed archive is read again as a whole; indexed images\n"
    "under PATH that are gone are removed. The work is committed in batches, so an\n"
    "interrupted run keeps what it did and the next one completes it. The folders'\n"
    "other C64 files that lists of known files name (*.prg, *.seq, *.usr, *.p00,\n"
    "*.tap, *.crt, *.nib, ...) are kept with their checksums for 'quorvane-cli dat'.\n"
    "An index of an earlier version of the program is rebuilt.\n\n"
    "options:\n"
    "  --db FILE     the index (an SQLite database)\n"
    "  --jobs N      read images on N threads (default 1); one thread writes\n";

// Shared between the signal handler and updateIndex, which gets its address as options.abort; an
// atomic store is one of the few things a handler may do.
std::atomic<bool> gStop{false};

void onSignal(int) {
    gStop = true;
}

int runIndex(const std::vector<std::string>& args) {
    std::string db;
    int jobs = 1;
    std::vector<std::string> roots;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::printf("%s", kIndexHelp);
            return 0;
        } else if (a == "--db" || a == "--jobs") {
            if (i + 1 >= args.size()) {
                say(stderr, "quorvane-cli index: %s needs a value\n", a.c_str());
                return 2;
            }
            if (a == "--db") {
                db = args[++i];
            } else {
                // std::stoi throws on text that is not a number ("abc"), and the catch turns that
                // into 0 so the range check below rejects it with the same message.
                try {
                    jobs = std::stoi(args[++i]);
                } catch (...) {
                    jobs = 0;
                }
                if (jobs < 1 || jobs > 64) {
                    say(stderr, "quorvane-cli index: --jobs takes 1 to 64\n");
                    return 2;
                }
            }
        } else if (a.size() > 1 && a[0] == '-') {
            say(stderr, "quorvane-cli index: unknown option '%s'\n", a.c_str());
            return 2;
        } else {
            roots.push_back(a);
        }
    }
    if (db.empty() || roots.empty()) {
        std::fprintf(stderr, "%s", kIndexHelp);
        return 2;
    }
    int status = 0;
    std::vector<std::string> missing;
    // Only the missing list is used here: a root that names nothing sets status 1 and is reported,
    // but the run goes on with the other roots.
    collectionFiles(roots, &missing);
    for (const std::string& m : missing) {
        say(stderr, "quorvane-cli index: %s: no such file or folder\n", m.c_str());
        status = 1;
    }
    std::string error;
    const auto index = CollectionIndex::open(db, CollectionIndex::Access::Update, error);
    if (!index) {
        say(stderr, "quorvane-cli index: %s\n", error.c_str());
        return 1;
    }
    // A nonzero value is the schema version of the index that open found and rebuilt.
    if (index->rebuiltFrom() != 0) {
        std::fprintf(stderr,
                     "quorvane-cli index: %s: the index of schema version %d (an earlier version"
                     " of the program) was rebuilt; every image is read again\n",
                     db.c_str(), index->rebuiltFrom());
    }
    // Ctrl-C ends the run after the batch being written; a second one the usual way.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    CliRunHost host;
    UpdateOptions options;
    options.jobs = jobs;
    options.host = &host;
    options.abort = &gStop;
    // Called once for each image that cannot be read; the run continues, and status is captured by
    // reference so the final return carries the 1.
    options.failure = [&](const std::string& path, const std::string& reason) {
        say(stderr, "quorvane-cli index: %s: not read: %s\n", path.c_str(), reason.c_str());
        status = 1;
    };
    UpdateCounts counts;
    // A false return is a failure of the whole update, with error filled; per-image failures go
    // through options.failure instead.
    if (!updateIndex(*index, roots, options, counts, error)) {
        say(stderr, "quorvane-cli index: %s: %s\n", db.c_str(), error.c_str());
        return 1;
    }
    // Default handling comes back once the update is over, so a Ctrl-C while the summary prints
    // ends the process at once.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    say(stdout, "%s\n", updateSummary(counts).c_str());
    // 130 is the status shells give a run ended by Ctrl-C; otherwise 1 if any root was missing or
    // any image failed, else 0.
    return counts.aborted ? 130 : status;
}

// Its constructor adds "index" to the command registry in main.cpp during static initialisation.
const RegisterCommand kRegister{
    {"index", "add disk images to a collection index (SQLite)", &runIndex}};

}  // namespace
}  // namespace qv::cli
