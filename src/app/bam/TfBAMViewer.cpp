/*
 * Runs the block map window: a scrolling BamGrid of tracks and sectors above a colour legend
 * strip, with a dockable file list that shows which files own each block. Refreshes are posted
 * through requestRefresh, which merges repeated requests into one refresh on the next event-loop
 * turn. refresh reloads the session's BlockMap for the main window's current image, or for an
 * entered sub-directory, and showMap pushes the result into the caption, the list and the grid.
 * Grid rows are the sector plus one, because row 0 holds the track numbers, so the handlers here
 * subtract one before asking the map. fitWindow sizes the window and the cells to the screen;
 * resizeEvent refits only the cells, and fitting_ keeps it out of the way while fitWindow resizes.
 */
#include "bam/TfBAMViewer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "bam/BamFileList.h"
#include "bam/BamGrid.h"
#include "bam/ErrorCodes.h"
#include "bam/ErrorInfoRemoval.h"
#include "container/ImageSource.h"
#include "image/DiskImage.h"
#include "listing/SubDirectory.h"
#include "platform/DisplayFont.h"
#include "platform/QtDialogHost.h"
#include "platform/QtText.h"
#include "session/Session.h"
#include "settings/WindowSettings.h"
#include "support/Colour.h"
#include "support/Files.h"
#include "viewer/DumpLayout.h"

