/*
 * Tests the text pieces a listing is built from: the generated header block that frames an image's
 * path between the header and footer styles, the custom header taken from a path, single directory
 * entry lines, the lines that close a directory, the 40-column line break, and the growth and
 * failure rules of TextBuffer and HeaderMarks. Styles are given already expanded, each as its text
 * plus a display width; formatHeaderBlock uses the header width, less the pre and post widths, as
 * the room per line for centring and splitting the path.
 */
#include "listing/ListingLayout.h"

#include <gtest/gtest.h>

#include "listing/TextBuffer.h"
#include "settings/ListerOptions.h"

namespace qv {
namespace {

// The four default styles, expanded.
ListerOptions defaultStyles() {
    ListerOptions o;
    o.headerImageText = std::string(78, '-') + "\r\n";
    // With 78 columns and 2 columns each for the pre and post marks, a header line has 74 columns
    // left for path text.
    o.headerImageWidth = 78;
    o.preImageText = "- ";
    o.preImageWidth = 2;
    o.postImageText = " -";
    o.postImageWidth = 2;
    o.footerImageText = "\r\n" + std::string(78, '-');
    o.footerImageWidth = 78;
    return o;
}

TEST(HeaderBlock, ShortPathIsCentred) {
    // 78 columns less the 12 of "- C:/A.D64 -" leaves 66 dashes of padding, split 33 on each side.
    const std::string block = formatHeaderBlock("C:/A.D64", defaultStyles());
    const std::string dashes(78, '-');
    EXPECT_EQ(block, dashes + "\r\n" + std::string(33, '-') + "- C:/A.D64 -" +
                         std::string(33, '-') + "\r\n" + dashes);
}

TEST(HeaderBlock, LongPathsSplitAtSeparatorBlankOrWidth) {
    const ListerOptions o = defaultStyles();
    // 80 characters with separators: the first line ends with the right-most
    // separator within the first 74 characters.
    const std::string withSlash =
        "/" + std::string(40, 'a') + "/" + std::string(20, 'b') + "/" + std::string(17, 'c');
    // The path is 80 characters; its separators sit at indices 0, 41 and 62, so the first line
    // takes the 63 characters up to and including index 62 and the 17 'c's follow on the next
    // line.
    std::string block = formatHeaderBlock(withSlash, o);
    const std::string firstPart = "/" + std::string(40, 'a') + "/" + std::string(20, 'b') + "/";
    EXPECT_NE(block.find("- " + firstPart + " -"), std::string::npos) << block;
    EXPECT_NE(block.find("- " + std::string(17, 'c') + " -"), std::string::npos);
    // Without separator or blank: cut after 74 characters.
    const std::string plain(100, 'x');
    block = formatHeaderBlock(plain, o);
    // With no separator or blank the 100 characters split as 74 and then the remaining 26.
    EXPECT_NE(block.find("- " + std::string(74, 'x') + " -\r\n"), std::string::npos);
    EXPECT_NE(block.find("- " + std::string(26, 'x') + " -"), std::string::npos);
    // A blank ends the part when there is no separator.
    block = formatHeaderBlock(std::string(50, 'y') + " " + std::string(40, 'z'), o);
    // The blank ends the first part and stays in it, so 50 'y's plus the blank are followed by the
    // " -" post mark, giving two blanks in a row.
    EXPECT_NE(block.find("- " + std::string(50, 'y') + "  -"), std::string::npos);
    // Every line of the block is the header width.
    std::size_t start = 0;
    // Checks the block of the y/z path: every line, the dash lines and the framed path lines
    // alike, is exactly 78 bytes between CR LF pairs.
    while (start < block.size()) {
        const std::size_t end = block.find("\r\n", start);
        const std::size_t len = (end == std::string::npos ? block.size() : end) - start;
        EXPECT_EQ(len, 78u);
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
}

TEST(HeaderBlock, StylesWithoutRoomStillKeepThePath) {
    ListerOptions o = defaultStyles();
    o.headerImageText = "====\r\n";
    // Width 4 less the 4 columns of the marks leaves no room, yet the path is still written one
    // character per line rather than dropped.
    o.headerImageWidth = 4;  // room 0
    const std::string block = formatHeaderBlock("AB", o);
    EXPECT_NE(block.find("- A -"), std::string::npos);
    EXPECT_NE(block.find("- B -"), std::string::npos);
    // A style that failed to parse (width 0): no centring at all.
    o.headerImageWidth = 0;
    o.headerImageText.clear();
    // With width 0 and no header text, the block is just the marked path followed directly by the
    // footer text.
    EXPECT_EQ(formatHeaderBlock("AB", o), "- AB -" + o.footerImageText);
}

TEST(CustomHeader, SkipsSeparators) {
    const struct {
        const char* path;
        int skip;
        const char* text;
    } cases[] = {
        {"/GAMES/C64/DISK.D64", 0, "c/GAMES/C64/DISK.D64"},
        {"/GAMES/C64/DISK.D64", 1, "c/C64/DISK.D64"},
        {"/GAMES/C64/DISK.D64", 2, "c/DISK.D64"},
        {"/GAMES/C64/DISK.D64", 3, "c"},
        {"DISK.D64", 0, "c"},
    };
    // The text after the prefix always starts at a separator: a skip of n drops everything before
    // the (n+1)-th separator, so skip 3 on three separators, or a name with none such as DISK.D64,
    // leaves only the prefix.
    for (const auto& c : cases)
        EXPECT_EQ(customHeaderText(c.path, "c", c.skip), c.text);
}

TEST(EntryLines, BlankOrStarBeforeTheType) {
    // A blank goes between name and type, making 5 + 18 + 1 + 3 = 27 columns; a type that starts
    // with '*' takes that blank's place and keeps the width at 27; with the last argument false
    // the type is not appended at all.
    EXPECT_EQ(entryLine("12   ", "\"GAME\"            ", "PRG", true),
              "12   \"GAME\"             PRG");
    EXPECT_EQ(entryLine("12   ", "\"GAME\"            ", "PRG", true).size(), 27u);
    EXPECT_EQ(entryLine("12   ", "\"GAME\"            ", "*PRG", true),
              "12   \"GAME\"            *PRG");
    EXPECT_EQ(entryLine("12   ", "\"GA", "PRG", false), "12   \"GA");
}

TEST(EntryLines, ClosingLinesByEndReason) {
    // A chain that ends normally gives the free-blocks line and one empty line; stopping at the
    // file limit or at a crosslink gives two empty lines; a run of zeros gives no free-blocks
    // line.
    EXPECT_EQ(closingLines(DirEnd::EndOfChain, 664).freeLine, "664 BLOCKS FREE.");
    EXPECT_EQ(closingLines(DirEnd::EndOfChain, 664).emptyLines, 1);
    for (DirEnd end : {DirEnd::MaxFiles, DirEnd::CrosslinkStop, DirEnd::CrosslinkCancelAll}) {
        EXPECT_EQ(closingLines(end, 5).emptyLines, 2);
    }
    EXPECT_TRUE(closingLines(DirEnd::ZeroRun, 5).freeLine.empty());
    EXPECT_EQ(closingLines(DirEnd::ZeroRun, 5).emptyLines, 1);
}

TEST(LineAppend, FortyColumnBreak) {
    // Only the first 40 characters are broken off: 40 exactly gives an extra empty line, 45 gives
    // 40 and 5, but 90 gives 40 and then 50 on one line; with false no break is made.
    EXPECT_EQ(lineWithBreaks(std::string(39, 'a'), true), std::string(39, 'a') + "\r\n");
    EXPECT_EQ(lineWithBreaks(std::string(40, 'a'), true), std::string(40, 'a') + "\r\n\r\n");
    EXPECT_EQ(lineWithBreaks(std::string(45, 'a'), true),
              std::string(40, 'a') + "\r\n" + std::string(5, 'a') + "\r\n");
    EXPECT_EQ(lineWithBreaks(std::string(90, 'a'), true),
              std::string(40, 'a') + "\r\n" + std::string(50, 'a') + "\r\n");
    EXPECT_EQ(lineWithBreaks(std::string(90, 'a'), false), std::string(90, 'a') + "\r\n");
}

TEST(TextBufferGrowth, StepsAndFailure) {
    TextBuffer t;
    // A new buffer starts at one step; appending one byte more than a step grows it by one more
    // step, and clear() shrinks it back to one step.
    EXPECT_EQ(t.capacity(), TextBuffer::kStep);
    EXPECT_EQ(t.append(std::string(TextBuffer::kStep + 1, 'x')), TextBuffer::AppendResult::Ok);
    EXPECT_EQ(t.capacity(), 2 * TextBuffer::kStep);
    t.clear();
    EXPECT_EQ(t.size(), 0u);
    EXPECT_EQ(t.capacity(), TextBuffer::kStep);
    // A buffer that cannot grow is released and appends nothing until clear().
    TextBuffer small(TextBuffer::kStep);
    EXPECT_EQ(small.append(std::string(TextBuffer::kStep, 'x')), TextBuffer::AppendResult::Ok);
    EXPECT_EQ(small.append("y"), TextBuffer::AppendResult::OutOfMemory);
    EXPECT_FALSE(small.valid());
    EXPECT_EQ(small.append("y"), TextBuffer::AppendResult::NoBuffer);
    small.clear();
    EXPECT_TRUE(small.valid());
    // Room made ahead leaves the steps and the limit as they were.
    TextBuffer ahead(TextBuffer::kStep);
    // expect() makes no room beyond the cap and does not change the step, so the second append
    // still fails.
    ahead.expect(10 * TextBuffer::kStep);
    EXPECT_EQ(ahead.capacity(), TextBuffer::kStep);
    EXPECT_EQ(ahead.append(std::string(TextBuffer::kStep, 'x')), TextBuffer::AppendResult::Ok);
    EXPECT_EQ(ahead.append("y"), TextBuffer::AppendResult::OutOfMemory);
}

TEST(TextBufferGrowth, HeaderMarksGrowBeforeTheThousandAndFirstImage) {
    // reserveForImage is called before each add; all 2000 succeed within this cap, the next call
    // finds no room, releases the marks, and a later add is ignored, so the count is 0.
    HeaderMarks m(HeaderMarks::kStep * 2);
    for (std::size_t i = 0; i < 2000; ++i) {
        ASSERT_TRUE(m.reserveForImage());
        m.add(i, i + 1);
    }
    EXPECT_EQ(m.capacity(), 2000u);
    EXPECT_FALSE(m.reserveForImage());  // the 2001st image: no room, marks released
    EXPECT_FALSE(m.valid());
    m.add(1, 2);
    EXPECT_EQ(m.count(), 0u);
}

}  // namespace
}  // namespace qv
