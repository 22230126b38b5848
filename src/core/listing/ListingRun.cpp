#include "listing/ListingRun.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <cstdio>
#include <memory>

#include "container/Archive.h"
#include "container/ImageSource.h"
#include "host/Dialogs.h"
#include "listing/ImageOpen.h"
#include "listing/ListingLayout.h"
#include "listing/PlainEntryLine.h"
#include "screen/ScreenSink.h"
#include "screen/ScreenUnicode.h"
#include "settings/ListerOptions.h"
#include "support/CodePage.h"
#include "support/Files.h"
#include "support/GeosText.h"
#include "viewer/TokenTable.h"

namespace qv {
namespace {

// A slot taker made of a function.
template <typename F>
class TakeWith final : public SlotTaker {
  public:
    // Lets a lambda serve as the slot taker handed to walkDirectory().
    explicit TakeWith(F f) : f_(std::move(f)) {}
    int take(const Block& block, int first, unsigned offered) override {
        return f_(block, first, offered);
    }

  private:
    F f_;
};

// Images listed before a run makes room for the rest of its text.
constexpr int kImagesForEstimate = 32;

double steadySeconds() {
    using namespace std::chrono;
    // Steady time moves only forward, so the differences taken from it never go negative when the
    // wall clock is set.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string formatDuration(double seconds) {
    // Negative seconds show as zero. Example: 3725.9 s is cut to 3725 and printed as "01:02:05".
    // Hours above 99 print with more digits.
    const long total = seconds < 0 ? 0 : static_cast<long>(seconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02i:%02i:%02i", static_cast<int>(total / 3600),
                  static_cast<int>(total / 60 % 60), static_cast<int>(total % 60));
    return buf;
}

KeywordLookup v2Keywords(const TokenTable& table) {
    // The keywords are looked up once; the lookup then only reads the copy.
    auto words = std::make_shared<std::array<std::string, 256>>();
    for (int b = 0x80; b < 0x100; ++b) {
        const std::optional<std::string> k = table.keywordForV2Byte(static_cast<std::uint8_t>(b));
        if (k)
            (*words)[static_cast<std::size_t>(b)] = *k;
    }
    return [words](std::uint8_t b) -> std::string_view { return (*words)[b]; };
}

namespace {

const std::array<bool, 256>& unicodeAsText(CharMode mode, bool convertEverything) {
    // Whether a PETSCII byte of a name shows in the text as its own Unicode character:
    // letters, digits and most signs do; graphics shown by stand-ins do not. The 0xA0
    // padding of a name is no character of it.
    static const auto make = [](CharMode m, bool all) {
        std::array<bool, 256> same{};
        const PetsciiTable& table = petsciiTable(m, all);
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            same[static_cast<std::size_t>(b)] =
                b == 0xA0 ||
                petsciiToUnicode(byte, m == CharMode::UpperLower) == cp437ToUnicode(table[byte]);
        }
        return same;
    };
    static const std::array<bool, 256> tables[4] = {
        make(CharMode::UpperGraphics, false), make(CharMode::UpperGraphics, true),
        make(CharMode::UpperLower, false), make(CharMode::UpperLower, true)};
    // There are four tables, indexed by mode (upper/lower at 2) plus convertEverything (1). Each
    // table is built once, on the first call.
    return tables[(mode == CharMode::UpperLower ? 2 : 0) + (convertEverything ? 1 : 0)];
}

}  // namespace

double estimateTimeLeft(int i, int n, double elapsed) {
    // i is the zero-based index of the current file, so i + 1 files took ELAPSED. Example: i = 24,
    // n = 100 and 50 s elapsed give 77 × 50 / 25 = 154 s.
    return (n - i + 1) * elapsed / (i + 1);
}

Listing::Listing(const ListerOptions& options, Dialogs& dialogs, std::size_t textLimit)
    : options_(options), dialogs_(dialogs), clock_(steadySeconds), text_(textLimit) {}

void Listing::noteAppend(TextBuffer::AppendResult result) {
    // The buffer is gone: the run stops, and nothing more is appended until "Clear".
    if (result == TextBuffer::AppendResult::OutOfMemory) {
        // Setting the flag ends the run through listOne() in listFiles().
        abortFlag_ = true;
        dialogs_.message("MainForm: Failed to reallocate memory for Text...aborted");
    }
}

void Listing::append(std::string_view bytes) {
    noteAppend(text_.append(bytes));
}

void Listing::appendLine(std::string_view line, bool break40) {
    noteAppend(text_.appendLine(line, break40));
}

void Listing::addScreenLine(const std::string& line) {
    if (screen_)
        screen_->addLine(line, false);
}

void Listing::notePetsciiLine(std::size_t start, std::string_view petscii, bool upperLower,
                              bool header) {
    // The length must fit the one-byte length field of PetsciiLine. When nothing was appended
    // since START, there is no line to keep.
    if (!keepPetscii_ || petscii.size() > 255 || text_.size() <= start)
        return;
    // A line the text already shows character for character needs nothing kept.
    std::bitset<80> reverse;
    // A header line is shown reversed from its third character on, so the Unicode compared uses
    // the same reversal.
    if (header) {
        for (std::size_t i = 2; i < 80; ++i)
            reverse[i] = true;
    }
    std::u32string chars;
    appendPetsciiUnicode(chars, petscii, upperLower, reverse);
    const std::string& t = text_.text();
    std::size_t k = 0;
    bool same = true;
    // CR LF pairs inside the line are skipped, so that only shown characters are compared one for
    // one with the PETSCII characters.
    for (std::size_t i = start; i < t.size() && same; ++i) {
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
            ++i;
            continue;
        }
        same = k < chars.size() && chars[k++] == cp437ToUnicode(static_cast<std::uint8_t>(t[i]));
    }
    if (same && k == chars.size())
        return;
    // The kept lines are appended in text order, so petsciiLines_ stays sorted by textStart and
    // textEnd, which the binary search in unicodeText() needs. The bytes field is the line's
    // offset into petscii_.
    petsciiLines_.push_back({start, text_.size(), petscii_.size(),
                             static_cast<std::uint8_t>(petscii.size()), upperLower, header});
    petscii_.append(petscii);
}