namespace qv::app {
namespace {

// Two filter entries in the chooser's "caption|pattern" form; exportSelected maps the chosen
// filter index 1 (the second entry) to an export without the start address.
constexpr const char* kExportFilter =
    "Program (*.PRG)|*.PRG|Program without Startaddress (*.PRG)|*.PRG";

// Unpacks a 0xRRGGBB integer, e.g. 0xFF8040 gives red 0xFF, green 0x80, blue 0x40; any bits above
// bit 23 are masked off.
QColor toQColor(int v) {
    return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

}  // namespace

TfBAMViewer::TfBAMViewer(Session& session, TfFileViewer& fileViewer, FileChooser& chooser,
                         QWidget* parent)
    : QMainWindow(parent, Qt::Window), session_(session), viewer_(fileViewer), chooser_(chooser) {
    setObjectName(QStringLiteral("TfBAMViewer"));
    setWindowTitle(QString::fromLatin1(kBamCaptionEmpty));
    setDockOptions(QMainWindow::AnimatedDocks);
    auto* body = new QWidget(this);
    auto* box = new QVBoxLayout(body);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // The grid fills its share of the window; only where the window cannot grow to hold
    // every track at the smallest cells does it scroll.
    gridArea_ = new QScrollArea(body);
    gridArea_->setFrameShape(QFrame::NoFrame);
    // Resizable, so the grid follows the viewport and resizeEvent can hand the cells whatever the
    // viewport offers; the scroll bars appear only once the grid's minimum size no longer fits.
    gridArea_->setWidgetResizable(true);
    // The scroll area takes no focus, so keyboard input reaches the grid itself.
    gridArea_->setFocusPolicy(Qt::NoFocus);
    grid_ = new BamGrid(map(), gridArea_);
    gridArea_->setWidget(grid_);
    box->addWidget(gridArea_, 1);
    strip_ = new QWidget(body);
    buildLegend(strip_);
    box->addWidget(strip_);
    setCentralWidget(body);

    fileList_ = new BamFileList(this);
    addDockWidget(Qt::RightDockWidgetArea, fileList_);
    // The owner list stays hidden until setOwnerDisplay(true) has allocated the owners.
    fileList_->hide();

    menu_ = new QMenu(this);
    removeError_ = menu_->addAction(QStringLiteral("&Remove Error Info from image"), this,
                                    &TfBAMViewer::removeErrorInfo);
    menu_->addSeparator();
    // The grid row is converted back to a sector by subtracting the header row.
    viewBlock_ = menu_->addAction(QStringLiteral("&View Block..."), this, [this] {
        const GridCell c = grid_->selected();
        if (c.valid())
            viewBlock({c.column, c.row - 1});
    });
    // Both actions start disabled: showMap enables Remove Error Info from the map, and a right
    // click on a block enables View Block.
    removeError_->setEnabled(false);
    viewBlock_->setEnabled(false);

    connect(grid_, &BamGrid::cellSelected, this, &TfBAMViewer::gridCellSelected);
    connect(grid_, &BamGrid::cellRightClicked, this, &TfBAMViewer::gridRightClicked);
    connect(grid_, &BamGrid::cellDoubleClicked, this, &TfBAMViewer::gridDoubleClicked);
    connect(grid_, &BamGrid::keyReleased, this, &TfBAMViewer::gridKey);
    connect(fileList_, &BamFileList::rowClicked, this, &TfBAMViewer::listRowChosen);
    // A right click on a list row first selects that file, then either enters it as a
    // sub-directory or dumps it in the file viewer under a wait cursor.
    connect(fileList_, &BamFileList::rowRightClicked, this, [this](int row) {
        listRowChosen(row);
        if (enterSubDirectory(row))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        viewFile(row, ExtractMode::View);
        QApplication::restoreOverrideCursor();
    });
    connect(fileList_, &BamFileList::keyReleased, this, &TfBAMViewer::listKey);
    // Closing the dock unchecks the owner button through setOwnerDisplay, so that the owners are
    // freed as well.
    connect(fileList_, &BamFileList::closed, this, [this] { setOwnerDisplay(false); });
    connect(fileList_, &QDockWidget::topLevelChanged, this, &TfBAMViewer::fileListFloated);
    connect(fileList_->showChain(), &QCheckBox::toggled, this,
            [this](bool on) { grid_->setShowChain(on); });
    viewer_.setBlockMapFiles(this);
    // After the user chose another image in the main window, the viewer no longer shows
    // a file of the map's image.
    viewer_.setActivationHook([this] {
        // The hook returns early when there is no image, when the image is still the map's own or
        // lies inside it, or when the image no longer exists; only a genuinely different image
        // drops the viewer's block-map file.
        const std::string image = currentImage_ ? currentImage_() : std::string();
        if (image.empty() || image == map().imagePath() ||
            isSubDirectoryOf(map().imagePath(), image) || !imageExists(image))
            return;
        viewer_.forgetBlockMapFile();
        if (isVisible())
            requestRefresh(false);
    });
    // Fonts are applied once here so that the list and grid have sizes before prepare or the first
    // fit measures them.
    applyFonts();
}

// The main window deletes the file viewer first (it was made first), so the viewer
// never outlives this window's hooks.
TfBAMViewer::~TfBAMViewer() = default;

BlockMap& TfBAMViewer::map() {
    return session_.blockMap();
}

const BlockMap& TfBAMViewer::map() const {
    return session_.blockMap();
}

void TfBAMViewer::buildLegend(QWidget* strip) {
    struct Entry {
        const char* caption;
        int colour;
        const char* hint;
    };
    static const Entry entries[] = {
        {"error", cellColourValue(CellColour::Red),
         "Indicates an error...doubleclick to view a little description"},
        {"used by file", cellColourValue(CellColour::Green), "Block used"},
        {"used by file and error ", cellColourValue(CellColour::Fuchsia),
         "Block is used by file and has an error"},
        {"VLIR Record", cellColourValue(CellColour::Blue),
         "Indicates a VLIR Record with number from 1-128"},
        {"Block from VLIR Record", cellColourValue(CellColour::Yellow),
         "Indicates a Block from the shown VLIR Record"},
        {"GEOS Infoblock", cellColourValue(CellColour::GeosInfo), "Indicates the GEOS InfoBlock"},
    };
    // Two rows of three labels, the owner button at the right.
    auto* row = new QGridLayout(strip);
    row->setContentsMargins(4, 2, 10, 2);
    row->setHorizontalSpacing(8);
    row->setVerticalSpacing(0);
    // Each colour as a framed swatch beside its caption in the strip's own text colour,
    // so that the light ones (yellow above all) stay readable on any strip background.
    const int swatch = std::max(10, strip->fontMetrics().height() - 4);
    int n = 0;
    for (const Entry& e : entries) {
        auto* item = new QWidget(strip);
        auto* pair = new QHBoxLayout(item);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(4);
        QPixmap picture(swatch, swatch);
        picture.fill(toQColor(e.colour));
        // The one-pixel dark frame keeps light swatches visible against light backgrounds.
        QPainter frame(&picture);
        frame.setPen(QColor(0x40, 0x40, 0x40));
        frame.drawRect(0, 0, swatch - 1, swatch - 1);
        frame.end();
        auto* colour = new QLabel(item);
        colour->setPixmap(picture);
        auto* label = new QLabel(QString::fromLatin1(e.caption), item);
        label->setToolTip(QString::fromLatin1(e.hint));
        label->setAccessibleName(QString::fromLatin1(e.caption));
        colour->setToolTip(label->toolTip());
        pair->addWidget(colour);
        pair->addWidget(label, 1);
        // Entries 0 to 5 land at (0,0), (0,1), (0,2), (1,0), (1,1), (1,2): two rows of three.
        row->addWidget(item, n / 3, n % 3);
        ++n;
    }
    // The empty stretching column 3 pushes the owner button in column 4 to the right edge.
    row->setColumnStretch(3, 1);
    ownerButton_ = new QPushButton(QStringLiteral("Show Block &Owner >>"), strip);
    ownerButton_->setCheckable(true);
    ownerButton_->setToolTip(
        QStringLiteral("Show FileList...RightClick or 'v' to View File, 't' to Detokenize, 'e' "
                       "to Export Selected Files"));
    ownerButton_->setAccessibleName(QStringLiteral("Show Block Owner >>"));
    connect(ownerButton_, &QPushButton::toggled, this, &TfBAMViewer::setOwnerDisplay);
    // The button spans both legend rows.
    row->addWidget(ownerButton_, 0, 4, 2, 1);
}

void TfBAMViewer::prepare(const IniFile& ini) {
    const BamViewerSettings s = BamViewerSettings::load(ini);
    fileListWidth_ = s.fileListWidth;
    grid_->setCellSize(s.defaultColWidth, s.defaultRowHeight);
    if (s.fileListCaptionEmpty())
        fileList_->setWindowTitle(QString());
    // The stored colour passes through swapRedBlue before it is unpacked as 0xRRGGBB.
    grid_->setSelectedColour(toQColor(static_cast<int>(swapRedBlue(s.selectedColor))));
    // The fonts are applied before widthForLines measures the list, so the minimum width reflects
    // the configured list font.
    applyFonts();
    // Never so narrow that the list cuts its lines (the file type last).
    fileListWidth_ = std::max(fileListWidth_, fileList_->widthForLines());
    fitWindow();
}

void TfBAMViewer::saveSettings(IniFile& ini) const {
    BamViewerSettings s = BamViewerSettings::load(ini);
    // While the list is hidden its widget width is not used; the width remembered when it was last
    // hidden is saved instead.
    s.fileListWidth = fileList_->isVisible() ? fileList_->width() : fileListWidth_;
    s.defaultRowHeight = grid_->cellGeometry().rowHeight;
    s.defaultColWidth = grid_->cellGeometry().columnWidth;
    s.save(ini);
}

void TfBAMViewer::applyFonts() {
    const FontSettings& fonts = session_.fonts();
    const ListerOptions& o = session_.listerOptions();
    fileList_->setListFont(displayFont(fonts[FontSlot::BamFileList]));
    grid_->setFonts(displayFont(fonts[FontSlot::BamViewer]), o.bamViewerScale,
                    displayFont(fonts[FontSlot::BamChains]), o.bamChainsScale);
}

// Requests made before the posted refresh runs are merged: requestRefresh(false) followed by
// requestRefresh(true) gives one refresh(true). The flags are cleared before refresh runs, so a
// refresh may post a new request.
void TfBAMViewer::requestRefresh(bool force) {
    forcePosted_ = forcePosted_ || force;
    if (refreshPosted_)
        return;
    refreshPosted_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshPosted_ = false;
        const bool f = forcePosted_;
        forcePosted_ = false;
        refresh(f);
    });
}

