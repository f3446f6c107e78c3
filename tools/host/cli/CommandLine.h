#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::host::cli
{
// "qvhost COMMAND PLUGIN [--option value | --flag]...": options may repeat.
class CommandLine
{
public:
    // Returns false with `error` set when an option lacks its value.
    bool parse (int argc, char** argv, const std::vector<std::string>& flagNames, std::string& error);

    const std::string& command() const noexcept { return commandName; }
    const std::vector<std::string>& positional() const noexcept { return arguments; }

    bool has (const std::string& name) const { return options.count (name) > 0; }
    std::optional<std::string> get (const std::string& name) const;
    std::vector<std::string> getAll (const std::string& name) const;
    double getNumber (const std::string& name, double fallback) const;

private:
    std::string commandName;
    std::vector<std::string> arguments;
    std::multimap<std::string, std::string> options;
};
} // namespace quorvel::host::cli