std::string Listing::unicodeText(std::size_t start, std::size_t end) const {
    // Returns UTF-8, with every CR LF in the range written as a single LF and every zero byte
    // written as a space.
    const std::string& t = text_.text();
    end = std::min(end, t.size());
    std::string out;
    // The first kept line that ends after start.
    auto line = std::upper_bound(petsciiLines_.begin(), petsciiLines_.end(), start,
                                 [](std::size_t p, const PetsciiLine& l) { return p < l.textEnd; });
    std::u32string chars;  // the kept line in Unicode, when its text matches it
    auto charsOf = petsciiLines_.end();
    std::size_t p = start;
    while (p < end) {
        if (t[p] == '\r' && p + 1 < t.size() && t[p + 1] == '\n') {
            out += '\n';
            p += 2;
            continue;
        }
        while (line != petsciiLines_.end() && line->textEnd <= p)
            ++line;
        if (line != petsciiLines_.end() && line->textStart <= p) {
            // The Unicode of a kept line is built once and reused for each of its characters.
            if (charsOf != line) {
                charsOf = line;
                chars.clear();
                std::bitset<80> reverse;
                if (line->header) {
                    for (std::size_t i = 2; i < 80; ++i)
                        reverse[i] = true;
                }
                appendPetsciiUnicode(chars,
                                     std::string_view(petscii_).substr(line->bytes, line->length),
                                     line->upperLower, reverse);
                // Only a line whose text holds one byte per character (line breaks aside)
                // is taken from its PETSCII.
                std::size_t bytes = 0;
                for (std::size_t i = line->textStart; i < line->textEnd; ++i) {
                    if (t[i] == '\r' && i + 1 < line->textEnd && t[i + 1] == '\n')
                        ++i;
                    else
                        ++bytes;
                }
                // An empty chars marks a line whose text is read byte by byte through code page
                // 437 instead.
                if (bytes != chars.size())
                    chars.clear();
            }
            if (!chars.empty()) {
                std::size_t index = 0;
                // The character's index is its position in the line with the CR LF pairs before it
                // left out.
                for (std::size_t i = line->textStart; i < p; ++i) {
                    if (t[i] == '\r' && i + 1 < line->textEnd && t[i + 1] == '\n')
                        ++i;
                    else
                        ++index;
                }
                appendUtf8(out, chars[index]);
                ++p;
                continue;
            }
        }
        const auto b = static_cast<std::uint8_t>(t[p]);
        appendUtf8(out, b == 0 ? U' ' : cp437ToUnicode(b));
        ++p;
    }
    return out;
}