void TfBAMViewer::refresh(bool force) {
    // The first refresh applies the viewer options once. If it checks the owner button, toggled
    // runs setOwnerDisplay, which refreshes with force; returning avoids a second load.
    if (!initialized_) {
        initialized_ = true;
        const ViewerOptions& v = session_.viewerOptions();
        if (v.bamShowChain)
            fileList_->showChain()->setChecked(true);
        if (v.bamFileListOpen && !ownerButton_->isChecked()) {
            ownerButton_->setChecked(true);  // refreshes through setOwnerDisplay
            return;
        }
    }
    std::string image = currentImage_ ? currentImage_() : std::string();
    // A sub-directory opened from the file list stays shown while its disk is current.
    if (isSubDirectoryOf(subDirectory_, image))
        image = subDirectory_;
    else
        subDirectory_.clear();
    // The character mode comes from the upperLower_ callback when one is set; without it
    // upper/graphics is used.
    BlockMapContext ctx{
        session_.listerOptions(), session_.dialogs(),
        upperLower_ && upperLower_() ? CharMode::UpperLower : CharMode::UpperGraphics};
    // Without the owner display every refresh is forced; with it, the map may report Unchanged,
    // and then the selection and the caption are left as they are.
    const RefreshOutcome outcome = map().refresh(image, ctx, force || !ownerDisplay());
    if (outcome == RefreshOutcome::Unchanged)
        return;
    grid_->clearSelection();
    // Images that carry error info make right clicks open the popup menu instead of viewing the
    // block at once.
    popupAutomatic_ = map().hasErrorInfo();
    showMap();
}

