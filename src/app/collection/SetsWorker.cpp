#include "collection/SetsWorker.h"

#include <QMetaObject>
#include <string>

#include "platform/QtText.h"

namespace qv::app {

SetsWorker::SetsWorker(QObject* parent) : QObject(parent) {}

SetsWorker::~SetsWorker() {
    abort();
    wait();
}

bool SetsWorker::start(const QString& database, const QStringList& files) {
    if (running_)
        return false;
    wait();  // the thread of the last run has ended; it is joined here
    running_ = true;
    abort_ = false;
    worker_ = std::thread([this, db = ss(database), files] {
        auto out = std::make_shared<Outcome>();
        const auto progress = [this](int done, int total, const QString& file) {
            QMetaObject::invokeMethod(
                this, [this, done, total, file] { emit progressed(done, total, file); },
                Qt::QueuedConnection);
        };
        std::string error;
        auto index = CollectionIndex::open(
            db, files.isEmpty() ? CollectionIndex::Access::Read : CollectionIndex::Access::Update,
            error);
        if (!index)
            out->problems << qs(error);
        for (int i = 0; index && i < files.size() && !(out->aborted = abort_.load()); ++i) {
            const QString& file = files[i];
            progress(i, static_cast<int>(files.size()), file);
            DatAdded a;
            if (!index->addDat(ss(file), a, error)) {
                out->problems << qs(error);
                continue;
            }
            QString line = QStringLiteral("%1: %2 games, %3 files")
                               .arg(qs(a.dat.name))
                               .arg(a.dat.games)
                               .arg(a.dat.roms);
            if (a.replaced)
                line += QStringLiteral(" (replaces version %1)").arg(qs(a.replaced->version));
            out->added << line;
            for (const std::string& why : a.skipped)
                out->problems << qs(why);
            if (a.skippedCount > static_cast<int>(a.skipped.size())) {
                out->problems << QStringLiteral("%1: %2 more entries left out")
                                     .arg(file)
                                     .arg(a.skippedCount - static_cast<int>(a.skipped.size()));
            }
        }
        if (index && !(out->aborted = out->aborted || abort_.load())) {
            progress(static_cast<int>(files.size()), static_cast<int>(files.size()), {});
            out->report = index->datReport();
            out->compared = !abort_.load();
            out->aborted = !out->compared;
        }
        index.reset();
        // Everything the worker touched is closed before the window hears of the end.
        QMetaObject::invokeMethod(
            this,
            [this, out] {
                wait();
                outcome_ = out;
                running_ = false;
                emit finished();
            },
            Qt::QueuedConnection);
    });
    return true;
}

void SetsWorker::abort() {
    abort_ = true;
}

void SetsWorker::wait() {
    if (worker_.joinable())
        worker_.join();
}

}  // namespace qv::app
