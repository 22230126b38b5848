// The listing window at the size of a whole collection: 100,000 images (a few thousand
// generated ones, the rest hard links to them, and one of its own at the end) listed
// by the main window with its progress and event handling, copied into the listing
// view with the header lines coloured and the first lines painted. Every figure is
// printed next to the engine's listing run of the same images in the same process
// (no window, no progress, no events):
//   - shown in the window: at most 1.5 times the engine's run;
//   - the program's memory once shown: at most twice the listing text;
//   - after showing, no work left: under 1% of a core over the next 2 seconds;
//   - Ctrl+End, and Find of a text of the last image: under 50 ms each.
// Runs on the offscreen platform unless another one is chosen. The first argument
// sets the number of images.

#include <sys/resource.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "host/Dialogs.h"
#include "listing/FileList.h"
#include "listing/ListingRun.h"
#include "listing/TfMainForm.h"
#include "platform/ListingTextView.h"
#include "settings/ListerOptions.h"
#include "support/DiskBuilder.h"
#include "support/ScriptedDialogHost.h"
#include "support/SparseImages.h"
#include "viewer/TokenTable.h"

namespace {

using qv::bench::Clock;
using qv::bench::seconds;

// The images: DISTINCT generated ones, hard links to them up to COUNT - 1, and a last
// image named "LAST DISK" with a file no other image has.
std::vector<std::string> makeImages(const std::string& folder, int count) {
    const int distinct = std::max(1, std::min(count - 1, 3000));
    std::vector<std::string> paths = qv::test::writeSparseImages(
        folder, distinct, 80, [](int f, int) { return "FILE " + std::to_string(f); });
    char name[32];
    for (int i = distinct; i < count - 1; ++i) {
        std::snprintf(name, sizeof name, "img%06d.d64", i);
        const std::string link = folder + name;
        std::filesystem::create_hard_link(paths[static_cast<std::size_t>(i % distinct)], link);
        paths.push_back(link);
    }
    qv::test::DiskBuilder last;
    last.format("LAST DISK", "QV");
    last.addFile("ONLY HERE", 0x82, qv::test::Bytes(300, 0x11));
    paths.push_back(folder + "zzlast.d64");
    last.save(paths.back());
    return paths;
}

// The resident memory of this process in bytes.
double residentBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb * 1024;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

double processorSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = std::max(2, argc > 1 ? std::atoi(argv[1]) : 100000);
    const std::string folder =
        (std::filesystem::temp_directory_path() / "quorvane-bench-window/").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::printf("making %d images...\n", count);
    const std::vector<std::string> paths = makeImages(folder, count);

    qv::test::ScriptedDialogHost host;
    qv::app::MainFormSetup setup;
    setup.settingsFile = folder + "quorvane.ini";
    setup.dialogHost = &host;

    // The window: the run, the copy with the blue header lines and the first paint.
    // The first window is measured in a fresh process, as a user starts the program.
    const auto showInWindow = [&](std::unique_ptr<qv::app::TfMainForm>& form) {
        form.reset();
        form = std::make_unique<qv::app::TfMainForm>(setup);
        form->resize(800, 600);
        form->show();
        QApplication::processEvents();
        form->listing().fileList = qv::locateAll(paths);
        const auto t0 = Clock::now();
        const int n = form->listing().listFiles(qv::RunKind::Drop);
        form->copyListingToWindow();
        form->listingView()->viewport()->repaint();
        return std::make_pair(n, seconds(t0, Clock::now()));
    };
    std::unique_ptr<qv::app::TfMainForm> form;
    auto [listed, shown] = showInWindow(form);
    qv::app::ListingTextView* view = form->listingView();
    const double text = static_cast<double>(form->listing().text().size());
    const std::size_t marks = form->listing().marks().count();
    const std::size_t lines = view->lines().lineCount();
    const double memory = residentBytes();

    // Nothing runs once the listing is shown.
    const double cpu0 = processorSeconds();
    QTimer::singleShot(2000, &app, &QCoreApplication::quit);
    QApplication::exec();
    const double idle = (processorSeconds() - cpu0) / 2.0;

    // Ctrl+End, as a user presses it, with the view painted at the end.
    view->setFocus();
    const auto e0 = Clock::now();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(view, &press);
    view->viewport()->repaint();
    const double ctrlEnd = seconds(e0, Clock::now());
    const bool atEnd = view->caret() == view->textLength();

    // Find from the top of a text that only the last image holds.
    view->setCaret(0);
    const auto f0 = Clock::now();
    const bool found = view->findText(QStringLiteral("only here"), false, true);
    view->viewport()->repaint();
    const double find = seconds(f0, Clock::now());
    form.reset();

    // The engine's own run and two more windows, best of three each, so that other
    // work on the machine slows both alike.
    qv::Dialogs dialogs(host);
    qv::ListerOptions options;
    qv::recomputeOptions(options);
    const qv::TokenTable tokens;
    double engineRun = 1e9;
    for (int round = 0; round < 3; ++round) {
        const auto t0 = Clock::now();
        qv::Listing engine(options, dialogs);
        engine.setKeywords(qv::v2Keywords(tokens));
        engine.fileList = qv::locateAll(paths);
        engine.listFiles(qv::RunKind::Drop);
        engineRun = std::min(engineRun, seconds(t0, Clock::now()));
    }
    for (int round = 1; round < 3; ++round)
        shown = std::min(shown, showInWindow(form).second);
    form.reset();

    std::printf("images listed:          %d (%zu header lines, %.1f MB of text, %zu lines)\n",
                listed, marks, text / 1e6, lines);
    std::printf("engine listing run:     %.3f s (baseline)\n", engineRun);
    std::printf("shown in the window:    %.3f s, %.2f x the engine run (target at most 1.5 x)\n",
                shown, shown / std::max(engineRun, 1e-9));
    std::printf(
        "memory once shown:      %.0f MB, %.2f x the listing text (target at most 2 x); "
        "engine run %.3f s\n",
        memory / 1e6, memory / std::max(text, 1.0), engineRun);
    std::printf(
        "processor after shown:  %.2f %% of a core over 2 s (target under 1 %%); "
        "engine run %.3f s\n",
        idle * 100, engineRun);
    std::printf("Ctrl+End:               %.1f ms (target under 50 ms)%s; engine run %.3f s\n",
                ctrlEnd * 1000, atEnd ? "" : " NOT AT THE END", engineRun);
    std::printf("Find in the last image: %.1f ms (target under 50 ms)%s; engine run %.3f s\n",
                find * 1000, found ? "" : " NOT FOUND", engineRun);
    if (!host.messages.empty())
        std::printf("messages: %s\n", host.messages.front().c_str());
    std::filesystem::remove_all(folder);
    const bool met = shown <= 1.5 * engineRun && memory <= 2 * text && idle < 0.01 &&
                     ctrlEnd < 0.05 && atEnd && find < 0.05 && found;
    return met ? 0 : 1;
}