void TfBAMViewer::showMap() {
    const bool loaded = !map().imagePath().empty();
    setWindowTitle(QString::fromStdString(loaded ? loadedCaption(map()) : kBamCaptionEmpty));
    fileList_->fill(map());
    removeError_->setEnabled(map().canRemoveErrorInfo());
    // Restores the list selection only while owners exist and the remembered file index is a valid
    // row.
    if (map().ownerReady() && map().selectedFile() >= 0 && map().selectedFile() < map().rowCount())
        fileList_->selectRows({map().selectedFile()});
    // Only a change in the track count needs a new window fit; otherwise a repaint is enough.
    if (shownColumns_ != grid_->columns())
        fitWindow();
    grid_->update();
}

void TfBAMViewer::fitWindow() {
    // Remembered so that showMap refits only when the column count changes.
    shownColumns_ = grid_->columns();
    if (isMaximized() || isFullScreen()) {
        // The window keeps its size; the cells take what it gives the new grid.
        fitCellsToGridArea();
        return;
    }
    const GridGeometry& g = grid_->cellGeometry();
    // The room on the screen for the client area: the window frame stays visible too.
    const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize(0, 0);
    const QSize room = (screen() ? screen()->availableGeometry().size() : QSize(4000, 4000)) -
                       frame.expandedTo(QSize(0, 0));
    BamLayout l;
    l.rowHeight = g.rowHeight;
    l.columnWidth = g.columnWidth;
    l.lineWidth = g.lineWidth;
    l.stripHeight = strip_->sizeHint().height();
    // A floating list takes no width from the window, so only a docked visible list adds its width
    // and a 4-pixel border.
    const bool docked = fileList_->isVisible() && !fileList_->isFloating();
    l.fileListWidth = docked ? fileListWidth_ : 0;
    l.fileListBorder = docked ? 4 : 0;
    l.screenWidth = room.width();
    l.screenHeight = room.height();
    // fitting_ stops resizeEvent from refitting the cells while this method resizes the docks and
    // the window.
    fitting_ = true;
    if (docked)
        resizeDocks({fileList_}, {fileListWidth_}, Qt::Horizontal);
    const BamFit fit = fitBamLayout(l, grid_->columns(), grid_->rows());
    grid_->setCellSize(fit.columnWidth, fit.rowHeight);
    // The window is at least as wide as the legend strip plus any docked list, even when the
    // fitted grid is narrower.
    const int width = std::max(fit.clientWidth, strip_->sizeHint().width() + l.fileListWidth);
    // A grid wider than the screen scrolls across, under a scroll bar of its own.
    const int bar =
        width > room.width() ? gridArea_->horizontalScrollBar()->sizeHint().height() : 0;
    // Width and height are capped at the screen room, but never below 1.
    resize(std::min(width, std::max(1, room.width())),
           std::min(fit.clientHeight + bar, std::max(1, room.height())));
    fitting_ = false;
    if (isVisible() && screen()) {
        // A window that grew past the screen's right or bottom edge moves back onto it.
        const QRect screenRoom = screen()->availableGeometry();
        const QRect outer = frameGeometry();
        // Clamps the frame into the available area; e.g. with the screen spanning x 0 to 1919 and
        // a 600-pixel frame at x 1500, x becomes min(1500, 1920 - 600) = 1320.
        const int x = std::max(screenRoom.left(),
                               std::min(outer.left(), screenRoom.right() + 1 - outer.width()));
        const int y = std::max(screenRoom.top(),
                               std::min(outer.top(), screenRoom.bottom() + 1 - outer.height()));
        if (x != outer.left() || y != outer.top())
            move(x, y);
    }
}

