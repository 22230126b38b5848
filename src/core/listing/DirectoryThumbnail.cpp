#include "listing/DirectoryThumbnail.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "container/Archive.h"
#include "host/Dialogs.h"
#include "listing/ImageOpen.h"
#include "listing/ListingRun.h"
#include "screen/C64Screen.h"
#include "settings/ListerOptions.h"

namespace qv {
namespace {

// A C64 screen that keeps only its first page: the lines after it are not needed.
class FirstPageScreen : public C64Screen {
  public:
    void addLine(std::string_view petscii, bool escapes) override {
        if (lineCount() < rows())
            C64Screen::addLine(petscii, escapes);
    }
};

// Answers the listing's questions without asking and keeps the first problem met.
class ThumbnailDialogHost : public DialogHost {
  public:
    std::string problem;

    QuestionReply showQuestion(const QuestionRequest& request) override {
        QuestionReply reply;
        reply.dontAsk = true;
        switch (request.form ? request.form->mode : QuestionMode::NameExists) {
            case QuestionMode::WrongExtension:
                // The file manager chose us by the file's type: take any extension.
                reply.result = answer::Go;
                reply.choice = 4;  // "*.*"
                break;
            case QuestionMode::ExtendedBam:
                reply.result = answer::Go;
                reply.choice = 1;  // the original DOS
                break;
            case QuestionMode::Crosslink:
                note("directory loop");
                reply.result = answer::Go;  // list up to the loop
                break;
            default:
                reply.result = answer::Stop;
                break;
        }
        return reply;
    }
    int showError(const ErrorLayout& layout) override {
        note(layout.message);
        return erroranswer::Third;  // the rest of the image is not listed
    }
    void showMessage(const std::string& text) override { note(text); }
    MessageAnswer askYesNoCancel(const std::string&, const std::string&) override {
        return MessageAnswer::Cancel;
    }
    std::optional<std::string> askSaveFile(const SaveFileRequest&) override { return std::nullopt; }
    std::optional<std::string> askText(const std::string&, const std::string&,
                                       const std::string&) override {
        return std::nullopt;
    }

  private:
    void note(const std::string& text) {
        if (problem.empty())
            problem = text;
    }
};

// A message as a C64 error line: "?" and the text in capitals, the characters the
// Upper/Graphics set shows as letters, digits and signs; at most one row.
std::string errorLine(const std::string& text) {
    std::string line = "?";
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '\n' || c == '\r')
            c = ' ';
        if (c >= 'a' && c <= 'z')
            c = static_cast<unsigned char>(c - 'a' + 'A');
        if (c < 0x20 || c > 0x5D)
            c = '?';
        line += static_cast<char>(c);
    }
    while (line.size() > 1 && (line.back() == ' ' || line.back() == '.'))
        line.pop_back();
    return line.substr(0, 40);
}

// Draws one line on a row of a page (the rest of the row blue).
void drawRow(Image32& page, int row, const std::string& petscii) {
    C64Screen line;
    line.addLine(petscii, false);
    Image32 strip(line.width(), line.height());
    line.drawPage(0, strip);
    const int width = std::min(page.width, strip.width);
    for (int y = 0; y < 8 && row * 8 + y < page.height; ++y) {
        for (int x = 0; x < width; ++x)
            page.at(x, row * 8 + y) = strip.at(x, y);
    }
}

}  // namespace

