/*
 * Runs whole listings through Listing with recording doubles standing in for the run host, the C64
 * screen, the dialogs, the GEOS catalogue and the listing window, and checks the text, header
 * marks, status panels and calls each run produces. RunFixture wires one Listing to the shared
 * options, scripted dialogs, host and screen; option fields changed after the Listing is built
 * take effect on its next run, as the constructor's own generateHeader=false shows.
 * RecordingRunHost's processEvents is the point where an abort is pressed mid-run, and
 * ScriptedDialogHost supplies queued answers to the questions and messages a run raises, in order.
 */
#include "listing/ListingRun.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/Dialogs.h"
#include "listing/FileList.h"
#include "settings/ListerOptions.h"
#include "support/DiskBuilder.h"
#include "support/RecordingScreen.h"
#include "support/ScriptedDialogHost.h"

namespace qv {
namespace {

using test::Bytes;
using test::DiskBuilder;

// Records what a run shows and presses "Abort" when told to.
struct RecordingRunHost : RunHost {
    // Each entry is the panel's enum value, a colon and the text, so the estimate test picks panel
    // 3 by its "3:" prefix.
    std::vector<std::string> statuses;  // "panel:text"
    std::vector<std::string> shownImages;
    Listing* listing = nullptr;
    // At -1 the count of shown images never matches, so no abort is pressed unless a test sets a
    // number.
    int abortAtImage = -1;
    int finished = 0;

    void setStatus(StatusPanel panel, const std::string& text) override {
        statuses.push_back(std::to_string(static_cast<int>(panel)) + ":" + text);
    }
    void showCurrentImage(const std::string& path) override { shownImages.push_back(path); }
    // Presses abort on every call while the count of shown images equals abortAtImage, so with 3
    // the third image has already been shown when the first press comes.
    void processEvents() override {
        if (listing && static_cast<int>(shownImages.size()) == abortAtImage)
            listing->pressAbort();
    }
    void runFinished() override { ++finished; }
};

struct GeosCall {
    std::string name, type;
    int firstOffset, dosType;
    // The image's tell() at the moment of the call, to check where the listing left the image
    // positioned.
    std::int64_t position;
};

struct RecordingGeosSink : GeosEntrySink {
    std::vector<GeosCall> calls;
    void addGeosEntry(DiskImage& image, const std::string& name, const std::string& type,
                      int firstOffset, int dosType) override {
        calls.push_back({name, type, firstOffset, dosType, image.tell()});
    }
};

// Declaration order matters: dialogs is built from dialogsHost and listing from options and
// dialogs, so these must be declared before listing to be constructed first.
struct RunFixture : ::testing::Test {
    test::TempDir tmp;
    test::ScriptedDialogHost dialogsHost;
    Dialogs dialogs{dialogsHost};
    ListerOptions options;
    RecordingRunHost host;
    test::RecordingScreen screen;
    Listing listing{options, dialogs};

