// The file viewer on the largest file a D81 holds: a file of 3,051 blocks opened from the
// block map as a hex dump, as characters (one line of 775 KB) and detokenized (a BASIC
// program of over 11,000 lines), each
// printed beside the time extracting the same file to disk takes in the same run (what
// the command-line program's extract does). Runs on the offscreen platform unless
// another one is chosen.

#include <QAction>
#include <QApplication>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchClock.h"
#include "bam/Extraction.h"
#include "bam/TfBAMViewer.h"
#include "listing/TfMainForm.h"
#include "platform/ListingTextView.h"
#include "support/BasicPrograms.h"
#include "support/DiskBuilder.h"
#include "support/ScriptedDialogHost.h"
#include "viewer/TfFileViewer.h"

namespace {

using qv::bench::Clock;
using qv::bench::seconds;

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "quorvane-bench-viewer";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    // A BASIC program that fills the file: no line ends among its bytes (one line of
    // characters), thousands of lines detokenized.
    constexpr int kBlocks = 3051;
    qv::test::DiskBuilder b(80);
    b.format("RELFILETEST", "RT");
    b.addFile("BIG FILE", 0x82, qv::test::bigBasicProgram(static_cast<std::size_t>(kBlocks) * 254));
    const std::string image = (folder / "big.d81").string();
    b.save(image);

    std::ofstream((folder / "quorvane.ini").string()) << "[File Viewer]\nConv to Chars=0\n";
    qv::test::ScriptedDialogHost host;
    qv::app::MainFormSetup setup;
    setup.settingsFile = (folder / "quorvane.ini").string();
    setup.dialogHost = &host;
    qv::app::TfMainForm form(setup);
    form.show();
    form.dropPaths({QString::fromStdString(image)});
    form.bamAction()->trigger();
    QApplication::processEvents();
    qv::app::TfBAMViewer& bam = *form.bamViewer();
    qv::app::TfFileViewer& viewer = *form.fileViewer();
    qv::BlockMap& map = form.session().blockMap();

    const std::string target = (folder / "OUT.PRG").string();
    // Wall-clock and processor milliseconds: on a machine shared with other work the
    // processor time is the steadier figure.
    struct Took {
        double wallMs = 0, cpuMs = 0;
    };
    const auto timed = [](const auto& work) {
        const auto t0 = Clock::now();
        const std::clock_t c0 = std::clock();
        work();
        const std::clock_t c1 = std::clock();
        return Took{seconds(t0, Clock::now()) * 1000.0,
                    1000.0 * static_cast<double>(c1 - c0) / CLOCKS_PER_SEC};
    };
    qv::ExtractToFileResult written;
    const Took extract = timed([&] {
        written =
            qv::extractToFile(map, 0, qv::ExtractMode::Program, target, form.session().dialogs());
    });

    // Each mode from the command to the window drawn.
    const auto shown = [&](const auto& command) {
        return timed([&] {
            command();
            QApplication::processEvents();
            (void)viewer.grab();
        });
    };
    form.session().viewerOptions().convertToChars = false;
    const Took hex = shown([&] { bam.viewFile(0, qv::ExtractMode::View); });
    const std::size_t hexLength = viewer.view()->textLength();
    form.session().viewerOptions().convertToChars = true;
    const Took chars = shown([&] { bam.viewFile(0, qv::ExtractMode::View); });
    const std::size_t charLength = viewer.view()->textLength();
    const Took detok = shown([&] { bam.detokenizeRow(0); });
    const std::size_t detokLength = viewer.view()->textLength();

    std::printf("extract of %d blocks to a file: %.1f ms, %.1f ms processor (baseline)%s\n",
                kBlocks, extract.wallMs, extract.cpuMs, written.written ? "" : " FAILED");
    const auto line = [](const char* mode, const Took& t, std::size_t length) {
        std::printf(
            "viewer, %-12s %.1f ms, %.1f ms processor (target under 500 ms), %zu "
            "characters\n",
            mode, t.wallMs, t.cpuMs, length);
    };
    line("hex dump:", hex, hexLength);
    line("characters:", chars, charLength);
    line("detokenized:", detok, detokLength);
    std::filesystem::remove_all(folder);
    const bool fast = hex.cpuMs < 500.0 && chars.cpuMs < 500.0 && detok.cpuMs < 500.0;
    return written.written && fast ? 0 : 1;
}
