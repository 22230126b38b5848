/*
 * A modal open-files dialog. The left pane stacks the search panel, a list of places and a folder
 * browser on a read-only QFileSystemModel that shows directories only; the file tree sits on the
 * right. Selecting a folder, pressing Search or pressing Enter in the mask starts FileSearch,
 * whose folderChanged and fileMatched signals fill the tree's EodTreeModel; finished stops the
 * animation and may tick every file. prepareOpening has to run before each showing: it refreshes
 * the places, roots the browser from the initial location, clears the last results and selects the
 * last searched folder again. done stops any search, then copies the ticked paths into resultList_
 * before the model is cleared.
 */
#include "platform/TfExtendedOpen.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/EodTreeModel.h"
#include "platform/EodTreeView.h"
#include "platform/FileSearch.h"
#include "platform/TfEODFileList.h"
#include "platform/TfEODSearch.h"
#include "support/FolderSearch.h"

namespace qv::app {

namespace {

// The tree's width when the stored one does not fit, and the room the browser with
// the search panel takes beside it.
constexpr int kFallbackTreeWidth = 376;
// Left-pane width used in the first sizing. Minus 40, it is also the pane's smallest allowed
// width.
constexpr int kBrowserWidth = 324;

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// Paths go to the non-Qt search and settings code as the file system's local bytes.
// QFile::decodeName turns them back.
std::string bytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The first mounted network volume (NFS, SMB, SSHFS, WebDAV), or empty.
QString networkMount() {
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        // Lower-cased so that, for example, "NFS4" still matches "nfs". The contains tests also
        // catch prefixed types such as "fuse.sshfs".
        const QByteArray type = v.fileSystemType().toLower();
        if (type.startsWith("nfs") || type.startsWith("cifs") || type.startsWith("smb") ||
            type.contains("sshfs") || type.contains("davfs"))
            return v.rootPath();
    }
    return {};
}

// The places of the browser from the volumes mounted now.
std::vector<BrowserPlace> currentPlaces() {
    std::vector<MountedVolume> volumes;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        // Volumes that are invalid or not ready are left out of the places.
        if (v.isValid() && v.isReady())
            volumes.push_back(
                {bytes(v.rootPath()), v.device().toStdString(), v.name().toStdString()});
    }
    return browserPlaces(bytes(QDir::homePath()), volumes);
}

}  // namespace

TfExtendedOpen::TfExtendedOpen(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Open files..."));
    setObjectName(QStringLiteral("TfExtendedOpen"));
    setSizeGripEnabled(true);

    searchPanel_ = new TfEODSearch(this);
    // Home, the file system's root and the mounted volumes, as a file dialog offers
    // them: choosing one roots the browser there.
    auto* placesLabel = new QLabel(QStringLiteral("P&laces:"), this);
    places_ = new QListWidget(this);
    places_->setAccessibleName(QStringLiteral("Places:"));
    placesLabel->setBuddy(places_);
    // About five text rows tall, plus 8 pixels for the frame.
    places_->setMaximumHeight(places_->fontMetrics().height() * 5 + 8);
    // Both a click and activation (Enter or a double click) re-root the browser. If both fire, the
    // second call only roots at the same folder again.
    connect(places_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { choosePlace(places_->row(item)); });
    connect(places_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choosePlace(places_->row(item)); });
    auto* browseLabel = new QLabel(QStringLiteral("&Browse for folder:"), this);
    fsModel_ = new QFileSystemModel(this);
    // Drives adds the drive roots on Windows. The dot entries are hidden, so the tree never shows
    // "." or "..".
    fsModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    fsModel_->setReadOnly(true);
    browser_ = new QTreeView(this);
    browser_->setModel(fsModel_);
    browser_->setHeaderHidden(true);
    // Only the name column stays visible. Size, type and date are hidden.
    for (int c = 1; c < fsModel_->columnCount(); ++c)
        browser_->hideColumn(c);
    browser_->setAccessibleName(QStringLiteral("Browse for folder:"));
    browseLabel->setBuddy(browser_);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(searchPanel_);
    leftLayout->addWidget(placesLabel);
    leftLayout->addWidget(places_);
    leftLayout->addWidget(browseLabel);
    leftLayout->addWidget(browser_, 1);

    fileList_ = new TfEODFileList(this);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->addWidget(left);
    splitter_->addWidget(fileList_);
    // The 2-pixel strip between them sets the tree's width.
    splitter_->setHandleWidth(2);
    splitter_->setChildrenCollapsible(false);
    // When the dialog is resized, the file tree takes all the extra width and the left pane keeps
    // its width.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    // Never narrower than the mask box needs to show the whole mask.
    left->setMinimumWidth(std::max(kBrowserWidth - 40, left->minimumSizeHint().width()));
    // The left pane's minimum, set just above, is at least 284 pixels (kBrowserWidth minus 40), or
    // more when the mask box needs more. browserWidth reads it back. After every drag of the
    // handle the tree is clamped to the screen.
    connect(splitter_, &QSplitter::splitterMoved, this, &TfExtendedOpen::keepTreeWithinScreen);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter_, 1);
    layout->addWidget(buttons);

    search_ = new FileSearch(this);
    EodTreeModel* model = fileList_->model();
    // The search reports paths as QByteArray bytes, and the lambdas hand them to the model as
    // std::string.
    connect(search_, &FileSearch::folderChanged, this,
            [model](const QByteArray& f) { model->folderChanged(f.toStdString()); });
    connect(search_, &FileSearch::fileMatched, this,
            [model](const QByteArray& f, const QByteArray& n) {
                model->fileMatched(f.toStdString(), n.toStdString());
            });
    connect(search_, &FileSearch::finished, this, &TfExtendedOpen::searchFinished);
    connect(model, &EodTreeModel::selectedCountChanged, searchPanel_,
            &TfEODSearch::setSelectedCount);
    connect(fileList_, &TfEODFileList::abortRequested, search_, &FileSearch::abort);
    connect(searchPanel_, &TfEODSearch::searchClicked, this, &TfExtendedOpen::searchAgain);
    connect(searchPanel_, &TfEODSearch::pickClicked, this, &TfExtendedOpen::pick);
    // A change of the browser's current folder may start a search at once; see selectionChanged.
    connect(browser_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfExtendedOpen::selectionChanged);
    // Starts at 324 + 376 + 30 = 730 by 560 pixels. The first prepareOpening replaces the width.
    resize(kBrowserWidth + kFallbackTreeWidth + 30, 560);
}

