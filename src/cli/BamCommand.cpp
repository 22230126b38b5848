/*
 * Runs the bam, extract and strip-errors subcommands, each declared through a RegisterCommand
 * object at namespace scope. Each one parses its arguments and builds a Session from the settings.
 * It then copies any --forty-as answer into the session's ExtendedBam memory and loads the image
 * into the session's BlockMap through loadBlockMap. After that, bam prints or streams the map,
 * extract writes one file found by row, and strip-errors removes the error info. BamDialogHost and
 * QuietWalkHost decide how the map's error reports are answered without a terminal. Exit statuses
 * are 0 on success, 1 on failure and 2 on usage or settings errors, plus kExitOutOfMemory and
 * kExitSalvaged.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "CliDialogHost.h"
#include "CliSettings.h"
#include "Command.h"
#include "Say.h"
#include "bam/BamView.h"
#include "bam/BlockMap.h"
#include "bam/BlockMapLoad.h"
#include "bam/ErrorInfoRemoval.h"
#include "bam/Extraction.h"
#include "bam/FileChain.h"
#include "bam/FileLookup.h"
#include "host/Dialogs.h"
#include "image/DiskFormat.h"
#include "settings/ListerOptions.h"
#include "support/CodePage.h"
#include "support/JsonWriter.h"

namespace qv::cli {
namespace {

// --help prints this text followed by kSettingsOptionsHelp and kAnswerOptionsHelp, and usage
// errors print it alone after their message.
const char* const kBamHelp =
    "usage: quorvane-cli bam [OPTIONS] IMAGE\n"
    "Shows the block map of a disk image: one column per track, one row per sector.\n"
    "A cell shows '*' for a block the BAM marks used and '.' for a free one, followed\n"
    "by the DOS error code that the image's error info records for the block.\n\n"
    "options:\n"
    "  --owners           list every block that files use, with the owning files and\n"
    "                     the block's place in their chains (crosslinks are marked)\n"
    "  --file NAME        show the chain of one file: NAME as listed without the\n"
    "                     quotes, or #N for the N-th file of the list\n"
    "  --format json      write the map as JSON\n"
    "  --abort-on-error   answer a damaged file with Abort Image instead of Continue\n";

const char* const kExtractHelp =
    "usage: quorvane-cli extract [OPTIONS] IMAGE NAME -o FILE\n"
    "Writes a file of the image as a program file: its start address and its data.\n"
    "NAME is the file's name as listed without the quotes, or #N for the N-th file.\n\n"
    "options:\n"
    "  -o FILE             the file to write (replaced when it exists)\n"
    "  --no-load-address   leave out the two bytes of the start address\n"
    "  --salvage           when the file's chain meets a read error or a bad link, write\n"
    "                      what could be read (each damaged block is told; exit status 3)\n"
    "                      instead of refusing with the drive's error (exit status 1)\n"
    "  --verbose           also report the problems of the image's other files\n";

const char* const kStripHelp =
    "usage: quorvane-cli strip-errors [--yes] IMAGE\n"
    "Removes the error-info bytes from a 175531- or 197376-byte image, leaving a\n"
    "174848- or 196608-byte image. Asks first on a terminal.\n\n"
    "options:\n"
    "  --yes              do not ask\n";

// Terminal answers for the block map's reports: without a terminal a damaged file is
// answered with Continue (or Abort Image), so the rest of the disk is still mapped.
class BamDialogHost : public CliDialogHost {
  public:
    // Set by --abort-on-error: without a terminal, showError then picks result 3 instead of 1.
    bool abortOnError = false;
    // Set by strip-errors' --yes, so that every askOkCancel returns true without printing or
    // asking.
    bool confirmAll = false;

    // With a terminal, or when only one button exists, the base class decides. Otherwise the base
    // call runs only to report the error, and its answer is discarded. The answer is then the
    // button whose result is 3 (abortOnError) or 1, and its text is echoed after "->".
    int showError(const ErrorLayout& layout) override {
        if (interactive() || layout.buttons.size() == 1)
            return CliDialogHost::showError(layout);
        setInteractive(false);
        CliDialogHost::showError(layout);
        const int wanted = abortOnError ? 3 : 1;
        for (const ErrorButton& b : layout.buttons) {
            if (b.result == wanted) {
                say(stderr, "  -> %s\n", b.text.c_str());
                return wanted;
            }
        }
        // Neither wanted button is offered, so the answer falls back to 2.
        return 2;
    }
    // Only confirmAll bypasses the base question; strip-errors checks separately that a terminal
    // exists when confirmAll is false.
    bool askOkCancel(const std::string& caption, const std::string& text) override {
        if (confirmAll)
            return true;
        return CliDialogHost::askOkCancel(caption, text);
    }
};

// The owner walk behind extract: it reads every file of the image, but only what
// concerns the file asked for is reported (when its chain is followed); the other
// files' problems are answered with Continue without a word.
class QuietWalkHost : public BamDialogHost {
  public:
    // Quiet and non-interactive from the start, because this host is used only for the owner walk
    // and never asks anything.
    QuietWalkHost() {
        setInteractive(false);
        setQuiet(true);
    }
    // Prints nothing, unlike BamDialogHost: Continue whenever the layout offers it,
    // erroranswer::Second otherwise.
    int showError(const ErrorLayout& layout) override {
        for (const ErrorButton& b : layout.buttons) {
            if (b.result == erroranswer::Continue)
                return erroranswer::Continue;
        }
        return erroranswer::Second;
    }
};

// Names, header and lines from the map are code page 437 bytes, and they are converted before
// being printed or put in JSON.
std::string utf8(const std::string& cp437) {
    return cp437ToUtf8(cp437);
}

// Zero-padded "TT/SS" label, e.g. track 18 sector 1 gives "18/01"; 32 bytes holds any two ints.
std::string blockLabel(int track, int sector) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02i/%02i", track, sector);
    return buf;
}

// Prints a header of track numbers, each 4 columns wide, then one row per sector up to the
// format's maxSectors. Tracks with fewer sectors get four blanks in the higher rows, so the
// columns stay aligned.
void printGrid(const BlockMap& map) {
    say(stdout, "    ");
    for (int track = 1; track <= map.trackCount(); ++track)
        say(stdout, " %3i", track);
    say(stdout, "\n");
    const DiskFormat& format = formatFor(map.dosType());
    for (int sector = 0; sector < format.maxSectors; ++sector) {
        say(stdout, "%3i ", sector);
        for (int track = 1; track <= map.trackCount(); ++track) {
            if (sector >= format.sectorsOn(track)) {
                say(stdout, "    ");
                continue;
            }
            const char cell = map.bamCell(track, sector);
            const int code = map.errorCode(track, sector);
            // A BAM cell of '*' shows as '*' and ' ' shows as '.'; any other cell shows blank. For
            // example, a used block with error code 23 prints " *23", and a free block without
            // error prints " .  ".
            const char state = cell == '*' ? '*' : cell == ' ' ? '.' : ' ';
            if (code != 0)
                say(stdout, " %c%2i", state, code);
            else
                say(stdout, " %c  ", state);
        }
        say(stdout, "\n");
    }
}

void printText(const BlockMap& map, bool owners, int fileRow) {
    say(stdout, "Image: %s\n", map.imagePath().c_str());
    say(stdout, "Type: %s, %i tracks, %s%s\n", dosTypeName(map.dosType()), map.trackCount(),
        map.errorInfoKind() == 0 ? "no error info" : "with error info",
        map.readOnly() ? (", decoded from " + map.formatName() + " (read-only)").c_str() : "");
    say(stdout, "Header: %s\n", utf8(map.diskHeader()).c_str());
    say(stdout, "%i Blocks free\n\n", map.blocksFree());
    printGrid(map);
    for (const ErrorLegendLine& line : errorLegend(map))
        say(stdout, "  %i: %s\n", line.code, line.text.c_str());
    say(stdout, "\nFiles:\n");
    for (int row = 0; row < map.rowCount(); ++row) {
        say(stdout, "  #%-3i %s\n", row + 1,
            utf8(map.fileLines()[static_cast<std::size_t>(row)]).c_str());
    }
    if (owners) {
        say(stdout, "\nBlocks used by files:\n");
        for (int track = 1; track <= map.trackCount(); ++track) {
            // Walks every block of the DOS type's tracks; blocks that no file owns are skipped
            // below.
            for (int sector = 0; sector < sectorsOnTrack(track, map.dosType()); ++sector) {
                const std::vector<int> rows = map.ownersOf({track, sector});
                if (rows.empty())
                    continue;
                std::string line = "  " + blockLabel(track, sector);
                char buf[32];
                // The offset prints as five hex digits. "FREE" flags a block that a file uses
                // while the BAM calls it free.
                std::snprintf(buf, sizeof buf, "  $%05X  %s", map.blockOffset({track, sector}),
                              map.bamCell(track, sector) == '*' ? "used" : "FREE");
                line += buf;
                if (const int code = map.errorCode(track, sector))
                    line += "  error " + std::to_string(code);
                // Two or more owning rows mean the chains of different files meet in this block.
                if (rows.size() > 1)
                    line += "  CROSSLINK";
                // Each owner gets its own indented line with its 1-based row, name and the block's
                // mark in that file's chain.
                for (const int row : rows) {
                    line += "\n      #" + std::to_string(row + 1) + " " +
                            utf8(map.fileNames()[static_cast<std::size_t>(row)]) + ": " +
                            markText(map.markAt(row, {track, sector}));
                }
                say(stdout, "%s\n", Lines{line});
            }
        }
    }
    if (fileRow >= 0) {
        say(stdout, "\nChain of #%i %s:\n", fileRow + 1,
            utf8(map.fileNames()[static_cast<std::size_t>(fileRow)]).c_str());
        // Each step of the chosen file's chain shows its label, offset, mark, other owners and
        // error. For example, ownersOf returning 3 rows prints "also used by 2 other file(s)".
        for (const ChainStep& s : fileChain(map, fileRow)) {
            say(stdout, "  %s  $%05X  %s", blockLabel(s.ts.track, s.ts.sector).c_str(),
                map.blockOffset(s.ts), markText(s.mark).c_str());
            const std::vector<int> rows = map.ownersOf(s.ts);
            if (rows.size() > 1)
                say(stdout, "  (also used by %zu other file(s))", rows.size() - 1);
            if (const int code = map.errorCode(s.ts.track, s.ts.sector))
                say(stdout, "  error %i", code);
            say(stdout, "\n");
        }
    }
}

// The mark goes out both as its numeric enum value and as the same text the terminal output uses.
void writeMark(JsonWriter& j, ChainMark m) {
    j.key("mark").value(static_cast<long long>(m));
    j.key("text").value(markText(m));
}

// Writes the map as JSON to out as it is made; false when writing failed.
bool writeJson(std::FILE* out, const BlockMap& map, bool owners, int fileRow) {
    // The object is streamed as it is built. "files" and "blocks" are always present, each block's
    // "owners" only with --owners, and "chain" only when fileRow is 0 or more. Rows are 1-based,
    // as in the text output.
    JsonWriter j(out);
    j.beginObject();
    j.key("path").value(map.imagePath());
    j.bytesUnlessUtf8("pathBytes", map.imagePath());
    j.key("dosType").value(map.dosType());
    j.key("format").value(map.formatName());
    j.key("tracks").value(map.trackCount());
    j.key("errorInfoKind").value(map.errorInfoKind());
    j.key("header").value(utf8(map.diskHeader()));
    j.key("blocksFree").value(map.blocksFree());
    j.key("files").beginArray();
    for (int row = 0; row < map.rowCount(); ++row) {
        j.beginObject();
        j.key("row").value(row + 1);
        j.key("name").value(utf8(map.fileNames()[static_cast<std::size_t>(row)]));
        j.key("line").value(utf8(map.fileLines()[static_cast<std::size_t>(row)]));
        j.endObject();
    }
    j.endArray();
    j.key("blocks").beginArray();
    for (int track = 1; track <= map.trackCount(); ++track) {
        // Unlike the text owner list, every block is written, including blocks without owners.
        for (int sector = 0; sector < sectorsOnTrack(track, map.dosType()); ++sector) {
            j.beginObject();
            j.key("track").value(track);
            j.key("sector").value(sector);
            j.key("offset").value(map.blockOffset({track, sector}));
            j.key("used").value(map.bamCell(track, sector) == '*');
            j.key("error").value(map.errorCode(track, sector));
            if (owners) {
                j.key("owners").beginArray();
                for (const int row : map.ownersOf({track, sector})) {
                    j.beginObject();
                    j.key("row").value(row + 1);
                    writeMark(j, map.markAt(row, {track, sector}));
                    j.endObject();
                }
                j.endArray();
            }
            j.endObject();
        }
    }
    j.endArray();
    if (fileRow >= 0) {
        j.key("chain").beginObject();
        j.key("row").value(fileRow + 1);
        j.key("blocks").beginArray();
        for (const ChainStep& s : fileChain(map, fileRow)) {
            j.beginObject();
            j.key("track").value(s.ts.track);
            j.key("sector").value(s.ts.sector);
            writeMark(j, s.mark);
            j.endObject();
        }
        j.endArray();
        j.endObject();
    }
    j.endObject();
    // Success needs the writer to finish, the trailing newline to be written and the flush to
    // succeed. The && short-circuits, so a failure skips the later steps.
    return j.finish() && std::fputc('\n', out) != EOF && std::fflush(out) == 0;
}

// Loads the map with its owners; 0, or the exit status when the image is not usable (told).
// walkDialogs, when given, answers the owner walk instead of ctx's dialogs.
int loadMap(BlockMap& map, const std::string& path, BlockMapContext& ctx, const char* command,
            Dialogs* walkDialogs = nullptr) {
    // The true asks loadBlockMap to build the owner data; strip-errors passes false instead. A
    // null walkDialogs leaves the walk to ctx's dialogs.
    switch (loadBlockMap(map, path, ctx, true, walkDialogs).outcome) {
        case MapLoadOutcome::Loaded:
            return 0;
        case MapLoadOutcome::NoSuchFile:
            say(stderr, "quorvane-cli %s: %s: no such file\n", command, path.c_str());
            return 1;
        case MapLoadOutcome::NoOwnerGrids:
            // The map has told it ("Failed to allocate memory"): memory ran out.
            return kExitOutOfMemory;
        case MapLoadOutcome::NotOpened:
            say(stderr, "quorvane-cli %s: %s: cannot open\n", command, path.c_str());
            return 1;
        case MapLoadOutcome::Unusable:
            say(stderr, "quorvane-cli %s: %s: not a usable disk image\n", command, path.c_str());
            return 1;
    }
    // Reached only for an outcome value outside the listed cases.
    return 1;
}

// Lets a --forty-as answer stand for the block map, which never asks about it.
void applyFortyAs(Dialogs& dialogs, const CliDialogHost& host) {
    // Every command calls this after the session exists and before the map is loaded, so the
    // stored reply is in place for the whole load.
    const QuestionReply preset = host.preset(QuestionMode::ExtendedBam);
    QuestionMemory& m = dialogs.memory(QuestionMode::ExtendedBam);
    m.lastResult = preset.result;
    m.choice = preset.choice;
}

// The program's state over the settings file and --set overrides; null when the
// settings cannot be read.
std::unique_ptr<Session> loadSession(const CliSettings& settings, const char* command,
                                     DialogHost& host) {
    // The settings are loaded into a copy because the caller's object is const. Messages from
    // building the session are printed but do not fail it.
    std::string error;
    CliSettings loaded = settings;
    if (!loaded.load(error)) {
        say(stderr, "quorvane-cli %s: %s\n", command, error.c_str());
        return nullptr;
    }
    std::vector<std::string> messages;
    std::unique_ptr<Session> session = loaded.session(host, messages);
    for (const std::string& m : messages)
        say(stderr, "%s\n", m.c_str());
    return session;
}

// Prints the message and then the help text, and returns 2. Errors from the shared option parsers
// pass "" as help, so only the message is printed.
int usageError(const char* command, const std::string& text, const char* help) {
    say(stderr, "quorvane-cli %s: %s\n%s", command, text.c_str(), Lines{help});
    return 2;
}

// Options may appear anywhere among the arguments. The single positional argument is the image,
// and a second one is an error.
int runBam(const std::vector<std::string>& args) {
    BamDialogHost host;
    CliSettings settings;
    std::string image, fileName;
    bool owners = false, json = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string error;
        if (a == "--help" || a == "-h") {
            say(stdout, "%s%s%s", kBamHelp, kSettingsOptionsHelp, kAnswerOptionsHelp);
            return 0;
        } else if (parseAnswerOption(args, i, host, error) ||
                   settings.parseOption(args, i, error)) {
            if (!error.empty())
                return usageError("bam", error, "");
        } else if (a == "--owners") {
            owners = true;
        } else if (a == "--abort-on-error") {
            host.abortOnError = true;
        } else if (a == "--file") {
            if (i + 1 >= args.size())
                return usageError("bam", "--file needs a name", kBamHelp);
            fileName = args[++i];
        } else if (a == "--format") {
            if (i + 1 >= args.size() || args[i + 1] != "json")
                return usageError("bam", "--format takes json", kBamHelp);
            json = true;
            ++i;
        } else if (a.size() > 1 && a[0] == '-') {
            return usageError("bam", "unknown option '" + a + "'", kBamHelp);
        } else if (image.empty()) {
            image = a;
        } else {
            return usageError("bam", "one image at a time", kBamHelp);
        }
    }
    if (image.empty())
        return usageError("bam", "no image given", kBamHelp);

    const std::unique_ptr<Session> session = loadSession(settings, "bam", host);
    if (!session)
        return 2;
    Dialogs& dialogs = session->dialogs();
    applyFortyAs(dialogs, host);
    BlockMapContext ctx{session->listerOptions(), dialogs};
    BlockMap& map = session->blockMap();
    if (const int status = loadMap(map, image, ctx, "bam"))
        return status;
    // -1 means no --file. findRow resolves either a listed name or the "#N" form.
    int fileRow = -1;
    if (!fileName.empty()) {
        fileRow = findRow(map, fileName);
        if (fileRow < 0) {
            say(stderr, "quorvane-cli bam: %s: no file %s\n", image.c_str(), fileName.c_str());
            return 1;
        }
    }
    if (json) {
        if (!writeJson(stdout, map, owners, fileRow)) {
            std::fprintf(stderr, "quorvane-cli bam: cannot write the output\n");
            return 1;
        }
    } else {
        printText(map, owners, fileRow);
    }
    return 0;
}

int runExtract(const std::vector<std::string>& args) {
    // Parses the options like bam, then collects exactly two positionals, IMAGE and NAME, plus a
    // required -o.
    BamDialogHost host;
    CliSettings settings;
    std::vector<std::string> positional;
    std::string output;
    bool noLoadAddress = false, verbose = false, salvage = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string error;
        if (a == "--help" || a == "-h") {
            say(stdout, "%s%s%s", kExtractHelp, kSettingsOptionsHelp, kAnswerOptionsHelp);
            return 0;
        } else if (parseAnswerOption(args, i, host, error) ||
                   settings.parseOption(args, i, error)) {
            if (!error.empty())
                return usageError("extract", error, "");
        } else if (a == "-o") {
            if (i + 1 >= args.size())
                return usageError("extract", "-o needs a file name", kExtractHelp);
            output = args[++i];
        } else if (a == "--no-load-address") {
            noLoadAddress = true;
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a == "--salvage") {
            salvage = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return usageError("extract", "unknown option '" + a + "'", kExtractHelp);
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2 || output.empty())
        return usageError("extract", "needs IMAGE, NAME and -o FILE", kExtractHelp);

    const std::unique_ptr<Session> session = loadSession(settings, "extract", host);
    if (!session)
        return 2;
    Dialogs& dialogs = session->dialogs();
    applyFortyAs(dialogs, host);
    BlockMapContext ctx{session->listerOptions(), dialogs};
    BlockMap& map = session->blockMap();
    // walkHost and walkDialogs must outlive loadMap, which uses them for the owner walk unless
    // --verbose is given. With --verbose, a null pointer makes the walk report through the
    // session's dialogs instead.
    QuietWalkHost walkHost;
    Dialogs walkDialogs(walkHost);
    if (const int status =
            loadMap(map, positional[0], ctx, "extract", verbose ? nullptr : &walkDialogs))
        return status;
    const int row = findRow(map, positional[1]);
    if (row < 0) {
        say(stderr, "quorvane-cli extract: %s: no file %s\n", positional[0].c_str(),
            positional[1].c_str());
        return 1;
    }
    const ExtractMode mode =
        noLoadAddress ? ExtractMode::ProgramWithoutStart : ExtractMode::Program;
    // The extraction itself uses the session's dialogs, not walkDialogs, so the problems of the
    // chosen file are still reported and answered.
    const ExtractToFileResult r = extractToFile(
        map, row, mode, output, dialogs, salvage ? DamagePolicy::Salvage : DamagePolicy::Refuse);
    // A refusal always exits 1. The hint about --salvage is shown only when damage caused the
    // refusal and --salvage was not given.
    if (r.extraction.status == ExtractStatus::Refused) {
        if (!r.extraction.damage.empty() && !salvage) {
            say(stderr,
                "quorvane-cli extract: %s: nothing written (--salvage writes what can be read)\n",
                output.c_str());
        }
        return 1;
    }
    if (!r.written) {
        say(stderr, "quorvane-cli extract: %s: %s\n", output.c_str(), r.write.error.c_str());
        return 1;
    }
    // Partial data was written, so the exit status (kExitSalvaged) differs from both success and
    // failure.
    if (r.extraction.status == ExtractStatus::Salvaged) {
        say(stderr, "%s: %zu bytes salvaged, %zu damaged place(s), start address $%04X\n",
            output.c_str(), r.extraction.data.size(), r.extraction.damage.size(),
            static_cast<unsigned>(r.extraction.startAddress));
        return kExitSalvaged;
    }
    // Reports go to stderr, so stdout stays empty for every extract.
    say(stderr, "%s: %zu bytes, start address $%04X\n", output.c_str(), r.extraction.data.size(),
        static_cast<unsigned>(r.extraction.startAddress));
    return 0;
}

int runStripErrors(const std::vector<std::string>& args) {
    BamDialogHost host;
    CliSettings settings;
    std::string image;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string error;
        if (a == "--help" || a == "-h") {
            say(stdout, "%s%s%s", kStripHelp, kSettingsOptionsHelp, kAnswerOptionsHelp);
            return 0;
        } else if (a == "--yes" || a == "-y") {
            host.confirmAll = true;
        } else if (parseAnswerOption(args, i, host, error) ||
                   settings.parseOption(args, i, error)) {
            if (!error.empty())
                return usageError("strip-errors", error, "");
        } else if (a.size() > 1 && a[0] == '-') {
            return usageError("strip-errors", "unknown option '" + a + "'", kStripHelp);
        } else if (image.empty()) {
            image = a;
        } else {
            return usageError("strip-errors", "one image at a time", kStripHelp);
        }
    }
    if (image.empty())
        return usageError("strip-errors", "no image given", kStripHelp);

    const std::unique_ptr<Session> session = loadSession(settings, "strip-errors", host);
    if (!session)
        return 2;
    Dialogs& dialogs = session->dialogs();
    applyFortyAs(dialogs, host);
    BlockMapContext ctx{session->listerOptions(), dialogs};
    BlockMap& map = session->blockMap();
    // The false skips the owner data, which removal does not need. Every outcome other than Loaded
    // and NoSuchFile gets the same "not usable" message.
    const MapLoadOutcome loaded = loadBlockMap(map, image, ctx, false).outcome;
    if (loaded == MapLoadOutcome::NoSuchFile) {
        say(stderr, "quorvane-cli strip-errors: %s: no such file\n", image.c_str());
        return 1;
    }
    if (loaded != MapLoadOutcome::Loaded) {
        say(stderr, "quorvane-cli strip-errors: %s: not a usable disk image\n", image.c_str());
        return 1;
    }
    // A non-empty reason from readOnlyReason stops the command before anything is asked or
    // written.
    if (const std::string reason = readOnlyReason(map); !reason.empty()) {
        say(stderr, "quorvane-cli strip-errors: %s: %s; nothing is written to it\n", image.c_str(),
            reason.c_str());
        return 1;
    }
    // An image without error info is not an error: exit 0 with a note.
    if (!map.hasErrorInfo()) {
        say(stderr, "%s: the image has no error info\n", image.c_str());
        return 0;
    }
    // Without --yes the removal needs a terminal to confirm on, and this check fails early rather
    // than leaving the question unanswered.
    if (!host.confirmAll && !host.interactive()) {
        say(stderr,
            "quorvane-cli strip-errors: %s: refusing to change the image without a "
            "terminal to ask on; add --yes to remove the error info\n",
            image.c_str());
        return 1;
    }
    const RemovalResult r = removeErrorInfo(map, ctx);
    // Cancelled exits 1 with the image untouched. The three write failures print the write error
    // only when one was recorded.
    switch (r.outcome) {
        case RemovalOutcome::Removed:
            say(stderr, "%s: error info removed\n", image.c_str());
            return 0;
        case RemovalOutcome::Cancelled:
            say(stderr, "%s: left unchanged\n", image.c_str());
            return 1;
        case RemovalOutcome::NoErrorInfo:
            return 0;
        case RemovalOutcome::ReadOnly:
        case RemovalOutcome::WriteProtected:
        case RemovalOutcome::Failed:
            if (!r.write.error.empty())
                say(stderr, "quorvane-cli strip-errors: %s\n", r.write.error.c_str());
            return 1;
    }
    return 1;
}

// Each object binds a command name and its one-line description to its run function.
const RegisterCommand kRegisterBam{{"bam", "show the block map of a disk image", &runBam}};
const RegisterCommand kRegisterExtract{
    {"extract", "write a file of a disk image as a program file", &runExtract}};
const RegisterCommand kRegisterStrip{
    {"strip-errors", "remove the error-info bytes from a disk image", &runStripErrors}};

}  // namespace
}  // namespace qv::cli
