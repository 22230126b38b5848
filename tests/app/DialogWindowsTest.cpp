// The question and error dialogs as windows: what they show for a request or a
// flag word, and what a click or Escape returns.
#include <QCheckBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "AppTestSupport.h"
#include "host/Dialogs.h"
#include "platform/QtDialogHost.h"
#include "platform/TfErrorDialog.h"
#include "platform/TfFileDialog.h"

using namespace qv;
using namespace qv::app;

namespace {

// Matches the exact button text, so a label with a mnemonic ampersand would need the ampersand
// here too; it returns null when no button matches, and every caller clicks the result at once.
QPushButton* button(QWidget* w, const char* text) {
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
        if (b->text() == QLatin1String(text))
            return b;
    }
    return nullptr;
}

// The texts come in the order findChildren gives them, so each expected list below also fixes the
// order in which a dialog creates its buttons.
QStringList buttonTexts(QWidget* w) {
    QStringList out;
    for (QPushButton* b : w->findChildren<QPushButton*>())
        out << b->text();
    return out;
}

}  // namespace

// QTest runs each private slot as its own test case, in the order they are declared.
class DialogWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    void questionShowsPresetAndReturnsChoice();
    void questionEscapeGivesTwo();
    void errorDialogFollowsFlagWord();
    void filterListForTheToolkit();
    void inputBoxShowsItsWholePreset();
    void everyDialogControlHasANameAndAMnemonicOfItsOwn();
    void aDialogBelongsToTheWindowThatAsked();
};

// Choices are counted from 1: a preset of 3 checks the third radio button (index 2), and checking
// radios[3] comes back as choice 4.
void DialogWindowsTest::questionShowsPresetAndReturnsChoice() {
    TfFileDialog d(QuestionMode::ExtendedBam);
    QCOMPARE(d.windowTitle(), QStringLiteral("Extended BAM could not be detected..."));
    QuestionRequest r;
    r.form = &questionSpec(QuestionMode::ExtendedBam);
    r.path = "/disks/forty.d64";
    r.message = r.form->message;
    r.preset.choice = 3;
    d.prepare(r);
    d.show();
    QCOMPARE(d.findChild<QLineEdit*>()->text(), QStringLiteral("/disks/forty.d64"));
    const auto radios = d.findChildren<QRadioButton*>();
    QCOMPARE(radios.size(), 4);
    QVERIFY(radios[2]->isChecked());  // DolphinDOS
    QCOMPARE(buttonTexts(&d), (QStringList{"OK", "Cancel", "Cancel All"}));
    radios[3]->setChecked(true);
    d.findChild<QCheckBox*>()->setChecked(true);
    button(&d, "OK")->click();
    // The reply is read after the click: OK gives result 1, along with the checked radio and the
    // state of the "Don't ask" box.
    const QuestionReply reply = d.reply();
    QCOMPARE(reply.result, 1);
    QCOMPARE(reply.choice, 4);
    QVERIFY(reply.dontAsk);

    // Mode 5: the extension list; mode 4: the log box; mode 7: no "Don't ask" box.
    TfFileDialog d5(QuestionMode::WrongExtension);
    // Aggregate order is form, path, message, then a default preset, which the next line
    // overrides.
    QuestionRequest r5{&questionSpec(QuestionMode::WrongExtension), "/x.prg", "m", {}};
    r5.preset.choice = 4;
    d5.prepare(r5);
    // In this mode, a preset choice of 4 is expected to select the "*.*" entry of the extension
    // list.
    QCOMPARE(d5.findChild<QListWidget*>()->currentItem()->text(), QStringLiteral("*.*"));
    // Cancel All returns result 2 and still reports the preset choice.
    button(&d5, "Cancel All")->click();
    QCOMPARE(d5.reply().result, 2);
    QCOMPARE(d5.reply().choice, 4);
    TfFileDialog d4(QuestionMode::UnsupportedSize);
    // The mode-4 form is expected to show two check boxes: the log box and one more.
    QCOMPARE(d4.findChildren<QCheckBox*>().size(), 2);
    TfFileDialog d7(QuestionMode::OldSettingsFile);
    QCOMPARE(d7.findChildren<QCheckBox*>().size(), 0);
    QCOMPARE(buttonTexts(&d7), (QStringList{"Copy", "Move", "Delete", "Cancel"}));
}

