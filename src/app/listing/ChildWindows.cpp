/*
 * Creates and manages the main window's secondary windows: the C64 screen, the block map with its
 * file viewer, the GEOS details window with its document viewers, and a collection window made on
 * first request. The constructor builds all but the collection, each with the setup's owner as
 * parent. Each window's closed signal is wired back to the owner's checkable action, so closing a
 * window unchecks its command. The block map and file viewer are prepared from the settings only
 * on the first toggle that shows them; bamPrepared_ records this and also decides whether their
 * settings are saved.
 */
#include "listing/ChildWindows.h"

#include <QAction>
#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "bam/TfBAMViewer.h"
#include "collection/TfCollection.h"
#include "geos/GeosViewers.h"
#include "geos/TfGeosDetails.h"
#include "listing/ListingRun.h"
#include "platform/Commands.h"
#include "platform/QtText.h"
#include "platform/TfSelectFolder.h"
#include "screen/ScreenSettings.h"
#include "screen/TfC64Screen.h"
#include "session/Session.h"
#include "settings/WindowSettings.h"
#include "viewer/TfFileViewer.h"

namespace qv::app {

// The setup is copied into s_. The lambdas made below capture this and read s_ when they run, so
// every pointer and callback in the setup must stay usable for this object's whole life.
ChildWindows::ChildWindows(const ChildWindowsSetup& setup) : s_(setup) {
    createScreenWindow();
    createBamWindows();
    createGeosDetails();
}

// Only geosViewers_ is deleted here; the window pointers were made with s_.owner as parent and are
// left to it.
ChildWindows::~ChildWindows() {
    delete geosViewers_;
}

C64Screen& ChildWindows::screen() {
    return screenWindow_->screen();
}

// A folder chosen in the session wins, and only an empty one falls back to the run's: an empty
// choice with a saveDir of "out/" gives "out/".
std::string ChildWindows::saveFolder() const {
    const std::string& chosen = s_.session->saveFolder();
    return !chosen.empty() ? chosen : s_.listing->saveDir;
}

void ChildWindows::createScreenWindow() {
    Session& session = *s_.session;
    screenWindow_ =
        new TfC64Screen(TfC64Screen::MainScreen, session.dialogs(), *s_.fileChooser, s_.owner);
    screenWindow_->screen().setPalette(loadC64Palette(session.settings().readOrEmpty()));
    // The folder is worked out each time the screen asks, so a later change of the session's
    // choice or of the run's saveDir is picked up.
    screenWindow_->setSaveFolder([this] { return qs(saveFolder()); });
    QObject::connect(screenWindow_, &TfC64Screen::closed, s_.owner,
                     [this](int tag) { screenClosed(tag); });
    // From here the listing draws on this window's C64Screen, the same object screen() returns.
    s_.listing->setScreen(&screenWindow_->screen());
    applyCharsetRom(screenWindow_->screen(), session.listerOptions().charsetRom);
}

void ChildWindows::createBamWindows() {
    fileViewer_ = new TfFileViewer(*s_.session, *s_.fileChooser, s_.owner);
    fileViewer_->setUpperLowerSource(s_.upperLower);
    // The file viewer keeps the limit of the platform's text control.
    fileViewer_->setMaxTextSource(s_.maxText);
    bamViewer_ = new TfBAMViewer(*s_.session, *fileViewer_, *s_.fileChooser, s_.owner);
    // The current image is asked of the listing whenever the block map needs it, not fixed here.
    bamViewer_->setCurrentImageSource([this] { return s_.listing->currentImage(); });
    bamViewer_->setUpperLowerSource(s_.upperLower);
    QObject::connect(bamViewer_, &TfBAMViewer::closed, s_.owner,
                     [this] { s_.bamAction->setChecked(false); });
}

// Both viewers read one snapshot of the settings, after the session's viewer options are loaded
// from it. The method returns true in every case and sets bamPrepared_, which lets
// saveViewerSettings write their keys.
bool ChildWindows::prepareBamWindows() {
    const IniFile ini = s_.session->settings().readOrEmpty();
    s_.session->viewerOptions().load(ini);
    bamViewer_->prepare(ini);
    fileViewer_->prepare(ini);
    fileViewer_->setWorkArounds(*s_.workArounds);
    fileViewer_->clearContent();
    bamPrepared_ = true;
    return true;
}

// The check is set first, so a call from code keeps the button in step with the window.
void ChildWindows::toggleBam(bool on) {
    s_.bamAction->setChecked(on);
    if (!on) {
        bamViewer_->close();
        return;
    }
    // Preparation runs on the first show only; if it fails, the check is withdrawn and
    // bamPrepared_ stays false, so the next press tries again.
    if (!bamPrepared_ && !prepareBamWindows()) {
        s_.session->dialogs().message(
            "MainForm: Failed to generate BAMViewer...\nTry again or restart the Quorvane...");
        s_.bamAction->setChecked(false);
        return;
    }
    showInFront(bamViewer_);
    bamViewer_->requestRefresh(false);
}

// The platform's wheel scroll-line count is read on every show, so a changed system setting
// applies the next time.
void ChildWindows::toggleScreen(bool on) {
    s_.screenAction->setChecked(on);
    if (on)
        screenWindow_->showScreen(QApplication::wheelScrollLines());
    else
        screenWindow_->close();
}

void ChildWindows::screenClosed(int tag) {
    // The file viewer's screen (tag 1) releases the file viewer's button.
    if (tag == TfC64Screen::MainScreen)
        s_.screenAction->setChecked(false);
}

void ChildWindows::createGeosDetails() {
    geosDetails_ = new TfGeosDetails(*s_.session, *s_.fileChooser, *s_.selectFolder, s_.owner);
    geosDetails_->setSaveFolder([this] { return saveFolder(); });
    QObject::connect(geosDetails_, &TfGeosDetails::closed, s_.owner,
                     [this] { s_.geosAction->setChecked(false); });
    // A double click on a row opens its document in the viewer for its kind.
    geosViewers_ = new GeosViewers(*s_.session, *s_.fileChooser, s_.owner);
    // geosViewers_ is the connection's receiver, so the connection ends when the destructor
    // deletes it.
    QObject::connect(geosDetails_, &TfGeosDetails::openEntryRequested, geosViewers_,
                     &GeosViewers::openEntry);
}

void ChildWindows::toggleGeosDetails(bool on) {
    s_.geosAction->setChecked(on);
    if (!on) {
        geosDetails_->close();
        return;
    }
    if (!s_.session->listerOptions().generateGeosFileDetails)
        s_.session->dialogs().message("Option 'Generate GEOS Files Details' isn't checked!");
    // The settings are read the first time the window is shown; a failure leaves it
    // hidden, and the next press tries again.
    if (!geosDetails_->settingsLoaded() && !geosDetails_->loadSettings()) {
        s_.session->dialogs().message(
            "MainForm: Failed to generate GeosDetails...\nTry again or restart the "
            "Quorvane...");
        s_.geosAction->setChecked(false);
        return;
    }
    geosDetails_->rowsListed();
    showInFront(geosDetails_);
}

void ChildWindows::showCollection() {
    // The window is made on the first request and kept; later calls only bring it to the front.
    if (!collection_) {
        collection_ = new TfCollection(*s_.session, *s_.fileChooser, s_.owner);
        QObject::connect(collection_, &TfCollection::openImageRequested, s_.owner,
                         [this](const QString& path) { s_.openImage(path); });
        // The window belongs to the main window, but is not held above it: the listing
        // a search hit opens comes to the front, the collection stays open behind it.
        collection_->winId();
        // winId() just above creates the native window; without it, windowHandle() would return
        // null here.
        collection_->windowHandle()->setTransientParent(nullptr);
    }
    showInFront(collection_);
}

void ChildWindows::rowsListed() {
    if (geosDetails_)
        geosDetails_->rowsListed();
}

void ChildWindows::applyFonts(int changedBits) {
    // The block map's fonts and scale flags, and the file viewer's text font.
    if (bamViewer_)
        bamViewer_->applyFonts();
    // The file viewer's font changes only when its own bit is set and it was prepared; with only
    // the MainForm bit set, it is left as it is.
    if (fileViewer_ && (changedBits & fontBit(FontSlot::FileViewer)) && fileViewer_->prepared())
        fileViewer_->applyFont();
}

void ChildWindows::mainWindowActivated() {
    if (bamViewer_)
        bamViewer_->mainWindowActivated();
}

// closeEvent refuses to close while this is true.
bool ChildWindows::busy() const {
    return geosDetails_ && geosDetails_->exporting();
}

void ChildWindows::saveCatalogueSettings(IniFile& ini) const {
    if (geosDetails_->settingsLoaded())
        geosDetails_->saveSettings(ini);
}

void ChildWindows::saveViewerSettings() {
    // Viewers never prepared loaded nothing to save, so their stored keys are left untouched; the
    // update's result is ignored.
    if (!bamPrepared_)
        return;
    (void)s_.session->settings().update("MainForm", [this](IniFile& ini) {
        fileViewer_->saveSettings(ini);
        bamViewer_->saveSettings(ini);
    });
}

void ChildWindows::closeDetached() {
    // Not held above the main window, the collection would otherwise keep the program on.
    if (collection_)
        collection_->close();
}

}  // namespace qv::app
