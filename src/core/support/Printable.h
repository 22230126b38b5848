#pragma once

#include <string>
#include <string_view>

namespace qv {

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points
// past U+10FFFF).
bool isValidUtf8(std::string_view text);

// The text as valid UTF-8: each byte that does not belong to a well-formed sequence
// becomes U+FFFD, the replacement character; everything else stays.
std::string validUtf8(std::string_view text);

// The text as it may be written to a terminal or a line-based output: valid UTF-8 (as
// validUtf8), with every control character shown as a visible escape: "\n", "\r", "\t",
// "\xNN" for the other C0 controls and DEL, "\u0080".."\u009f" for the C1 controls. A
// member named with ESC ]0;TITLE BEL prints as "\x1b]0;TITLE\x07". Every path and name
// the command-line program prints passes here.
std::string printable(std::string_view text);

}  // namespace qv
