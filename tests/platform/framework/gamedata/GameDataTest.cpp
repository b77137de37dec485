/*
 * Loads game settings and weapons into the ke_GameData of an engine and checks what callers see
 * during and after loading. Two tests read through the engine's content folder, one with tasks
 * that finish on a later step and one at once with LoadNow. Others pass JSON to Apply, which
 * handles the settings and the weapon list as separate documents. Each engine holds its own data,
 * and Instance finds it through the current engine.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/framework/ke_GameData.h"

namespace rask {
namespace {

using nlohmann::json;

// An empty component, needed because tasks are started on a component.
class Host : public engine::Component {};

engine::EngineConfig ConfigFor(std::string contentFolder) {
  engine::EngineConfig config;
  config.ContentFolder = std::move(contentFolder);
  return config;
}

TEST(GameData, LoadsAsynchronouslyAndServesEveryWaitingCaller) {
  engine::Engine engine(ConfigFor("content"));
  // Makes this engine the current one for the rest of the test, which is what lets Instance() find
  // its data.
  engine::Engine::Scope scope(engine);
  Host& host = engine.CreateGameObject("Host").AddComponent<Host>();
  ke_GameData* data = ke_GameData::Instance();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data, &ke_GameData::Of(engine));

  // Both calls start before any content has arrived, so the second has to wait on the load already
  // under way. One step must finish them both.
  const engine::TaskHandle first = host.StartTask(data->LoadData());
  const engine::TaskHandle second = host.StartTask(data->LoadData());
  EXPECT_FALSE(data->isDataLoaded()) << "content never arrives within the frame that asked for it";
  EXPECT_TRUE(first.IsRunning());

  engine.Step(0.016F);
  EXPECT_TRUE(data->isDataLoaded());
  EXPECT_FALSE(first.IsRunning());
  EXPECT_FALSE(second.IsRunning());
  EXPECT_EQ(data->GameVersion, "1.0");
  EXPECT_GT(data->StartingCoins, 0);
  EXPECT_EQ(data->AllWeapons.size(), 22U);

  // Once loaded, a further call finishes at once.
  EXPECT_FALSE(host.StartTask(data->LoadData()).IsRunning());
}

TEST(GameData, MissingContentIsLoggedAndStillCountsAsLoaded) {
  // The folder exists but holds no documents, so both reads fail. Each failure logs its own error,
  // and the data still counts as loaded so that waiting callers are not held up for good.
  const std::filesystem::path empty = std::filesystem::path(testing::TempDir()) / "rask_gamedata_empty";
  std::filesystem::create_directories(empty);
  engine::Engine engine(ConfigFor(empty.string()));
  ke_GameData& data = ke_GameData::Of(engine);
  data.LoadNow(engine);
  EXPECT_TRUE(data.isDataLoaded());
  EXPECT_TRUE(data.AllWeapons.empty());
  EXPECT_TRUE(engine.GetLog().Contains(engine::LogLevel::Error, "Game data not loaded"));
  EXPECT_TRUE(engine.GetLog().Contains(engine::LogLevel::Error, "Weapon list not loaded"));
}

TEST(GameData, ReadsConfiguredStaffAndKeepsStaffAddedBeforeLoading) {
  engine::Engine engine;
  ke_GameData& data = ke_GameData::Of(engine);
  // A staff sign-in that came before the content was loaded.
  data.GameStaff.push_back({"Early", StaffRole::Moderator, engine::Color::Blue()});
  // Index 0 means "Early" for now. Loading puts the two configured entries in front, which moves
  // "Early" to index 2, so the index has to move along or the current staff member would become
  // "Boss".
  data.CurrentStaffIndex = 0;

  // In a braced list, nlohmann json makes an object when every element is a pair that starts with
  // a string, and an array otherwise. The extra level of braces around the staff entries therefore
  // gives an array of objects.
  const json gameData = {{"GameVersion", "2.1"},
                         {"StartingCoins", 750},
                         {"CameraWiggle", false},
                         {"GameStaff",
                          {{{"UserName", "Boss"}, {"Role", "Admin"}, {"NameColor", "#FF0000"}},
                           {{"UserName", "Helper"}, {"Role", "Moderator"}, {"NameColor", "#0000FF80"}}}}};
  const json weapons = {
      {"Weapons", {{{"name", "P92"}, {"price", 0}}, {{"name", "Axe"}, {"price", 300}, {"type", "Knife"}}}}};
  ASSERT_TRUE(data.Apply(gameData, weapons));

  EXPECT_EQ(data.GameVersion, "2.1");
  EXPECT_EQ(data.StartingCoins, 750);
  EXPECT_FALSE(data.CameraWiggle);
  ASSERT_EQ(data.GameStaff.size(), 3U);
  EXPECT_EQ(data.GameStaff[0].Role, StaffRole::Admin);
  EXPECT_EQ(data.GameStaff[0].NameColor, engine::Color::Red());
  // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502, hence the
  // tolerance.
  EXPECT_NEAR(data.GameStaff[1].NameColor.a, 0.5F, 0.01F);
  ASSERT_NE(data.CurrentStaff(), nullptr);
  EXPECT_EQ(data.CurrentStaff()->UserName, "Early");

  EXPECT_EQ(data.FindStaff("Helper"), &data.GameStaff[1]);
  EXPECT_EQ(data.FindStaff("helper"), nullptr) << "names compare exactly";

  ASSERT_NE(data.GetWeapon(1), nullptr);
  EXPECT_EQ(data.GetWeapon(1)->Name, "Axe");
  // Index 2 equals the size of the list; such an index and a negative one give null.
  EXPECT_EQ(data.GetWeapon(2), nullptr);
  EXPECT_EQ(data.GetWeapon(-1), nullptr);
}

TEST(GameData, ABadDocumentChangesNothingOfItsOwnPart) {
  engine::Engine engine;
  ke_GameData& data = ke_GameData::Of(engine);
  data.GameVersion = "1.0";
  // GameVersion is valid here, but the unknown role "Owner" rejects the whole document. The
  // version must stay "1.0", so values may be stored only once everything has been read.
  const json badStaff = {{"GameVersion", "9.9"}, {"GameStaff", {{{"UserName", "X"}, {"Role", "Owner"}}}}};
  const json weapons = {{"Weapons", {{{"name", "P92"}, {"price", 0}}}}};
  const Status applied = data.Apply(badStaff, weapons);
  ASSERT_FALSE(applied);
  EXPECT_NE(applied.ErrorText().find("Owner"), std::string::npos);
  EXPECT_EQ(data.GameVersion, "1.0");
  EXPECT_TRUE(data.GameStaff.empty());
  EXPECT_EQ(data.AllWeapons.size(), 1U) << "the weapon list is a document of its own";

  const json badColour = {{"GameStaff", {{{"UserName", "X"}, {"NameColor", "red"}}}}};
  EXPECT_FALSE(data.Apply(badColour, weapons));
  EXPECT_FALSE(data.Apply({{"StartingCoins", "lots"}}, weapons));
}

TEST(GameData, EachEngineHasItsOwn) {
  engine::Engine a;
  engine::Engine b;
  ke_GameData::Of(a).GameVersion = "a";
  EXPECT_EQ(ke_GameData::Of(b).GameVersion, "");
  // Neither engine was made current here, so the check compares the two null states: Instance is
  // null exactly when no engine is current.
  EXPECT_EQ(engine::Engine::CurrentOrNull() == nullptr, ke_GameData::Instance() == nullptr);
}

}  // namespace
}  // namespace rask
