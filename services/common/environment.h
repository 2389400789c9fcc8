#pragma once
// Environment variables as the stand-ins read them: the process environment in the program, a
// fixed table in tests (so tests never change the process environment under running threads).
// Thread safety: a value type; const members from any thread.

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Services {

class Environment {
public:
    /// Reads the process environment.
    static Environment Process();
    /// Reads only the given table.
    static Environment FromMap(std::map<std::string, std::string> values);

    /// The variable's value when it is set.
    std::optional<std::string> Get(const std::string& name) const;
    /// The variable as a number; a value that is not one is logged and ignored.
    std::optional<double> GetNumber(const std::string& name) const;
    /// The variable as a switch ("1", "true", "yes", "on" / "0", "false", "no", "off");
    /// anything else is logged and ignored.
    std::optional<bool> GetBool(const std::string& name) const;

private:
    using Lookup = std::function<std::optional<std::string>(const std::string&)>;
    explicit Environment(Lookup lookup) : m_lookup(std::move(lookup)) {}
    Lookup m_lookup;
};

}  // namespace Services
