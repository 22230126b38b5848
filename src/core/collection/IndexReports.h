#pragma once

#include <optional>
#include <string>
#include <vector>

#include "collection/CollectionIndex.h"

namespace qv {

enum class ReportFormat { Text, Json, Csv };

// "text", "json" or "csv"; nullopt for any other word.
std::optional<ReportFormat> reportFormat(const std::string& word);

// Search hits: text is one line per hit, the image path, a colon and the entry line
// as the listing shows it (for a disk name or id: the header line). CSV starts with a
// header row; fields are quoted with quotes doubled. With unicode the names (and the
// names in the lines) show every C64 character as its own Unicode character, in the
// character set the listing shows them in: Upper/Lower for GEOS files, else
// Upper/Graphics.
std::string searchReport(const std::vector<SearchHit>& hits, ReportFormat format,
                         bool unicode = false);

// Identical images, then files on several images, each largest first.
std::string dupesReport(const DupeReport& report, ReportFormat format);

// The parts of a list report: what is had, missing, unknown or bad.
struct DatReportParts {
    bool have = true, missing = true, unknown = true, bad = true;
};

// The collection against its lists of known files. Text: a line per list with its
// counts, then each part asked for. CSV: one row per place of a file (had or bad),
// per missing file and per unknown file, with the collection's name of a file beside
// the list's, so a user can rename by it. Every text is valid UTF-8; text and CSV show
// control characters as \xNN.
std::string datReport(const DatReport& report, const DatReportParts& parts, ReportFormat format);

}  // namespace qv
