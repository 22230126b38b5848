#pragma once

#include <optional>
#include <string>

#include "container/Location.h"
#include "image/Detection.h"
#include "image/DiskImage.h"

namespace qv {

enum class OpenOutcome {
    Opened,   // image is open and its dosType is set
    Skipped,  // not listed; reason says why
    Stop,     // "Cancel All" at the extension question: the run ends here
};

struct OpenResult {
    OpenOutcome outcome = OpenOutcome::Skipped;
    std::optional<DiskImage> image;
    std::string reason;
    // The reason is a message for the user: a sub-directory not found, an archive's member
    // that cannot be unpacked, or, for an opened image, what decoding it left out.
    bool tell = false;
    // The file could not be opened or decoded (as opposed to passed over by a question or
    // an unsupported size).
    bool unreadable = false;
};

// The steps before an image is listed: the extension check, opening the file
// read-only and detecting the variant, with their questions. A sub-directory's location
// ("IMAGE.d81/NAME") opens the sub-directory NAME of that image. A "Cancel All"
// answer to a later question sets context.abortRun so the run ends after this file.
OpenResult openForListing(const Location& where, DetectContext& context);
// The same for a path, located first.
OpenResult openForListing(const std::string& path, DetectContext& context);

// The steps after an image was opened (an archive's member as the read passes it; no
// extension question): variant detection with its questions. A nullopt image is skipped
// as unreadable and told, with error as the reason.
OpenResult openedForListing(std::optional<DiskImage> image, const std::string& error,
                            DetectContext& context);

}  // namespace qv
