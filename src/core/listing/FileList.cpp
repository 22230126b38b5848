#include "listing/FileList.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>

#include "container/Archive.h"
#include "support/FolderSearch.h"

namespace qv {

bool lessNoCase(const std::string& a, const std::string& b) {
    // ASCII letters only, as the C locale folds them, whatever locale the program runs
    // in: one pass up to the first byte that differs.
    const auto lower = [](char c) {
        return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    };
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = lower(a[i]), y = lower(b[i]);
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;  // stable tie-break for names that differ only in case
}

std::vector<Location> locateAll(const std::vector<std::string>& paths) {
    std::vector<Location> out;
    out.reserve(paths.size());
    for (const std::string& p : paths)
        out.push_back(locate(p));
    return out;
}

std::vector<std::string> shownPaths(const std::vector<Location>& locations) {
    std::vector<std::string> out;
    out.reserve(locations.size());
    for (const Location& l : locations)
        out.push_back(l.shown());
    return out;
}

std::vector<Location> withArchiveMembers(std::vector<Location> locations,
                                         std::vector<std::string>* notes) {
    std::vector<Location> out;
    out.reserve(locations.size());
    for (Location& l : locations) {
        if (l.kind() != Location::Kind::Archive && l.kind() != Location::Kind::Compressed) {
            out.push_back(std::move(l));
            continue;
        }
        ArchiveListing listing = listArchive(l.filePath());
        for (ArchiveMember& m : listing.images)
            out.push_back(Location::member(l, std::move(m.name), m.size));
        if (notes)
            notes->insert(notes->end(), listing.notes.begin(), listing.notes.end());
    }
    return out;
}

namespace {

// The order of a run's paths: letter case ignored (ASCII, as the C locale folds it),
// then the paths' bytes. Each path is folded once into a key, and the sort compares keys.
void sortNoCase(std::vector<Location>& files) {
    struct Keyed {
        std::string key;
        Location* location;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(files.size());
    for (Location& l : files) {
        std::string key = l.shown();
        for (char& c : key)
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        keyed.push_back({std::move(key), &l});
    }
    const auto less = [](const Keyed& a, const Keyed& b) {
        const int c = a.key.compare(b.key);
        return c != 0 ? c < 0 : a.location->shown() < b.location->shown();
    };
    // The files of one folder come from the walk in this order already.
    if (std::is_sorted(keyed.begin(), keyed.end(), less))
        return;
    std::sort(keyed.begin(), keyed.end(), less);
    std::vector<Location> sorted;
    sorted.reserve(files.size());
    for (Keyed& k : keyed)
        sorted.push_back(std::move(*k.location));
    files = std::move(sorted);
}

}  // namespace

std::vector<Location> collectLocations(const std::vector<std::string>& inputs,
                                       std::vector<std::string>* missing,
                                       std::vector<std::string>* notes, bool withMembers,
                                       std::vector<Location>* inside) {
    std::vector<Location> files;
    for (const std::string& input : inputs) {
        Location where = locate(input);
        switch (where.kind()) {
            case Location::Kind::Folder: {
                // The same walk as the windows' searches: each file once, under its real
                // path. The walk reports regular files only.
                struct Collect : SearchSink {
                    std::vector<Location>& out;
                    explicit Collect(std::vector<Location>& o) : out(o) {}
                    void searchEvent(SearchEvent e) override {
                        if (e.kind == SearchEvent::Kind::FileMatch)
                            out.push_back(Location::file(e.folder + e.name));
                    }
                } collect(files);
                const std::atomic<bool> never{false};
                searchFolderTree(input, "*", collect, never);
                break;
            }
            case Location::Kind::File:
            case Location::Kind::Archive:
            case Location::Kind::Compressed:
                if (!where.hasSubDirectory()) {
                    files.push_back(std::move(where));
                    break;
                }
                [[fallthrough]];
            case Location::Kind::Member:
                if (inside) {
                    inside->push_back(std::move(where));
                    break;
                }
                [[fallthrough]];
            case Location::Kind::Missing:
                if (missing)
                    missing->push_back(input);
                break;
        }
    }
    sortNoCase(files);
    return withMembers ? withArchiveMembers(std::move(files), notes) : files;
}

std::vector<std::string> collectFiles(const std::vector<std::string>& inputs,
                                      std::vector<std::string>* missing,
                                      std::vector<std::string>* notes, bool withMembers) {
    return shownPaths(collectLocations(inputs, missing, notes, withMembers));
}

std::vector<std::string> commandLineFiles(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    for (const std::string& arg : args) {
        std::error_code ec;
        const std::filesystem::path full = std::filesystem::absolute(arg, ec).lexically_normal();
        if (!ec && !arg.empty() && std::filesystem::is_regular_file(full, ec))
            files.push_back(full.string());
    }
    return files;
}

std::vector<std::string> commandLinePaths(const std::vector<std::string>& args) {
    std::vector<std::string> paths;
    for (const std::string& arg : args) {
        if (arg.empty())
            continue;
        std::error_code ec;
        const std::filesystem::path full = std::filesystem::absolute(arg, ec).lexically_normal();
        paths.push_back(ec ? arg : full.string());
    }
    return paths;
}

namespace {

std::string messageWithLines(std::string text, const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
        text += "\n" + l;
    return text;
}

}  // namespace

std::string missingPathsMessage(const std::vector<std::string>& missing) {
    return messageWithLines("MainForm: File or folder not found...skipped", missing);
}

std::string archiveNotesMessage(const std::vector<std::string>& notes) {
    return messageWithLines("MainForm: Archive members not listed...skipped", notes);
}

std::string dropSaveFolder(const std::vector<std::string>& items, const std::string& pathOption) {
    namespace fs = std::filesystem;
    if (!pathOption.empty() && pathOption != "DEFAULT")
        return pathOption;
    const auto withSeparator = [](fs::path p) {
        std::string s = p.string();
        if (s.empty() || s.back() != fs::path::preferred_separator)
            s += fs::path::preferred_separator;
        return s;
    };
    for (const std::string& item : items) {
        std::error_code ec;
        const fs::file_status st = fs::status(item, ec);
        if (ec || !fs::exists(st))
            continue;
        const fs::path absolute = fs::absolute(item, ec).lexically_normal();
        if (fs::is_directory(st)) {
            fs::path folder = absolute;
            if (!folder.has_filename())
                folder = folder.parent_path();  // trailing separator
            return withSeparator(items.size() == 1 ? folder : folder.parent_path());
        }
        return withSeparator(absolute.parent_path());
    }
    return {};
}

}  // namespace qv
