#pragma once
// One line of the engine log (log.h) as sinks and captures see it.
// Thread safety: a plain value.

#include <string>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;  // as written, rich-text tags included
};

}  // namespace Engine
