// quorvane-thumbnailer: the picture a file manager shows for a disk image, as the
// freedesktop thumbnailers are called:
//   quorvane-thumbnailer -s SIZE INPUT OUTPUT
// writes OUTPUT, a PNG of at most SIZE pixels on its long side, showing the first
// screenful of the image's directory as the C64 screen draws it. An image that cannot
// be listed gets a picture that says why. Exit status 0 when the picture was written,
// 1 when none could be made (no readable file, an empty one, an output that cannot be
// written: nothing is left at OUTPUT then), 2 for a usage error.

#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "listing/DirectoryThumbnail.h"
#include "support/Png.h"
#include "support/SafeFile.h"

namespace {

const char* const kUsage =
    "usage: quorvane-thumbnailer [-s SIZE] INPUT OUTPUT\n"
    "Writes OUTPUT, a PNG picture of the first screenful of the disk image's directory\n"
    "as the C64 shows it, at most SIZE pixels (default 256) on its long side.\n";

bool parseSize(const std::string& text, int& size) {
    if (text.empty() || text.size() > 5)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    size = std::atoi(text.c_str());
    return size > 0;
}

// Writes OUTPUT for INPUT; the exit status.
int makeThumbnail(const std::string& input, const std::string& output, int size) {
    const qv::DirectoryThumbnail thumbnail = qv::directoryThumbnail(input);
    if (thumbnail.kind == qv::DirectoryThumbnail::Kind::None) {
        std::fprintf(stderr, "quorvane-thumbnailer: %s: %s\n", input.c_str(),
                     thumbnail.reason.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> png = qv::encodePng(qv::fitThumbnail(thumbnail.screen, size));
    const qv::ReplaceResult written =
        qv::replaceFileContent(output, png, {}, qv::Durability::RenamedOnly);
    if (png.empty() || !written.ok) {
        std::fprintf(stderr, "quorvane-thumbnailer: cannot write %s: %s\n", output.c_str(),
                     written.error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    int size = 256;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-h" || args[i] == "--help") {
            std::printf("%s", kUsage);
            return 0;
        }
        if (args[i] == "-s" || args[i] == "--size") {
            if (i + 1 >= args.size() || !parseSize(args[i + 1], size)) {
                std::fprintf(stderr, "quorvane-thumbnailer: -s needs a size in pixels\n%s", kUsage);
                return 2;
            }
            ++i;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    // Memory that runs out (a limit a file manager sets) ends the run with a message and
    // status 1, never an uncaught exception.
    try {
        return makeThumbnail(files[0], files[1], size);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "quorvane-thumbnailer: out of memory\n");
    } catch (const std::length_error&) {
        std::fprintf(stderr, "quorvane-thumbnailer: out of memory\n");
    }
    return 1;
}