    RunFixture() {
        // Without the generated header the text starts directly with the directory's header line.
        options.generateHeader = false;
        listing.setHost(&host);
        listing.setScreen(&screen);
        host.listing = &listing;
    }
    std::string image(const std::string& name, const DiskBuilder& d) {
        d.save(tmp.file(name));
        return tmp.file(name);
    }
    static DiskBuilder simpleDisk(const std::string& name) {
        DiskBuilder d;
        d.format(name, "ID");
        // 3000 bytes at 254 data bytes per block take 12 blocks, the count shown for GAME.
        d.addFile("GAME", 0x82, Bytes(3000, 1));
        return d;
    }
};

TEST_F(RunFixture, OneImageReadsLikeAC64Directory) {
    DiskBuilder d = simpleDisk("MY DISK");
    d.addFile("OPEN", 0x01, Bytes(10, 2));
    listing.fileList = qv::locateAll({image("a.d64", d)});
    EXPECT_EQ(listing.listFiles(RunKind::Load), 1);
    // Upper/Graphics: letters stay capitals.
    EXPECT_EQ(listing.text().text(),
              "0 \"MY DISK         \" ID 2A\r\n"
              "12   \"GAME\"             PRG\r\n"
              "1    \"OPEN\"            *SEQ\r\n"
              "651 BLOCKS FREE.\r\n"
              "\r\n");
    // One image gives one header mark; it spans the header line with its CR LF: 2 + 18 for the
    // quoted name + 6 for " ID 2A" + 2 = 28 bytes.
    ASSERT_EQ(listing.marks().count(), 1u);
    EXPECT_EQ(listing.marks().starts()[0], 0u);
    EXPECT_EQ(listing.marks().ends()[0], 28u);
    EXPECT_EQ(listing.imagesListed(), 1);
    EXPECT_EQ(listing.currentImage(), tmp.file("a.d64"));
    EXPECT_EQ(listing.finishStatusPanel2(), "only Basic Files");
    EXPECT_EQ(listing.statusPanel3(), "1 Image(s) listed");
    // The C64 screen gets the raw lines: header in reverse from column 2, then entries.
    EXPECT_EQ(screen.lines.size(), 6u);
    EXPECT_EQ(screen.lines[1], "12   \"GAME\"             PRG");
    EXPECT_EQ(screen.events[0], "markHeader");
    EXPECT_EQ(host.finished, 1);
}

TEST_F(RunFixture, AbortDuringTheThirdImageListsItToTheEnd) {
    for (int i = 0; i < 10; ++i) {
        listing.fileList.push_back(
            locate(image("d" + std::to_string(i) + ".d64", simpleDisk("D" + std::to_string(i)))));
    }
    host.abortAtImage = 3;
    // The return value is the number of images listed: the abort lets the third image finish and
    // stops before the fourth.
    EXPECT_EQ(listing.listFiles(RunKind::Load), 3);
    EXPECT_EQ(listing.imagesListed(), 3);
    EXPECT_NE(listing.text().text().find("\"D2 "), std::string::npos);
    EXPECT_EQ(listing.text().text().find("\"D3 "), std::string::npos);
    // The run clears the abort flag when it stops, so the next run starts unaborted.
    EXPECT_FALSE(listing.abortFlag());
    // Five more presses while the flag stays set give the window back.
    listing.pressAbort();
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(listing.pressAbort());
    EXPECT_TRUE(listing.pressAbort());
}

TEST_F(RunFixture, EstimatesEveryTwentyFiveImages) {
    for (int i = 0; i < 60; ++i) {
        listing.fileList.push_back(locate(image(test::numbered("d", i) + ".d64", simpleDisk("D"))));
    }
    double now = 0;
    // Each reading of the clock advances it by one second, so time estimates are computed from
    // known values.
    listing.setClock([&] { return now += 1.0; });
    listing.listFiles(RunKind::Load);
    std::vector<std::string> estimates;
    for (const auto& s : host.statuses) {
        if (s.starts_with("3:"))
            estimates.push_back(s);
    }
    ASSERT_EQ(estimates.size(), 3u);  // after images 1, 26 and 51
    // The first status shown, on panel 2, announces the run before any estimate is ready.
    EXPECT_EQ(host.statuses.front(), "2:Listing...Time left:");
}

TEST_F(RunFixture, SkippedFilesAndCancelAll) {
    listing.fileList =
        qv::locateAll({image("a.d64", simpleDisk("A")), tmp.file("missing.d64"),
                       image("odd.prg", simpleDisk("ODD")), image("b.d64", simpleDisk("B"))});
    // The extension question: "Cancel All" ends the run at that file.
    dialogsHost.questionAnswers = {{2, 0, false, false}};
    // The missing file raises no question; only odd.prg asks about its extension, and the answer
    // ends the run with a.d64 alone listed.
    EXPECT_EQ(listing.listFiles(RunKind::Load), 1);
    EXPECT_EQ(dialogsHost.questions.size(), 1u);
    // With "*.*" the odd extension is listed.
    listing.clear();
    dialogsHost.questionAnswers = {{1, 4, false, false}};
    // After clear() the count starts again; a.d64, odd.prg and b.d64 are listed, while missing.d64
    // is still skipped.
    EXPECT_EQ(listing.listFiles(RunKind::Load), 3);
}

TEST_F(RunFixture, GeneratedHeadersAtDirectoryChange) {
    options.generateHeader = true;
    options.addPath = 2;
    options.headerImageText = "==\r\n";
    options.headerImageWidth = 0;  // no centring: the block is easy to read
    options.preImageText = "[";
    options.postImageText = "]";
    options.footerImageText = "";
    std::filesystem::create_directories(tmp.file("one"));
    std::filesystem::create_directories(tmp.file("two"));
    for (const char* name : {"one/a.d64", "one/b.d64", "one/c.d64", "two/d.d64"}) {
        listing.fileList.push_back(locate(image(name, simpleDisk("X"))));
    }
    listing.listFiles(RunKind::Load);
    const std::string& t = listing.text().text();
    const auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (auto p = t.find(what); p != std::string::npos; p = t.find(what, p + 1))
            ++n;
        return n;
    };
    // A folder line appears once per change of directory, not once per image, so one/ appears once
    // although it holds three images.
    EXPECT_EQ(count("[" + tmp.file("one/") + "]\r\n\r\n\r\n"), 1u);
    EXPECT_EQ(count("[" + tmp.file("two/") + "]\r\n\r\n\r\n"), 1u);
    EXPECT_EQ(count("[D64 Image: "), 4u);
    // Each image block is the header style text, then the image line between the pre and post
    // marks, then the directory itself.
    EXPECT_NE(t.find("==\r\n[D64 Image: a.d64]\r\n0 \"X"), std::string::npos);
    // "List" repeats only the image block.
    listing.listAgain();
    // listAgain repeats the block of the current image, here d.d64 as the last one listed, without
    // a new folder line.
    EXPECT_EQ(count("[D64 Image: d.d64]"), 2u);
    EXPECT_EQ(count("[" + tmp.file("two/") + "]"), 1u);
}

TEST_F(RunFixture, ListAgainForgetsOnlyAnUnusableImage) {
    const std::string path = image("a.d64", simpleDisk("A"));
    listing.setCurrentImage(path);
    // A file that cannot be opened stays the current image: it may come back.
    std::filesystem::rename(path, path + ".away");
    // The rename makes the file unopenable; listAgain fails but keeps the path as the current
    // image.
    EXPECT_FALSE(listing.listAgain());
    EXPECT_EQ(listing.currentImage(), path);
    // A file of a size no variant has is forgotten.
    std::filesystem::resize_file(path + ".away", 1000);
    std::filesystem::rename(path + ".away", path);
    dialogsHost.questionAnswers = {{1, 0, false, false}};
    // A 1000-byte file raises the size question; after its answer the image is forgotten and
    // nothing counts as listed.
    EXPECT_FALSE(listing.listAgain());
    EXPECT_EQ(listing.currentImage(), "");
    EXPECT_EQ(listing.imagesListed(), 0);
}

TEST_F(RunFixture, GeosEntriesGoToTheCatalogueWithTheImagePositioned) {
    RecordingGeosSink sink;
    listing.setGeosSink(&sink);
    DiskBuilder d;
    d.format("GEOS DISK", "GD").geosSignature();
    test::InfoBlockSpec info;
    d.addGeosSequential("Photo [1]", info, Bytes(10, 1));
    d.addFile("BASIC", 0x82, Bytes(10, 1));
    listing.fileList = qv::locateAll({image("g.d64", d)});
    listing.listFiles(RunKind::Load);
    // Only the GEOS entry reaches the sink; the BASIC file on the same disk does not.
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].type, "DOC");
    // The sink is called with the image positioned kFirstDirOffset + 21 bytes in.
    EXPECT_EQ(sink.calls[0].position, kFirstDirOffset + 21);
    EXPECT_EQ(sink.calls[0].name.substr(0, 10),
              "\"Photo \xC4"
              "1\xDC");  // Windows-1252 umlauts
    EXPECT_EQ(listing.finishStatusPanel2(), "GEOS Files included");
    // The listing shows GEOS text in code page 850 letters, the screen in Upper/Lower.
    EXPECT_NE(listing.text().text().find("\"Photo \x8E"
                                         "1\x9A"),
              std::string::npos);
    options.generateGeosFileDetails = false;
    listing.listFiles(RunKind::Load);
    // With GEOS details turned off, the second run adds no call to the sink.
    EXPECT_EQ(sink.calls.size(), 1u);
}

