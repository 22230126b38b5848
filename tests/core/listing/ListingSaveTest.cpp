/*
 * Checks how listings reach disk. generatedFileName, imageBaseName and cleanFileName pick the
 * name, saveTextBuffer writes or appends a text buffer, and saveGeneratedListing connects a
 * finished Listing run to that save. A ScriptedDialogHost replays queued question and text answers
 * and records every message, question and error. Each test drives a save through the Dialogs
 * wrapper, then checks both the file on disk and what the user would have been shown.
 */
#include "listing/ListingSave.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/Dialogs.h"
#include "listing/FileList.h"
#include "listing/ListingRun.h"
#include "settings/ListerOptions.h"
#include "support/DiskBuilder.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

using test::ScriptedDialogHost;
using test::TempDir;

// One Load image takes the image's base name, and three Load images take "games" from "/games/".
// An Extended run with a folder name given uses that name. A Drop run takes "here" from
// "/drops/here/" rather than the image's own folder. A multifileName setting wins for several
// images: its ':' and '?' become '_', and ".txt" is added only when it has no extension, as
// "ALL.LST" shows. saveName plays the same part for a single image.
TEST(GeneratedName, FromImageFolderOrSettings) {
    ListerOptions o;
    EXPECT_EQ(generatedFileName(RunKind::Load, 1, "/games/DISK1.D64", "/games/", "", o),
              "DISK1.txt");
    EXPECT_EQ(generatedFileName(RunKind::Load, 3, "/games/DISK1.D64", "/games/", "", o),
              "games.txt");
    EXPECT_EQ(
        generatedFileName(RunKind::Extended, 3, "/games/x/DISK1.D64", "/out/", "My Folder", o),
        "My Folder.txt");
    EXPECT_EQ(generatedFileName(RunKind::Drop, 2, "/games/x/DISK1.D64", "/drops/here/", "", o),
              "here.txt");
    o.multifileName = "a:b?c";
    EXPECT_EQ(generatedFileName(RunKind::Load, 3, "/games/DISK1.D64", "/games/", "", o),
              "a_b_c.txt");
    o.multifileName = "ALL.LST";
    EXPECT_EQ(generatedFileName(RunKind::Load, 3, "/games/DISK1.D64", "/games/", "", o), "ALL.LST");
    o.saveName = "LIST.txt";
    EXPECT_EQ(generatedFileName(RunKind::Load, 1, "/games/DISK1.D64", "/games/", "", o),
              "LIST.txt");
}

TEST(GeneratedName, BaseNameAndCleaning) {
    EXPECT_EQ(imageBaseName("/a/b/GAME.D64"), "GAME");
    EXPECT_EQ(imageBaseName("/a/b/GAME"), "GAME");
    // A bare file name with no folder gives the fixed name "D64Image" rather than "GAME".
    EXPECT_EQ(imageBaseName("GAME.d64"), "D64Image");
    // The first place the extension text occurs counts, even in a folder name.
    EXPECT_EQ(imageBaseName("/x.d64/y/GAME.D64"), "x");
    // The surrounding quotes vanish, the inner quote becomes one underscore, and the run of
    // reserved characters before the x also comes out as underscores.
    EXPECT_EQ(cleanFileName("\"na\"me*<>|?:/\\x\""), "na_me______x");
}

// dialogs is declared after host because members are built in declaration order and Dialogs is
// constructed from host; each test gets its own TempDir.
struct SaveFixture : ::testing::Test {
    TempDir tmp;
    ScriptedDialogHost host;
    Dialogs dialogs{host};
};

