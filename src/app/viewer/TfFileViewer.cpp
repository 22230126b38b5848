/*
 * Runs the "File Viewer" window, which shows a block map file, a single block or an imported file
 * as a dump or a detokenized BASIC listing, both in a ListingTextView and on its own C64 screen. A
 * dump is built in order: beginContent clears and holds the screen, addDumpRows appends CR LF
 * lines to buffer_ and rows to the screen, and finishContent shows the buffer, releases the screen
 * and sets state_. The state_ field decides which commands are enabled, through viewerGroups. It
 * also decides where Detokenize, List again and Save take their data from: files_ with bamRow_ for
 * block map content, or importPath_ for an import. A failed show goes through showFailure, which
 * empties the status fields, sets the state to Empty and applies default groups.
 */
#include "viewer/TfFileViewer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/Dialogs.h"
#include "listing/ListingExport.h"
#include "listing/PetsciiConversion.h"
#include "platform/Commands.h"
#include "platform/DisplayFont.h"
#include "platform/ListingTextView.h"
#include "platform/QtDialogHost.h"
#include "platform/QtText.h"
#include "screen/ScreenSettings.h"
#include "screen/TfC64Screen.h"
#include "session/Session.h"
#include "settings/WindowSettings.h"
#include "support/CodePage.h"
#include "support/Files.h"
#include "viewer/Detokenizer.h"
#include "viewer/TfFileViewerOptions.h"

namespace qv::app {
namespace {

// Pairs of "label|pattern" entries. The chooser reports the chosen pair's index: 0 to 2 are text
// imports and 3 or 4 are programs, which is the split importFile tests.
constexpr const char* kImportFilter =
    "Quorvane ASCII Files (*.TXT)|*.TXT|Quorvane RTF Files (*.RTF)|*.RTF|All Text Files "
    "(*.*)|*.*|Program (*.PRG)|*.PRG|All Program Files (*.*)|*.*";
// Indices 0 to 2 are text formats handed to saveAsFormat. Index 3 saves a program with its start
// address and index 4 saves one without, as saveAs tests.
constexpr const char* kSaveFilter =
    "ASCII (DOS) Textfile (*.TXT)|*.TXT|ANSI (Windows) Textfile (*.TXT)|*.TXT|Richtext "
    "(*.RTF)|*.RTF|Program (*.PRG)|*.PRG|Program without Startaddress (*.PRG)|*.PRG";
constexpr int kTellFile = errorflag::TellImage;  // OK only, the file name alone
// The viewer's own reports ("TOK64") are captioned "TOK64: Error...".
constexpr int kTellTok64 = kTellFile | errorflag::NoFileCaption;

// An empty file gives an empty vector, not nullopt. Only a failed open or a stream error while
// reading gives nullopt.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // istreambuf_iterator reads raw bytes without skipping whitespace, and each char is converted
    // to uint8_t on insertion.
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return bytes;
}

// The error_code overload returns false instead of throwing for missing or inaccessible paths. A
// directory also gives false.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Gives all 256 byte values their convertChar result in the chosen case mode. The table is handed
// to both the dump and the detokenizer options.
CharMap asciiMap(bool upperLower) {
    CharMap map{};
    const CharMode mode = upperLower ? CharMode::UpperLower : CharMode::UpperGraphics;
    for (int c = 0; c < 256; ++c)
        map[static_cast<std::size_t>(c)] = convertChar(static_cast<std::uint8_t>(c), mode, true);
    return map;
}

// Unpacks 0xRRGGBB. For example, 0x1F80C0 gives red 31, green 128 and blue 192.
QColor rgbColour(Rgb c) {
    return QColor(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>(c & 0xFF));
}

}  // namespace

