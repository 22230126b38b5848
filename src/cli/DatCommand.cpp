/*
 * Implements the dat sub-command, which adds DAT files to a collection index, lists the DATs kept
 * or prints a match report. runDat takes the action first, then parses options and file names in
 * one pass, checks the report format and the required --db, and opens the index for update only
 * when adding. Usage errors return 2, while an index that cannot be opened or a DAT that is not
 * fully added returns 1. The static kRegister object registers the command at start-up.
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

const char* const kDatHelp =
    "usage: quorvane-cli dat add --db FILE DAT...\n"
    "       quorvane-cli dat list --db FILE\n"
    "       quorvane-cli dat report --db FILE [--have] [--miss] [--unknown] [--bad]\n"
    "                               [--format text|json|csv]\n"
    "Keeps lists of known files (DAT files, in the clrmamepro text form or the Logiqx XML\n"
    "form) in a collection index and matches them against it: the images, the images\n"
    "inside archives, the other files the index found (.prg, .tap, ...) and the files on\n"
    "the images, by size and CRC-32 (and SHA-1 or MD5 where the list gives them). Nothing\n"
    "is read but the index, and nothing is written but the index.\n\n"
    "  add      reads each DAT and keeps it; a list of the same name takes the place of\n"
    "           the one kept (its newer version, or the same again)\n"
    "  list     the lists kept\n"
    "  report   per list: files had, missing and bad; files of the collection in no\n"
    "           list (unknown); then the lists of each (all four, or those asked for):\n"
    "    --have     the files had, with where they lie and the collection's name beside\n"
    "               the list's (with --format csv a table to rename by)\n"
    "    --miss     the files of a list found nowhere\n"
    "    --unknown  images and files that no list knows\n"
    "    --bad      files with a listed file's name and size but other checksums\n";

// Help that was asked for goes to standard output with status 0; this path sends it to standard
// error with 2.
int usage() {
    std::fprintf(stderr, "%s", kDatHelp);
    return 2;
}

// A DAT named Games with version 2 reads 'Games' version 2; the version part is left out when
// empty.
std::string describe(const DatInfo& d) {
    std::string s = "'" + d.name + "'";
    if (!d.version.empty())
        s += " version " + d.version;
    return s;
}

int runDat(const std::vector<std::string>& args) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("%s", kDatHelp);
        return 0;
    }
    if (args.empty())
        return usage();
    const std::string action = args[0];
    if (action != "add" && action != "list" && action != "report") {
        say(stderr, "quorvane-cli dat: unknown action '%s' (add, list or report)\n",
            action.c_str());
        return 2;
    }
    // format defaults to text, so --format is optional. A repeated --db or --format keeps the last
    // value.
    std::string db, format = "text";
    // All four parts start off, so only those named are set; the case where none is named is
    // handled after parsing.
    DatReportParts parts{false, false, false, false};
    bool anyPart = false;
    std::vector<std::string> files;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::printf("%s", kDatHelp);
            return 0;
        } else if (a == "--db" || a == "--format") {
            if (i + 1 >= args.size()) {
                say(stderr, "quorvane-cli dat: %s needs a value\n", a.c_str());
                return 2;
            }
            (a == "--db" ? db : format) = args[++i];
        } else if (action == "report" &&
                   (a == "--have" || a == "--miss" || a == "--unknown" || a == "--bad")) {
            anyPart = true;
            (a == "--have"      ? parts.have
             : a == "--miss"    ? parts.missing
             : a == "--unknown" ? parts.unknown
                                : parts.bad) = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is not taken as an option, so add treats it as a file name.
            say(stderr, "quorvane-cli dat %s: unknown option '%s'\n", action.c_str(), a.c_str());
            return 2;
        } else if (action == "add") {
            // Only add takes file names; list and report reject any.
            files.push_back(a);
        } else {
            say(stderr, "quorvane-cli dat %s: takes no file ('%s')\n", action.c_str(), a.c_str());
            return 2;
        }
    }
    // Checked after parsing, so a bad --format value fails every action, list and add included.
    const std::optional<ReportFormat> f = reportFormat(format);
    if (!f) {
        say(stderr, "quorvane-cli dat: --format takes text, json or csv\n");
        return 2;
    }
    // A missing --db and an add without files both print the usage text.
    if (db.empty() || (action == "add" && files.empty()))
        return usage();
    std::string error;
    const auto index = CollectionIndex::open(
        db, action == "add" ? CollectionIndex::Access::Update : CollectionIndex::Access::Read,
        error);
    if (!index) {
        say(stderr, "quorvane-cli dat: %s\n", error.c_str());
        return 1;
    }
    if (action == "add") {
        int status = 0;
        for (const std::string& file : files) {
            DatAdded added;
            // A DAT that cannot be added is reported, status becomes 1, and the loop goes on with
            // the next file.
            if (!index->addDat(file, added, error)) {
                say(stderr, "quorvane-cli dat add: %s\n", error.c_str());
                status = 1;
                continue;
            }
            for (const std::string& s : added.skipped)
                say(stderr, "quorvane-cli dat add: %s\n", s.c_str());
            // When skippedCount exceeds the messages given, the rest are summed in one line: 12
            // left out with 10 messages prints "2 more entries left out".
            if (added.skippedCount > static_cast<int>(added.skipped.size())) {
                say(stderr, "quorvane-cli dat add: %s: %d more entries left out\n", file.c_str(),
                    added.skippedCount - static_cast<int>(added.skipped.size()));
            }
            say(stdout, "%s: added %s: %d games, %d files", file.c_str(),
                describe(added.dat).c_str(), added.dat.games, added.dat.roms);
            if (added.replaced)
                say(stdout, "; replaces %s", describe(*added.replaced).c_str());
            // Any left-out entry makes the whole add return 1, even though the DAT was kept.
            if (added.skippedCount > 0) {
                std::printf("; %d entries left out", added.skippedCount);
                status = 1;
            }
            std::printf("\n");
        }
        return status;
    }
    if (action == "list") {
        for (const DatInfo& d : index->dats()) {
            say(stdout, "%s: %d games, %d files (from %s)\n", describe(d).c_str(), d.games, d.roms,
                d.file.c_str());
        }
        return 0;
    }
    // With none of --have, --miss, --unknown or --bad given, parts is reset to its default value,
    // the case the help text describes as all four lists.
    if (!anyPart)
        parts = {};
    const DatReport report = index->datReport();
    const std::string out = datReport(report, parts, *f);
    // The report text is written to standard output as raw bytes.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

// A static object whose constructor registers the command before main runs.
const RegisterCommand kRegister{
    {"dat", "match lists of known files (DAT files) against a collection index", &runDat}};

}  // namespace
}  // namespace qv::cli
