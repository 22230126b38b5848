// The listing's view: what it shows and colours against the listing run's buffer,
// selection and Copy, Find, the saved and imported files against those of the rich-text
// view, the scroll position across a font change, and what a screen reader reads.

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "listing/ListingFile.h"
#include "listing/ListingRun.h"
#include "platform/DisplayFont.h"
#include "platform/FindDialog.h"
#include "platform/ListingTextView.h"
#include "platform/RichTextView.h"
#include "settings/Fonts.h"
#include "support/CodePage.h"
#include "support/RtfWriter.h"

using namespace qv;
using namespace qv::app;
using qv::test::Bytes;
using qv::test::DiskBuilder;
using qv::test::TempDir;

namespace {

const QColor kBlue(0, 0, 255);

// A window listing COUNT images of a few files each; the last one is named "LAST DISK".
struct Listed : test::MainFormWindow {
    TempDir images;
    explicit Listed(int count) {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            DiskBuilder d;
            d.format(i + 1 == count ? "LAST DISK" : "DISK " + std::to_string(i), "QV");
            d.addFile("GAME", 0x82, Bytes(300, 0x11));
            d.addFile("blocks", 0x81, Bytes(100, 0x22));
            d.addFile("NOTES", 0x81, Bytes(10, 0x33));
            paths.push_back(images.file(test::numbered("d", i) + ".d64"));
            d.save(paths.back());
        }
        open(paths);
        form->listCommandLineImages();
    }
    ListingTextView* view() const { return form->listingView(); }
    const std::string& buffer() const { return form->listing().text().text(); }
};

bool inMark(const HeaderMarks& marks, std::size_t pos) {
    for (std::size_t i = 0; i < marks.count(); ++i) {
        if (pos >= marks.starts()[i] && pos < marks.ends()[i])
            return true;
    }
    return false;
}

int bluePixels(const QImage& image, int top, int bottom) {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.blue() > 180 && c.red() < 90 && c.green() < 90;
        }
    }
    return n;
}

}  // namespace

class ListingTextViewTest : public QObject {
    Q_OBJECT
  private slots:
    void showsTheBufferWithBlueHeaderLines();
    void selectionAndCopyAcrossAHeaderLine();
    void findWithEachOptionStopsAtTheEnd();
    void savedAndImportedFilesAsTheRichTextViewWroteThem();
    void fontChangeAndCharacterSetKeepTheLineOnTop();
    void aScreenReaderReadsTheWholeListing();
    void wordWrapShowsALongLineAsRows();
    void aSetTextLimitIsAskedAboutAndTheDefaultHasNone();
};

void ListingTextViewTest::showsTheBufferWithBlueHeaderLines() {
    Listed f(6);
    ListingTextView* view = f.view();
    // The view reads the run's buffer itself, line for line.
    QVERIFY(view->text().data() == f.buffer().data());
    QCOMPARE(view->textLength(), f.buffer().size());
    const LineIndex& lines = view->lines();
    std::string joined;
    for (std::size_t i = 0; i < lines.lineCount(); ++i) {
        joined += utf8ToCp437(view->lineText(i).toStdString());
        if (i + 1 < lines.lineCount())
            joined += "\r\n";
    }
    QCOMPARE(joined, f.buffer());
    // Exactly the header marks are blue.
    const HeaderMarks& marks = f.form->listing().marks();
    QCOMPARE(marks.count(), std::size_t{6});
    for (std::size_t pos = 0; pos < f.buffer().size(); ++pos) {
        if ((view->colourAt(pos) == kBlue) != inMark(marks, pos))
            QFAIL(qPrintable(QStringLiteral("colour at %1").arg(pos)));
    }

    // Painted: the first header line's row has blue pixels, the entry rows below none.
    view->setFocus();
    view->moveToStart();
    const QImage shot = view->viewport()->grab().toImage();
    const std::size_t headerLine = lines.lineOf(marks.starts()[0]);
    const QRect header = view->characterRect(lines.lineStart(headerLine));
    const QRect entry = view->characterRect(lines.lineStart(headerLine + 1));
    QVERIFY(bluePixels(shot, header.top(), header.bottom()) > 20);
    QCOMPARE(bluePixels(shot, entry.top(), entry.bottom() + 3 * entry.height()), 0);
}

