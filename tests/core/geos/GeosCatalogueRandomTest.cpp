/*
 * Builds forty GEOS disk images from a fixed random seed, with their directory entries, info
 * blocks, dates and VLIR index blocks filled with random bytes. Each image is listed into one
 * shared GeosCatalogue, and every VLIR record chain on it is read back with readVlirIndex and
 * readRecord. Afterwards the test checks that every row keeps its bounds: a valid icon index, a
 * 16-character date and a description of limited length. It also checks that every column sorts,
 * that each list format exports text, and that the icon strip has a width exactly when icons
 * exist.
 */
#include <gtest/gtest.h>

#include <random>

#include "geos/CatalogueExport.h"
#include "geos/GeosCatalogue.h"
#include "geos/GeosFile.h"
#include "host/Dialogs.h"
#include "listing/FileList.h"
#include "listing/ListingRun.h"
#include "settings/ListerOptions.h"
#include "support/DiskBuilder.h"
#include "support/ScriptedDialogHost.h"

namespace qv {
namespace {

using test::Bytes;
using test::DiskBuilder;

// GEOS disks with their bytes scrambled where a reader trusts them: info-block links
// pointing anywhere, info blocks of random bytes (texts without a 0 byte, any icon
// size), random dates, VLIR index blocks full of junk. The catalogue, its sorts and
// exports and the record reader must take all of it.
TEST(GeosCatalogueRandom, ScrambledGeosDisksNeverBreakTheCatalogue) {
    // A fixed seed makes every run build the same disks, so a failing input can be rebuilt.
    std::mt19937 rng(20240607);
    const auto byte = [&rng] { return static_cast<std::uint8_t>(rng() & 0xFF); };
    test::TempDir tmp;
    test::ScriptedDialogHost host;
    // Error dialogs raised while reading get answer 1 without a script, so the listing runs on to
    // its end.
    host.defaultErrorAnswer = 1;
    Dialogs dialogs{host};
    ListerOptions options;
    options.generateHeader = false;
    GeosCatalogue catalogue{options, dialogs};
    Listing listing{options, dialogs};
    listing.setGeosSink(&catalogue);

    for (int image = 0; image < 40; ++image) {
        // Every fourth image uses builder argument 40 and the rest use 35, so both settings are
        // exercised.
        DiskBuilder d(image % 4 == 0 ? 40 : 35);
        d.format("RANDOM", "RA").geosSignature();
        std::vector<test::DirEntrySpec> entries;
        for (int f = 0; f < 12; ++f) {
            test::InfoBlockSpec info;
            // The GEOS type stays within 1 to 14.
            info.geosType = static_cast<std::uint8_t>(1 + rng() % 14);
            info.raw.resize(256);
            for (std::uint8_t& b : info.raw)
                b = byte();
            // Width 0 to 3, height 0 to 21 and format byte 0xBF lie within the ranges that
            // InvalidIconsLeaveTheEntryOut accepts, so about half the entries can pass the icon
            // check.
            if (rng() % 2 != 0) {  // a plausible icon header half of the time
                info.raw[2] = static_cast<std::uint8_t>(rng() % 4);
                info.raw[3] = static_cast<std::uint8_t>(rng() % 22);
                info.raw[4] = 0xBF;
            }
            // Each file gets 1 to 4 records, and each record is up to 599 copies of one random
            // byte.
            std::vector<Bytes> records(1 + rng() % 4);
            for (Bytes& r : records)
                r.assign(rng() % 600, byte());
            // Even slots get VLIR files and odd slots get sequential files, six of each per image.
            test::DirEntrySpec e = f % 2 == 0 ? d.addGeosVlir(test::numbered("V", f), info, records)
                                              : d.addGeosSequential(test::numbered("S", f), info,
                                                                    Bytes(rng() % 500, byte()));
            entries.push_back(e);
        }
        // This second pass rewrites each slot after all files are placed. About a third get a
        // random info-block link, every entry gets random date bytes, and about a quarter get a
        // random type byte.
        for (std::size_t f = 0; f < entries.size(); ++f) {
            test::DirEntrySpec e = entries[f];
            if (rng() % 3 == 0)
                e.info = {byte(), byte()};
            for (std::uint8_t& b : e.date)
                b = byte();
            if (rng() % 4 == 0)
                e.typeByte = byte();
            d.setSlot(static_cast<int>(f), e);
            if (e.structure == 1 && rng() % 2 == 0) {
                Bytes junk(254);
                for (std::uint8_t& b : junk)
                    b = byte();
                // This writes 254 random bytes from offset 2 of the first block, which is the junk
                // index block the heading comment describes.
                d.put(e.first, 2, junk);
            }
        }
        const std::string path = tmp.file(test::numbered("r", image) + ".d64");
        d.save(path);
        listing.fileList = qv::locateAll({path});
        listing.listFiles(RunKind::Load);

        // Every VLIR record chain of the image, read as the viewers will.
        std::optional<DiskImage> opened = DiskImage::open(path);
        ASSERT_TRUE(opened);
        // Block offsets must be computed with the same addressing the builder used, or blockOffset
        // would point at the wrong bytes.
        opened->setDosType(d.dosTypeForAddressing());
        for (const test::DirEntrySpec& e : entries) {
            const int at = blockOffset(e.first, opened->dosType());
            // A negative offset means the entry's first block cannot be addressed on this image,
            // so it is skipped.
            if (at < 0)
                continue;
            // At most 127 index entries are read, and entries with track 0 are not followed into
            // readRecord.
            for (const TrackSector ts : readVlirIndex(*opened, at, 127)) {
                if (ts.track != 0)
                    readRecord(*opened, opened->dosType(), ts);
            }
        }
    }

    // More than 50 of the 480 built entries must reach the catalogue, so the checks below cover
    // real rows.
    ASSERT_GT(catalogue.rowCount(), 50);
    for (const GeosDetailEntry& r : catalogue.rows()) {
        EXPECT_LT(r.iconIndex, catalogue.icons().size());
        // Every date, however scrambled, is formatted to the 16 characters of "DD.MM.YYYY HH:MM".
        EXPECT_EQ(r.text(kColDate).size(), 16U);
        EXPECT_LE(r.text(kColDescription).size(), 2 * 95U);  // UTF-8 of at most 95 bytes
    }
    // Each column must sort. The extra date sort right after the date column runs it a second
    // time, which sorts descending.
    for (int c = 0; c < kCatalogueColumnCount; ++c)
        EXPECT_TRUE(catalogue.sortByColumn(c));
    EXPECT_TRUE(catalogue.sortByColumn(kColDate));  // descending
    for (const ListFormat f :
         {ListFormat::Html, ListFormat::Csv, ListFormat::Rtf, ListFormat::Text})
        EXPECT_FALSE(catalogueFile(catalogue.rows(), defaultColumnFilter(), f).empty());
    const Image1 strip = catalogue.icons().strip();
    // An empty icon list gives a strip of width 0, and a non-empty list gives a wider one.
    EXPECT_EQ(strip.width > 0, catalogue.icons().size() > 0);
}

}  // namespace
}  // namespace qv
