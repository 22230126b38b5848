#include "container/Location.h"

#include <sys/stat.h>

#include <utility>

#include "container/Archive.h"
#include "support/Files.h"

namespace qv {
namespace {

// Case-blind comparison with an upper-case ASCII suffix.
bool endsWithUpper(std::string_view name, std::string_view upper) {
    if (name.size() < upper.size())
        return false;
    const std::string_view tail = name.substr(name.size() - upper.size());
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const char c = tail[i];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != upper[i])
            return false;
    }
    return true;
}

struct KnownName {
    std::string_view extension;  // upper case, with its dot
    NameKind kind;
};

constexpr KnownName kKnownNames[] = {
    {".D64", NameKind::D64},         {".D71", NameKind::D71},        {".D81", NameKind::D81},
    {".G64", NameKind::G64},         {".T64", NameKind::T64},        {".ZIP", NameKind::Archive},
    {".7Z", NameKind::Archive},      {".RAR", NameKind::Archive},    {".LHA", NameKind::Archive},
    {".LZH", NameKind::Archive},     {".TAR", NameKind::Archive},    {".TGZ", NameKind::Archive},
    {".TBZ", NameKind::Archive},     {".TBZ2", NameKind::Archive},   {".TXZ", NameKind::Archive},
    {".GZ", NameKind::Compressed},   {".BZ2", NameKind::Compressed}, {".XZ", NameKind::Compressed},
    {".LZMA", NameKind::Compressed},
};

Location::Kind kindOfFile(NameKind k) {
    switch (k) {
        case NameKind::Archive:
            return Location::Kind::Archive;
        case NameKind::Compressed:
            return Location::Kind::Compressed;
        default:
            return Location::Kind::File;
    }
}

bool statRegular(const std::string& path, std::int64_t& size) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    size = st.st_size;
    return true;
}

}  // namespace

NameKind nameKindOf(std::string_view name) {
    const std::size_t slash = name.find_last_of('/');
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    // The second member of a name in an archive ("x.d64;2") is of the name's kind.
    if (const std::size_t semicolon = name.rfind(';');
        semicolon != std::string_view::npos && semicolon + 1 < name.size() &&
        name.find_first_not_of("0123456789", semicolon + 1) == std::string_view::npos)
        name = name.substr(0, semicolon);
    // The extension starts at the last dot of the name.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return NameKind::Other;
    const std::string_view extension = name.substr(dot);
    for (const KnownName& k : kKnownNames) {
        if (k.extension.size() != extension.size() || !endsWithUpper(extension, k.extension))
            continue;
        // "games.tar.gz" is an archive, "disk.d64.gz" one compressed image.
        if (k.kind == NameKind::Compressed && endsWithUpper(name.substr(0, dot), ".TAR"))
            return NameKind::Archive;
        return k.kind;
    }
    return NameKind::Other;
}

Location Location::file(std::string path, std::int64_t size) {
    Location l;
    l.nameKind_ = nameKindOf(path);
    l.kind_ = kindOfFile(l.nameKind_);
    l.size_ = size;
    l.file_ = std::move(path);
    l.compose();
    return l;
}

Location Location::folder(std::string path) {
    Location l;
    l.kind_ = Location::Kind::Folder;
    l.file_ = std::move(path);
    l.compose();
    return l;
}

Location Location::missing(std::string path) {
    Location l;
    l.file_ = std::move(path);
    l.compose();
    return l;
}

Location Location::member(const Location& archive, std::string member, std::int64_t size) {
    Location l = archive;
    l.subDirectory_.clear();
    l.size_ = size;
    if (member.empty())
        return l;  // the content of a compressed image: named by the file
    for (std::string& m : memberChain(member))
        l.members_.push_back(std::move(m));
    l.kind_ = Location::Kind::Member;
    l.nameKind_ = nameKindOf(l.members_.back());
    l.compose();
    return l;
}

Location Location::subDirectory(const Location& image, std::string name) {
    Location l = image;
    l.subDirectory_ = std::move(name);
    l.compose();
    return l;
}

std::string Location::memberPath() const {
    std::string path;
    for (const std::string& m : members_) {
        if (!path.empty())
            path += '/';
        path += m;
    }
    return path;
}

Location Location::image() const {
    if (subDirectory_.empty())
        return *this;
    Location l = *this;
    l.subDirectory_.clear();
    l.compose();
    return l;
}

std::string Location::folderOnDisk() const {
    return folderPart(file_);
}

void Location::compose() {
    std::size_t n = file_.size() + subDirectory_.size() + 1;
    for (const std::string& m : members_)
        n += m.size() + 1;
    shown_.clear();
    shown_.reserve(n);
    shown_ += file_;
    for (const std::string& m : members_) {
        shown_ += '/';
        shown_ += m;
    }
    if (!subDirectory_.empty()) {
        shown_ += '/';
        shown_ += subDirectory_;
    }
}

std::vector<std::string> memberChain(std::string_view memberPath) {
    std::vector<std::string> chain;
    std::size_t start = 0;
    for (std::size_t slash = memberPath.find('/'); slash != std::string_view::npos;
         slash = memberPath.find('/', slash + 1)) {
        if (nameKindOf(memberPath.substr(start, slash - start)) == NameKind::Archive) {
            chain.emplace_back(memberPath.substr(start, slash - start));
            start = slash + 1;
        }
    }
    chain.emplace_back(memberPath.substr(start));
    return chain;
}

Location locate(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return Location::folder(path);
        Location l = Location::file(path, S_ISREG(st.st_mode) ? st.st_size : -1);
        // A device or a pipe is never read as an archive: opening it says what it is.
        if (!S_ISREG(st.st_mode))
            l.kind_ = Location::Kind::File;
        return l;
    }
    // Not there as it is: the first leading part that is a file decides, an archive or
    // an image. Only parts whose names say so are asked about.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string head = path.substr(0, slash);
        const NameKind kind = nameKindOf(head);
        if (kind == NameKind::Other)
            continue;
        std::int64_t size = -1;
        if (!statRegular(head, size))
            continue;
        const std::string rest = path.substr(slash + 1);
        if (rest.empty())
            break;
        const Location outer = Location::file(head, size);
        if (isImageName(kind)) {
            // IMAGE/NAME: a sub-directory of the image file.
            if (rest.find('/') != std::string::npos)
                break;
            return Location::subDirectory(outer, rest);
        }
        if (kind == NameKind::Compressed)
            return Location::member(outer, rest);  // none: opening it says so
        // ARCHIVE/.../IMAGE/NAME names a sub-directory when IMAGE is an image member and
        // the whole is none. A NAME without an image's extension is no member of any
        // archive the program reads, so only such a name makes the archive be looked in.
        const std::size_t last = rest.find_last_of('/');
        if (last != std::string::npos && last + 1 < rest.size() &&
            isImageName(nameKindOf(std::string_view(rest).substr(0, last)))) {
            const std::string imageMember = rest.substr(0, last);
            const std::string name = rest.substr(last + 1);
            const NameKind nameKind = nameKindOf(name);
            if (!isImageName(nameKind) && !isArchiveName(nameKind))
                return Location::subDirectory(Location::member(outer, imageMember), name);
            bool image = false;
            for (const ArchiveMember& m : listArchive(head).images) {
                if (m.name == rest)
                    return Location::member(outer, rest, m.size);
                image = image || m.name == imageMember;
            }
            if (image)
                return Location::subDirectory(Location::member(outer, imageMember), name);
        }
        return Location::member(outer, rest);
    }
    return Location::missing(path);
}

}  // namespace qv