TfFileViewer::TfFileViewer(Session& session, FileChooser& chooser, QWidget* parent)
    : QMainWindow(parent, Qt::Window), session_(session), chooser_(chooser) {
    setObjectName(QStringLiteral("TfFileViewer"));
    setWindowTitle(QStringLiteral("File Viewer"));
    // The view draws only the rows it shows: a file of thousands of blocks shown as
    // one line of characters opens as quickly as a short one.
    view_ = new ListingTextView(this);
    view_->setObjectName(QStringLiteral("fileViewerText"));
    view_->setAccessibleName(QStringLiteral("File Viewer"));
    // Escape in the view sets abort_. runDetokenizer hands this flag to the Detokenizer, and its
    // pending-input hook processes events so the key can arrive during a run.
    view_->escapeHook = [this] { abort_ = true; };
    setCentralWidget(view_);
    // Each panel at least as wide as what it typically shows in the window's font: the
    // window cannot be made narrower than its panels, so none is cut off.
    const int widths[3] = {120, 120, 50};
    const char* const samples[3] = {"Fileoffset: $00000", "Startaddress: $0000", "Simons BASIC"};
    // Each panel's minimum width is the larger of its floor and the sample text width plus both
    // margins and 8 px. For example, a sample measuring 110 px with margin 0 gives max(120, 118) =
    // 120.
    for (int i = 0; i < 3; ++i) {
        status_[i] = new QLabel(this);
        status_[i]->setMinimumWidth(std::max(widths[i], status_[i]->fontMetrics().horizontalAdvance(
                                                            QString::fromLatin1(samples[i])) +
                                                            2 * status_[i]->margin() + 8));
        status_[i]->setObjectName(QStringLiteral("status%1").arg(i + 1));
        // Only the third panel gets stretch factor 1, so it takes any spare width.
        statusBar()->addWidget(status_[i], i == 2 ? 1 : 0);
    }
    screen_ = new TfC64Screen(TfC64Screen::FileViewerScreen, session_.dialogs(), chooser_, this);
    // Unchecking emits toggled(false). Because the screen is already hidden by then,
    // toggleC64Screen does not close it a second time.
    connect(screen_, &TfC64Screen::closed, this, [this](int) { screenAction_->setChecked(false); });
    connect(screen_, &TfC64Screen::columnsSwitchRequested, this, &TfFileViewer::columnsSwitched);
    // buildCommands must run first, because applyGroups dereferences the action pointers it
    // creates. Default-constructed groups are the same ones showFailure uses.
    buildCommands();
    applyGroups({});
    resize(348, 297);
}

TfFileViewer::~TfFileViewer() = default;

