// GEOS entries as a listing hands them to the catalogue: the info block, the VLIR
// index, the catalogue row, and every export of the rows.
#include "GeosFuzz.h"
#include "geos/CatalogueExport.h"
#include "geos/GeosCatalogue.h"
#include "listing/FileList.h"
#include "listing/ListingRun.h"

// Each run takes one leading choice byte, then an image, and sends that image through a listing
// into a GEOS catalogue.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv;
    fuzz::Input in(data, size);
    // This byte is read before the image and drives the catalogue: bit 7 sets ownSort, bit 6 gives
    // the second argument of sort, and the byte modulo kCatalogueColumnCount picks the column.
    const std::uint8_t sortChoice = in.take();
    const fuzz::ImageInput image = fuzz::imageInput(in);
    fuzz::GeosTarget t(image);
    GeosCatalogue catalogue(t.options, t.dialogs);
    catalogue.settings.ownSort = sortChoice & 0x80;
    Listing listing(t.options, t.dialogs);
    // The sink is set before listFiles so that run can hand its GEOS entries to this catalogue;
    // sort and the exports below work on the rows it then holds.
    listing.setGeosSink(&catalogue);
    listing.fileList = qv::locateAll({image.path});
    listing.listFiles(qv::RunKind::Load);
    catalogue.sort(sortChoice % kCatalogueColumnCount, (sortChoice & 0x40) != 0);
    const ColumnFilter filter = catalogue.settings.columns;
    (void)catalogueHtml(catalogue.rows(), filter);
    (void)catalogueCsv(catalogue.rows(), filter);
    (void)catalogueRtf(catalogue.rows(), filter);
    (void)catalogueText(catalogue.rows(), filter);
    // The indices 0 to rowCount()-1, so clipboardText is asked for every row at once; an empty
    // catalogue gives an empty vector.
    std::vector<int> all;
    for (int i = 0; i < catalogue.rowCount(); ++i)
        all.push_back(i);
    (void)catalogue.clipboardText(all);
    // The callback returns true for every string it is given, whatever decideOpen asks.
    for (const GeosDetailEntry& row : catalogue.rows())
        (void)decideOpen(row, [](const std::string&) { return true; });
    return 0;
}