void ListingTextViewTest::selectionAndCopyAcrossAHeaderLine() {
    Listed f(3);
    ListingTextView* view = f.view();
    const std::string& text = f.buffer();
    const std::size_t header = f.form->listing().marks().starts()[1];
    // From inside the last line of the first image into the second image's header.
    const std::size_t from = text.rfind("BLOCKS FREE", header), to = header + 8;
    const QString expected =
        QString::fromStdString(cp437ToUtf8(text.substr(from, to - from))).replace("\r\n", "\n");
    QVERIFY(expected.count(QLatin1Char('\n')) >= 2);

    // By keyboard: caret on the first place, Shift and the arrows to the second.
    view->setFocus();
    view->setCaret(from);
    const std::size_t lines = view->lines().lineOf(to) - view->lines().lineOf(from);
    for (std::size_t i = 0; i < lines; ++i)
        QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Home, Qt::ShiftModifier);
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(view->selectionStart(), from);
    QCOMPARE(view->selectionEnd(), to);
    QApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), expected);

    // By mouse: pressed on one character, dragged to the other.
    view->setCaret(0);
    view->showLineAtTop(view->lines().lineOf(from));
    const QPoint a = view->characterRect(from).center() - QPoint(2, 0);
    const QPoint b = view->characterRect(to).center() - QPoint(2, 0);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, a);
    QMouseEvent move(QEvent::MouseMove, b, view->viewport()->mapToGlobal(b), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, b);
    QCOMPARE(view->selectionStart(), from);
    QCOMPARE(view->selectionEnd(), to);
    QCOMPARE(view->selectedText(), expected);

    // Select All and Copy: the whole listing, one line feed per line break.
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    view->copy();
    QCOMPARE(QApplication::clipboard()->text(),
             QString::fromStdString(cp437ToUtf8(text)).replace("\r\n", "\n"));
}

void ListingTextViewTest::findWithEachOptionStopsAtTheEnd() {
    Listed f(3);
    const std::string& text = f.buffer();
    const auto all = [&](const std::string& needle, bool wholeWordOnly) {
        std::vector<std::size_t> out;
        for (std::size_t p = text.find(needle); p != std::string::npos;
             p = text.find(needle, p + 1)) {
            const bool wordEnd = p + needle.size() < text.size() &&
                                 std::isalnum(static_cast<unsigned char>(text[p + needle.size()]));
            if (!wholeWordOnly || !wordEnd)
                out.push_back(p);
        }
        return out;
    };
    struct Case {
        QString needle;
        bool matchCase, wholeWord;
        std::vector<std::size_t> hits;
    };
    // "blocks" is a file name in each image and a word of each free-blocks line.
    std::vector<std::size_t> anyCase = all("BLOCKS", false);
    const std::vector<std::size_t> small = all("blocks", false);
    anyCase.insert(anyCase.end(), small.begin(), small.end());
    std::sort(anyCase.begin(), anyCase.end());
    const std::vector<Case> cases = {
        {QStringLiteral("blocks"), false, false, anyCase},
        {QStringLiteral("blocks"), true, false, small},
        {QStringLiteral("BLOCK"), true, false, all("BLOCK", false)},
        {QStringLiteral("BLOCK"), true, true, {}},
        {QStringLiteral("last disk"), false, true, all("LAST DISK", true)},
    };
    FindDialog* find = nullptr;
    f.form->findText();
    find = f.form->findDialog();
    for (const Case& c : cases) {
        f.view()->setCaret(0);
        f.host.messages.clear();
        find->setText(c.needle);
        find->setMatchCase(c.matchCase);
        find->setWholeWord(c.wholeWord);
        for (std::size_t hit : c.hits) {
            emit find->findNext();
            QCOMPARE(f.view()->selectionStart(), hit);
            QCOMPARE(f.view()->selectionEnd(), hit + static_cast<std::size_t>(c.needle.size()));
        }
        // After the last match the search does not wrap around.
        const std::size_t before = f.view()->caret();
        emit find->findNext();
        QCOMPARE(f.host.messages, std::vector<std::string>{"Text not found!"});
        QCOMPARE(f.view()->caret(), before);
    }
    // The hit in the last image is scrolled into view.
    f.view()->setCaret(0);
    f.view()->moveToStart();
    QVERIFY(f.view()->findText(QStringLiteral("LAST DISK"), true, false));
    const QRect hit = f.view()->characterRect(f.view()->selectionStart());
    QVERIFY(f.view()->viewport()->rect().contains(hit));
}

