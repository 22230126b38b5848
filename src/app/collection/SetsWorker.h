#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <thread>

#include "collection/CollectionIndex.h"

namespace qv::app {

// Adds lists of known files (DAT files) to the index and compares the collection with
// its lists on a worker thread, so that the window answers while a list of hundreds of
// thousands of files is read and matched. The worker opens the index itself; what it
// does is reported through signals that reach the window's thread queued. abort() stops
// the work before the next list and drops the comparison: a list being read is either
// added whole or not at all.
class SetsWorker : public QObject {
    Q_OBJECT
  public:
    struct Outcome {
        QStringList added;     // "NAME: N games, M files", one per list added
        QStringList problems;  // lists refused, entries left out, an index not opened
        bool aborted = false;
        bool compared = false;  // report holds the comparison
        DatReport report;
    };

    explicit SetsWorker(QObject* parent = nullptr);
    ~SetsWorker() override;

    // Adds each of files (none: only compares), then compares. False when work is going
    // on already.
    bool start(const QString& database, const QStringList& files);
    void abort();
    bool running() const { return running_; }
    // Waits for the worker to end (the window's end).
    void wait();
    // What the last run did; valid once finished was sent.
    const Outcome& outcome() const { return *outcome_; }

  signals:
    // Before each list is read (done of total) and, with done == total, before comparing.
    void progressed(int done, int total, const QString& file);
    void finished();

  private:
    std::thread worker_;
    std::atomic<bool> abort_{false};
    bool running_ = false;
    std::shared_ptr<Outcome> outcome_ = std::make_shared<Outcome>();
};

}  // namespace qv::app
