#pragma once
// QOR::Common::JsonTool: readable, indented JSON text from compact JSON and records, and JSON files
// in the data folder.
// Thread safety: FormatJson is pure (any thread); the file and record operations on the main
// thread.

#include <string>
#include <string_view>
#include <utility>

#include "engine/io/json_record.h"

namespace QOR::Common {

class JsonTool {
public:
    /// One level of indentation.
    static constexpr std::string_view INDENT_STRING = "    ";

    /// The same JSON with a line per member and element, indented by nesting level.
    static std::string FormatJson(std::string_view str);
    /// The record as compact JSON (fields in declaration order), passed through FormatJson.
    template <typename Record>
    static std::string SerializeObject(const Record& obj);
    /// A new record filled from the text; false (and the error in *error) when it cannot be read.
    template <typename Record>
    static bool DeserializeObject(std::string_view st, Record& out, std::string* error = nullptr);
    /// The file for a path fragment: the data folder's path followed by `path` and ".json".
    static std::string JsonFilePath(std::string_view path);
    /// Writes the text to <data folder><path>.json (path should start with "/").
    static bool CreateJsonFile(std::string_view path, std::string_view jsonString);
    /// Creates or truncates <data folder><path>.json and writes the text as UTF-8.
    static bool SaveJson(std::string_view path, std::string_view jsonString);
};

template <typename Record>
std::string JsonTool::SerializeObject(const Record& obj) {
    return FormatJson(Engine::ToJson(obj));
}

template <typename Record>
bool JsonTool::DeserializeObject(std::string_view st, Record& out, std::string* error) {
    Record fresh{};
    Engine::JsonStatus status = Engine::FromJson(st, fresh);
    if (!status) {
        if (error) *error = status.Error();
        return false;
    }
    out = std::move(fresh);
    return true;
}

}  // namespace QOR::Common
