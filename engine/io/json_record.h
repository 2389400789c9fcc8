#pragma once
// JSON serializer for plain records. A record declares its fields once, in order:
//
//     struct SettingStorage {
//         int idxFrameChoosed = -1;
//         bool muteSound = false;
//         template <class V> void Fields(V& v) {
//             v("idxFrameChoosed", idxFrameChoosed);
//             v("muteSound", muteSound);
//         }
//     };
//
// ToJson writes compact JSON with the fields in that order ({"a":1,"b":["x"]}); FromJson reads
// by key, leaves missing keys (and null values) at their current values and ignores unknown
// keys. Text that does not parse is returned as an error and leaves the record untouched. A
// value of the wrong type is an error too in Strict mode; in FieldByField mode it is skipped
// (the field keeps its value, a list entry or list record of the wrong type is dropped) and
// every field that reads is kept. A number that does not fit its field (1e300 for an int) is
// left out in either mode, never cut. What was skipped is listed in JsonStatus::Skipped() for
// the caller's log. v.Optional("key", text) is a text the writer leaves out while empty. Field
// kinds: int, int64, float, double, bool, string, vectors of
// those, nested records and vectors of records. Floats are written in their shortest form that
// reads back to the same value (0.7f is "0.7").
// Thread safety: any thread; the functions keep no shared state.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class JsonFieldVisitor;
class JsonFields;

/// How a read treats a value of the wrong type.
enum class JsonReadMode {
    Strict,        // the whole read fails
    FieldByField,  // the value is skipped and noted; the rest of the record is read
};

/// Outcome of a read: success (with what was skipped), or an error with a message for the log.
class JsonStatus {
public:
    /// A success.
    JsonStatus() = default;
    /// A success that skipped the values described.
    static JsonStatus Success(std::vector<std::string> skipped) {
        JsonStatus status;
        status.m_skipped = std::move(skipped);
        return status;
    }
    /// A failure with this message.
    static JsonStatus Failure(std::string message) { return JsonStatus(std::move(message), false); }
    /// True on success.
    bool Ok() const { return m_ok; }
    /// True on success.
    explicit operator bool() const { return m_ok; }
    /// What went wrong; empty on success.
    const std::string& Error() const { return m_error; }
    /// One line per value that was skipped or left out (field path, what was found, what
    /// happened to it); empty when everything read.
    const std::vector<std::string>& Skipped() const { return m_skipped; }

private:
    JsonStatus(std::string message, bool ok) : m_error(std::move(message)), m_ok(ok) {}
    std::string m_error;
    std::vector<std::string> m_skipped;
    bool m_ok = true;
};

/// A type-erased view of one record: visits its fields through a JsonFieldVisitor.
struct JsonRecordRef {
    void* record = nullptr;
    void (*visit)(void* record, JsonFieldVisitor& visitor) = nullptr;
};

/// A type-erased view of a std::vector of records.
struct JsonRecordListRef {
    void* list = nullptr;
    std::size_t (*size)(void* list) = nullptr;
    void (*clear)(void* list) = nullptr;
    JsonRecordRef (*append)(void* list) = nullptr;
    JsonRecordRef (*at)(void* list, std::size_t index) = nullptr;
};

