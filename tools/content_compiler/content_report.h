#pragma once
// Problems found while compiling content: each names the source file and the rule it breaks.
// Thread safety: build-time tool, single thread.

#include <string>
#include <vector>

namespace ContentCompiler {

struct ContentError {
    std::string file;  // source path relative to the content folder
    std::string rule;  // what is wrong, in words
};

class ContentReport {
public:
    /// Records a problem with a source file.
    void Fail(std::string file, std::string rule);
    /// Whether any problem was recorded.
    bool HasErrors() const { return !m_errors.empty(); }
    /// The problems in the order found.
    const std::vector<ContentError>& Errors() const { return m_errors; }
    /// One line per problem: "<file>: <rule>".
    std::string Text() const;

private:
    std::vector<ContentError> m_errors;
};

}  // namespace ContentCompiler
