/*
 * Implements the main window. It owns the dialog host chain, the session, the listing engine and
 * the child windows, and it serves both as the listing's run host and as its text view. Each
 * command (load, extended open, drop, command line, list again) fills the listing's file list and
 * save folder. runListing then drives the listing, which calls back setProgress, setStatus,
 * showCurrentImage and processEvents; the listed text is copied into the view afterwards.
 * setCommandsEnabled brackets every run, and commandsEnabled_ is what drops, closing and listImage
 * test before acting. Settings are read once during construction and written back piecemeal
 * through session updates.
 */
#include "listing/TfMainForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <filesystem>

#include "container/Archive.h"
#include "container/ImageSource.h"
#include "listing/ChildWindows.h"
#include "listing/FileList.h"
#include "listing/ListingExport.h"
#include "listing/ListingFile.h"
#include "listing/ListingSave.h"
#include "listing/TfAbout.h"
#include "platform/Commands.h"
#include "platform/DisplayFont.h"
#include "platform/FindDialog.h"
#include "platform/FolderCollector.h"
#include "platform/HookedDialogHost.h"
#include "platform/ListingTextView.h"
#include "platform/QtDialogHost.h"
#include "platform/QtText.h"
#include "platform/TfExtendedOpen.h"
#include "platform/TfSelectFolder.h"
#include "platform/WindowRoles.h"
#include "screen/C64Screen.h"
#include "screen/ScreenSettings.h"
#include "settings/Platform.h"
#include "settings/SettingsLocation.h"
#include "settings/TfListerOptions.h"
#include "support/FolderSearch.h"

namespace qv::app {

namespace {

// colourHeader paints the byte ranges the listing gives it in this colour.
const QColor kBlue(0x00, 0x00, 0xFF);
// The widest line a listing has.
constexpr int kListingColumns = 80;
// The narrowest the window lets itself be made.
constexpr int kNarrowestWidth = 200;

// The messages produced while locating the settings file are appended for the caller, which shows
// them once the path is set.
std::string defaultSettingsFile(Dialogs& dialogs, std::vector<std::string>& messages) {
    const std::filesystem::path programDir = ss(QCoreApplication::applicationDirPath());
    SettingsFileSetup s = setUpSettingsFile(programDir, userConfigHome(), {}, dialogs);
    messages.insert(messages.end(), s.messages.begin(), s.messages.end());
    return s.file.string();
}

}  // namespace

// The order matters: the dialog hosts come before the session that uses them, the session before
// the listing that takes its options, and the actions before the child windows that are handed
// them.
TfMainForm::TfMainForm(const MainFormSetup& setup, QWidget* parent)
    : QMainWindow(parent), commandLine_(setup.images), runEventInterval_(setup.runEventInterval) {
    installWindowRoles();
    setWindowTitle(QStringLiteral("Quorvane"));
    setObjectName(QStringLiteral("TfMainForm"));
    // A host from the setup is borrowed, not owned; otherwise this window owns a QtDialogHost, and
    // a non-null qtDialogHost_ later tells code that real Qt dialogs are in use.
    if (setup.dialogHost) {
        dialogHost_ = setup.dialogHost;
    } else {
        qtDialogHost_ = std::make_unique<QtDialogHost>(this);
        dialogHost_ = qtDialogHost_.get();
    }
    if (setup.fileChooser) {
        fileChooser_ = setup.fileChooser;
    } else {
        qtFileChooser_ = std::make_unique<QtFileChooser>();
        fileChooser_ = qtFileChooser_.get();
    }
    // A question asked during a run comes after the path of its image is on show.
    hookedHost_ = std::make_unique<HookedDialogHost>(*dialogHost_, [this] {
        if (runShowing_)
            showRunPosition();
    });
    // The hooked host wraps whichever host was chosen and replaces dialogHost_, so every dialog
    // the session shows runs the hook first.
    dialogHost_ = hookedHost_.get();
    session_ = std::make_unique<Session>(*dialogHost_, setup.settingsFile);
    if (setup.settingsFile.empty()) {
        std::vector<std::string> messages;
        // The default path is set only when the setup names no file, and its messages go through
        // the session's dialogs, that is through the hooked host.
        session_->settings().setPath(defaultSettingsFile(session_->dialogs(), messages));
        for (const std::string& m : messages)
            session_->dialogs().message(m);
    }

    listing_ = std::make_unique<Listing>(session_->listerOptions(), session_->dialogs());
    listing_->setHost(this);
    listing_->setKeywords(v2Keywords(session_->tokens()));
    listing_->setLog(&sizeLog_);
    listing_->setGeosSink(&session_->catalogue());
    // "Copy as Unicode" needs the PETSCII of the listed lines.
    listing_->setKeepPetscii(true);

    buildWidgets();
    buildCommands();
    // The windows that live as long as the main window.
    selectFolder_ = new TfSelectFolder(*fileChooser_, session_->dialogs(), this);
    collector_ = new FolderCollector(this);
    about_ = new TfAbout(this);
    // A hint stays 5 seconds.
    for (QWidget* w : findChildren<QWidget*>())
        w->setToolTipDuration(5000);
    // loadSettings runs while windows_ is still null; the showCounts it calls skips rowsListed
    // because of that null check.
    loadSettings();
    ChildWindowsSetup childSetup;
    childSetup.owner = this;
    childSetup.session = session_.get();
    childSetup.fileChooser = fileChooser_;
    childSetup.selectFolder = selectFolder_;
    childSetup.listing = listing_.get();
    childSetup.workArounds = &workArounds_;
    childSetup.screenAction = screenAction_;
    childSetup.bamAction = bamAction_;
    childSetup.geosAction = geosAction_;
    // The radio button is read each time the callback runs, not copied now.
    childSetup.upperLower = [this] { return upperLower_->isChecked(); };
    // This limit is the platform text control's, which differs from maxText(), which gives the
    // listing's limit from the same settings.
    childSetup.maxText = [this] {
        return static_cast<std::size_t>(richEdit_.maximumText(kPlatformVersionCode));
    };
    childSetup.openImage = [this](const QString& path) { listImage(path); };
    windows_ = std::make_unique<ChildWindows>(childSetup);
    setAcceptDrops(true);
}

TfMainForm::~TfMainForm() {
    // With the host cleared, no further host callbacks from the listing reach this window while
    // its members are torn down.
    listing_->setHost(nullptr);
    // The view reads the listing's text where it lies.
    view_->clearText();
    // The child windows (catalogue, viewers, block map, collection) work on the session,
    // which goes with this window's members, before QWidget's destructor would delete
    // the children: they go first. One that takes others with it leaves a null pointer.
    QList<QPointer<QWidget>> windows;
    // The windows are gathered before any is deleted, because each deletion removes its entry from
    // children() in the middle of the walk.
    for (QObject* c : children()) {
        auto* w = qobject_cast<QWidget*>(c);
        if (w && w->isWindow())
            windows.push_back(w);
    }
    for (const QPointer<QWidget>& w : windows)
        delete w.data();
    // The GEOS document viewers are no window: they go with the child windows' owner.
    windows_.reset();
}

void TfMainForm::buildWidgets() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    // The path field is filled by showCurrentImage, showRunPosition, list and searchFolders; the
    // user cannot edit it.
    path_ = new QLineEdit(central);
    path_->setReadOnly(true);
    path_->setObjectName(QStringLiteral("path"));
    path_->setAccessibleName(QStringLiteral("Current image"));
    layout->addWidget(path_);

