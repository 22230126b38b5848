#pragma once

// Lists of known files (DAT files) written by the tests, in either form, with the real
// checksums of the bytes given unless an entry says otherwise.
#include <cstdint>
#include <string>
#include <vector>

#include "collection/Checksums.h"

namespace qv::test {

struct DatEntry {
    std::string game;
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string crc;         // given instead of the bytes' own (a damaged copy's list entry)
    bool withHashes = true;  // md5 and sha1 beside the crc
};

enum class DatForm { Text, Xml };

inline std::string datText(DatForm form, const std::string& name, const std::string& version,
                           const std::vector<DatEntry>& entries) {
    std::string out;
    if (form == DatForm::Text) {
        out = "clrmamepro (\n\tname \"" + name + "\"\n\tversion \"" + version + "\"\n)\n\n";
    } else {
        out =
            "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management"
            " Datafile//EN\" \"http://www.logiqx.com/Dats/datafile.dtd\">\n<datafile>\n"
            "\t<header>\n\t\t<name>" +
            name + "</name>\n\t\t<version>" + version + "</version>\n\t</header>\n";
    }
    for (const DatEntry& e : entries) {
        const FileChecksums c = checksumsOf(e.bytes);
        const std::string crc = e.crc.empty() ? c.crcHex() : e.crc;
        const std::string size = std::to_string(e.bytes.size());
        if (form == DatForm::Text) {
            out += "game (\n\tname \"" + e.game + "\"\n\trom ( name \"" + e.name + "\" size " +
                   size + " crc " + crc;
            if (e.withHashes)
                out += " md5 " + c.md5Hex() + " sha1 " + c.sha1Hex();
            out += " )\n)\n\n";
        } else {
            out += "\t<game name=\"" + e.game + "\">\n\t\t<description>" + e.game +
                   "</description>\n\t\t<rom name=\"" + e.name + "\" size=\"" + size + "\" crc=\"" +
                   crc + "\"";
            if (e.withHashes)
                out += " md5=\"" + c.md5Hex() + "\" sha1=\"" + c.sha1Hex() + "\"";
            out += "/>\n\t</game>\n";
        }
    }
    if (form == DatForm::Xml)
        out += "</datafile>\n";
    return out;
}

}  // namespace qv::test
