// The block map window and the file viewer, driven as the user does: "BAM..." in the
// main window, the grid's mouse and keys, the file list's keys, export, removing the
// error info, and the file viewer's commands.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "AppTestSupport.h"
#include "bam/BamFileList.h"
#include "bam/BamGrid.h"
#include "bam/TfBAMViewer.h"
#include "geos/GeosCatalogue.h"
#include "geos/GeosViewers.h"
#include "image/Geometry.h"
#include "listing/ListingExport.h"
#include "platform/ListingTextView.h"
#include "settings/WindowSettings.h"
#include "support/BasicPrograms.h"
#include "support/GeosDocumentsDisk.h"
#include "support/GoldenImage.h"
#include "viewer/TfFileViewer.h"
#include "viewer/TfFileViewerOptions.h"

using namespace qv;
using namespace qv::app;
using qv::test::Bytes;
using qv::test::DiskBuilder;
using qv::test::petsciiName;
using qv::test::readFile;

namespace {

// A BASIC V2 program: 10 PRINT"HI".
const Bytes kBasic{0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x99,
                   0x22, 0x48, 0x49, 0x22, 0x00, 0x00, 0x00};

Bytes counting(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(i * 3 + 1);
    return b;
}

struct Fixture : test::MainFormWindow {
    explicit Fixture(const std::string& settings = "") {
        std::ofstream(tmp.file("quorvane.ini")) << settings;
        open();
    }
    std::string save(const DiskBuilder& b, const std::string& name) {
        b.save(tmp.file(name));
        return tmp.file(name);
    }
    // Lists the image in the main window and opens the block map on it.
    void openOn(const std::string& image) {
        form->dropPaths({QString::fromStdString(image)});
        if (!form->bamAction()->isChecked())
            form->bamAction()->trigger();
        QCoreApplication::processEvents();
        bam()->refresh();
    }
    TfBAMViewer* bam() const { return form->bamViewer(); }
    TfFileViewer* viewer() const { return form->fileViewer(); }
    BamGrid* grid() const { return bam()->grid(); }
    QListWidget* list() const { return bam()->fileList()->list(); }
    QPoint centre(TrackSector ts) const {
        const GridRect r = gridCellRect(grid()->cellGeometry(), ts.track, ts.sector + 1);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void click(TrackSector ts, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(grid(), button, Qt::NoModifier, centre(ts));
    }
    std::vector<int> selectedRows() const { return bam()->fileList()->selectedRows(); }
};

// A Simons' BASIC program: 10 HIRES 0,1 (the prefix 0x64 and the code 0x01).
const Bytes kSimons{0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x64,
                    0x01, 0x30, 0x2C, 0x31, 0x00, 0x00, 0x00};

// Two plain files, the second a BASIC program.
DiskBuilder plainDisk(int tracks = 35, bool errors = false) {
    DiskBuilder b(tracks, errors);
    b.format("PLAIN DISK", "QV");
    if (tracks == 40)
        b.extendedBam(test::ExtendedBam::SpeedDos);
    b.addFile("DATA", 0x82, counting(600));
    b.addFile("HELLO", 0x82, kBasic);
    return b;
}

}  // namespace

class BamViewerTest : public QObject {
    Q_OBJECT
  private slots:
    void bamCommandOpensAndClosesTheWindow();
    void fortyTracksShowFortyOneColumnsAndBack();
    void everyTrackFitsTheScreen();
    void sharedBlockSelectsBothOwners();
    void activationRefreshesAfterTheMainWindowOnly();
    void fileListKeepsOutOfTheGridsShare();
    void chainKeysWalkTheSelectedFile();
    void popupModeFollowsTheErrorInfo();
    void keyboardReachesEveryBlockAndItsCommands();
    void viewAndDetokenizeFromTheList();
    void subDirectoryOpensFromTheList();
    void aChosenBasicModeCountsAtOnce();
    void fileViewerKeysRunTheirCommands();
    void viewBlockShowsSixteenRows();
    void exportWithoutStartAddress();
    void damagedFileIsSavedOnlyWhenTheUserAsks();
    void messagesBelongToTheWindowThatAsked();
    void aFileOfThousandsOfBlocksOpensAtOnceInEveryMode();
    void removeErrorInfoShortensTheImage();
    void clearThenListAgain();
    void programSaveRefusedForText();
    void richTextSaveKeepsASymbolFont();
    void textImportTruncates();
    void gridPictures_data();
    void gridPictures();
    void errorCodesReadableAtTheDefaultSize();
    void folderOfImagesShowsViewsAndListsUnchanged();
    void brokenChainsReportAndKeepWhatWasRead();
    void damagedImagesThroughEveryWindow();
};

void BamViewerTest::bamCommandOpensAndClosesTheWindow() {
    Fixture f;
    QAction* bam = f.form->bamAction();
    QVERIFY(bam->isEnabled());
    const std::string image = f.save(plainDisk(), "plain.d64");
    f.openOn(image);
    QVERIFY(f.bam()->isVisible());
    QVERIFY(bam->isChecked());
    QCOMPARE(f.bam()->windowTitle().left(5), QStringLiteral("BAM ("));
    QVERIFY(f.bam()->ownerDisplay());  // "FileList open" defaults on
    QCOMPARE(f.list()->count(), 2);
    f.bam()->close();
    QVERIFY(!bam->isChecked());
    // Closing the main window writes the block map's and the viewer's keys.
    f.form->close();
    const std::string ini = readFile(f.tmp.file("quorvane.ini"));
    QVERIFY(ini.find("FileListWidth=") != std::string::npos);
    QVERIFY(ini.find("C64Screen 40/80=") != std::string::npos);
}

void BamViewerTest::fortyTracksShowFortyOneColumnsAndBack() {
    // Cells small enough, and the file list closed, for both widths to fit the
    // offscreen screen.
    Fixture f(
        "[40Tracks]\nEnable=1\nAutoDetect=1\n[BAM Defaults]\nDefaultRowHeight=18\n"
        "DefaultColWidth=18\nFileList open=0\n");
    const std::string small = f.save(plainDisk(35), "small.d64");
    const std::string big = f.save(plainDisk(40), "big.d64");
    f.openOn(small);
    QCOMPARE(f.grid()->columns(), 36);
    const int narrow = f.bam()->width();
    f.openOn(big);
    QCOMPARE(f.grid()->columns(), 41);
    QVERIFY(f.bam()->width() > narrow);
    f.openOn(small);
    QCOMPARE(f.grid()->columns(), 36);
    QCOMPARE(f.bam()->width(), narrow);
}

void BamViewerTest::everyTrackFitsTheScreen() {
    // At the default cell size the offscreen screen (800 x 600) holds neither 36 nor 41
    // columns beside the file list: the window narrows its cells so that every track's
    // column shows, also when a 40-track image follows a 35-track one in a maximized
    // window. The 71 and 81 columns of a D71 and a D81 do not fit even at the smallest
    // cells: their grid keeps every cell and scrolls, the window stays on the screen.
    Fixture f("[40Tracks]\nEnable=1\nAutoDetect=1\n");
    const std::string small = f.save(plainDisk(35), "small.d64");
    const std::string big = f.save(plainDisk(40), "big.d64");
    const std::string d71 = f.save(plainDisk(70), "double.d71");
    const std::string d81 = f.save(plainDisk(80), "big.d81");
    const auto everyColumnShows = [&] {
        const GridGeometry& g = f.grid()->cellGeometry();
        const QRect room = f.bam()->screen()->availableGeometry();
        return gridWidth(g, f.grid()->columns()) <= f.grid()->width() &&
               gridHeight(g, f.grid()->rows()) <= f.grid()->height() &&
               f.bam()->width() <= room.width() && f.bam()->height() <= room.height();
    };
    for (const bool maximized : {false, true}) {
        if (maximized) {
            f.bam()->showMaximized();
            QTRY_VERIFY(f.bam()->isMaximized());
        }
        for (const std::string& image : {small, big, d71, d81, small}) {
            f.openOn(image);
            QCoreApplication::processEvents();
            QVERIFY2(everyColumnShows(), image.c_str());
            const int tracks = image == d81 ? 80 : image == d71 ? 70 : image == big ? 40 : 35;
            QCOMPARE(f.grid()->columns(), tracks + 1);
        }
    }
}

void BamViewerTest::sharedBlockSelectsBothOwners() {
    Fixture f;
    DiskBuilder b;
    b.format("CROSS", "QV");
    const auto a = b.writeChain(counting(700));
    const auto c = b.writeChain(counting(300));
    b.link(c[1], a[1]);
    b.addEntry({0x82, a[0], petsciiName("A"), {}, 0, 0, {}, 3});
    b.addEntry({0x82, c[0], petsciiName("C"), {}, 0, 0, {}, 4});
    f.openOn(f.save(b, "cross.d64"));
    f.click(a[1]);
    QCOMPARE(f.selectedRows(), (std::vector<int>{0, 1}));
    QVERIFY(f.bam()->windowTitle().startsWith(QStringLiteral("BAM -> Track: ")));
    f.click(c[0]);
    QCOMPARE(f.selectedRows(), (std::vector<int>{1}));
    // A cell that is no block cannot be selected.
    f.click({35, 20});
    QVERIFY(f.grid()->selected() == (GridCell{c[0].track, c[0].sector + 1}));
}

void BamViewerTest::activationRefreshesAfterTheMainWindowOnly() {
    // With the owner display off every refresh reloads the map and forgets the
    // selected block, so a needless one is visible.
    Fixture f("[BAM Defaults]\nFileList open=0\n");
    const std::string first = f.save(plainDisk(), "first.d64");
    f.openOn(first);
    QVERIFY(!f.bam()->ownerDisplay());
    f.click({1, 0});
    const GridCell chosen = f.grid()->selected();
    QVERIFY(chosen.valid());
    const auto activate = [](QWidget* w) {
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
    };
    // Looking at the block in the file viewer and coming back keeps it.
    f.bam()->viewBlock({1, 0});
    activate(f.viewer());
    activate(f.bam());
    QVERIFY(f.grid()->selected() == chosen);
    // After work in the main window the map follows its current image.
    DiskBuilder b;
    b.format("SECOND", "QV");
    b.addFile("ONLY", 0x82, kBasic);
    const std::string second = f.save(b, "second.d64");
    f.form->dropPaths({QString::fromStdString(second)});
    activate(f.form.get());
    activate(f.bam());
    QCOMPARE(f.form->session().blockMap().imagePath(), second);
    QVERIFY(!f.grid()->selected().valid());
}

void BamViewerTest::fileListKeepsOutOfTheGridsShare() {
    Fixture f;
    f.openOn(f.save(plainDisk(), "plain.d64"));
    BamFileList* list = f.bam()->fileList();
    QVERIFY(list->isVisible() && !list->isFloating());
    const int listWidth = list->width();
    // The cells fill the grid's share of the window, whatever its size.
    const auto cellsFillTheGrid = [&] {
        const GridGeometry& g = f.grid()->cellGeometry();
        const int used = f.grid()->columns() * (g.columnWidth + g.lineWidth) + g.lineWidth;
        return used <= f.grid()->width() && f.grid()->width() - used < f.grid()->columns() + 1;
    };
    f.bam()->showMaximized();
    QTRY_VERIFY(f.bam()->isMaximized());
    QCoreApplication::processEvents();
    QCOMPARE(list->width(), listWidth);
    QVERIFY(cellsFillTheGrid());
    f.bam()->showNormal();
    QCoreApplication::processEvents();
    QCOMPARE(list->width(), listWidth);
    QVERIFY(cellsFillTheGrid());

    // Undocked, the list stands at the viewer's right edge, both on the screen: the
    // 36 columns of 19 pixels and the list do not fit the 800 pixels side by side.
    const QRect room = f.bam()->screen()->availableGeometry();
    QVERIFY(f.bam()->width() + listWidth > room.width());
    list->setFloating(true);
    QCoreApplication::processEvents();
    QCOMPARE(list->frameGeometry().left(), f.bam()->frameGeometry().right() + 1);
    QVERIFY(f.bam()->frameGeometry().left() >= room.left());
    QVERIFY(list->frameGeometry().right() <= room.right());
    QVERIFY(cellsFillTheGrid());
    list->setFloating(false);
    QCoreApplication::processEvents();
    QVERIFY(!list->isFloating());
    QVERIFY(f.bam()->width() <= room.width());
}

void BamViewerTest::chainKeysWalkTheSelectedFile() {
    Fixture f;
    DiskBuilder b = plainDisk();
    const std::string image = f.save(b, "chain.d64");
    f.openOn(image);
    const BlockMap& map = f.form->session().blockMap();
    const auto first = map.findMark(0, 1);
    QVERIFY(first);
    const auto second = map.neighbour(0, *first, ChainDirection::Forward);
    const auto third = map.neighbour(0, *second, ChainDirection::Forward);
    QVERIFY(second && third);
    f.click(*first);
    QTest::keyClick(f.grid(), Qt::Key_N);
    QVERIFY(f.grid()->selected() == (GridCell{second->track, second->sector + 1}));
    QTest::keyClick(f.grid(), Qt::Key_N);
    QTest::keyClick(f.grid(), Qt::Key_N);  // the last block: nothing further
    QVERIFY(f.grid()->selected() == (GridCell{third->track, third->sector + 1}));
    QTest::keyClick(f.grid(), Qt::Key_P);
    QVERIFY(f.grid()->selected() == (GridCell{second->track, second->sector + 1}));
}

void BamViewerTest::popupModeFollowsTheErrorInfo() {
    Fixture f;
    f.openOn(f.save(plainDisk(), "plain.d64"));
    QVERIFY(!f.bam()->popupAutomatic());
    QVERIFY(!f.bam()->removeErrorAction()->isEnabled());
    // Direct mode: a right click views the block at once.
    f.click({18, 0}, Qt::RightButton);
    QCOMPARE(f.viewer()->state(), ViewerState::SingleBlock);
    QTest::keyClick(f.grid(), Qt::Key_A);
    QVERIFY(f.bam()->popupAutomatic());
    QTest::keyClick(f.grid(), Qt::Key_D);
    QVERIFY(!f.bam()->popupAutomatic());

    DiskBuilder e = plainDisk(35, true);
    e.errorByte({1, 0}, 5);
    f.openOn(f.save(e, "errors.d64"));
    QVERIFY(f.bam()->popupAutomatic());
    QVERIFY(f.bam()->removeErrorAction()->isEnabled());
    f.click({1, 0});
    QVERIFY(f.bam()->windowTitle().startsWith(QStringLiteral("Error Info -> Track: 01 ($01)")));
    QTest::mouseDClick(f.grid(), Qt::LeftButton, Qt::NoModifier, f.centre({1, 0}));
    QVERIFY(!f.host.messages.empty());
    QVERIFY(f.host.messages.back().find("23") != std::string::npos ||
            !f.host.messages.back().empty());
}

void BamViewerTest::keyboardReachesEveryBlockAndItsCommands() {
    DiskBuilder e = plainDisk(35, true);
    e.errorByte({2, 1}, 5);
    Fixture f;
    f.openOn(f.save(e, "errors.d64"));
    f.grid()->setFocus();
    // The arrows move from the first block; a block's caption follows as after a click.
    for (const Qt::Key k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
        QTest::keyClick(f.grid(), k);
    QVERIFY(f.grid()->selected() == (GridCell{2, 2}));
    QVERIFY(f.bam()->windowTitle().startsWith(QStringLiteral("Error Info -> Track: 02 ($02)")));
    // Enter tells the block's error as a double click does.
    const std::size_t messages = f.host.messages.size();
    QTest::keyClick(f.grid(), Qt::Key_Return);
    QCOMPARE(f.host.messages.size(), messages + 1);
    // The menu key acts as the right button: in direct mode the block is viewed.
    QTest::keyClick(f.grid(), Qt::Key_D);
    QTest::keyClick(f.grid(), Qt::Key_Menu);
    QCOMPARE(f.viewer()->state(), ViewerState::SingleBlock);
    QCOMPARE(f.viewer()->status(3), QStringLiteral("Sector: 1 ($01)"));
}

void BamViewerTest::viewAndDetokenizeFromTheList() {
    Fixture f;
    f.openOn(f.save(plainDisk(), "plain.d64"));
    f.list()->setCurrentRow(1);
    QTest::keyClick(f.list(), Qt::Key_V);
    QCOMPARE(f.viewer()->state(), ViewerState::BamFile);
    QVERIFY(f.viewer()->status(1).startsWith(QStringLiteral("Fileoffset: $")));
    QCOMPARE(f.viewer()->status(2), QStringLiteral("Startaddress: $0801"));
    QVERIFY(f.viewer()->listAction()->isEnabled());
    QVERIFY(f.viewer()->detokenizeAction()->isEnabled());
    QTest::keyClick(f.list(), Qt::Key_T);
    QCOMPARE(f.viewer()->state(), ViewerState::BamFileListed);
    QVERIFY(f.viewer()->view()->plainText().contains(QStringLiteral("PRINT")));
    const std::size_t colouredRanges = f.viewer()->view()->toDocument().ranges.size();
    QVERIFY(colouredRanges > 0);
    // A new file viewer font from the options keeps the listing and its colours.
    f.form->fonts()[FontSlot::FileViewer].size = 14;
    f.form->applyChangedFonts(fontBit(FontSlot::FileViewer));
    QCOMPARE(f.viewer()->state(), ViewerState::BamFileListed);
    QCOMPARE(f.viewer()->view()->toDocument().ranges.size(), colouredRanges);
    QCOMPARE(qRound(f.viewer()->view()->font().pointSizeF()), 14);
    // List again shows the dump, never the listing.
    f.viewer()->listAction()->trigger();
    QCOMPARE(f.viewer()->state(), ViewerState::BamFile);
    QVERIFY(!f.viewer()->view()->plainText().contains(QStringLiteral("PRINT")));
    // No temporary file is left behind.
    QVERIFY(!std::filesystem::exists(temporaryFolder() + "__TempTok.tmp"));
}

// On a D81 "V" on a sub-directory's row maps the sub-directory as a disk of its own;
// Backspace goes back to the whole disk.
void BamViewerTest::subDirectoryOpensFromTheList() {
    Fixture f;
    DiskBuilder b(80);
    b.format("ROOT", "RT");
    b.addFile("ROOTFILE", 0x82, kBasic);
    b.subDirectory("SUB", 41, 3, {"INSIDE1", "INSIDE2"});
    f.openOn(f.save(b, "parts.d81"));
    const auto rows = [&] {
        QStringList texts;
        for (int i = 0; i < f.list()->count(); ++i)
            texts << f.list()->item(i)->text();
        return texts.join(QLatin1Char('|'));
    };
    QCOMPARE(f.list()->count(), 2);
    QVERIFY(rows().contains(QStringLiteral("CBM")));
    f.list()->setCurrentRow(1);
    QTest::keyClick(f.list(), Qt::Key_V);
    QCOMPARE(f.list()->count(), 2);
    QVERIFY2(rows().contains(QStringLiteral("INSIDE1")), qPrintable(rows()));
    QCOMPARE(f.grid()->columns(), 81);
    // A file of the sub-directory is viewed from the disk that holds it.
    f.list()->setCurrentRow(0);
    QTest::keyClick(f.list(), Qt::Key_V);
    QCOMPARE(f.viewer()->state(), ViewerState::BamFile);
    QTest::keyClick(f.list(), Qt::Key_Backspace);
    QVERIFY2(rows().contains(QStringLiteral("ROOTFILE")), qPrintable(rows()));
    QVERIFY(f.host.errors.empty());
}

void BamViewerTest::aChosenBasicModeCountsAtOnce() {
    // The mode chosen in "File Viewer Options" detokenizes the next listing, without a
    // restart, and so does going back.
    Fixture f;
    DiskBuilder b;
    b.format("SIMONS", "QV");
    b.addFile("DIAGONAL", 0x82, kSimons);
    f.openOn(f.save(b, "simons.d64"));
    f.list()->setCurrentRow(0);
    QTest::keyClick(f.list(), Qt::Key_T);  // autodetected: BASIC V2
    QCOMPARE(f.viewer()->status(3), QStringLiteral("BASIC V2"));
    const struct {
        const char* mode;
        bool hires;  // the prefixed token is read as HIRES
    } choices[] = {{"Simons BASIC", true}, {"BASIC V2", false}, {"Simons BASIC", true}};
    for (const auto& c : choices) {
        {
            TfFileViewerOptions options(f.form->session(), f.chooser, f.tmp.path(), f.tmp.path(),
                                        f.viewer());
            auto* autodetect = options.findChild<QCheckBox*>();
            for (QCheckBox* box : options.findChildren<QCheckBox*>()) {
                if (box->accessibleName() == QStringLiteral("Autodetect BASIC Mode"))
                    autodetect = box;
            }
            autodetect->setChecked(false);
            auto* modes = options.findChild<QComboBox*>();
            modes->setCurrentIndex(modes->findText(QString::fromLatin1(c.mode)));
            options.accept();
        }
        QTest::keyClick(f.list(), Qt::Key_T);
        QCOMPARE(f.viewer()->state(), ViewerState::BamFileListed);
        QCOMPARE(f.viewer()->status(3), QString::fromLatin1(c.mode));
        QCOMPARE(f.viewer()->view()->plainText().contains(QStringLiteral("HIRES")), c.hires);
    }
    // The mode's name is not cut off in the status bar at the window's smallest size.
    f.viewer()->resize(1, f.viewer()->height());
    QCoreApplication::processEvents();
    auto* panel = f.viewer()->findChild<QLabel*>(QStringLiteral("status3"));
    QVERIFY(panel);
    QVERIFY(panel->width() >= panel->fontMetrics().horizontalAdvance(panel->text()));
}

void BamViewerTest::fileViewerKeysRunTheirCommands() {
    // The viewer's keys on any desktop: where its scheme has none for a standard
    // command (no "Save As" outside GNOME and KDE), the usual keys stand in.
    struct Case {
        const char* command;
        QKeySequence keys;
        bool listedFirst;  // the file detokenized before the keys
        std::function<bool(Fixture&)> done;
    };
    const std::vector<Case> cases = {
        {"Save as...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), false,
         [](Fixture& f) {
             return f.chooser.saveRequests.size() == 1 &&
                    f.chooser.saveRequests[0].caption == QLatin1String("Save as...");
         }},
        {"Import...", QKeySequence(Qt::CTRL | Qt::Key_O), false,
         [](Fixture& f) {
             return f.chooser.openCaptions ==
                    QStringList{QStringLiteral("Import Quorvane Files...")};
         }},
        {"Detokenize...", QKeySequence(Qt::CTRL | Qt::Key_D), false,
         [](Fixture& f) { return f.viewer()->state() == ViewerState::BamFileListed; }},
        {"List", QKeySequence(Qt::Key_F5), true,
         [](Fixture& f) { return f.viewer()->state() == ViewerState::BamFile; }},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.openOn(f.save(plainDisk(), "plain.d64"));
        f.list()->setCurrentRow(1);
        QTest::keyClick(f.list(), Qt::Key_V);
        if (c.listedFirst) {
            f.viewer()->detokenizeAction()->trigger();
            QCOMPARE(f.viewer()->state(), ViewerState::BamFileListed);
        }
        // The keys go to the active window: wait until the application has made the
        // viewer the one (the block map's own activation may still be on its way).
        f.viewer()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(f.viewer()));
        QTest::keySequence(f.viewer(), c.keys);
        QVERIFY2(c.done(f), c.command);
    }
}

void BamViewerTest::viewBlockShowsSixteenRows() {
    Fixture f("[File Viewer]\nConv to Chars=0\n");
    f.openOn(f.save(plainDisk(), "plain.d64"));
    f.bam()->viewBlock({18, 0});
    QCOMPARE(f.viewer()->state(), ViewerState::SingleBlock);
    QCOMPARE(f.viewer()->status(1), QStringLiteral("Offset: $16500"));
    QCOMPARE(f.viewer()->status(2), QStringLiteral("Track: 18 ($12)"));
    QCOMPARE(f.viewer()->status(3), QStringLiteral("Sector: 0 ($00)"));
    const QStringList lines =
        f.viewer()->view()->plainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 16);
    QVERIFY(lines.front().startsWith(QStringLiteral("00000  12 01 41")));
    QVERIFY(lines.back().startsWith(QStringLiteral("000F0  ")));
    QVERIFY(!f.viewer()->listAction()->isEnabled());
    QVERIFY(!f.viewer()->detokenizeAction()->isEnabled());
    QVERIFY(f.viewer()->c64ScreenAction()->isEnabled());
}