TfExtendedOpen::~TfExtendedOpen() {
    // Stops a running search before the dialog's children, the model among them, are destroyed
    // after this body.
    search_->abort();
}

int TfExtendedOpen::screenWidth() const {
    const QScreen* sc = screen();
    // With no screen the limit is 1 << 20 pixels, so in practice nothing gets clamped.
    return sc ? sc->availableGeometry().width() : 1 << 20;
}

int TfExtendedOpen::treeWidth() const {
    return fileList_->width();
}

int TfExtendedOpen::browserWidth() const {
    return std::max(kBrowserWidth, splitter_->widget(0)->minimumWidth());
}

void TfExtendedOpen::keepTreeWithinScreen() {
    QList<int> sizes = splitter_->sizes();
    // Example: a 1920-pixel screen, a 324-pixel browser and a 1700-pixel tree. Since 2024 ≥ 1920,
    // the tree becomes 1920 − 324 − 1 = 1595 and the left pane gets the rest of the old total.
    if (sizes.size() == 2 && sizes[1] + browserWidth() >= screenWidth()) {
        const int total = sizes[0] + sizes[1];
        sizes[1] = screenWidth() - browserWidth() - 1;
        sizes[0] = total - sizes[1];
        splitter_->setSizes(sizes);
    }
}

void TfExtendedOpen::prepareOpening(int width) {
    // Sizing happens only on the first opening. Later openings keep whatever size the user left.
    if (!opened_) {
        opened_ = true;
        // Example: a stored width of 2000 with a 324-pixel browser on a 1920-pixel screen gives
        // 2324 > 1920, so 376 is used. A width of 0 or less also falls back to 376.
        if (width <= 0 || browserWidth() + width > screenWidth())
            width = kFallbackTreeWidth;
        // The 30 pixels leave room for the margins and the splitter handle.
        resize(browserWidth() + width + 30, height());
        splitter_->setSizes({browserWidth(), width});
    }
    // Volumes may have been mounted or removed since the last opening, so the places are rebuilt
    // each time.
    showPlaces(currentPlaces());
    chooseRoot();
    searchPanel_->setSelectedCount(0);
    // Matches and the ticked result from the previous opening are dropped before the new one.
    fileList_->model()->clear();
    resultList_.clear();
    searchPanel_->stopAnimation();
    fileList_->setSearching(false);
    // The folder searched last is selected again when the browser shows it (its root
    // may have moved since); the first selection then searches only when an initial
    // location is set and the folder has no subfolders. Else nothing is selected, and
    // "Search" searches the root.
    browser_->selectionModel()->clearCurrentIndex();
    firstSelection_ = false;
    const QString last = QFile::decodeName(lastSearchFolder_.c_str());
    // The folder is selected again only if it still exists and lies under the root just chosen.
    // Otherwise nothing is selected.
    if (!lastSearchFolder_.empty() && QFileInfo(last).isDir() &&
        withinRoot(fsModel_->index(QFileInfo(last).absoluteFilePath()))) {
        // firstSelection_ is true only during this call. setCurrentIndex makes selectionChanged
        // run synchronously and see the flag.
        firstSelection_ = true;
        selectFolder(last);
        firstSelection_ = false;
    }
}

