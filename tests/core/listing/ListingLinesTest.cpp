#include "listing/ListingLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

std::vector<std::pair<std::size_t, std::size_t>> linesOf(const LineIndex& index) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t i = 0; i < index.lineCount(); ++i)
        out.emplace_back(index.lineStart(i), index.lineEnd(i));
    return out;
}

TEST(LineIndex, LinesEndAtCrLfOnly) {
    struct Case {
        std::string text;
        std::vector<std::pair<std::size_t, std::size_t>> lines;
        std::size_t longest;
    };
    const std::vector<Case> cases = {
        {"", {{0, 0}}, 0},
        {"AB", {{0, 2}}, 2},
        {"AB\r\n", {{0, 2}, {4, 4}}, 2},
        {"AB\r\n\r\nCDE", {{0, 2}, {4, 4}, {6, 9}}, 3},
        // A lone CR or LF is a character of the line.
        {"A\rB\nC\r\nD", {{0, 5}, {7, 8}}, 5},
        {"\r\r\n\n", {{0, 1}, {3, 4}}, 1},
    };
    for (const Case& c : cases) {
        LineIndex index;
        index.update(c.text);
        EXPECT_EQ(linesOf(index), c.lines) << c.text;
        EXPECT_EQ(index.longestLine(), c.longest) << c.text;
    }
}

TEST(LineIndex, GrowingTextIndexesLikeTheWholeText) {
    const std::string text =
        "0 \"DISK\" ID 2A\r\n1    \"A\"  PRG\r\n\r\nLONGEST LINE OF ALL\r\nEND";
    LineIndex whole;
    whole.update(text);
    // Every split, including the one between a CR and its LF.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        LineIndex grown;
        grown.update(std::string_view(text).substr(0, cut));
        grown.update(text);
        EXPECT_EQ(linesOf(grown), linesOf(whole)) << cut;
        EXPECT_EQ(grown.longestLine(), whole.longestLine()) << cut;
    }
    // A shorter text is indexed anew.
    LineIndex index;
    index.update(text);
    index.update("X\r\nY");
    EXPECT_EQ(linesOf(index), (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}, {3, 4}}));
}

TEST(LineIndex, PositionsFindTheirLine) {
    LineIndex index;
    index.update("AB\r\nCD\r\n");
    const std::vector<std::pair<std::size_t, std::size_t>> cases = {{0, 0}, {2, 0}, {3, 0},  {4, 1},
                                                                    {7, 1}, {8, 2}, {100, 2}};
    for (const auto& [pos, line] : cases)
        EXPECT_EQ(index.lineOf(pos), line) << pos;
}

TEST(FindInListing, CaseWholeWordAndStart) {
    const std::string text =
        "0 \"BLOCKS\" 2A\r\n664 BLOCKS FREE.\r\nblocks\r\nXBLOCKS \x8E\x99\r\n\x84\x94 BLOCKS1";
    constexpr auto npos = std::string_view::npos;
    struct Case {
        std::string needle;
        std::size_t from;
        bool matchCase, wholeWord;
        std::size_t expected;
    };
    const std::vector<Case> cases = {
        {"BLOCKS", 0, false, false, 3},
        {"BLOCKS", 4, false, false, 19},
        {"blocks", 20, true, false, 33},
        {"BLOCKS", 20, true, false, 42},
        {"Blocks", 0, true, false, npos},
        // Whole words: not inside XBLOCKS or BLOCKS1; quotes and blanks end a word.
        {"BLOCKS", 34, false, true, npos},
        {"BLOCKS", 0, false, true, 3},
        {"blocks", 20, false, true, 33},
        // The capitals of code page 437 match their small letters unless case matters.
        {"\x84\x94", 0, false, false, 49},
        {"\x84\x94", 0, true, false, 53},
        {"\x84\x94", 50, false, true, 53},
        // The match may end the text; the needle may not reach beyond it.
        {"S1", 0, false, false, text.size() - 2},
        {"S1X", 0, false, false, npos},
        {"", 0, false, false, npos},
        {"BLOCKS", text.size() + 1, false, false, npos},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findInListing(text, c.needle, c.from, c.matchCase, c.wholeWord), c.expected)
            << c.needle << " from " << c.from << " case " << c.matchCase << " word " << c.wholeWord;
}

TEST(FindInListing, FarIntoALongTextInEitherCase) {
    // A match far into a long text, its capital found where only the small letter
    // was seen near the start.
    std::string text(300000, 'x');
    text += "yY\r\n";
    text.replace(5, 1, "y");
    EXPECT_EQ(findInListing(text, "XY", 6, false, false), 299999u);
    EXPECT_EQ(findInListing(text, "yY", 6, true, false), 300000u);
    EXPECT_EQ(findInListing(text, "xY", 6, true, false), std::string_view::npos);
    EXPECT_EQ(findInListing(text, "yy", 0, false, true), std::string_view::npos);
}

TEST(ListingColours, RangesCutToAStretchAndToLines) {
    const std::vector<ColourRange> ranges = {{0, 6, 0xFF}, {10, 14, 0xFF00}, {20, 24, 0xFF}};
    const std::vector<ColourRange> in = coloursIn(ranges, 4, 21);
    ASSERT_EQ(in.size(), 3u);
    EXPECT_EQ(in[0].start, 4u);
    EXPECT_EQ(in[0].end, 6u);
    EXPECT_EQ(in[1].start, 10u);
    EXPECT_EQ(in[2].end, 21u);
    EXPECT_TRUE(coloursIn(ranges, 6, 10).empty());

    // A header of two lines (the 40-column break) is blue on its characters only; a
    // range in the default colour adds nothing.
    const RichDocument doc =
        shownDocument("HEAD\r\nER\r\nENTRY\r\n", {{0, 10, 0x0000FF}, {10, 15, 0}}, {}, 0);
    std::vector<std::pair<std::size_t, std::size_t>> blue;
    for (const FormatRange& r : doc.runs()) {
        if (r.format.colour && *r.format.colour == 0x0000FF)
            blue.emplace_back(r.start, r.end);
    }
    EXPECT_EQ(blue, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 4}, {6, 8}}));
}

}  // namespace
}  // namespace qv