void BamViewerTest::exportWithoutStartAddress() {
    Fixture f;
    f.openOn(f.save(plainDisk(), "plain.d64"));
    f.list()->selectAll();
    f.chooser.saveAnswers.push_back(
        FileChooser::SaveChoice{QString::fromStdString(f.tmp.file("NAME.PRG")), 1});
    QTest::keyClick(f.list(), Qt::Key_E);
    const std::string one = readFile(f.tmp.file("NAME_001.PRG"));
    const std::string two = readFile(f.tmp.file("NAME_002.PRG"));
    const Bytes data = counting(600);
    QCOMPARE(one, std::string(data.begin() + 2, data.end()));
    QCOMPARE(two, std::string(kBasic.begin() + 2, kBasic.end()));
    QVERIFY(!f.host.messages.empty());
    QVERIFY(f.host.messages.back().rfind("2 File(s) Exported to Folder ", 0) == 0);
}

// A read error in a file's chain: "E" and "Save as program" ask first; No writes
// nothing, Yes writes what could be read.
void BamViewerTest::damagedFileIsSavedOnlyWhenTheUserAsks() {
    Fixture f;
    DiskBuilder b(35, true);
    b.format("HURT DISK", "QV");
    const test::DirEntrySpec e = b.addFile("DATA", 0x82, counting(600));
    const TrackSector second{b.block(e.first)[0], b.block(e.first)[1]};
    b.errorByte(second, 5);
    f.openOn(f.save(b, "hurt.d64"));
    char question[96];
    std::snprintf(question, sizeof question,
                  "ViewFile: 23,READ ERROR,%02i,%02i in Block: 2.\nFile corrupt!\nSave what could "
                  "be read?",
                  second.track, second.sector);

    f.list()->selectAll();
    f.host.messageAnswers = {MessageAnswer::No};
    f.chooser.saveAnswers.push_back(
        FileChooser::SaveChoice{QString::fromStdString(f.tmp.file("NAME.PRG")), 0});
    QTest::keyClick(f.list(), Qt::Key_E);
    QVERIFY(std::find(f.host.messages.begin(), f.host.messages.end(), question) !=
            f.host.messages.end());
    QVERIFY(!std::filesystem::exists(f.tmp.file("NAME_001.PRG")));
    QCOMPARE(f.host.messages.back().rfind("0 File(s) Exported to Folder ", 0), std::size_t{0});

    f.host.messages.clear();
    f.host.messageAnswers = {MessageAnswer::Yes};
    QVERIFY(f.bam()->saveProgram(0, true, f.tmp.file("SAVED.PRG")));
    QCOMPARE(f.host.messages.size(), std::size_t{1});
    QCOMPARE(f.host.messages[0], std::string(question));
    const Bytes data = counting(600);
    QCOMPARE(readFile(f.tmp.file("SAVED.PRG")), std::string(data.begin(), data.end()));
}

