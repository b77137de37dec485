#include "tools/rask/cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>

namespace rask::cli {

namespace {

// The deepest command the arguments reached: whose usage an error shows.
const CLI::App& ChosenCommand(const CLI::App& root) {
  const CLI::App* command = &root;
  for (auto chosen = command->get_subcommands(); !chosen.empty(); chosen = command->get_subcommands()) {
    command = chosen.front();
  }
  return *command;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The unknown options among what was left over, by name only: an unknown
// option's value may be a secret typed in the wrong place ("--secrt VALUE",
// "--secrt=VALUE").
std::vector<std::string> UnknownOptions(const std::vector<std::string>& rest) {
  std::vector<std::string> options;
  for (const auto& arg : rest) {
    if (arg.size() > 1 && arg.front() == '-') options.push_back(arg.substr(0, arg.find('=')));
  }
  return options;
}

// Once an unknown option is among them, values are not repeated.
std::string LeftOverText(const std::vector<std::string>& rest) {
  const std::vector<std::string> options = UnknownOptions(rest);
  const std::vector<std::string>& named = options.empty() ? rest : options;
  std::string text = options.empty() ? (rest.size() > 1 ? "unexpected arguments" : "unexpected argument")
                                     : (options.size() > 1 ? "unknown options" : "unknown option");
  for (std::size_t i = 0; i < named.size(); ++i) {
    text += (i == 0 ? " " : ", ") + (options.empty() ? Quoted(named[i]) : named[i]);
  }
  return text;
}

// A command that needs a sub-command got none, or a word it does not know.
std::string MissingCommandText(const std::vector<std::string>& rest) {
  return rest.empty() ? "a command is needed" : "unknown command " + Quoted(rest.front());
}

Outcome ParseFailure(const CLI::App& root, const CLI::ParseError& error) {
  const CLI::App& command = ChosenCommand(root);
  const std::vector<std::string> rest = root.remaining(true);
  // An unknown option is named before anything it may have caused, such as
  // a required option that seems missing.
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr || !UnknownOptions(rest).empty()) {
    return UsageError(command, LeftOverText(rest));
  }
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr &&
      command.get_require_subcommand_min() > 0 && command.get_subcommands().empty()) {
    return UsageError(command, MissingCommandText(rest));
  }
  return UsageError(command, error.what());
}

constexpr const char* kConfigOption = "--config";

// Throws CLI11's errors, as a bad command line would.
void ApplyConfigFile(CLI::App& command, const std::string& file) {
  CLI::ConfigTOML format;
  const std::vector<CLI::ConfigItem> items = format.from_file(file);
  for (const CLI::ConfigItem& item : items) {
    // Section marks; a section named after the command ("[serve]") holds its settings too.
    if (item.name == "++" || item.name == "--") continue;
    const bool ownSection =
        item.parents.empty() || (item.parents.size() == 1 && item.parents[0] == command.get_name());
    CLI::Option* option = ownSection ? command.get_option_no_throw("--" + item.name) : nullptr;
    if (option == nullptr || item.name == std::string(kConfigOption).substr(2) ||
        !option->get_configurable()) {
      throw CLI::ConfigError(file + ": unknown setting \"" + item.fullname() + "\"",
                             CLI::ExitCodes::ConfigError);
    }
    if (option->count() > 0) continue;  // the command line wins
    if (option->get_expected_min() == 0) {
      option->add_result(option->get_flag_value(item.name, format.to_flag(item)));
    } else {
      option->add_result(item.inputs);
    }
    option->run_callback();
  }
}

// The config file of the deepest command that was given one.
void ApplyConfigFiles(CLI::App& root) {
  for (CLI::App* command = &root;;) {
    if (const CLI::Option* option = command->get_option_no_throw(kConfigOption);
        option && option->count() > 0) {
      ApplyConfigFile(*command, option->as<std::string>());
    }
    auto chosen = command->get_subcommands();
    if (chosen.empty()) return;
    command = chosen.front();
  }
}

std::shared_ptr<CLI::Formatter> SharedFormatter() {
  auto formatter = std::make_shared<CLI::Formatter>();
  formatter->column_width(34);
  formatter->label("Usage", "usage");
  formatter->label("SUBCOMMAND", "COMMAND");
  formatter->label("SUBCOMMANDS", "COMMANDS");
  formatter->label("Positionals", "Arguments");
  formatter->label("REQUIRED", "(required)");
  return formatter;
}

void ApplySharedSettings(CLI::App& command) {
  command.set_version_flag("--version", VersionLine(), "show the version and leave");
}

}  // namespace

EnvironmentReader ProcessEnvironment() {
  return [](const char* name) { return std::getenv(name); };
}

std::string Variable(const EnvironmentReader& environment, const char* name) {
  const char* value = environment ? environment(name) : nullptr;
  return value != nullptr ? value : "";
}

int Leave(const Outcome& outcome) {
  std::fputs(outcome.Out.c_str(), stdout);
  std::fputs(outcome.Err.c_str(), stderr);
  return outcome.Code;
}

std::string VersionLine() { return std::string("rask ") + RASK_VERSION; }

std::unique_ptr<CLI::App> MakeRoot() {
  auto root = std::make_unique<CLI::App>(
      "Headless game clients, the game's web server, and its operators' tasks.", "rask");
  root->formatter(SharedFormatter());
  root->set_help_flag("-h,--help", "show this text and leave");
  // A later value of an option replaces an earlier one, so a script can
  // override what it was handed.
  root->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  root->fallthrough();
  root->require_subcommand(1);
  root->footer("rask COMMAND --help shows the options of a command.");
  ApplySharedSettings(*root);
  return root;
}

CLI::App* AddCommand(CLI::App& parent, const std::string& name, const std::string& description) {
  CLI::App* command = parent.add_subcommand(name, description);
  command->group("Commands");
  command->footer("");
  ApplySharedSettings(*command);
  return command;
}

std::vector<std::string> Arguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

CLI::Option* AddConfigFileOption(CLI::App& command, std::string& file) {
  return command
      .add_option(kConfigOption, file,
                  "read options from this TOML or INI file (name = value); the "
                  "command line wins over it")
      ->type_name("FILE")
      ->check(CLI::Validator(CLI::ExistingFile).description(""))
      ->configurable(false);
}

std::string CommandPath(const CLI::App& command) {
  std::string path = command.get_name();
  for (const CLI::App* above = command.get_parent(); above != nullptr; above = above->get_parent()) {
    path.insert(0, above->get_name() + " ");
  }
  return path;
}

Outcome UsageError(const CLI::App& command, const std::string& text) {
  const std::string path = CommandPath(command);
  std::string usage = "usage: " + path + "\n";
  if (auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(command.get_formatter())) {
    usage = formatter->make_usage(&command, path);
  }
  return {false, 2, "", path + ": " + text + "\n" + usage + path + " --help shows the options.\n"};
}

Outcome Parse(CLI::App& root, const std::vector<std::string>& args) {
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    root.parse(reversed);
    ApplyConfigFiles(root);
    return {};
  } catch (const CLI::CallForHelp&) {
    return {false, 0, root.help(), ""};
  } catch (const CLI::CallForAllHelp&) {
    return {false, 0, root.help("", CLI::AppFormatMode::All), ""};
  } catch (const CLI::CallForVersion& version) {
    return {false, 0, std::string(version.what()) + "\n", ""};
  } catch (const CLI::ParseError& error) {
    return ParseFailure(root, error);
  }
}

}  // namespace rask::cli
