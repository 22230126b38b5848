/*
 * A window that shows a C64Screen's bitmap at its zoom, with a vertical scroll bar over the text
 * rows and a pan bar when the zoomed picture is wider than the window. Tag picks the role: the
 * main screen is a tool window, while the file viewer's screen is limited and can switch between
 * 40 and 80 columns. All geometry comes from screenView: layOut and paintEvent ask it for the
 * picture's area, its scale, the rows shown and whether the pan bar is needed, and sizeForZoom
 * first resizes the window through fitScreenWindow. C64Screen calls back through setRepaint when
 * its content changes. Keys and menu commands share zoom().
 */
#include "screen/TfC64Screen.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QWheelEvent>
#include <cstdlib>

#include "host/Dialogs.h"
#include "platform/QtDialogHost.h"
#include "platform/QtText.h"
#include "platform/ZoomKeys.h"
#include "screen/ScreenSettings.h"

namespace qv::app {

namespace {

// 120 eighths is 15 degrees, the usual wheel step.
constexpr int kNotch = 120;  // wheel angle of one notch, in eighths of a degree

// A palette colour 0xRRGGBB as the toolkit's colour.
QColor colour(std::uint32_t rgb) {
    // QColor::fromRgb ignores the top byte of a QRgb, so the colour is always opaque.
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

}  // namespace

TfC64Screen::TfC64Screen(Tag tag, Dialogs& dialogs, FileChooser& chooser, QWidget* parent)
    // The main screen is a tool window of the main window: the desktop keeps it above
    // that window (and hides it with it), while the program's dialogs and other programs
    // come above it as usual.
    : QWidget(parent, tag == MainScreen ? Qt::Tool : Qt::Window),
      tag_(tag),
      dialogs_(dialogs),
      chooser_(chooser),
      screen_([this](const std::string& text) { dialogs_.message(text); }) {
    // The caption is the same for both roles; the object name tells them apart.
    setWindowTitle(QStringLiteral("C64 Original Screen"));
    setObjectName(tag == MainScreen ? QStringLiteral("TfC64Screen")
                                    : QStringLiteral("TfC64ScreenFileViewer"));
    // paintEvent fills the whole window itself, so the toolkit does not need to clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    scrollBar_ = new QScrollBar(Qt::Vertical, this);
    scrollBar_->setSingleStep(1);
    scrollBar_->setPageStep(C64Screen::kLargeScrollStep);
    // Moving the bar scrolls the screen. syncScrollBar blocks the bar's signals, so setting it
    // from the code does not echo back here.
    connect(scrollBar_, &QScrollBar::valueChanged, this,
            [this](int value) { screen_.setScrollPosition(value); });
    panBar_ = new QScrollBar(Qt::Horizontal, this);
    panBar_->setObjectName(QStringLiteral("panBar"));
    panBar_->setSingleStep(8);
    panBar_->hide();
    // The pan value is read as an x offset in paintEvent, so only the picture's area needs
    // repainting.
    connect(panBar_, &QScrollBar::valueChanged, this, [this] { update(pictureRect()); });
    // Each time the screen's content or scroll position changes, the bar is brought in line and
    // the picture repainted.
    screen_.setRepaint([this] {
        syncScrollBar();
        update(pictureRect());
    });
    screen_.setLimited(tag == FileViewerScreen);

    buildMenu();
    syncScrollBar();
    sizeForZoom();
}

void TfC64Screen::buildMenu() {
    menu_ = new QMenu(this);
    menu_->addAction(QStringLiteral("&100%\t*"), this, [this] { zoom(ZoomKey::Reset); });
    menu_->addAction(QStringLiteral("Zoom &in\t+"), this, [this] { zoom(ZoomKey::In); });
    menu_->addAction(QStringLiteral("Zoom &out\t-"), this, [this] { zoom(ZoomKey::Out); });
    // Only the file viewer's screen switches between 40 and 80 columns.
    columnsSeparator_ = menu_->addSeparator();
    // When ticked, the action asks the owner for the switch through columnsSwitchRequested;
    // switchColumns then ticks it to match the screen's real mode.
    columns_ = menu_->addAction(QStringLiteral("&40/80 Columns"));
    columns_->setCheckable(true);
    connect(columns_, &QAction::triggered, this,
            [this](bool checked) { emit columnsSwitchRequested(checked); });
    columnsSeparator_->setVisible(tag_ == FileViewerScreen);
    columns_->setVisible(tag_ == FileViewerScreen);
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("&Save as..."), this, &TfC64Screen::saveAs);
}

int TfC64Screen::scrollBarWidth() const {
    // The style's scroll bar extent is both the vertical bar's width and, below, the pan bar's
    // height.
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollBar_);
}