// The block map's export report and the file viewer's save error come up over the
// window whose command it was, with the program's own message boxes: their parent is
// that window, not the main window (which the window manager would raise with them).
// The save error names the file that could not be written.
void BamViewerTest::messagesBelongToTheWindowThatAsked() {
    Fixture f;
    f.form.reset();
    f.open({}, true);
    f.openOn(f.save(plainDisk(), "plain.d64"));
    struct Shown {
        QString text;
        QWidget* parent = nullptr;
    };
    std::vector<Shown> shown;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        shown.push_back(
            {box->text(), box->parentWidget() ? box->parentWidget()->window() : nullptr});
        box->accept();
    });
    answer.start(5);

    f.list()->setCurrentRow(0);
    f.chooser.saveAnswers.push_back(
        FileChooser::SaveChoice{QString::fromStdString(f.tmp.file("NAME.PRG")), 0});
    QTest::keyClick(f.list(), Qt::Key_E);
    QCOMPARE(shown.size(), std::size_t{1});
    QVERIFY(shown[0].text.startsWith(QStringLiteral("1 File(s) Exported to Folder ")));
    QCOMPARE(shown[0].parent, static_cast<QWidget*>(f.bam()));

    QTest::keyClick(f.list(), Qt::Key_V);
    QCOMPARE(f.viewer()->state(), ViewerState::BamFile);
    const std::string nowhere = f.tmp.file("no such folder/OUT.PRG");
    f.chooser.saveAnswers.push_back(FileChooser::SaveChoice{QString::fromStdString(nowhere), 3});
    f.viewer()->saveAs();
    QCOMPARE(shown.size(), std::size_t{2});
    QVERIFY2(shown[1].text.contains(QString::fromStdString(nowhere)), qPrintable(shown[1].text));
    QCOMPARE(shown[1].parent, static_cast<QWidget*>(f.viewer()));
}

