// The collection window driven as a user would: an index chosen or refused, an update
// on the worker thread with its progress and Abort, the search with Enter and a double
// click that asks for the image, the duplicates, and the main window listing the image
// it is asked for. The dialogs and file dialogs are test doubles; the settings file is
// a temporary one.
#include <sqlite3.h>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <functional>

#include "AppTestSupport.h"
#include "collection/CollectionIndex.h"
#include "collection/CollectionTableModel.h"
#include "collection/CollectionUpdater.h"
#include "collection/SetsWorker.h"
#include "collection/TfCollection.h"
#include "platform/ListingTextView.h"
#include "session/Session.h"
#include "settings/IniFile.h"
#include "support/ArchiveWriter.h"
#include "support/DatWriter.h"
#include "support/SparseImages.h"

using namespace qv;
using namespace qv::app;
using qv::test::DiskBuilder;

namespace {

DiskBuilder gameDisk(const std::string& name, std::uint8_t seed) {
    DiskBuilder d;
    d.format(name, "G1");
    d.addFile("ELITE", 0x82, test::filler(1000, 3));
    d.addFile("LOADER", 0x82, test::filler(100, seed));
    return d;
}

std::int64_t queryInt(const std::string& db, const std::string& sql) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr);
    const std::int64_t v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(h);
    return v;
}

// A collection window on its own session, settings file and folder of images.
struct Window {
    test::TempDir tmp;
    test::ScriptedDialogHost host;
    test::ScriptedChooser chooser;
    std::string settings = tmp.file("quorvane.ini");
    Session session{host, settings};
    std::string root = tmp.file("disks");
    std::string db = tmp.file("games.qvi");
    std::unique_ptr<TfCollection> win;

    Window() {
        std::filesystem::create_directories(root + "/sub");
        gameDisk("GAMES", 7).save(root + "/a.d64");
        gameDisk("GAMES", 7).save(root + "/sub/copy of a.d64");
        gameDisk("OTHER", 8).save(root + "/c.d64");
        reopen();
    }
    void reopen() {
        win = std::make_unique<TfCollection>(session, chooser);
        win->show();
    }
    // Runs Update and waits for its end.
    void update() {
        QSignalSpy done(&win->updater(), &CollectionUpdater::finished);
        win->update();
        QVERIFY(win->updating());
        QVERIFY(done.wait(60000));
    }
    // Waits for lists being added or compared.
    void waitForSets() {
        QSignalSpy done(&win->sets(), &SetsWorker::finished);
        if (win->sets().running())
            QVERIFY(done.wait(60000));
    }
};

}  // namespace

class CollectionWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void updatesSearchesAndOpensWhatItFinds();
    void findsDuplicates();
    void anAbortedUpdateLeavesAConsistentIndex();
    void refusesFilesThatAreNoIndexOfItsOwn();
    void theMainWindowListsTheImageItIsAskedFor();
    void showsTheSetsOfADat();
    void answersWhileALargeDatIsAdded();
};