    auto* row = new QHBoxLayout;
    generate_ = new QCheckBox(QStringLiteral("Generate ASCII File"), central);
    generate_->setToolTip(
        QStringLiteral("Generate an ASCII File with the D64 Imagecontext in the "
                       "specified Path and with the specified Filename"));
    upperGraphics_ = new QRadioButton(QStringLiteral("Upper/Graphics"), central);
    upperGraphics_->setToolTip(
        QStringLiteral("Switch to Upper/Graphics Mode. Press List Button to list again."));
    upperLower_ = new QRadioButton(QStringLiteral("Upper/Lower"), central);
    upperLower_->setToolTip(
        QStringLiteral("Switch to Upper/Lower Mode. Press List Button to list again."));
    upperGraphics_->setChecked(true);
    // Only upperLower_ is connected: in the exclusive pair its toggled signal fires in both
    // directions, so the mode follows either button.
    connect(upperLower_, &QRadioButton::toggled, this, [this](bool on) {
        listing_->mode = on ? CharMode::UpperLower : CharMode::UpperGraphics;
    });
    abort_ = new QPushButton(QStringLiteral("Abort"), central);
    // Abort is hidden and disabled until setCommandsEnabled(false) or runStarted shows it.
    abort_->setVisible(false);
    abort_->setEnabled(false);
    abort_->setCursor(Qt::BusyCursor);
    connect(abort_, &QPushButton::clicked, this, &TfMainForm::pressAbort);
    row->addWidget(generate_);
    row->addWidget(upperGraphics_);
    row->addWidget(upperLower_);
    row->addStretch();
    row->addWidget(abort_);
    layout->addLayout(row);
    // These widgets are disabled together with the actions by setCommandsEnabled.
    commandWidgets_ = {generate_, upperGraphics_, upperLower_};

    view_ = new ListingTextView(central);
    view_->setObjectName(QStringLiteral("listing"));
    view_->setAccessibleName(QStringLiteral("Listing"));
    // The view refuses drops, so they reach this window's dragEnterEvent and dropEvent.
    view_->setAcceptDrops(false);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu* menu = listingMenu();
        // A fresh menu is built for each request and deleted when it closes; the shared actions it
        // shows belong to this window and survive it.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(view_->viewport()->mapToGlobal(p));
    });
    layout->addWidget(view_, 1);
    // The window's width is the user's: the row of options and "Abort" may be cut
    // off rather than widen it.
    central->setMinimumWidth(kNarrowestWidth);
    setCentralWidget(central);

    progress_ = new QProgressBar(this);
    progress_->setFixedWidth(100);
    progress_->setTextVisible(false);
    progress_->setAccessibleName(QStringLiteral("Progress"));
    // The 0 to 1 range with value 0 is the idle look; searchFolders sets 0 to 0 for Qt's busy
    // indicator and restores this afterwards.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    panel2_ = new QLabel(this);
    // The state panel is wide enough for the longest state text measured in its own font, plus 6
    // pixels.
    panel2_->setMinimumWidth(
        panel2_->fontMetrics().horizontalAdvance(QStringLiteral("Reversing...Time left:")) + 6);
    panel3_ = new QLabel(this);
    panel3_->setMinimumWidth(50);
    statusBar()->addWidget(progress_);
    statusBar()->addWidget(panel2_);
    // Stretch factor 1 gives the counts panel the rest of the status bar.
    statusBar()->addWidget(panel3_, 1);
}

