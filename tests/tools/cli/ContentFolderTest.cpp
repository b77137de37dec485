// Where every command finds the game data: the folder given, then
// RASK_CONTENT_DIR, then the installed data folder beside the program, then
// the source tree's content folder.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>

#include "tools/rask/cli/ContentFolder.h"

namespace rask::cli {
namespace {

namespace fs = std::filesystem;

// Lays out one folder for each place the search can look, so a test decides the outcome by what it
// passes to Search() and not by what the machine has installed.
class ContentFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // Two random numbers in the name keep tests that run at the same time out of each other's
    // folders.
    root = fs::temp_directory_path() / ("rask-content-" + std::to_string(rd()) + std::to_string(rd()));
    // All four places hold the game data, so the order of the search alone decides which is found.
    // The folder called empty, made below, is the one without it.
    for (const fs::path& folder : {Given(), Named(), Installed(), Source()}) {
      fs::create_directories(folder);
      std::ofstream(folder / "GameData.json") << "{}";
    }
    fs::create_directories(root / "prefix" / "bin");
    fs::create_directories(root / "empty");
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path Given() const { return root / "given"; }
  fs::path Named() const { return root / "named"; }
  fs::path Installed() const { return root / "prefix" / "share" / "rask" / "content"; }
  fs::path Source() const { return root / "source" / "content"; }
  fs::path Empty() const { return root / "empty"; }

  // The environment is a map moved into the lookup function, so the real variables of the test run
  // play no part. The pointer returned points into that map and is good only while the function
  // object lives. A name that is not in the map gives null, as getenv does.
  ContentSearch Search(std::optional<fs::path> given, std::map<std::string, std::string> environment,
                       fs::path program, fs::path source) const {
    return {std::move(given),
            [environment = std::move(environment)](const char* name) -> const char* {
              const auto it = environment.find(name);
              return it == environment.end() ? nullptr : it->second.c_str();
            },
            std::move(program), std::move(source)};
  }

  fs::path root;
};

TEST_F(ContentFolderTest, TheFirstPlaceInOrderThatHoldsTheGameData) {
  const fs::path bin = root / "prefix" / "bin";
  const std::map<std::string, std::string> named = {{"RASK_CONTENT_DIR", Named().string()}};
  struct Case {
    const char* what;
    ContentSearch search;
    fs::path found;
  };
  // Going down the list, the places that would win are taken away one at a time: first the given
  // folder, then the variable, then the program folder that leads to the installed data. An empty
  // RASK_CONTENT_DIR is passed over like a missing one.
  const Case cases[] = {
      {"given first", Search(Given(), named, bin, Source()), Given()},
      {"then the environment", Search(std::nullopt, named, bin, Source()), Named()},
      {"an empty variable is unset", Search(std::nullopt, {{"RASK_CONTENT_DIR", ""}}, bin, Source()),
       Installed()},
      {"then the installed folder", Search(std::nullopt, {}, bin, Source()), Installed()},
      {"then the source tree", Search(std::nullopt, {}, Empty(), Source()), Source()},
      {"no program folder known", Search(std::nullopt, {}, {}, Source()), Source()},
  };
  for (const Case& c : cases) {
    auto found = FindContentFolder(c.search);
    // A failed search has no value to compare, so the test stops here instead of going on to
    // Value().
    ASSERT_TRUE(found) << c.what << ": " << found.ErrorText();
    // Both sides are normalised so that two spellings of one path, such as prefix/bin/../share and
    // prefix/share, compare equal.
    EXPECT_EQ(found.Value().lexically_normal(), c.found.lexically_normal()) << c.what;
  }
}

// In the first two cases Source() does hold the data, yet the search must fail: a folder named by
// option or variable is not silently replaced by a later place. The message names the option or
// variable and the folder. In the third case nothing was named and the places left are empty.
TEST_F(ContentFolderTest, AFolderSomeoneNamedMustHoldTheGameData) {
  struct Case {
    const char* what;
    ContentSearch search;
    std::string says;
  };
  const Case cases[] = {
      {"given", Search(Empty(), {}, {}, Source()),
       "--content-dir " + Empty().string() + " holds no game data"},
      {"named", Search(std::nullopt, {{"RASK_CONTENT_DIR", Empty().string()}}, {}, Source()),
       "RASK_CONTENT_DIR=" + Empty().string() + " holds no game data"},
      {"nowhere", Search(std::nullopt, {}, Empty(), Empty()), "cannot find the game data"},
  };
  for (const Case& c : cases) {
    auto found = FindContentFolder(c.search);
    ASSERT_FALSE(found) << c.what;
    EXPECT_NE(found.ErrorText().find(c.says), std::string::npos) << found.ErrorText();
    EXPECT_EQ(found.ErrorText().find('\n'), std::string::npos) << "one line";
  }
  // When nothing was found, the message also has to mention the option that would name a folder.
  EXPECT_NE(FindContentFolder(Search(std::nullopt, {}, Empty(), Empty())).ErrorText().find("--content-dir"),
            std::string::npos);
}

// Uses the real search places of the test program, with a lookup that reports each variable as
// unset, so RASK_CONTENT_DIR in the caller's shell cannot change the result.
TEST(ContentFolder, ThisProgramFindsTheSourceTreesContent) {
  auto found = FindContentFolder(ThisProgramsSearch(std::nullopt, [](const char*) { return nullptr; }));
  ASSERT_TRUE(found) << found.ErrorText();
  EXPECT_TRUE(fs::is_regular_file(found.Value() / "Weapons.json"));
}

}  // namespace
}  // namespace rask::cli
