/*
 * Checks the class loadout screen: which weapons a class may put in a slot, how a choice travels
 * to the server inside the user's metadata, and how saved metadata comes back onto the screen. The
 * fixture signs a player in and builds the screen inactive; a test prepares its data, activates
 * the screen and then presses its buttons through method calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datastore/DataStoreFixture.h"
#include "game/framework/weapons/ke_ClassCustomization.h"
#include "platform/framework/ke_GameData.h"
#include "protocol/MetaDataJson.h"

namespace rask::testing {
namespace {

class ClassCustomizationTest : public DataStoreTest {
 protected:
  ClassCustomizationTest() {
    ke_GameData::Of(*engine).LoadNow(*engine);
    store = &CreateStore();
    user = User("alice");
    store->OnLogin(user);
    engine::GameObject& root = engine->CreateGameObject("Classes");
    // The screen stays inactive until a test activates it, so metadata set on the user beforehand
    // is what it opens with.
    root.SetActive(false);
    screen = &root.AddComponent<ke_ClassCustomization>();
    screen->MessageText = &engine->CreateGameObject("Message", &root).AddComponent<engine::ui::Text>();
  }

  std::vector<std::string> Allowed(std::size_t classIndex, std::size_t slot) {
    std::vector<std::string> names;
    for (const auto* item : screen->AllowedWeapons(classIndex, slot)) names.push_back(item->Name);
    return names;
  }

  ke_DataBase* store = nullptr;
  std::shared_ptr<LoginUserInfo> user;
  ke_ClassCustomization* screen = nullptr;
};

TEST_F(ClassCustomizationTest, ASlotListsTheClassWeaponsSwitchedOnOfItsTypes) {
  screen->GetGameObject().SetActive(true);
  EXPECT_EQ(Allowed(3, 0), (std::vector<std::string>{"M16A4", "AWP"})) << "recon primaries";
  EXPECT_EQ(Allowed(0, 1), (std::vector<std::string>{"P92", "Marshal", "ASP Pistol", "Vz. 50"}));
  // The switch belongs to the class's own weapon entry and is read again at the next call, so P92
  // drops out without reopening the screen and the others keep their order.
  screen->Classes[0].AllWeapons[1].isEnabled = false;  // P92 off for assault
  EXPECT_EQ(Allowed(0, 1), (std::vector<std::string>{"Marshal", "ASP Pistol", "Vz. 50"}));
  // Class index 4 and slot 9 give an empty list, not an error.
  EXPECT_TRUE(Allowed(4, 0).empty());
  EXPECT_TRUE(Allowed(0, 9).empty());
}

TEST_F(ClassCustomizationTest, SavingWritesTheLoadoutIntoTheMetadataUnderMeta) {
  screen->GetGameObject().SetActive(true);
  for (int i = 0; i < 3; ++i) screen->NextClass();  // recon
  // Recon's primaries are M16A4 and AWP, and the second press lands on AWP.
  screen->NextPrimary();
  screen->NextPrimary();
  screen->SaveLoadout();
  screen->SaveLoadout();
  ASSERT_EQ(RequestsTo("ke_DataBase"), 1U) << "a second press while saving sends nothing";
  const net::RecordedRequest* sent = LastRequestTo("ke_DataBase");
  EXPECT_EQ(sent->Field("typ"), "8");
  EXPECT_EQ(sent->Field("key"), "meta");
  // The loadouts are a JSON string nested inside the metadata JSON, so the sent data is parsed
  // before the inner text is compared. It holds just the class and slot that were changed.
  auto meta = protocol::ParseMetaData(sent->Field("data").value_or(""));
  ASSERT_TRUE(meta);
  EXPECT_EQ(meta.Value().ClassKit, 3);
  EXPECT_EQ(meta.Value().WeaponsLoadouts, R"({"recon":{"Primary":"AWP"}})");
  ASSERT_TRUE(Answer("ke_DataBase", "save"));
  EXPECT_EQ(screen->MessageText->GetText(), "Loadout sent.");
  EXPECT_FALSE(screen->isSaving());
}

TEST_F(ClassCustomizationTest, TheScreenShowsTheSavedLoadoutAndAGuestSavesNothing) {
  // The store was given this same user object at login, so the change reaches the screen without a
  // second login.
  user->metaData = ke_UserMetaData{{R"({"support":{"Primary":"XM1014"}})", 2}};
  screen->GetGameObject().SetActive(true);
  EXPECT_EQ(screen->CurrentClass(), 2U);
  EXPECT_EQ(screen->Loadouts().Weapon("support", "Primary"), "XM1014");

  // Guest status is set after the screen has opened, so this shows that it is checked at the
  // moment of saving.
  store->SetIsGuest(true);
  screen->SaveLoadout();
  EXPECT_EQ(RequestsTo("ke_DataBase"), 0U);
  EXPECT_EQ(screen->MessageText->GetText(), "Sign in to save loadouts.");
}

}  // namespace
}  // namespace rask::testing
