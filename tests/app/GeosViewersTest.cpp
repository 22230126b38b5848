// The GEOS viewer windows opened from catalogue rows, as a double click opens them: the
// catalogue is filled by listing images made by the test image builder.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <set>

#include "AppTestSupport.h"
#include "geos/GeoWriteRulerBar.h"
#include "geos/GeosPictureWidget.h"
#include "geos/GeosViewers.h"
#include "geos/TfGeoPaint.h"
#include "geos/TfGeoWrite.h"
#include "geos/TfPhotoAlbum.h"
#include "geos/TfShowFont.h"
#include "geos/ViewerPicture.h"
#include "listing/FileList.h"
#include "listing/ListingRun.h"
#include "platform/RichTextView.h"
#include "session/Session.h"
#include "support/GeoWriteBytes.h"
#include "support/GoldenImage.h"
#include "support/RtfReader.h"

using namespace qv;
using namespace qv::test;
using qv::test::geowrite::operator<<;

namespace {

// A GeoPaint band: stripes of red on blue.
Bytes paintBand() {
    // The three bands of a 640 by 48 picture: 1280 bitmap bytes of 0xF0, so each byte gives four
    // set pixels and then four clear ones, then 8 zero bytes, then 160 colour bytes of 0x26.
    // geoPaintMonochromeAndWheel expects only palette entries 2 and 6 in the top 48 rows, and
    // those are the two nibbles of 0x26.
    Bytes b(1448, 0);
    for (int i = 0; i < 1280; ++i)
        b[static_cast<std::size_t>(i)] = 0xF0;
    for (int i = 1288; i < 1448; ++i)
        b[static_cast<std::size_t>(i)] = 0x26;
    return geowrite::literalRuns(b);
}

// One font size of height 8: 95 characters three pixels wide.
Bytes fontRecord() {
    // With 95 glyphs of 3 pixels, a row has 285 bits, which rounds up to 36 bytes. The offset
    // table starts at byte 8 and has 96 two-byte entries, so the bitmap starts at 8 + 192 = 200.
    // The record is 200 + 36 * 8 = 488 bytes.
    const int height = 8, widthBits = 95 * 3, bytesPerRow = (widthBits + 7) / 8;
    const int table = 8, stream = table + 2 * 96;
    Bytes r(static_cast<std::size_t>(stream + bytesPerRow * height), 0);
    // Header fields: byte 1 holds the row width in bytes, byte 3 the height, byte 4 the table
    // offset and byte 6 the bitmap offset. Every header byte not set here stays zero.
    r[0] = 6;
    r[1] = static_cast<std::uint8_t>(bytesPerRow);
    r[3] = static_cast<std::uint8_t>(height);
    r[4] = table;
    r[6] = static_cast<std::uint8_t>(stream);
    // There are 96 little-endian bit offsets, 3 * k, running 0, 3, 6, ..., 285. Entry k + 1 closes
    // glyph k, so the last entry equals widthBits.
    for (int k = 0; k <= 95; ++k) {
        r[static_cast<std::size_t>(table + 2 * k)] = static_cast<std::uint8_t>(3 * k);
        r[static_cast<std::size_t>(table + 2 * k + 1)] = static_cast<std::uint8_t>((3 * k) >> 8);
    }
    // Sets bits in a slanted pattern so the glyphs are not blank. In row 0, bits 0 and 3 are set
    // and bits 1 and 2 are clear, because 0 % 5 and 21 % 5 are below 2 while 7 % 5 and 14 % 5 are
    // not. Bits are filled from the high bit of each byte.
    for (int n = 0; n < height; ++n) {
        for (int b = 0; b < widthBits; ++b) {
            if ((b * 7 + n * 3) % 5 < 2)
                r[static_cast<std::size_t>(stream + n * bytesPerRow + b / 8)] |=
                    static_cast<std::uint8_t>(0x80 >> (b % 8));
        }
    }
    // The offsets are stored as single bytes, so the stream must stay under 256.
    return r;
}

// A photo scrap in colour: `cards` wide, 16 rows, every byte `fill`, colour 0x15.
Bytes scrapRecord(int cards, std::uint8_t fill) {
    // Each card is 8 pixels wide. The album test shows scrapRecord(2, ...) as "Size: 16x16" and
    // scrapRecord(5, ...) as "Size: 40x16". The bitmap count is cards * 16 bytes: for 4 cards that
    // is 64 bytes, i.e. 32 pixels by 16 rows at one bit each. The colour count is cards * 2, one
    // for each 8 by 8 cell over the two cell rows. Each count is followed by the single byte it
    // gives.
    const int bitmap = cards * 16, colours = cards * 2;
    return {static_cast<std::uint8_t>(cards),   16,  0, static_cast<std::uint8_t>(bitmap), fill,
            static_cast<std::uint8_t>(colours), 0x15};
}

// Builds the info block shared by every catalogued file. structure is 1 for VLIR files and 0 for
// sequential ones. The author "Tester" appears in the font window's caption.
InfoBlockSpec info(std::uint8_t geosType, bool vlir, const std::string& cls) {
    InfoBlockSpec i;
    i.geosType = geosType;
    i.structure = vlir ? 1 : 0;
    i.className = cls;
    i.author = "Tester";
    // Every third icon byte is 0xFF and the rest are 0x81, so the icon has both colours.
    // iconIsEnlargedWithoutSmoothing needs exactly two colours.
    for (std::size_t k = 0; k < i.icon.size(); ++k)
        i.icon[k] = static_cast<std::uint8_t>(k % 3 == 0 ? 0xFF : 0x81);
    return i;
}

// Two paragraphs of different indents on one page of a version 2.0 document.
Bytes geoWritePage() {
    // The plain ruler keeps its default margins. The indented one has a larger left margin and a
    // first-line indent that differs from it, which geoWriteRulerFollowsAndSetsIndents checks
    // through the markers.
    geowrite::Ruler plain;
    geowrite::Ruler indented;
    indented.left = 100;
    indented.indent = 60;
    // Each paragraph is a ruler escape, then its text, then a carriage return (13). The font
    // escape is given only once, before the first paragraph.
    Bytes page;
    page << plain.escape() << geowrite::font(0, 12, 0) << geowrite::text("First paragraph")
         << Bytes{13} << indented.escape() << geowrite::text("Second paragraph") << Bytes{13};
    return page;
}

// Row numbers of the catalogue, in the order the disk lists them.
enum Row { WriteRow, PaintRow, FontRow, ScrapRow, AlbumRow, OtherRow, kRows };

}  // namespace

