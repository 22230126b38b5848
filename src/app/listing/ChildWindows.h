#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <string>

class QAction;
class QWidget;

namespace qv {
class C64Screen;
class IniFile;
class Listing;
class Session;
struct WorkAroundSettings;
}  // namespace qv

namespace qv::app {

class FileChooser;
class GeosViewers;
class TfBAMViewer;
class TfC64Screen;
class TfCollection;
class TfFileViewer;
class TfGeosDetails;
class TfSelectFolder;

// What the main window lends its child windows.
struct ChildWindowsSetup {
    // The main window: the parent of every child window.
    QWidget* owner = nullptr;
    Session* session = nullptr;
    FileChooser* fileChooser = nullptr;
    TfSelectFolder* selectFolder = nullptr;
    Listing* listing = nullptr;
    const WorkAroundSettings* workArounds = nullptr;
    // The toggles of the windows ("C64 Screen...", "BAM...", "GEOS File Details...").
    QAction* screenAction = nullptr;
    QAction* bamAction = nullptr;
    QAction* geosAction = nullptr;
    // Whether the listing shows upper/lower case.
    std::function<bool()> upperLower;
    // The limit of the platform's text control.
    std::function<std::size_t()> maxText;
    // Lists one image as "Load..." does (a row opened in the collection window).
    std::function<void(const QString&)> openImage;
};

// The main window's child windows: the C64 screen, the block map with its file
// viewer, the GEOS catalogue with the viewers of its documents, and the collection
// window. They are made, prepared, toggled and closed here; the main window only
// wires its commands to them. The windows are children of the main window, which
// deletes them before the session they work on.
class ChildWindows {
  public:
    // Makes the C64 screen, the block map and file viewer, and the GEOS catalogue.
    explicit ChildWindows(const ChildWindowsSetup& setup);
    // Deletes the GEOS document viewers (the windows themselves go with the main
    // window's children).
    ~ChildWindows();
    ChildWindows(const ChildWindows&) = delete;
    ChildWindows& operator=(const ChildWindows&) = delete;

    TfC64Screen* c64Screen() const { return screenWindow_; }
    // The screen the listing draws on.
    C64Screen& screen();
    TfBAMViewer* bamViewer() const { return bamViewer_; }
    TfFileViewer* fileViewer() const { return fileViewer_; }
    TfGeosDetails* geosDetails() const { return geosDetails_; }
    GeosViewers* geosViewers() const { return geosViewers_; }
    TfCollection* collectionWindow() const { return collection_; }

    void toggleScreen(bool on);
    // The first opening prepares the block map and the file viewer.
    void toggleBam(bool on);
    void toggleGeosDetails(bool on);
    // The collection index window, made on first use.
    void showCollection();

    // A run listed rows: the catalogue shows them and their count.
    void rowsListed();
    // The fonts whose bits are set changed.
    void applyFonts(int changedBits);
    void mainWindowActivated();
    // A window still at work keeps the program from closing.
    bool busy() const;
    // The catalogue's keys, once they were read, written with the main window's.
    void saveCatalogueSettings(IniFile& ini) const;
    // The block map's and the file viewer's keys, once they were prepared.
    void saveViewerSettings();
    // The main window closes: the windows not held above it close with it.
    void closeDetached();

  private:
    void createScreenWindow();
    void createBamWindows();
    // The first "BAM...": fonts and settings of the block map and the file viewer.
    bool prepareBamWindows();
    // A C64 screen closed: its button and menu check are released.
    void screenClosed(int tag);
    void createGeosDetails();
    // The folder chosen for saving, else the run's.
    std::string saveFolder() const;

    ChildWindowsSetup s_;
    TfC64Screen* screenWindow_ = nullptr;
    TfBAMViewer* bamViewer_ = nullptr;
    TfFileViewer* fileViewer_ = nullptr;
    bool bamPrepared_ = false;
    TfGeosDetails* geosDetails_ = nullptr;
    GeosViewers* geosViewers_ = nullptr;
    TfCollection* collection_ = nullptr;
};

}  // namespace qv::app
