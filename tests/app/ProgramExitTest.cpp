// The real program, started as a user starts it: disk images that ask questions or show
// errors named on its command line, each answered with every button in turn, then File,
// Exit. Whatever was answered, the program ends by itself with status 0. A robot loaded
// into the program (robot/ExitRobot.cpp) plays the user; each run has a fresh home folder.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <string>

#include "support/DiskBuilder.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFiles.h"

using namespace qv;
using qv::test::Bytes;
using qv::test::DiskBuilder;
using qv::test::TempDir;

namespace {

// Images that make the program ask or complain while it lists them.
QStringList hostileImages(const TempDir& dir) {
    QStringList paths;
    const auto add = [&](const std::string& name) {
        paths << QString::fromStdString(dir.file(name));
        return dir.file(name);
    };
    test::crosslinkedDisk().save(add("crosslinked.d64"));
    DiskBuilder().format("ODD NAME", "QV").save(add("disk.img"));
    DiskBuilder(40).format("FORTY", "QV").save(add("forty.d64"));
    test::writeFile(add("size.d64"), std::string(100000, '\x11'));
    test::writeFile(add("empty.d64"), std::string());
    {
        // The directory leads off the disk, and a file's chain into itself.
        DiskBuilder d;
        d.format("BROKEN", "QV");
        const auto blocks = d.writeChain(Bytes(600, 0x22));
        d.link(blocks.back(), blocks.front());
        for (int i = 0; i < 9; ++i)
            d.addFile("FILE " + std::to_string(i), 0x82, Bytes(10, 0x33));
        d.link(d.directoryBlocks().back(), {99, 1});
        d.save(add("broken.d64"));
    }
    {
        // Every byte of a disk-sized file random.
        std::string noise(174848, '\0');
        unsigned state = 12345;
        for (char& c : noise) {
            state = state * 1103515245u + 12345u;
            c = static_cast<char>(state >> 16);
        }
        test::writeFile(add("noise.d64"), noise);
    }
    return paths;
}

}  // namespace

class ProgramExitTest : public QObject {
    Q_OBJECT
  private slots:
    void everyAnswerEndsInACleanExit();
};

void ProgramExitTest::everyAnswerEndsInACleanExit() {
    TempDir disks;
    const QStringList images = hostileImages(disks);
    // Four buttons are the most a question has that ends the listing of an image.
    for (int button = 0; button < 4; ++button) {
        TempDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), QString::fromStdString(home.path()));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home.file("config")));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QV_ROBOT_PATH));
        env.insert(QStringLiteral("QV_ROBOT_BUTTON"), QString::number(button));
        // In a sanitized build the robot comes before the sanitizer's runtime.
        QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) +
                       QStringLiteral("verify_asan_link_order=0"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(QV_APP_PATH), images);
        QVERIFY(program.waitForStarted());
        QVERIFY(program.waitForFinished(120000));
        const QByteArray output = program.readAll();
        const QByteArray context = "button " + QByteArray::number(button) + ":\n" + output;
        QVERIFY2(program.exitStatus() == QProcess::NormalExit, context.constData());
        QVERIFY2(program.exitCode() == 0, context.constData());
        // The robot answered the questions: at least the crosslinked image asked.
        QVERIFY2(output.contains("robot: \"Crosslinked Entry...\""), context.constData());
        QVERIFY2(output.contains("robot: File, Exit"), context.constData());
    }
}

QTEST_GUILESS_MAIN(ProgramExitTest)
#include "ProgramExitTest.moc"
