#include "collection/IndexUpdate.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "collection/Checksums.h"
#include "collection/CollectionIndex.h"
#include "container/Archive.h"
#include "container/ImageSource.h"
#include "host/RunHost.h"
#include "image/Detection.h"
#include "image/DiskFormat.h"
#include "listing/FileList.h"
#include "support/Files.h"
#include "support/Text.h"

namespace qv {
namespace {

std::string normalPath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    if (ec)
        p = path;
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

bool under(const std::string& path, const std::vector<std::string>& roots) {
    return std::any_of(roots.begin(), roots.end(), [&](const std::string& r) {
        return path == r || (path.size() > r.size() && path.compare(0, r.size(), r) == 0 &&
                             (r.back() == '/' || path[r.size()] == '/'));
    });
}

struct Job {
    std::string path;
    FileStamp stamp;
    bool known = false;
    bool archive = false;  // an archive read again: its images come as its read passes them
};

// What reading a job gives the writer: an image read (or not), something an archive holds
// that is not read, another file an archive holds (checksummed only), or the end of the job.
struct Item {
    enum class Kind { Image, Note, Other, End };
    Kind kind = Kind::End;
    std::size_t job = 0;
    std::string path;  // the image's path (an archive's member) or what the note is about
    ScanResult result;
    // An other file's: its own size with its archive's time, and its checksums.
    FileStamp stamp;
    std::optional<FileChecksums> sums;
};

// A file, other than an image, that a list of known files may name, by its name.
bool isListedFile(const std::string& name) {
    const std::string ext = upperExtension(fileNamePart(name));
    return isListedFileExtension(ext) && !isOwnExtension(ext);
}

// Images read by the workers, handed to the writer in any order; bounded so that
// fast readers do not pile up results in memory. The writer gives each result back
// once it is stored, and the workers free them: the writer is the one thread all
// others wait for, so it spends no time on the thousands of texts of a result.
class ResultQueue {
  public:
    explicit ResultQueue(std::size_t limit) : limit_(limit) {}

