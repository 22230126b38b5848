#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/RichText.h"

namespace qv {

// Where the lines of a listing text (code page 437, CR LF line ends) begin. A line
// ends at its CR LF; a text that ends with CR LF has an empty last line, and an empty
// text one empty line. A lone CR or LF is a character like any other.
class LineIndex {
  public:
    // Forgets every line: the next update() indexes its text from the start.
    void clear();
    // Indexes TEXT. When TEXT continues the text indexed before (the same bytes, more
    // of them), only the new part is read; a shorter text is indexed anew.
    void update(std::string_view text);

    std::size_t lineCount() const { return wide_ ? wideStarts_.size() : starts_.size(); }
    std::size_t lineStart(std::size_t line) const {
        return wide_ ? wideStarts_[line] : starts_[line];
    }
    // The end of a line, its CR LF left out.
    std::size_t lineEnd(std::size_t line) const;
    // The line that holds byte position POS (a position on a CR LF belongs to the line
    // it ends; the text's end to the last line).
    std::size_t lineOf(std::size_t pos) const;
    // The most bytes any line holds, its CR LF left out.
    std::size_t longestLine() const;
    std::size_t textLength() const { return length_; }

  private:
    void addStart(std::size_t start);
    std::size_t lastStart() const { return lineStart(lineCount() - 1); }

    // The starts in 32 bits while the text is shorter than 4 GiB (a collection's
    // listing has millions of lines), in 64 bits beyond.
    std::vector<std::uint32_t> starts_{0};
    std::vector<std::uint64_t> wideStarts_;
    bool wide_ = false;
    std::size_t length_ = 0;
    std::size_t longest_ = 0;  // of the lines closed by a CR LF
};

// A colour laid over the bytes [start, end) of a text.
struct ColourRange {
    std::size_t start = 0;
    std::size_t end = 0;
    Rgb colour = 0;
};

// The parts of RANGES (sorted by start, not overlapping) that fall into [from, to),
// cut to it.
std::vector<ColourRange> coloursIn(const std::vector<ColourRange>& ranges, std::size_t from,
                                   std::size_t to);

// The listing as the window shows it, as a document: each range's colour lies on the
// characters of its lines, never on their line breaks, and a range in the default
// colour adds nothing.
RichDocument shownDocument(std::string text, const std::vector<ColourRange>& ranges,
                           const RichFont& font, Rgb defaultColour);

// The first place at or after FROM where NEEDLE (code page 437) occurs in TEXT, or
// npos. Without MATCH_CASE letters match in either case (the letters of code page 437
// with both cases in it); with WHOLE_WORD the match has no letter or digit right before
// or after it.
std::size_t findInListing(std::string_view text, std::string_view needle, std::size_t from,
                          bool matchCase, bool wholeWord);

}  // namespace qv
