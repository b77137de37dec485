// The command line every rask command shares, on a small command tree of its
// own: both option forms, parent options after a sub-command, help and
// version, and exit 2 with one line naming what was wrong, then the usage.

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include "tools/rask/cli/CommandLine.h"
#include "tools/rask/cli/SharedOptions.h"

namespace rask::cli {
namespace {

// The options write into these members when a command line is parsed, so the tree has to outlive
// the Parse() call. Values and the parsed state stay in it afterwards, which is why the tests
// build a new tree for each case. Members that no argument touches keep the defaults given here.
struct Tree {
  std::unique_ptr<CLI::App> root = MakeRoot();
  std::string db = "sqlite:rask.db";
  int count = 1;
  bool loud = false;
  std::string name;
  std::string reason;
  CLI::App* demo = nullptr;
  CLI::App* ban = nullptr;

  Tree() {
    demo = AddCommand(*root, "demo", "a command with options");
    AddDatabaseOption(*demo, db);
    demo->add_option("--count", count, "how many")->check(WholeNumber(1, 10));
    demo->add_flag("--loud", loud, "a flag");
    // The name is known only to be refused: the error cases expect "is not accepted" for it, with
    // or without a value, where a name nobody registered gives "unknown option".
    RefuseSecretOption(*demo, "--secret", "--secret-file FILE");
    ban = AddCommand(*demo, "ban", "a sub-command");
    // Both are required, so a plain "demo ban zed" fails for want of --reason, while help and
    // version must still work without either.
    ban->add_option("NAME", name)->required();
    ban->add_option("--reason", reason)->required();
  }
};

// The ban command has no --db of its own, so "demo ban zed --reason r --db sqlite:b.db" has to
// hand the option back to demo and set its db. Where --count is missing the expected 1 is the
// default, and "--count 2 --count 4" must leave 4 instead of failing as a repeated option.
TEST(CommandLine, BothOptionFormsAndParentOptionsAfterASubCommand) {
  struct Case {
    std::vector<std::string> args;
    std::string db;
    int count;
  };
  const Case cases[] = {
      {{"demo", "--db", "sqlite:a.db", "--count", "3"}, "sqlite:a.db", 3},
      {{"demo", "--db=sqlite:a.db", "--count=3"}, "sqlite:a.db", 3},
      {{"demo", "--count", "2", "--count", "4"}, "sqlite:rask.db", 4},  // the last one counts
      {{"demo", "ban", "zed", "--reason", "r", "--db", "sqlite:b.db"}, "sqlite:b.db", 1},
      {{"demo", "--db", "sqlite:c.db", "ban", "zed", "--reason=r"}, "sqlite:c.db", 1},
  };
  for (const Case& c : cases) {
    Tree tree;
    const Outcome outcome = Parse(*tree.root, c.args);
    EXPECT_TRUE(outcome.Run) << outcome.Err;
    EXPECT_EQ(tree.db, c.db) << c.args.back();
    EXPECT_EQ(tree.count, c.count) << c.args.back();
  }
  Tree tree;
  ASSERT_TRUE(Parse(*tree.root, {"demo", "ban", "zed", "--reason", "spam"}).Run);
  EXPECT_TRUE(tree.ban->parsed());
  EXPECT_EQ(tree.name, "zed");
  EXPECT_EQ(tree.reason, "spam");
}

// Help and version win over errors in the same line: "demo ban -h" leaves out both required
// arguments, and "--help --bogus" adds an unknown option, yet both leave with 0. The text goes to
// Out and Err stays empty. Help is given for the innermost command named, so the expected usage
// line grows from "rask" to "rask demo ban".
TEST(CommandLine, HelpAndVersionLeaveWithZero) {
  struct Case {
    std::vector<std::string> args;
    std::string shows;
  };
  const Case cases[] = {
      {{"--help"}, "usage: rask [OPTIONS] COMMAND"},
      {{"demo", "--help"}, "usage: rask demo [OPTIONS]"},
      {{"demo", "ban", "-h"}, "usage: rask demo ban [OPTIONS] NAME"},
      {{"demo", "ban", "--help", "--bogus"}, "usage: rask demo ban"},
      {{"--version"}, VersionLine() + "\n"},
      {{"demo", "--version"}, VersionLine() + "\n"},
      {{"demo", "ban", "--version"}, VersionLine() + "\n"},
  };
  for (const Case& c : cases) {
    Tree tree;
    const Outcome outcome = Parse(*tree.root, c.args);
    EXPECT_FALSE(outcome.Run);
    EXPECT_EQ(outcome.Code, 0) << c.args.back();
    // Only a part is looked for, since the help text goes on after its usage line.
    EXPECT_NE(outcome.Out.find(c.shows), std::string::npos) << outcome.Out;
    EXPECT_TRUE(outcome.Err.empty()) << outcome.Err;
  }
  EXPECT_EQ(VersionLine(), std::string("rask ") + RASK_TEST_VERSION);
}

// The error line starts with the command that was reached, so a bad option after "demo ban" is
// reported as "rask demo ban" and an unknown command as plain "rask". For --count both a word and
// the number 11, just above the range, get the same message with the value quoted.
TEST(CommandLine, ErrorsLeaveWithTwoNamingTheProblemThenTheUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string line;  // the first line of the error
    std::string usage;
  };
  const Case cases[] = {
      {{"demo", "--nope"}, "rask demo: unknown option --nope", "usage: rask demo [OPTIONS]"},
      {{"demo", "--nope=value", "--count", "2"}, "rask demo: unknown option --nope", "usage: rask demo"},
      // An unknown option is named before the required one it seems to leave out.
      {{"demo", "ban", "zed", "--ipp", "1.2.3.4"},
       "rask demo ban: unknown option --ipp",
       "usage: rask demo ban [OPTIONS] NAME"},
      {{"demo", "--count", "zero"},
       "rask demo: --count: expects a whole number from 1 to 10, not \"zero\"",
       "usage: rask demo"},
      {{"demo", "--count=11"},
       "rask demo: --count: expects a whole number from 1 to 10, not \"11\"",
       "usage: rask demo"},
      {{"demo", "--count"}, "rask demo: --count", "usage: rask demo"},
      {{"demo", "ban", "zed"}, "rask demo ban: --reason is required", "usage: rask demo ban"},
      {{"demo", "stray"}, "rask demo: unexpected argument \"stray\"", "usage: rask demo"},
      {{"nonsense"}, "rask: unknown command \"nonsense\"", "usage: rask [OPTIONS] COMMAND"},
      {{}, "rask: a command is needed", "usage: rask [OPTIONS] COMMAND"},
      {{"demo", "--secret", "hunter2"}, "rask demo: --secret: is not accepted", "usage: rask demo"},
      {{"demo", "--secret=hunter2"}, "rask demo: --secret: is not accepted", "usage: rask demo"},
      {{"demo", "--secret"}, "rask demo: --secret: is not accepted", "usage: rask demo"},
      {{"demo", "--secrt", "hunter2"}, "rask demo: unknown option --secrt", "usage: rask demo"},
  };
  for (const Case& c : cases) {
    Tree tree;
    const Outcome outcome = Parse(*tree.root, c.args);
    EXPECT_FALSE(outcome.Run);
    EXPECT_EQ(outcome.Code, 2) << c.line;
    EXPECT_TRUE(outcome.Out.empty());
    // Cuts Err at its first line break and asks that this line begin with the expected text. The
    // expected line may therefore be shorter than the real one, as with "rask demo: --count" for a
    // missing value.
    EXPECT_EQ(outcome.Err.substr(0, outcome.Err.find('\n')).rfind(c.line, 0), 0U) << outcome.Err;
    // The line break in front makes sure the usage starts a line of its own below the error.
    EXPECT_NE(outcome.Err.find("\n" + c.usage), std::string::npos) << outcome.Err;
    // This holds for the misspelt --secrt too: its error names the option but not the value typed
    // after it. Cases without hunter2 pass here trivially.
    EXPECT_EQ(outcome.Err.find("hunter2"), std::string::npos) << "a value is never repeated: " << outcome.Err;
  }
}

}  // namespace
}  // namespace rask::cli
