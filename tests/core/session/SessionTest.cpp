/*
 * Tests Session, which loads lister options, fonts and a save folder from a settings file and
 * reports problems through a dialog host. They also cover its settings store, its token table
 * loading and OptionsModel. Each test builds a Session over a temporary folder or an in-memory
 * IniFile and calls load, settings().update or loadFullTokenTable. It then checks the result, the
 * derived records, the messages the ScriptedDialogHost collected and what ended up on disk. The
 * OptionsModel test checks that each change recomputes derived values and reaches listeners until
 * they unlisten.
 */
#include "session/Session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "support/ScriptedDialogHost.h"
#include "support/TestFiles.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(SessionLoad, OptionsFontsAndSaveFolderFromTheFile) {
    test::TempDir tmp;
    // The HeaderImage value "1.5,-" cannot be parsed, so load still returns true but the host
    // receives exactly one message, prefixed with ListerOptions.
    test::writeFile(tmp.file("q.ini"),
                    "[Conversion]\n144 Files=0\n"
                    "[Names]\nSavepath=" +
                        tmp.path() +
                        "\n"
                        "[ASCII]\nHeaderImage=1.5,-\n"
                        "[MainForm]\nShowIconMessage=0\n");
    test::ScriptedDialogHost host;
    Session s(host, tmp.file("q.ini"));
    EXPECT_TRUE(s.load());
    EXPECT_FALSE(s.listerOptions().allowMoreThan144Files);
    EXPECT_EQ(s.listerOptions().maxFiles, 144);  // derived with the option
    EXPECT_EQ(s.saveFolder(), tmp.path());
    // While a save folder is stored, runSaveFolder returns it whatever disk path it is given.
    EXPECT_EQ(s.runSaveFolder("/disks/a.d64"), tmp.path());
    EXPECT_FALSE(s.catalogue().showIconMessage);
    EXPECT_EQ(host.messages,
              (std::vector<std::string>{"ListerOptions: Failed to parse Header Image String"}));

    // With the save folder cleared, runSaveFolder falls back to the folder of the disk path,
    // trailing slash kept: "/disks/a.d64" gives "/disks/".
    s.setSaveFolder("");
    EXPECT_EQ(s.runSaveFolder("/disks/a.d64"), "/disks/");
}

TEST(SessionLoad, AnUnreadableFileLeavesTheDefaults) {
    test::TempDir tmp;
    fs::create_directory(tmp.file("folder.ini"));  // exists, but is no file to read
    test::ScriptedDialogHost host;
    Session s(host, tmp.file("folder.ini"));
    EXPECT_FALSE(s.load());
    EXPECT_EQ(host.messages, (std::vector<std::string>{kOptionsLoadFailedMessage}));
    // After the failed load the defaults stay, so maxFiles is 288, the value the listener test
    // below sees once allowMoreThan144Files is true.
    EXPECT_EQ(s.listerOptions().maxFiles, 288);
}

TEST(SessionSettings, AnUpdateKeepsWhatOthersWroteAndReportsAFailedSave) {
    test::TempDir tmp;
    test::ScriptedDialogHost host;
    Session s(host, tmp.file("q.ini"));
    // Two updates under different names write into the same file, and the read-back must hold both
    // keys, so an update keeps keys already stored.
    ASSERT_TRUE(s.settings().update("MainForm", [](IniFile& i) { i.writeInt("A", "x", 1); }));
    ASSERT_TRUE(s.settings().update("TOK64", [](IniFile& i) { i.writeInt("B", "y", 2); }));
    const IniFile back = s.settings().readOrEmpty();
    EXPECT_EQ(back.readInt("A", "x", 0), 1);
    EXPECT_EQ(back.readInt("B", "y", 0), 2);
    EXPECT_TRUE(host.messages.empty());

    // A settings file in a folder that does not exist cannot be written.
    Session lost(host, tmp.file("missing/q.ini"));
    // The update returns false and the host gets one message prefixed with the name passed to
    // update; the missing folder is not created.
    EXPECT_FALSE(
        lost.settings().update("GeosDetails", [](IniFile& i) { i.writeInt("A", "x", 1); }));
    EXPECT_EQ(host.messages,
              (std::vector<std::string>{"GeosDetails: Failed to save Quorvane.ini File..."}));
    EXPECT_FALSE(fs::exists(tmp.file("missing")));
}