void TfBAMViewer::fitCellsToGridArea() {
    BamLayout l;
    l.lineWidth = grid_->cellGeometry().lineWidth;
    // maximumViewportSize is the viewport's size without scroll bars; the height loses the scroll
    // bar's height below when the tracks will not fit across.
    QSize area = gridArea_->maximumViewportSize();
    const int columnWidth = bamColumnWidthFor(l, grid_->columns(), area.width());
    // Tracks that do not fit even at the smallest cells (a D71 or D81 on a small screen)
    // scroll across: the scroll bar then takes its height from the rows.
    if (columnWidth < kBamSmallestCell)
        area.rheight() -= gridArea_->horizontalScrollBar()->sizeHint().height();
    const int rowHeight = bamRowHeightFor(l, grid_->rows(), area.height());
    // Nothing is changed when the area yields no positive size, e.g. while the window is being
    // collapsed; otherwise both sizes are held at kBamSmallestCell or above.
    if (rowHeight > 0 && columnWidth > 0)
        grid_->setCellSize(std::max(kBamSmallestCell, columnWidth),
                           std::max(kBamSmallestCell, rowHeight));
}

void TfBAMViewer::fileListFloated(bool floating) {
    // The grid's share is redone without (or again with) the docked list.
    fitWindow();
    if (!floating || !fileList_->isVisible())
        return;
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 4000, 4000);
    const QRect frame = frameGeometry();
    const int listWidth = fileList_->frameGeometry().width();
    const UndockedPlacement p =
        undockedPlacement(room.x(), room.width(), frame.x(), frame.width(), listWidth);
    // The placement yields frame widths, so the frame's extra width is subtracted to get the
    // client width.
    resize(p.viewerWidth - (frame.width() - width()), height());
    move(p.viewerX, frame.y());
    fileList_->move(p.listX, frame.y());
    // The floating list is given the viewer's height and sits beside it at the same top.
    fileList_->resize(fileList_->width(), height());
}

void TfBAMViewer::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Resizes made by fitWindow itself are skipped; any other resize, by the user or by
    // maximising, hands its space to the cells.
    if (fitting_)
        return;
    // The cells take what the grid's share of the window gives them.
    fitCellsToGridArea();
}

void TfBAMViewer::setOwnerDisplay(bool on) {
    // Called with a state the button does not show, it only sets the button; toggled then calls
    // this again with matching state, which does the work once.
    if (ownerButton_->isChecked() != on) {
        ownerButton_->setChecked(on);  // comes back here through toggled
        return;
    }
    if (on) {
        if (!map().allocateOwners(session_.listerOptions().maxFiles, session_.dialogs())) {
            // Unchecking emits toggled, which re-enters with false and runs the hide branch,
            // freeing owners and refreshing.
            ownerButton_->setChecked(false);
            return;
        }
        fileList_->show();
    } else {
        map().freeOwners();
        map().invalidate();
        if (QListWidget* list = fileList_->list())
            list->clear();
        fileList_->hide();
        // The width is saved before the next fit, never below 50 pixels, so that reopening
        // restores a usable dock.
        if (fileList_->width() > 0)
            fileListWidth_ = std::max(50, fileList_->width());
    }
    fitWindow();
    // Forced, because the owners were just allocated or freed and the map has to be rebuilt.
    refresh(true);
}

