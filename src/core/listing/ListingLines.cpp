#include "listing/ListingLines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace qv {

void LineIndex::clear() {
    starts_.assign(1, 0);
    length_ = 0;
    longest_ = 0;
}

void LineIndex::update(std::string_view text) {
    if (text.size() < length_)
        clear();
    // A CR at the old end may be followed by its LF now.
    std::size_t i = length_ > 0 ? length_ - 1 : 0;
    const char* data = text.data();
    const std::size_t n = text.size();
    while (i < n) {
        const void* lf = std::memchr(data + i, '\n', n - i);
        if (!lf)
            break;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
        if (at > 0 && data[at - 1] == '\r' && at + 1 > starts_.back()) {
            longest_ = std::max(longest_, at - 1 - starts_.back());
            starts_.push_back(at + 1);
        }
        i = at + 1;
    }
    length_ = n;
}

std::size_t LineIndex::lineEnd(std::size_t line) const {
    return line + 1 < starts_.size() ? starts_[line + 1] - 2 : length_;
}

std::size_t LineIndex::lineOf(std::size_t pos) const {
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
    return static_cast<std::size_t>(it - starts_.begin()) - 1;
}

std::size_t LineIndex::longestLine() const {
    return std::max(longest_, length_ - starts_.back());
}

std::vector<ColourRange> coloursIn(const std::vector<ColourRange>& ranges, std::size_t from,
                                   std::size_t to) {
    std::vector<ColourRange> out;
    // The first range that ends after FROM; ranges do not overlap, so their ends are
    // in order too.
    auto it = std::upper_bound(ranges.begin(), ranges.end(), from,
                               [](std::size_t pos, const ColourRange& r) { return pos < r.end; });
    for (; it != ranges.end() && it->start < to; ++it)
        out.push_back({std::max(it->start, from), std::min(it->end, to), it->colour});
    return out;
}

RichDocument shownDocument(std::string text, const std::vector<ColourRange>& ranges,
                           const RichFont& font, Rgb defaultColour) {
    RichDocument doc;
    doc.font = font;
    doc.text = std::move(text);
    const std::string_view all = doc.text;
    for (const ColourRange& r : ranges) {
        if (r.colour == defaultColour)
            continue;
        const std::size_t end = std::min(r.end, all.size());
        std::size_t from = r.start;
        while (from < end) {
            std::size_t lineEnd = all.find("\r\n", from);
            if (lineEnd == std::string_view::npos || lineEnd > end)
                lineEnd = end;
            if (lineEnd > from)
                doc.setColour(from, lineEnd, r.colour);
            from = lineEnd + 2;
        }
    }
    return doc;
}

namespace {

struct ByteTables {
    std::array<std::uint8_t, 256> fold{};  // each letter as its small letter
    std::array<bool, 256> word{};          // letters and digits
};

ByteTables makeTables() {
    ByteTables t;
    for (int b = 0; b < 256; ++b)
        t.fold[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
    for (int b = 'A'; b <= 'Z'; ++b)
        t.fold[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b - 'A' + 'a');
    // The capitals of code page 437 and their small letters: Ç ü é Ä Å É Æ Ö Ü Ñ Σ Φ.
    constexpr std::uint8_t pairs[][2] = {{0x80, 0x87}, {0x9A, 0x81}, {0x90, 0x82}, {0x8E, 0x84},
                                         {0x8F, 0x86}, {0x92, 0x91}, {0x99, 0x94}, {0xA5, 0xA4},
                                         {0xE4, 0xE5}, {0xE8, 0xED}};
    for (const auto& p : pairs)
        t.fold[p[0]] = p[1];
    const auto mark = [&t](int from, int to) {
        for (int b = from; b <= to; ++b)
            t.word[static_cast<std::size_t>(b)] = true;
    };
    mark('0', '9');
    mark('A', 'Z');
    mark('a', 'z');
    // Accented letters, ƒ, ª º, Greek letters, ⁿ and ².
    mark(0x80, 0x9A);
    mark(0x9F, 0x9F);
    mark(0xA0, 0xA7);
    mark(0xE0, 0xEB);
    mark(0xED, 0xEE);
    mark(0xFC, 0xFD);
    return t;
}

const ByteTables& tables() {
    static const ByteTables t = makeTables();
    return t;
}

}  // namespace

std::size_t findInListing(std::string_view text, std::string_view needle, std::size_t from,
                          bool matchCase, bool wholeWord) {
    const std::size_t m = needle.size();
    if (m == 0 || from > text.size() || text.size() - from < m)
        return std::string_view::npos;
    const ByteTables& t = tables();
    const auto fold = [&](char c) {
        const auto b = static_cast<std::uint8_t>(c);
        return matchCase ? b : t.fold[b];
    };
    std::string pattern(m, '\0');
    for (std::size_t i = 0; i < m; ++i)
        pattern[i] = static_cast<char>(fold(needle[i]));
    // Horspool: the shift for each byte under the pattern's last place.
    std::array<std::size_t, 256> shift;
    shift.fill(m);
    for (std::size_t i = 0; i + 1 < m; ++i) {
        shift[static_cast<std::uint8_t>(pattern[i])] = m - 1 - i;
        if (!matchCase) {
            // The capital of a small letter shifts alike.
            for (int b = 0; b < 256; ++b) {
                if (t.fold[static_cast<std::size_t>(b)] == static_cast<std::uint8_t>(pattern[i]))
                    shift[static_cast<std::size_t>(b)] = m - 1 - i;
            }
        }
    }
    const auto isWord = [&](std::size_t pos) {
        return t.word[static_cast<std::uint8_t>(text[pos])];
    };
    const auto last = static_cast<std::uint8_t>(pattern[m - 1]);
    std::size_t pos = from;
    const std::size_t end = text.size() - m;
    while (pos <= end) {
        const char c = text[pos + m - 1];
        if (fold(c) == last) {
            std::size_t i = 0;
            while (i + 1 < m && fold(text[pos + i]) == static_cast<std::uint8_t>(pattern[i]))
                ++i;
            if (i + 1 >= m && (!wholeWord || ((pos == 0 || !isWord(pos - 1)) &&
                                              (pos + m == text.size() || !isWord(pos + m)))))
                return pos;
        }
        pos += shift[static_cast<std::uint8_t>(c)];
    }
    return std::string_view::npos;
}

}  // namespace qv