// Each test builds its own World, so no window, setting or temporary file carries over from one
// test to another.
class GeosViewersTest : public QObject {
    Q_OBJECT

    struct World {
        TempDir tmp;
        ScriptedDialogHost host;
        ScriptedChooser chooser;
        // The empty IniFile means every catalogue setting starts at its default.
        Session session{host, IniFile{}};
        QWidget parent;
        // Declared after session, chooser and parent because members are built in declaration
        // order, and the viewers use all three.
        app::GeosViewers viewers{session, chooser, &parent};
        std::string image;

        // Writes a disk image with one file of each kind and lists it into the session's
        // catalogue, the same way a load would, so rows exist before any viewer is opened.
        World() {
            // The wheel step of 5 is what geoPaintMonochromeAndWheel reads back, and it makes one
            // notch scroll 8 * 5 = 40 pixels.
            viewers.setWheelSteps([] { return 5; });
            DiskBuilder d;
            d.format("GEOS DISK", "ID").geosSignature();
            d.addGeosVlir("LETTER", info(7, true, "Write Image V2.0"), {geoWritePage()});
            d.addGeosVlir("PICTURE", info(7, true, "Paint Image V1.1"),
                          {paintBand(), paintBand(), paintBand()});
            d.addGeosVlir("FONTY", info(8, true, "Fonty V1.0"), {fontRecord()});
            d.addGeosSequential("SCRAP", info(4, false, "Photo Scrap V1.1"), scrapRecord(4, 0xCC));
            d.addGeosVlir("ALBUM", info(7, true, "Photo Album V2.1"),
                          {scrapRecord(2, 0xF0), scrapRecord(3, 0x0F), scrapRecord(4, 0xAA),
                           scrapRecord(5, 0x55),
                           Bytes{'O', 'n', 'e', 0, 'T', 'w', 'o', 0, 'T', 'h', 'r', 'e', 'e', 0,
                                 'F', 'o', 'u', 'r', 0}});
            // A class name that matches no viewer, so its row falls back to showing the icon.
            d.addGeosVlir("MYSTERY", info(7, true, "Mystery V1.0"), {Bytes(10, 1)});
            image = tmp.file("geos.d64");
            d.save(image);
            // Giving the catalogue as the GEOS sink is what fills session.catalogue() while the
            // files are listed.
            Listing listing(session.listerOptions(), session.dialogs());
            listing.setGeosSink(&session.catalogue());
            listing.fileList = qv::locateAll({image});
            listing.listFiles(RunKind::Load);
        }
        // No bounds check: r must lie in 0 .. kRows - 1.
        const GeosDetailEntry& row(int r) {
            return session.catalogue().rows()[static_cast<std::size_t>(r)];
        }
        // The caption is the image path, then " -> ", then the quoted file name; for example, the
        // path followed by -> "PICTURE".
        QString caption(const std::string& name) { return qs(image + " -> \"" + name + "\""); }
    };

