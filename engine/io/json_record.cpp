/*
 * Turns records into JSON text and back through one visitor interface: a record's visit function
 * names its fields, and the visitor passed in decides whether they are written or read. Writer
 * appends straight to a string as the fields arrive, without building a JSON tree. Reader works on
 * a tree parsed by nlohmann and looks up each named field in the object currently open. Nested
 * records call back into the same visitor, so both classes keep a stack with one entry per open
 * object. Reader collects problems as it goes: notes for values it passes over, and one error that
 * turns the remaining reads into no-ops.
 */
#include "engine/io/json_record.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <version>

#include "engine/core/log.h"
#include "engine/io/json_number.h"

namespace Engine {
namespace {

using Json = nlohmann::json;

// --- writing -------------------------------------------------------------------------------

// Length of the valid UTF-8 sequence starting at text[i], or 0 when it is not valid.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // min is the smallest code point that needs this many bytes, which exposes overlong forms. The
    // lead byte's mask keeps just its payload bits.
    unsigned min = 0;
    unsigned code = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, min = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, min = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid; this test also keeps the loop below
    // inside the text.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits. For E2 82 AC the code goes 0x2, 0x82, 0x20AC,
        // which is above the minimum 0x800, so the length is 3.
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // C0 80 decodes to 0, below the minimum 0x80, and is rejected. Surrogate halves and codes past
    // 0x10FFFF are not valid UTF-8 either.
    if (code < min || code > 0x10FFFF || surrogate) return 0;
    return length;
}

void AppendEscaped(std::string& out, std::string_view text) {
    static const char* kHex = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            // Bytes that are not UTF-8 would make the whole record unreadable later.
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so good text right after a bad byte survives: C3 28
            // becomes the replacement character followed by "(".
            ++i;
            continue;
        }
        // Multi-byte characters are copied as they are, which leaves only ASCII for the switch
        // below.
        if (length > 1) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        ++i;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

template <class T>
void AppendNumber(std::string& out, T value) {
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) {
            // JSON has no infinities or NaN; a readable record beats a faithful one here.
            Log::Warning("JSON record: a non-finite number is written as 0");
            out += '0';
            return;
        }
    }
    // The longest texts are 24 characters for a double and 20 for a 64-bit integer, so the buffer
    // cannot run out and the result's error code needs no check.
    char buffer[64];
#if !defined(__cpp_lib_to_chars)
    // The browser build's library has to_chars for integers only: the shortest %g text that
    // reads back exactly is the same text.
    if constexpr (std::is_floating_point_v<T>) {
        // Seventeen significant digits identify any double, so the loop ends with an exact text at
        // the latest there. The comparison is made in type T, so the float 0.1f already stops at
        // one digit with "0.1".
        for (int digits = 1; digits <= 17; ++digits) {
            std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
            if (static_cast<T>(std::strtod(buffer, nullptr)) == value) break;
        }
        out += buffer;
    } else {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.append(buffer, result.ptr);
    }
#else
    // Without a format argument to_chars gives the shortest text that reads back exactly.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
#endif
}

void AppendValue(std::string& out, int v) {
    AppendNumber(out, v);
}
void AppendValue(std::string& out, std::int64_t v) {
    AppendNumber(out, v);
}
void AppendValue(std::string& out, float v) {
    AppendNumber(out, v);
}
void AppendValue(std::string& out, double v) {
    AppendNumber(out, v);
}
void AppendValue(std::string& out, bool v) {
    out += v ? "true" : "false";
}
void AppendValue(std::string& out, const std::string& v) {
    AppendEscaped(out, v);
}

// Writes fields in the order in which the record visits them. It holds a reference to the caller's
// string, which must outlive it, and fields may be written only while WriteObject has an object
// open, because Key looks at the top of the stack.
class Writer final : public JsonFieldVisitor {
public:
    explicit Writer(std::string& out) : m_out(out) {}

