#include "support/Printable.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// What a terminal is shown of a name: valid UTF-8, every control character a visible
// escape, everything else as it is.
TEST(Printable, ShowsControlsAndBrokenBytesVisibly) {
    struct Case {
        std::string in;
        std::string shown;
        bool valid;
    } cases[] = {
        {"games/last ninja.d64", "games/last ninja.d64", true},
        {"\x1b]0;TITLE\x07", "\\x1b]0;TITLE\\x07", true},
        {"\x1b[2J\x1b[31mred", "\\x1b[2J\\x1b[31mred", true},
        {"two\nlines\r\tand\x7f", "two\\nlines\\r\\tand\\x7f", true},
        {std::string("nul\0byte", 8), "nul\\x00byte", true},
        {"caf\xc3\xa9 \xe2\x86\x90", "caf\xc3\xa9 \xe2\x86\x90", true},  // é and an arrow stay
        {"c1\xc2\x9b"
         "31m",
         "c1\\u009b31m", true},  // CSI as a C1 control
        {"bad\xff.d64", "bad\xef\xbf\xbd.d64", false},
        {"cut\xe2\x86", "cut\xef\xbf\xbd\xef\xbf\xbd", false},    // a sequence cut short
        {"over\xc0\xaf", "over\xef\xbf\xbd\xef\xbf\xbd", false},  // an overlong '/'
        {"sur\xed\xa0\x80", "sur\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", false},  // a surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printable(c.in), c.shown) << c.in;
        EXPECT_EQ(isValidUtf8(c.in), c.valid) << c.in;
        EXPECT_TRUE(isValidUtf8(printable(c.in))) << c.in;
        EXPECT_TRUE(isValidUtf8(validUtf8(c.in))) << c.in;
    }
    // validUtf8 keeps controls (JSON escapes them its own way).
    EXPECT_EQ(validUtf8("a\nb\xff"), "a\nb\xef\xbf\xbd");
}

}  // namespace
}  // namespace qv