void TfMainForm::buildCommands() {
    QStyle* st = style();
    // Every action made here is registered in commandActions_, so setCommandsEnabled disables it
    // during a run. A null slot means the caller connects the action itself.
    const auto action = [this](const QString& text, const QString& hint, const QIcon& icon,
                               void (TfMainForm::*slot)()) {
        auto* a = new QAction(commandIcon(icon), text, this);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        commandActions_.push_back(a);
        return a;
    };
    QAction* loadA =
        action(QStringLiteral("&Load..."), QStringLiteral("Load Images with Normal OpenDialog"),
               st->standardIcon(QStyle::SP_DialogOpenButton), &TfMainForm::load);
    QAction* loadExtA = action(QStringLiteral("Load &Extended..."),
                               QStringLiteral("Load Images using Extended OpenDialog"),
                               st->standardIcon(QStyle::SP_DirOpenIcon), &TfMainForm::openExtended);
    QAction* importA =
        action(QStringLiteral("&Import..."), QString(), QIcon(), &TfMainForm::importListing);
    QAction* saveA = action(QStringLiteral("&Save as..."), QStringLiteral("Save Imagecontext"),
                            st->standardIcon(QStyle::SP_DialogSaveButton), &TfMainForm::saveAs);
    QAction* exitA = action(QStringLiteral("E&xit"), QString(), QIcon(), nullptr);
    // Exit goes through close(), so closeEvent's busy checks and settings saving apply to it as
    // well.
    connect(exitA, &QAction::triggered, this, &QWidget::close);
    QAction* listA = action(QStringLiteral("&List"), QStringLiteral("List last Image again"),
                            st->standardIcon(QStyle::SP_BrowserReload), &TfMainForm::list);
    QAction* clearA =
        action(QStringLiteral("&Clear"), QStringLiteral("Clear List"),
               st->standardIcon(QStyle::SP_DialogResetButton), &TfMainForm::clearListing);
    // The three window toggles get no plain slot: they are connected below to handlers that take
    // the checked state.
    QAction* screenA =
        action(QStringLiteral("C64 &Screen..."), QStringLiteral("Show Original C64 Screen"),
               st->standardIcon(QStyle::SP_ComputerIcon), nullptr);
    QAction* geosA =
        action(QStringLiteral("&GEOS File Details..."), QStringLiteral("Show GEOS File Details"),
               st->standardIcon(QStyle::SP_FileDialogDetailedView), nullptr);
    QAction* bamA =
        action(QStringLiteral("&BAM..."),
               QStringLiteral("Show BAM, Diskerrors, BlockOwner, FileViewer and BlockViewer"),
               st->standardIcon(QStyle::SP_DriveFDIcon), nullptr);
    QAction* collectionA = action(QStringLiteral("C&ollection..."),
                                  QStringLiteral("Index, search and de-duplicate a collection"),
                                  QIcon(), &TfMainForm::showCollection);
    collectionA->setObjectName(QStringLiteral("actionCollection"));
    QAction* optionsA =
        action(QStringLiteral("&Options"), QStringLiteral("OptionsDialog"),
               st->standardIcon(QStyle::SP_FileDialogContentsView), &TfMainForm::showOptions);
    QAction* infoA =
        action(QStringLiteral("&Info"), QStringLiteral("Show Info"),
               st->standardIcon(QStyle::SP_MessageBoxInformation), &TfMainForm::showInfo);
    QAction* findA =
        action(QStringLiteral("&Find Text..."), QString(), QIcon(), &TfMainForm::findText);
    QAction* findNextA =
        action(QStringLiteral("Find &Next"), QString(), QIcon(), &TfMainForm::findNext);
    findAction_ = findA;
    // "Copy as Unicode": the selection with every C64 character as its own Unicode
    // character, from the listing's PETSCII (an imported file has none: its text).
    copyUnicodeAction_ = new QAction(QStringLiteral("Copy as &Unicode"), this);
    copyUnicodeAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    addAction(copyUnicodeAction_);
    connect(copyUnicodeAction_, &QAction::triggered, this, [this] {
        if (!view_->hasSelection())
            return;
        // An imported document carries no PETSCII, so the view's own text is used; otherwise the
        // listing converts the selection's start and end offsets.
        view_->copyText(imported_ ? view_->selectedText()
                                  : QString::fromStdString(listing_->unicodeText(
                                        view_->selectionStart(), view_->selectionEnd())));
    });
    setStandardShortcut(loadA, QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O));
    setStandardShortcut(saveA, QKeySequence::SaveAs,
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    setStandardShortcut(exitA, QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
    setStandardShortcut(listA, QKeySequence::Refresh, QKeySequence(Qt::Key_F5));
    setStandardShortcut(findA, QKeySequence::Find, QKeySequence(Qt::CTRL | Qt::Key_F));
    setStandardShortcut(findNextA, QKeySequence::FindNext, QKeySequence(Qt::Key_F3));
    screenAction_ = screenA;
    screenA->setObjectName(QStringLiteral("actionC64Screen"));
    connect(screenA, &QAction::triggered, this, &TfMainForm::toggleScreen);
    bamAction_ = bamA;
    bamA->setObjectName(QStringLiteral("actionBAM"));
    connect(bamA, &QAction::triggered, this, &TfMainForm::toggleBam);
    geosAction_ = geosA;
    geosA->setObjectName(QStringLiteral("actionGeosDetails"));
    connect(geosA, &QAction::triggered, this, &TfMainForm::toggleGeosDetails);
    // Checkable, so triggered passes the new checked state on to the toggle handlers.
    for (QAction* a : {screenA, geosA, bamA})
        a->setCheckable(true);
    loadA->setObjectName(QStringLiteral("actionLoad"));
    loadExtA->setObjectName(QStringLiteral("actionLoadExtended"));
    importA->setObjectName(QStringLiteral("actionImport"));
    saveA->setObjectName(QStringLiteral("actionSave"));
    listA->setObjectName(QStringLiteral("actionList"));
    clearA->setObjectName(QStringLiteral("actionClear"));
    optionsA->setObjectName(QStringLiteral("actionOptions"));
    infoA->setObjectName(QStringLiteral("actionInfo"));

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addActions({loadA, loadExtA, importA, saveA});
    file->addSeparator();
    file->addAction(exitA);
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->addActions({listA, clearA});
    tools->addSeparator();
    tools->addActions({screenA, geosA, bamA, collectionA});
    tools->addSeparator();
    tools->addActions({findA, findNextA});
    // The menu bar shows words; its two commands share the toolbar's handlers.
    for (QAction* a : {optionsA, infoA}) {
        QAction* m = menuBar()->addAction(a->text());
        connect(m, &QAction::triggered, a, &QAction::trigger);
        commandActions_.push_back(m);
    }
    // The menu bar's own entries, the File and Tools menus included, are disabled during a run as
    // well, so no menu opens then.
    for (QAction* a : menuBar()->actions())
        commandActions_.push_back(a);
    menuBar()->setToolTipDuration(5000);

    toolBar_ = addToolBar(QStringLiteral("Commands"));
    toolBar_->setObjectName(QStringLiteral("toolbar"));
    toolBar_->setMovable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar_->addActions({loadA, loadExtA});
    toolBar_->addSeparator();
    toolBar_->addActions({saveA, listA});
    for (QAction* a : {clearA, optionsA, screenA, geosA, bamA, infoA}) {
        toolBar_->addSeparator();
        toolBar_->addAction(a);
    }
}

void TfMainForm::loadSettings() {
    // The session loads its own settings first; the snapshot read next serves every setting this
    // window keeps.
    session_->load();
    const IniFile ini = session_->settings().readOrEmpty();
    mainSettings_ = MainFormSettings::load(ini);
    names_ = NamesSettings::load(ini);
    const std::string home = ss(QDir::homePath());
    loadStart_ = NamesSettings::startFolder(ini, "Lastload", home);
    importStart_ = NamesSettings::startFolder(ini, "Lastimport Main", home);
    richEdit_ = RichEditSettings::load(ini);
    workArounds_ = WorkAroundSettings::load(ini);
    // The listing's font first: the window's first width fits its lines.
    view_->setListingFont(listingFont());

    // Without a screen, room stays an invalid QSize (-1 by -1), and that is what startSize
    // receives.
    QSize room;
    if (const QScreen* sc = screen())
        room = sc->availableGeometry().size();
    // The default width is the one that fits the listing's 80 columns in the font just set.
    const WindowExtent size = MainFormSettings::startSize(
        ini, {fittedWidth(), MainFormSettings{}.height}, {room.width(), room.height()});
    resize(size.width, size.height);
    generate_->setChecked(mainSettings_.generateAscii);
    (mainSettings_.upperLower ? upperLower_ : upperGraphics_)->setChecked(true);
    // The mode is set here directly because the toggled handler fires only on a change: when
    // upperGraphics_ is already checked, no signal comes.
    listing_->mode = mainSettings_.upperLower ? CharMode::UpperLower : CharMode::UpperGraphics;
    // Only the owned Qt host has an error font to set; a borrowed host is left as it is.
    if (qtDialogHost_)
        qtDialogHost_->setErrorFont(displayFont(fonts()[FontSlot::ErrorDialogs]));
    showCounts();
}

QMenu* TfMainForm::listingMenu() {
    auto* menu = new QMenu(this);
    QAction* copy = menu->addAction(QStringLiteral("&Copy"), view_, &ListingTextView::copy);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(view_->hasSelection());
    menu->addAction(copyUnicodeAction_);
    // copyUnicodeAction_ also serves the window's shortcut, so the enabled state set here lasts
    // after the menu closes; its handler checks the selection again anyway.
    copyUnicodeAction_->setEnabled(view_->hasSelection());
    QAction* all =
        menu->addAction(QStringLiteral("Select &All"), view_, &ListingTextView::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    // Select All is available only when the view holds text.
    all->setEnabled(view_->textLength() > 0);
    menu->addSeparator();
    menu->addAction(findAction_);
    return menu;
}

void TfMainForm::toggleScreen(bool on) {
    windows_->toggleScreen(on);
}

void TfMainForm::toggleBam(bool on) {
    windows_->toggleBam(on);
}

void TfMainForm::toggleGeosDetails(bool on) {
    windows_->toggleGeosDetails(on);
}

// The width is widthForColumns(80) plus the central layout's left and right margins, 2 each as
// buildWidgets sets them: a view needing 640 pixels gives 644.
int TfMainForm::fittedWidth() const {
    const QMargins margins = centralWidget()->layout()->contentsMargins();
    return view_->widthForColumns(kListingColumns) + margins.left() + margins.right();
}

QFont TfMainForm::listingFont() const {
    return displayFont(session_->fonts()[FontSlot::MainForm]);
}

std::size_t TfMainForm::maxText() const {
    return richEdit_.listingLimit();
}

QString TfMainForm::statusText(StatusPanel panel) const {
    // Any panel other than State and Counts reads as an empty string.
    return panel == StatusPanel::State    ? panel2_->text()
           : panel == StatusPanel::Counts ? panel3_->text()
                                          : QString();
}

QString TfMainForm::pathText() const {
    return path_->text();
}

// --- RunHost --------------------------------------------------------------------

void TfMainForm::runStarted(int fileCount) {
    // A run of zero files still gets a 0 to 1 range, since 0 to 0 would make Qt show the busy
    // indicator.
    progress_->setRange(0, fileCount > 0 ? fileCount : 1);
    progress_->setValue(0);
    runShowing_ = true;
    shownProgress_ = 0;
    abort_->setVisible(true);
    abort_->setEnabled(true);
    // busyCursor_ keeps repeated run starts from stacking override cursors;
    // setCommandsEnabled(true) pops the one pushed here.
    if (!busyCursor_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        busyCursor_ = true;
    }
}

// During a run the bar and the path field take the newest position and path only when
// pending input is handled: a progress bar repaints itself at once on most changes, a
// line edit lays its text out again, and the run sets both for every image.
void TfMainForm::setProgress(int position) {
    // During a run the position is only stored; showRunPosition puts it on the bar.
    if (runShowing_)
        shownProgress_ = position;
    else
        progress_->setValue(position);
}

void TfMainForm::setStatus(StatusPanel panel, const std::string& text) {
    QLabel* label = panel == StatusPanel::State    ? panel2_
                    : panel == StatusPanel::Counts ? panel3_
                                                   : nullptr;
    // An unknown panel is ignored.
    if (!label)
        return;
    label->setText(qs(text));
    // Outside a run ("Copying...", "Reversing...") the window handles no input for
    // seconds at a time: the text is drawn now. During a run it shows with the next
    // handling of input.
    if (!runShowing_)
        label->repaint();
}

void TfMainForm::showCurrentImage(const std::string& path) {
    if (runShowing_) {
        // The path waits, flagged as pending, until showRunPosition puts it in the field.
        shownPath_ = path;
        pathPending_ = true;
    } else {
        path_->setText(qs(path));
    }
}

void TfMainForm::showOpening(const std::string& path) {
    showCurrentImage(path);
}

void TfMainForm::showRunPosition() {
    progress_->setValue(shownProgress_);
    // The flag spares the line edit a relayout when no new path came since the last showing.
    if (pathPending_) {
        path_->setText(qs(shownPath_));
        pathPending_ = false;
    }
}

void TfMainForm::processEvents() {
    // A run asks once per image, tens of thousands of times a second. Handling pending
    // input every runEventInterval milliseconds (20 unless a test asks otherwise)
    // answers "Abort" as quickly as anyone can see.
    if (eventsHandled_.isValid() && eventsHandled_.elapsed() < runEventInterval_)
        return;
    if (runShowing_)
        showRunPosition();
    QApplication::processEvents();
    // The timer restarts only after the input is handled, so the time spent handling it doesn't
    // count toward the next interval.
    eventsHandled_.start();
}

void TfMainForm::runFinished() {
    // The last stored position and path are put on show before runShowing_ is cleared; after that,
    // the setters write straight through.
    showRunPosition();
    runShowing_ = false;
    progress_->setValue(0);
    // Abort stays visible and the busy cursor stays on until setCommandsEnabled(true) ends the
    // run's bracket.
    abort_->setEnabled(false);
}

// --- ListingView ----------------------------------------------------------------

void TfMainForm::setUpdates(bool on) {
    if (on)
        view_->resumeUpdates();
    else
        view_->suspendUpdates();
}

void TfMainForm::clearText() {
    // The listing's lines stay indexed: a run that appended indexes only its own.
    view_->clearShown();
    view_->setDefaultColour(Qt::black);
}

bool TfMainForm::setText(const std::string& text, std::size_t length) {
    view_->showText(text, length);
    // The view takes any text, so this reports success in every case.
    return true;
}

std::size_t TfMainForm::textLength() const {
    return view_->textLength();
}

void TfMainForm::colourHeader(std::size_t start, std::size_t end) {
    view_->colourBytes(start, end, kBlue);
}

void TfMainForm::applyListingFont() {
    view_->setListingFont(listingFont());
    // After a font change, the view returns to the start of the listing.
    view_->moveToStart();
}

void TfMainForm::setAbortEnabled(bool on) {
    abort_->setEnabled(on);
    // Outside a run the button shows only while the blue colouring can be aborted.
    abort_->setVisible(on || !commandsEnabled_);
}

// --- Commands -------------------------------------------------------------------

void TfMainForm::setCommandsEnabled(bool on) {
    commandsEnabled_ = on;
    for (QAction* a : commandActions_)
        a->setEnabled(on);
    for (QWidget* w : commandWidgets_)
        w->setEnabled(on);
    // Abort is visible exactly while the commands are disabled. Re-enabling greys it and restores
    // the busy cursor if runStarted set one.
    abort_->setVisible(!on);
    if (on) {
        abort_->setEnabled(false);
        if (busyCursor_) {
            QApplication::restoreOverrideCursor();
            busyCursor_ = false;
        }
    }
}

void TfMainForm::showCounts() {
    // The counts panel shows the listing's text for it.
    panel3_->setText(qs(listing_->statusPanel3()));
    // The catalogue's rows of the run, and their count.
    if (windows_)
        windows_->rowsListed();
}

void TfMainForm::finishLoadStatus() {
    panel2_->setText(qs(listing_->finishStatusPanel2()));
    showCounts();
}

void TfMainForm::copyListingToWindow() {
    // imported_ is cleared only when the copy succeeds, so a failed copy leaves Copy as Unicode
    // reading the view's text.
    if (listing_->copyToWindow(*this, maxText()))
        imported_ = false;
}

void TfMainForm::showAppended(std::size_t from) {
    // A from of 0 is a fresh listing with nothing to scroll to, and a from at or past the end
    // means nothing was appended. For example, a listing of 1200 bytes grown to 3000 puts the
    // caret at 1200 and that line at the top.
    if (from == 0 || from >= listing_->text().size())
        return;
    view_->setCaret(from);
    view_->showLineAtTop(view_->lines().lineOf(view_->caret()));
}

void TfMainForm::runListing(RunKind runKind) {
    // The size is taken before the run, so showAppended can scroll to the first appended line.
    const std::size_t from = listing_->text().size();
    // What the run's archives hold that is not listed is told once, after the run.
    std::vector<std::string> notes;
    listing_->setArchiveNotes([&notes](const std::string& note) { notes.push_back(note); });
    const int listed = listing_->listFiles(runKind);
    // The callback refers to the local notes, so it is removed before notes goes out of scope.
    listing_->setArchiveNotes(nullptr);
    copyListingToWindow();
    if (!notes.empty())
        session_->dialogs().message(archiveNotesMessage(notes));
    showAppended(from);
    view_->setFocus();
    // A failed save has shown its error dialog already.
    saveGeneratedListing(*listing_, runKind, listed, generate_->isChecked(), options(),
                         session_->dialogs());
}

void TfMainForm::load() {
    const QStringList files =
        fileChooser_->openFiles(this, QStringLiteral("Open..."), qs(loadStart_), loadFilter());
    // A cancelled dialog leaves the listing as it was.
    if (files.isEmpty())
        return;
    loadFiles(files);
}

void TfMainForm::loadFiles(const QStringList& files) {
    std::vector<std::string> paths;
    for (const QString& f : files)
        paths.push_back(ss(f));
    if (paths.empty())
        return;
    // The screen's updates are held for the whole run, and endUpdate(true) is called on the only
    // way out.
    windows_->screen().beginUpdate();
    // The run's save folder comes from the first path only.
    std::string saveDir = session_->runSaveFolder(paths[0]);
    listAsNewListing(std::move(paths), std::move(saveDir), RunKind::Load);
    windows_->screen().endUpdate(true);
    showCounts();
}

void TfMainForm::listAsNewListing(std::vector<std::string> files, std::string saveDir,
                                  RunKind runKind) {
    // The old listing is cleared before the run; if the listing's buffer is then invalid, the
    // command ends without disabling anything.
    clearListing();
    if (!listing_->text().valid())
        return;
    setCommandsEnabled(false);
    listing_->fileList = locateAll(files);
    listing_->saveDir = std::move(saveDir);
    runListing(runKind);
    finishLoadStatus();
    // The last-load folder is recorded only when a run left a current image, so an empty run keeps
    // the previous start folder.
    if (!listing_->currentImage().empty()) {
        names_.lastLoad = imageFolder(listing_->currentImage());
        loadStart_ = names_.lastLoad;
        (void)session_->settings().update("MainForm", [this](IniFile& ini) {
            NamesSettings::writeLastLoad(ini, names_.lastLoad);
        });
    }
    setCommandsEnabled(true);
}

void TfMainForm::openExtended() {
    // The dialog is made once and kept, so it remembers its state between openings.
    if (!extendedOpen_)
        extendedOpen_ = new TfExtendedOpen(this);
    const int treeWidth = FileListSettings::load(session_->settings().readOrEmpty()).width;
    // beginUpdate comes before the dialog, and endUpdate follows whether or not the dialog was
    // confirmed.
    windows_->screen().beginUpdate();
    // The listing is cleared only once the dialog is confirmed: Cancel keeps it.
    if (extendedOpen_->run(treeWidth)) {
        const std::string chosen = session_->saveFolder();
        listAsNewListing(
            extendedOpen_->resultList(),
            !chosen.empty() ? chosen : withTrailingSeparator(extendedOpen_->selectedFolder()),
            RunKind::Extended);
    }
    windows_->screen().endUpdate(true);
    showCounts();
}

void TfMainForm::listImage(const QString& path) {
    // Requests from the collection are ignored during a run or with an empty path.
    if (!commandsEnabled_ || path.isEmpty())
        return;
    loadFiles({path});
    // The main window is raised because the collection window is not held above it.
    showInFront(this);
}

void TfMainForm::showCollection() {
    windows_->showCollection();
}

void TfMainForm::importListing() {
    const QString file = fileChooser_->openFile(this, QStringLiteral("Import Quorvane Files..."),
                                                qs(importStart_), kImportFilter);
    if (file.isEmpty())
        return;
    // The cursor and the view's updates are paired: no return lies between setting and restoring
    // them.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    view_->suspendUpdates();
    view_->setDefaultColour(Qt::black);
    // The namespace qualification reaches the free import function, not this member of the same
    // name.
    const ImportResult r = qv::importListing(ss(file), maxText(), *dialogHost_, temporaryFolder());
    if (r.outcome != ImportOutcome::Cancelled) {
        // The view is cleared only once the import was not cancelled, so Cancel leaves it as it
        // was.
        view_->clearText();
        view_->setListingFont(listingFont());
        if (r.outcome == ImportOutcome::Loaded) {
            view_->showDocument(r.document);
            view_->moveToStart();
            imported_ = true;
            panel2_->setText(QStringLiteral("Import"));
            panel3_->setText(QFileInfo(file).fileName());
            names_.lastImportMain = folderPart(ss(file));
            importStart_ = names_.lastImportMain;
            (void)session_->settings().update("MainForm", [this](IniFile& ini) {
                NamesSettings::writeLastImportMain(ini, names_.lastImportMain);
            });
        } else {
            // A failed load leaves the view cleared and imported_ false.
            session_->dialogs().message("MainForm: Error loading Text to RichEdit");
            imported_ = false;
        }
    }
    view_->resumeUpdates();
    QApplication::restoreOverrideCursor();
}

void TfMainForm::saveAs() {
    SaveAsSource source;
    source.bufferValid = listing_->text().valid();
    source.buffer = listing_->text().text();
    source.imported = imported_;
    if (imported_)
        source.windowPlainText = view_->plainCp437();
    if (!hasSomethingToSave(source)) {
        session_->dialogs().message(kNothingToSave);
        return;
    }
    const std::optional<FileChooser::SaveChoice> choice =
        fileChooser_->saveFile(this, QStringLiteral("Save as..."), qs(listing_->saveDir),
                               kSaveAsFilter, QStringLiteral("txt"));
    if (!choice)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SaveAsFormat format = saveAsFormat(choice->filterIndex);
    // The view's document is built only for the rich text format.
    if (format == SaveAsFormat::RichText)
        source.windowDocument = view_->toDocument();
    const RtfRepair repair =
        rtfRepairFor(fonts()[FontSlot::MainForm], workArounds_, source.windowDocument.font.name);
    saveListingAs(ss(choice->path), format, source, repair, session_->dialogs());
    QApplication::restoreOverrideCursor();
}

void TfMainForm::list() {
    // With no current image, there is nothing to list again; only the counts are refreshed.
    if (listing_->currentImage().empty()) {
        showCounts();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    path_->setText(qs(listing_->currentImage()));
    const std::size_t from = listing_->text().size();
    windows_->screen().beginUpdate();
    const bool ok = listing_->listAgain();
    windows_->screen().endUpdate(true);
    if (!ok) {
        // A failed relisting may clear the current image, and the path field follows it.
        if (listing_->currentImage().empty())
            path_->clear();
    } else {
        // Only a listing of more than 100 images disables the commands for the copy: 101 images
        // do, 100 do not.
        const bool longCopy = listing_->imagesListed() > 100;
        if (longCopy)
            setCommandsEnabled(false);
        copyListingToWindow();
        showAppended(from);
        if (longCopy)
            setCommandsEnabled(true);
    }
    QApplication::restoreOverrideCursor();
    view_->setFocus();
    finishLoadStatus();
}

void TfMainForm::clearListing() {
    // The view's updates are suspended around clearing, so the cleared text is repainted once.
    view_->suspendUpdates();
    view_->clearText();
    view_->resumeUpdates();
    listing_->clear();
    windows_->screen().clear();
    imported_ = false;
    panel2_->clear();
    showCounts();
}

void TfMainForm::showOptions() {
    if (!optionsDialog_) {
        // The dialog is made once and kept; each opening gets the current image and the last-load
        // folder anew.
        optionsDialog_ = new TfListerOptions(*session_, *selectFolder_, *fileChooser_, this);
    }
    optionsDialog_->setCurrentImage(listing_->currentImage(), names_.lastLoad);
    if (optionsDialog_->exec() == QDialog::Accepted) {
        applyChangedFonts(optionsDialog_->changedFonts());
        // The screen is redrawn only when the charset ROM actually changed.
        if (applyCharsetRom(windows_->screen(), options().charsetRom))
            windows_->screen().render();
    }
}

void TfMainForm::applyChangedFonts(int changedBits) {
    // Each changed font is applied only where its bit is set; the child windows decide for their
    // own bits.
    if (changedBits & fontBit(FontSlot::MainForm)) {
        view_->setListingFont(listingFont());
    }
    if ((changedBits & fontBit(FontSlot::ErrorDialogs)) && qtDialogHost_)
        qtDialogHost_->setErrorFont(displayFont(fonts()[FontSlot::ErrorDialogs]));
    if (windows_)
        windows_->applyFonts(changedBits);
}

void TfMainForm::showInfo() {
    about_->exec();
}

void TfMainForm::findText() {
    if (!find_) {
        find_ = new FindDialog(this);
        // The find dialog deletes itself on close and is made again on the next request.
        find_->setAttribute(Qt::WA_DeleteOnClose);
        connect(find_, &FindDialog::findNext, this, &TfMainForm::onFindNext);
    }
    showInFront(find_);
}

void TfMainForm::findNext() {
    // Find Next with no search text yet opens the dialog instead.
    if (find_ && !find_->text().isEmpty())
        onFindNext();
    else
        findText();
}

void TfMainForm::onFindNext() {
    if (!find_)
        return;
    if (view_->findText(find_->text(), find_->matchCase(), find_->wholeWord()))
        return;
    // With the real dialogs the message carries the exclamation icon.
    if (qtDialogHost_)
        QMessageBox::warning(find_, QStringLiteral("Quorvane"), QStringLiteral("Text not found!"));
    else
        session_->dialogs().message("Text not found!");
}

void TfMainForm::dropPaths(const QStringList& paths) {
    // Drops during a run are ignored, the same as dragEnterEvent refusing them.
    if (!commandsEnabled_)
        return;
    std::vector<std::string> items;
    for (const QString& p : paths)
        items.push_back(ss(p));
    // Dropped items are sorted as a whole, unlike the command line, which keeps its given order.
    FolderCollector::Result found = searchFolders(items, true);
    if (!found.aborted)
        listAsOneRun(std::move(found.files), dropSaveFolder(items, session_->saveFolder()));
}

FolderCollector::Result TfMainForm::searchFolders(const std::vector<std::string>& items,
                                                  bool sortAll) {
    // The folders are walked on the search's worker thread; meanwhile the window
    // shows where the search is and "Abort" stops it.
    setCommandsEnabled(false);
    abort_->setEnabled(true);
    // A 0 to 0 range makes the bar Qt's busy indicator while the number of files is unknown.
    progress_->setRange(0, 0);
    panel2_->setText(QStringLiteral("Searching..."));
    // The progress connection lives only for this search and is removed as soon as collect
    // returns.
    const QMetaObject::Connection c = connect(
        collector_, &FolderCollector::progress, this, [this](int files, const QByteArray& folder) {
            panel3_->setText(QString::number(files) + QStringLiteral(" File(s) found"));
            path_->setText(QFile::decodeName(folder));
        });
    FolderCollector::Result found = collector_->collect(items, sortAll);
    disconnect(c);
    progress_->setRange(0, 1);
    progress_->setValue(0);
    panel2_->setText(found.aborted ? QStringLiteral("Search aborted") : QString());
    path_->clear();
    // The commands come back whether the search finished or was aborted.
    setCommandsEnabled(true);
    showCounts();
    return found;
}

void TfMainForm::listAsOneRun(std::vector<std::string> files, std::string saveDir) {
    // Unlike listAsNewListing, nothing is cleared: the run appends to the current listing.
    if (!commandsEnabled_ || !listing_->text().valid())
        return;
    listing_->fileList = locateAll(files);
    listing_->saveDir = std::move(saveDir);
    setCommandsEnabled(false);
    windows_->screen().beginUpdate();
    runListing(RunKind::Drop);
    windows_->screen().endUpdate(true);
    finishLoadStatus();
    setCommandsEnabled(true);
}

void TfMainForm::pressAbort() {
    // A running folder search takes the abort first; only otherwise does the listing get the
    // press.
    if (collector_->busy()) {
        collector_->abort();
        return;
    }
    if (listing_->pressAbort()) {
        // The fifth press while the run no longer reacts gives the window back.
        setCommandsEnabled(true);
        // Suspensions may nest, so updates are resumed until none is left.
        while (view_->updatesSuspended())
            view_->resumeUpdates();
    }
}

void TfMainForm::finishStartUp() {
    // The About window shows at start-up only when the work-around settings ask for it, at 306 by
    // 267 pixels, centred on its screen.
    if (workArounds_.showAboutAtStart(kPlatformVersionCode)) {
        about_->showOnceAtStartUp();
        about_->resize(306, 267);
        const QRect screen = about_->screen() ? about_->screen()->availableGeometry() : QRect();
        if (screen.isValid())
            about_->move(screen.center() - about_->rect().center());
    }
    about_->setStartUpFinished();
    // The fonts were applied with the settings; the listing gets the focus.
    view_->setFocus();
    // Command-line images are listed only after start-up has finished.
    listCommandLineImages();
}

void TfMainForm::listCommandLineImages() {
    // Files are listed in the order given, folders searched as a dropped folder is.
    const std::vector<std::string> items = commandLinePaths(commandLine_);
    if (items.empty())
        return;
    FolderCollector::Result found = searchFolders(items, false);
    // Missing paths are reported even when other files were found.
    if (!found.missing.empty())
        session_->dialogs().message(missingPathsMessage(found.missing));
    if (found.aborted || found.files.empty())
        return;
    std::string saveDir = dropSaveFolder(items, session_->saveFolder());
    listAsOneRun(std::move(found.files), std::move(saveDir));
}

bool TfMainForm::event(QEvent* event) {
    // The hints of the commands show as tool-tips only: shown in the status bar they
    // would hide its panels (the run state, the counts) while the pointer rests on a
    // button or a menu item.
    if (event->type() == QEvent::StatusTip)
        return true;
    // The block map is told each time the main window becomes active.
    if (event->type() == QEvent::WindowActivate && windows_)
        windows_->mainWindowActivated();
    return QMainWindow::event(event);
}

void TfMainForm::closeEvent(QCloseEvent* event) {
    // Closing is refused during a run or while a child window is still exporting.
    if (!commandsEnabled_ || windows_->busy()) {
        event->ignore();
        return;
    }
    mainSettings_.width = width();
    mainSettings_.height = height();
    mainSettings_.generateAscii = generate_->isChecked();
    mainSettings_.upperLower = upperLower_->isChecked();
    (void)session_->settings().update("MainForm", [this](IniFile& ini) {
        mainSettings_.save(ini);
        if (extendedOpen_ && extendedOpen_->opened())
            FileListSettings{extendedOpen_->treeWidth()}.save(ini);
        // The catalogue's keys only once they were read.
        windows_->saveCatalogueSettings(ini);
    });
    // The token table editor's size, once the table was loaded for the file viewer.
    if (session_->tokens().fullyLoaded()) {
        const TokenTableSettings size = session_->tokens().sizeSettings();
        (void)session_->settings().update("TokenTable",
                                          [&size](IniFile& ini) { size.saveSize(ini); });
    }
    windows_->saveViewerSettings();
    if (find_)
        find_->close();
    // Windows that are not held above the main window are closed last, so the program can end.
    windows_->closeDetached();
    event->accept();
}

void TfMainForm::dragEnterEvent(QDragEnterEvent* event) {
    // Only URL drops are accepted, and only while no run is going.
    if (commandsEnabled_ && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfMainForm::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Non-local URLs are skipped, and an empty list still reaches dropPaths, which then
        // searches no items.
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    event->acceptProposedAction();
    dropPaths(paths);
}

}  // namespace qv::app
