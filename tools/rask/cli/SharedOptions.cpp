/*
 * Defines options that several commands bind to their own variables, and the validators that check
 * option text during parsing. A validator returns an empty string to accept and a message to
 * refuse; Parse turns a refusal into a usage error with status 2.
 */
#include "tools/rask/cli/SharedOptions.h"

#include <charconv>

namespace rask::cli {

namespace {

// Accepts the text only if the number uses all of it: "12x" stops at the x and fails. Empty text,
// a leading "+", spaces and values too large for T fail as well.
template <class T>
bool ParseWhole(const std::string& text, T& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The help text copies `url` at this call, so the variable must already hold its default.
CLI::Option* AddDatabaseOption(CLI::App& command, std::string& url) {
  return command.add_option("--db", url, "the store: sqlite:PATH or postgresql://... (default " + url + ")")
      ->type_name("URL")
      ->envname("RASK_DB_URL");
}

CLI::Option* AddSecretFileOption(CLI::App& command, std::filesystem::path& file,
                                 const std::string& description) {
  return command.add_option("--secret-file", file, description)->type_name("FILE")->check(ExistingFile());
}

CLI::Option* AddSocialTokenKeyFileOption(CLI::App& command, std::filesystem::path& file,
                                         const std::string& description) {
  return command.add_option("--social-token-key-file", file, description)
      ->type_name("FILE")
      ->check(ExistingFile());
}

CLI::Option* AddContentDirOption(CLI::App& command, std::optional<std::filesystem::path>& folder) {
  return command
      .add_option("--content-dir,--content", folder,
                  "the game data (else RASK_CONTENT_DIR, else share/rask/content beside the installed "
                  "program, else the source tree's content)")
      ->type_name("DIR");
}

// Declares the option just to fail when it is used. Taking zero or one value lets a bare option
// reach the callback too, and the empty group hides it from the help. The callback runs during
// parsing, after this function has returned, so it captures both strings by value.
void RefuseSecretOption(CLI::App& command, const std::string& name, const std::string& instead) {
  command
      .add_option_function<std::string>(name,
                                        [name, instead](const std::string&) {
                                          // CLI11's own way to fail from a callback; Parse turns it into an
                                          // exit.
                                          throw CLI::ValidationError(
                                              name,
                                              "is not accepted: secrets on the command line are visible to "
                                              "every user of the machine; use " +
                                                  instead);
                                        })
      ->expected(0, 1)
      ->group("");
}

CLI::Validator ExistingFile() {
  // Without its description, which would repeat the option's FILE in the help.
  return CLI::Validator(CLI::ExistingFile).description("");
}

// Parses negative text as signed and the rest as unsigned, so `max` may exceed the signed range.
// The negative branch needs no test against `max`, which cannot be below zero. With the 32-bit
// bounds, "-5" passes and "2147483648" is refused.
CLI::Validator WholeNumber(long long min, unsigned long long max) {
  return CLI::Validator(
      [min, max](std::string& text) -> std::string {
        bool fits = false;
        if (!text.empty() && text.front() == '-') {
          long long value = 0;
          fits = ParseWhole(text, value) && value >= min;
        } else {
          unsigned long long value = 0;
          // A negative `min` must not reach the cast: -1 would become 18446744073709551615 and
          // refuse nearly everything.
          fits = ParseWhole(text, value) && value <= max &&
                 (min <= 0 || value >= static_cast<unsigned long long>(min));
        }
        if (fits) return {};
        return "expects a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
               ", not \"" + text + "\"";
      },
      "");
}

CLI::Validator OneOf(std::vector<std::string> choices) {
  return CLI::Validator(
      [choices = std::move(choices)](std::string& text) -> std::string {
        // The list for the message is built while comparing and dropped on a match. Three choices
        // read "normal, admin or moderator". The comparison is exact, so "Admin" is refused.
        std::string list;
        for (std::size_t i = 0; i < choices.size(); ++i) {
          if (choices[i] == text) return {};
          list += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
        }
        return "expects " + list + ", not \"" + text + "\"";
      },
      "");
}

CLI::Validator OneLineText() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // Empty text needs its own test, because the search finds nothing in it and would let it
        // pass.
        if (!text.empty() && text.find_first_of("|\r\n") == std::string::npos) return {};
        return "must be non-empty without \"|\" or line breaks";
      },
      "");
}

}  // namespace rask::cli
