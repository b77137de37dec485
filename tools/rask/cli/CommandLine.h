#pragma once
// The command line every rask command shares, on CLI11: one root "rask" and
// its commands and sub-commands, set up alike. Each takes "--opt value" and
// "--opt=value", --help and --version, and the options of the commands above
// it after its own name ("rask admin ban NAME --db URL"). An unknown option
// or a bad value ends the run with exit status 2, one line naming it, and the
// usage of the command it was given to.
//
// CLI11 reports through exceptions; they stay inside Parse, which turns each
// into an Outcome.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace rask::cli {

// Reads an environment variable; null when unset. Injected for tests.
using EnvironmentReader = std::function<const char*(const char*)>;

// The process's own environment.
EnvironmentReader ProcessEnvironment();

// The variable's value; empty when unset or empty.
std::string Variable(const EnvironmentReader& environment, const char* name);

// How a command line ends: Run the chosen command, or leave at once with
// Code after printing Out on standard output and Err on standard error.
struct Outcome {
  bool Run = true;
  int Code = 0;
  std::string Out;
  std::string Err;
};

// Prints the outcome's texts and returns its code.
int Leave(const Outcome& outcome);

// "rask 1.2.3": the project's version.
std::string VersionLine();

// The root command. Commands added under it with AddCommand inherit its
// settings.
std::unique_ptr<CLI::App> MakeRoot();
CLI::App* AddCommand(CLI::App& parent, const std::string& name, const std::string& description);

// The arguments of main without the program's name.
std::vector<std::string> Arguments(int argc, char** argv);

// Parses args (without the program's name) into the options bound on root
// and its commands. --help and --version leave with code 0 and the text on
// standard output; every error leaves with code 2.
Outcome Parse(CLI::App& root, const std::vector<std::string>& args);

// An error found after parsing (a missing secret, no content folder): code 2,
// "<command path>: <text>", then the command's usage.
Outcome UsageError(const CLI::App& command, const std::string& text);

// Adds --config FILE to the command. After parsing, Parse reads the file
// (TOML or INI: one `name = value` per option, its long name without the
// dashes) and gives each option it names that value, unless the command line
// or the option's environment variable gave one. A name the command does not
// know ends the run naming the setting only (its value may be a secret put
// there by mistake); a value its option refuses ends it as on the command line.
CLI::Option* AddConfigFileOption(CLI::App& command, std::string& file);

// "rask admin ban": the command with the commands above it.
std::string CommandPath(const CLI::App& command);

}  // namespace rask::cli
