/*
 * Checks and repairs UTF-8 and makes text printable. sequenceAt decodes one well-formed sequence;
 * isValidUtf8 walks the text with it, and rewrite walks it putting U+FFFD for each byte that
 * starts no well-formed sequence, while an escape callback may write a code point in place of its
 * bytes. validUtf8 passes a callback that never escapes, printable one that escapes control
 * characters.
 */
#include "support/Printable.h"

#include <cstdint>
#include <cstdio>

namespace qv {
namespace {

// The length of the well-formed UTF-8 sequence at the start of text, and its code point;
// 0 when the first byte starts none.
std::size_t sequenceAt(std::string_view text, char32_t& code) {
    // Reads text[0] unconditionally, so text must not be empty; both callers loop only while it is
    // not.
    const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t first = b(0);
    if (first < 0x80) {
        code = first;
        return 1;
    }
    std::size_t length = 0;
    char32_t least = 0;
    // 0xC0 and 0xC1 are left out because they can only start overlong two-byte forms, and leads
    // above 0xF4 would pass U+10FFFF.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        code = first & 0x1F;
        least = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        code = first & 0x0F;
        least = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        code = first & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((b(i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (b(i) & 0x3F);
    }
    // least rejects overlong forms: E0 80 80 decodes to 0, below 0x800, so it is refused; ED A0 80
    // decodes to 0xD800, a surrogate, and is refused too.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Walks the text as code points, ill-formed bytes as the replacement; escape decides
// what each code point is written as.
template <typename Escape>
std::string rewrite(std::string_view text, Escape escape) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t code = 0;
        const std::size_t n = sequenceAt(text, code);
        // Only one byte is dropped, so the bytes after it are tried afresh: "\xC3A" gives U+FFFD
        // then "A".
        if (n == 0) {
            out += kReplacement;
            text.remove_prefix(1);
            continue;
        }
        if (!escape(code, out))
            out.append(text.substr(0, n));
        text.remove_prefix(n);
    }
    return out;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    while (!text.empty()) {
        char32_t code = 0;
        const std::size_t n = sequenceAt(text, code);
        if (n == 0)
            return false;
        text.remove_prefix(n);
    }
    return true;
}

std::string validUtf8(std::string_view text) {
    // Valid text is copied unchanged without building a new string byte by byte.
    if (isValidUtf8(text))
        return std::string(text);
    return rewrite(text, [](char32_t, std::string&) { return false; });
}

std::string printable(std::string_view text) {
    return rewrite(text, [](char32_t code, std::string& out) {
        switch (code) {
            case '\n':
                out += "\\n";
                return true;
            case '\r':
                out += "\\r";
                return true;
            case '\t':
                out += "\\t";
                return true;
            default:
                break;
        }
        char buf[8];
        if (code < 0x20 || code == 0x7F) {
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(code));
        } else if (code >= 0x80 && code <= 0x9F) {
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(code));
        } else {
            return false;
        }
        out += buf;
        return true;
    });
}

}  // namespace qv