bool TfExtendedOpen::run(int width) {
    prepareOpening(width);
    return exec() == QDialog::Accepted;
}

void TfExtendedOpen::chooseRoot() {
    const QString text = searchPanel_->initialLocation();
    // An empty text, or one that is not a directory, counts as not existing when the kind is
    // decided.
    const bool exists = !text.isEmpty() && QFileInfo(text).isDir();
    rootKind_ = initialLocationKind(bytes(text), exists, kWindows);
    QString root;
    switch (rootKind_) {
        case LocationKind::Folder:
            root = QFileInfo(text).absoluteFilePath();
            break;
        case LocationKind::Personal:
            root = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            break;
        case LocationKind::Network:
        case LocationKind::NetHood:
            // Network mounts; without any, the volumes.
            root = networkMount();
            // Without a network mount, the root falls back to the whole computer.
            if (root.isEmpty())
                rootKind_ = LocationKind::Drives;
            break;
        case LocationKind::Drives:
        // Drives and Namespace both end up as Drives, rooted below.
        case LocationKind::Namespace:  // shell locations have no counterpart here
            rootKind_ = LocationKind::Drives;
            break;
        case LocationKind::None:
            // No usable location empties the field, then roots at the desktop like Desktop does.
            searchPanel_->setInitialLocation({});
            [[fallthrough]];
        case LocationKind::Desktop:
            root = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
            // With no desktop folder, the home folder is used.
            if (!QFileInfo(root).isDir())
                root = QDir::homePath();
            break;
    }
    if (rootKind_ == LocationKind::Drives) {
        // The computer: the file system's root here, the drives on Windows.
        fsModel_->setRootPath(QString());
        browser_->setRootIndex(QModelIndex());
        // An empty rootPath_ means no place is marked, and with nothing selected selectedFolder
        // returns empty, so Search does nothing.
        rootPath_.clear();
    } else {
        rootAt(root);
    }
    markRootPlace();
}

void TfExtendedOpen::rootAt(const QString& folder) {
    fsModel_->setRootPath(folder);
    // The root path is set first so the model loads and watches FOLDER before its index is asked
    // for.
    browser_->setRootIndex(fsModel_->index(folder));
    rootPath_ = folder;
}

void TfExtendedOpen::showPlaces(const std::vector<BrowserPlace>& places) {
    // The list sends no signals while it is rebuilt, so no place is chosen by accident.
    const QSignalBlocker quiet(places_);
    places_->clear();
    for (const BrowserPlace& p : places) {
        const QString path = QFile::decodeName(p.path.c_str());
        auto* item = new QListWidgetItem(QString::fromStdString(p.name), places_);
        // The item shows the place's name and keeps the full path in UserRole for choosePlace and
        // markRootPlace.
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
    }
    markRootPlace();
}

void TfExtendedOpen::markRootPlace() {
    const QSignalBlocker quiet(places_);
    // Unmarked first, so no row stays marked when the root matches no place. If two places share
    // the path, the later row is the one left marked.
    places_->setCurrentRow(-1);
    for (int row = 0; row < places_->count(); ++row) {
        if (!rootPath_.isEmpty() && places_->item(row)->data(Qt::UserRole).toString() == rootPath_)
            places_->setCurrentRow(row);
    }
}

void TfExtendedOpen::choosePlace(int row) {
    const QListWidgetItem* item = places_->item(row);
    // A row out of range yields no item and is ignored.
    if (!item)
        return;
    const QString folder = item->data(Qt::UserRole).toString();
    // A place whose folder is gone leaves the browser as it is.
    if (!QFileInfo(folder).isDir())
        return;
    rootKind_ = LocationKind::Folder;
    // The current folder is cleared before re-rooting, so the move starts no search and Search
    // then searches the new root.
    browser_->selectionModel()->clearCurrentIndex();
    rootAt(folder);
    markRootPlace();
}

