/*
 * Builds JSON text in the string buffer out_, either compact or indented by two spaces per level.
 * first_ is a stack holding one flag per open object or array, true until that container gets its
 * first element, and afterKey_ marks that a value is due right after a key. When a stream is set,
 * the buffer is written out in 64 KiB chunks after containers and arrays close. finish() writes
 * the rest and reports whether any write failed.
 */
#include "support/JsonWriter.h"

#include <cstdio>

#include "support/Printable.h"

namespace qv {

// Runs after first_ has changed, so a closing bracket is indented to the level of its opening one.
void JsonWriter::newline() {
    if (!pretty_)
        return;
    out_.push_back('\n');
    out_.append(2 * first_.size(), ' ');
}

// Called before every key, value and opening bracket. The value after a key gets nothing, and at
// the top level (first_ empty) nothing is written. Otherwise a comma comes before every element
// but the first.
void JsonWriter::separator() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back())
            out_.push_back(',');
        first_.back() = false;
        newline();
    }
}

JsonWriter& JsonWriter::beginObject() {
    separator();
    out_.push_back('{');
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    // A flag that is still true means nothing was written inside, so the result is {} with no line
    // break.
    const bool empty = first_.back();
    first_.pop_back();
    if (!empty)
        newline();
    out_.push_back('}');
    spill();
    return *this;
}

// Runs only after a whole container or array is written. A buffer of 70,000 bytes goes out in one
// fwrite and is then emptied, and once a write fails failed_ stays set.
void JsonWriter::spill() {
    constexpr std::size_t kChunk = 64 * 1024;
    if (!stream_ || out_.size() < kChunk)
        return;
    if (std::fwrite(out_.data(), 1, out_.size(), stream_) != out_.size())
        failed_ = true;
    out_.clear();
}

// With no stream, the text stays in out_ and the result is true.
bool JsonWriter::finish() {
    if (!stream_)
        return true;
    if (!out_.empty() && std::fwrite(out_.data(), 1, out_.size(), stream_) != out_.size())
        failed_ = true;
    out_.clear();
    if (std::fflush(stream_) != 0)
        failed_ = true;
    return !failed_;
}

JsonWriter& JsonWriter::beginArray() {
    separator();
    out_.push_back('[');
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    const bool empty = first_.back();
    first_.pop_back();
    if (!empty)
        newline();
    out_.push_back(']');
    spill();
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    separator();
    quoted(name, false);
    out_ += pretty_ ? ": " : ":";
    // The next separator() then adds neither a comma nor a line break.
    afterKey_ = true;
    return *this;
}

void JsonWriter::quoted(std::string_view s, bool bytes) {
    out_.push_back('"');
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char ch = s[i];
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out_ += "\\\"";
                continue;
            case '\\':
                out_ += "\\\\";
                continue;
            case '\n':
                out_ += "\\n";
                continue;
            case '\r':
                out_ += "\\r";
                continue;
            case '\t':
                out_ += "\\t";
                continue;
            default:
                break;
        }
        // The C1 controls (U+0080..U+009F, C2 80..C2 9F in UTF-8) are escaped too.
        if (!bytes && c == 0xC2 && i + 1 < s.size() &&
            static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned char>(s[++i]));
            out_ += buf;
            continue;
        }
        if (c < 0x20 || c == 0x7F || (bytes && c >= 0x80)) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", c);
            out_ += buf;
        } else {
            out_.push_back(ch);
        }
    }
    out_.push_back('"');
}

JsonWriter& JsonWriter::value(std::string_view utf8) {
    separator();
    // Bytes that are not UTF-8 (a name from an archive or a file system) are written as
    // the replacement character: every text written is valid UTF-8.
    if (isValidUtf8(utf8)) {
        quoted(utf8, false);
    } else {
        quoted(validUtf8(utf8), false);
    }
    return *this;
}

JsonWriter& JsonWriter::bytesUnlessUtf8(std::string_view name, std::string_view text) {
    // Valid text writes nothing at all, not even the key.
    if (isValidUtf8(text)) {
        return *this;
    }
    key(name);
    return byteArray(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

JsonWriter& JsonWriter::bytesAsText(std::string_view bytes) {
    separator();
    quoted(bytes, true);
    return *this;
}

JsonWriter& JsonWriter::value(long long number) {
    separator();
    out_ += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::value(bool b) {
    separator();
    out_ += b ? "true" : "false";
    return *this;
}

// Each byte is written as a decimal number from 0 to 255, with no spaces even in pretty mode.
JsonWriter& JsonWriter::byteArray(const std::uint8_t* data, std::size_t size) {
    separator();
    out_.push_back('[');
    for (std::size_t i = 0; i < size; ++i) {
        if (i)
            out_.push_back(',');
        out_ += std::to_string(data[i]);
    }
    out_.push_back(']');
    spill();
    return *this;
}

JsonWriter& JsonWriter::intArray(std::initializer_list<int> values) {
    separator();
    out_.push_back('[');
    bool first = true;
    for (int v : values) {
        if (!first)
            out_.push_back(',');
        first = false;
        out_ += std::to_string(v);
    }
    out_.push_back(']');
    spill();
    return *this;
}

}  // namespace qv
