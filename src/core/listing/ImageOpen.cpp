#include "listing/ImageOpen.h"

#include "container/Archive.h"
#include "container/ImageSource.h"
#include "listing/SubDirectory.h"

namespace qv {
namespace {

OpenResult openChecked(const Location& where, const std::string& path, DetectContext& context) {
    OpenResult r;
    // A second member of a name is asked about by the name's own extension.
    const bool member = where.inArchive();
    switch (checkExtension(member ? withoutCopyNumber(path) : path, context.dialogs)) {
        case ExtensionCheck::Stop:
            r.outcome = OpenOutcome::Stop;
            r.reason = "listing cancelled at the extension question";
            return r;
        case ExtensionCheck::Skip:
            r.reason = "not a .D64 file";
            return r;
        case ExtensionCheck::Accept:
            break;
    }
    std::string error;
    std::optional<DiskImage> image = qv::openImage(where, &error);
    // An archive's member that cannot be unpacked (a bomb, encrypted, damaged) says why.
    return openedForListing(std::move(image), error, context);
}

}  // namespace

OpenResult openedForListing(std::optional<DiskImage> image, const std::string& error,
                            DetectContext& context) {
    OpenResult r;
    r.image = std::move(image);
    if (!r.image) {
        // Every command and the window give the same reason: a G64 or T64 that cannot be
        // decoded, an archive's member that cannot be unpacked, a file that cannot be read.
        r.reason = error.empty() ? std::string("cannot open") : error;
        r.tell = true;
        r.unreadable = true;
        return r;
    }
    const int dosType = detectDosType(*r.image, true, context);
    if (dosType == kDosUnusable) {
        const std::int64_t size = r.image->size();
        const bool fortyTracks = size == kSize40 || size == kSize40Errors;
        r.reason = fortyTracks ? "extended BAM not detected"
                               : "unsupported size " + std::to_string(size) + " bytes";
        r.image.reset();
        return r;
    }
    r.image->setDosType(dosType);
    r.outcome = OpenOutcome::Opened;
    // What decoding a G64 or T64 left out is told before the image is listed.
    for (const std::string& note : r.image->sourceNotes())
        r.reason += (r.reason.empty() ? "" : "\n") + note;
    r.tell = !r.reason.empty();
    return r;
}

OpenResult openForListing(const std::string& path, DetectContext& context) {
    return openForListing(locate(path), context);
}

OpenResult openForListing(const Location& where, DetectContext& context) {
    if (!where.hasSubDirectory())
        return openChecked(where, where.shown(), context);
    OpenResult r = openChecked(where, where.image().shown(), context);
    if (r.outcome != OpenOutcome::Opened)
        return r;
    std::string error;
    const int dosType = findSubDirectory(*r.image, where.subDirectoryName(), error);
    if (dosType == kDosUnusable) {
        r.outcome = OpenOutcome::Skipped;
        r.image.reset();
        r.reason = error;
        r.tell = true;
        return r;
    }
    r.image->setDosType(dosType);
    return r;
}

}  // namespace qv