    // spent: an empty list of the caller's; it returns with the results given back
    // since, for the caller to free outside the lock.
    bool push(Item item, std::vector<Item>& spent) {
        std::unique_lock lock(mutex_);
        notFull_.wait(lock, [&] { return closed_ || items_.size() < limit_; });
        if (closed_)
            return false;
        items_.push_back(std::move(item));
        spent.swap(spent_);
        notEmpty_.notify_one();
        return true;
    }
    void giveBack(Item item) {
        std::lock_guard lock(mutex_);
        spent_.push_back(std::move(item));
    }
    std::optional<Item> pop() {
        std::unique_lock lock(mutex_);
        notEmpty_.wait(lock, [&] { return closed_ || !items_.empty(); });
        if (items_.empty())
            return std::nullopt;
        auto item = std::move(items_.front());
        items_.pop_front();
        // Readers waiting for room are woken together once half of it is free, not one
        // at a time for every image taken.
        if (items_.size() == limit_ / 2)
            notFull_.notify_all();
        return item;
    }
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        notFull_.notify_all();
        notEmpty_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable notFull_, notEmpty_;
    std::deque<Item> items_;
    std::vector<Item> spent_;
    std::size_t limit_;
    bool closed_ = false;
};

// The other files: those new or changed checksummed (they are small, and few beside
// the images), those gone removed. Inside the run's last transaction. The other files of
// archives were stored as the archives' reads passed them (inArchives); those of the
// archives in keptArchives, not read again, stay as they are.
bool updateOtherFiles(CollectionIndex& index, const std::vector<std::string>& roots,
                      const std::vector<std::string>& files,
                      const std::unordered_set<std::string>& inArchives,
                      const std::unordered_set<std::string>& keptArchives,
                      const UpdateOptions& options, UpdateCounts& counts, std::string& error) {
    const auto known = index.knownOtherFiles();
    std::unordered_set<std::string> present = inArchives;
    for (const auto& [path, file] : known) {
        const std::optional<std::string> archive = archiveOfMember(path);
        if (archive && keptArchives.count(*archive)) {
            present.insert(path);
            ++counts.otherSeen;
        }
    }
    for (const std::string& f : files) {
        const std::optional<FileStamp> stamp = stampOf(f);
        if (!stamp)
            continue;
        ++counts.otherSeen;
        present.insert(f);
        const auto it = known.find(f);
        if (it != known.end() && it->second.stamp == *stamp)
            continue;
        std::string why;
        const std::optional<FileChecksums> sums = checksumsOfFile(f, why);
        if (!sums) {
            ++counts.failed;
            if (options.failure)
                options.failure(f, why);
            continue;
        }
        if (!index.storeOtherFile(f, *stamp, sums, error)) {
            error = f + ": " + error;
            return false;
        }
        ++counts.otherRead;
    }
    for (const auto& [path, file] : known) {
        if (!present.count(path) && under(path, roots)) {
            if (!index.removeOtherFile(file.id, error))
                return false;
            ++counts.otherRemoved;
        }
    }
    return true;
}

}  // namespace

std::string updateSummary(const UpdateCounts& c) {
    std::string s = std::to_string(c.seen) + " images: " + std::to_string(c.read) + " read (";
    s += std::to_string(c.added) + " new), " + std::to_string(c.unchanged) + " unchanged, ";
    s += std::to_string(c.removed) + " removed, " + std::to_string(c.failed) + " not read";
    if (c.otherSeen > 0 || c.otherRemoved > 0) {
        s += "; " + std::to_string(c.otherSeen) + " other files: " + std::to_string(c.otherRead) +
             " read, " + std::to_string(c.otherRemoved) + " removed";
    }
    if (c.aborted)
        s += "; interrupted, run again to complete";
    return s;
}

bool isListedFileExtension(const std::string& ext) {
    if (ext.size() == 4 && (ext[1] == 'P' || ext[1] == 'S' || ext[1] == 'U') &&
        std::isdigit(static_cast<unsigned char>(ext[2])) &&
        std::isdigit(static_cast<unsigned char>(ext[3])))
        return true;
    for (const char* e : {".PRG", ".SEQ", ".USR", ".TAP", ".CRT", ".NIB", ".NBZ", ".REU"}) {
        if (ext == e)
            return true;
    }
    return false;
}

std::vector<std::string> collectionFiles(const std::vector<std::string>& roots,
                                         std::vector<std::string>* missing,
                                         std::vector<std::string>* others) {
    std::vector<std::string> files;
    for (const std::string& root : roots) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(root, ec)) {
            const std::string ext = upperExtension(fileNamePart(root));
            if (others && isListedFileExtension(ext) && !isOwnExtension(ext))
                others->push_back(normalPath(root));
            else
                files.push_back(normalPath(root));
            continue;
        }
        // Archives stay whole here: the update decides whether to read them again.
        std::vector<std::string> found = collectFiles({normalPath(root)}, missing, nullptr, false);
        for (std::string& f : found) {
            const std::string ext = upperExtension(fileNamePart(f));
            if (isOwnExtension(ext) || isArchiveExtension(ext))
                files.push_back(std::move(f));
            else if (others && isListedFileExtension(ext))
                others->push_back(std::move(f));
        }
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    if (others) {
        std::sort(others->begin(), others->end());
        others->erase(std::unique(others->begin(), others->end()), others->end());
    }
    return files;
}