int TfC64Screen::scrollBarHeight() const {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, panBar_);
}

ScreenView TfC64Screen::view() const {
    // Worked out afresh from the current window size on every call; nothing is cached.
    return screenView(screen_, width(), height(), scrollBarWidth(), scrollBarHeight());
}

QRect TfC64Screen::pictureRect() const {
    const ScreenView v = view();
    return QRect(v.x, v.y, v.width, v.height);
}

QSize TfC64Screen::room() const {
    const QScreen* sc = QWidget::screen();
    if (!sc)
        return QSize();
    // The window frame the desktop adds (none before the window is first shown).
    const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize(0, 0);
    // Example: an available height of 1080 with a 30-pixel title bar leaves 1050 for the window
    // itself.
    return sc->availableGeometry().size() - frame;
}

void TfC64Screen::sizeForZoom() {
    const QSize space = room();
    const C64Screen::Size size = fitScreenWindow(screen_, scrollBarWidth(), scrollBarHeight(),
                                                 {space.width(), space.height()});
    resize(size.width, size.height);
    // A window that grew past the screen's edge moves back onto it.
    if (isVisible() && QWidget::screen()) {
        const QRect area = QWidget::screen()->availableGeometry();
        QRect frame = frameGeometry();
        frame.moveLeft(
            std::max(area.left(), std::min(frame.left(), area.right() - frame.width() + 1)));
        frame.moveTop(
            std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height() + 1)));
        // The window moves only when clamping changed its position.
        if (frame.topLeft() != frameGeometry().topLeft())
            move(frame.topLeft());
    }
    // Called directly because resize sends no resize event when the size stays the same.
    layOut();
    update();
}

void TfC64Screen::layOut() {
    const int w = scrollBarWidth();
    // The vertical bar always runs the full height at the right edge.
    scrollBar_->setGeometry(width() - w, 0, w, height());
    const ScreenView v = view();
    const int h = scrollBarHeight();
    panBar_->setVisible(v.horizontalBar);
    if (v.horizontalBar) {
        // The pan bar runs along the bottom, stopping at the vertical bar.
        panBar_->setGeometry(0, height() - h, width() - w, h);
        panBar_->setRange(0, v.panMax);
        panBar_->setPageStep(std::max(1, v.width));
    } else {
        // A hidden pan bar goes back to 0 so the picture is not left shifted sideways.
        panBar_->setValue(0);
    }
    // The screen learns how many rows fit, which sets its scroll range.
    screen_.setShownRows(v.shownRows);
    syncScrollBar();
}

void TfC64Screen::syncScrollBar() {
    const QSignalBlocker block(scrollBar_);
    scrollBar_->setRange(0, screen_.scrollMax());
    scrollBar_->setValue(screen_.scrollPosition());
}

void TfC64Screen::showScreen(int wheelStep) {
    // Sets the wheel step, makes the screen active and renders it before the window is shown and
    // raised.
    screen_.setWheelStep(wheelStep);
    screen_.setActive(true);
    syncScrollBar();
    screen_.render();
    show();
    raise();
    update();
}

void TfC64Screen::applyFileViewerSettings(const IniFile& ini) {
    applyFileViewerScreenSettings(screen_, ini);
    // The checkbox follows the mode the screen ended up in, not the one asked for.
    columns_->setChecked(screen_.columns80());
    syncScrollBar();
    sizeForZoom();
}

void TfC64Screen::switchColumns(bool eighty, bool refill) {
    screen_.setColumns80(eighty, refill);
    columns_->setChecked(screen_.columns80());
    syncScrollBar();
    sizeForZoom();
    update();
}

void TfC64Screen::zoom(ZoomKey key) {
    switch (key) {
        case ZoomKey::Reset:
            screen_.resetZoom();
            break;
        case ZoomKey::In:
            screen_.zoomIn();
            break;
        case ZoomKey::Out:
            screen_.zoomOut();
            break;
        // A key with no zoom returns without resizing.
        case ZoomKey::None:
            return;
    }
    sizeForZoom();
}

