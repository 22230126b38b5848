/*
 * Turns command-line inputs into listing work for the CLI commands and reports what could not be
 * listed. collectInputs gathers locations and remembers the names given, so
 * reportArchiveWithoutImage can later raise the status only for archives named directly.
 * forEachImage opens each location as a listing would and hands usable images to a callback.
 * CliListing drives a full Listing run and afterwards reports the files its ReportingHost never
 * saw listed. Problems go to standard error and set the caller's status to 1; nothing here resets
 * it to 0.
 */
#include "CliListing.h"
#include "Say.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "container/Archive.h"
#include "container/ImageSource.h"
#include "listing/FileList.h"
#include "listing/ImageOpen.h"
#include "listing/SubDirectory.h"
#include "support/Files.h"

namespace qv::cli {

ListerOptions listingOptions(const CliSettings& settings, std::string& pathOption) {
    std::vector<std::string> messages;
    // Option messages are printed but do not stop the command; the options are returned even when
    // some could not be parsed.
    ListerOptions options = settings.listerOptions(messages, &pathOption);
    for (const std::string& m : messages)
        say(stderr, "%s\n", m.c_str());
    return options;
}

namespace {

// The files named on the command line themselves (not found in a folder): one of them
// that cannot be read sets the exit status.
std::set<std::string>& namedFiles() {
    // A function-local static, so the set is shared by every call in the process and only grows.
    // collectInputs must run before reportArchiveWithoutImage for the check to see the names.
    static std::set<std::string> named;
    return named;
}

}  // namespace

std::vector<Location> collectInputs(const char* command, const std::vector<std::string>& inputs,
                                    int& status) {
    namedFiles().insert(inputs.begin(), inputs.end());
    std::vector<std::string> missing;
    // "IMAGE.d81/NAME" names a sub-directory of an image, "ARCHIVE/MEMBER" an image
    // inside an archive: opened as images, after the others. An archive stays one file
    // here: its images are read as the run passes them.
    std::vector<Location> inside;
    // Images inside archives and image sub-directories come back in inside and are appended, so
    // they are opened after all plain files.
    std::vector<Location> files = collectLocations(inputs, &missing, nullptr, false, &inside);
    files.insert(files.end(), inside.begin(), inside.end());
    for (const std::string& m : missing) {
        say(stderr, "quorvane-cli %s: %s: no such file or folder\n", command, m.c_str());
        status = 1;
    }
    return files;
}

void reportArchiveNote(const char* command, const std::string& note) {
    say(stderr, "quorvane-cli %s: %s\n", command, note.c_str());
}

// The archive is matched against names exactly as given on the command line, so an archive found
// inside a named folder only gets the message.
void reportArchiveWithoutImage(const char* command, const std::string& archive, int& status) {
    say(stderr, "quorvane-cli %s: %s: no readable disk image\n", command, archive.c_str());
    // One found in a folder is told, as any file there that is not listed.
    if (namedFiles().count(archive))
        status = 1;
}

void forEachImage(const char* command, const std::vector<Location>& files,
                  const ListerOptions& options, Dialogs& dialogs, bool reportSkipped, int& status,
                  const std::function<bool(const std::string& path, DiskImage& image)>& use) {
    // One log for the whole walk, shared by every image's detection context.
    UnsupportedSizeLog log;
    bool abortRun = false;
    bool going = true;
    // One image, opened or not: false when the walk ends here.
    const auto take = [&](const std::string& path, OpenResult& opened) {
        // Stop ends the walk at once. A skipped file is handled and the walk goes on unless the
        // run was aborted.
        if (opened.outcome == OpenOutcome::Stop)
            return false;
        if (opened.outcome == OpenOutcome::Skipped) {
            const bool unreadable = opened.unreadable;
            // A skip that is merely a choice is told only when reportSkipped is set; an unreadable
            // file is always told and sets status 1.
            if (unreadable || reportSkipped) {
                say(stderr, "quorvane-cli %s: %s: skipped: %s\n", command, path.c_str(),
                    opened.reason.c_str());
            }
            if (unreadable)
                status = 1;
            return !abortRun;
        }
        // The note is shown before use runs, and the image is still used.
        if (opened.tell)
            dialogs.showError(command, path, "", opened.reason, errorflag::TellImage);
        return use(path, *opened.image) && !abortRun;
    };
    for (std::size_t i = 0; i < files.size() && going; ++i) {
        const Location& where = files[i];
        const std::string& path = where.shown();
        // abortRun goes into each detection context, and take checks it after every image, so once
        // it is set the walk ends.
        DetectContext ctx{options, dialogs, abortRun, where.folderOnDisk(), &log};
        if (where.kind() == Location::Kind::Archive || where.kind() == Location::Kind::Compressed) {
            // Read once, front to back: each image is used as the read passes it.
            bool opened = false;
            forEachArchiveImage(
                where.filePath(),
                [&](const std::string& member, std::optional<DiskImage>& image,
                    const std::string& error) {
                    // Each member is opened and handed on as the archive read reaches it;
                    // returning false through going stops the read.
                    OpenResult r = openedForListing(std::move(image), error, ctx);
                    opened = opened || r.outcome == OpenOutcome::Opened;
                    return going = take(member, r);
                },
                [&](const std::string& note) { reportArchiveNote(command, note); });
            // An archive whose read was stopped is not reported as lacking an image, since the
            // walk ends there.
            if (!opened && going)
                reportArchiveWithoutImage(command, path, status);
            continue;
        }
        OpenResult opened = openForListing(where, ctx);
        going = take(path, opened);
    }
}

bool makeOutputFolder(const char* command, std::string& folder) {
    std::error_code ec;
    // The error-code overload does not throw. A folder that already exists passes the check below,
    // while an empty name or one that could not be made fails it, so back() only ever sees a
    // non-empty name.
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) {
        say(stderr, "quorvane-cli %s: cannot create %s\n", command, folder.c_str());
        return false;
    }
    // The trailing slash lets callers append file names directly.
    if (folder.back() != '/')
        folder += '/';
    return true;
}