// A list of tens of thousands of files is read and matched on a worker thread: the
// window's events go on meanwhile, and Abort stops before the next list.
void CollectionWindowTest::answersWhileALargeDatIsAdded() {
    Window w;
    QVERIFY(w.win->useIndex(QString::fromStdString(w.db), true));
    w.win->addFolderPath(QString::fromStdString(w.root));
    w.update();
    std::vector<test::DatEntry> entries;
    for (int i = 0; i < 60000; ++i) {
        const std::string n = std::to_string(i);
        entries.push_back({"Game " + n,
                           "game " + n + ".d64",
                           test::filler(16, static_cast<std::uint8_t>(i)),
                           {},
                           true});
    }
    const std::string big = w.tmp.file("big.dat");
    test::writeFile(big, test::datText(test::DatForm::Text, "Big set", "1", entries));

    int ticks = 0, ticksWhenDone = -1;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    QObject::connect(&w.win->sets(), &SetsWorker::finished, [&] { ticksWhenDone = ticks; });
    timer.start(5);
    w.win->addDatFiles({QString::fromStdString(big)});
    QVERIFY(w.win->updating());  // returned at once: the work goes on behind the window
    QCOMPARE(w.win->dats()->rowCount(), 0);
    w.waitForSets();
    QVERIFY2(ticksWhenDone > 0, "the window's events waited for the list");
    QCOMPARE(w.win->dats()->rowCount(), 1);
    QVERIFY(!w.win->updating());
    QVERIFY(w.host.messages.empty());

    // Abort before the next list: the lists read so far stay, no comparison is shown.
    test::writeFile(w.tmp.file("second.dat"),
                    test::datText(test::DatForm::Xml, "Second", "1", {entries.front()}));
    w.win->addDatFiles(
        {QString::fromStdString(big), QString::fromStdString(w.tmp.file("second.dat"))});
    w.win->abortUpdate();
    w.waitForSets();
    QVERIFY(w.win->sets().outcome().aborted);
    QVERIFY(!w.win->sets().outcome().compared);
    QCOMPARE(w.win->dats()->rowCount(), 1);
    std::string error;
    auto index = CollectionIndex::open(w.db, CollectionIndex::Access::Read, error);
    QVERIFY(index);
    QVERIFY(index->dats().size() <= 1);  // "Second" is not read
    QCOMPARE(index->dats().front().name, std::string("Big set"));
}

