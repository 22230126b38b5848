#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// A small streaming JSON writer. Strings are written as UTF-8 with escapes;
// byte strings from a disk (PETSCII) are written with each byte as the code point
// of the same value, so no byte is lost or changed.
class JsonWriter {
  public:
    explicit JsonWriter(bool pretty = true) : pretty_(pretty) {}
    // Writes to stream as it goes: what is made is passed on whenever a container closes
    // and a few kilobytes have gathered, so memory holds little of a large document.
    explicit JsonWriter(std::FILE* stream, bool pretty = true) : stream_(stream), pretty_(pretty) {}

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);
    JsonWriter& value(std::string_view utf8);
    JsonWriter& value(const char* utf8) { return value(std::string_view(utf8)); }
    JsonWriter& value(const std::string& utf8) { return value(std::string_view(utf8)); }
    JsonWriter& bytesAsText(std::string_view bytes);
    JsonWriter& value(long long number);
    JsonWriter& value(int number) { return value(static_cast<long long>(number)); }
    JsonWriter& value(bool b);
    JsonWriter& byteArray(const std::uint8_t* data, std::size_t size);
    // KEY with the bytes of TEXT as a byte array when TEXT is not valid UTF-8 (its string
    // value shows replacement characters there); nothing when it is.
    JsonWriter& bytesUnlessUtf8(std::string_view key, std::string_view text);
    // A short array of numbers on one line.
    JsonWriter& intArray(std::initializer_list<int> values);

    // What is made and not yet written to the stream (all of it without a stream).
    const std::string& str() const { return out_; }
    // Writes the rest to the stream and flushes it; false when writing failed.
    bool finish();

  private:
    void separator();
    void newline();
    void quoted(std::string_view s, bool bytes);
    void spill();

    std::FILE* stream_ = nullptr;
    bool failed_ = false;
    std::string out_;
    std::vector<bool> first_;  // per open container: nothing written yet
    bool afterKey_ = false;
    bool pretty_;
};

}  // namespace qv