    void Field(std::string_view key, int& value) override { Scalar(key, value); }
    void Field(std::string_view key, std::int64_t& value) override { Scalar(key, value); }
    void Field(std::string_view key, float& value) override { Scalar(key, value); }
    void Field(std::string_view key, double& value) override { Scalar(key, value); }
    void Field(std::string_view key, bool& value) override { Scalar(key, value); }
    void Field(std::string_view key, std::string& value) override { Scalar(key, value); }
    // An empty string leaves no trace in the output, not even its key.
    void OptionalField(std::string_view key, std::string& value) override {
        if (!value.empty()) Scalar(key, value);
    }
    void Field(std::string_view key, std::vector<int>& value) override { List(key, value); }
    void Field(std::string_view key, std::vector<std::int64_t>& value) override {
        List(key, value);
    }
    void Field(std::string_view key, std::vector<float>& value) override { List(key, value); }
    void Field(std::string_view key, std::vector<double>& value) override { List(key, value); }
    void Field(std::string_view key, std::vector<std::string>& value) override { List(key, value); }
    // vector<bool> hands out proxy objects instead of real bools, so this list has its own loop,
    // and the cast selects the bool overload of AppendValue.
    void Field(std::string_view key, std::vector<bool>& value) override {
        Key(key);
        m_out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) m_out += ',';
            AppendValue(m_out, static_cast<bool>(value[i]));
        }
        m_out += ']';
    }
    void Record(std::string_view key, JsonRecordRef record) override {
        Key(key);
        WriteObject(record);
    }
    void RecordList(std::string_view key, JsonRecordListRef list) override {
        Key(key);
        m_out += '[';
        // The element type is hidden behind the functions carried in the list reference, so
        // entries are reached by index through them.
        const std::size_t count = list.size(list.list);
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) m_out += ',';
            WriteObject(list.at(list.list, i));
        }
        m_out += ']';
    }

    // Each object gets its own first-field flag, so a nested object starts without a comma and
    // leaves the outer object's state as it was. The push and pop must stay paired around the
    // visit.
    void WriteObject(JsonRecordRef record) {
        m_out += '{';
        m_first.push_back(true);
        record.visit(record.record, *this);
        m_first.pop_back();
        m_out += '}';
    }

private:
    void Key(std::string_view key) {
        // For two fields a and b the first call sees true and writes no comma, then clears the
        // flag; the second writes one, giving {"a":1,"b":2}.
        if (!m_first.back()) m_out += ',';
        m_first.back() = false;
        AppendEscaped(m_out, key);
        m_out += ':';
    }
    template <class T>
    void Scalar(std::string_view key, const T& value) {
        Key(key);
        AppendValue(m_out, value);
    }
    template <class T>
    void List(std::string_view key, const std::vector<T>& values) {
        Key(key);
        m_out += '[';
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) m_out += ',';
            AppendValue(m_out, values[i]);
        }
        m_out += ']';
    }

    std::string& m_out;
    // One flag per open object, innermost last: true until that object has its first key.
    std::vector<bool> m_first;
};

// --- reading -------------------------------------------------------------------------------

const char* TypeName(const Json& value) {
    return value.type_name();
}

// Wrong type and out of range are kept apart because Strict mode fails on the first but only notes
// the second.
enum class ValueFault { None, WrongType, OutOfRange };

ValueFault FaultOf(NumberFault fault) {
    switch (fault) {
        case NumberFault::None:
            return ValueFault::None;
        case NumberFault::OutOfRange:
            return ValueFault::OutOfRange;
        case NumberFault::NotANumber:
            break;
    }
    return ValueFault::WrongType;
}

// Writes out only when the conversion produced a value, so after a fault the caller's variable is
// unchanged.
template <class T>
ValueFault Take(const CheckedNumber<T>& number, T& out) {
    if (number.value) out = *number.value;
    return FaultOf(number.fault);
}

ValueFault ReadValue(const Json& json, int& out) {
    return Take(JsonInteger<int>(json), out);
}
ValueFault ReadValue(const Json& json, std::int64_t& out) {
    return Take(JsonInteger<std::int64_t>(json), out);
}
ValueFault ReadValue(const Json& json, double& out) {
    return Take(JsonFloat<double>(json), out);
}
ValueFault ReadValue(const Json& json, float& out) {
    return Take(JsonFloat<float>(json), out);
}
ValueFault ReadValue(const Json& json, bool& out) {
    // Only true and false are accepted; the numbers 0 and 1 count as the wrong type.
    if (!json.is_boolean()) return ValueFault::WrongType;
    out = json.get<bool>();
    return ValueFault::None;
}
ValueFault ReadValue(const Json& json, std::string& out) {
    if (!json.is_string()) return ValueFault::WrongType;
    out = json.get_ref<const std::string&>();
    return ValueFault::None;
}

// The ExpectedName overloads are chosen by the argument's type alone, for use in messages; the
// value is not looked at.
const char* ExpectedName(const int&) {
    return "an integer";
}
const char* ExpectedName(const std::int64_t&) {
    return "an integer";
}
const char* ExpectedName(const float&) {
    return "a number";
}
const char* ExpectedName(const double&) {
    return "a number";
}
const char* ExpectedName(const bool&) {
    return "a boolean";
}
const char* ExpectedName(const std::string&) {
    return "a string";
}