void DialogWindowsTest::questionEscapeGivesTwo() {
    // No "Don't ask" box is checked here; only the result of Escape matters.
    TfFileDialog d(QuestionMode::NameExists);
    QuestionRequest r{&questionSpec(QuestionMode::NameExists), "/out/a.txt", "m", {}};
    d.prepare(r);
    d.show();
    // Escape both hides the dialog and gives result 2, the same number Cancel All gave above.
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.reply().result, 2);
}

void DialogWindowsTest::errorDialogFollowsFlagWord() {
    const QFont font(QStringLiteral("DejaVu Sans Mono"), 9);
    // Each case holds a flag word, the buttons it should show in order, how many line edits
    // appear, which button to click and the result expected; for example flags 0 shows three
    // buttons and Abort Image returns 3, while 280 shows only OK and one line.
    struct Case {
        int flags;
        QStringList buttons;
        int lines;
        const char* click;
        int result;
    } cases[] = {
        {0, {"Continue", "Abort File", "Abort Image"}, 2, "Abort Image", 3},
        {1, {"Continue", "Abort Row", "Abort File"}, 2, "Abort Row", 2},
        {2, {"Continue", "Abort File"}, 2, "Continue", 1},
        {4, {"Continue", "Abort Image"}, 2, "Abort Image", 3},
        {280, {"OK"}, 1, "OK", 1},
    };
    for (const Case& c : cases) {
        const ErrorLayout layout = errorLayout("MainForm", "/a.d64", "FILE", "Broken", c.flags);
        TfErrorDialog d(layout, font);
        d.show();
        QCOMPARE(buttonTexts(&d), c.buttons);
        // The cast is needed because QList::size returns qsizetype, not int.
        QCOMPARE(static_cast<int>(d.findChildren<QLineEdit*>().size()), c.lines);
        QCOMPARE(d.windowTitle(), QString::fromStdString(layout.caption));
        button(&d, c.click)->click();
        QCOMPARE(d.result(), c.result);
    }
    // The second line in the error-dialog font with flag 64; Escape gives 2.
    TfErrorDialog d(errorLayout("GeosFile", "/a.d64", "FILE", "Broken", 64), font);
    d.show();
    // The second line is found by its object name, and its font family must match the font the
    // dialog was given.
    QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("line2"))->font().family(), font.family());
    QTest::keyClick(&d, Qt::Key_Escape);
    QCOMPARE(d.result(), 2);
}

// Pipe-separated description and pattern pairs become Qt's ";;" form; in this case "*.D64" gains a
// lowercase "*.d64" inside the parentheses, while "*.*" stays as it is.
void DialogWindowsTest::filterListForTheToolkit() {
    QCOMPARE(qtFilter("D64 Images (*.D64)|*.D64|All FIles (*.*)|*.*"),
             QStringLiteral("D64 Images (*.D64 *.d64);;All FIles (*.*)"));
}

void DialogWindowsTest::everyDialogControlHasANameAndAMnemonicOfItsOwn() {
    // Each question form and the error dialog with both its lines, as a screen reader
    // meets them.
    for (int m = 1; m <= 7; ++m) {
        const auto mode = static_cast<QuestionMode>(m);
        TfFileDialog d(mode);
        QuestionRequest r{&questionSpec(mode), "/disks/a.d64", questionSpec(mode).message, {}};
        d.prepare(r);
        d.show();
        QVERIFY2(test::unnamedControls(&d).isEmpty(),
                 qPrintable(test::unnamedControls(&d).join(QStringLiteral(", "))));
        QCOMPARE(test::mnemonicClashes(&d), QStringList());
    }
    TfErrorDialog e(errorLayout("MainForm", "/a.d64", "FILE", "Broken", 0),
                    QFont(QStringLiteral("DejaVu Sans Mono"), 9));
    e.show();
    QCOMPARE(test::unnamedControls(&e), QStringList());
    QCOMPARE(test::mnemonicClashes(&e), QStringList());
}