void Listing::writeGeneratedHeader(const std::string& path, bool listCommand) {
    if (!options_.generateHeader)
        return;
    // The block is put together in scratch storage kept from image to image and
    // appended in one piece.
    std::string& block = header_;
    // header_ and styled_ are member scratch strings, so their storage is reused for each image.
    block.clear();
    // The returned view points either into T or into styled_, so it must be used before styled()
    // is called again.
    const auto styled = [&](const std::string& t) -> std::string_view {
        if (!options_.customHeader)
            return t;
        styled_ = customHeaderText(t, options_.driveLetter, options_.skip);
        return styled_;
    };
    // With addPath 2, a folder block is written at the first image of a run and whenever the
    // folder changes. listAgain() passes listCommand, which leaves the folder block out. The image
    // line is then built from the file name alone.
    if (options_.addPath == 2) {
        const std::string dir = folderPart(path);
        if (!listCommand && (firstOfRun_ || dir != previousDir_)) {
            appendHeaderBlock(styled(dir), options_, block);
            block += "\r\n\r\n\r\n";
        }
        previousDir_ = dir;
        firstOfRun_ = false;
        styled_.assign("D64 Image: ");
        styled_ += fileNamePart(path);
        appendHeaderBlock(styled_, options_, block);
    } else {
        appendHeaderBlock(styled(path), options_, block);
    }
    block += "\r\n";
    append(block);
}