DirectoryThumbnail directoryThumbnail(const std::string& file) {
    DirectoryThumbnail t;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        t.reason = "no such file";
        return t;
    }
    if (!S_ISREG(st.st_mode)) {
        t.reason = "not a file";
        return t;
    }
    if (st.st_size == 0) {
        t.reason = "empty file";
        return t;
    }
    if (::access(file.c_str(), R_OK) != 0) {
        t.reason = "cannot read the file";
        return t;
    }
    // An archive shows its first image; one without an image gets no picture, so that
    // the file manager keeps its own.
    // A compressed file that holds no image is passed by the same way.
    Location where = Location::file(file, st.st_size);
    if (where.kind() == Location::Kind::Archive || where.kind() == Location::Kind::Compressed) {
        const ArchiveListing inside = listArchive(file);
        if (inside.images.empty()) {
            t.reason = "no disk image inside the archive";
            return t;
        }
        if (where.kind() == Location::Kind::Archive)
            where = Location::member(where, inside.images.front().name, inside.images.front().size);
    }

    ListerOptions options;
    recomputeOptions(options);
    ThumbnailDialogHost host;
    Dialogs dialogs(host);
    Listing listing(options, dialogs);
    FirstPageScreen screen;
    listing.setScreen(&screen);
    listing.fileList = {where};
    screen.beginUpdate();
    const int listed = listing.listFiles(RunKind::Drop);
    screen.endUpdate(false);

    if (listed == 0) {
        // The listing passed the image by: the step that refused it, asked again, says
        // why, and the page shows it as a C64 shows a failed LOAD.
        bool abortRun = false;
        std::string saveDir;
        DetectContext ctx{options, dialogs, abortRun, saveDir, nullptr};
        const OpenResult opened = openForListing(where, ctx);
        t.reason = opened.image ? host.problem : opened.reason;
        if (t.reason.empty())
            t.reason = "not a disk image";
        C64Screen page;
        for (const std::string& line :
             {std::string("LOAD\"$\",8"), std::string(), std::string("SEARCHING FOR $"),
              errorLine(t.reason), std::string("READY.")}) {
            page.addLine(line, false);
        }
        t.kind = DirectoryThumbnail::Kind::Broken;
        t.screen = Image32(page.width(), page.height());
        page.drawPage(0, t.screen);
        return t;
    }
    t.screen = Image32(screen.width(), screen.height());
    screen.drawPage(0, t.screen);
    t.kind = DirectoryThumbnail::Kind::Listed;
    if (!host.problem.empty()) {
        t.reason = host.problem;
        drawRow(t.screen, std::min(screen.lineCount(), screen.rows() - 1), errorLine(t.reason));
    }
    return t;
}

Image32 fitThumbnail(const Image32& screen, int maxSize) {
    maxSize = std::max(maxSize, 1);
    const int longSide = std::max(screen.width, screen.height);
    if (longSide <= 0)
        return screen;
    if (longSide <= maxSize) {
        const int factor = maxSize / longSide;
        if (factor <= 1)
            return screen;
        Image32 big(screen.width * factor, screen.height * factor);
        for (int y = 0; y < big.height; ++y) {
            for (int x = 0; x < big.width; ++x)
                big.at(x, y) = screen.at(x / factor, y / factor);
        }
        return big;
    }
    // Each thumbnail pixel covers a rectangle of screen pixels (whole pixels, the
    // rectangles tiling the screen); its colour is their mean.
    const int w = std::max(1, static_cast<int>(std::int64_t{screen.width} * maxSize / longSide));
    const int h = std::max(1, static_cast<int>(std::int64_t{screen.height} * maxSize / longSide));
    Image32 small(w, h);
    for (int ty = 0; ty < h; ++ty) {
        const int y0 = ty * screen.height / h;
        const int y1 = std::max(y0 + 1, (ty + 1) * screen.height / h);
        for (int tx = 0; tx < w; ++tx) {
            const int x0 = tx * screen.width / w;
            const int x1 = std::max(x0 + 1, (tx + 1) * screen.width / w);
            std::uint32_t r = 0, g = 0, b = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const std::uint32_t p = screen.at(x, y);
                    r += p >> 16 & 0xFF;
                    g += p >> 8 & 0xFF;
                    b += p & 0xFF;
                }
            }
            const auto n = static_cast<std::uint32_t>((y1 - y0) * (x1 - x0));
            small.at(tx, ty) = (r + n / 2) / n << 16 | (g + n / 2) / n << 8 | (b + n / 2) / n;
        }
    }
    return small;
}

}  // namespace qv