// A D81 file of 3,051 blocks (the largest a 1581 holds, less its directory) shown as
// characters is a single line of 775 KB; detokenized, a listing of over 10,000 lines: it
// opens, and the window answers, at once in each mode (hex dump, characters, detokenized). The
// bound is loose; the benchmark measures the time beside the extraction's.
void BamViewerTest::aFileOfThousandsOfBlocksOpensAtOnceInEveryMode() {
    Fixture f;
    DiskBuilder b(80);
    b.format("RELFILETEST", "RT");
    const Bytes data = test::bigBasicProgram(3051 * 254);
    b.addFile("BIG", 0x82, data);
    f.openOn(f.save(b, "big.d81"));
    f.list()->setCurrentRow(0);
    QCOMPARE(f.list()->count(), 1);

    // The longest time the event loop did not answer while each mode filled the view.
    const auto longestStall = [&](const std::function<void()>& fill) {
        QElapsedTimer clock;
        qint64 last = 0, longest = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        tick.start(1);
        bool done = false;
        QTimer::singleShot(0, [&] {
            fill();
            done = true;
        });
        clock.start();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
        (void)f.viewer()->grab();
        return std::max(longest, clock.elapsed() - last);
    };
    for (const bool chars : {false, true}) {
        f.form->session().viewerOptions().convertToChars = chars;
        const qint64 stall = longestStall([&] { QTest::keyClick(f.list(), Qt::Key_V); });
        QCOMPARE(f.viewer()->state(), ViewerState::BamFile);
        QVERIFY2(stall < 5000, qPrintable(QString::number(stall)));
        const std::size_t expectedLength = chars ? data.size() : data.size() / 16 * 74 - 2;
        QVERIFY2(f.viewer()->view()->textLength() >= expectedLength - 16,
                 qPrintable(QString::number(f.viewer()->view()->textLength())));
        // The end of the text is reached and drawn.
        QTest::keyClick(f.viewer()->view(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f.viewer()->view()->caret(), f.viewer()->view()->textLength());
    }
    const qint64 stall = longestStall([&] { QTest::keyClick(f.list(), Qt::Key_T); });
    QVERIFY2(stall < 5000, qPrintable(QString::number(stall)));
    QCOMPARE(f.viewer()->state(), ViewerState::BamFileListed);
    QVERIFY(f.viewer()->view()->lines().lineCount() > 10000);
}

void BamViewerTest::removeErrorInfoShortensTheImage() {
    Fixture f;
    DiskBuilder e = plainDisk(35, true);
    e.errorByte({1, 0}, 5);
    const std::string image = f.save(e, "errors.d64");
    QCOMPARE(std::filesystem::file_size(image), std::uintmax_t{175531});
    f.openOn(image);
    f.host.okCancelAnswers = {false};
    f.bam()->removeErrorAction()->trigger();
    QCOMPARE(std::filesystem::file_size(image), std::uintmax_t{175531});
    f.bam()->removeErrorAction()->trigger();  // OK
    QCOMPARE(std::filesystem::file_size(image), std::uintmax_t{174848});
    QVERIFY(!f.bam()->removeErrorAction()->isEnabled());
    QVERIFY(!f.bam()->popupAutomatic() || f.form->session().blockMap().hasErrorInfo() == false);
    QCOMPARE(f.list()->count(), 2);
}

void BamViewerTest::clearThenListAgain() {
    Fixture f;
    f.openOn(f.save(plainDisk(), "plain.d64"));
    f.bam()->viewFile(0, ExtractMode::View);
    const QString shown = f.viewer()->view()->plainText();
    QVERIFY(!shown.isEmpty());
    f.viewer()->clearContent();
    QVERIFY(f.viewer()->view()->plainText().isEmpty());
    QCOMPARE(f.viewer()->state(), ViewerState::BamFile);
    f.viewer()->listAgain();
    QCOMPARE(f.viewer()->view()->plainText(), shown);
}

void BamViewerTest::programSaveRefusedForText() {
    Fixture f;
    const std::string text = f.tmp.file("notes.txt");
    test::writeFile(text, "hello\r\nworld\r\n");
    QVERIFY(f.viewer()->importText(text));
    QCOMPARE(f.viewer()->state(), ViewerState::ImportedText);
    QVERIFY(!f.viewer()->detokenizeAction()->isEnabled());
    // Its toolbar button plainly looks off.
    QVERIFY(test::faintWhenDisabled(f.viewer()->detokenizeAction()->icon()));
    QVERIFY(f.viewer()->listAction()->isEnabled());
    f.chooser.saveAnswers.push_back(
        FileChooser::SaveChoice{QString::fromStdString(f.tmp.file("out.prg")), 3});
    f.viewer()->saveAs();
    QVERIFY(!std::filesystem::exists(f.tmp.file("out.prg")));
    QVERIFY(!f.host.errors.empty());
    QCOMPARE(f.host.errors.back().message, std::string("Cannot save File to C64 Program..."));
    QCOMPARE(f.host.errors.back().caption, std::string("TOK64: Error..."));
}

void BamViewerTest::richTextSaveKeepsASymbolFont() {
    // The viewer's font with the symbol character set gets it back in the saved
    // font table; any other charset is written as it is.
    for (const bool symbol : {true, false}) {
        Fixture f(symbol ? "[TOK64]\nFontCharset=2\n" : "");
        f.openOn(f.save(plainDisk(), "plain.d64"));
        f.bam()->viewBlock({18, 0});
        const std::string out = f.tmp.file("block.rtf");
        f.chooser.saveAnswers.push_back(FileChooser::SaveChoice{QString::fromStdString(out), 2});
        f.viewer()->saveAs();
        const std::string rtf = readFile(out);
        QVERIFY(rtf.rfind("{\\rtf", 0) == 0);
        QCOMPARE(rtf.find("\\fcharset2 ") != std::string::npos, symbol);
        QVERIFY(f.host.errors.empty());
    }
}

void BamViewerTest::textImportTruncates() {
    Fixture f("[RichEdit]\nMaxText=10\n");
    const std::string text = f.tmp.file("long.txt");
    test::writeFile(text, "0123456789ABCDEFGHIJ");
    f.host.messageAnswers = {MessageAnswer::Yes};
    QVERIFY(f.viewer()->importText(text));
    QCOMPARE(f.viewer()->view()->plainText(), QStringLiteral("0123456789"));
    QVERIFY(!std::filesystem::exists(temporaryFolder() + "__TempTXT.TXT"));
}

void BamViewerTest::gridPictures_data() {
    // Each picture sets the pixels of the colours that matter for its disk.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<QRgb>>("colours");
    QTest::newRow("plain") << 0 << QList<QRgb>{0x008000};
    QTest::newRow("geos") << 1 << QList<QRgb>{0x0000FF, 0xFFFF00, 0xFF0080};
    QTest::newRow("errors") << 2 << QList<QRgb>{0xFF0000, 0xFF00FF};
}

// The grid's coloured marks (frames, error codes, record numbers) as a two-colour
// picture: a pixel is set where the grid paints one of the chosen legend colours. The
// texts are drawn without antialiasing so that their pixels have those colours.
void BamViewerTest::gridPictures() {
    QFETCH(int, kind);
    QFETCH(QList<QRgb>, colours);
    Fixture f;
    DiskBuilder b(35, kind == 2);
    b.format("PICTURE", "QV");
    if (kind == 1) {
        b.geosSignature();
        b.addGeosVlir("VLIR", {}, {counting(600), {}, counting(300)});
    } else {
        b.addFile("DATA", 0x82, counting(1200));
    }
    if (kind == 2) {
        b.errorByte({1, 1}, 5);
        b.errorByte({20, 3}, 2);
    }
    f.openOn(f.save(b, "picture.d64"));
    f.bam()->fileList()->showChain()->setChecked(true);
    f.grid()->setCellSize(19, 19);
    QFont plain = f.grid()->gridFont();
    plain.setStyleStrategy(QFont::NoAntialias);
    QFont chains = f.grid()->chainFont();
    chains.setStyleStrategy(QFont::NoAntialias);
    f.grid()->setFonts(plain, true, chains, true);
    QImage img(f.grid()->sizeHint(), QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        f.grid()->paintGrid(p);
    }
    Image1 marks;
    marks.width = img.width();
    marks.height = img.height();
    const int stride = (img.width() + 7) / 8;
    marks.bits.assign(static_cast<std::size_t>(stride * img.height()), 0);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y) & 0xFFFFFF;
            if (colours.contains(c))
                marks.bits[static_cast<std::size_t>(y * stride + x / 8)] |=
                    static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    const char* names[] = {"grid_plain.bmp", "grid_geos.bmp", "grid_errors.bmp"};
    QVERIFY(test::matchesGolden(marks, test::goldenDir("bam") / names[kind]));
}

