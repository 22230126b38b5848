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
const char* const kExtensions[] = {".zip",     ".7z",     ".tar", ".tar.gz",  ".gz",      ".d64.gz",
                                   ".tgz",     ".zip",    ".rar", ".lha",     ".tar.bz2", ".tar.xz",
                                   ".d64.bz2", ".d64.xz", ".lzh", ".tar.lzma"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv;
    fuzz::Input in(data, size);
    const std::uint8_t choice = in.take();
    const std::string& path = fuzz::writeInputFile(in.rest(), kExtensions[choice & 15]);
    // The members' names, and each one opened alone as a window opens it.
    std::vector<std::string> notes;
    const std::vector<std::string> images = expandArchives({path}, &notes);
    for (const std::string& image : images) {
        std::string error;
        if (std::optional<DiskImage> opened = openImage(image, &error))
            (void)opened->readBlockAt(0);
    }
    // The run reads the archive once and lists each image as it passes.
    test::ScriptedDialogHost host;
    fuzz::scriptAnswers(host, in.take());
    Dialogs dialogs(host);
    ListerOptions options;
    Listing listing(options, dialogs);
    listing.setArchiveNotes([](const std::string&) {});
    listing.fileList = qv::locateAll({path});
    listing.listFiles(RunKind::Load);
    return 0;
}