bool TfExtendedOpen::withinRoot(const QModelIndex& index) const {
    const QModelIndex root = browser_->rootIndex();
    // With no root index the browser shows the whole computer, so every valid index lies within
    // it.
    if (!root.isValid())
        return index.isValid();
    // Walks up from INDEX through its parents until it reaches the root or runs out of parents.
    for (QModelIndex p = index; p.isValid(); p = p.parent()) {
        if (p == root)
            return true;
    }
    return false;
}

std::string TfExtendedOpen::selectedFolder() const {
    const QModelIndex i = browser_->currentIndex();
    if (i.isValid())
        return bytes(fsModel_->filePath(i));
    return bytes(rootPath_);
}

void TfExtendedOpen::selectFolder(const QString& path) {
    // The index is invalid when the model has no such path. Nothing is then selected.
    const QModelIndex i = fsModel_->index(QFileInfo(path).absoluteFilePath());
    if (!i.isValid())
        return;
    // Every ancestor is expanded so the selected folder is visible in the tree.
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        browser_->expand(p);
    browser_->setCurrentIndex(i);
    browser_->scrollTo(i);
}

void TfExtendedOpen::selectionChanged() {
    const QModelIndex i = browser_->currentIndex();
    // Also reached when the current index is cleared, which is why clearing the selection never
    // starts a search.
    if (!i.isValid() || !fsModel_->isDir(i))
        return;  // no real folder: nothing starts
    const std::string folder = bytes(fsModel_->filePath(i));
    if (firstSelection_) {
        // On the reselection during prepareOpening, a search starts only if an initial location is
        // set and the folder has no subfolders, so that opening the dialog never starts a deep
        // search.
        if (searchPanel_->initialLocation().isEmpty() || FileSearch::hasSubfolders(folder))
            return;
    }
    // A selection made while a search runs is dropped, not queued.
    if (search_->busy())
        return;
    startSearch(folder);
}

void TfExtendedOpen::searchAgain() {
    if (search_->busy())
        return;
    // The mask is added to the history before the search starts, even when no folder turns out to
    // be searchable.
    searchPanel_->rememberMask();
    const std::string folder = selectedFolder();
    if (folder.empty())
        return;
    startSearch(folder);
}

void TfExtendedOpen::startSearch(const std::string& folder) {
    // The previous matches and the count are cleared, and lastSearchFolder_ is recorded, even when
    // start then fails.
    fileList_->model()->clear();
    searchPanel_->setSelectedCount(0);
    lastSearchFolder_ = folder;
    // If the search does not start, the panel stays still and the tree is not marked as searching.
    if (!search_->start(folder, searchPanel_->mask().toStdString()))
        return;
    searchPanel_->startAnimation();
    fileList_->setSearching(true);
}

void TfExtendedOpen::searchFinished() {
    searchPanel_->stopAnimation();
    fileList_->model()->searchFinished();
    // With "Default Check All" on, every file found is ticked as soon as the search ends.
    if (fileList_->defaultCheckAll())
        fileList_->checkAll();
    fileList_->setSearching(false);
}

void TfExtendedOpen::pick() {
    const QModelIndex i = browser_->currentIndex();
    // A selected folder becomes the initial location. With nothing selected, a Drives root writes
    // "DRIVES" and a Network root writes "NETWORK"; any other root empties the field.
    if (i.isValid() && fsModel_->isDir(i))
        searchPanel_->setInitialLocation(fsModel_->filePath(i));
    else if (rootKind_ == LocationKind::Drives)
        searchPanel_->setInitialLocation(QStringLiteral("DRIVES"));
    else if (rootKind_ == LocationKind::Network)
        searchPanel_->setInitialLocation(QStringLiteral("NETWORK"));
    else
        searchPanel_->setInitialLocation({});
}

void TfExtendedOpen::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    QWidget* mask = searchPanel_->maskBox();
    // Focus may be on the combo box itself or on its line edit, a child of the box.
    if (enter && (focusWidget() == mask || mask->isAncestorOf(focusWidget()))) {
        searchAgain();
        return;
    }
    // Other keys, Enter elsewhere among them, get the dialog's usual handling.
    QDialog::keyPressEvent(e);
}

void TfExtendedOpen::done(int result) {
    // A running search is stopped first; the window keeps handling input meanwhile.
    if (search_->busy()) {
        search_->abort();
        search_->waitUntilIdle();
    }
    // Copied before the model is cleared, so resultList() keeps the ticked paths until the next
    // opening clears them.
    resultList_ = fileList_->model()->tree().resultList();
    fileList_->model()->clear();
    searchPanel_->setInitialLocation(QString::fromStdString(
        normalizeInitialLocation(searchPanel_->initialLocation().toStdString())));
    QDialog::done(result);
}

}  // namespace qv::app