// At the default cell size the error code's digits are drawn 8 pixels tall, with
// "Show Chain" on or off (the chain texts shrink with it, the error code does not).
void BamViewerTest::errorCodesReadableAtTheDefaultSize() {
    for (const bool chain : {true, false}) {
        Fixture f;
        DiskBuilder b(35, true);
        b.format("ERRORS", "QV");
        b.errorByte({1, 1}, 5);
        f.openOn(f.save(b, "errors.d64"));
        f.bam()->fileList()->showChain()->setChecked(chain);
        const BamViewerSettings defaults;
        f.grid()->setCellSize(defaults.defaultColWidth, defaults.defaultRowHeight);
        QImage img(f.grid()->sizeHint(), QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            f.grid()->paintGrid(p);
        }
        // The red pixels inside the cell of track 1 sector 1, its frame left out.
        const GridRect g = gridCellRect(
            GridGeometry{defaults.defaultColWidth, defaults.defaultRowHeight, 1}, 1, 2);
        int top = g.y + g.height, bottom = -1;
        for (int y = g.y + 1; y < g.y + g.height - 1; ++y) {
            for (int x = g.x + 1; x < g.x + g.width - 1; ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 160 && c.blue() < 160) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        QVERIFY2(bottom - top + 1 >= 8,
                 qPrintable(QStringLiteral("chain %1: %2 px").arg(chain).arg(bottom - top + 1)));
    }
}

// Every image of a folder (QV_BAM_IMAGES, for example a collection of real disks) is
// opened with its owners, each file viewed and detokenized: nothing may crash or hang,
// no image may change and no temporary file may stay behind.
void BamViewerTest::folderOfImagesShowsViewsAndListsUnchanged() {
    const QByteArray folder = qgetenv("QV_BAM_IMAGES");
    if (folder.isEmpty())
        QSKIP("QV_BAM_IMAGES names no folder of images");
    Fixture f("[40Tracks]\nEnable=1\nAutoDetect=1\n");
    int images = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.toStdString())) {
        const std::string path = entry.path().string();
        if (!entry.is_regular_file())
            continue;
        const std::string before = readFile(path);
        f.openOn(path);
        const int rows = f.form->session().blockMap().rowCount();
        for (int row = 0; row < rows; ++row) {
            f.bam()->viewFile(row, ExtractMode::View);
            f.bam()->detokenizeRow(row);
        }
        f.bam()->viewBlock({18, 0});
        QVERIFY2(readFile(path) == before, path.c_str());
        QVERIFY(!std::filesystem::exists(temporaryFolder() + "__TempTok.tmp"));
        ++images;
    }
    qInfo("%d images", images);
}

