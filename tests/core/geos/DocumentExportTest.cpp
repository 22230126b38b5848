/*
 * Tests how DocumentExport, run through exportCatalogueRows, writes the GEOS documents listed from
 * one built disk into a folder. The fixture builds a disk with the test documents and lists it
 * into a GeosCatalogue through a real Listing run. The fixture is also the ExportProgress, so it
 * records every finished row and can ask the export to stop. The exporter asks its questions
 * through its own Dialogs object over the same scripted host, so its name-exists answers stay
 * apart from the catalogue's dialogs. The tests cover the written names, rename and stop answers,
 * aborting, stale rows and damaged images.
 */
#include "geos/DocumentExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "host/Dialogs.h"
#include "listing/FileList.h"
#include "listing/ListingRun.h"
#include "settings/ListerOptions.h"
#include "support/DiskBuilder.h"
#include "support/GeosDocumentsDisk.h"
#include "support/ScriptedDialogHost.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Collects the plain file names in one folder, so a test can compare what an export wrote as an
// unordered set.
std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// The documents of one disk listed into a catalogue, and an exporter with its own
// name-exists memory.
struct DocumentExportTest : ::testing::Test, ExportProgress {
    test::TempDir tmp;
    test::ScriptedDialogHost host;
    Dialogs dialogs{host};
    // This is a second Dialogs over the same host, and the exporter asks its name-exists questions
    // through it. A "don't ask again" memory set here therefore never reaches `dialogs`, which
    // AutoRenameCountsOnAndItsMemoryIsTheExporters checks.
    Dialogs nameDialogs{host};
    ListerOptions options;
    GeosCatalogue catalogue{options, dialogs};
    GeosReaderContext context{dialogs, options};
    GeosViewerSettings viewer;
    DocumentExport exporter{context, nameDialogs, catalogue.settings, viewer};
    std::string image;
    std::string out;
    std::vector<int> reported;
    // A negative value never aborts. A value N of zero or more asks to stop once N rows have been
    // reported through rowDone.
    int abortAfter = -1;

    DocumentExportTest() {
        options.generateHeader = false;
        test::DiskBuilder d;
        d.format("GEOS DOCS", "GD").geosSignature();
        test::addGeosDocuments(d);
        image = tmp.file("Holiday Disk.d64");
        d.save(image);
        Listing listing{options, dialogs};
        listing.setGeosSink(&catalogue);
        // Listing the saved image runs the catalogue through its GEOS sink, so every test starts
        // with the rows of this one image.
        listing.fileList = qv::locateAll({image});
        listing.listFiles(RunKind::Load);
        // The trailing slash lets tests build paths by plain concatenation, as in out +
        // "LETTER.rtf".
        out = tmp.file("out/");
        fs::create_directories(out);
    }
    void rowDone(int row, int, int) override { reported.push_back(row); }
    // With abortAfter = 2, the answer turns true once rows 0 and 1 have been reported, so the
    // export stops before a third row.
    bool abortRequested() override {
        return abortAfter >= 0 && static_cast<int>(reported.size()) >= abortAfter;
    }
    // Lists the indices 0 to rowCount() - 1 in catalogue order, to export everything and to
    // compare with the reported rows.
    std::vector<int> allRows() const {
        std::vector<int> rows;
        for (int i = 0; i < catalogue.rowCount(); ++i)
            rows.push_back(i);
        return rows;
    }
};

TEST_F(DocumentExportTest, EachKindWritesItsFilesUnderItsOwnNames) {
    ASSERT_EQ(catalogue.rowCount(), 7);
    // Seven rows give nine files. Row 4 writes the two named scraps TRIP(Sea) and TRIP(Sky), and
    // row 5 writes the three numbered OLD scraps.
    EXPECT_EQ(exportCatalogueRows(catalogue, allRows(), out, exporter, *this), 7);
    EXPECT_EQ(filesIn(out),
              (std::set<std::string>{"LETTER.rtf", "PICTURE.bmp", "MYFONT.bmp",
                                     "SCRAP Holiday Disk.bmp", "TRIP(Sea).bmp", "TRIP(Sky).bmp",
                                     "OLD (001).bmp", "OLD (002).bmp", "OLD (003).bmp"}));
    EXPECT_EQ(reported, allRows());
    // The folder was empty, so no name collides and no error or question reaches the host.
    EXPECT_TRUE(host.errors.empty());
    EXPECT_TRUE(host.questions.empty());
    // The GeoWrite document is rich text with its page setup.
    std::ifstream rtf(out + "LETTER.rtf");
    const std::string text((std::istreambuf_iterator<char>(rtf)), {});
    // rfind with start position 0 only matches at the front, so this checks that the text begins
    // with "{\rtf".
    EXPECT_EQ(text.rfind("{\\rtf", 0), 0U);
    EXPECT_NE(text.find("Hello"), std::string::npos);
    EXPECT_NE(text.find("\\paperw"), std::string::npos);
}