bool TfBAMViewer::ownerDisplay() const {
    return ownerButton_->isChecked();
}

void TfBAMViewer::gridCellSelected(int column, int row) {
    if (map().ownerReady())
        fileList_->selectRows(map().ownersOf({column, row - 1}));
    setCaptionForSelection();
}

void TfBAMViewer::setCaptionForSelection() {
    const GridCell c = grid_->selected();
    if (c.valid())
        setWindowTitle(QString::fromStdString(blockCaption(map(), {c.column, c.row - 1})));
}

void TfBAMViewer::selectBlock(TrackSector ts) {
    // The grid accepts only block cells, so the follow-up runs only when the selection actually
    // took.
    grid_->setSelected({ts.track, ts.sector + 1});
    if (grid_->selected().valid())
        gridCellSelected(ts.track, ts.sector + 1);
}

void TfBAMViewer::gridRightClicked(int column, int row, QPoint globalPos) {
    viewBlock_->setEnabled(true);
    // With popupAutomatic_ off (key D, or an image without error info) the block opens directly;
    // with it on (key A) the menu lets the user choose.
    if (!popupAutomatic_)
        viewBlock({column, row - 1});
    else
        menu_->popup(globalPos);
}

void TfBAMViewer::gridDoubleClicked(int column, int row) {
    const int code = map().errorCode(column, row - 1);
    // A code of 0 means no error; codes without a known text are shown as their number.
    if (code != 0)
        session_.dialogs().message(errorText(code).value_or(std::to_string(code)));
}

// The keys of the whole window, in the grid and in the file list alike: F5 reads the
// image again, F12 brings the file viewer up.
bool TfBAMViewer::windowKey(int key) {
    // Returns true when it handled the key, so that the grid and list handlers skip their own
    // switch.
    if (key == Qt::Key_F5) {
        requestRefresh(true);
        return true;
    }
    if (key == Qt::Key_F12) {
        viewer_.show();
        viewer_.raise();
        return true;
    }
    return false;
}

void TfBAMViewer::gridKey(int key) {
    if (windowKey(key))
        return;
    const GridCell c = grid_->selected();
    switch (key) {
        case Qt::Key_D:
            popupAutomatic_ = false;
            break;
        case Qt::Key_A:
            popupAutomatic_ = true;
            break;
        case Qt::Key_N:
        case Qt::Key_P:
            // N and P step along the selected file's chain from the selected block; nothing moves
            // at either end of the chain or without owners.
            if (c.valid() && map().ownerReady()) {
                const auto next = map().neighbour(
                    map().selectedFile(), {c.column, c.row - 1},
                    key == Qt::Key_N ? ChainDirection::Forward : ChainDirection::Backward);
                if (next)
                    selectBlock(*next);
            }
            break;
        default:
            break;
    }
}

void TfBAMViewer::listRowChosen(int row) {
    if (row < 0 || row >= map().rowCount())
        return;
    map().setSelectedFile(row);
    grid_->clearSelection();
    if (map().imagePath().empty())
        setWindowTitle(QString::fromLatin1(kBamCaptionEmpty));
    else
        setWindowTitle(QString::fromStdString(loadedCaption(map())));
    grid_->update();
}