// A DAT added with Add DAT...: the lists with their counts, each part of the report a
// choice away, a double click on a file had opening its image, a broken DAT told.
void CollectionWindowTest::showsTheSetsOfADat() {
    Window w;
    const std::vector<std::uint8_t> disk = test::readBytes(w.root + "/c.d64");
    test::writeBytes(w.root + "/games.zip",
                     test::archiveBytes(test::ArchiveType::Zip, {{"inner.d64", disk}}));
    const std::vector<std::uint8_t> program = {0x01, 0x08, 0x00, 0x00};
    test::writeBytes(w.root + "/tiny.prg", program);
    QVERIFY(w.win->useIndex(QString::fromStdString(w.db), true));
    w.win->addFolderPath(QString::fromStdString(w.root));
    w.update();
    const std::string dat = w.tmp.file("c64.dat");
    test::writeFile(dat, test::datText(test::DatForm::Xml, "Test set", "7",
                                       {{"Other", "c.d64", disk, {}, true},
                                        {"Tiny", "tiny.prg", program, {}, true},
                                        {"Gone", "gone.d64", {1, 2, 3}, {}, true}}));
    w.win->tabs()->setCurrentIndex(3);
    QCOMPARE(w.win->tabs()->tabText(3), QStringLiteral("Se&ts"));
    w.chooser.openAnswers.push_back({QString::fromStdString(dat)});
    w.win->addDat();
    w.waitForSets();
    QVERIFY2(w.host.messages.empty(),
             w.host.messages.empty() ? "" : w.host.messages.front().c_str());
    QCOMPARE(w.win->dats()->rowCount(), 1);
    const auto cell = [](CollectionTableModel* m, int row, int column) {
        return m->data(m->index(row, column), Qt::DisplayRole).toString();
    };
    // Files, have, missing, bad, version, list.
    QCOMPARE(cell(w.win->dats(), 0, 1), QStringLiteral("2"));
    QCOMPARE(cell(w.win->dats(), 0, 2), QStringLiteral("1"));
    QCOMPARE(cell(w.win->dats(), 0, 5), QStringLiteral("Test set"));
    QVERIFY2(w.win->setsSummary().contains(QStringLiteral("2 images and files in no list")),
             qPrintable(w.win->setsSummary()));

    // Have: c.d64 where it lies and inside the zip, and the program file.
    CollectionTableModel* files = w.win->datFiles();
    QCOMPARE(files->rowCount(), 3);
    QCOMPARE(files->path(0), QString::fromStdString(w.root + "/c.d64"));
    QCOMPARE(files->path(1), QString::fromStdString(w.root + "/games.zip/inner.d64"));
    QCOMPARE(cell(files, 1, 0), QStringLiteral("have, named otherwise"));
    QSignalSpy open(w.win.get(), &TfCollection::openImageRequested);
    QTableView* view = w.win->datFilesView();
    QCoreApplication::processEvents();
    const QPoint at = view->visualRect(files->index(1, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(open.count(), 1);
    QCOMPARE(open.front().front().toString(), files->path(1));
    // The program file is no image: nothing to open.
    view->selectRow(2);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(open.count(), 1);

    // The other parts, chosen in "Show:".
    w.win->datPart()->setCurrentIndex(1);
    QCOMPARE(files->rowCount(), 1);
    QCOMPARE(cell(files, 0, 1), QStringLiteral("gone.d64"));
    w.win->datPart()->setCurrentIndex(2);
    QCOMPARE(files->rowCount(), 2);  // a.d64 and its copy
    w.win->datPart()->setCurrentIndex(3);
    QCOMPARE(files->rowCount(), 0);

    // A broken DAT is told with its line, and the list kept stays.
    test::writeFile(dat, "clrmamepro ( name x )\ngame ( name \"y\n");
    w.chooser.openAnswers.push_back({QString::fromStdString(dat)});
    w.win->addDat();
    w.waitForSets();
    QCOMPARE(w.host.messages.size(), std::size_t{1});
    QVERIFY2(w.host.messages.front().find("c64.dat:2: ") != std::string::npos,
             w.host.messages.front().c_str());
    QCOMPARE(w.win->dats()->rowCount(), 1);
}

void CollectionWindowTest::updatesSearchesAndOpensWhatItFinds() {
    Window w;
    QCOMPARE(w.win->windowTitle(), QStringLiteral("Collection"));
    // A new index, created where the user says, and a folder to read.
    w.chooser.saveAnswers.push_back(
        test::ScriptedChooser::SaveChoice{QString::fromStdString(w.db), 0});
    w.win->newIndex();
    QCOMPARE(w.win->database(), QString::fromStdString(w.db));
    QVERIFY(std::filesystem::exists(w.db));
    w.chooser.folderAnswers.push_back(QString::fromStdString(w.root));
    w.win->addFolder();
    QCOMPARE(w.win->folders(), QStringList{QString::fromStdString(w.root)});
    w.update();
    QVERIFY2(w.host.messages.empty(),
             w.host.messages.empty() ? "" : w.host.messages.front().c_str());
    QVERIFY2(w.win->statusText().startsWith("3 images: 3 read (3 new)"),
             qPrintable(w.win->statusText()));
    QCOMPARE(queryInt(w.db, "SELECT count(*) FROM entries"), 6);

    // The choice is kept in the settings file and read by the next window.
    const auto ini = IniFile::load(w.settings);
    QVERIFY(ini);
    QCOMPARE(ini->readString("Collection", "Database", ""), w.db);
    QCOMPARE(ini->readString("Collection", "Folder1", ""), w.root);
    w.reopen();
    QCOMPARE(w.win->database(), QString::fromStdString(w.db));
    QCOMPARE(w.win->folders(), QStringList{QString::fromStdString(w.root)});

    // Enter in the pattern field searches, and the window stays.
    w.win->tabs()->setCurrentIndex(1);
    QTest::keyClicks(w.win->patternField(), "*LIT?");
    QTest::keyClick(w.win->patternField(), Qt::Key_Return);
    QVERIFY(w.win->isVisible());
    CollectionTableModel* hits = w.win->hits();
    QCOMPARE(hits->rowCount(), 3);
    QCOMPARE(hits->path(0), QString::fromStdString(w.root + "/a.d64"));
    QCOMPARE(hits->data(hits->index(0, 1), Qt::DisplayRole).toString(),
             QStringLiteral("4    \"ELITE\"            PRG"));

    // A double click on a row asks for its image.
    QSignalSpy open(w.win.get(), &TfCollection::openImageRequested);
    QTableView* view = w.win->hitsView();
    const QRect cell = view->visualRect(hits->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(open.count(), 1);
    QCOMPARE(open.front().front().toString(), hits->path(1));
    // So does Enter on the selected row.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(open.count(), 2);

    // Updating again reads nothing.
    w.update();
    QVERIFY2(w.win->statusText().startsWith("3 images: 0 read (0 new), 3 unchanged"),
             qPrintable(w.win->statusText()));
}

void CollectionWindowTest::findsDuplicates() {
    Window w;
    QVERIFY(w.win->useIndex(QString::fromStdString(w.db), true));
    w.win->addFolderPath(QString::fromStdString(w.root));
    w.update();
    w.win->tabs()->setCurrentIndex(2);
    w.win->minimumBlocks()->setValue(1);
    w.win->findDuplicates();
    // The two copies of one disk, then ELITE (three images) and LOADER (two).
    CollectionTableModel* images = w.win->identicalImages();
    QCOMPARE(images->rowCount(), 2);
    QCOMPARE(images->path(0), QString::fromStdString(w.root + "/a.d64"));
    QCOMPARE(images->path(1), QString::fromStdString(w.root + "/sub/copy of a.d64"));
    CollectionTableModel* files = w.win->sharedFiles();
    QCOMPARE(files->rowCount(), 5);
    QCOMPARE(files->data(files->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("1000"));
    QCOMPARE(files->data(files->index(3, 1), Qt::DisplayRole).toString(), QStringLiteral("100"));
    // A minimum above LOADER's blocks leaves ELITE alone.
    w.win->minimumBlocks()->setValue(3);
    w.win->findDuplicates();
    QCOMPARE(files->rowCount(), 3);
    QSignalSpy open(w.win.get(), &TfCollection::openImageRequested);
    QTableView* view = w.win->filesView();
    QCoreApplication::processEvents();  // the page shown just now gets its layout
    view->scrollTo(files->index(2, 4));
    const QPoint at = view->visualRect(files->index(2, 4)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);  // a double click's first
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(open.count(), 1);
    QCOMPARE(open.front().front().toString(), files->path(2));
}

void CollectionWindowTest::anAbortedUpdateLeavesAConsistentIndex() {
    Window w;
    const int count = 2000;
    const std::string many = w.tmp.file("many/");
    std::filesystem::create_directories(many);
    test::writeSparseImages(many, count, 30, [](int f, int i) {
        return test::numbered("F", f) + test::numbered(" ", i);
    });
    QVERIFY(w.win->useIndex(QString::fromStdString(w.db), true));
    w.win->addFolderPath(QString::fromStdString(many));
    w.win->updater().setBatchSize(20);
    w.win->updater().setJobs(1);
    QSignalSpy progress(&w.win->updater(), &CollectionUpdater::progressed);
    QSignalSpy done(&w.win->updater(), &CollectionUpdater::finished);
    // Abort at the first report of progress: one batch is in the index by then.
    connect(
        &w.win->updater(), &CollectionUpdater::progressed, w.win.get(),
        [&w] { w.win->abortUpdate(); }, Qt::SingleShotConnection);
    w.win->update();
    QVERIFY(done.wait(60000));
    const auto counts = done.front().front().value<UpdateCounts>();
    QVERIFY(counts.aborted);
    QVERIFY(w.win->statusText().contains("interrupted"));
    QVERIFY(!w.win->updating());
    QVERIFY(w.win->isVisible());
    // Progress came once per batch, never per image.
    QVERIFY(progress.count() <= counts.read / 20 + 1);

    const std::int64_t kept = queryInt(w.db, "SELECT count(*) FROM images");
    QVERIFY(kept >= 20 && kept < count);
    QCOMPARE(queryInt(w.db,
                      "SELECT count(*) FROM pragma_integrity_check WHERE"
                      " integrity_check <> 'ok'"),
             0);
    QCOMPARE(queryInt(w.db,
                      "SELECT count(*) FROM images i WHERE entry_count <>"
                      " (SELECT count(*) FROM entries e WHERE e.image_id = i.id)"),
             0);
    // The next update completes the index.
    done.clear();
    w.win->update();
    QVERIFY(done.wait(120000));
    QCOMPARE(queryInt(w.db, "SELECT count(*) FROM images"), count);
    QVERIFY2(w.win->statusText().contains(QStringLiteral("%1 unchanged").arg(kept)),
             qPrintable(w.win->statusText()));
}

void CollectionWindowTest::refusesFilesThatAreNoIndexOfItsOwn() {
    Window w;
    QVERIFY(w.win->useIndex(QString::fromStdString(w.db), true));
    const auto exec = [](const std::string& file, const char* sql) {
        sqlite3* h = nullptr;
        sqlite3_open(file.c_str(), &h);
        sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
        sqlite3_close(h);
    };
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* message;
    };
    const Case cases[] = {
        {"a text file", [](const std::string& f) { test::writeFile(f, std::string(3000, 'x')); },
         "not a collection index (not an SQLite database)"},
        {"another program's database",
         [&](const std::string& f) { exec(f, "CREATE TABLE t(x); INSERT INTO t VALUES(1)"); },
         "not a collection index (an SQLite database of another program)"},
        {"another schema version",
         [&](const std::string& f) {
             std::string e;
             CollectionIndex::open(f, CollectionIndex::Access::Update, e);
             exec(f, "PRAGMA user_version = 7");
         },
         "the index has schema version 7"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = w.tmp.file("other" + std::to_string(++n) + ".qvi");
        c.make(file);
        const std::string before = test::readFile(file);
        for (const bool viaNew : {false, true}) {
            w.host.messages.clear();
            if (viaNew) {
                w.chooser.saveAnswers.push_back(
                    test::ScriptedChooser::SaveChoice{QString::fromStdString(file), 0});
                w.win->newIndex();
            } else {
                w.chooser.openAnswers.push_back({QString::fromStdString(file)});
                w.win->openIndex();
            }
            QVERIFY2(w.host.messages.size() == 1, c.what);
            QVERIFY2(w.host.messages[0].find(c.message) != std::string::npos,
                     w.host.messages[0].c_str());
            // The choice stays the index it was, and the file is untouched.
            QCOMPARE(w.win->database(), QString::fromStdString(w.db));
            QCOMPARE(test::readFile(file), before);
        }
    }
    const auto ini = IniFile::load(w.settings);
    QCOMPARE(ini->readString("Collection", "Database", ""), w.db);

    // An index of an earlier version of the program is opened rebuilt, and said so.
    const std::string earlier = w.tmp.file("earlier.qvi");
    exec(earlier, ("CREATE TABLE images(id INTEGER PRIMARY KEY); PRAGMA application_id = " +
                   std::to_string(kIndexApplicationId) + "; PRAGMA user_version = 3")
                      .c_str());
    w.host.messages.clear();
    w.chooser.openAnswers.push_back({QString::fromStdString(earlier)});
    w.win->openIndex();
    QCOMPARE(w.win->database(), QString::fromStdString(earlier));
    QCOMPARE(w.host.messages.size(), std::size_t{1});
    QVERIFY2(w.host.messages[0].find("was rebuilt") != std::string::npos,
             w.host.messages[0].c_str());
    QCOMPARE(queryInt(earlier, "PRAGMA user_version"), std::int64_t{kIndexSchemaVersion});
}

void CollectionWindowTest::theMainWindowListsTheImageItIsAskedFor() {
    test::MainFormWindow m;
    m.open();
    const std::string image = test::makeImage(m.tmp, "pick.d64", "PICKED DISK");
    QAction* action = m.form->findChild<QAction*>(QStringLiteral("actionCollection"));
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("C&ollection..."));
    action->trigger();
    TfCollection* win = m.form->collectionWindow();
    QVERIFY(win && win->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(win));
    emit win->openImageRequested(QString::fromStdString(image));
    QCOMPARE(m.form->listing().currentImage(), image);
    QVERIFY(m.form->listingView()->plainText().contains("PICKED DISK"));
    // The main window with the new listing comes to the front; the collection window,
    // not held above it, stays open behind it for the next row.
    QVERIFY(QTest::qWaitForWindowActive(m.form.get()));
    QVERIFY(win->isVisible());
    QVERIFY(!win->windowHandle()->transientParent());
    action->trigger();
    QCOMPARE(m.form->collectionWindow(), win);
}

QTEST_MAIN(CollectionWindowTest)
#include "CollectionWindowTest.moc"
