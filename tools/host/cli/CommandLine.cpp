/*
 * Splits argv into a command word, positional words and a multimap of named options, then answers
 * lookups on that multimap. parse must run first: get, getAll, has and getNumber only read what it
 * stored, and a second parse adds to the earlier results rather than replacing them.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cstdlib>

namespace quorvel::host::cli
{
bool CommandLine::parse (int argc, char** argv, const std::vector<std::string>& flagNames, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string word = argv[i];

        // Only words starting with "--" are options; a word such as "-x" falls through to the
        // command or positional branches.
        if (word.rfind ("--", 0) == 0)
        {
            auto name = word.substr (2);
            const auto equals = name.find ('=');

            // The value is everything after the first '=', so "--set=gain=0.5" stores the option
            // set with the value "gain=0.5".
            if (equals != std::string::npos)
            {
                options.emplace (name.substr (0, equals), name.substr (equals + 1));
            }
            else if (std::find (flagNames.begin(), flagNames.end(), name) != flagNames.end())
            {
                // Names listed in flagNames take no value and are stored with an empty string,
                // which has() still finds.
                options.emplace (name, "");
            }
            else if (i + 1 < argc)
            {
                // Any other option takes the next word as its value even when that word starts
                // with "--"; the ++i keeps the loop from reading that word again.
                options.emplace (name, argv[++i]);
            }
            else
            {
                error = "option --" + name + " needs a value";
                return false;
            }
        }
        else if (commandName.empty())
        {
            // The first word that is not an option becomes the command, and every later one is
            // kept in order as a positional word.
            commandName = word;
        }
        else
        {
            arguments.push_back (word);
        }
    }

    return true;
}

std::optional<std::string> CommandLine::get (const std::string& name) const
{
    const auto found = options.find (name);
    // For an option given more than once this returns one of its values; getAll returns every one.
    return found == options.end() ? std::nullopt : std::optional<std::string> (found->second);
}

std::vector<std::string> CommandLine::getAll (const std::string& name) const
{
    std::vector<std::string> values;
    // Equal keys keep the order they were inserted in, so the values come back in command-line
    // order.
    const auto range = options.equal_range (name);
    for (auto it = range.first; it != range.second; ++it)
        values.push_back (it->second);
    return values;
}

double CommandLine::getNumber (const std::string& name, double fallback) const
{
    const auto value = get (name);
    // An absent option, a flag's empty value and text with no leading number all give the
    // fallback; text like "12abc" reads as 12.
    if (! value || value->empty())
        return fallback;
    char* end = nullptr;
    const double number = std::strtod (value->c_str(), &end);
    return end == value->c_str() ? fallback : number;
}
} // namespace quorvel::host::cli