void TfBAMViewer::listKey(int key) {
    if (windowKey(key))
        return;
    const int first = fileList_->firstSelectedRow();
    // Falls back to the map's remembered file when nothing in the list is selected; that may be
    // -1, which the callees reject.
    const int row = first >= 0 ? first : map().selectedFile();
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            // The list has already moved its selection when the key is released, so the map
            // follows it and the grid repaints the chain.
            if (first >= 0) {
                map().setSelectedFile(first);
                grid_->update();
            }
            break;
        case Qt::Key_V:
            if (!enterSubDirectory(row))
                viewFile(row, ExtractMode::View);
            // Focus returns to the list after the viewer may have taken it.
            fileList_->list()->setFocus();
            break;
        case Qt::Key_Backspace:
            // Back from a sub-directory to the disk that holds it.
            if (!subDirectory_.empty()) {
                subDirectory_.clear();
                // Forced, because the map still holds the sub-directory and would otherwise see no
                // change.
                refresh(true);
            }
            break;
        case Qt::Key_T:
            detokenizeRow(row);
            fileList_->list()->setFocus();
            break;
        case Qt::Key_E:
            exportSelected();
            break;
        default:
            break;
    }
}

// A partition of a 1581 that holds a directory of its own is opened as a disk of its
// own ("v" or a right click on its row); Backspace goes back.
bool TfBAMViewer::enterSubDirectory(int row) {
    // An empty path means the row is not a sub-directory, so the caller goes on to view it as a
    // file.
    std::string path = map().subDirectoryPath(row);
    if (path.empty())
        return false;
    subDirectory_ = std::move(path);
    // The new subDirectory_ is then used by refresh for as long as its disk stays current.
    refresh(true);
    return true;
}

void TfBAMViewer::viewBlock(TrackSector ts) {
    // The guard object lives for the whole method, covering the error dialogs shown below.
    const AskingWindow asking(this);
    const std::string& path = map().imagePath();
    const int offset = map().blockOffset(ts);
    // A negative offset means the cell is not a readable block of this image.
    if (offset < 0 || path.empty())
        return;
    if (!holdingImageExists(path)) {
        session_.dialogs().showError("ReadBlock", path, "", "File not found...",
                                     errorflag::TellImage);
        return;
    }
    // Exactly one 256-byte block is read at the block's byte offset within the holding image.
    std::vector<std::uint8_t> block(256);
    std::optional<DiskImage> image = openHoldingImage(path);
    if (!image || !image->readAt(offset, block)) {
        session_.dialogs().showError("ReadBlock", path, "", "Failed to open Image...",
                                     errorflag::TellImage | errorflag::NoFileCaption);
        return;
    }
    viewer_.beginContent();
    viewer_.setStatus(1, QString::fromStdString(blockOffsetText(offset)));
    viewer_.setStatus(2, QString::fromStdString(trackText(ts.track)));
    viewer_.setStatus(3, QString::fromStdString(sectorText(ts.sector)));
    viewer_.addDumpRows(dumpRows(block, viewer_.dumpOptions()));
    // -1 marks the content as a single block, not a row of the file list.
    viewer_.setBamRow(-1);
    viewer_.finishContent(ViewerState::SingleBlock);
}

bool TfBAMViewer::viewFile(int row, ExtractMode mode) {
    const AskingWindow asking(this);
    // A negative row clears the viewer instead of showing anything.
    if (row < 0) {
        viewer_.clearContent();
        viewer_.setBamRow(-1);
        return false;
    }
    if (mode != ExtractMode::View)
        return fileBytes(row).has_value();
    // A dump shows what the blocks hold; each damaged block is told beside it.
    const Extraction x =
        extractFile(map(), row, ExtractMode::View, session_.dialogs(), DamagePolicy::Salvage);
    // A refusal shows the failure only when the extraction has a report to show.
    if (x.status == ExtractStatus::Refused) {
        viewer_.setBamRow(-1);
        if (!x.report.empty())
            viewer_.showFailure();
        return false;
    }
    viewer_.beginContent();
    viewer_.setStatus(1, QString::fromStdString(fileOffsetStatusText(x.firstBlockOffset)));
    // The start address slot stays empty when the extraction found none (a negative value).
    viewer_.setStatus(2, x.startAddress >= 0
                             ? QString::fromStdString(startAddressText(x.startAddress))
                             : QString());
    viewer_.setStatus(3, QString());
    viewer_.addDumpRows(dumpRows(x.data, viewer_.dumpOptions()));
    viewer_.setBamRow(row);
    return viewer_.finishContent(ViewerState::BamFile);
}

