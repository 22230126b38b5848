/*
 * Tests the functions that turn command-line names and dropped paths into the file list a run
 * lists. commandLineFiles keeps only names of existing files, made absolute against the working
 * folder; commandLinePaths makes every non-empty name absolute whether it exists or not;
 * collectLocations walks folders, sorts the result and opens archives into their image members,
 * reporting missing names and paths that reach inside a file through out-parameters. Tests that
 * change the working folder restore it before any check, so a failing expectation does not leave
 * the process inside the temporary folder.
 */
#include "listing/FileList.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/ArchiveWriter.h"
#include "support/DiskBuilder.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

using test::TempDir;

TEST(CommandLineFiles, ExistingFilesAsFullPathsInTheOrderGiven) {
    TempDir tmp;
    std::filesystem::create_directories(tmp.file("sub"));
    test::writeFile(tmp.file("b.d64"), "B");
    test::writeFile(tmp.file("sub/a.d64"), "A");
    const std::filesystem::path before = std::filesystem::current_path();
    // Relative names below are resolved against this folder, so "a.d64" and "../sub/./a.d64" both
    // reach sub/a.d64.
    std::filesystem::current_path(tmp.file("sub"));
    const std::vector<std::string> files = commandLineFiles({
        tmp.file("b.d64"),
        "a.d64",               // relative to the working folder
        "../sub/./a.d64",      // named twice: listed twice, as written
        tmp.file("sub"),       // a folder
        tmp.file("gone.d64"),  // missing
        "",
    });
    std::filesystem::current_path(before);
    // The folder, the missing file and the empty name are dropped without a report; the duplicate
    // stays, and "../sub/./a.d64" comes back as the same normalised full path as "a.d64".
    EXPECT_EQ(files, (std::vector<std::string>{tmp.file("b.d64"), tmp.file("sub/a.d64"),
                                               tmp.file("sub/a.d64")}));
}

TEST(CommandLinePaths, EveryNameAsAFullPathAndTheMessageForMissingOnes) {
    TempDir tmp;
    std::filesystem::create_directories(tmp.file("sub"));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(tmp.file("sub"));
    // Unlike commandLineFiles, a missing name is kept as a full path; the empty name is dropped,
    // and "../sub/" keeps its trailing separator.
    const std::vector<std::string> paths = commandLinePaths({"../sub/", "", "gone.d64"});
    std::filesystem::current_path(before);
    EXPECT_EQ(paths, (std::vector<std::string>{tmp.file("sub/"), tmp.file("sub/gone.d64")}));
    // The message is a fixed heading followed by one path per line, joined with a lone LF and with
    // no newline after the last path.
    EXPECT_EQ(missingPathsMessage({"/x/a", "/x/b"}),
              "MainForm: File or folder not found...skipped\n/x/a\n/x/b");
}

// A run's files: folders walked and sorted with the files given, letter case ignored
// (names that differ only in case by their bytes); an archive replaced by its image
// members; a member or sub-directory path kept apart; a name of nothing reported.
TEST(CollectLocations, SortedLocatedAndArchivesOpened) {
    TempDir tmp;
    test::DiskBuilder d;
    d.format("A", "A1");
    std::filesystem::create_directories(tmp.file("in/sub"));
    // The same disk saved under five names; b.d64 and B.d64 differ only in case, so they are two
    // separate files only on a case-sensitive file system.
    for (const char* name : {"in/b.d64", "in/B.d64", "in/a.D64", "in/sub/C.d64", "top.d64"})
        d.save(tmp.file(name));
    test::writeBytes(
        tmp.file("in/games.zip"),
        test::archiveBytes(test::ArchiveType::Zip,
                           {{"z.d64", d.bytes()}, {"readme.txt", {1, 2}}, {"y.d64", d.bytes()}}));
    std::vector<std::string> missing, notes;
    std::vector<Location> inside;
    // Besides the list, missing names go to missing, and every path that reaches into an archive
    // or image (games.zip/z.d64, top.d64/PART) is also returned in inside.
    const std::vector<Location> files =
        collectLocations({tmp.file("top.d64"), tmp.file("in"), tmp.file("in/games.zip/z.d64"),
                          tmp.file("top.d64/PART"), tmp.file("gone.d64")},
                         &missing, &notes, true, &inside);
    // a.D64 before B.d64 before b.d64 shows letter case is ignored with the bytes breaking the tie
    // ('B' 0x42 before 'b' 0x62); the zip's image members keep archive order (z before y),
    // readme.txt is left out, and z.d64, named directly and found in the archive, appears once.
    EXPECT_EQ(
        shownPaths(files),
        (std::vector<std::string>{tmp.file("in/a.D64"), tmp.file("in/B.d64"), tmp.file("in/b.d64"),
                                  tmp.file("in/games.zip/z.d64"), tmp.file("in/games.zip/y.d64"),
                                  tmp.file("in/sub/C.d64"), tmp.file("top.d64")}));
    EXPECT_EQ(files[0].kind(), Location::Kind::File);
    // The fourth entry is the first archive member, and its filePath is the archive itself rather
    // than the shown path.
    EXPECT_EQ(files[3].kind(), Location::Kind::Member);
    EXPECT_EQ(files[3].filePath(), tmp.file("in/games.zip"));
    EXPECT_EQ(shownPaths(inside),
              (std::vector<std::string>{tmp.file("in/games.zip/z.d64"), tmp.file("top.d64/PART")}));
    // top.d64/PART names a path inside an existing image, so it is kept with a sub-directory and
    // not counted as missing.
    EXPECT_TRUE(inside[1].hasSubDirectory());
    EXPECT_EQ(missing, std::vector<std::string>{tmp.file("gone.d64")});
    // The strings of the same run, for the callers that take paths.
    std::vector<std::string> missingToo;
    // In this call games.zip stays one entry instead of being replaced by its members, and nullptr
    // is accepted for the notes list.
    EXPECT_EQ(
        collectFiles({tmp.file("in"), tmp.file("gone.d64")}, &missingToo, nullptr, false),
        (std::vector<std::string>{tmp.file("in/a.D64"), tmp.file("in/B.d64"), tmp.file("in/b.d64"),
                                  tmp.file("in/games.zip"), tmp.file("in/sub/C.d64")}));
    EXPECT_EQ(missingToo, std::vector<std::string>{tmp.file("gone.d64")});
}

}  // namespace
}  // namespace qv