// The first save of a name that does not exist yet asks nothing and reports "Saved to" with the
// full path.
TEST_F(SaveFixture, NewFileThenTheNameExistsQuestion) {
    EXPECT_EQ(saveTextBuffer(tmp.path(), "L.txt", "one\r\n", dialogs, true), SaveResult::Saved);
    EXPECT_EQ(host.messages.back(), "Saved to " + tmp.file("L.txt"));
    // Append twice: three listings in the file.
    host.questionAnswers = {{6, 0, false, false}, {6, 0, false, false}};
    // With the name present, each save asks the NameExists question, and the scripted answer 6
    // leads to Appended whatever the last bool argument is.
    EXPECT_EQ(saveTextBuffer(tmp.path(), "L.txt", "two\r\n", dialogs, true), SaveResult::Appended);
    EXPECT_EQ(saveTextBuffer(tmp.path(), "L.txt", "three\r\n", dialogs, false),
              SaveResult::Appended);
    // Each append adds the new buffer straight after the old bytes with no separator, so the CRLFs
    // inside the buffers are the only line breaks.
    EXPECT_EQ(test::readFile(tmp.file("L.txt")), "one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(host.messages.back(), "Appended to " + tmp.file("L.txt"));
    ASSERT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(host.questions[0].form->mode, QuestionMode::NameExists);
    EXPECT_EQ(host.questions[0].path, tmp.file("L.txt"));
    // Cancel: nothing changes.
    host.questionAnswers = {{2, 0, false, false}};
    EXPECT_EQ(saveTextBuffer(tmp.path(), "L.txt", "x", dialogs, false), SaveResult::NotSaved);
    EXPECT_EQ(host.messages.back(), "Image context not saved...");
    // Overwrite with "Don't ask me again": later saves overwrite without asking.
    host.questionAnswers = {{1, 0, false, true}};
    saveTextBuffer(tmp.path(), "L.txt", "new", dialogs, false);
    saveTextBuffer(tmp.path(), "L.txt", "newer", dialogs, false);
    EXPECT_EQ(test::readFile(tmp.file("L.txt")), "newer");
    // Two questions come from the appends, one from the cancel and one from the overwrite marked
    // "Don't ask me again"; the last save raised none.
    EXPECT_EQ(host.questions.size(), 4u);
}

// The first save uses both scripted 7 answers: one for L.txt, and one more after "taken" turns out
// to exist as taken.txt.
TEST_F(SaveFixture, OtherName) {
    std::ofstream(tmp.file("L.txt")) << "old";
    std::ofstream(tmp.file("taken.txt")) << "taken";
    host.questionAnswers = {{7, 0, false, false}, {7, 0, false, false}};
    // A name without extension gets ".txt"; one that exists is asked again.
    host.textAnswers = {std::string("taken"), std::string("fresh")};
    EXPECT_EQ(saveTextBuffer(tmp.path(), "L.txt", "text", dialogs, true), SaveResult::Saved);
    EXPECT_EQ(test::readFile(tmp.file("fresh.txt")), "text");
    // The file under the first name is left exactly as it was.
    EXPECT_EQ(test::readFile(tmp.file("L.txt")), "old");
    EXPECT_EQ(host.messages.back(), "Saved to " + tmp.file("fresh.txt"));
    // Cancelled input: no file, and the message.
    EXPECT_EQ(saveTextBuffer(tmp.path(), "L.txt", "text", dialogs, true), SaveResult::NotSaved);
    EXPECT_EQ(host.messages.back(), "Image context not saved...");
}

TEST_F(SaveFixture, UnwritableFolderReportsAndWritesNothing) {
    // The folder "missing/" does not exist; the save fails with an error dialog instead of
    // creating it, as the exists check below confirms.
    EXPECT_EQ(saveTextBuffer(tmp.file("missing/"), "L.txt", "text", dialogs, true),
              SaveResult::Failed);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].message, "Error while creating Save File...");
    EXPECT_EQ(host.errors[0].caption, "MainForm: Error...");
    EXPECT_FALSE(std::filesystem::exists(tmp.file("missing")));
    // A file in the way of the name: reported, left alone.
    std::filesystem::create_directories(tmp.file("dir.txt"));
    host.questionAnswers = {{1, 0, false, false}};
    // Even with the answer that overwrote in the earlier test, a directory with the target name
    // cannot be written, and the save reports Failed.
    EXPECT_EQ(saveTextBuffer(tmp.path(), "dir.txt", "text", dialogs, true), SaveResult::Failed);
    EXPECT_TRUE(std::filesystem::is_directory(tmp.file("dir.txt")));
}

// Builds a real formatted GAME.D64 in the temp folder and lists it once, so saveGeneratedListing
// has a Listing with text and a save folder; with one image the generated name is GAME.txt.
TEST_F(SaveFixture, GeneratedListingOnlyWhenOnAndSomethingWasListed) {
    ListerOptions options;
    options.showSavedToMessage = true;
    Listing listing{options, dialogs};
    test::DiskBuilder b;
    b.format();
    const std::string image = tmp.file("GAME.D64");
    b.save(image);
    listing.fileList = qv::locateAll({image});
    listing.saveDir = tmp.path();
    const int listed = listing.listFiles(RunKind::Load);
    ASSERT_EQ(listed, 1);
    const std::string file = tmp.file("GAME.txt");

    // Off, or nothing listed: no file and no message.
    EXPECT_EQ(saveGeneratedListing(listing, RunKind::Load, listed, false, options, dialogs),
              std::nullopt);
    // Whether the save is switched off or the count is zero, the result is std::nullopt rather
    // than a SaveResult, and the disk and the messages stay untouched.
    EXPECT_EQ(saveGeneratedListing(listing, RunKind::Load, 0, true, options, dialogs),
              std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(host.messages.empty());

    EXPECT_EQ(saveGeneratedListing(listing, RunKind::Load, listed, true, options, dialogs),
              SaveResult::Saved);
    // The saved file holds exactly the listing's text.
    EXPECT_EQ(test::readFile(file), listing.text().text());
    EXPECT_EQ(host.messages.back(), "Saved to " + file);
    // Two images name the file after the folder of the current image.
    listing.fileList = qv::locateAll({image, image});
    // The expected folder-based name is derived from the temporary path at run time with
    // parent_path and filename, not written out.
    const std::string folderName =
        std::filesystem::path(tmp.path()).parent_path().filename().string() + ".txt";
    EXPECT_EQ(saveGeneratedListing(listing, RunKind::Load, 2, true, options, dialogs),
              SaveResult::Saved);
    EXPECT_TRUE(std::filesystem::exists(tmp.file(folderName))) << folderName;
    // A save failure is reported and given back.
    listing.fileList = qv::locateAll({image});
    // Pointing saveDir at a folder that does not exist makes the save fail; the Failed result is
    // handed back and the same error text is shown.
    listing.saveDir = tmp.file("missing/");
    EXPECT_EQ(saveGeneratedListing(listing, RunKind::Load, listed, true, options, dialogs),
              SaveResult::Failed);
    EXPECT_EQ(host.errors.back().message, "Error while creating Save File...");
}

}  // namespace
}  // namespace qv
