/*
 * Turns the index's query results (search hits, groups of identical images and files, and matches
 * against lists of known files) into text, JSON or CSV strings. Each report function branches on
 * ReportFormat. JSON is built with JsonWriter and returned early with a trailing newline. CSV
 * starts with a header row built by csvRow. Text is the fallback. Text and CSV fields go through
 * printable or shown. The search and duplicate JSON adds raw path bytes where a path is not UTF-8,
 * while the list JSON cleans every text to valid UTF-8 first.
 */
#include "collection/IndexReports.h"

#include <algorithm>
#include <cstdint>

#include "screen/ScreenUnicode.h"
#include "support/CodePage.h"
#include "support/JsonWriter.h"
#include "support/Printable.h"

namespace qv {
namespace {

// A field as a terminal may show it: printable, quoted.
std::string csvField(const std::string& field) {
    // The field is made printable before quoting, and each quote inside it is doubled: a"b becomes
    // "a""b". Every field is quoted, so an empty one becomes "".
    const std::string s = printable(field);
    std::string out = "\"";
    for (char c : s) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Fields are joined by commas and the row ends with a bare \n.
std::string csvRow(std::initializer_list<std::string> fields) {
    std::string row;
    for (const std::string& f : fields) {
        if (!row.empty())
            row += ',';
        row += csvField(f);
    }
    row += '\n';
    return row;
}

}  // namespace

// Only the exact lower-case words match, so "TEXT" or an empty word gives nullopt for the caller
// to reject.
std::optional<ReportFormat> reportFormat(const std::string& word) {
    if (word == "text")
        return ReportFormat::Text;
    if (word == "json")
        return ReportFormat::Json;
    if (word == "csv")
        return ReportFormat::Csv;
    return std::nullopt;
}

namespace {

// The hit with its name (and the name between the quotes of its line) in Unicode.
SearchHit unicodeHit(SearchHit h) {
    // Only trailing 0xA0 bytes are stripped: a name of "GAME" followed by twelve 0xA0 bytes gives
    // "GAME", while 0xA0 bytes inside the name stay.
    std::string raw = h.rawName;
    while (!raw.empty() && static_cast<std::uint8_t>(raw.back()) == 0xA0)
        raw.pop_back();  // the padding of a name
    std::string name;
    // The conversion's flag is set when the hit carries a GEOS class.
    appendPetsciiUtf8(name, raw, !h.geosClass.empty());
    // The line is searched for the old name in quotes, so this must run before h.name is
    // overwritten. Only the first match is replaced, between the quotes. When no match is found
    // the line stays as it was.
    const std::size_t at = h.line.find("\"" + h.name + "\"");
    if (at != std::string::npos)
        h.line.replace(at + 1, h.name.size(), name);
    h.name = name;
    return h;
}

}  // namespace

std::string searchReport(const std::vector<SearchHit>& shown, ReportFormat format, bool unicode) {
    // Converted is filled only in Unicode mode, and hits then refers to it. Otherwise hits refers
    // to the caller's vector, so no copy is made.
    std::vector<SearchHit> converted;
    if (unicode) {
        for (const SearchHit& h : shown)
            converted.push_back(unicodeHit(h));
    }
    const std::vector<SearchHit>& hits = unicode ? converted : shown;
    std::string out;
    if (format == ReportFormat::Json) {
        JsonWriter j;
        j.beginObject().key("hits").beginArray();
        for (const SearchHit& h : hits) {
            j.beginObject();
            j.key("path").value(h.path);
            j.bytesUnlessUtf8("pathBytes", h.path);
            j.key("field").value(h.field);
            j.key("entry").value(h.entry);
            j.key("line").value(h.line);
            j.key("name").value(h.name);
            j.key("type").value(h.type);
            j.key("blocks").value(h.blocks);
            j.key("geosClass").value(h.geosClass);
            j.key("format").value(h.format);
            j.endObject();
        }
        j.endArray().endObject();
        return j.str() + "\n";
    }
    // Only CSV gets a header. With no hits, CSV yields just the header and text yields an empty
    // string.
    if (format == ReportFormat::Csv)
        out = csvRow({"path", "field", "entry", "line", "name", "type", "blocks", "geos class"});
    for (const SearchHit& h : hits) {
        if (format == ReportFormat::Csv) {
            out += csvRow({h.path, h.field, std::to_string(h.entry), h.line, h.name, h.type,
                           std::to_string(h.blocks), h.geosClass});
        } else {
            // Each text line is the path and the entry line, joined by ": ".
            out += printable(h.path) + ": " + printable(h.line) + "\n";
        }
    }
    return out;
}

std::string dupesReport(const DupeReport& report, ReportFormat format) {
    if (format == ReportFormat::Json) {
        JsonWriter j;
        j.beginObject().key("images").beginArray();
        for (const ImageGroup& g : report.images) {
            // The "files" key carries g.entries, the number of files on the group's image.
            j.beginObject().key("hash").value(g.hash).key("files").value(g.entries);
            j.key("paths").beginArray();
            for (const std::string& p : g.paths)
                j.value(p);
            j.endArray();
            // A path that is not UTF-8 shows replacement characters above; the raw bytes of
            // every path of the group then follow in the same order.
            const auto notUtf8 = [](const std::string& p) { return !isValidUtf8(p); };
            // pathsBytes appears only when some path is not UTF-8. It then lists every path, so
            // its positions line up with "paths".
            if (std::any_of(g.paths.begin(), g.paths.end(), notUtf8)) {
                j.key("pathsBytes").beginArray();
                for (const std::string& p : g.paths)
                    j.byteArray(reinterpret_cast<const std::uint8_t*>(p.data()), p.size());
                j.endArray();
            }
            j.endObject();
        }
        j.endArray().key("files").beginArray();
        for (const FileGroup& g : report.files) {
            // The length is cast to long long for the writer's value overload.
            j.beginObject().key("hash").value(g.hash).key("bytes").value(
                static_cast<long long>(g.length));
            j.key("blocks").value(g.blocks).key("images").value(g.images);
            j.key("copies").beginArray();
            for (const FileCopy& c : g.copies) {
                j.beginObject().key("path").value(c.path);
                j.bytesUnlessUtf8("pathBytes", c.path);
                j.key("entry").value(c.entry);
                j.key("line").value(c.line).endObject();
            }
            j.endArray().endObject();
        }
        j.endArray().endObject();
        return j.str() + "\n";
    }
    std::string out;
    if (format == ReportFormat::Csv) {
        out = csvRow({"group", "kind", "hash", "bytes", "blocks", "path", "entry", "line"});
        // Groups are numbered across both lists: with two image groups, the first file group is 3.
        // Image rows leave bytes, blocks, entry and line empty.
        int n = 0;
        for (const ImageGroup& g : report.images) {
            ++n;
            for (const std::string& p : g.paths)
                out += csvRow({std::to_string(n), "image", g.hash, "", "", p, "", ""});
        }
        for (const FileGroup& g : report.files) {
            ++n;
            for (const FileCopy& c : g.copies) {
                out += csvRow({std::to_string(n), "file", g.hash, std::to_string(g.length),
                               std::to_string(g.blocks), c.path, std::to_string(c.entry), c.line});
            }
        }
        return out;
    }
    // The group count is pluralised except for exactly 1: 0 and 2 both give "groups".
    out = "identical images: " + std::to_string(report.images.size()) + " group" +
          (report.images.size() == 1 ? "" : "s") + "\n";
    for (const ImageGroup& g : report.images) {
        out += '\n';
        out += std::to_string(g.paths.size());
        out += " images, " + std::to_string(g.entries) + " files, hash " + g.hash + "\n";
        for (const std::string& p : g.paths)
            out += "  " + printable(p) + "\n";
    }
    // The file-group heading carries the count without pluralising.
    out += "\nfiles on several images: " + std::to_string(report.files.size()) + "\n";
    for (const FileGroup& g : report.files) {
        out += '\n';
        out += std::to_string(g.length);
        out += " bytes, " + std::to_string(g.blocks) + " blocks, on " + std::to_string(g.images) +
               " images, hash " + g.hash + "\n";
        for (const FileCopy& c : g.copies)
            out += "  " + printable(c.path) + ": " + printable(c.line) + "\n";
    }
    return out;
}

namespace {

// Text of others (paths, a list's names) as valid UTF-8: a byte that is no UTF-8 becomes
// U+FFFD; with escape, a control character becomes \xNN.
std::string cleanText(std::string_view text, bool escape) {
    // decodeUtf8 advances pos itself, so the loop has no increment. Escaping covers only code
    // points below 0x80, so c >> 4 indexes kDigits within range. A tab, for example, becomes \x09.
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = decodeUtf8(text, pos);
        if (escape && (c < 0x20 || c == 0x7F)) {
            static const char kDigits[] = "0123456789ABCDEF";
            out += "\\x";
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

// Text and CSV reports use this escaping form. The JSON branch of datReport calls cleanText
// without escaping.
std::string shown(std::string_view text) {
    return cleanText(text, true);
}

// A negative entry marks a place that is not an entry on an image, and it is shown as the bare
// path. Otherwise the result reads, for example, a.d64 (file 3 on the image: GAME).
std::string placeText(const DatPlace& p) {
    std::string s = shown(p.path);
    if (p.entry >= 0)
        s += " (file " + std::to_string(p.entry) + " on the image: " + shown(p.name) + ")";
    return s;
}

}  // namespace

std::string datReport(const DatReport& r, const DatReportParts& parts, ReportFormat format) {
    if (format == ReportFormat::Json) {
        const auto clean = [](std::string_view t) { return cleanText(t, false); };
        JsonWriter j;
        j.beginObject().key("dats").beginArray();
        for (const DatCounts& d : r.dats) {
            j.beginObject().key("name").value(clean(d.dat.name));
            j.key("version").value(clean(d.dat.version)).key("file").value(clean(d.dat.file));
            j.key("games").value(d.dat.games).key("files").value(d.dat.roms);
            j.key("have").value(d.have).key("missing").value(d.missing).key("bad").value(d.bad);
            j.endObject();
        }
        // unknownCount is written even when the unknown part is not selected, so the total is
        // always present.
        j.endArray().key("unknownCount").value(static_cast<int>(r.unknown.size()));
        // withPlaces is false only for the missing list, whose items are written without a places
        // array.
        const auto items = [&](const char* name, const std::vector<DatItem>& list,
                               bool withPlaces) {
            j.key(name).beginArray();
            for (const DatItem& i : list) {
                j.beginObject().key("dat").value(clean(i.dat)).key("game").value(clean(i.game));
                j.key("name")
                    .value(clean(i.name))
                    .key("size")
                    .value(static_cast<long long>(i.size));
                j.key("crc").value(i.crc);
                if (withPlaces) {
                    j.key("places").beginArray();
                    for (const DatPlace& p : i.places) {
                        j.beginObject()
                            .key("path")
                            .value(clean(p.path))
                            .key("entry")
                            .value(p.entry);
                        j.key("name").value(clean(p.name)).key("renamed").value(p.renamed);
                        j.key("crc").value(p.crc).endObject();
                    }
                    j.endArray();
                }
                j.endObject();
            }
            j.endArray();
        };
        // The parts select which arrays appear. The per-list counts under "dats" are always
        // written.
        if (parts.have)
            items("have", r.have, true);
        if (parts.missing)
            items("missing", r.missing, false);
        if (parts.bad)
            items("bad", r.bad, true);
        if (parts.unknown) {
            j.key("unknown").beginArray();
            for (const UnknownFile& u : r.unknown) {
                j.beginObject().key("path").value(clean(u.path));
                j.key("size").value(static_cast<long long>(u.size)).key("crc").value(u.crc);
                j.endObject();
            }
            j.endArray();
        }
        j.endObject();
        return j.str() + "\n";
    }
    std::string out;
    if (format == ReportFormat::Csv) {
        out = csvRow({"status", "dat", "game", "dat name", "size", "dat crc", "path", "entry",
                      "current name", "current crc", "renamed"});
        const auto rows = [&](const char* status, const std::vector<DatItem>& list) {
            for (const DatItem& i : list) {
                // An item with no places still gets one row, with empty place columns. Otherwise
                // it gets one row per place, repeating the item's columns.
                if (i.places.empty()) {
                    out += csvRow({status, shown(i.dat), shown(i.game), shown(i.name),
                                   std::to_string(i.size), i.crc, "", "", "", "", ""});
                }
                for (const DatPlace& p : i.places) {
                    out += csvRow({status, shown(i.dat), shown(i.game), shown(i.name),
                                   std::to_string(i.size), i.crc, shown(p.path),
                                   p.entry < 0 ? "" : std::to_string(p.entry), shown(p.name), p.crc,
                                   p.renamed ? "yes" : "no"});
                }
            }
        };
        if (parts.have)
            rows("have", r.have);
        // Missing items are written directly, always with the five place columns empty.
        if (parts.missing) {
            for (const DatItem& i : r.missing) {
                out += csvRow({"missing", shown(i.dat), shown(i.game), shown(i.name),
                               std::to_string(i.size), i.crc, "", "", "", "", ""});
            }
        }
        if (parts.bad)
            rows("bad", r.bad);
        if (parts.unknown) {
            for (const UnknownFile& u : r.unknown) {
                // The "current name" column is the path's last component. A path without a slash
                // is used whole.
                const std::size_t slash = u.path.rfind('/');
                out +=
                    csvRow({"unknown", "", "", "", std::to_string(u.size), "", shown(u.path), "",
                            shown(slash == std::string::npos ? u.path : u.path.substr(slash + 1)),
                            u.crc, ""});
            }
        }
        return out;
    }
    // Each list gets one summary line, with its version in parentheses only when one is set.
    for (const DatCounts& d : r.dats) {
        out += shown(d.dat.name);
        if (!d.dat.version.empty())
            out += " (" + shown(d.dat.version) + ")";
        out += ": " + std::to_string(d.dat.roms) + " files, " + std::to_string(d.have) + " have, " +
               std::to_string(d.missing) + " missing, " + std::to_string(d.bad) + " bad\n";
    }
    out += "unknown: " + std::to_string(r.unknown.size()) + " files in no list\n";
    // The crc part is left out of the title when the item's crc is empty.
    const auto title = [&](const DatItem& i) {
        return shown(i.dat) + ": " + shown(i.game) + ": " + shown(i.name) + " (" +
               std::to_string(i.size) + " bytes" + (i.crc.empty() ? "" : ", crc " + i.crc) + ")";
    };
    // Each detail section appears only when its part is selected and it has items. The two summary
    // lines above are always written.
    if (parts.have && !r.have.empty()) {
        out += "\nhave:\n";
        for (const DatItem& i : r.have) {
            out += "  " + title(i) + "\n";
            for (const DatPlace& p : i.places) {
                out += "    " + placeText(p);
                if (p.renamed)
                    out += " (not the list's name)";
                out += "\n";
            }
        }
    }
    if (parts.missing && !r.missing.empty()) {
        out += "\nmissing:\n";
        for (const DatItem& i : r.missing)
            out += "  " + title(i) + "\n";
    }
    // Bad places also show the crc actually found, next to the list's crc in the title.
    if (parts.bad && !r.bad.empty()) {
        out += "\nbad (the name and size of a listed file, other checksums):\n";
        for (const DatItem& i : r.bad) {
            out += "  " + title(i) + "\n";
            for (const DatPlace& p : i.places)
                out += "    " + placeText(p) + ", crc " + p.crc + "\n";
        }
    }
    if (parts.unknown && !r.unknown.empty()) {
        out += "\nunknown:\n";
        for (const UnknownFile& u : r.unknown)
            out += "  " + shown(u.path) + " (" + std::to_string(u.size) + " bytes, crc " + u.crc +
                   ")\n";
    }
    return out;
}

}  // namespace qv