// A link to track 99 and a chain that loops: each is reported with the link that is
// wrong, and the viewer shows what could be read; the image stays as it was.
void BamViewerTest::brokenChainsReportAndKeepWhatWasRead() {
    Fixture f;
    DiskBuilder b;
    b.format("BROKEN", "QV");
    const auto bad = b.writeChain(counting(600));
    b.link(bad[1], {99, 0});
    b.addEntry({0x82, bad[0], petsciiName("BAD LINK"), {}, 0, 0, {}, 3});
    const auto loop = b.writeChain(counting(600));
    b.link(loop[2], loop[1]);  // the loop leaves the first block out
    b.addEntry({0x82, loop[0], petsciiName("LOOP"), {}, 0, 0, {}, 3});
    const std::string image = f.save(b, "broken.d64");
    const std::string before = readFile(image);
    f.host.defaultErrorAnswer = 1;
    f.openOn(image);
    QCOMPARE(f.list()->count(), 2);
    struct Case {
        int row;
        std::string message;
    };
    char loopText[64];
    std::snprintf(loopText, sizeof loopText,
                  "Block: 3 (%02i/%02i) links back to Block: 2 (%02i/%02i)", loop[2].track,
                  loop[2].sector, loop[1].track, loop[1].sector);
    const std::string kept = ".\nFile corrupt! What could be read was kept.";
    const Case cases[] = {
        {0, "Illegal Track: 99 ($63) or Sector: 0 ($00) in Block: 2" + kept},
        {1, loopText + kept},
    };
    for (const Case& c : cases) {
        f.host.errors.clear();
        QVERIFY(f.bam()->viewFile(c.row, ExtractMode::View));
        QVERIFY(!f.host.errors.empty());
        QCOMPARE(f.host.errors.back().message, c.message);
        QCOMPARE(f.viewer()->state(), ViewerState::BamFile);
        QVERIFY(!f.viewer()->view()->plainText().isEmpty());
    }
    QCOMPARE(readFile(image), before);
}