// "Other Name" presets its box with a whole path: the field shows all of it.
void DialogWindowsTest::inputBoxShowsItsWholePreset() {
    // The host has no parent window here, so the box is placed only by its own sizing.
    QtDialogHost host;
    const std::string preset = "/home/someone/c64/collections/games/disk images/listing.txt";
    int fieldWidth = 0, textWidth = 0;
    // askText blocks in the box's modal loop, so this zero-delay timer fires inside that loop,
    // measures the field and its text, and then rejects the box.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(box);
        auto* field = box->findChild<QLineEdit*>();
        fieldWidth = field->width();
        textWidth = field->fontMetrics().horizontalAdvance(field->text());
        box->reject();
    });
    // Rejecting the box makes askText give a false result, which the test asserts.
    QVERIFY(!host.askText("File Name Exists", "Insert New File Name", preset));
    QVERIFY(textWidth > 0);
    QVERIFY2(fieldWidth > textWidth,
             qPrintable(QStringLiteral("%1 <= %2").arg(fieldWidth).arg(textWidth)));
}

// The main window and a window the user works in (the file viewer, say): every question
// and report asked while that window is active is its child, so it comes up over that
// window without raising the main window.
void DialogWindowsTest::aDialogBelongsToTheWindowThatAsked() {
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    QtDialogHost host(&main);
    main.show();
    // Giving the Qt::Window flag makes the viewer a separate top-level window, even though it is a
    // child of main.
    QWidget viewer(&main, Qt::Window);
    viewer.setWindowTitle(QStringLiteral("viewer"));
    viewer.show();

    const QuestionSpec& form = questionSpec(QuestionMode::ExtendedBam);
    const struct Case {
        const char* what;
        std::function<void()> ask;
    } cases[] = {
        {"error", [&] { host.showError(errorLayout("TOK64", "a", "", "b", 256 | 8)); }},
        {"message", [&] { host.showMessage("TokenTable: something"); }},
        {"yes/no", [&] { host.askYesNo("Error", "Continue?", MessageIcon::Error); }},
        {"ok/cancel", [&] { host.askOkCancel("Question", "Really remove Error Info?"); }},
        {"question",
         [&] {
             QuestionRequest r;
             r.form = &form;
             r.message = form.message;
             host.showQuestion(r);
         }},
    };
    for (const Case& c : cases) {
        // Before each case the viewer must be the active window, because the dialog's parent is
        // taken from the window active at the time it is asked.
        viewer.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&viewer));
        QWidget* parent = nullptr;
        // The timer records the parent of whatever modal dialog is up after 20 ms and rejects it;
        // if no dialog is up by then, parent stays null and the check fails.
        QTimer::singleShot(20, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            parent = dialog ? dialog->parentWidget() : nullptr;
            if (auto* d = qobject_cast<QDialog*>(dialog))
                d->reject();
        });
        // The call blocks in its modal loop until the timer above closes the dialog.
        c.ask();
        QVERIFY2(parent == &viewer, c.what);
    }
    // "Really remove Error Info?" asks with the question icon.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The same timer pattern captures the message box icon before rejecting the box.
    QTimer::singleShot(20, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            icon = box->icon();
            box->reject();
        }
    });
    host.askOkCancel("Question", "Really remove Error Info?");
    QCOMPARE(icon, QMessageBox::Question);
}

QTEST_MAIN(DialogWindowsTest)
#include "DialogWindowsTest.moc"
