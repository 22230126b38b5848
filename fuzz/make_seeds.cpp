// Writes the seed inputs of every fuzz target into OUT/<target>/, built with the disk
// builder of the tests, so each seed is a small, valid input of its kind:
//   quorvane-fuzzseeds OUT
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "listing/ListingFile.h"
#include "screen/Charset.h"
#include "settings/IniFile.h"
#include "settings/ListerOptions.h"
#include "support/ArchiveWriter.h"
#include "support/DatWriter.h"
#include "support/DiskBuilder.h"
#include "support/GeoWriteBytes.h"
#include "support/RtfWriter.h"
#include "viewer/TokenTable.h"

namespace {

using namespace qv;
using test::Bytes;
using test::DiskBuilder;
using test::filler;
using test::InfoBlockSpec;
using test::numbered;
namespace fs = std::filesystem;

// main sets this once before any seed is written, and writeSeed builds every output path under it.
fs::path outDir;

// Creates OUT/target when it is missing and writes the bytes in binary mode; trunc makes a rerun
// replace an older seed of the same name rather than append to it.
void writeSeed(const std::string& target, const std::string& name, const Bytes& bytes) {
    const fs::path dir = outDir / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// An image target's input: its own option bytes, then a and b, the size selector and
// the packed image.
Bytes imageSeed(const Bytes& prefix, std::uint8_t a, std::uint8_t b, const DiskBuilder& disk) {
    Bytes s = prefix;
    s.push_back(a);
    s.push_back(b);
    // The selector is computed from the size of the unpacked image, and packImage supplies the
    // bytes after it. With prefix {6}, a 0x7F and b 0x15, the seed starts 6, 0x7F, 0x15, then the
    // selector.
    s.push_back(fuzz::sizeSelectorFor(disk.bytes().size()));
    const Bytes packed = fuzz::packImage(disk.bytes());
    s.insert(s.end(), packed.begin(), packed.end());
    return s;
}

// Author and description are fixed, so seeds differ only in type, structure and class name. Each
// icon byte is i*37 cut to a byte, so the icon is not blank: index 7 gives 259, which is stored as
// 3.
InfoBlockSpec geosInfo(std::uint8_t type, std::uint8_t structure, const std::string& cls) {
    InfoBlockSpec info;
    info.geosType = type;
    info.structure = structure;
    info.className = cls;
    info.author = "Fuzz";
    info.description = "Seed document";
    for (std::size_t i = 0; i < info.icon.size(); ++i)
        info.icon[i] = static_cast<std::uint8_t>(i * 37);
    return info;
}

// The disks every image target starts from.
std::vector<DiskBuilder> plainDisks() {
    std::vector<DiskBuilder> disks;
    {
        DiskBuilder d;
        d.format("SEED DISK", "SD");
        // HELLO holds exactly the listed bytes. The other files get filler of different lengths
        // and different second arguments, so no two files share content.
        d.addFile("HELLO", 0x82,
                  {0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x99, 0x22, 0x48, 0x22, 0x00, 0x00, 0x00});
        d.addFile("DATA", 0x81, filler(700, 1));
        d.addFile("USER", 0x83, filler(300, 2));
        d.addFile("LOCKED", 0xC2, filler(254, 3));
        d.addFile("SPLAT", 0x02, filler(100, 4));
        d.addFile("DELETED", 0x00, filler(20, 5));
        // A file that holds no bytes at all.
        d.addFile("----------------", 0x80, {});
        disks.push_back(d);
    }
    // One 40-track disk for each extended BAM kind. Each holds a single file, so only the BAM
    // layout differs between them.
    for (const auto kind : {test::ExtendedBam::SpeedDos, test::ExtendedBam::DolphinDos,
                            test::ExtendedBam::PrologicDos}) {
        DiskBuilder d(40);
        d.format("FORTY", "40");
        d.extendedBam(kind);
        d.addFile("FORTY TRACKS", 0x82, filler(900, 6));
        disks.push_back(d);
    }
    for (const int tracks : {70, 80}) {
        DiskBuilder d(tracks);  // a D71 and a D81
        // The track count picks the header name, so the two disks differ in name as well as in
        // size.
        d.format(tracks == 70 ? "DOUBLE SIDED" : "THREE AND A HALF", "DS");
        d.addFile("SMALL", 0x82, filler(400, 10));
        // At 20000 bytes this file spans many blocks, so its chain is long.
        d.addFile("LARGE", 0x81, filler(20000, 11));
        disks.push_back(d);
    }
    {
        DiskBuilder d;  // a directory block that links back to itself
        d.format("LOOP", "LP");
        for (int i = 0; i < 10; ++i)
            d.addFile(numbered("F", i), 0x82, {1, 2});
        // Linking the last directory block back to the first turns the chain into a cycle. A
        // reader that follows links without a limit of its own would never reach the end.
        d.link(d.directoryBlocks().back(), d.directoryBlocks().front());
        disks.push_back(d);
    }
    {
        DiskBuilder d;  // more than 144 files
        d.format("MANY FILES", "MF");
        // 150 files, six more than the 144 in the comment above.
        for (int i = 0; i < 150; ++i)
            d.addFile(numbered("SMALL ", i), 0x82, {0x01, 0x08});
        disks.push_back(d);
    }
    return disks;
}

// A GEOS disk whose first file is doc, with a few other GEOS files behind it.
DiskBuilder geosDisk(const std::function<void(DiskBuilder&)>& firstFile) {
    // The signature and the caller's file come first, then App and Text, so the document under
    // test is the first entry on every GEOS seed disk.
    DiskBuilder d;
    d.format("GEOS DISK", "GD");
    d.geosSignature();
    firstFile(d);
    d.addGeosSequential("App", geosInfo(6, 0, "SeedApp     V1.0"), filler(500, 7),
                        {88, 7, 14, 12, 30});
    d.addGeosVlir("Text", geosInfo(7, 1, "Write Image V2.1"), {filler(300, 8), {}, filler(40, 9)});
    return d;
}

// Each run is a count byte of 63 followed by 63 bytes of k*11 + band + i, cut to a byte. For band
// 2, run 1 holds 13 up to 75. The runs come to 23*64 = 1472 bytes before the tail.
Bytes paintBand(int band) {
    Bytes b;  // 23 runs of 63 bytes as they are
    for (int k = 0; k < 23; ++k) {
        b.push_back(63);
        for (int i = 0; i < 63; ++i)
            b.push_back(static_cast<std::uint8_t>(k * 11 + band + i));
    }
    b.insert(b.end(), {0x83, 0x55, 0x41, 1, 2, 0xC2, 0xAA});  // a repeat and a pattern
    return b;
}

// Three leading bytes, five copies of one eleven-byte group, then a four-byte tail: 3 + 55 + 4 =
// 62 bytes in all.
Bytes scrap() {
    Bytes s = {10, 40, 0};
    for (int i = 0; i < 5; ++i)
        s.insert(s.end(), {0x7F, 0x3C, 0xDA, 1, 2, 3, 4, 5, 6, 7, 8});
    s.insert(s.end(), {0x84, 0x11, 0xDC, 0x05});
    return s;
}

// An 8-byte header, a 192-byte table of 96 two-byte entries, then 40 bytes for each pixel row.
// Every byte starts as 0xF0, so height 9 gives 8 + 192 + 360 = 560 bytes.
Bytes fontSize(int height) {
    Bytes size(8 + 192 + static_cast<std::size_t>(40 * height), 0xF0);
    size[1] = 40;
    size[2] = 0;
    size[3] = static_cast<std::uint8_t>(height);
    size[4] = 8;
    size[5] = 0;
    // This byte is 200 for every height.
    size[6] = static_cast<std::uint8_t>(200 + 0 * height);
    size[7] = 0;
    // Entry k holds 3*k, low byte first. For k = 95 that is 285, stored as 0x1D then 0x01.
    for (int k = 0; k <= 95; ++k) {
        size[static_cast<std::size_t>(8 + 2 * k)] = static_cast<std::uint8_t>(3 * k);
        size[static_cast<std::size_t>(9 + 2 * k)] = static_cast<std::uint8_t>((3 * k) >> 8);
    }
    return size;
}

// Builds two page records, each a ruler, then fonts, text and a picture, ending in a 0 byte.
// Version one uses the ruler's versionOne form; otherwise an escape is used, with the page number
// as its alignment.
std::vector<Bytes> geoWritePages(bool versionOne) {
    namespace gw = test::geowrite;
    using gw::operator<<;
    std::vector<Bytes> records;
    for (int page = 0; page < 2; ++page) {
        Bytes b;
        if (versionOne) {
            b << gw::Ruler{}.versionOne();
        } else {
            gw::Ruler r;
            r.alignment = static_cast<std::uint8_t>(page);
            b << r.escape();
        }
        b << gw::font(1, 12, 0) << gw::text("Hello, world.\r") << gw::font(0, 9, 0x40)
          << gw::text("Second line\tafter a tab\r") << gw::picture(1, 8, 64)
          << gw::text("The end.\r");
        b.push_back(0);
        records.push_back(b);
    }
    // Growing the list to 64 pads it with empty records after the two pages, so the scrap pushed
    // next lands at index 64.
    records.resize(64);
    records.push_back(gw::blackCardScrap());
    return records;
}

void imageSeeds() {
    int n = 0;
    for (const DiskBuilder& d : plainDisks()) {
        const std::string name = numbered("disk", n++);
        // Each plain disk gives three seeds, and all three share one name number: two disk_image
        // seeds whose prefix, a and b differ, and one block_map seed with no prefix bytes.
        writeSeed("disk_image", name, imageSeed({0}, 0x1C, 0x04, d));
        writeSeed("disk_image", name + "-deleted", imageSeed({6}, 0x7F, 0x15, d));
        writeSeed("block_map", name, imageSeed({}, 0x1C, 0x05, d));
    }
    {
        DiskBuilder d(35, true);  // error bytes: the image must carry them whole
        d.format("ERRORS", "ER");
        d.addFile("DAMAGED", 0x82, filler(600, 10));
        // errorByte returns the builder, so the two calls chain onto the same disk.
        d.errorByte({1, 0}, 5).errorByte({1, 1}, 0x17);
        writeSeed("block_map", "errors", imageSeed({}, 0x1C, 0x05, d));
    }

    // Every GEOS disk goes through geosDisk, and only the callback's first file differs between
    // them.
    const DiskBuilder paint = geosDisk([](DiskBuilder& d) {
        std::vector<Bytes> bands;
        for (int i = 0; i < 4; ++i)
            bands.push_back(paintBand(i));
        d.addGeosVlir("Picture", geosInfo(7, 1, "Paint Image V1.1"), bands);
    });
    const DiskBuilder font = geosDisk([](DiskBuilder& d) {
        InfoBlockSpec info = geosInfo(8, 1, "Font");
        // The only records that are not empty are index 9 (height 9) and index 12 (height 12).
        // Each size sits at the index equal to its height.
        d.addGeosVlir("Font", info,
                      {{}, {}, {}, {}, {}, {}, {}, {}, {}, fontSize(9), {}, {}, fontSize(12)});
    });
    const DiskBuilder photoScrap = geosDisk([](DiskBuilder& d) {
        d.addGeosSequential("Scrap", geosInfo(4, 0, "Photo Scrap V1.1"), scrap());
    });
    const DiskBuilder album = geosDisk([](DiskBuilder& d) {
        d.addGeosVlir("Album", geosInfo(7, 1, "Photo Album V2.1"),
                      {scrap(), scrap(), {'O', 'n', 'e', 0, 'T', 'w', 'o', 0}});
    });
    const DiskBuilder write1 = geosDisk([](DiskBuilder& d) {
        d.addGeosVlir("Letter", geosInfo(7, 1, "Write Image V1.1"), geoWritePages(true));
    });
    const DiskBuilder write2 = geosDisk([](DiskBuilder& d) {
        d.addGeosVlir("Letter", geosInfo(7, 1, "Write Image V2.1"), geoWritePages(false));
    });
    writeSeed("geopaint", "paint", imageSeed({}, 0x1C, 0x05, paint));
    writeSeed("geopaint", "paint-mono", imageSeed({}, 0x1D, 0x05, paint));
    writeSeed("geos_font", "font", imageSeed({}, 0x1C, 0x05, font));
    writeSeed("photo_scrap", "scrap", imageSeed({}, 0x1C, 0x05, photoScrap));
    writeSeed("photo_album", "album", imageSeed({}, 0x1C, 0x05, album));
    // This is the same album disk as above with only the a byte changed, so one disk gives two
    // seeds for the target.
    writeSeed("photo_album", "album-v1", imageSeed({}, 0x1D, 0x05, album));
    writeSeed("geowrite", "v1", imageSeed({0x00}, 0x1C, 0x05, write1));
    writeSeed("geowrite", "v2", imageSeed({0x3C}, 0x1E, 0x05, write2));
    // 0x1D | 0x04 is 0x1D, since bit 2 is already set.
    writeSeed("geowrite", "v21-title", imageSeed({0x7F}, 0x1D | 0x04, 0x05, write2));
    int g = 0;
    // g is both the prefix byte and the name number. It rises only in the second call, so both
    // seeds of one disk share a number: paint is geos0 and write2 is geos4.
    for (const DiskBuilder* d : {&paint, &font, &photoScrap, &album, &write2}) {
        writeSeed("geos_entry", numbered("geos", g),
                  imageSeed({static_cast<std::uint8_t>(g)}, 0xDC, 0x05, *d));
        writeSeed("block_map", numbered("geos", g++), imageSeed({}, 0x1C, 0x05, *d));
    }
}

void textSeeds() {
    // BASIC programs of several dialects, by their load addresses.
    const Bytes v2 = {0x01, 0x08, 0x14, 0x08, 0x0A, 0x00, 0x99, 0x22, 0x41, 0x22, 0x3A, 0x89, 0x31,
                      0x30, 0x00, 0x1C, 0x08, 0x14, 0x00, 0x8F, 0x20, 0x48, 0x49, 0x00, 0x00, 0x00};
    // v7 is v2 with only its second byte changed; the program body after it is the same.
    Bytes v7 = v2;
    v7[0] = 0x01;
    v7[1] = 0x1C;
    const Bytes v35 = {0x01, 0x10, 0x0C, 0x10, 0x0A, 0x00, 0xCE, 0x0A,
                       0xFE, 0x02, 0xE4, 0x31, 0x00, 0x00, 0x00};
    // Eight seeds. The first byte is 0x0D for mode 0 and 0x0C for the others, and the second byte
    // is the mode. The program is chosen by mode % 3, so mode 4 takes v7 and mode 5 takes v35.
    for (int mode = 0; mode < 8; ++mode) {
        Bytes s = {static_cast<std::uint8_t>(mode == 0 ? 0x0D : 0x0C),
                   static_cast<std::uint8_t>(mode)};
        const Bytes& prg = mode % 3 == 0 ? v2 : mode % 3 == 1 ? v7 : v35;
        s.insert(s.end(), prg.begin(), prg.end());
        writeSeed("detokenizer", numbered("prg", mode), s);
    }

    TokenTable table;
    table.fillDefaultTable(true);
    const std::string csv = table.toCsv();
    writeSeed("token_table", "default.csv", Bytes(csv.begin(), csv.end()));
    // The first 3000 characters, or the whole CSV if it is shorter, give a second seed that is cut
    // short.
    writeSeed("token_table", "head.csv",
              Bytes(csv.begin(), csv.begin() + std::min<std::size_t>(csv.size(), 3000)));

    IniFile ini;
    ListerOptions options;
    // The default options are saved first, and the keys below are then written into the same
    // IniFile before its text is taken.
    saveOptions(ini, options);
    ini.writeString("MainForm", "Width", "400");
    ini.writeString("Color Palette", "Color 0", "0");
    ini.writeString("Color Palette", "Color 14", "7368959");
    ini.writeString("FontTable", "0", "Courier New ; BSW");
    ini.writeString("FontTable", "5", "\"Arial\"");
    ini.writeString("GEOS", "UseFontTable", "1");
    ini.writeString("BASIC Address", "BasicV2", "2049,4097");
    ini.writeString("GeosDetails", "Filter", "1,1,1,0,1,1,1,1,1");
    const std::string text = ini.text();
    writeSeed("settings", "quorvane.ini", Bytes(text.begin(), text.end()));

    // Lists of known files in both forms: entries with all checksums, with the CRC only,
    // with a CRC that is not the file's.
    DiskBuilder listed;
    listed.format("LISTED", "LS");
    listed.addFile("HELLO", 0x82, filler(300, 4));
    const std::vector<test::DatEntry> entries = {
        {"Listed", "listed.d64", listed.bytes(), {}, true},
        {"Hello", "disk 1/hello.prg", filler(300, 4), {}, false},
        {"Damaged", "damaged.d64", filler(1000, 5), "12345678", true},
    };
    // Both forms are built from the same entries, so set.dat and set.xml differ only in form.
    for (const auto& [form, name] :
         {std::pair{test::DatForm::Text, "set.dat"}, std::pair{test::DatForm::Xml, "set.xml"}}) {
        const std::string dat = test::datText(form, "Seed set", "1", entries);
        writeSeed("dat", name, Bytes(dat.begin(), dat.end()));
    }

    RichDocument doc = listingDocument(
        "0 \"SEED DISK\"       SD 2A\r\n1    \"HELLO\"  PRG\r\n"
        "664 BLOCKS FREE.\r\n",
        {{0, 26}}, RichFont{});
    const std::string rtf = writeRtf(doc);
    // One leading byte comes before the RTF text. The second seed is the same text with that byte
    // set to 3.
    Bytes r = {0};
    r.insert(r.end(), rtf.begin(), rtf.end());
    writeSeed("rtf", "listing.rtf", r);
    r[0] = 3;
    writeSeed("rtf", "listing-cut.rtf", r);
    {
        // Archives of a small disk, the first byte choosing the extension as the target does.
        DiskBuilder d;
        d.format("ZIPPED", "ZP");
        d.addFile("HELLO", 0x82, filler(300, 4));
        const std::vector<test::ArchiveFile> members = {{"disk.d64", d.bytes()},
                                                        {"notes.txt", {'h', 'i'}}};
        // Takes the bytes by value and puts the choice byte in front of them. Only the listed
        // choice values are seeded, and the two zip variants below reuse choice 0.
        const auto seed = [](std::uint8_t choice, Bytes bytes) {
            bytes.insert(bytes.begin(), choice);
            return bytes;
        };
        writeSeed("archive", "disk.zip",
                  seed(0, test::archiveBytes(test::ArchiveType::Zip, members)));
        writeSeed("archive", "disk.7z",
                  seed(1, test::archiveBytes(test::ArchiveType::SevenZip, members)));
        writeSeed("archive", "disk.tar",
                  seed(2, test::archiveBytes(test::ArchiveType::Tar, members)));
        writeSeed("archive", "disk.tar.gz",
                  seed(3, test::archiveBytes(test::ArchiveType::TarGz, members)));
        writeSeed("archive", "disk.d64.gz", seed(5, test::gzipBytes(d.bytes())));
        writeSeed("archive", "disk.rar", seed(8, test::rarBytes(members)));
        writeSeed("archive", "disk.lha", seed(9, test::lhaBytes(members)));
        writeSeed("archive", "disk.tar.bz2",
                  seed(10, test::archiveBytes(test::ArchiveType::TarBz2, members)));
        writeSeed("archive", "disk.tar.xz",
                  seed(11, test::archiveBytes(test::ArchiveType::TarXz, members)));
        writeSeed("archive", "disk.d64.bz2",
                  seed(12, test::compressedBytes(test::Compression::Bzip2, d.bytes())));
        writeSeed("archive", "disk.d64.xz",
                  seed(13, test::compressedBytes(test::Compression::Xz, d.bytes())));
        // Two members of one name, and one whose header claims less than it holds.
        writeSeed("archive", "twice.zip",
                  seed(0, test::archiveBytes(test::ArchiveType::Zip,
                                             {{"disk.d64", d.bytes()}, {"disk.d64", d.bytes()}})));
        writeSeed("archive", "claims.zip",
                  seed(0, test::claimingZip({{"disk.d64", d.bytes(), 0, 1000}})));
    }

    // The line endings are mixed: CRLF, then a lone LF.
    const std::string plain = "0 \"SEED\" SD 2A\r\n1 \"HELLO\" PRG\n664 BLOCKS FREE.\r\n";
    Bytes p = {0};
    p.insert(p.end(), plain.begin(), plain.end());
    writeSeed("rtf", "listing.txt", p);
    // Hand-written RTF with a font table, a colour table, an ignorable generator group, hex and
    // Unicode escapes, a tab, a picture group, and bold switched on and off.
    const std::string fancy =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset255 Terminal;}{\\f1 Arial;}}"
        "{\\colortbl;\\red0\\green0\\blue255;}{\\*\\generator x;}\\uc1\\pard\\f0\\cf1 A\\'e4"
        "\\u8364?\\tab B\\par{\\pict\\wmetafile8 0102}\\b C\\b0\\line}";
    Bytes f = {0};
    f.insert(f.end(), fancy.begin(), fancy.end());
    writeSeed("rtf", "fancy.rtf", f);

