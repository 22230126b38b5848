// A T64 file as opening it decodes it: the header, the directory with its counts,
// addresses and offsets, and the disk the tape's files are written to.
#include "FuzzSupport.h"
#include "container/T64.h"
#include "host/Dialogs.h"
#include "image/DiskFormat.h"
#include "listing/FileList.h"
#include "listing/ListingRun.h"
#include "settings/ListerOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv;
    // Opened and listed as the listing run opens and lists it.
    {
        test::ScriptedDialogHost host;
        Dialogs dialogs(host);
        ListerOptions options;
        Listing listing(options, dialogs);
        listing.fileList = qv::locateAll({fuzz::writeInputFile({data, size}, ".t64")});
        listing.listFiles(RunKind::Load);
    }
    std::string error;
    const std::optional<DecodedImage> decoded = decodeT64({data, size}, error);
    if (!decoded)
        return 0;
    // The tape always becomes a whole D64 or D81.
    const std::size_t n = decoded->bytes.size();
    if (n != static_cast<std::size_t>(formatFor(kDosStandard).size) &&
        n != static_cast<std::size_t>(formatFor(kDosD81).size))
        __builtin_trap();
    return 0;
}