TEST(SessionSettings, SettingsInMemoryAreNeverWritten) {
    test::TempDir tmp;
    test::ScriptedDialogHost host;
    // A Session built from a parsed IniFile keeps its settings in memory: updates change what
    // readOrEmpty returns, while the temporary folder stays empty.
    Session s(host, IniFile::parse("[A]\nx=1\n"));
    EXPECT_TRUE(s.settings().inMemory());
    EXPECT_TRUE(s.settings().update("MainForm", [](IniFile& i) { i.writeInt("A", "x", 5); }));
    EXPECT_EQ(s.settings().readOrEmpty().readInt("A", "x", 0), 5);
    EXPECT_TRUE(fs::is_empty(tmp.path()));
}

TEST(SessionTokenTable, AMissingCustomTableIsSwitchedOffInTheFile) {
    test::TempDir tmp;
    const std::string settings =
        "[TOK64]\nUse Custom Table=1\nCustom Table FileName=" + tmp.file("gone.csv") + "\nMode=1\n";
    {
        test::writeFile(tmp.file("q.ini"), settings);
        test::ScriptedDialogHost host;
        Session s(host, tmp.file("q.ini"));
        // The named custom table does not exist, so loading gives one message and switches "Use
        // Custom Table" off both in the tokens and in the file; the result is the mode, 1 from the
        // file.
        EXPECT_EQ(s.loadFullTokenTable(tmp.path()), 1);
        EXPECT_FALSE(s.tokens().useCustomTable());
        EXPECT_EQ(s.viewerOptions().mode, 1);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(s.settings().readOrEmpty().value("TOK64", "Use Custom Table"), "0");
        // Once loaded, the table stays as it is, and the mode follows the viewer
        // options as they are now: a mode chosen in the options counts at once.
        EXPECT_EQ(s.loadFullTokenTable(tmp.path()), 1);
        EXPECT_EQ(host.messages.size(), 1u);
        // Modes 5 and 0 come back unchanged while 40 gives 0, so a mode outside the accepted range
        // selects mode 0.
        for (const auto& [chosen, selected] : {std::pair{5, 5}, {0, 0}, {40, 0}}) {
            s.viewerOptions().mode = chosen;
            EXPECT_EQ(s.loadFullTokenTable(tmp.path()), selected) << chosen;
        }
    }
    {
        // Switched off, but the settings file cannot be written: that is said too.
        test::writeFile(tmp.file("q.ini"), settings);
        test::ScriptedDialogHost host;
        Session s(host, tmp.file("q.ini"));
        // The hook lets every stage but Write succeed, so saving fails: a second message is added,
        // the table stays off in memory and the file keeps its original text.
        s.settings().setWriteHook([](WriteStage stage) { return stage != WriteStage::Write; });
        s.loadFullTokenTable(tmp.path());
        ASSERT_EQ(host.messages.size(), 2u);
        EXPECT_EQ(host.messages[1], "TokenTable: Failed to save Quorvane.ini File...");
        EXPECT_FALSE(s.tokens().useCustomTable());
        EXPECT_EQ(test::readFile(tmp.file("q.ini")), settings);
    }
}

TEST(OptionsModelTest, EveryChangeRecomputesAndIsAnnounced) {
    OptionsModel model;
    std::vector<int> seen;
    // The listener records maxFiles after each announced change; the returned id is later used to
    // stop it.
    const int id = model.listen([&](const ListerOptions& o) { seen.push_back(o.maxFiles); });
    // change applies the edit, recomputes maxFiles and returns the parse messages; the footer
    // "x,-" fails to parse like the header image above.
    const auto messages = model.change([](ListerOptions& o) {
        o.allowMoreThan144Files = false;
        o.footerImage = "x,-";
    });
    EXPECT_EQ(model.record().maxFiles, 144);
    EXPECT_EQ(messages,
              (std::vector<std::string>{"ListerOptions: Failed to parse Footer Image String"}));
    ListerOptions copy = model.record();
    copy.allowMoreThan144Files = true;
    // replace is announced too, giving 288 for allowMoreThan144Files true; after unlisten the last
    // change is not seen, so seen holds just two values.
    model.replace(copy);
    model.unlisten(id);
    model.change([](ListerOptions& o) { o.allowMoreThan144Files = false; });
    EXPECT_EQ(seen, (std::vector<int>{144, 288}));
}

}  // namespace
}  // namespace qv
