/*
 * Keeps a line index over listing text that grows by appending, maps colour ranges onto a rich
 * document, and searches the text for a needle. LineIndex stores the start of every line after a
 * CR LF and keeps 32-bit starts until a start passes 4 GiB, then moves them all to 64-bit storage.
 * update() scans only the bytes added since the last call. findInListing anchors its search on the
 * needle byte that is rarest in the text, and scans for that byte and its other case stretch by
 * stretch.
 */
#include "listing/ListingLines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace qv {

void LineIndex::clear() {
    starts_.assign(1, 0);
    starts_.shrink_to_fit();
    wideStarts_.clear();
    wideStarts_.shrink_to_fit();
    wide_ = false;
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
        // A start that is not past the last one is already indexed, because it was found by the
        // previous scan.
        if (at > 0 && data[at - 1] == '\r' && at + 1 > lastStart()) {
            longest_ = std::max(longest_, at - 1 - lastStart());
            addStart(at + 1);
        }
        i = at + 1;
    }
    length_ = n;
}

void LineIndex::addStart(std::size_t start) {
    // The change to 64 bits happens once and copies every start, so that lineStart() and lineOf()
    // need to read only one of the two vectors.
    if (!wide_ && start > UINT32_MAX) {
        wideStarts_.assign(starts_.begin(), starts_.end());
        starts_.clear();
        starts_.shrink_to_fit();
        wide_ = true;
    }
    if (wide_)
        wideStarts_.push_back(start);
    else
        starts_.push_back(static_cast<std::uint32_t>(start));
}

std::size_t LineIndex::lineEnd(std::size_t line) const {
    // Subtracting 2 drops the CR LF that closes every line but the last. For "ab\r\ncd" the starts
    // are {0, 4}, so lineEnd(0) is 2 and lineEnd(1) is 6, the text's length.
    return line + 1 < lineCount() ? lineStart(line + 1) - 2 : length_;
}

std::size_t LineIndex::lineOf(std::size_t pos) const {
    if (wide_) {
        const auto it = std::upper_bound(wideStarts_.begin(), wideStarts_.end(), pos);
        return static_cast<std::size_t>(it - wideStarts_.begin()) - 1;
    }
    // While the starts are narrow, none of them exceeds 32 bits, so a larger position lies in the
    // last line.
    if (pos > UINT32_MAX)
        return starts_.size() - 1;
    const auto it =
        std::upper_bound(starts_.begin(), starts_.end(), static_cast<std::uint32_t>(pos));
    return static_cast<std::size_t>(it - starts_.begin()) - 1;
}

std::size_t LineIndex::longestLine() const {
    // longest_ counts only closed lines. The open last line runs from its start to the text's end.
    return std::max(longest_, length_ - lastStart());
}

std::vector<ColourRange> coloursIn(const std::vector<ColourRange>& ranges, std::size_t from,
                                   std::size_t to) {
    std::vector<ColourRange> out;
    // The first range that ends after FROM; ranges do not overlap, so their ends are
    // in order too.
    auto it = std::upper_bound(ranges.begin(), ranges.end(), from,
                               [](std::size_t pos, const ColourRange& r) { return pos < r.end; });
    // Example: ranges [0,5) and [8,12) with from 3 and to 10 give [3,5) and [8,10).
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
    // Each range is split at every CR LF in it, so that its colour covers the characters of each
    // line but not the line breaks.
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
            // When lineEnd is the range's end and not a CR LF, from goes past end and the loop
            // stops.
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

// A byte with no entry in the tables folds to itself and is not a word character.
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
    // With matchCase, folding through the identity table leaves every byte as it is.
    std::array<std::uint8_t, 256> identity{};
    for (std::size_t b = 0; b < 256; ++b)
        identity[b] = static_cast<std::uint8_t>(b);
    const std::uint8_t* fold = matchCase ? identity.data() : t.fold.data();
    const auto byte = [](char c) { return static_cast<std::uint8_t>(c); };
    // The needle's byte that is rarest in the text's first stretch anchors the search:
    // the text is scanned for it (in either case) with memchr, and each place it occurs
    // is compared in full.
    std::array<std::size_t, 256> seen{};
    // Counting only the first 64 KiB keeps the cost of choosing the anchor bounded on a long text.
    for (char c : text.substr(0, std::min<std::size_t>(text.size(), 1 << 16)))
        ++seen[fold[byte(c)]];
    // k is the needle position of the anchor. When needle bytes tie on count, the earliest one is
    // chosen.
    std::size_t k = 0;
    for (std::size_t i = 1; i < m; ++i) {
        if (seen[fold[byte(needle[i])]] < seen[fold[byte(needle[k])]])
            k = i;
    }
    // Every byte that folds to the same value as the anchor is looked for. Without matchCase, an
    // anchor 'b' gives 'B' and 'b'. With matchCase, the anchor byte alone is looked for.
    std::vector<char> anchors;
    for (std::size_t b = 0; b < 256; ++b) {
        if (fold[b] == fold[byte(needle[k])])
            anchors.push_back(static_cast<char>(b));
    }
    const char* data = text.data();
    const std::size_t n = text.size();
    const auto isWord = [&](std::size_t at) { return t.word[byte(data[at])]; };
    // The text is scanned a stretch at a time, so that looking for the second anchor
    // byte (the other case) reads from the cache what the first one just read.
    constexpr std::size_t kStretch = 1 << 16;
    // next[a] holds the nearest place at or after the scan point where anchor a occurs in the
    // current stretch, or the stretch's end.
    std::vector<std::size_t> next(anchors.size());
    // The anchor sits k bytes into any match, so the scan starts at from + k, and no match can
    // start before from.
    for (std::size_t stretch = from + k; stretch < n; stretch += kStretch) {
        const std::size_t end = std::min(n, stretch + kStretch);
        const auto find = [&](std::size_t a, std::size_t at) {
            const void* p = std::memchr(data + at, anchors[a], end - at);
            return p ? static_cast<std::size_t>(static_cast<const char*>(p) - data) : end;
        };
        for (std::size_t a = 0; a < anchors.size(); ++a)
            next[a] = find(a, stretch);
        while (true) {
            // The nearest occurrence of any anchor is tried first, so matches are found in text
            // order.
            const auto nearest = std::min_element(next.begin(), next.end());
            const std::size_t at = *nearest;
            if (at >= end)
                break;
            const std::size_t start = at - k;
            // Occurrences only move forward from here, so once a match would run past the text, no
            // later one fits either.
            if (start + m > n)
                return std::string_view::npos;
            std::size_t i = 0;
            while (i < m && fold[byte(data[start + i])] == fold[byte(needle[i])])
                ++i;
            if (i == m && (!wholeWord || ((start == 0 || !isWord(start - 1)) &&
                                          (start + m == n || !isWord(start + m)))))
                return start;
            *nearest =
                at + 1 < end ? find(static_cast<std::size_t>(nearest - next.begin()), at + 1) : end;
        }
    }
    return std::string_view::npos;
}

}  // namespace qv