void ListingTextViewTest::savedAndImportedFilesAsTheRichTextViewWroteThem() {
    // A listing whose first header line is broken at 40 columns (its mark holds a
    // line break), with code page 437 graphics and a NUL.
    Listed f(2);
    std::string text = "0 \"A HEADER OF MORE THAN FORTY COLUMNS..\r\n\" QV 2A\r\n";
    std::vector<std::pair<std::size_t, std::size_t>> marks = {{0, text.size()}};
    text += "1    \"\xB0\xB1\xB2\xDB\"  PRG\r\n";
    text.push_back('\0');
    text += "\r\n";
    const std::size_t prefix = text.size();
    text += f.buffer();
    for (std::size_t i = 0; i < f.form->listing().marks().count(); ++i)
        marks.emplace_back(f.form->listing().marks().starts()[i] + prefix,
                           f.form->listing().marks().ends()[i] + prefix);
    const QFont font = f.form->listingFont();

    RichTextView before;
    before.applyFont(font);
    before.setCp437Text(text);
    ListingTextView now;
    now.setListingFont(font);
    now.showText(text, text.size());
    for (const auto& [s, e] : marks) {
        before.colourBytes(s, e, kBlue);
        now.colourBytes(s, e, kBlue);
    }
    const std::string rtf = writeRtf(before.toDocument());
    QCOMPARE(writeRtf(now.toDocument()), rtf);
    QCOMPARE(now.plainCp437(), before.plainCp437());

    // Read back, rich or plain, each view holds and writes the same again.
    for (const std::string& file : {rtf, before.plainCp437()}) {
        const RichDocument doc = readListingFile(file);
        before.clearText();
        before.setDocument(doc);
        now.clearText();
        now.showDocument(doc);
        QVERIFY(now.ownsText());
        QCOMPARE(writeRtf(now.toDocument()), writeRtf(before.toDocument()));
        QCOMPARE(now.plainCp437(), before.plainCp437());
    }
}

void ListingTextViewTest::fontChangeAndCharacterSetKeepTheLineOnTop() {
    Listed f(40);
    ListingTextView* view = f.view();
    QScrollBar* bar = view->verticalScrollBar();
    QVERIFY(bar->maximum() > 100);
    view->showLineAtTop(100);
    QCOMPARE(view->firstVisibleLine(), std::size_t{100});
    for (QRadioButton* r : f.form->findChildren<QRadioButton*>())
        r->click();
    QCOMPARE(view->firstVisibleLine(), std::size_t{100});
    const int lineHeight = view->characterRect(0).height();
    FontSetting bigger = f.form->fonts()[FontSlot::MainForm];
    bigger.size += 6;
    f.form->fonts()[FontSlot::MainForm] = bigger;
    f.form->applyChangedFonts(fontBit(FontSlot::MainForm));
    QVERIFY(view->characterRect(0).height() > lineHeight);
    QCOMPARE(view->firstVisibleLine(), std::size_t{100});
    QCOMPARE(view->font().pointSizeF(), displayFont(bigger).pointSizeF());
}

// A screen reader reads the whole listing through the text interface, as it reads a
// plain-text editor: any range, far from the caret, by character, word and line, with
// each line break one character; the caret and the selection in the same offsets.
void ListingTextViewTest::aScreenReaderReadsTheWholeListing() {
    Listed f(3);
    ListingTextView* view = f.view();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::EditableText);
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Listing"));
    QVERIFY(a->state().readOnly);
    QAccessibleTextInterface* t = a->textInterface();
    QVERIFY(t);
    view->setCaret(0);
    const QString all = view->plainText();
    QCOMPARE(t->characterCount(), static_cast<int>(all.size()));
    QCOMPARE(t->text(0, t->characterCount()), all);

    // The third image's header, read while the caret stays at the start.
    const LineIndex& lines = view->lines();
    const std::size_t header = f.form->listing().marks().starts()[2];
    const std::size_t line = lines.lineOf(header);
    const QString expected = view->lineText(line);
    QVERIFY(expected.contains(QStringLiteral("LAST DISK")));
    const int at = static_cast<int>(all.indexOf(QStringLiteral("LAST DISK")));
    int s = 0, e = 0;
    QCOMPARE(t->textAtOffset(at, QAccessible::LineBoundary, &s, &e), expected);
    QCOMPARE(t->text(s, e), expected);
    QCOMPARE(t->textAtOffset(at + 2, QAccessible::WordBoundary, &s, &e), QStringLiteral("LAST "));
    QCOMPARE(s, at);
    QCOMPARE(t->textAtOffset(at, QAccessible::CharBoundary, &s, &e), QStringLiteral("L"));
    QCOMPARE(t->cursorPosition(), 0);
    QCOMPARE(view->caret(), std::size_t{0});
    // The lines before and after it.
    QCOMPARE(t->textBeforeOffset(at, QAccessible::LineBoundary, &s, &e), view->lineText(line - 1));
    QCOMPARE(t->textAfterOffset(at, QAccessible::LineBoundary, &s, &e), view->lineText(line + 1));
    QVERIFY(t->textAfterOffset(at, QAccessible::WordBoundary, &s, &e)
                .startsWith(QStringLiteral("DISK")));
    QCOMPARE(s, at + 5);
    QCOMPARE(t->textAfterOffset(t->characterCount(), QAccessible::LineBoundary, &s, &e), QString());
    QCOMPARE(s, -1);

    // The caret and a selection, in characters of the whole text.
    view->setCaret(header + 3);
    QCOMPARE(t->cursorPosition(), static_cast<int>(header + 3 - line));
    QCOMPARE(t->text(t->cursorPosition(), t->cursorPosition() + 1),
             QString(all.at(static_cast<qsizetype>(header + 3 - line))));
    t->setSelection(0, at, at + 4);
    QCOMPARE(view->selectedText(), QStringLiteral("LAST"));
    QCOMPARE(t->selectionCount(), 1);
    t->selection(0, &s, &e);
    QCOMPARE(s, at);
    QCOMPARE(e, at + 4);
    QCOMPARE(a->text(QAccessible::Value), expected);
}