    static QString qs(const std::string& s) { return QString::fromStdString(s); }

  private slots:
    void catalogueHasEveryKind() {
        World w;
        // Six rows, one for each file added in World.
        QCOMPARE(w.session.catalogue().rowCount(), int(kRows));
        QCOMPARE(w.row(FontRow).text(kColFileType), std::string("FON"));
    }

    // Each rule opens its window with its caption and its menu items.
    void openEntryRules() {
        // The cases run in order, and that order matters. FontRow and ScrapRow leave the font
        // window open for WriteRow to close, and OtherRow opens it again for AlbumRow to close.
        // Reordering the cases breaks the fontWasOpen checks.
        World w;
        app::TfShowFont* font = w.viewers.fontWindow();
        struct Case {
            Row row;
            QWidget* window;
            QString caption;
            bool fontItems, scrapItem;
        };
        // The font caption is built from the row's name, author and application columns. The album
        // caption "1/4" counts only its four scraps, not the names record.
        const Case cases[] = {
            {FontRow, font,
             qs(w.row(FontRow).text(kColFileName) + " " + w.row(FontRow).text(kColAuthor) + " ; " +
                w.row(FontRow).text(kColApplication)),
             true, false},
            {ScrapRow, font, QStringLiteral("PhotoScrap"), false, true},
            {PaintRow, w.viewers.geoPaintWindow(), w.caption("PICTURE"), false, false},
            {WriteRow, w.viewers.geoWriteWindow(), w.caption("LETTER"), false, false},
            {OtherRow, font, QStringLiteral("Icon"), false, false},
            {AlbumRow, w.viewers.albumWindow(), QStringLiteral("1/4"), false, false},
        };
        for (const Case& c : cases) {
            // Read before openEntry, because the write and album cases must find the font window
            // open and leave it closed.
            const bool fontWasOpen = font->isVisible();
            QVERIFY2(w.viewers.openEntry(c.row), qPrintable(c.caption));
            QVERIFY(c.window->isVisible());
            QCOMPARE(c.window->windowTitle(), c.caption);
            // The font window serves fonts, scraps and icons. Only fonts show the space and grid
            // items, and only scraps show the monochrome item.
            if (c.window == font) {
                QCOMPARE(font->spaceAction()->isVisible(), c.fontItems);
                QCOMPARE(font->gridAction()->isVisible(), c.fontItems);
                QCOMPARE(font->monochromeAction()->isVisible(), c.scrapItem);
            }
            // GeoWrite and the album close the font window.
            if (c.row == WriteRow || c.row == AlbumRow) {
                QVERIFY(fontWasOpen);
                QVERIFY(!font->isVisible());
            }
        }
        // None of the six openings reports an error.
        QVERIFY(w.host.errors.empty());
        // Rows past either end open nothing.
        QVERIFY(!w.viewers.openEntry(kRows));
        QVERIFY(!w.viewers.openEntry(-1));
    }

