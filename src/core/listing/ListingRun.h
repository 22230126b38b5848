#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "container/Location.h"
#include "host/RunHost.h"
#include "image/Detection.h"
#include "image/DiskImage.h"
#include "listing/DirectoryReader.h"
#include "listing/GeosEntrySink.h"
#include "listing/PetsciiConversion.h"
#include "listing/RunKind.h"
#include "listing/TextBuffer.h"

namespace qv {

class Dialogs;
class ScreenSink;
struct ListerOptions;

// The listing window, as the copy step drives it.
class ListingView {
  public:
    virtual ~ListingView() = default;
    // Stop or resume redrawing and change events.
    virtual void setUpdates(bool on) = 0;
    // Empties the window and sets the default colour to black.
    virtual void clearText() = 0;
    // Shows the first LENGTH bytes of TEXT (code page 437, CR LF); false when the window
    // refuses them. The window reads TEXT where it lies, without a copy: TEXT outlives
    // what the window shows, and until it is shown again it only grows.
    virtual bool setText(const std::string& text, std::size_t length) = 0;
    // Length of the window's text in bytes, CR LF counting two.
    virtual std::size_t textLength() const = 0;
    // Colours the bytes [start, end) blue.
    virtual void colourHeader(std::size_t start, std::size_t end) = 0;
    virtual void applyListingFont() = 0;
    virtual void setAbortEnabled(bool on) = 0;
};

// Everything the main window keeps between runs: the listing text since "Clear",
// the header marks, the counts, the current image and the save folder.
class Listing {
  public:
    Listing(const ListerOptions& options, Dialogs& dialogs, std::size_t textLimit = 0);

    void setHost(RunHost* host) { host_ = host ? host : &nullHost_; }
    void setScreen(ScreenSink* screen) { screen_ = screen; }
    void setGeosSink(GeosEntrySink* sink) { geosSink_ = sink; }
    void setKeywords(KeywordLookup keywords) { keywords_ = std::move(keywords); }
    // Seconds since some fixed point; the run's time estimates use it.
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    void setLog(UnsupportedSizeLog* log) { log_ = log; }
    // Gets what an archive of the run holds that is not listed (one line, the path
    // first), as the read finds it.
    void setArchiveNotes(std::function<void(const std::string&)> note) {
        archiveNote_ = std::move(note);
    }

    // The main window's character set choice.
    CharMode mode = CharMode::UpperGraphics;
    // What the next run lists, located where the paths came in. An archive among them is
    // listed as its images, each under its ARCHIVE/MEMBER path.
    std::vector<Location> fileList;
    // Folder of the generated listing file.
    std::string saveDir;

    // The archives of the last run that gave no image that could be listed.
    const std::vector<std::string>& archivesWithoutImage() const { return archivesWithoutImage_; }

    const TextBuffer& text() const { return text_; }
    const HeaderMarks& marks() const { return marks_; }
    int imagesListed() const { return imagesListed_; }
    // A GEOS entry was listed since "Clear".
    bool geosSeen() const { return geosSeen_; }
    const std::string& currentImage() const { return currentImage_; }
    void setCurrentImage(const std::string& path) { currentImage_ = path; }
    bool abortFlag() const { return abortFlag_; }

    // Lists every file of the file list (run kind 1 "Load...", 2 "Load Extended...",
    // 3 drop). Returns the number of images listed by this run.
    int listFiles(RunKind runKind);
    // "List": the current image once more, appended. Returns false when it could
    // not be listed (the reason was shown). An image that cannot be opened stays the
    // current image; one whose variant cannot be used is forgotten.
    bool listAgain();

    // The "Abort" button. Returns true on the fifth press after the flag was already
    // set: the window should then give the user back its commands.
    bool pressAbort();
    // "Clear": the text, the marks and the count start again.
    void clear();

    // Status texts after "Load...", "Load Extended...", a drop and "List": whether the
    // images listed since "Clear" hold GEOS files.
    std::string finishStatusPanel2();
    std::string statusPanel3() const;

    // "Copy as Unicode": with keepPetscii on, the listing keeps the PETSCII of the lines
    // it makes from an image (header, entries, blocks free) whose text shows a character
    // by a stand-in (only those: a plain listing costs nothing), and gives
    // the text of [start, end) with those lines as the C64 screen shows them, every C64
    // character as its own Unicode character (the other lines, and lines whose text
    // does not match their PETSCII character for character, decoded from code page 437).
    // Line breaks come as line feeds.
    void setKeepPetscii(bool on) { keepPetscii_ = on; }
    std::string unicodeText(std::size_t start, std::size_t end) const;

    // Copies the text into the listing window and colours the header lines
    // (asking first when the text exceeds maxText). Returns false when cancelled.
    bool copyToWindow(ListingView& view, std::size_t maxText);

  private:
    void writeGeneratedHeader(const std::string& path, bool listCommand);
    void listImage(DiskImage& image);
    void noteAppend(TextBuffer::AppendResult result);
    void append(std::string_view bytes);
    void appendLine(std::string_view line, bool break40);
    void addScreenLine(const std::string& line);
    // Keeps the PETSCII of the text appended since start (keepPetscii only).
    void notePetsciiLine(std::size_t start, std::string_view petscii, bool upperLower, bool header);

    const ListerOptions& options_;
    Dialogs& dialogs_;
    RunHost nullHost_;
    RunHost* host_ = &nullHost_;
    ScreenSink* screen_ = nullptr;
    GeosEntrySink* geosSink_ = nullptr;
    UnsupportedSizeLog* log_ = nullptr;
    KeywordLookup keywords_;
    std::function<double()> clock_;
    std::function<void(const std::string&)> archiveNote_;
    std::vector<std::string> archivesWithoutImage_;

    TextBuffer text_;
    HeaderMarks marks_;
    int imagesListed_ = 0;
    bool geosSeen_ = false;
    bool abortFlag_ = false;
    int abortClicks_ = 0;
    bool marksFailureShown_ = false;
    std::string currentImage_;
    std::string previousDir_;
    // Scratch texts reused for every image and entry.
    std::string header_;
    std::string styled_;
    std::string prefix_;
    ConvertedText converted_;
    bool firstOfRun_ = true;

    // The PETSCII of the lines, for "Copy as Unicode": one arena of bytes and, per line,
    // where its text and its bytes lie.
    struct PetsciiLine {
        std::size_t textStart = 0;
        std::size_t textEnd = 0;
        std::size_t bytes = 0;  // into petscii_
        std::uint8_t length = 0;
        bool upperLower = false;
        bool header = false;
    };
    bool keepPetscii_ = false;
    std::vector<PetsciiLine> petsciiLines_;
    std::string petscii_;
};

class TokenTable;
// The BASIC V2 keywords of a token table, as the listing looks them up.
KeywordLookup v2Keywords(const TokenTable& table);

// Hours, minutes and seconds as "%02i:%02i:%02i".
std::string formatDuration(double seconds);

// The estimate of a run after image i (0-based) of n: (n - i + 1) x elapsed / (i + 1).
double estimateTimeLeft(int i, int n, double elapsed);

}  // namespace qv