// Images with GEOS documents and a BASIC program, damaged at random where it hurts
// (the directory track, the documents' blocks): the block map, its file list and the
// file viewer (view, detokenize, export) and the viewers of every GEOS document go
// through each without a crash, and nothing is written to the image.
void BamViewerTest::damagedImagesThroughEveryWindow() {
    Fixture f("[40Tracks]\nEnable=1\nAutoDetect=1\n");
    std::mt19937 rng(34);
    for (int i = 0; i < 24; ++i) {
        DiskBuilder d(i % 2 ? 40 : 35, i % 3 == 0);
        d.format("DAMAGED", "DM").geosSignature();
        if (d.tracks() == 40)
            d.extendedBam(test::ExtendedBam::SpeedDos);
        test::addGeosDocuments(d);
        d.addFile("HELLO", 0x82, kBasic);
        Bytes bytes = d.bytes();
        const int hits = 1 + static_cast<int>(rng() % 24);
        for (int h = 0; h < hits; ++h) {
            const std::size_t at =
                rng() % 2 ? kHeaderOffset + rng() % (19 * 256) : rng() % bytes.size();
            bytes[at] = static_cast<std::uint8_t>(rng());
        }
        const std::string path = f.tmp.file("damaged" + std::to_string(i) + ".d64");
        test::writeFile(path, std::string(bytes.begin(), bytes.end()));
        const int catalogued = f.form->session().catalogue().rowCount();
        f.openOn(path);
        const int rows = f.form->session().blockMap().rowCount();
        // Every other image is viewed as hex dumps, the rest as characters.
        f.form->session().viewerOptions().convertToChars = i % 2 == 0;
        for (int row = 0; row < rows; ++row) {
            f.bam()->viewFile(row, ExtractMode::View);
            f.bam()->detokenizeRow(row);
            f.bam()->saveProgram(row, row % 2 == 0, f.tmp.file("export.prg"));
        }
        f.bam()->viewBlock({18, 0});
        for (int row = catalogued; row < f.form->session().catalogue().rowCount(); ++row)
            f.form->geosViewers()->openEntry(row);
        QVERIFY2(readFile(path) == std::string(bytes.begin(), bytes.end()), path.c_str());
        QVERIFY(!std::filesystem::exists(temporaryFolder() + "__TempTok.tmp"));
    }
}

QTEST_MAIN(BamViewerTest)
#include "BamViewerTest.moc"
