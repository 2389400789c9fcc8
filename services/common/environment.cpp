/*
 * Looks up variables through one stored function, which either queries the process or searches a
 * private map, so Get and the typed readers built on it work alike for both. An unset variable and
 * text that fails to parse both come back as nullopt, the latter after a warning, which lets
 * callers keep the value they had.
 */
#include "services/common/environment.h"

#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"

namespace Services {

Environment Environment::Process() {
    return Environment([](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    });
}

Environment Environment::FromMap(std::map<std::string, std::string> values) {
    return Environment([values = std::move(values)](const std::string& name) {
        const auto found = values.find(name);
        return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
    });
}

std::optional<std::string> Environment::Get(const std::string& name) const {
    return m_lookup(name);
}

std::optional<double> Environment::GetNumber(const std::string& name) const {
    const auto text = Get(name);
    if (!text) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    // strtod must consume the whole text: "12ms" stops at the m and is rejected. Empty text needs
    // its own test, because there end already equals the end of the string.
    if (text->empty() || end != text->c_str() + text->size()) {
        Engine::Log::Warning(name + "='" + *text + "' is not a number; ignored");
        return std::nullopt;
    }
    return value;
}

std::optional<bool> Environment::GetBool(const std::string& name) const {
    const auto text = Get(name);
    if (!text) return std::nullopt;
    // The match is exact and case-sensitive, so "TRUE" falls through to the warning.
    for (std::string_view yes : {"1", "true", "yes", "on"}) {
        if (*text == yes) return true;
    }
    for (std::string_view no : {"0", "false", "no", "off"}) {
        if (*text == no) return false;
    }
    Engine::Log::Warning(name + "='" + *text + "' is not a switch (1/0, true/false); ignored");
    return std::nullopt;
}

}  // namespace Services
