/*
 * Checks how a class's weapon entries are brought in line with a weapon list. UpdateList matches
 * by name, gives an entry its weapon's place as number, keeps order and switch, drops names that
 * are gone and appends new ones switched on. The table passes a list in; the second test passes
 * null, which makes the game data's list the source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customization/ClassWeapons.h"
#include "platform/engine/Engine.h"
#include "platform/framework/ke_GameData.h"

namespace rask {
namespace {

using TROV::ClassCustomization::ClassWeapons;
using TROV::ClassCustomization::WeaponItemData;

std::vector<ke_GunInfo> Weapons(const std::vector<std::string>& names) {
  std::vector<ke_GunInfo> weapons;
  for (const std::string& name : names) weapons.emplace_back().Name = name;
  return weapons;
}

TEST(ClassWeapons, UpdateListFollowsTheWeaponList) {
  struct Case {
    const char* what;
    std::vector<std::string> w;
    std::vector<WeaponItemData> before;
    std::vector<WeaponItemData> after;
  };
  // In the doubled case A is at place 1, so the first entry goes from 7 to 1, the second keeps 9,
  // and Q is appended behind both. Where two weapons share the name A, at places 0 and 2, the
  // later place wins and the entry ends with 2.
  const std::vector<Case> cases = {
      {"an empty list gets every weapon, switched on",
       {"A", "B", "C"},
       {},
       {{"A", 0, true}, {"B", 1, true}, {"C", 2, true}}},
      {"order and switches stay, numbers follow",
       {"B", "A"},
       {{"A", 0, false}, {"B", 1, true}},
       {{"A", 1, false}, {"B", 0, true}}},
      {"stale entries go, also two in a row",
       {"A"},
       {{"A", 0, true}, {"X", 1, true}, {"Y", 2, false}},
       {{"A", 0, true}}},
      {"stale entries between kept ones",
       {"A", "C"},
       {{"X", 5, true}, {"A", 0, false}, {"Y", 1, true}, {"C", 1, true}},
       {{"A", 0, false}, {"C", 1, true}}},
      {"a doubled entry stays; only the first follows",
       {"Q", "A"},
       {{"A", 7, false}, {"A", 9, true}},
       {{"A", 1, false}, {"A", 9, true}, {"Q", 0, true}}},
      {"two weapons of one name share an entry", {"A", "B", "A"}, {}, {{"A", 2, true}, {"B", 1, true}}},
      {"names are exact", {"a"}, {{"A", 0, true}}, {{"a", 0, true}}},
  };
  for (const Case& c : cases) {
    ClassWeapons list;
    list.AllWeapons = c.before;
    list.UpdateList(Weapons(c.w));
    EXPECT_EQ(list.AllWeapons, c.after) << c.what;
  }
}

TEST(ClassWeapons, InfoIsTheGameDataRecordOfGunId) {
  engine::Engine engine;
  // Neither UpdateList(nullptr) nor Info() is handed an engine, so they rely on the one this scope
  // makes current.
  engine::Engine::Scope scope(engine);
  ke_GameData::Of(engine).AllWeapons = Weapons({"P92", "HK-416"});
  ClassWeapons list;
  list.UpdateList(nullptr);
  ASSERT_EQ(list.AllWeapons.size(), 2U);
  ASSERT_NE(list.AllWeapons[1].Info(), nullptr);
  EXPECT_EQ(list.AllWeapons[1].Info()->Name, "HK-416");
  // Number 5 lies past the two records and must give null.
  EXPECT_EQ((WeaponItemData{"Gone", 5, true}).Info(), nullptr);
}

}  // namespace
}  // namespace rask