void Listing::listImage(DiskImage& image) {
    // The failure message is shown once, until clear() resets marksFailureShown_.
    if (marks_.valid() && !marks_.reserveForImage() && !marksFailureShown_) {
        marksFailureShown_ = true;
        dialogs_.message("MainForm: Failed to reallocate memory for Selection...no reversing");
    }
    const DiskHeader header = readHeader(image, options_);

    if (screen_)
        screen_->markHeader();
    const std::size_t start = text_.size();
    const ConversionChoice headerChoice =
        chooseConversion(ListingTextKind::Header, header.geosDisk, options_, mode);
    if (screen_)
        screen_->setUpperLower(headerChoice.upperLower);
    // converted_ is reused scratch that the header and then each entry convert into.
    ConvertedText& headerText = converted_;
    convertListingTextInto(headerChoice, header.headerText, nullptr, options_, screen_, keywords_,
                           headerText);
    appendLine(headerText.listing, true);
    notePetsciiLine(start, headerText.screen, headerChoice.upperLower, true);
    addScreenLine(headerText.screen);
    if (screen_)
        screen_->clearReverse();
    // The header line's range is recorded for reversing when the text is copied to the window.
    marks_.add(start, text_.size());

    // Only the first imagesInC64Screen images of the listing add entry lines to the C64 screen.
    const bool screenLines = imagesListed_ < options_.imagesInC64Screen;
    // The choice depends on the image only through whether an entry is a GEOS file.
    const ConversionChoice choices[2] = {
        chooseConversion(ListingTextKind::Entry, false, options_, mode),
        chooseConversion(ListingTextKind::Entry, true, options_, mode)};
    // The common entries go straight from their bytes into the text, unless the C64
    // screen wants their lines. The lines of a run of them are appended at once, before
    // the entry that ends the run.
    const PlainEntryLine plain(choices[0].mode, options_.convertEverything);
    const std::array<bool, 256>& sameInText =
        unicodeAsText(choices[0].mode, options_.convertEverything);
    // Checks the 16 name bytes of a directory entry.
    const auto textIsUnicode = [&sameInText](const std::uint8_t* name) {
        for (int i = 0; i < 16; ++i) {
            if (!sameInText[name[i]])
                return false;
        }
        return true;
    };
    // Takes the offered slots of a directory block in order, from FIRST up to slot 7, and stops at
    // the first one it cannot write. It returns the slot it stopped at, or 8 when it reached the
    // block's end. The lines written are appended in one call.
    auto quick = TakeWith([&](const Block& block, int first, unsigned offered) {
        char lines[8 * PlainEntryLine::kMaxLength];
        std::size_t size = 0;
        int slot = first;
        for (; slot < 8; ++slot) {
            if ((offered >> slot & 1u) == 0)
                continue;
            // A name whose characters the text shows by stand-ins is left to the visitor,
            // which keeps its PETSCII for "Copy as Unicode".
            if (keepPetscii_ && !textIsUnicode(block.data() + 32 * slot + 5))
                break;
            // Each directory entry is 32 bytes long, and its name starts 5 bytes into it. A write
            // of 0 bytes means PlainEntryLine cannot write the entry.
            const std::size_t n = plain.write(block.data() + 32 * slot, lines + size);
            if (n == 0)
                break;
            size += n;
            if (screen_) {
                screen_->setUpperLower(choices[0].upperLower);
                screen_->clearReverse();
            }
        }
        if (size > 0)
            append(std::string_view(lines, size));
        return slot;
    });
    const auto visit = [&](const DirEntry& e) {
        if (e.isGeos)
            geosSeen_ = true;
        const ConversionChoice& choice = choices[e.isGeos ? 1 : 0];
        std::string& prefix = prefix_;
        prefix.assign(e.blocksText);
        ConvertedText& name = converted_;
        convertListingTextInto(choice, e.nameText, &prefix, options_, screen_, keywords_, name);
        if (e.isGeos && choice.geosText && options_.generateGeosFileDetails && geosSink_) {
            const int firstOffset = blockOffset(e.firstBlock, image.dosType());
            if (firstOffset >= 0) {
                // The GEOS sink reads the image from the entry's byte 21 on, and the image's
                // position is put back afterwards so that the directory walk can go on from where
                // it was.
                const std::int64_t back = image.tell();
                image.seek(e.entryOffset + 21);
                geosSink_->addGeosEntry(image,
                                        convertGeosText(e.nameText, geosTextOptions(options_)),
                                        e.typeText, firstOffset, image.dosType());
                image.seek(back);
            }
        }
        // The entry that ends the image at a zero run shows no type.
        const bool withType = !(options_.abortImageAt0x00 && e.zeroRun);
        // A single space separates the name from the type, except when the type is empty or starts
        // with '*', or when no type is shown.
        const std::string_view blank =
            withType && (e.typeText.empty() || e.typeText.front() != '*') ? " " : "";
        const std::string_view type = withType ? std::string_view(e.typeText) : "";
        const std::size_t lineStart = text_.size();
        noteAppend(text_.appendLineParts({prefix, name.listing, blank, type}, true));
        if (keepPetscii_) {
            notePetsciiLine(lineStart, entryLine(prefix, name.screen, e.typeText, withType),
                            choice.upperLower, false);
        }
        if (screen_) {
            screen_->setUpperLower(choice.upperLower);
            if (screenLines)
                addScreenLine(entryLine(prefix, name.screen, e.typeText, withType));
            screen_->clearReverse();
        }
    };
    const DirEnd end =
        walkDirectory(image, options_, dialogs_, visit, screen_ && screenLines ? nullptr : &quick);

    const ClosingLines closing = closingLines(end, header.blocksFree);
    if (!closing.freeLine.empty()) {
        const std::size_t freeStart = text_.size();
        appendLine(closing.freeLine, true);
        notePetsciiLine(freeStart, closing.freeLine, choices[0].upperLower, false);
    }
    // Each closing line is appended with appendLine(), so each one ends in CR LF like the other
    // lines.
    for (int i = 0; i < closing.emptyLines; ++i)
        appendLine("", true);
    if (screen_) {
        if (!closing.freeLine.empty())
            addScreenLine(closing.freeLine);
        addScreenLine("");
        addScreenLine("");
    }
    if (end == DirEnd::CrosslinkCancelAll)
        abortFlag_ = true;
    ++imagesListed_;
}