// Reads the fields of one record. A number out of range is left absent and noted in any mode;
// in Strict mode a value of the wrong type ends the read with an error, in FieldByField mode it
// is noted and skipped (the field keeps its value, a list entry is dropped).
class Reader final : public JsonFieldVisitor {
public:
    explicit Reader(JsonReadMode mode) : m_mode(mode) {}

    void Field(std::string_view key, int& value) override { Scalar(key, value); }
    void Field(std::string_view key, std::int64_t& value) override { Scalar(key, value); }
    void Field(std::string_view key, float& value) override { Scalar(key, value); }
    void Field(std::string_view key, double& value) override { Scalar(key, value); }
    void Field(std::string_view key, bool& value) override { Scalar(key, value); }
    void Field(std::string_view key, std::string& value) override { Scalar(key, value); }
    void Field(std::string_view key, std::vector<int>& value) override { List(key, value); }
    void Field(std::string_view key, std::vector<std::int64_t>& value) override {
        List(key, value);
    }
    void Field(std::string_view key, std::vector<float>& value) override { List(key, value); }
    void Field(std::string_view key, std::vector<double>& value) override { List(key, value); }
    void Field(std::string_view key, std::vector<bool>& value) override { List(key, value); }
    void Field(std::string_view key, std::vector<std::string>& value) override { List(key, value); }
    void Record(std::string_view key, JsonRecordRef record) override {
        const Json* member = Member(key);
        if (member == nullptr) return;
        if (!member->is_object()) return WrongType(key, "an object", *member);
        ReadObject(key, *member, record);
    }
    void RecordList(std::string_view key, JsonRecordListRef list) override {
        const Json* array = Array(key);
        if (array == nullptr) return;
        // The list is emptied only once an array has been found, so a member that is absent, null
        // or of another type keeps the entries already there.
        list.clear(list.list);
        for (std::size_t i = 0; i < array->size() && m_error.empty(); ++i) {
            const Json& element = (*array)[i];
            if (!element.is_object()) {
                WrongElement(key, i, "an object", element);
                continue;
            }
            // The index becomes part of the path, so a message from inside the entry can say which
            // one it was, as in "items[2].x". A new entry is appended for each object, and skipped
            // elements get none.
            ReadObject(std::string(key) + "[" + std::to_string(i) + "]", element,
                       list.append(list.list));
        }
    }

    // Makes the object current, lets the record ask for its fields, then restores the previous
    // one. An error does not break off the visit: the record still names its remaining fields, but
    // Member returns null for them and they stay as they are.
    void ReadObject(std::string_view path, const Json& object, JsonRecordRef record) {
        if (!m_error.empty()) return;
        m_path.emplace_back(path);
        m_objects.push_back(&object);
        record.visit(record.record, *this);
        m_objects.pop_back();
        m_path.pop_back();
    }

    const std::string& Error() const { return m_error; }
    // Moves the notes out, so it is meant to be called once, after reading is done.
    std::vector<std::string> TakeSkipped() { return std::move(m_skipped); }

private:
    // The member to read, or null when it is absent, null, or an error was already found.
    const Json* Member(std::string_view key) {
        if (!m_error.empty()) return nullptr;
        const Json& object = *m_objects.back();
        const auto it = object.find(key);
        // A JSON null is treated like a missing member: the field keeps its value and nothing is
        // noted.
        if (it == object.end() || it->is_null()) return nullptr;
        return &*it;
    }
    const Json* Array(std::string_view key) {
        const Json* member = Member(key);
        if (member != nullptr && !member->is_array()) {
            WrongType(key, "an array", *member);
            return nullptr;
        }
        return member;
    }
    template <class T>
    void Scalar(std::string_view key, T& value) {
        const Json* member = Member(key);
        if (member == nullptr) return;
        // Reading goes into a copy, and the field is assigned only after success.
        T read = value;
        switch (ReadValue(*member, read)) {
            case ValueFault::None:
                value = std::move(read);
                return;
            case ValueFault::OutOfRange:
                // Being out of range is not an error even in Strict mode: the field keeps its
                // value, the note shows the number found, and reading continues.
                return Note("field \"" + FieldPath(key) + "\": " + member->dump() +
                            " is out of range for " + ExpectedName(value) + "; left out");
            case ValueFault::WrongType:
                return WrongType(key, ExpectedName(value), *member);
        }
    }
    // Builds the list in a fresh vector so a failed strict read leaves the field as it was.
    template <class T>
    void List(std::string_view key, std::vector<T>& value) {
        const Json* array = Array(key);
        if (array == nullptr) return;
        std::vector<T> read;
        read.reserve(array->size());
        for (std::size_t i = 0; i < array->size(); ++i) {
            const Json& element = (*array)[i];
            T entry{};
            switch (ReadValue(element, entry)) {
                case ValueFault::None:
                    read.push_back(std::move(entry));
                    break;
                case ValueFault::OutOfRange:
                    Note("field \"" + FieldPath(key) + "\" element " + std::to_string(i) + ": " +
                         element.dump() + " is out of range for " + ExpectedName(entry) +
                         "; dropped");
                    break;
                case ValueFault::WrongType:
                    // PlaceHolder runs before WrongElement, being its argument. In FieldByField
                    // mode the flags [true,"x",false] therefore become true, false, false, while
                    // the integers [1,"x",3] become 1, 3. In Strict mode the added entry is lost
                    // with the fresh vector at the return below.
                    WrongElement(key, i, ExpectedName(entry), element, PlaceHolder(read));
                    if (!m_error.empty()) return;
                    break;
            }
        }
        // The whole list is replaced, not merged, so an empty array empties the field.
        value = std::move(read);
    }