TEST_F(RunFixture, StatusTellsWhetherTheListingSinceClearHoldsGeosFiles) {
    DiskBuilder g;
    g.format("GEOS DISK", "GD").geosSignature();
    g.addGeosSequential("Photo [1]", test::InfoBlockSpec{}, Bytes(10, 1));
    const std::string geos = image("g.d64", g);
    const std::string plain = image("p.d64", simpleDisk("PLAIN"));
    EXPECT_EQ(listing.finishStatusPanel2(), "No Files");
    listing.fileList = qv::locateAll({geos});
    listing.listFiles(RunKind::Load);
    EXPECT_EQ(listing.finishStatusPanel2(), "GEOS Files included");
    // Plain disks appended by a drop and by "List" keep the GEOS files in the listing.
    listing.fileList = qv::locateAll({plain});
    // A Drop run appends to the listing rather than starting over, so the GEOS file listed before
    // still counts for the status.
    listing.listFiles(RunKind::Drop);
    EXPECT_EQ(listing.finishStatusPanel2(), "GEOS Files included");
    listing.setCurrentImage(plain);
    ASSERT_TRUE(listing.listAgain());
    EXPECT_EQ(listing.finishStatusPanel2(), "GEOS Files included");
    // Three images since the start: the GEOS disk, the dropped plain disk and the plain disk
    // listed again.
    EXPECT_EQ(listing.statusPanel3(), "3 Image(s) listed");
    // "Clear" starts afresh.
    listing.clear();
    EXPECT_EQ(listing.finishStatusPanel2(), "No Files");
    listing.fileList = qv::locateAll({plain});
    listing.listFiles(RunKind::Load);
    EXPECT_EQ(listing.finishStatusPanel2(), "only Basic Files");
}