void CliListing::ReportingHost::setProgress(int position) {
    CliRunHost::setProgress(position);
    // Recorded after the base class draws, so showCurrentImage tags each listed image with the
    // position of the file being processed.
    position_ = position;
}

std::vector<std::string> CliListing::ReportingHost::notListed(
    const std::vector<Location>& files) const {
    std::vector<std::string> out;
    std::size_t k = 0;
    // A merge walk over positions 0..position_ against listed_, which must be ascending (it is as
    // long as progress only moves forward). With 5 files, position_ 3 and listed_ {0, 0, 2},
    // positions 1 and 3 are returned. Files past the last progress position are never returned.
    for (int i = 0; i <= position_ && i < static_cast<int>(files.size()); ++i) {
        // An archive lists its images at one position, once each.
        while (k < listed_.size() && listed_[k] < i)
            ++k;
        if (k == listed_.size() || listed_[k] != i)
            out.push_back(files[static_cast<std::size_t>(i)].shown());
    }
    return out;
}

CliListing::CliListing(ListerOptions& options, Dialogs& dialogs) : listing_(options, dialogs) {
    // tokens_, log_ and host_ are declared before listing_, so they are already constructed when
    // their addresses are handed to it.
    listing_.setHost(&host_);
    listing_.setKeywords(v2Keywords(tokens_));
    listing_.setLog(&log_);
}

int CliListing::run(const char* command, const std::vector<Location>& files,
                    const std::vector<std::string>& inputs, const std::string& pathOption,
                    bool upperLower, int& status) {
    listing_.mode = upperLower ? CharMode::UpperLower : CharMode::UpperGraphics;
    listing_.fileList = files;
    listing_.saveDir = dropSaveFolder(inputs, pathOption);
    // The lambda keeps the command pointer, which must stay valid as long as listing_ can still
    // report notes.
    listing_.setArchiveNotes(
        [command](const std::string& note) { reportArchiveNote(command, note); });
    // The count is of images listed, so it can exceed the number of files when an archive holds
    // several.
    const int listed = listing_.listFiles(RunKind::Drop);
    for (const std::string& a : listing_.archivesWithoutImage())
        reportArchiveWithoutImage(command, a, status);
    for (const std::string& f : host_.notListed(files)) {
        // Archives were either told above by reportArchiveWithoutImage or listed, so they are not
        // reported again.
        if (isArchiveFile(f))
            continue;  // told above, or listed
        say(stderr, "quorvane-cli %s: %s: not listed\n", command, f.c_str());
        std::error_code ec;
        // A regular file that was not listed is only told; a folder or a path that no longer
        // exists sets status 1.
        if (!std::filesystem::is_regular_file(f, ec))
            status = 1;
    }
    return listed;
}

}  // namespace qv::cli
