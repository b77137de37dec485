#pragma once
// The options that more than one command takes, defined once so that they
// have one name, one form and one meaning everywhere, and the checks that
// values of several options go through.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rask::cli {

// --db URL: the store of the servers. Unset, RASK_DB_URL, else the default
// already in `url`.
CLI::Option* AddDatabaseOption(CLI::App& command, std::string& url);

// --secret-file FILE: a file whose first line is the shared secret. The
// file must exist; the command reads it.
CLI::Option* AddSecretFileOption(CLI::App& command, std::filesystem::path& file,
                                 const std::string& description);

// --social-token-key-file FILE: a file whose first line is the key of the
// local Facebook stand-in's access tokens, which the server checks and the
// demo's players are issued. The file must exist; the command reads it.
CLI::Option* AddSocialTokenKeyFileOption(CLI::App& command, std::filesystem::path& file,
                                         const std::string& description);

// --content-dir DIR (also --content): the game data; see FindContentFolder.
CLI::Option* AddContentDirOption(CLI::App& command, std::optional<std::filesystem::path>& folder);

// Refuses the option `name` with any value or none: a secret on the command
// line is visible to every user of the machine. The refusal names `instead`
// and never repeats the value.
void RefuseSecretOption(CLI::App& command, const std::string& name, const std::string& instead);

// A file that exists.
CLI::Validator ExistingFile();

// A whole number from min to max.
CLI::Validator WholeNumber(long long min, unsigned long long max);

// One of the words in `choices`.
CLI::Validator OneOf(std::vector<std::string> choices);

// Text that fits one field of a reply line: not empty, no "|", no line breaks.
CLI::Validator OneLineText();

}  // namespace rask::cli
