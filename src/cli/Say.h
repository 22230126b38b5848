#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "support/Printable.h"

namespace qv::cli {

// A text of the program's own with line breaks meant as such (a help text, a dialog's
// message): each line is shown printable, the breaks stay.
struct Lines {
    std::string_view text;
};

namespace detail {

struct Held {
    std::string text;
};

inline Held hold(const char* s) {
    return {printable(s ? std::string_view(s) : std::string_view())};
}
inline Held hold(const std::string& s) {
    return {printable(s)};
}
inline Held hold(Lines l) {
    std::string out;
    std::string_view rest = l.text;
    for (;;) {
        const std::size_t nl = rest.find('\n');
        out += printable(rest.substr(0, nl));
        if (nl == std::string_view::npos)
            break;
        out += '\n';
        rest.remove_prefix(nl + 1);
    }
    return {std::move(out)};
}
template <typename T>
requires std::is_arithmetic_v<T> T hold(T v) {
    return v;
}

inline const char* pass(const Held& h) {
    return h.text.c_str();
}
template <typename T>
requires std::is_arithmetic_v<T> T pass(T v) {
    return v;
}

}  // namespace detail

// fprintf for every message and output line of the command-line program: each text
// argument (a path, a name, a reason) is written printable, valid UTF-8 with its control
// characters as visible escapes, so no name can move the cursor, recolour or retitle the
// terminal or split a line. The format's own text is written as it is.
template <typename... A>
void say(std::FILE* stream, const char* format, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        std::fputs(format, stream);
    } else {
        const auto held = std::make_tuple(detail::hold(args)...);
        std::apply(
            [&](const auto&... h) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
                std::fprintf(stream, format, detail::pass(h)...);
#pragma GCC diagnostic pop
            },
            held);
    }
}

}  // namespace qv::cli
