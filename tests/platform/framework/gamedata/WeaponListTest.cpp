/*
 * Tests reading a weapon list from JSON, both the shipped document and small ones built in place.
 * ParseWeaponList returns either the full list or an error, so tests check the result before they
 * touch its value. The first test compares the shipped names with a fixed set of labels. The
 * others cover field values, defaults, rejected entries and the conversion between gun types and
 * their names.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/framework/WeaponList.h"

namespace rask {
namespace {

using nlohmann::json;

// Changes only the ASCII letters a to z, which is enough for the labels below. The arithmetic is
// done in int, hence the cast: 'p' is 112 - 97 + 65 = 80, which is 'P'.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The shipped list must hold exactly the weapons the shop's class labels know,
// with types and stats the shop's preview bars can show.
TEST(WeaponList, ShippedListHasTheGamesWeapons) {
  // The path is relative, so the result depends on the working directory.
  std::ifstream file("content/Weapons.json");
  ASSERT_TRUE(file) << "run from the source folder";
  // The last argument turns exceptions off: malformed text gives a discarded value, which the next
  // check catches.
  const json document = json::parse(file, nullptr, false);
  ASSERT_FALSE(document.is_discarded());
  Result<std::vector<ke_GunInfo>> list = ParseWeaponList(document);
  ASSERT_TRUE(list) << list.ErrorText();

  // The labels are all capitals, so names from the list are capitalised before they are compared.
  // Adding or renaming a shipped weapon means changing this set too.
  const std::set<std::string> labelled = {"K&M SUB-MACHINE GUN",
                                          "P92",
                                          "XM1014",
                                          "GRENADE",
                                          "MARSHAL",
                                          "KNIFE",
                                          "MOLOTOV",
                                          "M79 GRENADE LAUNCHER",
                                          "HK-416",
                                          "M16A4",
                                          "FNH FN2000",
                                          "AXE",
                                          "M67 GRENADE",
                                          "ASP PISTOL",
                                          "VZ. 50",
                                          "KATTA",
                                          "NAVY KNIFE",
                                          "S1897",
                                          "AWP",
                                          "TOMMYGUN",
                                          "KRATOS AXE",
                                          "M203 GRENADE GUN"};
  std::set<std::string> names;
  for (const ke_GunInfo& gun : list.Value()) {
    names.insert(Upper(gun.Name));
    EXPECT_GE(gun.Damage, 0) << gun.Name;
    EXPECT_LE(gun.Damage, 100) << gun.Name;
    // Has to stop the test on null, because the next line reads through the pointer.
    ASSERT_NE(gun.GunIcon, nullptr) << gun.Name;
    EXPECT_FALSE(gun.GunIcon->Name.empty()) << gun.Name;
  }
  EXPECT_EQ(names, labelled);
  // A set swallows duplicates, so equal sets alone would let a weapon listed twice pass. With 22
  // labels, a second "Axe" would leave the set equal but make the list 23 long.
  EXPECT_EQ(list.Value().size(), labelled.size());
}

TEST(WeaponList, ReadsEveryFieldAndKeepsDefaultsForMissingOnes) {
  const json document = {{"Weapons",
                          {{{"name", "P92"},
                            {"price", 250},
                            {"purchasable", true},
                            {"type", "Pistol"},
                            {"damage", 30},
                            {"fireRate", 0.25},
                            {"reloadTime", 1.5},
                            {"range", 45},
                            {"accuracy", 3},
                            {"weight", 1.0},
                            {"icon", "GunIcons/P92"},
                            {"pickUp", "PickUp_P92"}},
                           {{"name", "Bare"}, {"price", 0}}}}};
  Result<std::vector<ke_GunInfo>> list = ParseWeaponList(document);
  ASSERT_TRUE(list) << list.ErrorText();
  ASSERT_EQ(list.Value().size(), 2U);
  // Refers into the list held by the result, so it is valid only while that result is alive and
  // unchanged.
  const ke_GunInfo& p92 = list.Value()[0];
  EXPECT_EQ(p92.Type, GunType::Pistol);
  EXPECT_EQ(p92.Price, 250);
  EXPECT_EQ(p92.Damage, 30);
  EXPECT_FLOAT_EQ(p92.FireRate, 0.25F);
  EXPECT_FLOAT_EQ(p92.ReloadTime, 1.5F);
  // An integer field goes by the number's value, not its JSON type: 1.0 is accepted, while the
  // fractional price 2.5 in the next test is refused.
  EXPECT_EQ(p92.Weight, 1);  // 1.0 is a whole number
  ASSERT_NE(p92.GunIcon, nullptr);
  EXPECT_EQ(p92.GunIcon->Name, "GunIcons/P92");
  EXPECT_GT(p92.GunIcon->Size().x, 0.0F);
  EXPECT_EQ(p92.PickUpTemplate, "PickUp_P92");

  // Only name and price are given, and they are the two required fields. Everything checked here
  // is a default, including a null icon rather than an empty one.
  const ke_GunInfo& bare = list.Value()[1];
  EXPECT_EQ(bare.Type, GunType::Machinegun);
  EXPECT_EQ(bare.Damage, 0);
  EXPECT_FLOAT_EQ(bare.FireRate, 0.1F);
  EXPECT_FLOAT_EQ(bare.ReloadTime, 2.5F);
  EXPECT_EQ(bare.GunIcon, nullptr);
  EXPECT_EQ(bare.PickUpTemplate, "");
}

TEST(WeaponList, RejectsTheWholeListForOneBadEntry) {
  struct Case {
    const char* what;
    json document;
    // A part of the error text that must appear, so that a case cannot pass by failing for some
    // unrelated reason.
    const char* mentions;
  };
  // Stands before the bad entry in several cases. It shows that one valid weapon does not save the
  // list, and that entries are counted from 0, since the bad one is reported as "weapon 1".
  const json good = {{"name", "P92"}, {"price", 0}};
  // The price 4294967296 is 2 to the power 32, which would turn into 0 if it were cut to 32 bits,
  // so the range must be checked before narrowing. Type names are compared with their case, so
  // "knife" fails where "Knife" is valid.
  const Case cases[] = {
      {"not an object", json::array(), "not an object"},
      {"no list", json::object(), "\"Weapons\""},
      {"list is text", {{"Weapons", "P92"}}, "\"Weapons\""},
      {"entry is text", {{"Weapons", {good, "Axe"}}}, "weapon 1"},
      {"no name", {{"Weapons", {good, {{"price", 3}}}}}, "has no name"},
      {"empty name", {{"Weapons", {{{"name", ""}, {"price", 3}}}}}, "has no name"},
      {"no price", {{"Weapons", {good, {{"name", "Axe"}}}}}, "weapon 1 (\"Axe\"): has no price"},
      {"price as text", {{"Weapons", {{{"name", "Axe"}, {"price", "300"}}}}}, "\"price\""},
      {"fractional price", {{"Weapons", {{{"name", "Axe"}, {"price", 2.5}}}}}, "\"price\""},
      {"price beyond 32 bits", {{"Weapons", {{{"name", "Axe"}, {"price", 4294967296LL}}}}}, "\"price\""},
      {"flag as number",
       {{"Weapons", {{{"name", "Axe"}, {"price", 3}, {"purchasable", 1}}}}},
       "\"purchasable\""},
      {"unknown type", {{"Weapons", {{{"name", "Axe"}, {"price", 3}, {"type", "Rifle"}}}}}, "Rifle"},
      {"type in other case", {{"Weapons", {{{"name", "Axe"}, {"price", 3}, {"type", "knife"}}}}}, "knife"},
  };
  for (const Case& c : cases) {
    Result<std::vector<ke_GunInfo>> list = ParseWeaponList(c.document);
    // Stops at the first document that is wrongly accepted, because the error read below exists
    // only in a failed result.
    ASSERT_FALSE(list) << c.what;
    EXPECT_EQ(list.Err().Code, ErrorCode::Corrupt) << c.what;
    EXPECT_NE(list.ErrorText().find(c.mentions), std::string::npos) << c.what << ": " << list.ErrorText();
  }
}

TEST(WeaponList, GunTypeNamesRoundTrip) {
  // Goes through the values 0 to 7 and turns each into its name and back. Two types sharing a name
  // would fail, since the name could lead back to only one of them. A type added beyond 7 needs a
  // higher bound here.
  for (std::int32_t i = 0; i <= 7; ++i) {
    const auto type = static_cast<GunType>(i);
    EXPECT_EQ(ParseGunType(GunTypeName(type)), type);
  }
  EXPECT_EQ(GunTypeName(GunType::Launcher), "Launcher");
  EXPECT_FALSE(ParseGunType(""));
}

}  // namespace
}  // namespace rask