bool TfBAMViewer::showFile(int row) {
    return viewFile(row, ExtractMode::View);
}

std::optional<std::vector<std::uint8_t>> TfBAMViewer::fileBytes(int row) {
    // Damage makes the extraction ask the user, unlike the salvaging dump in viewFile.
    Extraction x =
        extractFile(map(), row, ExtractMode::Detokenize, session_.dialogs(), DamagePolicy::Ask);
    if (x.status == ExtractStatus::Refused)
        return std::nullopt;
    // Status fields are updated only with values the extraction found.
    if (x.firstBlockOffset >= 0)
        viewer_.setStatus(1, QString::fromStdString(fileOffsetStatusText(x.firstBlockOffset)));
    if (x.startAddress >= 0)
        viewer_.setStatus(2, QString::fromStdString(startAddressText(x.startAddress)));
    return std::move(x.data);
}

bool TfBAMViewer::saveProgram(int row, bool withStartAddress, const std::string& target) {
    const ExtractToFileResult r = extractToFile(
        map(), row, withStartAddress ? ExtractMode::Program : ExtractMode::ProgramWithoutStart,
        target, session_.dialogs(), DamagePolicy::Ask);
    return r.written;
}

std::string TfBAMViewer::displayName(int row) const {
    const auto& names = map().fileNames();
    // Rows outside the name list give an empty name.
    return row >= 0 && static_cast<std::size_t>(row) < names.size()
               ? names[static_cast<std::size_t>(row)]
               : std::string();
}

void TfBAMViewer::detokenizeRow(int row) {
    if (row < 0 || row >= map().rowCount())
        return;
    viewer_.show();
    // The row and the request state are set before detokenize, which reads them.
    viewer_.setBamRow(row);
    viewer_.setState(ViewerState::DetokenizeRequest);
    viewer_.detokenize();
}

void TfBAMViewer::exportSelected() {
    const std::vector<int> rows = fileList_->selectedRows();
    if (rows.empty())
        return;
    const AskingWindow asking(this);
    // The chooser opens at the last export path, or at the session's save folder before the first
    // export.
    const QString folder = qs(exportName_.empty() ? session_.saveFolder() : exportName_);
    const std::optional<FileChooser::SaveChoice> choice = chooser_.saveFile(
        this, QStringLiteral("Save as..."), folder, kExportFilter, QStringLiteral("PRG"));
    if (!choice)
        return;
    // The chosen path is remembered for the next export.
    exportName_ = ss(choice->path);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    (void)exportFiles(
        map(), rows,
        choice->filterIndex == 1 ? ExtractMode::ProgramWithoutStart : ExtractMode::Program,
        exportName_, session_.dialogs(), DamagePolicy::Ask);
    QApplication::restoreOverrideCursor();
}

void TfBAMViewer::removeErrorInfo() {
    const AskingWindow asking(this);
    BlockMapContext ctx{
        session_.listerOptions(), session_.dialogs(),
        upperLower_ && upperLower_() ? CharMode::UpperLower : CharMode::UpperGraphics};
    const RemovalResult r = qv::removeErrorInfo(map(), ctx);
    // Only a successful removal reloads the map; whatever the outcome, the action is re-enabled
    // only if error info can still be removed.
    if (r.outcome == RemovalOutcome::Removed)
        refresh(true);
    removeError_->setEnabled(map().canRemoveErrorInfo());
}

void TfBAMViewer::closeEvent(QCloseEvent* event) {
    map().invalidate();
    QMainWindow::closeEvent(event);
    // closed is emitted after the base handler has run.
    emit closed();
}

void TfBAMViewer::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Only a return to this window after the main window held focus refreshes, since the main
    // window may have changed the current image meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible() &&
        mainHadFocus_) {
        mainHadFocus_ = false;
        requestRefresh(false);
    }
}

void TfBAMViewer::mainWindowActivated() {
    // Recorded only while this window is shown, so a hidden viewer never refreshes on its next
    // activation.
    if (isVisible())
        mainHadFocus_ = true;
}

}  // namespace qv::app
