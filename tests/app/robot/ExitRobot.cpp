// A user for the real program, loaded into it with LD_PRELOAD: it answers every modal
// dialog with its push button number QV_ROBOT_BUTTON (0 when unset; the last one when a
// dialog has fewer), waits until the listing is done, chooses File, Exit and lets the
// program end on its own. Should the program not have ended after QV_ROBOT_SECONDS (60
// when unset) it is stopped with status 3, so that a hang fails the test too.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

int envNumber(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

QMainWindow* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible() && !m->parentWidget())
            return m;
    }
    return nullptr;
}

bool answerModal(int button) {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible())
        return false;
    QList<QPushButton*> buttons;
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->isVisible() && b->isEnabled())
            buttons.push_back(b);
    }
    std::fprintf(stderr, "robot: \"%s\", button %d of %d\n", qPrintable(dialog->windowTitle()),
                 button, static_cast<int>(buttons.size()));
    if (buttons.isEmpty())
        dialog->reject();
    else
        buttons[std::min<qsizetype>(button, buttons.size() - 1)]->click();
    return true;
}

// True while a listing run goes on: its "Abort" button is at hand.
bool running(QMainWindow* window) {
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (b->text() == QLatin1String("Abort") && b->isVisible() && b->isEnabled())
            return true;
    }
    return false;
}

void exitThroughTheMenu(QMainWindow* window) {
    for (QAction* a : window->findChildren<QAction*>()) {
        if (a->text() == QLatin1String("E&xit")) {
            std::fprintf(stderr, "robot: File, Exit\n");
            a->trigger();
            return;
        }
    }
    std::fprintf(stderr, "robot: no Exit command, closing the window\n");
    window->close();
}

// What the robot has seen, for the program run.
struct State {
    int button = 0;
    int seconds = 60;
    QElapsedTimer total;
    QElapsedTimer quiet;
    bool exited = false;
};
State state;

void tick() {
    if (state.total.elapsed() > state.seconds * 1000) {
        std::fprintf(stderr, "robot: the program did not end in %d s\n", state.seconds);
        std::_Exit(3);
    }
    QMainWindow* window = mainWindow();
    if (answerModal(state.button) || state.exited || !window || running(window)) {
        state.quiet.invalidate();
        return;
    }
    // Exit once nothing has happened for a while: the start-up's listing is done.
    if (!state.quiet.isValid()) {
        state.quiet.start();
    } else if (state.quiet.elapsed() > 500) {
        state.exited = true;
        exitThroughTheMenu(window);
    }
}

void start() {
    state.button = envNumber("QV_ROBOT_BUTTON", 0);
    state.seconds = envNumber("QV_ROBOT_SECONDS", 60);
    state.total.start();
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, &tick);
    timer->start(20);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(start)
