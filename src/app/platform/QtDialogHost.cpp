/*
 * Shows the program's questions, reports and file dialogs with Qt widgets and picks the window
 * each one belongs to. owner() tries, in order, an open modal dialog, the window set by the
 * outermost live AskingWindow (a function-local static that all instances share), the active
 * window, and then parent_. Question dialogs are cached per mode in questions_. Each is made on
 * first use, moved under whichever window asks, and deleted by that window or by the host's
 * destructor. QtFileChooser wraps QFileDialog, and qtFilter and filterSuffix turn the program's
 * filter strings into the toolkit's form.
 */
#include "platform/QtDialogHost.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

#include "platform/QtText.h"
#include "platform/TfErrorDialog.h"
#include "platform/TfFileDialog.h"

namespace qv::app {

// Parts are taken in description/pattern pairs, and an unpaired last part is dropped. Example:
// "Bitmap (*.BMP)|*.BMP" gives the patterns "*.BMP *.bmp" and the description "Bitmap", so the
// result is "Bitmap (*.BMP *.bmp)". Entries are joined by ";;". An empty filter splits into one
// part, so the loop never runs and the result is empty.
QString qtFilter(const std::string& filter) {
    const QStringList parts = qs(filter).split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString pattern = parts[i + 1];
        QStringList patterns;
        for (const QString& p : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            patterns << p;
            // The lower-case copy is added only when it differs, so patterns already in lower case
            // are not listed twice.
            if (p.toLower() != p)
                patterns << p.toLower();
        }
        // The toolkit reads the patterns from the last parentheses of the description.
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        // The description's own parentheses are cut off so that the generated list is the last one
        // in the entry.
        if (open >= 0)
            description = description.left(open).trimmed();
        out << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

// Only the first "*." is looked at, and letters and digits are gathered after it. With "Bitmap
// (*.BMP *.bmp)" the suffix is "BMP", and the next character is a blank, so the result is "bmp".
// With "*.*" nothing is gathered and '*' follows, so the result is empty. A suffix that runs to
// the end of the string is accepted.
QString filterSuffix(const QString& filter) {
    const qsizetype star = filter.indexOf(QStringLiteral("*."));
    if (star < 0)
        return {};
    QString suffix;
    for (qsizetype i = star + 2; i < filter.size() && filter[i].isLetterOrNumber(); ++i)
        suffix += filter[i];
    const qsizetype end = star + 2 + suffix.size();
    // "*.*" and patterns such as "*.D64*" name no single extension.
    if (end < filter.size() && filter[end] != QLatin1Char(' ') && filter[end] != QLatin1Char(')'))
        return {};
    return suffix.toLower();
}

QtDialogHost::QtDialogHost(QWidget* parent) : parent_(parent) {}
QtDialogHost::~QtDialogHost() {
    // The windows the parent has not deleted yet (a null pointer for those it has).
    for (QPointer<TfFileDialog>& dialog : questions_)
        delete dialog.data();
}

namespace {
QPointer<QWidget>& askingWindow() {
    // QPointer turns null if the registered window is destroyed, so current() never returns a
    // deleted widget.
    static QPointer<QWidget> window;
    return window;
}
}  // namespace

// A nested AskingWindow leaves the outer window in place, and the destructor puts back what was
// there before. The outermost one therefore restores null, and nested ones restore the same
// window. window() stores the top-level window, not the widget passed in.
AskingWindow::AskingWindow(QWidget* window) : previous_(askingWindow()) {
    // A command that another window's command runs reports to the window the user
    // worked in.
    if (!previous_)
        askingWindow() = window ? window->window() : nullptr;
}

AskingWindow::~AskingWindow() {
    askingWindow() = previous_;
}

QWidget* AskingWindow::current() {
    return askingWindow().data();
}

QWidget* QtDialogHost::owner() const {
    // A window just closed may still count as active for a moment: only one on the
    // screen asks.
    for (QWidget* w : {QApplication::activeModalWidget(), AskingWindow::current(),
                       QApplication::activeWindow()}) {
        // A hidden window is skipped, so a window that has just closed cannot become the owner.
        if (w && w->isVisible())
            return w;
    }
    return parent_;
}

QuestionReply QtDialogHost::showQuestion(const QuestionRequest& request) {
    // The form's mode selects one of the 8 cached dialog slots.
    const auto index = static_cast<std::size_t>(request.form->mode);
    QWidget* asker = owner();
    // When the question is asked from the cached dialog itself or from one of its children,
    // parenting the dialog to the asker would place it inside itself, so the main parent is used
    // instead.
    if (questions_[index] && (asker == questions_[index] || questions_[index]->isAncestorOf(asker)))
        asker = parent_;  // never inside itself
    if (!questions_[index])
        questions_[index] = new TfFileDialog(request.form->mode, asker);
    TfFileDialog& dialog = *questions_[index];
    // The window is kept for the program run and goes with whichever window asks; the
    // one it belongs to then deletes it (and a later question makes it anew).
    if (dialog.parentWidget() != asker)
        dialog.setParent(asker, dialog.windowFlags());
    dialog.prepare(request);
    // This pops one override cursor, so a busy cursor set around the work does not show over the
    // modal question.
    QApplication::restoreOverrideCursor();
    dialog.exec();
    return dialog.reply();
}

int QtDialogHost::showError(const ErrorLayout& layout) {
    // The error dialog is built for each report and freed when the call returns; its result code
    // is returned as is.
    TfErrorDialog dialog(layout, errorFont_, owner());
    dialog.exec();
    return dialog.result();
}

void QtDialogHost::showMessage(const std::string& text) {
    QMessageBox::information(owner(), QStringLiteral("Quorvane"), qs(text));
}

bool QtDialogHost::askOkCancel(const std::string& caption, const std::string& text) {
    // A box captioned "Question" asks one ("Really remove Error Info?"); the others
    // inform before going on.
    QMessageBox box(caption == "Question" ? QMessageBox::Question : QMessageBox::Information,
                    qs(caption), qs(text), QMessageBox::Ok | QMessageBox::Cancel, owner());
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

MessageAnswer QtDialogHost::askYesNoCancel(const std::string& caption, const std::string& text) {
    // Cancel is the default button, and any other result, such as the box being closed, maps to
    // Cancel.
    const auto b = QMessageBox::warning(owner(), qs(caption), qs(text),
                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                        QMessageBox::Cancel);
    return b == QMessageBox::Yes  ? MessageAnswer::Yes
           : b == QMessageBox::No ? MessageAnswer::No
                                  : MessageAnswer::Cancel;
}

bool QtDialogHost::askYesNo(const std::string& caption, const std::string& text, MessageIcon icon) {
    QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Question,
                    qs(caption), qs(text), QMessageBox::Yes | QMessageBox::No, owner());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> QtDialogHost::askSaveFile(const SaveFileRequest& request) {
    QFileDialog dialog(owner(), qs(request.caption), qs(request.folder), qtFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The default suffix is appended when the typed name has no extension.
    dialog.setDefaultSuffix(qs(request.defaultExtension));
    dialog.selectFile(qs(request.proposedName));
    // A cancelled dialog, or one that returns no file, gives nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ss(dialog.selectedFiles().front());
}

std::optional<std::string> QtDialogHost::askText(const std::string& caption,
                                                 const std::string& prompt,
                                                 const std::string& preset) {
    QInputDialog box(owner());
    box.setWindowTitle(qs(caption));
    box.setLabelText(qs(prompt));
    box.setTextValue(qs(preset));
    // The text field wide enough for the preset (a whole path, for "Other Name"),
    // within the screen.
    if (auto* field = box.findChild<QLineEdit*>()) {
        // The preset's width plus a 24-pixel margin, capped at 80% of the screen's available
        // width. For example, a 900-pixel path on a 1000-pixel screen gets min(924, 800) = 800.
        // Without a screen, no cap applies.
        const int text = field->fontMetrics().horizontalAdvance(qs(preset)) + 24;
        const QScreen* screen = box.screen();
        const int widest = screen ? screen->availableGeometry().width() * 8 / 10 : text;
        field->setMinimumWidth(std::min(text, widest));
    }
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return ss(box.textValue());
}

QStringList QtFileChooser::openFiles(QWidget* parent, const QString& caption, const QString& folder,
                                     const std::string& filter) {
    return QFileDialog::getOpenFileNames(parent, caption, folder, qtFilter(filter));
}

QString QtFileChooser::openFile(QWidget* parent, const QString& caption, const QString& folder,
                                const std::string& filter) {
    return QFileDialog::getOpenFileName(parent, caption, folder, qtFilter(filter));
}

FileChooser::SaveChoice QtFileChooser::openFileWithFilter(QWidget* parent, const QString& caption,
                                                          const QString& folder,
                                                          const std::string& filter) {
    QFileDialog dialog(parent, caption, folder, qtFilter(filter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // indexOf yields -1 when the selected filter is not among the dialog's filters.
    return {dialog.selectedFiles().front(),
            static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter()))};
}

QString QtFileChooser::chooseFolder(QWidget* parent, const QString& caption, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, caption, start);
}

std::optional<FileChooser::SaveChoice> QtFileChooser::saveFile(QWidget* parent,
                                                               const QString& caption,
                                                               const QString& folder,
                                                               const std::string& filter,
                                                               const QString& defaultSuffix) {
    QFileDialog dialog(parent, caption, folder, qtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // A name typed without an extension gets the one of the chosen filter, so that the
    // file's name and its format agree.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, defaultSuffix](const QString& chosen) {
                         const QString suffix = filterSuffix(chosen);
                         dialog.setDefaultSuffix(suffix.isEmpty() ? defaultSuffix : suffix);
                     });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QStringList filters = dialog.nameFilters();
    SaveChoice c;
    c.path = dialog.selectedFiles().front();
    c.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    // A selected filter that is not found falls back to the first one, so saveFile never returns
    // -1.
    if (c.filterIndex < 0)
        c.filterIndex = 0;
    return c;
}

}  // namespace qv::app