// The tooltip defaults to the menu text without '&', so "&Clear" becomes "Clear". The status tip
// copies whichever tooltip results.
void TfFileViewer::buildCommands() {
    QStyle* st = style();
    const auto action = [this](const QString& text, const QString& hint, const QIcon& icon) {
        auto* a = new QAction(commandIcon(icon), text, this);
        a->setToolTip(hint.isEmpty() ? QString(text).remove(QLatin1Char('&')) : hint);
        a->setStatusTip(a->toolTip());
        return a;
    };
    QAction* saveA = action(QStringLiteral("&Save as..."), QString(),
                            st->standardIcon(QStyle::SP_DialogSaveButton));
    setStandardShortcut(saveA, QKeySequence::SaveAs,
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(saveA, &QAction::triggered, this, &TfFileViewer::saveAs);
    QAction* importA = action(QStringLiteral("&Import..."), QString(), QIcon());
    setStandardShortcut(importA, QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(importA, &QAction::triggered, this, &TfFileViewer::importFile);
    QAction* clearA =
        action(QStringLiteral("&Clear"), QString(), st->standardIcon(QStyle::SP_DialogResetButton));
    connect(clearA, &QAction::triggered, this, &TfFileViewer::clearContent);
    screenAction_ =
        action(QStringLiteral("C64 &Screen..."), QStringLiteral("Show Original C64 Screen"),
               st->standardIcon(QStyle::SP_ComputerIcon));
    screenAction_->setCheckable(true);
    connect(screenAction_, &QAction::toggled, this, &TfFileViewer::toggleC64Screen);
    detokenizeAction_ =
        action(QStringLiteral("&Detokenize..."), QStringLiteral("Detokenize BASIC files"),
               st->standardIcon(QStyle::SP_FileDialogDetailedView));
    detokenizeAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(detokenizeAction_, &QAction::triggered, this, &TfFileViewer::detokenize);
    listAction_ = action(QStringLiteral("&List"), QStringLiteral("List again"),
                         st->standardIcon(QStyle::SP_BrowserReload));
    setStandardShortcut(listAction_, QKeySequence::Refresh, QKeySequence(Qt::Key_F5));
    connect(listAction_, &QAction::triggered, this, &TfFileViewer::listAgain);
    wordWrapAction_ = action(QStringLiteral("&WordWrap"), QString(), QIcon());
    wordWrapAction_->setCheckable(true);
    // The box is checked before the toggled signal is connected, so the view is set to match
    // directly on the next line.
    wordWrapAction_->setChecked(true);
    view_->setWordWrap(true);
    connect(wordWrapAction_, &QAction::toggled, this, &TfFileViewer::setWordWrap);
    stayOnTopAction_ = action(QStringLiteral("Stay On &Top"), QStringLiteral("Stay on top"),
                              st->standardIcon(QStyle::SP_TitleBarShadeButton));
    stayOnTopAction_->setCheckable(true);
    connect(stayOnTopAction_, &QAction::toggled, this, &TfFileViewer::setStayOnTop);
    optionsAction_ = action(QStringLiteral("&Options"), QStringLiteral("Show File Viewer Options"),
                            st->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(optionsAction_, &QAction::triggered, this, &TfFileViewer::editOptions);
    // These four actions take their tooltip as object name; for example, the detokenize action
    // becomes "Detokenize BASIC files".
    for (QAction* a : {screenAction_, detokenizeAction_, listAction_, wordWrapAction_})
        a->setObjectName(a->toolTip());

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addActions({importA, saveA});
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->addActions({listAction_, clearA, detokenizeAction_, screenAction_});
    tools->addSeparator();
    tools->addActions({wordWrapAction_, stayOnTopAction_});
    menuBar()->addAction(optionsAction_);

    QToolBar* bar = addToolBar(QStringLiteral("File Viewer"));
    bar->setMovable(false);
    bar->addActions({saveA, clearA});
    bar->addSeparator();
    bar->addActions({screenAction_, detokenizeAction_, listAction_, wordWrapAction_});
    bar->addSeparator();
    bar->addActions({optionsAction_, stayOnTopAction_});
}

// setChecked emits toggled only when the value changes, so setWordWrap is also called directly to
// make the view match even when the setting equals the current check. prepared_ is set last, after
// every setting is applied.
void TfFileViewer::prepare(const IniFile& ini) {
    const FileViewerWindowSettings s = FileViewerWindowSettings::load(ini);
    resize(s.width, s.height);
    stayOnTopAction_->setChecked(s.stayOnTop);
    wordWrapAction_->setChecked(s.wordWrap);
    setWordWrap(s.wordWrap);
    lastImport_ = s.lastImport;
    screen_->applyFileViewerSettings(ini);
    screen_->screen().setPalette(loadC64Palette(ini));
    applyCharsetRom(screen_->screen(), session_.listerOptions().charsetRom);
    applyFont();
    prepared_ = true;
}

// Mirrors prepare. The column mode comes from the C64 screen rather than from this window.
void TfFileViewer::saveSettings(IniFile& ini) const {
    FileViewerWindowSettings s;
    s.width = width();
    s.height = height();
    s.stayOnTop = stayOnTopAction_->isChecked();
    s.wordWrap = wordWrapAction_->isChecked();
    s.c64Screen80 = screen_->screen().columns80();
    s.lastImport = lastImport_;
    s.save(ini);
}

// Capacity grows in steps of the line plus 10000 bytes, so most appends do not reallocate; the +2
// counts the CR LF. For example, with size 5000, capacity 5010 and a 20-byte line, 5022 exceeds
// 5010, so 15020 is reserved.
void TfFileViewer::appendLine(std::string_view line) {
    if (buffer_.capacity() < buffer_.size() + line.size() + 2)
        buffer_.reserve(buffer_.size() + line.size() + 10000);
    buffer_.append(line);
    buffer_ += "\r\n";
}

// Updates are suspended while the text is replaced, so the view redraws once. This function
// returns true in every case.
bool TfFileViewer::showBuffer() {
    view_->suspendUpdates();
    view_->clearText();
    view_->showText(buffer_, buffer_.size());
    applyFont();
    view_->resumeUpdates();
    return true;
}

// Applying the font also moves the view back to the start of the text.
void TfFileViewer::applyFont() {
    view_->setListingFont(displayFont(session_.fonts()[FontSlot::FileViewer]));
    view_->moveToStart();
}

// beginUpdate holds the screen until finishContent calls endUpdate, so the screen is not redrawn
// row by row while rows are added.
void TfFileViewer::beginContent() {
    const bool lower = upperLower();
    screen_->screen().setUpperLower(lower);
    screen_->screen().beginUpdate();
    screen_->screen().clear();
    view_->clearText();
    resetBuffer();
}

// Each row goes both into buffer_ and onto the C64 screen. The text view shows nothing of it until
// showBuffer runs.
void TfFileViewer::addDumpRows(const std::vector<DumpRow>& rows) {
    for (const DumpRow& row : rows) {
        appendLine(row.text);
        screen_->screen().addLine(row.screen, true);
    }
}

// The window is shown and raised before the held screen is released. The state changes only on
// success.
bool TfFileViewer::finishContent(ViewerState state) {
    const bool ok = showBuffer();
    show();
    raise();
    screen_->screen().endUpdate(false);
    if (!ok) {
        showFailure();
        return false;
    }
    setState(state);
    return true;
}

// The buffer and the shown text are left as they are. Only the labels, the state and the enabled
// commands are reset.
void TfFileViewer::showFailure() {
    for (QLabel* l : status_)
        l->clear();
    state_ = ViewerState::Empty;
    applyGroups({});
}

DumpOptions TfFileViewer::dumpOptions() const {
    return DumpOptions::fromViewer(session_.viewerOptions(), asciiMap(upperLower()));
}

// Fields are numbered 1 to 3 and map to status_[0] to status_[2]. Other numbers are ignored here
// and give an empty string in status().
void TfFileViewer::setStatus(int field, const QString& text) {
    if (field >= 1 && field <= 3)
        status_[field - 1]->setText(text);
}

QString TfFileViewer::status(int field) const {
    return field >= 1 && field <= 3 ? status_[field - 1]->text() : QString();
}

// viewerGroups maps the state to which of the four state-dependent actions are enabled.
void TfFileViewer::setState(ViewerState state) {
    state_ = state;
    applyGroups(viewerGroups(state));
}

void TfFileViewer::applyGroups(const ViewerGroups& g) {
    screenAction_->setEnabled(g.c64Screen);
    detokenizeAction_->setEnabled(g.detokenize);
    listAction_->setEnabled(g.list);
    wordWrapAction_->setEnabled(g.wordWrap);
}

// bamRow_ -1 marks that no block map row is held. Only block map or single block states fall back
// to Empty; an imported state keeps its state although its text is cleared.
void TfFileViewer::forgetBlockMapFile() {
    view_->clearText();
    resetBuffer();
    bamRow_ = -1;
    if (fromBlockMap(state_) || state_ == ViewerState::SingleBlock)
        showFailure();
}

void TfFileViewer::importFile() {
    const AskingWindow asking(this);
    const FileChooser::SaveChoice choice = chooser_.openFileWithFilter(
        this, QStringLiteral("Import Quorvane Files..."), qs(lastImport_), kImportFilter);
    if (choice.path.isEmpty())
        return;
    const std::string path = ss(choice.path);
    // Without the filter (a chooser that cannot tell), the extension decides.
    const bool program = choice.filterIndex >= 0
                             ? choice.filterIndex >= 3
                             : choice.path.endsWith(QStringLiteral(".prg"), Qt::CaseInsensitive);
    // Choosing either Program filter (index 3 or 4) imports a binary program. Any other filter
    // imports text.
    const bool ok = program ? importProgram(path) : importText(path);
    // The import folder is remembered only after a successful import.
    if (ok)
        lastImport_ = folderPart(path);
}

bool TfFileViewer::importProgram(const std::string& path) {
    if (!fileExists(path)) {
        session_.dialogs().showError("ViewImportFile", path, "", "File not found...", kTellFile);
        showFailure();
        return false;
    }
    const std::optional<std::vector<std::uint8_t>> bytes = readWholeFile(path);
    if (!bytes) {
        session_.dialogs().showError("ViewFile", path, "", "Failed to open File...", kTellFile);
        showFailure();
        return false;
    }
    if (bytes->size() < 2) {
        // Too short to carry a start address: nothing is listed.
        showFailure();
        return false;
    }
    // The path and the start text are kept for List again, Detokenize and Save as.
    importPath_ = path;
    char start[32];
    // The start address is little-endian. For example, the bytes 0x01 0x08 give "Startaddress:
    // $0801".
    std::snprintf(start, sizeof start, "Startaddress: $%04X", (*bytes)[0] | ((*bytes)[1] << 8));
    importStartText_ = start;
    beginContent();
    setStatus(1, QStringLiteral("Import"));
    setStatus(2, qs(importStartText_));
    setStatus(3, QFileInfo(qs(path)).fileName());
    // The whole file, including its two address bytes, is handed to dumpRows.
    addDumpRows(dumpRows(*bytes, dumpOptions()));
    return finishContent(ViewerState::ImportedProgram);
}

bool TfFileViewer::importText(const std::string& path) {
    if (!fileExists(path)) {
        session_.dialogs().showError("ViewImportTextFile", path, "", "File not found...",
                                     kTellFile);
        showFailure();
        return false;
    }
    // The main window's text limit applies when a source is set; otherwise the limit is 20000000.
    const std::size_t limit = maxText_ ? maxText_() : 20000000;
    const ImportResult r =
        qv::importListing(path, limit, session_.dialogs().host(), temporaryFolder());
    // A cancelled import returns without a report and without changing the state or the text.
    if (r.outcome == ImportOutcome::Cancelled)
        return false;
    if (r.outcome != ImportOutcome::Loaded) {
        session_.dialogs().message("TOK64: Error loading Text to RichEdit");
        showFailure();
        return false;
    }
    importPath_ = path;
    // buffer_ receives the document's text, while the view shows the document itself.
    buffer_ = r.document.text;
    view_->showDocument(r.document);
    applyFont();
    setStatus(1, QStringLiteral("Import"));
    setStatus(2, QString());
    setStatus(3, QFileInfo(qs(path)).fileName());
    show();
    setState(ViewerState::ImportedText);
    return true;
}

// Detokenizes from bytes when they are given, as for block map files, or otherwise from path. The
// full token table is reloaded on each run and its BASIC mode is stored in mode_. abort_ is
// cleared first so that an earlier Escape does not stop this run. The result is true only when
// r.result is 0, but text set by a failed run is still shown.
bool TfFileViewer::runDetokenizer(std::string_view displayName,
                                  const std::vector<std::uint8_t>* bytes, const std::string& path) {
    mode_ = session_.loadFullTokenTable(ss(QCoreApplication::applicationDirPath()));
    const bool lower = upperLower();
    Detokenizer detok(
        session_.tokens(), session_.viewerOptions().startAddresses,
        DetokenizeOptions::fromViewer(session_.viewerOptions(), mode_, lower, asciiMap(lower)));
    detok.setDialogs(&session_.dialogs());
    detok.setScreen(&screen_->screen());
    abort_ = false;
    detok.setAbortFlag(&abort_);
    detok.setPendingInput([] { QApplication::processEvents(); });
    screen_->screen().setUpperLower(lower);
    screen_->screen().clear();
    screen_->screen().beginUpdate();
    resetBuffer();
    view_->clearText();
    view_->setFocus();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const DetokenizeResult r = bytes ? detok.detokenize(*bytes, std::string(displayName))
                                     : detok.detokenizeFile(path, std::string(displayName));
    QApplication::restoreOverrideCursor();
    if (r.textSet) {
        buffer_ = r.text;
        view_->suspendUpdates();
        view_->setDefaultColour(rgbColour(r.defaultColour));
        view_->clearText();
        view_->showText(buffer_, buffer_.size());
        const auto& colours = session_.tokens().tokenColours;
        // Each record colours the byte range [offset, offset + length) with an entry of the token
        // colour table. Negative or out-of-range colour indices are skipped.
        for (const ColourRecord& c : r.colours) {
            if (c.colour >= 0 && static_cast<std::size_t>(c.colour) < colours.size())
                view_->colourBytes(c.offset, c.offset + c.length,
                                   rgbColour(colours[static_cast<std::size_t>(c.colour)]));
        }
        view_->resumeUpdates();
        applyFont();
    }
    if (r.statusName)
        setStatus(3, qs(*r.statusName));
    screen_->screen().endUpdate(false);
    return r.result == 0;
}

// Block map content is fetched from files_. The state becomes BamFile before the run and
// BamFileListed only if the run succeeds. An imported program is re-read from importPath_. Any
// other state does nothing.
void TfFileViewer::detokenize() {
    const AskingWindow asking(this);
    if (fromBlockMap(state_)) {
        std::optional<std::vector<std::uint8_t>> bytes =
            files_ ? files_->fileBytes(bamRow_) : std::nullopt;
        if (!bytes) {
            showFailure();
            return;
        }
        setState(ViewerState::BamFile);
        show();
        // The pointer refers to the local optional, which outlives this call.
        if (runDetokenizer(files_->displayName(bamRow_), &*bytes, {}))
            setState(ViewerState::BamFileListed);
    } else if (fromImportedProgram(state_)) {
        if (!fileExists(importPath_)) {
            showFailure();
            session_.dialogs().showError("ViewImportFile", importPath_, "", "File not found...",
                                         kTellFile);
            return;
        }
        setState(ViewerState::ImportedProgram);
        setStatus(1, QStringLiteral("Import"));
        setStatus(2, qs(importStartText_));
        if (runDetokenizer(importPath_, nullptr, importPath_))
            setState(ViewerState::ImportedProgramListed);
    }
}

// In the Nothing case the function returns without touching the state. Any failure, including a
// cancelled text import, ends in showFailure.
void TfFileViewer::listAgain() {
    const AskingWindow asking(this);
    bool ok = true;
    switch (listAgainFor(state_)) {
        case ListAgain::BlockMapFile:
            ok = files_ && files_->showFile(bamRow_);
            break;
        case ListAgain::ProgramImport:
            ok = importProgram(importPath_);
            break;
        case ListAgain::TextImport:
            ok = importText(importPath_);
            break;
        case ListAgain::Nothing:
            return;
    }
    if (!ok)
        showFailure();
}

// The state and the enabled commands are left unchanged. The buffer is restarted with 10000 bytes
// reserved.
void TfFileViewer::clearContent() {
    view_->clearText();
    buffer_ = std::string();
    buffer_.reserve(10000);
    for (QLabel* l : status_)
        l->clear();
    screen_->screen().clear();
}

// Block map states, except DetokenizeRequest, are saved by files_. An imported program is copied
// from disk, skipping its first two bytes when the start address is left out; a 1026-byte file
// therefore writes 1024 bytes. Any other state is reported as not savable.
bool TfFileViewer::saveProgramAs(const std::string& target, bool withStartAddress) {
    if (fromBlockMap(state_) && state_ != ViewerState::DetokenizeRequest) {
        if (files_ && files_->saveProgram(bamRow_, withStartAddress, target))
            return true;
        showFailure();
        return false;
    }
    if (fromImportedProgram(state_)) {
        if (!fileExists(importPath_)) {
            showFailure();
            session_.dialogs().showError("TOK64", importPath_, "", "File not found...", kTellTok64);
            return false;
        }
        const std::optional<std::vector<std::uint8_t>> bytes = readWholeFile(importPath_);
        const std::size_t skip = withStartAddress ? 0 : 2;
        // A file shorter than the bytes to skip cannot be copied; for example, a 1-byte file saved
        // without its start address.
        if (!bytes || bytes->size() < skip) {
            session_.dialogs().showError("TOK64", importPath_, target,
                                         "Error while copying from File...",
                                         errorflag::OkOnly | errorflag::NoFileCaption);
            return false;
        }
        const std::string_view rest(reinterpret_cast<const char*>(bytes->data()) + skip,
                                    bytes->size() - skip);
        if (!writeFileAtomically(target, rest)) {
            session_.dialogs().showError("TOK64", target, "", "Error while creating Save File...",
                                         kTellTok64);
            return false;
        }
        return true;
    }
    session_.dialogs().showError("TOK64", importPath_, "", "Cannot save File to C64 Program...",
                                 kTellTok64);
    return false;
}

void TfFileViewer::saveAs() {
    const AskingWindow asking(this);
    const std::optional<FileChooser::SaveChoice> choice =
        chooser_.saveFile(this, QStringLiteral("Save as..."), qs(session_.saveFolder()),
                          kSaveFilter, QStringLiteral("rtf"));
    if (!choice)
        return;
    const std::string target = ss(choice->path);
    if (choice->filterIndex >= 3) {
        (void)saveProgramAs(target, choice->filterIndex == 3);
        return;
    }
    // The text formats take the window's current text. The rich-text document is built only when
    // the rich-text format is chosen.
    SaveAsSource source;
    source.imported = true;
    source.windowPlainText = view_->plainCp437();
    const SaveAsFormat format = saveAsFormat(choice->filterIndex);
    if (format == SaveAsFormat::RichText)
        source.windowDocument = view_->toDocument();
    const RtfRepair repair = rtfRepairFor(session_.fonts()[FontSlot::FileViewer], workArounds_,
                                          source.windowDocument.font.name);
    saveListingAs(target, format, source, repair, session_.dialogs(), "TOK64", kTellTok64);
}

// Called both from the action's toggled signal and directly; the check state is synced either way.
// The system's wheel scroll line count is passed on to the screen.
void TfFileViewer::toggleC64Screen(bool on) {
    if (screenAction_->isChecked() != on)
        screenAction_->setChecked(on);
    if (on)
        screen_->showScreen(QApplication::wheelScrollLines());
    else if (screen_->isVisible())
        screen_->close();
}

void TfFileViewer::setWordWrap(bool on) {
    if (wordWrapAction_->isChecked() != on)
        wordWrapAction_->setChecked(on);
    view_->setWordWrap(on);
}

// Changing a window flag hides a visible window, so it is shown again if it was visible.
void TfFileViewer::setStayOnTop(bool on) {
    if (stayOnTopAction_->isChecked() != on)
        stayOnTopAction_->setChecked(on);
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        show();
}

void TfFileViewer::editOptions() {
    if (TfFileViewerOptions::edit(session_, this, &chooser_,
                                  ss(QCoreApplication::applicationDirPath())))
        applyViewerOptions();
}

void TfFileViewer::applyViewerOptions() {
    screen_->screen().setTextLimit(session_.viewerOptions().c64ScreenMaxText);
}

// The hook runs only when the window gains activation, not when it loses it.
void TfFileViewer::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && activated_)
        activated_();
}

// Only states ordered after SingleBlock are rebuilt. Their content is cleared and produced again
// by List again or Detokenize, as rerunAfterColumnSwitch selects.
void TfFileViewer::columnsSwitched(bool eighty) {
    const bool refill = state_ > ViewerState::SingleBlock;
    screen_->switchColumns(eighty, refill);
    if (!refill)
        return;
    const Rerun rerun = rerunAfterColumnSwitch(state_);
    clearContent();
    if (rerun == Rerun::ListAgain)
        listAgain();
    else if (rerun == Rerun::Detokenize)
        detokenize();
}

}  // namespace qv::app