// With word wrap a line longer than the view shows as rows of as many characters as fit;
// the caret goes down by rows, a click finds its character, and switching back gives one
// row per line.
void ListingTextViewTest::wordWrapShowsALongLineAsRows() {
    ListingTextView view;
    view.resize(300, 200);
    view.show();
    std::string text(1000, 'A');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('A' + i % 26);
    text += "\r\nSHORT\r\n";
    view.showText(text, text.size());
    QCOMPARE(view.rowCount(), std::size_t{3});
    view.setWordWrap(true);
    const std::size_t columns = view.wrapColumns();
    QVERIFY(columns > 5 && columns < 100);
    const std::size_t longRows = (1000 + columns - 1) / columns;
    QCOMPARE(view.rowCount(), longRows + 2);
    QCOMPARE(view.rowStart(1), columns);
    QCOMPARE(view.rowEnd(longRows - 1), std::size_t{1000});
    QCOMPARE(view.rowOf(1000), longRows - 1);
    QCOMPARE(view.rowStart(longRows), std::size_t{1002});
    QCOMPARE(view.horizontalScrollBar()->maximum(), 0);
    // Down keeps the column on the next row of the same line.
    view.setCaret(3);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.caret(), columns + 3);
    QCOMPARE(view.positionAt(view.characterRect(columns + 3).topLeft() + QPoint(1, 1)),
             columns + 3);
    // A narrower view has more rows; the text at the top stays at the top.
    view.showLineAtTop(2);
    const std::size_t top = view.rowStart(view.firstVisibleLine());
    view.resize(200, 200);
    QVERIFY(view.wrapColumns() < columns);
    QVERIFY(view.rowStart(view.firstVisibleLine()) <= top);
    QVERIFY(view.rowEnd(view.firstVisibleLine()) >= top);
    view.setWordWrap(false);
    QCOMPARE(view.rowCount(), std::size_t{3});
    QVERIFY(view.horizontalScrollBar()->maximum() > 0);
}

void ListingTextViewTest::aSetTextLimitIsAskedAboutAndTheDefaultHasNone() {
    // The default: a listing of any length is shown without a question.
    {
        Listed f(3);
        QVERIFY(f.host.messages.empty());
        QCOMPARE(f.view()->textLength(), f.buffer().size());
    }
    // A stored limit: the question, and "Yes" shows exactly that many bytes.
    TempDir images;
    const std::string a = test::makeImage(images, "a.d64", "LIMITED");
    test::MainFormWindow f;
    {
        std::ofstream ini(f.tmp.file("quorvane.ini"));
        ini << "[RichEdit]\nMaxText=100\n";
    }
    f.host.messageAnswers = {MessageAnswer::Yes};
    f.open({a});
    f.form->listCommandLineImages();
    QCOMPARE(f.host.messages.size(), std::size_t{1});
    QVERIFY(f.host.messages[0].find("Caution...the TextLength is greater than 0 Mbyte.") !=
            std::string::npos);
    QCOMPARE(f.form->listingView()->textLength(), std::size_t{100});
    QVERIFY(f.form->listing().text().size() > 100);
}

QTEST_MAIN(ListingTextViewTest)
#include "ListingTextViewTest.moc"