    // Joins the open objects' paths with dots and skips the root's empty one: "", "items[2]" and
    // key "x" give "items[2].x".
    std::string FieldPath(std::string_view key) const {
        std::string path;
        for (const auto& part : m_path) {
            if (!part.empty()) path += part + ".";
        }
        return path + std::string(key);
    }
    void WrongType(std::string_view key, const char* expected, const Json& found) {
        const std::string what =
            "field \"" + FieldPath(key) + "\": expected " + expected + ", found " + TypeName(found);
        // Only the first error is recorded, because once m_error is set no further member is
        // looked up.
        if (m_mode == JsonReadMode::Strict) {
            m_error = what;
            return;
        }
        Note(what + "; left at its default");
    }
    // A list of flags is read by index (one flag per frame), so a flag that does not read
    // stays in its place as false and the flags after it keep their meaning; in other lists
    // (names, records) an entry that does not read is dropped.
    template <class T>
    static bool PlaceHolder(std::vector<T>& read) {
        if constexpr (std::is_same_v<T, bool>) {
            read.push_back(false);
            return true;
        }
        return false;
    }
    void WrongElement(std::string_view key, std::size_t index, const char* expected,
                      const Json& found, bool keptAsDefault = false) {
        const std::string what = "field \"" + FieldPath(key) + "\" element " +
                                 std::to_string(index) + ": expected " + expected + ", found " +
                                 TypeName(found);
        if (m_mode == JsonReadMode::Strict) {
            m_error = what;
            return;
        }
        Note(what + (keptAsDefault ? "; read as false in its place" : "; dropped"));
    }
    void Note(std::string what) { m_skipped.push_back(std::move(what)); }

    JsonReadMode m_mode;
    // Objects being read, innermost last. The pointers lead into the parsed tree, which must
    // therefore outlive the reader.
    std::vector<const Json*> m_objects;
    // Grows and shrinks together with m_objects and is used only for messages.
    std::vector<std::string> m_path;
    std::vector<std::string> m_skipped;
    // Empty means no error so far; this doubles as the signal to stop reading.
    std::string m_error;
};

}  // namespace

std::string WriteJsonRecord(JsonRecordRef record) {
    std::string out;
    Writer writer(out);
    writer.WriteObject(record);
    return out;
}

JsonStatus ReadJsonRecord(std::string_view text, JsonRecordRef record, JsonReadMode mode) {
    // With exceptions turned off, bad text yields a discarded value instead of a throw, and it has
    // to be tested before anything else is asked of the root.
    const Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) return JsonStatus::Failure("not valid JSON");
    if (!root.is_object()) {
        return JsonStatus::Failure(std::string("expected an object, found ") + root.type_name());
    }
    Reader reader(mode);
    reader.ReadObject("", root, record);
    // A failure stops later reads but does not undo earlier ones: fields visited before the error
    // hold their new values, and the notes gathered so far are not returned.
    if (!reader.Error().empty()) return JsonStatus::Failure(reader.Error());
    return JsonStatus::Success(reader.TakeSkipped());
}

}  // namespace Engine