void TfC64Screen::saveAs() {
    // Without a save-folder callback, the chooser gets an empty folder.
    const QString folder = saveFolder_ ? saveFolder_() : QString();
    const std::optional<FileChooser::SaveChoice> choice = chooser_.saveFile(
        this, QStringLiteral("Save"), folder, kScreenSaveFilter, QStringLiteral("bmp"));
    if (!choice)
        return;
    // The chosen filter entry decides whether the whole picture is saved and in which format.
    const ScreenSaveChoice what = screenSaveChoice(choice->filterIndex);
    // The wait cursor covers the save and is restored once saveBitmaps returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    screen_.saveBitmaps(ss(choice->path), what.complete, what.format);
    QApplication::restoreOverrideCursor();
}

void TfC64Screen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const C64Palette& palette = screen_.palette();
    const int strip = C64Screen::kStrip;
    const int inner = width() - scrollBarWidth();
    const ScreenView v = view();
    const int bottom = v.y + v.height + strip;  // below the bottom strip
    // The window is filled with palette entry 6, then strips of entry 14 are drawn along the left,
    // top and bottom of the picture area.
    p.fillRect(rect(), colour(palette[6]));
    p.fillRect(QRect(0, 0, strip, bottom), colour(palette[14]));
    p.fillRect(QRect(0, 0, inner, strip), colour(palette[14]));
    p.fillRect(QRect(0, bottom - strip, inner, strip), colour(palette[14]));
    const Image32& bitmap = screen_.bitmap();
    // Draws only when the pixel count equals width × height and is not zero. A 320 × 200 bitmap,
    // for example, needs exactly 64000 pixels.
    if (bitmap.pixels.size() ==
            static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height) &&
        !bitmap.pixels.empty()) {
        // The pixels are 0x00RRGGBB: the toolkit's 32-bit RGB format reads them as they are.
        const QImage image(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width,
                           bitmap.height, bitmap.width * 4, QImage::Format_RGB32);
        // Stretched over the area where the zoomed picture fits, at the zoom and cut off
        // where it does not; the pan bar moves a picture wider than the area.
        p.setClipRect(QRect(v.x, v.y, v.width, v.height));
        // The target is the bitmap size times the scale, shifted left by the pan value. A
        // 320-pixel width at scale 2 becomes 640 pixels.
        p.drawImage(
            QRectF(v.x - panBar_->value(), v.y, bitmap.width * v.scaleX, bitmap.height * v.scaleY),
            image);
    }
}

void TfC64Screen::resizeEvent(QResizeEvent*) {
    layOut();
}

void TfC64Screen::closeEvent(QCloseEvent* event) {
    // The screen is marked inactive and owners learn through closed which screen went.
    screen_.setActive(false);
    event->accept();
    emit closed(tag_);
}

void TfC64Screen::keyPressEvent(QKeyEvent* event) {
    // Zoom keys go to zoom(). Every other key gets the widget's usual handling.
    const ZoomKey what = zoomKeyOf(event);
    if (what == ZoomKey::None) {
        QWidget::keyPressEvent(event);
        return;
    }
    zoom(what);
}

void TfC64Screen::wheelEvent(QWheelEvent* event) {
    // A sideways turn moves a picture wider than the window across.
    const QPoint angle = event->angleDelta();
    // A mostly sideways turn goes to the pan bar only when it is shown. It is accepted either way,
    // so it never reaches the parent.
    if (std::abs(angle.x()) > std::abs(angle.y())) {
        if (panBar_->isVisible())
            QApplication::sendEvent(panBar_, event);
        event->accept();
        return;
    }
    wheelRemainder_ += angle.y();
    const int notches = wheelRemainder_ / kNotch;
    // Partial turns add up: three events of 40 give one notch with nothing left over. Division
    // truncates toward zero, so −50 gives no notch and keeps −50 for the next event.
    wheelRemainder_ -= notches * kNotch;
    // Turning the wheel away from the user (a positive angle) scrolls up.
    if (notches != 0)
        screen_.wheel(-notches);
    event->accept();
}

void TfC64Screen::contextMenuEvent(QContextMenuEvent* event) {
    // exec blocks until the menu closes, and a chosen action runs its slot.
    menu_->exec(event->globalPos());
}

}  // namespace qv::app