bool updateIndex(CollectionIndex& index, const std::vector<std::string>& rootArgs,
                 const UpdateOptions& options, UpdateCounts& counts, std::string& error) {
    counts = {};
    std::vector<std::string> roots;
    for (const std::string& r : rootArgs)
        roots.push_back(normalPath(r));
    std::vector<std::string> otherFiles;
    const std::vector<std::string> files = collectionFiles(roots, nullptr, &otherFiles);
    const auto known = index.knownImages();
    const auto withoutImage = index.archivesWithoutImage();

    // The images known from each archive: an archive is one file, read again as a whole
    // when it changed, and its images carry its stamp.
    std::unordered_map<std::string, std::vector<std::string>> knownMembers;
    for (const auto& [path, image] : known) {
        if (std::optional<std::string> archive = archiveOfMember(path))
            knownMembers[*archive].push_back(path);
    }

    std::vector<Job> jobs;
    std::unordered_set<std::string> present;
    std::unordered_set<std::string> keptArchives;  // not read again: what they hold stays
    for (const std::string& f : files) {
        const std::optional<FileStamp> stamp = stampOf(f);
        if (!stamp)
            continue;
        if (archiveKind(f) != ArchiveKind::None) {
            // An archive that held no image is not opened again until it changes.
            if (const auto empty = withoutImage.find(f);
                empty != withoutImage.end() && empty->second == *stamp) {
                keptArchives.insert(f);
                continue;
            }
            const auto members = knownMembers.find(f);
            const bool unchanged =
                members != knownMembers.end() &&
                std::all_of(members->second.begin(), members->second.end(),
                            [&](const std::string& m) { return known.at(m).stamp == *stamp; });
            if (unchanged) {
                keptArchives.insert(f);
                for (const std::string& m : members->second) {
                    ++counts.seen;
                    ++counts.unchanged;
                    present.insert(m);
                }
                continue;
            }
            jobs.push_back({f, *stamp, false, true});
            continue;
        }
        ++counts.seen;
        present.insert(f);
        const auto it = known.find(f);
        if (it != known.end() && it->second.stamp == *stamp)
            ++counts.unchanged;
        else
            jobs.push_back({f, *stamp, it != known.end()});
    }
    using Scan = std::function<ScanResult(const std::string&, const FileStamp&)>;
    const Scan scan =
        options.scan
            ? options.scan
            : Scan([](const std::string& p, const FileStamp& st) { return scanImage(p, st); });
    const auto aborted = [&] { return options.abort && options.abort->load(); };
    if (options.host)
        options.host->runStarted(static_cast<int>(jobs.size()));

    // Reads job j, handing each item on; false when the writer takes no more.
    const auto read = [&](std::size_t j, const std::function<bool(Item)>& hand) {
        const Job& job = jobs[j];
        if (!job.archive)
            return hand({Item::Kind::Image, j, job.path, scan(job.path, job.stamp)}) &&
                   hand({Item::Kind::End, j, {}, {}});
        // An archive is read once, front to back; each image is read as the read passes it,
        // checksummed from the bytes that read unpacked, and so is each other file.
        bool taking = true;
        std::optional<FileChecksums> memberSums;
        StoredMembers stored;
        stored.image = [&](const std::string&, const std::vector<std::uint8_t>& bytes) {
            memberSums = checksumsOf(bytes);
        };
        stored.otherWanted = isListedFile;
        stored.other = [&](const std::string& path, const std::vector<std::uint8_t>& bytes) {
            const FileStamp own{std::ssize(bytes), job.stamp.mtime};
            taking = hand({Item::Kind::Other, j, path, {}, own, checksumsOf(bytes)}) && !aborted();
            return taking;
        };
        forEachArchiveImage(
            job.path,
            [&](const std::string& member, std::optional<DiskImage>& image,
                const std::string& why) {
                taking = hand({Item::Kind::Image, j, member,
                               scanImage(image, why, member, job.stamp,
                                         std::exchange(memberSums, std::nullopt))}) &&
                         !aborted();
                return taking;
            },
            [&](const std::string& note) {
                // A note starts with the path of what it is about.
                const std::size_t colon = note.find(": ", job.path.size());
                ScanResult why;
                why.error = colon == std::string::npos ? note : note.substr(colon + 2);
                if (taking)
                    taking = hand({Item::Kind::Note, j, note.substr(0, colon), std::move(why)});
            },
            &stored);
        return taking && hand({Item::Kind::End, j, {}, {}});
    };

    const int threads = std::clamp(options.jobs, 1, 64);
    ResultQueue queue(static_cast<std::size_t>(16 * threads));
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    if (threads > 1) {
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&] {
                std::vector<Item> spent;
                const auto hand = [&](Item item) {
                    if (!queue.push(std::move(item), spent))
                        return false;
                    spent.clear();  // keeps its room for the next exchange
                    return true;
                };
                for (std::size_t j; (j = next.fetch_add(1)) < jobs.size() && !aborted();) {
                    if (!read(j, hand))
                        return;
                }
            });
        }
    }
    // One thread: the items of the next job, read when the writer wants one.
    std::deque<Item> ready;
    const auto take = [&]() -> std::optional<Item> {
        if (threads > 1)
            return queue.pop();
        if (ready.empty()) {
            const std::size_t j = next.fetch_add(1);
            if (j >= jobs.size())
                return std::nullopt;
            read(j, [&](Item item) {
                ready.push_back(std::move(item));
                return true;
            });
        }
        Item item = std::move(ready.front());
        ready.pop_front();
        return item;
    };

    std::vector<int> imagesOf(jobs.size());  // images met in each job so far
    std::unordered_set<std::string> othersInArchives;
    bool ok = true;
    bool open = false;
    int inBatch = 0;
    std::size_t done = 0;  // jobs read to their end
    const auto finish = [&] {
        queue.close();
        for (std::thread& w : workers)
            w.join();
        if (options.host)
            options.host->runFinished();
    };
    while (done < jobs.size()) {
        if (aborted()) {
            counts.aborted = true;
            break;
        }
        if (!open && !(open = index.begin(error))) {
            ok = false;
            break;
        }
        std::optional<Item> item = take();
        if (!item)
            break;
        const Job& job = jobs[item->job];
        if (item->kind == Item::Kind::End) {
            if (job.archive) {
                const bool empty = imagesOf[item->job] == 0;
                const bool noted =
                    empty ? index.rememberArchiveWithoutImage(job.path, job.stamp, error)
                    : withoutImage.count(job.path) ? index.forgetArchive(job.path, error)
                                                   : true;
                if (!noted) {
                    error = job.path + ": " + error;
                    ok = false;
                    break;
                }
            }
            ++done;
            if (options.host)
                options.host->setProgress(static_cast<int>(done));
            continue;
        }
        if (item->kind == Item::Kind::Note) {
            if (options.failure)
                options.failure(item->path, item->result.error);
            continue;
        }
        if (item->kind == Item::Kind::Other) {
            ++counts.otherSeen;
            othersInArchives.insert(item->path);
            if (!index.storeOtherFile(item->path, item->stamp, item->sums, error)) {
                error = item->path + ": " + error;
                ok = false;
                break;
            }
            ++counts.otherRead;
            continue;
        }
        bool isKnown = job.known;
        if (job.archive) {
            ++imagesOf[item->job];
            ++counts.seen;
            present.insert(item->path);
            isKnown = known.count(item->path) != 0;
        }
        if (item->result.image) {
            if (!index.store(*item->result.image, error)) {
                error = item->path + ": " + error;
                ok = false;
                break;
            }
            ++counts.read;
            if (!isKnown)
                ++counts.added;
        } else {
            ++counts.failed;
            if (options.failure)
                options.failure(item->path, item->result.error);
        }
        if (threads > 1)
            queue.giveBack(std::move(*item));
        if (++inBatch >= std::max(1, options.batchSize)) {
            inBatch = 0;
            open = false;
            if (!index.commit(error)) {
                ok = false;
                break;
            }
        }
    }
    if (ok && !counts.aborted && done == jobs.size()) {
        // What the index knows under the roots that is no longer there, the images of
        // the archives read again included.
        std::vector<std::int64_t> vanished;
        for (const auto& [path, image] : known) {
            if (!present.count(path) && under(path, roots))
                vanished.push_back(image.id);
        }
        if (!open && !(open = index.begin(error)))
            ok = false;
        for (std::size_t i = 0; ok && i < vanished.size(); ++i) {
            if (!index.remove(vanished[i], error))
                ok = false;
        }
        const std::unordered_set<std::string> seenFiles(files.begin(), files.end());
        for (const auto& [path, stamp] : withoutImage) {
            if (ok && !seenFiles.count(path) && under(path, roots) &&
                !index.forgetArchive(path, error))
                ok = false;
        }
        if (ok)
            counts.removed = static_cast<int>(vanished.size());
        if (ok)
            ok = updateOtherFiles(index, roots, otherFiles, othersInArchives, keptArchives, options,
                                  counts, error);
    }
    if (open) {
        if (ok) {
            ok = index.commit(error);
        } else {
            index.rollback();
        }
    }
    finish();
    if (!ok)
        counts.removed = 0;
    return ok;
}

}  // namespace qv