TEST_F(RunFixture, ScreenLimitAndDeleteEatingTheBlockCount) {
    // At 0 images the screen takes no entry lines from any image.
    options.imagesInC64Screen = 0;
    DiskBuilder d;
    d.format("DEL", "ID");
    test::DirEntrySpec e;
    e.name = test::rawName({0x14, 0x14, 'A'});
    e.blocks = 7;
    e.first = {1, 0};
    // The entry has no file data at its first block; only its name bytes and block count matter
    // here.
    d.addEntry(e);
    listing.fileList = qv::locateAll({image("a.d64", d)});
    listing.listFiles(RunKind::Load);
    // Two DELs: the opening quote goes, then the last blank of the block count.
    EXPECT_NE(listing.text().text().find("\r\n7   A"), std::string::npos) << listing.text().text();
    // Only the header, the free-blocks line and two empty lines reach the screen.
    EXPECT_EQ(screen.lines.size(), 4u);
}

// Entries without control codes go straight from their bytes into the text while the
// C64 screen takes no lines; every other entry, and every entry of an image whose lines
// the screen takes, goes the general way. Both ways must give the same bytes.
TEST_F(RunFixture, CommonEntriesReadAlikeWithAndWithoutScreenLines) {
    const std::vector<Bytes> names = {
        {'G', 'A', 'M', 'E'},
        {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'},
        {'A', '"', 0xC2, 'C'},
        {0xA0, 'A', 'B'},
        {0xC1, 0xDB, 0xFF, 0xA0, 0xC1, 0xFF, 0xE0},
        {0x40, 0x5C, 0x5E, 0x5F, 0x60, 0x7F, 0x20, 0x3F},
        {0x0D, 'R', 'E', 'T'},
        {0x12, 'R', 'V', 'S', 0x92},
        {'D', 'E', 'L', 0x14, 0x14},
        {0x9D, 0x1D, 'C'},
        {'Z', 0, 0, 0, 0},
        {'A', 0xA0, 0x80, 'B'},
        {0x8D, 'S'},
    };
    // The three lists have different lengths (13, 12 and 7), so across the 144 entries each name
    // meets many types and block counts, including the 65535 maximum and zero.
    const std::vector<std::uint8_t> types = {0x82, 0x81, 0x80, 0x83, 0x84, 0x85,
                                             0x87, 0x02, 0x41, 0xC2, 0x00, 0x44};
    const std::vector<int> counts = {0, 7, 99, 100, 999, 1000, 65535};
    DiskBuilder d;
    d.format("SAME", "ID");
    for (int i = 0; i < 144; ++i) {
        test::DirEntrySpec e;
        e.name = test::rawName(names[static_cast<std::size_t>(i) % names.size()]);
        e.typeByte = types[static_cast<std::size_t>(i) % types.size()];
        e.blocks = counts[static_cast<std::size_t>(i) % counts.size()];
        // Every eleventh entry gets a non-zero GEOS type byte, so GEOS-marked entries take the
        // general way as well.
        e.geosType = static_cast<std::uint8_t>(i % 11 == 0 ? i % 16 : 0);
        d.addEntry(e);
    }
    const std::string path = image("same.d64", d);

    struct Options {
        CharMode mode;
        bool everything, interpret, deleted, zeroStop;
    };
    const Options table[] = {
        {CharMode::UpperGraphics, true, true, false, false},
        {CharMode::UpperLower, true, true, false, false},
        {CharMode::UpperGraphics, false, true, true, false},
        {CharMode::UpperLower, false, false, true, false},
        {CharMode::UpperGraphics, true, false, true, true},
    };
    for (const Options& o : table) {
        options.convertEverything = o.everything;
        options.interpretSpecialchars = o.interpret;
        options.showDeletedFiles = o.deleted;
        options.abortImageAt0x00 = o.zeroStop;
        // Each run uses a fresh Listing so the texts compared do not accumulate; only the screen
        // sink differs between runs.
        const auto list = [&](ScreenSink* screenSink) {
            Listing run(options, dialogs);
            run.setScreen(screenSink);
            run.mode = o.mode;
            run.fileList = qv::locateAll({path});
            run.listFiles(RunKind::Load);
            return run.text().text();
        };
        test::RecordingScreen lines;
        const std::string general = list(&lines);
        ASSERT_GT(lines.lines.size(), 10u);  // the general way was taken
        // With no screen at all the text must equal the one made while the screen took lines.
        EXPECT_EQ(list(nullptr), general) << general;
        options.imagesInC64Screen = 0;
        test::RecordingScreen noLines;
        EXPECT_EQ(list(&noLines), general);
        // Restores the default so the next row of the table again starts with the screen taking
        // lines.
        options.imagesInC64Screen = ListerOptions{}.imagesInC64Screen;
    }
}

// A listing window that records what it was given.
struct RecordingView : ListingView {
    std::string text;
    std::vector<std::pair<std::size_t, std::size_t>> coloured;
    bool refuse = false;
    void setUpdates(bool) override {}
    void clearText() override { text.clear(); }
    // Copies only the first length bytes, so a truncated copy shows up in text; when refuse is set
    // the text is left unchanged and failure is reported.
    bool setText(const std::string& bytes, std::size_t length) override {
        if (refuse)
            return false;
        text = bytes.substr(0, length);
        return true;
    }
    std::size_t textLength() const override { return text.size(); }
    void colourHeader(std::size_t s, std::size_t e) override { coloured.push_back({s, e}); }
    void applyListingFont() override {}
    void setAbortEnabled(bool) override {}
};

TEST_F(RunFixture, CopyColoursExactlyTheHeaderLines) {
    listing.fileList =
        qv::locateAll({image("a.d64", simpleDisk("A")), image("b.d64", simpleDisk("B"))});
    listing.listFiles(RunKind::Load);
    RecordingView view;
    // A maximum of 20000000 bytes is far above this text's length, so the copy is whole and no
    // question is asked.
    EXPECT_TRUE(listing.copyToWindow(view, 20000000));
    EXPECT_EQ(view.text, listing.text().text());
    // Two images give two header marks, and exactly one coloured range each.
    ASSERT_EQ(view.coloured.size(), 2u);
    // The marks in bytes of the buffer, the header line's CR LF included.
    EXPECT_EQ(view.coloured[1].first, listing.marks().starts()[1]);
    // The first mark is the first header line with its CR LF, in bytes of the buffer.
    const std::string first = view.text.substr(0, view.coloured[0].second);
    EXPECT_EQ(view.coloured[0].first, 0u);
    EXPECT_EQ(first.rfind("0 \"A", 0), 0u);
    EXPECT_EQ(first.find("\r\n"), first.size() - 2);
}

TEST_F(RunFixture, CopyOfATextLongerThanTheMaximum) {
    listing.fileList = qv::locateAll({image("a.d64", simpleDisk("A"))});
    listing.listFiles(RunKind::Load);
    RecordingView view;
    view.text = "before";
    dialogsHost.messageAnswers = {MessageAnswer::Cancel, MessageAnswer::Yes, MessageAnswer::No};
    // A maximum of 40 bytes is below the text's length; the warning shows the limit in whole
    // megabytes, 0 for 40 bytes, and the first answer, Cancel, leaves the window as it was.
    EXPECT_FALSE(listing.copyToWindow(view, 40));
    EXPECT_EQ(view.text, "before");
    EXPECT_NE(dialogsHost.messages.back().find("Caution...the TextLength is greater than 0 Mbyte."),
              std::string::npos);
    EXPECT_TRUE(listing.copyToWindow(view, 40));
    // Answering Yes copies only the first 40 bytes; the next answer, No, copies the whole text.
    EXPECT_EQ(view.text, listing.text().text().substr(0, 40));
    EXPECT_TRUE(listing.copyToWindow(view, 40));
    EXPECT_EQ(view.text, listing.text().text());
    view.refuse = true;
    listing.copyToWindow(view, 20000000);
    // A window that refuses the text gives an error message rather than a changed window.
    EXPECT_EQ(dialogsHost.messages.back(), "MainForm: Error assigning Text to RichEdit");
}

TEST_F(RunFixture, TextMemoryFailureStopsTheRun) {
    // The third argument caps the text buffer at one step, so 80 disks of 144 entries each cannot
    // fit.
    Listing small(options, dialogs, TextBuffer::kStep);
    small.setHost(&host);
    DiskBuilder d;
    d.format("FULL", "ID");
    for (int i = 0; i < 144; ++i)
        d.addFile(test::numbered("F", i), 0x82, {1});
    for (int i = 0; i < 80; ++i)
        small.fileList.push_back(locate(image(test::numbered("f", i) + ".d64", d)));
    const int listed = small.listFiles(RunKind::Load);
    EXPECT_LT(listed, 80);
    // The failed growth leaves the buffer released, the run stops before all 80 images and an
    // error message is shown.
    EXPECT_FALSE(small.text().valid());
    EXPECT_EQ(dialogsHost.messages.back(),
              "MainForm: Failed to reallocate memory for Text...aborted");
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// "Copy as Unicode": the lines made from an image come back as the C64 screen shows
// them, every C64 character its own Unicode character, also from mid-line; the text
// shows the code page 437 stand-ins (a slash, a box corner) for the same bytes.
TEST_F(RunFixture, CopyAsUnicodeGivesTheC64CharactersOfTheLines) {
    DiskBuilder d = simpleDisk("MY DISK");
    d.addEntry({0x82, {17, 0}, test::rawName({'S', 0xA9, 0xBA}), {}, 0, 0, {}, 1});
    // Set before the run so unicodeText can later map ranges of this text back to C64 characters.
    listing.setKeepPetscii(true);
    listing.fileList = qv::locateAll({image("a.d64", d)});
    listing.listFiles(RunKind::Load);
    const std::string& text = listing.text().text();
    // CR LF pairs come back as single LFs, and the range from 0 to the end covers every line of
    // the one image.
    EXPECT_EQ(listing.unicodeText(0, text.size()),
              "0 \"MY DISK         \" ID 2A\n"
              "12   \"GAME\"             PRG\n"
              "1    \"S◤🭿\"              PRG\n"
              "652 BLOCKS FREE.\n"
              "\n");
    const std::size_t s = text.find("S/\xD9");
    ASSERT_NE(s, std::string::npos);
    // A range of one byte in the text gives exactly one C64 character.
    EXPECT_EQ(listing.unicodeText(s + 1, s + 2), "◤");
    // A range may start mid-line: from the name's first letter up to where "652" begins covers the
    // rest of that entry line and its newline.
    EXPECT_EQ(listing.unicodeText(s, text.find("652")), "S◤🭿\"              PRG\n");
    listing.clear();
    // After clear() there are no lines left to map, so any range gives an empty string.
    EXPECT_EQ(listing.unicodeText(0, 10), "");
}

}  // namespace
}  // namespace qv