    // A row of no viewer shows its icon at 192 x 168, each icon pixel an 8 x 8 square.
    void iconIsEnlargedWithoutSmoothing() {
        World w;
        QVERIFY(w.viewers.openEntry(OtherRow));
        // The 24 by 21 icon, enlarged by 8, gives 192 by 168.
        const FontView& v = w.viewers.fontWindow()->view();
        QCOMPARE(v.picture().width, 192);
        QCOMPARE(v.picture().height, 168);
        const QImage shown = w.viewers.fontWindow()->pictureWidget()->grab().toImage();
        QCOMPARE(shown.size(), QSize(192, 168));
        std::set<QRgb> colours;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                colours.insert(shown.pixel(x, y) & 0xFFFFFF);
        // Smoothing would add in-between shades at the square edges, giving more than two colours.
        QCOMPARE(colours.size(), std::size_t(2));  // no blended pixels
        const Image1& icon = w.session.catalogue().icons().at(w.row(OtherRow).iconIndex);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 24; ++x)
                QCOMPARE(shown.pixel(8 * x + 7, 8 * y + 7) & 0xFFFFFF,
                         icon.palette[icon.get(x, y) ? 1 : 0]);
    }

    // A row whose image is gone opens nothing and says nothing.
    void missingImageOpensNothing() {
        World w;
        // The catalogue row outlives the file. Opening it then returns false and shows nothing,
        // and no error reaches the host.
        std::filesystem::remove(w.image);
        QVERIFY(!w.viewers.openEntry(PaintRow));
        QVERIFY(!w.viewers.geoPaintWindow()->isVisible());
        QVERIFY(w.host.errors.empty());
    }

    // Every viewer as a screen reader and the keyboard meet it.
    void everyViewerControlHasAnAccessibleName() {
        World w;
        // Five viewers are opened. MYSTERY's icon uses the font window, which the font row already
        // opens.
        for (const int row : {WriteRow, PaintRow, FontRow, ScrapRow, AlbumRow})
            QVERIFY(w.viewers.openEntry(row));
        // Lets the newly shown windows finish building before their controls are examined.
        QApplication::processEvents();
        QCOMPARE(test::unnamedControls(&w.parent), QStringList());
        QCOMPARE(test::menuMnemonicFaults(&w.parent), QStringList());
        QStringList clashes;
        // Clashes are checked per visible top-level window, since each viewer has its own keys.
        for (QWidget* win : QApplication::topLevelWidgets()) {
            if (win->isVisible())
                clashes += test::mnemonicClashes(win);
        }
        QCOMPARE(clashes, QStringList());
    }

    void geoPaintMonochromeAndWheel() {
        World w;
        QVERIFY(w.viewers.openEntry(PaintRow));
        app::TfGeoPaint* paint = w.viewers.geoPaintWindow();
        QCOMPARE(paint->view().wheelStep, 5);
        // Collects the colours of the top 48 rows, which are the three bands that were written.
        auto colours = [&] {
            std::set<std::uint32_t> s;
            const Image32& p = paint->view().picture();
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 640; ++x)
                    s.insert(p.at(x, y));
            return s;
        };
        const C64Palette& palette = kDefaultC64Palette;
        QCOMPARE(colours(), (std::set<std::uint32_t>{palette[2], palette[6]}));
        paint->monochromeAction()->trigger();
        QVERIFY(paint->monochromeAction()->isChecked());
        // Monochrome replaces both palette colours with black and white.
        QCOMPARE(colours(), (std::set<std::uint32_t>{0x000000, 0xFFFFFF}));
        // The wheel scrolls 8 pixels times the wheel step per notch.
        paint->resize(664, 400);
        paint->show();
        QApplication::processEvents();
        // An angle delta of -120 is one notch downward. It is sent straight to the viewport, where
        // the scroll area handles the wheel.
        QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(paint->scrollArea()->viewport(), &down);
        // 8 pixels times the wheel step of 5 from World is 40.
        QCOMPARE(paint->scrollArea()->verticalScrollBar()->value(), 40);
    }

    void fontZoomKeysGridAndSettings() {
        World w;
        QVERIFY(w.viewers.openEntry(FontRow));
        app::TfShowFont* font = w.viewers.fontWindow();
        FontView& v = font->view();
        // The hint names the size drawn from the VLIR, 8, which is the height used in fontRecord.
        QVERIFY(qs(v.hint).startsWith(QStringLiteral("Drawn Sizes through VLIR: 8")));
        QCOMPARE(font->toolTip(), qs(v.hint));
        const int natural = v.picture().width;
        struct Step {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            double zoom;
        };
        // Each row is checked against the zoom left by the row before it. The sequence is 1.0 to
        // 1.25, 1.5, 1.25, then a reset to 1.0, then 0.75, 1.0 and 1.25, in steps of 0.25.
        const Step steps[] = {
            {Qt::Key_Equal, Qt::NoModifier, 1.25},
            {Qt::Key_Plus, Qt::KeypadModifier, 1.5},
            {Qt::Key_Minus, Qt::NoModifier, 1.25},
            {Qt::Key_Asterisk, Qt::KeypadModifier, 1.0},
            {Qt::Key_Minus, Qt::KeypadModifier, 0.75},
            {Qt::Key_Plus, Qt::ShiftModifier, 1.0},
            // "+" typed on the main keyboard zooms in, as its printed symbol says.
            {Qt::Key_Plus, Qt::ShiftModifier, 1.25},
        };
        for (const Step& s : steps) {
            QTest::keyClick(font, s.key, s.modifiers);
            QCOMPARE(v.zoomFactor(), s.zoom);
            // The width is the truncated product; for example, natural * 1.25.
            QCOMPARE(font->pictureWidget()->width(), static_cast<int>(natural * s.zoom));
        }
        // "Show Grid" draws the font again and goes into the settings.
        const Image32 before = v.picture();
        font->gridAction()->trigger();
        QVERIFY(v.showGrid);
        QVERIFY(v.picture().pixels != before.pixels);
        QVERIFY(w.session.catalogue().settings.showGrid);
        // Spaces between characters start on, so this trigger turns them off.
        font->spaceAction()->trigger();
        QVERIFY(!w.session.catalogue().settings.spacesBetweenChars);
        // Round trip through an IniFile: both changes must survive saving and loading.
        IniFile ini;
        w.session.catalogue().saveSettings(ini);
        const GeosCatalogueSettings back = GeosCatalogueSettings::load(ini);
        QVERIFY(back.showGrid);
        QVERIFY(!back.spacesBetweenChars);
    }

    void fontWindowSavesBitmapAndPng() {
        World w;
        QVERIFY(w.viewers.openEntry(FontRow));
        app::TfShowFont* font = w.viewers.fontWindow();
        // The PNG path has no extension. The answer's filter index 1 must choose PNG by itself,
        // since the file is then decoded as PNG.
        const std::string bmp = w.tmp.file("sheet.bmp"), png = w.tmp.file("sheet");
        // Answers are used in order, one for each save request.
        w.chooser.saveAnswers.push_back(app::FileChooser::SaveChoice{qs(bmp), 0});
        w.chooser.saveAnswers.push_back(app::FileChooser::SaveChoice{qs(png), 1});
        font->saveAction()->trigger();
        font->saveAction()->trigger();
        QCOMPARE(w.chooser.saveRequests.size(), std::size_t(2));
        QCOMPARE(w.chooser.saveRequests[0].caption, QStringLiteral("Save"));
        QCOMPARE(w.chooser.saveRequests[0].filter, std::string(kFontSaveFilter));
        const std::optional<Image32> a = decodeBmp(readBytes(bmp));
        const std::optional<Image32> b = decodePng(readBytes(png));
        QVERIFY(a && b);
        // Both files must hold exactly the picture the window shows.
        QVERIFY(samePixels(*a, font->view().picture()));
        QVERIFY(samePixels(*b, font->view().picture()));
        // A folder that cannot be written to is reported.
        w.chooser.saveAnswers.push_back(
            app::FileChooser::SaveChoice{qs(w.tmp.file("no/such/folder/x.bmp")), 0});
        // The path's folders do not exist, so the save fails, and it is reported once through the
        // host.
        font->saveAction()->trigger();
        QCOMPARE(w.host.errors.size(), std::size_t(1));
    }

    void zoomKeysAgreeInEveryPictureWindow() {
        // What a key types decides, on the main keyboard and the numeric pad alike, in
        // the font window and GeoPaint (steps of 0.25) and the album (steps of 0.5).
        World w;
        // All three windows are open at once, so each key goes only to the widget it is sent to.
        QVERIFY(w.viewers.openEntry(AlbumRow));
        QVERIFY(w.viewers.openEntry(PaintRow));
        QVERIFY(w.viewers.openEntry(FontRow));
        struct Key {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int steps;  // from 100%; 0 for 100% itself
        };
        const Key keys[] = {
            {Qt::Key_Plus, Qt::NoModifier, 1},        {Qt::Key_Plus, Qt::ShiftModifier, 1},
            {Qt::Key_Plus, Qt::KeypadModifier, 1},    {Qt::Key_Equal, Qt::NoModifier, 1},
            {Qt::Key_Minus, Qt::NoModifier, -1},      {Qt::Key_Minus, Qt::KeypadModifier, -1},
            {Qt::Key_Asterisk, Qt::ShiftModifier, 0}, {Qt::Key_Asterisk, Qt::KeypadModifier, 0},
        };
        struct Window {
            QWidget* widget;
            std::function<double()> zoom;
            double step;
        };
        const Window windows[] = {
            {w.viewers.fontWindow(), [&] { return w.viewers.fontWindow()->view().zoomFactor(); },
             0.25},
            {w.viewers.albumWindow(), [&] { return w.viewers.albumWindow()->album().zoomFactor(); },
             0.5},
            {w.viewers.geoPaintWindow(),
             [&] { return w.viewers.geoPaintWindow()->view().zoomFactor(); }, 0.25},
        };
        for (const Window& win : windows) {
            for (const Key& k : keys) {
                // Keypad * resets to 100% first, so every key is measured from 1.0.
                QTest::keyClick(win.widget, Qt::Key_Asterisk, Qt::KeypadModifier);
                QCOMPARE(win.zoom(), 1.0);
                QTest::keyClick(win.widget, k.key, k.modifiers);
                // For example, album minus gives 1 - 0.5 = 0.5, and font plus gives 1 + 0.25 =
                // 1.25.
                QCOMPARE(win.zoom(), 1.0 + k.steps * win.step);
            }
        }
        // Zooming in grows the font window and GeoPaint with their pictures, so that a
        // second row of glyphs is not cut off, and within the screen.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        app::TfShowFont* font = w.viewers.fontWindow();
        QTest::keyClick(font, Qt::Key_Asterisk, Qt::KeypadModifier);
        const QSize fontAt100 = font->size();
        // Zoomed in until the picture is taller than the window was.
        for (int i = 0; i < 40 && font->view().shownHeight() <= fontAt100.height() + 8; ++i)
            QTest::keyClick(font, Qt::Key_Plus);
        QVERIFY(font->view().shownHeight() > fontAt100.height() + 8);
        // The window must fit the zoomed picture, or the screen if the screen is smaller, and must
        // never be taller than the screen.
        QVERIFY(font->height() >= std::min(font->view().shownHeight(), screen.height()));
        QVERIFY(font->width() >= std::min(font->view().shownWidth(), screen.width()));
        QVERIFY(font->height() <= screen.height());
        app::TfGeoPaint* paint = w.viewers.geoPaintWindow();
        QTest::keyClick(paint, Qt::Key_Asterisk, Qt::KeypadModifier);
        const QSize paintAt100 = paint->size();
        QTest::keyClick(paint, Qt::Key_Plus);
        // At 1.25 the 640 by 720 page shows as 800 by 900.
        QCOMPARE(paint->pictureWidget()->size(), QSize(800, 900));
        QVERIFY(paint->width() > paintAt100.width() || paint->width() >= screen.width());
        QTest::keyClick(paint, Qt::Key_Minus);
        QTest::keyClick(paint, Qt::Key_Minus);
        // Two minus keys go from 1.25 to 0.75, so 640 * 0.75 = 480 and 720 * 0.75 = 540.
        QCOMPARE(paint->pictureWidget()->size(), QSize(480, 540));
    }

    void albumPagesAndZooms() {
        World w;
        QVERIFY(w.viewers.openEntry(AlbumRow));
        app::TfPhotoAlbum* album = w.viewers.albumWindow();
        // The label takes the first name from the names record. A 2-card scrap is 16 by 16.
        QCOMPARE(album->titleLabel()->text(), QStringLiteral("One"));
        QCOMPARE(album->toolTip(), QStringLiteral("Size: 16x16"));
        QTest::keyClick(album, Qt::Key_PageDown);
        QCOMPARE(album->windowTitle(), QStringLiteral("2/4"));
        QCOMPARE(album->titleLabel()->text(), QStringLiteral("Two"));
        // From page 2, two PageUp presses go to 1 and then wrap around to 4.
        QTest::keyClick(album, Qt::Key_PageUp);
        QTest::keyClick(album, Qt::Key_PageUp);
        QCOMPARE(album->windowTitle(), QStringLiteral("4/4"));
        // Page 4 holds the 5-card scrap, 40 pixels wide.
        QCOMPARE(album->toolTip(), QStringLiteral("Size: 40x16"));
        // With album steps of 0.5, "=" goes to 1.5 and keypad + goes to 2.0.
        QTest::keyClick(album, Qt::Key_Equal);
        QTest::keyClick(album, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(album->album().zoomFactor(), 2.0);
        // 40 by 16 doubled is 80 by 32.
        QCOMPARE(album->pictureWidget()->size(), QSize(80, 32));
        QVERIFY(album->width() >= 84);
        // Next from the last page wraps around to page 1.
        album->nextButton()->click();
        QCOMPARE(album->windowTitle(), QStringLiteral("1/4"));
        // "Monochrome scrap" in the album: the font window follows.
        album->monochromeAction()->trigger();
        // The monochrome setting is shared, so the font window's view changes as well.
        QVERIFY(w.viewers.fontWindow()->view().monochromeScrap);
        const Image32& p = album->album().picture();
        for (std::uint32_t px : p.pixels)
            QVERIFY(px == 0x000000 || px == 0xFFFFFF);
        album->fitAction()->trigger();
        QVERIFY(w.session.catalogue().settings.photoAlbumFit);
    }

    // The ruler follows the paragraph at the cursor, and a dropped marker sets it.
    void geoWriteRulerFollowsAndSetsIndents() {
        World w;
        // Page numbers are turned off before opening, so no page line comes before the first
        // paragraph and the first block is its text.
        w.session.catalogue().settings.pageNumbers = false;
        QVERIFY(w.viewers.openEntry(WriteRow));
        app::TfGeoWrite* write = w.viewers.geoWriteWindow();
        QApplication::processEvents();
        app::RichTextView* text = write->textView();
        QCOMPARE(text->document()->blockCount() >= 2, true);
        QCOMPARE(text->document()->begin().text(), QStringLiteral("First paragraph"));
        app::GeoWriteRulerBar* ruler = write->ruler();
        const RulerMarkers first = ruler->markers();
        QTextCursor c = text->textCursor();
        // Moving the cursor into the second paragraph makes the ruler show that paragraph's
        // markers.
        c.movePosition(QTextCursor::NextBlock);
        text->setTextCursor(c);
        const RulerMarkers second = ruler->markers();
        QVERIFY(second.left > first.left);
        // The indented ruler's first line differs from its left margin, so the two markers are
        // apart.
        QVERIFY(second.firstLine != second.left);

        // Drag the left marker of the second paragraph 40 pixels to the right.
        write->show();
        QApplication::processEvents();
        // The press is near the bottom of the bar, just to the right of the second paragraph's
        // left marker.
        const int y = app::GeoWriteRulerBar::kHeight - 6;
        const int x = second.left + 6;
        const int before = write->view().document().paragraphFormat(1).leftIndent;
        QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(x, y));
        // A move with the left button held is what drags the marker. It is sent directly, because
        // QTest has no press-and-move helper.
        QMouseEvent move(QEvent::MouseMove, QPointF(x + 40, y),
                         ruler->mapToGlobal(QPointF(x + 40, y)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(ruler, &move);
        QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(x + 40, y));
        const int after = write->view().document().paragraphFormat(1).leftIndent;
        // Indents are stored in twentieths. The 40-pixel drag is divided by rulerScale, truncated,
        // then multiplied by 20; with a scale of 2, for example, that is 20 * 20 = 400.
        QCOMPARE(after - before, 20 * static_cast<int>(40 / write->view().rulerScale()));
        QVERIFY(ruler->markers().left > second.left);
        // The text view's margin is the stored indent converted back to pixels.
        QCOMPARE(text->textCursor().block().blockFormat().leftMargin(),
                 after / 20.0 * write->view().rulerScale());
        // The first paragraph stays as it was.
        QCOMPARE(write->view().document().paragraphFormat(0).leftIndent, 0);
    }

    void geoWriteOptionsConvertAgainAndSave() {
        World w;
        QVERIFY(w.viewers.openEntry(WriteRow));
        app::TfGeoWrite* write = w.viewers.geoWriteWindow();
        // Page numbers start on and put a marker line into the text.
        QVERIFY(write->textView()->toPlainText().contains(QStringLiteral("------------page 1")));
        QAction* pages = write->optionAction(QStringLiteral("Show Page Numbers"));
        QVERIFY(pages && pages->isChecked());
        pages->trigger();
        // Turning the option off converts the document again without the marker and stores the
        // choice.
        QVERIFY(!write->textView()->toPlainText().contains(QStringLiteral("page 1")));
        QVERIFY(!w.session.catalogue().settings.pageNumbers);
        // No header or footer record: their items cannot be ticked.
        QVERIFY(!write->optionAction(QStringLiteral("Show Header"))->isEnabled());
        QVERIFY(!write->optionAction(QStringLiteral("Show Footer"))->isEnabled());
        // Letter changes only what is saved.
        write->optionAction(QStringLiteral("Letter"))->trigger();
        QVERIFY(!w.session.catalogue().settings.paperFormatA4);
        const std::string path = w.tmp.file("letter.rtf");
        w.chooser.saveAnswers.push_back(app::FileChooser::SaveChoice{qs(path), 0});
        write->saveAs();
        QCOMPARE(w.chooser.saveRequests.back().filter, std::string("Richtext (*.RTF)|*.RTF"));
        const std::string rtf = readFile(path);
        QVERIFY(rtf.find("\\pard\\margl1728\\margr1771") != std::string::npos);
        const std::optional<RichDocument> back = readRtf(rtf, CodePage::Windows1252);
        QVERIFY(back);
        QVERIFY(back->text.find("Second paragraph") != std::string::npos);
        // Without a [FontTable] both table items only say so.
        write->optionAction(QStringLiteral("Use FontID Lookup Table"))->trigger();
        QVERIFY(!write->optionAction(QStringLiteral("Use FontID Lookup Table"))->isChecked());
        write->showFontTable();
        QCOMPARE(w.host.messages.size(), std::size_t(2));
        QVERIFY(w.host.messages[0].starts_with("You haven't defined a FontID Lookup Table"));
    }

    void geoWriteFontTableDialog() {
        World w;
        // The table is set before opening, so the window reads it.
        w.session.catalogue().settings.fontTable.present = true;
        w.session.catalogue().settings.fontTable.entries = {{0, "Helvetica"}, {3, "Times"}};
        QVERIFY(w.viewers.openEntry(WriteRow));
        app::TfGeoWrite* write = w.viewers.geoWriteWindow();
        QString shown;
        // The timer fires from an event loop, which showFontTable must run while its dialog is
        // open. The lambda records the dialog and rejects it so that showFontTable returns. If no
        // dialog is found, shown stays empty and the comparison fails.
        QTimer::singleShot(0, [&] {
            QDialog* d = write->fontTableDialog();
            if (!d)
                return;
            shown = d->windowTitle() + QString::number(d->width()) + "|" +
                    d->findChild<QPlainTextEdit*>()->toPlainText();
            d->reject();
        });
        write->showFontTable();
        // The title, then the width 400, then one "id=name" line for each entry.
        QCOMPARE(shown, QStringLiteral("FontID Lookup Table400|0=Helvetica\n3=Times\n"));
    }

    // The ruler as drawn, black on white: its inch marks and the markers of a paragraph.
    void rulerGolden() {
        // The ruler bar is tested alone, without a World or a document.
        app::GeoWriteRulerBar ruler;
        ruler.resize(600, app::GeoWriteRulerBar::kHeight);
        ruler.setMarks(rulerMarks(GeoWriteLayout::Normal, 0.9, 1.0));
        ParagraphFormat p;
        // Indents in twentieths: left 60, first line -30 (hanging), right 40.
        p.leftIndent = 20 * 60;
        p.firstLineIndent = -20 * 30;
        p.rightIndent = 20 * 40;
        ruler.setMarkers(rulerMarkers(p, 4.0 / 3.0, 596));
        // The hint at the first inch mark reads "2".
        QCOMPARE(ruler.hintAt(rulerMarks(GeoWriteLayout::Normal, 0.9, 1.0)[0].x),
                 QStringLiteral("2"));
        // Converted to RGB32 so that each pixel read is an opaque colour before masking.
        const QImage grab = ruler.grab().toImage().convertToFormat(QImage::Format_RGB32);
        Image32 picture(grab.width(), grab.height());
        for (int y = 0; y < grab.height(); ++y)
            for (int x = 0; x < grab.width(); ++x)
                picture.at(x, y) = grab.pixel(x, y) & 0xFFFFFF;
        // The grab must convert to two colours, white and black, or the check below fails before
        // the golden comparison.
        const std::optional<Image1> two = toTwoColour(picture, 0xFFFFFF, 0x000000);
        QVERIFY(two);
        QVERIFY(matchesGolden(*two, goldenDir("geos") / "window_ruler.bmp"));
    }

    // The font window's picture as the window shows it, at 100%.
    void fontWindowGolden() {
        // No zoom key is pressed, so the picture is at 100%.
        World w;
        QVERIFY(w.viewers.openEntry(FontRow));
        const QImage grab = w.viewers.fontWindow()->pictureWidget()->grab().toImage();
        Image32 picture(grab.width(), grab.height());
        for (int y = 0; y < grab.height(); ++y)
            for (int x = 0; x < grab.width(); ++x)
                picture.at(x, y) = grab.pixel(x, y) & 0xFFFFFF;
        // Must convert to white and black before it is compared with the golden image.
        const std::optional<Image1> two = toTwoColour(picture, 0xFFFFFF, 0x000000);
        QVERIFY(two);
        QVERIFY(matchesGolden(*two, goldenDir("geos") / "window_font_sheet.bmp"));
    }
};

// Builds the QApplication the widgets need and runs every private slot as a test.
QTEST_MAIN(GeosViewersTest)
#include "GeosViewersTest.moc"