int Listing::listFiles(RunKind runKind) {
    (void)runKind;  // chooses the name of the generated file, written by the caller
    // Each run starts with a cleared abort and click count, and with the folder header due again.
    abortFlag_ = false;
    abortClicks_ = 0;
    firstOfRun_ = true;
    const int n = static_cast<int>(fileList.size());
    host_->runStarted(n);
    host_->setStatus(StatusPanel::State, "Listing...Time left:");
    const double t0 = clock_();
    const std::size_t startSize = text_.size();
    int listed = 0;
    archivesWithoutImage_.clear();
    DetectContext ctx{options_, dialogs_, abortFlag_, saveDir, log_};
    // Lists one opened (or not opened) image; false when the run ends here.
    const auto listOne = [&](int i, const std::string& path, OpenResult& opened) {
        if (opened.outcome == OpenOutcome::Stop)
            return false;
        if (opened.tell)
            dialogs_.showError("MainForm", path, "", opened.reason, errorflag::TellImage);
        std::optional<DiskImage>& image = opened.image;
        // A path that did not open still counts toward stopping: the abort flag is checked for it
        // too.
        if (image) {
            currentImage_ = path;
            host_->showCurrentImage(path);
            host_->processEvents();
            writeGeneratedHeader(path, false);
            listImage(*image);
            ++listed;
            if (listed == kImagesForEstimate && n - i - 1 > kImagesForEstimate) {
                // A long run makes room for the rest of its text from what its first
                // images took, instead of moving the growing text again and again.
                const std::size_t perImage = (text_.size() - startSize) / kImagesForEstimate;
                // The text reserves 125% of the bytes the remaining images are expected to take.
                // Example: 32 images took 64,000 bytes, so 2,000 per image; with 968 images left,
                // 2,000 × 968 / 4 × 5 = 2,420,000 bytes.
                text_.expect(perImage * static_cast<std::size_t>(n - i - 1) / 4 * 5);
            }
            // The time left is updated on every 25th file, counting from the first.
            if (i % 25 == 0) {
                host_->setStatus(StatusPanel::Counts,
                                 formatDuration(estimateTimeLeft(i, n, clock_() - t0)));
            }
        }
        // The image is released before the next one is opened.
        image.reset();
        if (abortFlag_) {
            // The flag is cleared once it has stopped the run, so it does not stop a later step.
            abortFlag_ = false;
            return false;
        }
        return true;
    };
    bool going = true;
    for (int i = 0; i < n && going; ++i) {
        host_->setProgress(i);
        const Location& where = fileList[static_cast<std::size_t>(i)];
        const std::string& path = where.shown();
        if (where.kind() == Location::Kind::Archive || where.kind() == Location::Kind::Compressed) {
            // An archive is read once, front to back, and each image listed as it passes.
            const int before = listed;
            forEachArchiveImage(
                where.filePath(),
                [&](const std::string& member, std::optional<DiskImage>& image,
                    const std::string& error) {
                    host_->showOpening(member);
                    OpenResult opened = openedForListing(std::move(image), error, ctx);
                    // Returning false stops the archive walk at this member.
                    going = listOne(i, member, opened);
                    return going;
                },
                [&](const std::string& note) {
                    if (archiveNote_)
                        archiveNote_(note);
                });
            // An archive is noted when it gave no listed image. A run that was stopped inside it
            // is not noted.
            if (listed == before && going)
                archivesWithoutImage_.push_back(path);
            continue;
        }
        host_->showOpening(path);
        OpenResult opened = openForListing(where, ctx);
        going = listOne(i, path, opened);
    }
    // The path shown ends on the last image listed, not on one skipped after it.
    host_->showOpening(currentImage_);
    host_->runFinished();
    return listed;
}

bool Listing::listAgain() {
    if (currentImage_.empty())
        return false;
    // The image is opened again from its path and its DOS type is detected again. When the type
    // cannot be used, currentImage_ is cleared, so that later calls return false at once.
    std::optional<DiskImage> image = openImage(currentImage_);
    if (!image) {
        dialogs_.showError("MainForm", currentImage_, "", "Failed to open Image...",
                           errorflag::ReportPath);
        return false;
    }
    abortFlag_ = false;
    DetectContext ctx{options_, dialogs_, abortFlag_, saveDir, log_};
    const int dosType = detectDosType(*image, true, ctx);
    if (dosType == kDosUnusable) {
        // An image whose variant cannot be used is forgotten.
        currentImage_.clear();
        return false;
    }
    image->setDosType(dosType);
    writeGeneratedHeader(currentImage_, true);
    listImage(*image);
    abortFlag_ = false;
    return true;
}

