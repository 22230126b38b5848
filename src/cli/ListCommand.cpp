/*
 * Implements the "list" command, which prints the directories of disk images as a C64 shows them.
 * Options are parsed first, with answer options and settings options tried before the command's
 * own, and then the settings are loaded and the inputs collected. JSON output walks each image
 * directly through readHeader and walkDirectory. Text and RTF output run a CliListing and convert
 * its CP437 text afterwards; with --encoding unicode, a UnicodeScreenText is attached to the
 * listing instead. After the output is written, the "Generate ASCII File" listing may be saved,
 * with the name-exists question answered from --on-exists when no one can be asked.
 */
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "CliDialogHost.h"
#include "CliListing.h"
#include "CliSettings.h"
#include "Command.h"
#include "Say.h"
#include "host/Dialogs.h"
#include "image/Detection.h"
#include "image/DiskFormat.h"
#include "listing/DirectoryReader.h"
#include "listing/ListingFile.h"
#include "listing/ListingRun.h"
#include "listing/ListingSave.h"
#include "screen/ScreenUnicode.h"
#include "settings/ListerOptions.h"
#include "support/CodePage.h"
#include "support/JsonWriter.h"
#include "support/RtfWriter.h"

namespace qv::cli {
namespace {

const char* const kListHelp =
    "usage: quorvane-cli list [OPTIONS] PATH...\n"
    "Lists the directories of disk images as a C64 prints them. Folders are searched\n"
    "recursively; the images are taken in path order (letter case ignored).\n\n"
    "options:\n"
    "  --format FORMAT    text (the default), rtf (header lines in blue) or json (every\n"
    "                     field the reader finds, with the raw bytes)\n"
    "  --encoding ENC     text output as utf8 (the default), cp437 (the DOS text file,\n"
    "                     byte for byte), ansi (Windows-1252, nearest characters) or\n"
    "                     unicode (every C64 character as its own Unicode character, the\n"
    "                     lines as the C64 screen shows them; in JSON the names and\n"
    "                     header texts gain such a field)\n"
    "  -o FILE            write to FILE instead of standard output\n"
    "  --upper-lower      show names in the Upper/Lower character set\n"
    "  --generate         also write the listing file that \"Generate ASCII File\" writes,\n"
    "                     into the save folder (the \"Path:\" setting, else the images'\n"
    "                     folder)\n"
    "  --on-exists WHAT   when that file exists and nothing can be asked: overwrite,\n"
    "                     append or keep (the default)\n";

// The name as the C64 screen shows it, in Unicode.
std::string unicodeText(const std::string& petscii, bool upperLower) {
    std::string out;
    appendPetsciiUtf8(out, petscii, upperLower);
    return out;
}

// Writes one directory entry as a JSON object. The name goes out both as raw bytes and as text,
// with a Unicode form only when asked for. Block positions are written as [track, sector] pairs.
void writeEntry(JsonWriter& j, const DirEntry& e, bool unicode, bool upperLower) {
    j.beginObject();
    j.key("typeByte").value(e.typeByte);
    j.key("typeText").value(e.typeText);
    j.key("name").byteArray(e.name.data(), e.name.size());
    j.key("nameText").bytesAsText(e.nameText);
    if (unicode) {
        j.key("nameUnicode")
            .value(unicodeText(
                std::string(reinterpret_cast<const char*>(e.name.data()), e.name.size()),
                upperLower));
    }
    j.key("blocks").value(e.blocks);
    j.key("firstBlock").intArray({e.firstBlock.track, e.firstBlock.sector});
    j.key("infoBlock").intArray({e.infoBlock.track, e.infoBlock.sector});
    j.key("structure").value(e.structure);
    j.key("geosType").value(e.geosType);
    j.key("isGeos").value(e.isGeos);
    j.key("date").byteArray(e.date.data(), e.date.size());
    j.endObject();
}

// An empty output name means standard output, flushed so the text is out before any later message
// on stderr. A named file is written through writeFileAtomically, and a failure there is reported
// and returns false.
bool writeOutput(const std::string& output, const std::string& text) {
    if (output.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return true;
    }
    if (!writeFileAtomically(output, text, Durability::RenamedOnly)) {
        say(stderr, "quorvane-cli list: cannot write %s\n", output.c_str());
        return false;
    }
    return true;
}

// Nothing listed and nothing else reported: said on stderr with status 1, as grep and
// find scripts expect of a search that found nothing.
int noImagesFound(const std::vector<std::string>& inputs) {
    // Joins the inputs with ", " for the message: inputs "a" and "b" give "a, b".
    std::string where;
    for (const std::string& i : inputs)
        where += (where.empty() ? "" : ", ") + i;
    say(stderr, "quorvane-cli list: no disk images found in %s\n", where.c_str());
    return 1;
}

// The JSON listing: what the reader finds in each image, without layout.
std::string jsonListing(const std::vector<Location>& files, const ListerOptions& options,
                        Dialogs& dialogs, int& status, int& listed, bool unicode, bool upperLower) {
    // Builds one JSON document in memory, with an "images" array holding one object per listed
    // image. Nothing is written until the whole run is done.
    JsonWriter j;
    j.beginObject().key("images").beginArray();
    forEachImage("list", files, options, dialogs, true, status,
                 [&](const std::string& path, DiskImage& image) {
                     // The caller uses this count, together with status, to tell "nothing found"
                     // from "something failed".
                     ++listed;
                     const DiskHeader header = readHeader(image, options);
                     j.beginObject();
                     j.key("path").value(path);
                     j.bytesUnlessUtf8("pathBytes", path);
                     j.key("size").value(static_cast<long long>(image.size()));
                     j.key("dosType").value(image.dosType());
                     j.key("format").value(shownFormatName(image));
                     j.key("tracks").value(image.trackCount());
                     j.key("errorInfo").value(image.hasErrorInfo());
                     j.key("notes").beginArray();
                     // Notes and remarks share the one "notes" array, notes first.
                     for (const std::string& note : image.sourceNotes())
                         j.value(note);
                     for (const std::string& remark : image.sourceRemarks())
                         j.value(remark);
                     j.endArray();
                     j.key("header").beginObject();
                     j.key("name").byteArray(header.name.data(), header.name.size());
                     j.key("id").byteArray(header.id.data(), header.id.size());
                     j.key("dos").byteArray(header.dosVersion.data(), header.dosVersion.size());
                     j.key("text").bytesAsText(header.headerText);
                     if (unicode)
                         j.key("textUnicode").value(unicodeText(header.headerText, upperLower));
                     j.endObject();
                     j.key("blocksFree").value(header.blocksFree);
                     j.key("geosDisk").value(header.geosDisk);
                     j.key("entries").beginArray();
                     // walkDirectory calls the lambda once per entry, so each entry lands inside
                     // the "entries" array opened just above. The DirEnd it returns is written as
                     // "end" after that array is closed.
                     const DirEnd end = walkDirectory(
                         image, options, dialogs,
                         [&](const DirEntry& e) { writeEntry(j, e, unicode, upperLower); });
                     j.endArray();
                     j.key("end").value(dirEndName(end));
                     j.endObject();
                     // "Cancel All" at a crosslink ends the run.
                     return end != DirEnd::CrosslinkCancelAll;
                 });
    j.endArray().endObject();
    return j.str() + "\n";
}

int runList(const std::vector<std::string>& args) {
    CliDialogHost host;
    CliSettings settings;
    std::vector<std::string> inputs;
    std::string output, format = "text", encoding = "utf8", onExists = "keep";
    bool upperLower = false, generate = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string error;
        // Returns the next argument and advances i past it, or reports the missing value and
        // returns nullptr. It serves the four options that take a value.
        const auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                say(stderr, "quorvane-cli list: %s needs a value\n", what);
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            say(stdout, "%s%s%s", kListHelp, kSettingsOptionsHelp, kAnswerOptionsHelp);
            return 0;
        } else if (parseAnswerOption(args, i, host, error) ||
                   settings.parseOption(args, i, error)) {
            if (!error.empty()) {
                say(stderr, "quorvane-cli list: %s\n", error.c_str());
                return 2;
            }
        } else if (a == "--format" || a == "--encoding" || a == "-o" || a == "--on-exists") {
            const std::string* v = value(a.c_str());
            if (!v)
                return 2;
            (a == "--format"     ? format
             : a == "--encoding" ? encoding
             : a == "-o"         ? output
                                 : onExists) = *v;
        } else if (a == "--upper-lower") {
            upperLower = true;
        } else if (a == "--generate") {
            generate = true;
        } else if (a.size() > 1 && a[0] == '-') {
            say(stderr, "quorvane-cli list: unknown option '%s'\n", a.c_str());
            return 2;
        } else {
            inputs.push_back(a);
        }
    }
    if (format != "text" && format != "rtf" && format != "json") {
        say(stderr, "quorvane-cli list: --format takes text, rtf or json\n");
        return 2;
    }
    if (encoding != "utf8" && encoding != "cp437" && encoding != "ansi" && encoding != "unicode") {
        say(stderr, "quorvane-cli list: --encoding takes utf8, cp437, ansi or unicode\n");
        return 2;
    }
    if (onExists != "keep" && onExists != "overwrite" && onExists != "append") {
        say(stderr, "quorvane-cli list: --on-exists takes keep, overwrite or append\n");
        return 2;
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "%s", kListHelp);
        return 2;
    }
    std::string error;
    // Settings are loaded only after parsing; a load error counts as a usage-level failure with
    // status 2.
    if (!settings.load(error)) {
        say(stderr, "quorvane-cli list: %s\n", error.c_str());
        return 2;
    }
    std::string pathOption;
    // Also fills pathOption, which the listing run and the save folder use.
    ListerOptions options = listingOptions(settings, pathOption);

    int status = 0;
    // collectInputs may set status for inputs it cannot use, and later steps keep that value
    // unless they fail themselves.
    const std::vector<Location> files = collectInputs("list", inputs, status);
    Dialogs dialogs(host);
    if (format == "json") {
        int listed = 0;
        const std::string json =
            jsonListing(files, options, dialogs, status, listed, encoding == "unicode", upperLower);
        // When status is already nonzero, the problems were reported and the empty document is
        // still written, so "no disk images found" appears only for a clean run that found
        // nothing.
        if (listed == 0 && status == 0)
            return noImagesFound(inputs);
        return writeOutput(output, json) ? status : 1;
    }

    // Unicode text is what the C64 screen would show: the listing feeds a screen of
    // text, every image with all its lines.
    UnicodeScreenText unicodeScreen;
    // Setting the limit to the largest int means the screen-text listing never stops early for a
    // count of images.
    if (encoding == "unicode") {
        options.imagesInC64Screen = std::numeric_limits<int>::max();
    }
    // unicodeScreen is declared before run, so it outlives the listing that holds a pointer to it
    // after setScreen.
    CliListing run(options, dialogs);
    if (encoding == "unicode")
        run.listing().setScreen(&unicodeScreen);
    const int listed = run.run("list", files, inputs, pathOption, upperLower, status);
    if (listed == 0 && status == 0)
        return noImagesFound(inputs);
    Listing& listing = run.listing();
    const std::string& text = listing.text().text();
    std::string out;
    // RTF takes precedence over --encoding. The other branches convert the listing's CP437 text,
    // which cp437 passes through unchanged.
    if (format == "rtf") {
        // Each mark is a [start, end) pair of offsets into the text; listingDocument uses these
        // pairs to colour those spans.
        std::vector<std::pair<std::size_t, std::size_t>> marks;
        for (std::size_t i = 0; i < listing.marks().count(); ++i) {
            marks.emplace_back(listing.marks().starts()[i], listing.marks().ends()[i]);
        }
        out = writeRtf(listingDocument(text, marks, RichFont{}));
    } else if (encoding == "unicode") {
        out = unicodeScreen.text();
    } else if (encoding == "cp437") {
        out = text;
    } else if (encoding == "ansi") {
        out = cp437ToWindows1252(text);
    } else {
        out = cp437ToUtf8(text);
    }
    // A failed write returns 1 before the generated listing file is considered.
    if (!writeOutput(output, out))
        return 1;

    // --on-exists answers the name-exists question of the generated listing file.
    if (!host.interactive()) {
        // Only a non-interactive host gets a preset answer: overwrite maps to 1, append to 6 and
        // keep to 2. An interactive host asks the question instead.
        host.presetAnswer(QuestionMode::NameExists, onExists == "overwrite" ? 1
                                                    : onExists == "append"  ? 6
                                                                            : 2);
    }
    // Only a Failed result changes the status; whether anything is written depends on the generate
    // flag and the settings in options.
    if (saveGeneratedListing(listing, RunKind::Drop, listed, generate, options, dialogs) ==
        SaveResult::Failed) {
        status = 1;
    }
    return status;
}

const RegisterCommand kRegister{{"list", "list the directories of disk images", &runList}};

}  // namespace
}  // namespace qv::cli
