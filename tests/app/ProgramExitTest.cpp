// The real program, started as a user starts it: disk images that ask questions or show
// errors named on its command line, each answered with every button in turn, then File,
// Exit. Whatever was answered, the program ends by itself with status 0. A robot loaded
// into the program (robot/ExitRobot.cpp) plays the user; each run has a fresh home folder.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <sys/stat.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/DiskBuilder.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFiles.h"

using namespace qv;
using qv::test::Bytes;
using qv::test::DiskBuilder;
using qv::test::TempDir;

namespace {

// An image that makes the program ask or complain while it lists it: its file name,
// how it is written, and the caption of the window the program shows about it.
struct HostileImage {
    const char* name;
    std::function<void(const std::string& path)> write;
    const char* caption;
};

std::vector<HostileImage> hostileImages() {
    return {
        {"crosslinked.d64", [](const std::string& p) { test::crosslinkedDisk().save(p); },
         "Crosslinked Entry..."},
        {"disk.img", [](const std::string& p) { DiskBuilder().format("ODD NAME", "QV").save(p); },
         "Wrong File Extension..."},
        {"forty.d64", [](const std::string& p) { DiskBuilder(40).format("FORTY", "QV").save(p); },
         "Extended BAM could not be detected..."},
        {"size.d64", [](const std::string& p) { test::writeFile(p, std::string(100000, '\x11')); },
         "Unsupported Filesize..."},
        {"empty.d64", [](const std::string& p) { test::writeFile(p, std::string()); },
         "Unsupported Filesize..."},
        {"broken.d64",
         [](const std::string& p) {
             // The directory leads off the disk, and a file's chain into itself.
             DiskBuilder d;
             d.format("BROKEN", "QV");
             const auto blocks = d.writeChain(Bytes(600, 0x22));
             d.link(blocks.back(), blocks.front());
             for (int i = 0; i < 9; ++i)
                 d.addFile("FILE " + std::to_string(i), 0x82, Bytes(10, 0x33));
             d.link(d.directoryBlocks().back(), {99, 1});
             d.save(p);
         },
         nullptr},
        {"noise.d64",
         [](const std::string& p) {
             // Every byte of a disk-sized file random.
             std::string noise(174848, '\0');
             unsigned state = 12345;
             for (char& c : noise) {
                 state = state * 1103515245u + 12345u;
                 c = static_cast<char>(state >> 16);
             }
             test::writeFile(p, noise);
         },
         nullptr},
        {"pipe.d64",
         [](const std::string& p) {
             // A named pipe nothing writes into: opening it must not wait for a writer.
             QVERIFY(::mkfifo(p.c_str(), 0600) == 0);
         },
         nullptr},
        // A name that is not there: the program says so.
        {"missing.d64", [](const std::string&) {}, "Quorvane"},
    };
}

struct Run {
    int exitCode = -1;
    bool normalExit = false;
    QByteArray output;
};

// The program started on IMAGES with a fresh home folder, the robot answering every
// window with BUTTON.
Run runProgram(const QStringList& images, int button) {
    TempDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), QString::fromStdString(home.path()));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home.file("config")));
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QV_ROBOT_PATH));
    env.insert(QStringLiteral("QV_ROBOT_BUTTON"), QString::number(button));
    // In a sanitized build the robot comes before the sanitizer's runtime.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) +
                   QStringLiteral("verify_asan_link_order=0"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(QV_APP_PATH), images);
    Run run;
    if (!program.waitForStarted() || !program.waitForFinished(120000)) {
        program.kill();
        program.waitForFinished();
    }
    run.output = program.readAll();
    run.normalExit = program.exitStatus() == QProcess::NormalExit;
    run.exitCode = program.exitCode();
    return run;
}

}  // namespace

class ProgramExitTest : public QObject {
    Q_OBJECT
  private slots:
    void everyAnswerEndsInACleanExit();
    void allImagesInOneRun();
};

// Each image alone, answered with each button of the window it brings up (the robot
// takes the last button when a window has fewer): the window came up, and the program
// ended with status 0.
void ProgramExitTest::everyAnswerEndsInACleanExit() {
    TempDir disks;
    for (const HostileImage& image : hostileImages()) {
        const std::string path = disks.file(image.name);
        image.write(path);
        // Four buttons are the most a window has that ends the listing of an image.
        for (int button = 0; button < (image.caption ? 4 : 1); ++button) {
            const Run run = runProgram({QString::fromStdString(path)}, button);
            const QByteArray context = QByteArray(image.name) + ", button " +
                                       QByteArray::number(button) + ":\n" + run.output;
            QVERIFY2(run.normalExit, context.constData());
            QVERIFY2(run.exitCode == 0, context.constData());
            if (image.caption) {
                QVERIFY2(run.output.contains(QByteArray("robot: \"") + image.caption + '"'),
                         context.constData());
            }
            QVERIFY2(run.output.contains("robot: File, Exit"), context.constData());
        }
    }
}

// All of them named on one command line, as a user drops a handful, answered with the
// first button (go on) and with the last ("Cancel All").
void ProgramExitTest::allImagesInOneRun() {
    TempDir disks;
    QStringList paths;
    for (const HostileImage& image : hostileImages()) {
        image.write(disks.file(image.name));
        paths << QString::fromStdString(disks.file(image.name));
    }
    for (const int button : {0, 3}) {
        const Run run = runProgram(paths, button);
        const QByteArray context = "button " + QByteArray::number(button) + ":\n" + run.output;
        QVERIFY2(run.normalExit && run.exitCode == 0, context.constData());
        QVERIFY2(run.output.contains("robot: \"Crosslinked Entry...\""), context.constData());
        QVERIFY2(run.output.contains("robot: File, Exit"), context.constData());
    }
}

QTEST_GUILESS_MAIN(ProgramExitTest)
#include "ProgramExitTest.moc"
