// A list of known files (a DAT file) as `dat add` reads it, in either form: every game
// and entry handed on is looked at, and a failure must carry the file and line.
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "collection/DatFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv;
    const std::string& path = fuzz::writeInputFile({data, size}, ".dat");
    std::size_t seen = 0;
    DatSink sink;
    sink.header = [&](const DatHeader& h) { seen += h.name.size() + h.version.size(); };
    sink.game = [&](DatGame&& g) {
        for (const DatRom& r : g.roms) {
            // An entry handed on is one that can be matched: a name and a checksum.
            if (r.name.empty() || r.size < 0 || (!r.crc32 && !r.md5 && !r.sha1))
                std::abort();
            seen += r.name.size();
        }
    };
    sink.skipped = [&](const std::string& why) { seen += why.size(); };
    std::string error;
    if (!readDatFile(path, sink, error) && error.compare(0, path.size() + 1, path + ":") != 0) {
        std::fprintf(stderr, "a failure without its file: %s\n", error.c_str());
        std::abort();
    }
    return seen == static_cast<std::size_t>(-1);
}
