/*
 * Implements the "search" command. It opens a collection index read-only, matches one wildcard
 * pattern against it and prints the hits as text, JSON or CSV. Option values are validated only
 * after all arguments are read. Exactly one pattern is allowed, and the exit status is 1 when
 * nothing matched, as grep does.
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

const char* const kSearchHelp =
    "usage: quorvane-cli search --db FILE [--format text|json|csv] [--encoding unicode]\n"
    "                           PATTERN\n"
    "Finds file names (in either character set), GEOS classes, disk names and disk ids\n"
    "of a collection index that match PATTERN, without regard to letter case. The\n"
    "pattern matches the whole text: * any characters, ? one character, [abc] one of\n"
    "them, [!abc] none of them, \\x the character x. Quote it for the shell.\n"
    "Prints each image path with the entry line as the listing shows it; status 1\n"
    "when nothing matched. --encoding unicode shows the names with every C64 character\n"
    "as its own Unicode character (utf8, the default, as the listing's text).\n";

int runSearch(const std::vector<std::string>& args) {
    std::string db, format = "text", encoding = "utf8";
    std::vector<std::string> patterns;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::printf("%s", kSearchHelp);
            return 0;
        } else if (a == "--db" || a == "--format" || a == "--encoding") {
            if (i + 1 >= args.size()) {
                say(stderr, "quorvane-cli search: %s needs a value\n", a.c_str());
                return 2;
            }
            (a == "--db" ? db : a == "--format" ? format : encoding) = args[++i];
        } else if (a.size() > 1 && a[0] == '-' && a != "--") {
            say(stderr, "quorvane-cli search: unknown option '%s'\n", a.c_str());
            return 2;
        } else if (a == "--" && i + 1 < args.size()) {
            patterns.push_back(args[++i]);
        } else {
            patterns.push_back(a);
        }
    }
    // An unknown format name gives an empty optional.
    const std::optional<ReportFormat> f = reportFormat(format);
    if (!f) {
        say(stderr, "quorvane-cli search: --format takes text, json or csv\n");
        return 2;
    }
    if (encoding != "utf8" && encoding != "unicode") {
        say(stderr, "quorvane-cli search: --encoding takes utf8 or unicode\n");
        return 2;
    }
    // Zero or several patterns print the help with status 2.
    if (db.empty() || patterns.size() != 1) {
        std::fprintf(stderr, "%s", kSearchHelp);
        return 2;
    }
    std::string error;
    const auto index = CollectionIndex::open(db, CollectionIndex::Access::Read, error);
    if (!index) {
        say(stderr, "quorvane-cli search: %s\n", error.c_str());
        return 1;
    }
    const std::vector<SearchHit> hits = index->search(patterns.front());
    // The unicode flag only changes how the report shows names; the search itself is the same.
    const std::string out = searchReport(hits, *f, encoding == "unicode");
    std::fwrite(out.data(), 1, out.size(), stdout);
    return hits.empty() ? 1 : 0;
}

const RegisterCommand kRegister{
    {"search", "find files and disks in a collection index by name", &runSearch}};

}  // namespace
}  // namespace qv::cli