    // The built-in character set is written out as it is.
    const auto& rom = Charset::builtin().bytes();
    writeSeed("charset", "builtin.rom", Bytes(rom.begin(), rom.end()));
}

// G64s written by the builder's GCR encoder (a whole disk with error codes, and one of the
// directory track alone), and tapes of a few files.
void containerSeeds() {
    DiskBuilder d(35, true);
    d.format("GCR SEED", "GS");
    d.addFile("ON GCR", 0x82, filler(900, 4));
    d.errorByte({1, 0}, 5).errorByte({1, 1}, 9).errorByte({1, 2}, 2).errorByte({1, 3}, 11);
    const Bytes g64 = test::encodeG64(d);
    writeSeed("g64", "disk.g64", g64);
    // The copy keeps only the bytes up to the end of the tables, and everything from offset 12 on
    // is zeroed. So no track is referenced until the one below is set.
    Bytes small(g64.begin(), g64.begin() + test::kG64TablesEnd);
    std::fill(small.begin() + 12, small.end(), 0);
    // Slots come two per track, so track 18 uses slot 2 * (18 - 1) = 34.
    const int slot = 2 * (18 - 1);
    // The track's offset in the full G64 is read as three little-endian bytes from its entry.
    const auto from = g64.begin() + g64[static_cast<std::size_t>(test::g64OffsetEntry(slot))] +
                      (g64[static_cast<std::size_t>(test::g64OffsetEntry(slot) + 1)] << 8) +
                      (g64[static_cast<std::size_t>(test::g64OffsetEntry(slot) + 2)] << 16);
    // The slot is pointed at kG64TablesEnd, where the track is appended. Only two bytes are
    // written; the higher ones stay zero from the fill above.
    small[static_cast<std::size_t>(test::g64OffsetEntry(slot))] = test::kG64TablesEnd & 0xFF;
    small[static_cast<std::size_t>(test::g64OffsetEntry(slot) + 1)] = test::kG64TablesEnd >> 8;
    // Copies the track's two-byte little-endian length field and that many bytes after it, so a
    // track of 7000 bytes copies 7002.
    small.insert(small.end(), from, from + 2 + (from[0] | from[1] << 8));
    writeSeed("g64", "track18.g64", small);

    writeSeed("t64", "two.t64",
              test::buildT64({{"FIRST", 0x0801, 0, 0, filler(300, 1)},
                              {"SECOND", 0xC000, 0, 0, filler(40, 2)}},
                             4, 1, "SEED TAPE"));
    // Unlike two.t64, this one leaves the builder's trailing arguments at their defaults.
    writeSeed("t64", "broken.t64",
              test::buildT64({{"PAST END", 0x0801, 0xC000, 0, filler(50, 1)},
                              {"BELOW", 0x0801, 0x0800, 0, filler(20, 2)}}));
}

}  // namespace

// Takes exactly one argument, the output directory; anything else prints the usage and returns 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorvane-fuzzseeds OUT\n");
        return 2;
    }
    // This must be set before any seed function runs, because writeSeed builds every path from it.
    outDir = argv[1];
    imageSeeds();
    containerSeeds();
    textSeeds();
    return 0;
}
