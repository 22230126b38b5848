#include "bam/ErrorInfoRemoval.h"

#include <vector>

#include "bam/BlockMap.h"
#include "container/ImageSource.h"
#include "host/Dialogs.h"
#include "image/Detection.h"
#include "image/DiskFormat.h"
#include "image/DiskImage.h"
#include "listing/SubDirectory.h"

namespace qv {
namespace {

constexpr const char* kModule = "Remove Error Info";
constexpr int kTellPaths = errorflag::OkOnly;  // OK only, the image path and a second path

}  // namespace

namespace {

// A sub-directory's error bytes are those of the image that holds it: that file is the
// one rewritten.
std::string holdingFile(const std::string& shown) {
    const std::optional<SubDirectoryPath> sub = splitSubDirectoryPath(shown);
    return sub ? sub->image : shown;
}

}  // namespace

std::string readOnlyReason(const BlockMap& map) {
    if (!isImageFile(holdingFile(map.imagePath())))
        return "Read-only: the image is inside an archive";
    if (map.readOnly())
        return "Read-only: decoded from a " + map.formatName() +
               ", not a disk image file of its own";
    return {};
}

RemovalResult removeErrorInfo(BlockMap& map, BlockMapContext& ctx, const WriteHook& hook) {
    RemovalResult r;
    const std::string shown = map.imagePath();
    const std::string path = holdingFile(shown);
    if (!isImageFile(path)) {
        if (!map.hasErrorInfo())
            return r;
        r.outcome = RemovalOutcome::ReadOnly;
        r.message = "Read-only: the image is inside an archive...\nThe image is unchanged.";
        ctx.dialogs.showError(kModule, shown, "", r.message, errorflag::TellImage);
        return r;
    }
    // Decoded from a G64 or T64: there is no disk image file to shorten.
    if (map.readOnly()) {
        r.outcome = RemovalOutcome::ReadOnly;
        return r;
    }
    if (!map.hasErrorInfo())
        return r;
    if (!ctx.dialogs.host().askOkCancel("Question", "Really remove Error Info?")) {
        r.outcome = RemovalOutcome::Cancelled;
        return r;
    }
    if (isWriteProtected(path)) {
        r.outcome = RemovalOutcome::WriteProtected;
        r.message = "Writeprotected...";
        ctx.dialogs.showError(kModule, path, "", r.message, errorflag::TellImage);
        return r;
    }

    r.outcome = RemovalOutcome::Failed;
    // The length to keep follows the file as it is now, not as it was loaded.
    std::vector<std::uint8_t> blocks;
    if (std::optional<DiskImage> image = openImage(path)) {
        const std::int64_t size = image->size();
        const std::optional<SizeEntry> entry = formatForSize(size);
        const std::int64_t keep = entry && entry->errorBytes ? entry->errorBytesAt : 0;
        if (keep > 0) {
            blocks.resize(static_cast<std::size_t>(keep));
            if (!image->readAt(0, blocks))
                blocks.clear();
        }
    }
    if (blocks.empty()) {
        r.message = "Error while creating Save File...\nThe image is unchanged.";
        ctx.dialogs.showError(kModule, path, "", r.message, errorflag::TellImage);
        return r;
    }

    r.write = replaceFileContent(path, blocks, hook);
    if (!r.write.ok) {
        const bool beforeRename = r.write.failedAt != WriteStage::Rename;
        r.message = beforeRename ? "Error while creating Save File...\nThe image is unchanged."
                                 : "Error removing Error Info...\nThe image is unchanged.";
        if (r.write.tempLeft) {
            r.message += "\nTempFile is still available.";
            ctx.dialogs.showError(kModule, path, r.write.tempPath, r.message, kTellPaths);
        } else {
            ctx.dialogs.showError(kModule, path, "", r.message, errorflag::TellImage);
        }
        return r;
    }
    r.outcome = RemovalOutcome::Removed;
    // An image that cannot be opened again leaves the map as it was loaded before.
    (void)map.loadBam(shown, ctx);
    map.loadErrors(shown, ctx.dialogs);
    return r;
}

}  // namespace qv
