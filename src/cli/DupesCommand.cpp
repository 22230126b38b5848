/*
 * Parses the arguments of the dupes command, opens a collection index for reading and writes the
 * report of identical images and shared file contents to standard output in the chosen format.
 * Arguments are read left to right. --help prints the help and returns 0 at once. A missing value,
 * a bad --min-blocks, an unknown argument, an unknown format or no --db returns 2. An index that
 * will not open returns 1 with its error text.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "Command.h"
#include "Say.h"
#include "collection/CollectionIndex.h"
#include "collection/IndexReports.h"

namespace qv::cli {
namespace {

const char* const kDupesHelp =
    "usage: quorvane-cli dupes --db FILE [--min-blocks N] [--format text|json|csv]\n"
    "Lists the images of a collection index that are the same disk (same header, same\n"
    "files in the same order with the same contents, whatever their unused blocks or\n"
    "error bytes), then the file contents found on several images, largest first.\n\n"
    "options:\n"
    "  --min-blocks N   leave out files whose chains hold fewer than N blocks (default 1;\n"
    "                   empty files are always left out)\n";

int runDupes(const std::vector<std::string>& args) {
    std::string db, format = "text";
    int minBlocks = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::printf("%s", kDupesHelp);
            return 0;
        } else if (a == "--db" || a == "--format" || a == "--min-blocks") {
            if (i + 1 >= args.size()) {
                say(stderr, "quorvane-cli dupes: %s needs a value\n", a.c_str());
                return 2;
            }
            const std::string& v = args[++i];
            if (a == "--min-blocks") {
                try {
                    // std::stoi reads a leading number and ignores what follows it, so "12x" gives
                    // 12. Input with no digits, or a value out of int range, throws.
                    minBlocks = std::stoi(v);
                } catch (...) {
                    // A failed parse is mapped to -1 so that the single range check below rejects
                    // it together with negative input: "0" is accepted, "-3" and "abc" are not.
                    minBlocks = -1;
                }
                if (minBlocks < 0) {
                    say(stderr, "quorvane-cli dupes: --min-blocks takes a number\n");
                    return 2;
                }
            } else {
                (a == "--db" ? db : format) = v;
            }
        } else {
            say(stderr, "quorvane-cli dupes: unknown argument '%s'\n", a.c_str());
            return 2;
        }
    }
    // The format is checked before --db, so a wrong format is reported even when no database was
    // given.
    const std::optional<ReportFormat> f = reportFormat(format);
    if (!f) {
        say(stderr, "quorvane-cli dupes: --format takes text, json or csv\n");
        return 2;
    }
    if (db.empty()) {
        std::fprintf(stderr, "%s", kDupesHelp);
        return 2;
    }
    std::string error;
    const auto index = CollectionIndex::open(db, CollectionIndex::Access::Read, error);
    if (!index) {
        say(stderr, "quorvane-cli dupes: %s\n", error.c_str());
        return 1;
    }
    // The report is written with fwrite using its exact size rather than as a C string.
    const std::string out = dupesReport(index->dupes(minBlocks), *f);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

const RegisterCommand kRegister{
    {"dupes", "list identical images and files found on several images", &runDupes}};

}  // namespace
}  // namespace qv::cli
