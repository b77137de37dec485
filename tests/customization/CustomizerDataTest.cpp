/*
 * Checks the customizer's data as shipped content, as parsed JSON and as text in the player's
 * stored settings. Bad input is met differently in each place: a missing list makes Parse fail, a
 * broken entry becomes a default one in the same position, an unreadable selection falls back to
 * zeros with a warning, and malformed loadout text is refused.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "customization/WeaponLoadouts.h"
#include "customization/ke_CustomizerData.h"
#include "customization/ke_ScopeProSettings.h"
#include "platform/engine/Engine.h"
#include "platform/framework/ke_GameData.h"

namespace rask {
namespace {

// Used by the content test alone; the other tests run on a default engine or on none.
engine::EngineConfig Content() {
  engine::EngineConfig config;
  config.ContentFolder = "content";
  return config;
}

// The shipped content: a record for every weapon of the weapon list under
// its own number, camouflages that name global ones, and free and paid ones.
TEST(CustomizerContent, CoversTheWeaponListAndNamesOnlyGlobalCamouflages) {
  engine::Engine engine(Content());
  engine::Engine::Scope scope(engine);
  ke_GameData& game = ke_GameData::Of(engine);
  game.LoadNow(engine);
  ke_CustomizerData* data = ke_CustomizerData::Instance();
  ASSERT_NE(data, nullptr);
  // With an empty list the loop below would pass without having checked a single weapon.
  ASSERT_FALSE(game.AllWeapons.empty());
  for (std::size_t i = 0; i < game.AllWeapons.size(); ++i) {
    const CustomizerInfo* info = data->GetWeapon(game.AllWeapons[i].Name);
    ASSERT_NE(info, nullptr) << game.AllWeapons[i].Name;
    // The record's GunID must be the weapon's place in the list, so inserting or reordering
    // weapons means renumbering the customizer records as well.
    EXPECT_EQ(info->GunID, static_cast<std::int32_t>(i));
    ASSERT_FALSE(info->Camos.empty());
    // A new set for every weapon: a number may occur again on another weapon, but within one
    // weapon insert reports false for a repeat and the test fails.
    std::set<std::int32_t> ids;
    for (const CamoInfo& camo : info->Camos) {
      EXPECT_NE(data->GetGlobalCamo(camo.GlobalID), nullptr) << info->WeaponName << " " << camo.Name;
      EXPECT_NE(camo.Camo, nullptr);
      EXPECT_TRUE(ids.insert(camo.ID).second) << "camouflage numbers are unique per weapon";
    }
    for (std::size_t kind = 0; kind < AttachmentKindCount; ++kind) {
      const auto& list = info->Attachments.OfKind(kind);
      // ID and position must agree, because a selection picks an attachment by position while its
      // texts are looked up by ID.
      for (std::size_t p = 0; p < list.size(); ++p) EXPECT_EQ(list[p].ID, static_cast<std::int32_t>(p));
    }
  }
  bool free = false;
  bool paid = false;
  // The conditional yields one of the two flags and sets it, so a single pass tells whether both
  // kinds occur.
  for (const GlobalCamo& camo : data->GlobalCamos) (camo.isFree() ? free : paid) = true;
  EXPECT_TRUE(free && paid);
  ASSERT_NE(ke_ScopeProSettings::Instance(), nullptr);
  EXPECT_NE(ke_ScopeProSettings::Instance()->vignetteTexture, nullptr);
}

TEST(CustomizerData, ListsMustBeThereAndBadEntriesKeepTheirPlace) {
  using nlohmann::json;
  const json camos = {
      {"GlobalCamos", json::array({json{{"Name", "A"}, {"Price", 5}}, 7, json{{"Name", "C"}}})}};
  // The first call has no Weapons list at all; in the second, GlobalCamos is there but is a number
  // instead of a list.
  EXPECT_FALSE(ke_CustomizerData::Parse(json::object(), camos));
  EXPECT_FALSE(ke_CustomizerData::Parse({{"Weapons", json::array()}}, {{"GlobalCamos", 1}}));

  const json weapons = {
      {"Weapons",
       json::array({json{
           {"WeaponName", "R"},
           {"Attachments",
            {{"Sights", json::array({json{{"Name", "x"}}, "junk", json{{"Name", "z"}, {"ID", "2"}}})}}}}})}};
  auto parsed = ke_CustomizerData::Parse(weapons, camos);
  ASSERT_TRUE(parsed);
  // The bare 7 is no camouflage, yet it still takes position 1. Dropping it would move C from 2 to
  // 1 and make every later GlobalID point at the wrong entry.
  EXPECT_EQ(parsed.Value().GlobalCamos.size(), 3U);
  EXPECT_EQ(parsed.Value().GlobalCamos[2].Name, "C");
  EXPECT_FALSE(parsed.Value().GlobalCamos[2].isFree() == false) << "no price is free";
  const auto& sights = parsed.Value().Weapons[0].Attachments.Sights;
  ASSERT_EQ(sights.size(), 3U);
  EXPECT_EQ(sights[2].Name, "z");
  EXPECT_EQ(sights[2].ID, 0) << "a mistyped field keeps its default";
}

TEST(CustomizerData, SelectionsAreStoredPerWeaponAndReadBackSafely) {
  engine::Engine engine;
  engine::Engine::Scope scope(engine);
  EXPECT_EQ(ke_CustomizerData::GetSelection(engine, "HK-416"), (CustomizerSelection{0, 0, 0, 0, 0}));
  ASSERT_TRUE(ke_CustomizerData::SaveSelection(engine, "HK-416", {1, 2, 0, 1, 9}));
  EXPECT_EQ(ke_CustomizerData::GetSelection(engine, "HK-416"), (CustomizerSelection{1, 2, 0, 1, 9}));
  EXPECT_EQ(ke_CustomizerData::GetSelection(engine, "P92"), (CustomizerSelection{}));

  // These fail by count, by an empty part, by letters and by a number above the 32-bit limit of
  // 2147483647. One bad part discards the whole selection, including the numbers that could be
  // read.
  for (const char* bad : {"1,2,3", "1,2,3,4,5,6", "1,,3,4,5", "a,b,c,d,e", "1,2,3,4,99999999999"}) {
    engine.GetLog().Clear();
    // Writes the text directly under the key that GetSelection reads, since SaveSelection takes
    // numbers and could not produce it.
    ASSERT_TRUE(engine.StoredSettings().SetString("Customizer.P92", bad));
    EXPECT_EQ(ke_CustomizerData::GetSelection(engine, "P92"), (CustomizerSelection{})) << bad;
    EXPECT_TRUE(engine.GetLog().Contains(engine::LogLevel::Warning, "not five numbers")) << bad;
  }
}

TEST(WeaponLoadouts, RoundTripsAndRefusesWhatIsNotALoadout) {
  WeaponLoadouts loadouts;
  EXPECT_EQ(loadouts.ToText(), "");
  loadouts.SetWeapon("recon", "Primary", "AWP");
  // The quotes and the bar must survive the round trip, so a weapon name may not be written into
  // the text unescaped.
  loadouts.SetWeapon("assault", "Secondary", "P92 \"|\"");
  auto back = WeaponLoadouts::FromText(loadouts.ToText());
  ASSERT_TRUE(back);
  EXPECT_EQ(back.Value(), loadouts);
  EXPECT_EQ(back.Value().Weapon("recon", "Primary"), "AWP");
  EXPECT_EQ(back.Value().Weapon("recon", "Secondary"), std::nullopt);
  // Empty text is valid input, as it is what an empty set of loadouts writes.
  EXPECT_TRUE(WeaponLoadouts::FromText(""));
  // Refused in turn are a list at the top, JSON that is cut off, a class that is not an object and
  // a weapon that is not text.
  for (const char* bad : {"[]", "{", R"({"a":1})", R"({"a":{"b":2}})"}) {
    EXPECT_FALSE(WeaponLoadouts::FromText(bad)) << bad;
  }
}

}  // namespace
}  // namespace rask
