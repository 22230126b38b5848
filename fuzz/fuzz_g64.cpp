// A G64 file as opening it decodes it: the track table, the track lengths and speeds,
// and every track's bit stream, then the disk it decodes to through the listing.
#include "FuzzSupport.h"
#include "container/G64.h"
#include "host/Dialogs.h"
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
        listing.fileList = qv::locateAll({fuzz::writeInputFile({data, size}, ".g64")});
        listing.listFiles(RunKind::Load);
    }
    std::string error;
    const std::optional<DecodedImage> decoded = decodeG64({data, size}, error);
    if (!decoded)
        return 0;
    // The decoded image is always a D64 with error bytes, whatever the input.
    if (decoded->bytes.size() != kSize35Errors && decoded->bytes.size() != kSize40Errors)
        __builtin_trap();
    return 0;
}
