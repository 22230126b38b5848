#include "listing/ImageOpen.h"

#include "container/ImageSource.h"
#include "listing/SubDirectory.h"

namespace qv {
namespace {

OpenResult openChecked(const Location& where, const std::string& path, DetectContext& context) {
    OpenResult r;
    switch (checkExtension(path, context.dialogs)) {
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
    r.image = qv::openImage(where, &error);
    if (!r.image) {
        r.reason = "cannot open: " + error;
        // An archive's member that cannot be unpacked (a bomb, encrypted, damaged) says why.
        r.tell = where.inArchive() || where.kind() == Location::Kind::Archive;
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

}  // namespace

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
