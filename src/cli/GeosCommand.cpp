/*
 * Runs a listing over disk images with the GEOS file details catalogue switched on, then writes
 * the catalogue's rows as text, HTML, CSV or RTF, and optionally all icons as one bitmap.
 * Arguments are parsed into local variables first. Settings are then loaded into a session whose
 * options, dialogs and catalogue are shared with a Listing, which feeds the catalogue as its GEOS
 * sink. After the listing run the rows are sorted if asked, the icons are written and the list
 * goes to -o or to standard output. Usage errors return 2, failures during the run set 1.
 */
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "CliDialogHost.h"
#include "CliListing.h"
#include "CliRunHost.h"
#include "CliSettings.h"
#include "Command.h"
#include "Say.h"
#include "geos/CatalogueExport.h"
#include "geos/GeosCatalogue.h"
#include "host/Dialogs.h"
#include "listing/FileList.h"
#include "listing/ListingRun.h"
#include "settings/IniFile.h"
#include "settings/ListerOptions.h"

namespace qv::cli {
namespace {

const char* const kGeosHelp =
    "usage: quorvane-cli geos [OPTIONS] PATH...\n"
    "Lists the GEOS files of disk images as the GEOS file details catalogue collects\n"
    "them during a listing run. Folders are searched recursively.\n\n"
    "options:\n"
    "  --format FORMAT    txt (tab-separated, the default), html, csv or rtf\n"
    "                     (csv starts with a UTF-8 byte-order mark, for spreadsheets)\n"
    "  --columns LIST     the columns to write, separated by commas, by name or number:\n"
    "                     0 filename, 1 filetype, 2 class, 3 author, 4 application,\n"
    "                     5 description, 6 date, 7 image, 8 offset; or 'all'.\n"
    "                     Default: filename,filetype,class,author,description,date,image\n"
    "  --sort COLUMN      sort the rows by a column (name or number), ascending\n"
    "  --descending       sort in descending order\n"
    "  --own-sort         sort with the catalogue's own quicksort instead of the list's\n"
    "  --icons FILE.bmp   write all icons of the catalogue as one bitmap\n"
    "  --no-icon-messages do not report icons of a wrong size\n"
    "  -o FILE            write to FILE instead of standard output\n";

// The position in this array is the column number accepted by --columns and --sort, 0 to 8, in the
// order the help lists them.
const char* const kColumnNames[kCatalogueColumnCount] = {"filename", "filetype",    "class",
                                                         "author",   "application", "description",
                                                         "date",     "image",       "offset"};

// Lowercases the name, so "Class" finds column 2. A single digit 0–8 is taken as a number.
// Anything else must equal one of the names. "9" and "08" are not valid digits and fail the name
// lookup, giving -1.
int columnByName(std::string name) {
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '8')
        return name[0] - '0';
    for (int i = 0; i < kCatalogueColumnCount; ++i) {
        if (name == kColumnNames[i])
            return i;
    }
    return -1;
}

// The exact text "all" selects every column. Note that "ALL" is not matched here and fails as a
// column name. Otherwise the filter is cleared and each comma-separated item turns one column on.
// For example, "class,3" turns on columns 2 and 3.
bool parseColumns(const std::string& list, ColumnFilter& filter) {
    if (list == "all") {
        filter.fill(true);
        return true;
    }
    filter.fill(false);
    std::size_t start = 0;
    // The <= bound makes the loop read the item after the last comma. So an empty list, a trailing
    // comma or ",," yields an empty item, which columnByName rejects.
    while (start <= list.size()) {
        // find returns npos when no comma is left. Clamping it to the size makes the last item run
        // to the end, and the next start moves past the size, which ends the loop.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const int c = columnByName(list.substr(start, comma - start));
        if (c < 0)
            return false;
        filter[static_cast<std::size_t>(c)] = true;
        start = comma + 1;
    }
    return true;
}

int fail(const std::string& message) {
    say(stderr, "quorvane-cli geos: %s\n", message.c_str());
    return 2;
}

int runGeos(const std::vector<std::string>& args) {
    CliDialogHost host;
    std::vector<std::string> inputs;
    CliSettings settings;
    std::string output, iconsPath, columns, sortName;
    ListFormat format = ListFormat::Text;
    bool descending = false, ownSort = false, iconMessages = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string error;
        // Takes the value after option a and advances i. When there is none it prints the message
        // and returns null, and the caller returns 2, since fail's result is not passed up.
        const auto next = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                fail(a + " needs " + what);
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            say(stdout, "%s%s%s", kGeosHelp, kSettingsOptionsHelp, kAnswerOptionsHelp);
            return 0;
        } else if (parseAnswerOption(args, i, host, error)) {
            if (!error.empty())
                return fail(error);
        } else if (a == "--format") {
            const std::string* v = next("a format");
            if (!v)
                return 2;
            if (*v == "txt" || *v == "text")
                format = ListFormat::Text;
            else if (*v == "html")
                format = ListFormat::Html;
            else if (*v == "csv")
                format = ListFormat::Csv;
            else if (*v == "rtf")
                format = ListFormat::Rtf;
            else
                return fail("--format takes txt, html, csv or rtf");
        } else if (a == "--columns") {
            const std::string* v = next("a list of columns");
            if (!v)
                return 2;
            columns = *v;
        } else if (a == "--sort") {
            const std::string* v = next("a column");
            if (!v)
                return 2;
            sortName = *v;
        } else if (a == "--descending") {
            descending = true;
        } else if (a == "--own-sort") {
            ownSort = true;
        } else if (a == "--icons") {
            const std::string* v = next("a file name");
            if (!v)
                return 2;
            iconsPath = *v;
        } else if (settings.parseOption(args, i, error)) {
            if (!error.empty())
                return fail(error);
        } else if (a == "--no-icon-messages") {
            iconMessages = false;
        } else if (a == "-o") {
            const std::string* v = next("a file name");
            if (!v)
                return 2;
            output = *v;
        } else if (a.size() > 1 && a[0] == '-') {
            return fail("unknown option '" + a + "'");
        } else {
            inputs.push_back(a);
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "%s", kGeosHelp);
        return 2;
    }

    std::string error;
    if (!settings.load(error))
        return fail(error);
    std::vector<std::string> messages;
    const std::unique_ptr<Session> session = settings.session(host, messages);
    for (const std::string& m : messages)
        say(stderr, "quorvane-cli geos: %s\n", m.c_str());
    // The catalogue is what this command is for.
    session->options().change([](ListerOptions& o) { o.generateGeosFileDetails = true; });
    const ListerOptions& options = session->listerOptions();
    Dialogs& dialogs = session->dialogs();
    GeosCatalogue& catalogue = session->catalogue();
    // The catalogue reads its settings first, so the command-line switches set just after override
    // them.
    catalogue.loadSettings(settings.ini);
    if (!iconMessages)
        catalogue.showIconMessage = false;
    if (ownSort)
        catalogue.settings.ownSort = true;
    // The columns start from the catalogue settings. A --columns list replaces them entirely,
    // because parseColumns clears the filter first.
    ColumnFilter filter = catalogue.settings.columns;
    if (!columns.empty() && !parseColumns(columns, filter))
        return fail("unknown column in '" + columns + "'");
    int sortColumn = -1;
    // sortColumn is assigned only when --sort was given, so it stays -1 and no sort happens
    // otherwise.
    if (!sortName.empty() && (sortColumn = columnByName(sortName)) < 0)
        return fail("unknown column '" + sortName + "'");

    int status = 0;
    CliRunHost runHost;
    // The listing uses the session's options and dialogs. It reports through the run host and
    // delivers each GEOS file to the catalogue. Its file list is the recursively collected inputs.
    Listing listing(options, dialogs);
    listing.setHost(&runHost);
    listing.setGeosSink(&catalogue);
    listing.fileList = collectInputs("geos", inputs, status);
    listing.setArchiveNotes([](const std::string& note) { reportArchiveNote("geos", note); });
    listing.listFiles(RunKind::Load);
    // Archives in which no image was found are reported after the run, and the shared status is
    // handed along.
    for (const std::string& a : listing.archivesWithoutImage())
        reportArchiveWithoutImage("geos", a, status);
    if (catalogue.addingStopped())
        status = 1;  // the catalogue refused a row and stopped taking more

    // Sorting happens once after all rows are in. --descending turns the ascending argument to
    // false, and a failed sort sets status 1 but still writes the list.
    if (sortColumn >= 0 && !catalogue.sort(sortColumn, !descending))
        status = 1;

    // The icon bitmap is written with the IconBitmap format whatever --format says, and with the
    // same column filter.
    if (!iconsPath.empty() &&
        !writeCatalogueList(catalogue, ListFormat::IconBitmap, iconsPath, filter, dialogs)) {
        status = 1;
    }
    // Without -o the list is built in memory and written raw to standard output, even if the run
    // already set status 1.
    if (output.empty()) {
        const std::string text = catalogueFile(catalogue.rows(), filter, format);
        std::fwrite(text.data(), 1, text.size(), stdout);
    } else if (!writeCatalogueList(catalogue, format, output, filter, dialogs)) {
        status = 1;
    }
    // The catalogue's status line goes to standard error so it does not mix with a list on
    // standard output.
    say(stderr, "%s\n", catalogue.listedStatus().c_str());
    return status;
}

const RegisterCommand kRegister{
    {"geos", "list the GEOS files of disk images (the GEOS file details catalogue)", &runGeos}};

}  // namespace
}  // namespace qv::cli
