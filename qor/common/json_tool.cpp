#include "qor/common/json_tool.h"

#include "engine/io/data_folder.h"
#include "engine/io/files.h"

#include <cstdint>

namespace QOR::Common {
namespace {

void NewLine(std::string& out, int level) {
    out += '\n';
    for (int i = 0; i < level; ++i) out += JsonTool::INDENT_STRING;
}

// A quote ends or starts a string unless an odd number of backslashes stands right before it.
bool IsUnescapedQuote(std::string_view text, std::size_t at) {
    std::size_t backslashes = 0;
    while (backslashes < at && text[at - 1 - backslashes] == '\\') ++backslashes;
    return backslashes % 2 == 0;
}

}  // namespace

std::string JsonTool::FormatJson(std::string_view str) {
    std::string out;
    out.reserve(str.size() + str.size() / 2);
    int level = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < str.size(); ++i) {
        char ch = str[i];
        switch (ch) {
            case '{':
            case '[':
                out += ch;
                if (!quoted) NewLine(out, ++level);
                break;
            case '}':
            case ']':
                // Unbalanced input would drive the level below zero: clamp it at the margin.
                if (!quoted) NewLine(out, level = level > 0 ? level - 1 : 0);
                out += ch;
                break;
            case '"':
                out += ch;
                if (IsUnescapedQuote(str, i)) quoted = !quoted;
                break;
            case ',':
                out += ch;
                if (!quoted) NewLine(out, level);
                break;
            case ':':
                out += ch;
                if (!quoted) out += ' ';
                break;
            default:
                out += ch;
        }
    }
    return out;
}

std::string JsonTool::JsonFilePath(std::string_view path) {
    // No separator is inserted: callers pass fragments that start with "/".
    std::string full = Engine::DataFolder::Path().string();
    full.append(path);
    full += ".json";
    return full;
}

bool JsonTool::CreateJsonFile(std::string_view path, std::string_view jsonString) {
    // An existing file is replaced the same way as a new one is written.
    return SaveJson(path, jsonString);
}

bool JsonTool::SaveJson(std::string_view path, std::string_view jsonString) {
    // Written to a temporary file and renamed, so a crash never leaves half a file behind.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(jsonString.data());
    return Engine::Files::WriteAtomically(JsonFilePath(path), {bytes, jsonString.size()});
}

}  // namespace QOR::Common
