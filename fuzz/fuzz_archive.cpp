// An archive or a compressed image as a run lists it: its members found (with the limits
// against hostile archives), each image member unpacked, opened and listed.
#include "FuzzSupport.h"
#include "container/Archive.h"
#include "container/ImageSource.h"
#include "host/Dialogs.h"
#include "listing/FileList.h"
#include "listing/ListingRun.h"
#include "settings/ListerOptions.h"

namespace {
const char* const kExtensions[] = {".zip", ".7z",     ".tar", ".tar.gz",
                                   ".gz",  ".d64.gz", ".tgz", ".zip"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv;
    fuzz::Input in(data, size);
    const std::uint8_t choice = in.take();
    const std::string& path = fuzz::writeInputFile(in.rest(), kExtensions[choice & 7]);
    std::vector<std::string> notes;
    const std::vector<std::string> images = expandArchives({path}, &notes);
    for (const std::string& image : images) {
        std::string error;
        if (std::optional<DiskImage> opened = openImage(image, &error))
            (void)opened->readBlockAt(0);
    }
    test::ScriptedDialogHost host;
    fuzz::scriptAnswers(host, in.take());
    Dialogs dialogs(host);
    ListerOptions options;
    Listing listing(options, dialogs);
    listing.fileList = qv::locateAll(images);
    listing.listFiles(RunKind::Load);
    return 0;
}