/// The typed visit of one record's fields; implemented by the writer and the reader.
class JsonFieldVisitor {
public:
    virtual ~JsonFieldVisitor() = default;
    /// One field of each supported kind.
    virtual void Field(std::string_view key, int& value) = 0;
    virtual void Field(std::string_view key, std::int64_t& value) = 0;
    virtual void Field(std::string_view key, float& value) = 0;
    virtual void Field(std::string_view key, double& value) = 0;
    virtual void Field(std::string_view key, bool& value) = 0;
    virtual void Field(std::string_view key, std::string& value) = 0;
    virtual void Field(std::string_view key, std::vector<int>& value) = 0;
    virtual void Field(std::string_view key, std::vector<std::int64_t>& value) = 0;
    virtual void Field(std::string_view key, std::vector<float>& value) = 0;
    virtual void Field(std::string_view key, std::vector<double>& value) = 0;
    virtual void Field(std::string_view key, std::vector<bool>& value) = 0;
    virtual void Field(std::string_view key, std::vector<std::string>& value) = 0;
    /// A text field that the writer leaves out while it is empty (records that lack it read as
    /// empty); the reader reads it as any text field.
    virtual void OptionalField(std::string_view key, std::string& value) { Field(key, value); }
    /// A nested record.
    virtual void Record(std::string_view key, JsonRecordRef record) = 0;
    /// A list of nested records.
    virtual void RecordList(std::string_view key, JsonRecordListRef list) = 0;
};

template <class R>
concept JsonRecordType = requires(R& record, JsonFields& fields) {
    record.Fields(fields);
};

template <JsonRecordType R>
JsonRecordRef MakeJsonRecordRef(R& record);

/// What a record's Fields(v) receives: v("key", field) for every field, in order.
class JsonFields {
public:
    /// Wraps the visitor of one pass.
    explicit JsonFields(JsonFieldVisitor& visitor) : m_visitor(visitor) {}
    /// A scalar or a vector of scalars.
    template <class T>
    requires requires(JsonFieldVisitor& v, std::string_view k, T& t) { v.Field(k, t); }
    void operator()(std::string_view key, T& value) { m_visitor.Field(key, value); }
    /// A text left out of the JSON while empty (a field added later, absent from older records).
    void Optional(std::string_view key, std::string& value) { m_visitor.OptionalField(key, value); }
    /// A nested record.
    template <JsonRecordType R>
    void operator()(std::string_view key, R& record) {
        m_visitor.Record(key, MakeJsonRecordRef(record));
    }
    /// A vector of nested records.
    template <JsonRecordType R>
    void operator()(std::string_view key, std::vector<R>& records);

private:
    JsonFieldVisitor& m_visitor;
};

template <JsonRecordType R>
JsonRecordRef MakeJsonRecordRef(R& record) {
    return JsonRecordRef{&record, [](void* r, JsonFieldVisitor& visitor) {
                             JsonFields fields(visitor);
                             static_cast<R*>(r)->Fields(fields);
                         }};
}

template <JsonRecordType R>
void JsonFields::operator()(std::string_view key, std::vector<R>& records) {
    using List = std::vector<R>;
    JsonRecordListRef ref;
    ref.list = &records;
    ref.size = [](void* l) { return static_cast<List*>(l)->size(); };
    ref.clear = [](void* l) { static_cast<List*>(l)->clear(); };
    ref.append = [](void* l) { return MakeJsonRecordRef(static_cast<List*>(l)->emplace_back()); };
    ref.at = [](void* l, std::size_t i) { return MakeJsonRecordRef((*static_cast<List*>(l))[i]); };
    m_visitor.RecordList(key, ref);
}

/// Writes the record behind the view as compact JSON.
std::string WriteJsonRecord(JsonRecordRef record);
/// Reads JSON text into the record behind the view; on failure the record may be partly filled.
JsonStatus ReadJsonRecord(std::string_view text, JsonRecordRef record, JsonReadMode mode);

/// The record as compact JSON, fields in declaration order.
template <JsonRecordType R>
std::string ToJson(const R& record) {
    // The writer only reads the fields; Fields() takes them by reference for both directions.
    return WriteJsonRecord(MakeJsonRecordRef(const_cast<R&>(record)));
}

/// Fills the record from JSON text; on failure the record is left as it was.
template <JsonRecordType R>
JsonStatus FromJson(std::string_view text, R& record, JsonReadMode mode = JsonReadMode::Strict) {
    R copy = record;
    JsonStatus status = ReadJsonRecord(text, MakeJsonRecordRef(copy), mode);
    if (status) record = std::move(copy);
    return status;
}

}  // namespace Engine