TEST_F(DocumentExportTest, AutoRenameCountsOnAndItsMemoryIsTheExporters) {
    // This first run creates PICTURE.bmp, so the next export of row 1 meets an existing name.
    exportCatalogueRows(catalogue, {1}, out, exporter, *this);
    // "Auto Rename" with "Don't ask me again during this session".
    host.questionAnswers.push_back({answer::Keep, 0, false, true});
    exportCatalogueRows(catalogue, {1, 4}, out, exporter, *this);
    // The first free suffix is _002, because the existing file counts as the first copy.
    EXPECT_TRUE(fs::exists(out + "PICTURE_002.bmp"));
    // Only PICTURE.bmp existed, so the first TRIP scrap kept its name and raised no question.
    EXPECT_TRUE(fs::exists(out + "TRIP(Sea).bmp"));
    EXPECT_EQ(host.questions.size(), 1U);
    EXPECT_EQ(host.questions[0].path, out + "PICTURE.bmp");
    // In this third run every name already exists. The remembered answer renames without asking
    // and keeps counting: PICTURE reaches _003, and both TRIP scraps get _002.
    exportCatalogueRows(catalogue, {1, 4}, out, exporter, *this);
    EXPECT_TRUE(fs::exists(out + "PICTURE_003.bmp"));
    EXPECT_TRUE(fs::exists(out + "TRIP(Sea)_002.bmp"));
    EXPECT_TRUE(fs::exists(out + "TRIP(Sky)_002.bmp"));
    EXPECT_EQ(host.questions.size(), 1U);  // the answer stood
    // The general dialogs were not asked: the memory is the exporter's alone.
    EXPECT_FALSE(dialogs.memory(QuestionMode::AutoRename).dontAsk);
}

TEST_F(DocumentExportTest, CancelOnAnAlbumScrapEndsThatAlbum) {
    exportCatalogueRows(catalogue, {5}, out, exporter, *this);
    // Only scraps 2 and 3 of the album now collide. Scrap 1 is written again without a question,
    // and the single scripted Stop answers scrap 2.
    fs::remove(out + "OLD (001).bmp");
    host.questionAnswers.push_back({answer::Stop, 0, false, false});  // for "OLD (002).bmp"
    exportCatalogueRows(catalogue, {5}, out, exporter, *this);
    EXPECT_TRUE(fs::exists(out + "OLD (001).bmp"));
    EXPECT_EQ(host.questions.size(), 1U);  // scrap 3 was not reached
}

TEST_F(DocumentExportTest, AbortEndsAfterTheCurrentRow) {
    abortAfter = 2;
    // The row list is out of order, yet the reported rows are 0 and 1, and the return value counts
    // only the rows handled before the abort.
    EXPECT_EQ(exportCatalogueRows(catalogue, {3, 0, 1, 5}, out, exporter, *this), 2);
    EXPECT_EQ(reported, (std::vector<int>{0, 1}));
    EXPECT_EQ(filesIn(out), (std::set<std::string>{"LETTER.rtf", "PICTURE.bmp"}));
}

TEST_F(DocumentExportTest, RowsWhoseImageIsGoneOrWhoseOffsetIsEditedExportNothing) {
    // An offset cell that no longer reads as a number makes exportRow return an empty list of
    // written files.
    catalogue.setCellText(1, kColOffset, "12a");
    EXPECT_TRUE(exporter.exportRow(catalogue.rows()[1], out).empty());
    // After the move, every row names an image path that does not exist. All seven rows still
    // count as handled, and no file or error dialog results.
    fs::rename(image, tmp.file("moved.d64"));
    EXPECT_EQ(exportCatalogueRows(catalogue, allRows(), out, exporter, *this), 7);
    EXPECT_TRUE(filesIn(out).empty());
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(DocumentExportTest, AnImageChangedAfterListingIsReadSafely) {
    // Truncated: no longer an image of a known size; nothing is written.
    fs::resize_file(image, 20000);
    exportCatalogueRows(catalogue, allRows(), out, exporter, *this);
    EXPECT_TRUE(filesIn(out).empty());
    // Overwritten with junk of the right size: every link leads nowhere; the readers
    // report it and nothing is written.
    std::ofstream(image, std::ios::binary | std::ios::trunc) << std::string(174848, '\xFF');
    // The readers' error dialogs now get a default answer without a script, and the test expects
    // at least one of them.
    host.defaultErrorAnswer = erroranswer::Third;
    exportCatalogueRows(catalogue, allRows(), out, exporter, *this);
    EXPECT_TRUE(filesIn(out).empty());
    EXPECT_FALSE(host.errors.empty());
}

}  // namespace
}  // namespace qv
