/*
 * Keeps problems in call order; Text ends each line with a newline and gives an empty string when
 * nothing was recorded.
 */
#include "tools/content_compiler/content_report.h"

namespace ContentCompiler {

void ContentReport::Fail(std::string file, std::string rule) {
    m_errors.push_back({std::move(file), std::move(rule)});
}

std::string ContentReport::Text() const {
    std::string text;
    for (const ContentError& error : m_errors) {
        text += error.file + ": " + error.rule + "\n";
    }
    return text;
}

}  // namespace ContentCompiler