bool Listing::pressAbort() {
    // The first press sets the flag and returns false. While the flag stays set, the count reaches
    // 5 on the sixth press overall, which returns true and starts the count again.
    if (abortFlag_) {
        if (++abortClicks_ >= 5) {
            abortClicks_ = 0;
            return true;
        }
        return false;
    }
    abortFlag_ = true;
    abortClicks_ = 0;
    return false;
}

void Listing::clear() {
    // Clears the text, the kept PETSCII, the marks and the counts that the status panels show.
    // currentImage_ and abortFlag_ are left as they are.
    text_.clear();
    petsciiLines_.clear();
    petscii_.clear();
    marks_.clear();
    marksFailureShown_ = false;
    imagesListed_ = 0;
    geosSeen_ = false;
}

std::string Listing::finishStatusPanel2() {
    // The text describes the listing in the window, as the count beside it does: a
    // drop or "List" that appends plain disks to GEOS ones leaves GEOS files in it.
    return imagesListed_ == 0 ? "No Files" : geosSeen_ ? "GEOS Files included" : "only Basic Files";
}

std::string Listing::statusPanel3() const {
    return std::to_string(imagesListed_) + " Image(s) listed";
}

bool Listing::copyToWindow(ListingView& view, std::size_t maxText) {
    const std::string& all = text_.text();
    bool truncate = false;
    // Yes truncates the copy to maxText bytes, No copies the whole text, and Cancel returns false
    // and leaves the window as it was.
    if (text_.valid() && all.size() > maxText) {
        const std::string text =
            "Caution...the TextLength is greater than " + std::to_string(maxText / 1000000) +
            " Mbyte.\nThe RichEdit20.dll/RichEdit32.dll could limit the max amount of "
            "Text...\n\nClick 'Yes' to truncate the Text, 'No' to try copying anyway or "
            "'Cancel' to abort.\nNote, that the complete ASCII File still can be created by "
            "'File|Save...'\n";
        switch (dialogs_.host().askYesNoCancel("Warning", text)) {
            case MessageAnswer::Cancel:
                return false;
            case MessageAnswer::Yes:
                truncate = true;
                break;
            case MessageAnswer::No:
                break;
        }
    }
    if (!text_.valid() || all.empty()) {
        view.clearText();
        return true;
    }
    view.setAbortEnabled(false);
    host_->setStatus(StatusPanel::State, "Copying...");
    host_->setStatus(StatusPanel::Counts, "");
    view.setUpdates(false);
    view.clearText();
    view.applyListingFont();
    // When the text cannot be set, the font and updates are restored, and true is still returned.
    if (!view.setText(all, truncate ? maxText : all.size())) {
        dialogs_.message("MainForm: Error assigning Text to RichEdit");
        view.applyListingFont();
        view.setUpdates(true);
        return true;
    }
    if (view.textLength() > 0 && marks_.valid() && marks_.count() > 0) {
        view.setAbortEnabled(true);
        host_->setStatus(StatusPanel::State, "Reversing...Time left:");
        abortFlag_ = false;
        const std::vector<std::size_t>& starts = marks_.starts();
        const std::vector<std::size_t>& ends = marks_.ends();
        const double t0 = clock_();
        const std::size_t length = view.textLength();
        // Ranges are recorded in text order, so the loop stops at the first range that starts past
        // the view's text, for example after truncation. processEvents() lets pressAbort() set the
        // flag and stop the loop.
        for (std::size_t i = 0; i < starts.size() && !abortFlag_ && starts[i] < length; ++i) {
            view.colourHeader(starts[i], std::min(ends[i], length));
            if ((i + 1) % 50 == 0) {
                const double elapsed = clock_() - t0;
                // Example: 100 ranges coloured in 2 s with 400 left give 2 / 100 × 400 = 8 s,
                // which shows as "00:00:08".
                const double left = elapsed / static_cast<double>(i + 1) *
                                    static_cast<double>(starts.size() - i - 1);
                host_->setStatus(StatusPanel::Counts, formatDuration(left));
                host_->processEvents();
            }
        }
        view.setAbortEnabled(false);
    }
    host_->setStatus(StatusPanel::State, "Converting...");
    host_->setStatus(StatusPanel::Counts, "");
    view.applyListingFont();
    host_->setStatus(StatusPanel::State, "");
    view.setUpdates(true);
    return true;
}

}  // namespace qv
