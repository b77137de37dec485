/*
 * Walks one weapon at a time through its attachments and camouflages, saving each pick and running
 * coin purchases. Rebuild is the starting point for a weapon: it makes the model, loads the stored
 * selection and places camoCursor, and the Next methods step on from there. Two pieces of state
 * can differ on purpose: selection is what the player has chosen, camoCursor is what is being
 * looked at, which may be a camouflage still to be bought. Choose brings a camouflage into
 * selection and stores it. BuyCamo checks the purchase and starts ProcessBuyCamo, which waits for
 * the server and then updates the player's record.
 */
#include "game/framework/weapons/ke_WeaponCustomizer.h"

#include <memory>
#include <vector>

#include "backend/URLType.h"
#include "backend/ke_LoginProDataBase.h"
#include "customization/ke_CustomizerData.h"
#include "datastore/ke_DataBase.h"
#include "game/framework/weapons/PlayerWeapons.h"
#include "platform/engine/Engine.h"
#include "protocol/PurchasesList.h"
#include "protocol/Replies.h"
#include "protocol/Requests.h"

namespace rask {

namespace {

std::string PriceText(std::int32_t price) { return std::to_string(price) + " coins"; }

// The signed-in player who may buy; none for a guest or nobody.
ke_DataBase* BuyingStore() {
  ke_DataBase* store = ke_DataBase::Instance();
  // Callers read LocalUser without a test of their own, so a missing record has to be ruled out
  // here as well.
  if (store == nullptr || !store->isLogged() || store->isGuest() || store->LocalUser == nullptr)
    return nullptr;
  return store;
}

}  // namespace

bool ke_WeaponCustomizer::IsOffered(const CamoInfo& camo) {
  ke_CustomizerData* data = ke_CustomizerData::Instance();
  const GlobalCamo* global = data != nullptr ? data->GetGlobalCamo(camo.GlobalID) : nullptr;
  if (global == nullptr) return false;
  // Answered before the store is consulted, so guests and signed-out players can wear free
  // camouflages too.
  if (global->isFree()) return true;
  ke_DataBase* store = BuyingStore();
  // A player without ShopData counts as owning nothing.
  return store != nullptr && store->LocalUser->ShopData &&
         store->LocalUser->ShopData->Owns(ShopItemType::WeaponCamo, camo.GlobalID);
}

void ke_WeaponCustomizer::Awake() {
  // A name set before this runs is kept; the player's chosen weapon fills in for an empty one.
  if (weaponName.empty()) {
    ke_DataBase* store = ke_DataBase::Instance();
    weaponName = ChosenWeapon(store != nullptr ? store->LocalUser.get() : nullptr);
  }
  Rebuild();
}

void ke_WeaponCustomizer::OnEnable() {
  // Later enables do nothing, so a paid camouflage on view is not swapped for the chosen one when
  // the object is turned on again.
  if (!firstEnable) return;
  firstEnable = false;
  // The saved camouflage shows as soon as the customizer does.
  if (model.Model != nullptr && model.Model->CamoRender) {
    static_cast<void>(model.Model->CamoRender->ApplyCamo(weaponName, selection[CamoEntry]));
  }
}

void ke_WeaponCustomizer::SelectWeapon(const std::string& weapon) {
  weaponName = weapon;
  Rebuild();
}

void ke_WeaponCustomizer::NextWeapon() {
  ke_CustomizerData* data = ke_CustomizerData::Instance();
  if (data == nullptr || data->Weapons.empty()) return;
  std::size_t next = 0;
  for (std::size_t i = 0; i < data->Weapons.size(); ++i) {
    // Wraps after the last weapon: with three, index 2 gives (2 + 1) % 3 = 0. A name found nowhere
    // leaves next at 0, the first weapon.
    if (data->Weapons[i].WeaponName == weaponName) next = (i + 1) % data->Weapons.size();
  }
  SelectWeapon(data->Weapons[next].WeaponName);
}

void ke_WeaponCustomizer::Rebuild() {
  engine::Engine& engine = GetEngine();
  // The old model goes first, because the assignment below overwrites model.Root.
  if (model.Root != nullptr) engine.Destroy(*model.Root);
  model = BuildWeaponModel(engine, weaponName,
                           ModelParent.Get() != nullptr ? ModelParent.Get() : &GetGameObject(), false);
  if (model.Positions != nullptr) model.Positions->Init();
  // Reads the stored selection again, which drops a camouflage that was merely on view.
  selection = ke_CustomizerData::GetSelection(engine, weaponName);

  ke_CustomizerData* data = ke_CustomizerData::Instance();
  const CustomizerInfo* info = data != nullptr ? data->GetWeapon(weaponName) : nullptr;
  camoCursor = 0;
  if (info != nullptr && !info->Camos.empty()) {
    const CamoInfo* saved = info->FindCamo(selection[CamoEntry]);
    // A saved camouflage this player may not wear (another account's, or
    // one no longer on the weapon) gives way to the first one offered.
    if (saved == nullptr || !IsOffered(*saved)) {
      // The replacement stays in memory: nothing is saved here, so the stored choice lasts until
      // the player next picks something. If no camouflage is offered, the saved number stays as it
      // was.
      for (const CamoInfo& camo : info->Camos) {
        if (IsOffered(camo)) {
          selection[CamoEntry] = camo.ID;
          break;
        }
      }
    }
    // Runs after the replacement so that the cursor lands on the camouflage really worn. With no
    // match it stays at 0.
    for (std::size_t i = 0; i < info->Camos.size(); ++i) {
      if (info->Camos[i].ID == selection[CamoEntry]) camoCursor = i;
    }
  }
  if (model.Model != nullptr) model.Model->Show(selection);
  ShowEntries();
}

void ke_WeaponCustomizer::NextAttachment(std::size_t kind) {
  ke_CustomizerData* data = ke_CustomizerData::Instance();
  const CustomizerInfo* info = data != nullptr ? data->GetWeapon(weaponName) : nullptr;
  if (info == nullptr) return;
  const std::size_t count = info->Attachments.OfKind(kind).size();
  if (count == 0) return;
  // A negative entry counts as 0, since casting it directly would give a huge index. The remainder
  // below also brings an index past the end back into range: with 3 attachments, 2 becomes 0 and 5
  // becomes 0.
  const auto current = static_cast<std::size_t>(selection[kind] < 0 ? 0 : selection[kind]);
  selection[kind] = static_cast<std::int32_t>((current + 1) % count);
  static_cast<void>(ke_CustomizerData::SaveSelection(GetEngine(), weaponName, selection));
  if (model.Model != nullptr) model.Model->Show(selection);
  ShowEntries();
}

const CamoInfo* ke_WeaponCustomizer::CamoOnView() const {
  ke_CustomizerData* data = ke_CustomizerData::Instance();
  const CustomizerInfo* info = data != nullptr ? data->GetWeapon(weaponName) : nullptr;
  // An empty list ends here too, as cursor 0 is not below size 0. The pointer returned leads into
  // the customizer data, not to a copy.
  if (info == nullptr || camoCursor >= info->Camos.size()) return nullptr;
  return &info->Camos[camoCursor];
}

void ke_WeaponCustomizer::NextCamo() {
  ke_CustomizerData* data = ke_CustomizerData::Instance();
  const CustomizerInfo* info = data != nullptr ? data->GetWeapon(weaponName) : nullptr;
  if (info == nullptr || info->Camos.empty()) return;
  camoCursor = (camoCursor + 1) % info->Camos.size();
  const CamoInfo& camo = info->Camos[camoCursor];
  // Choose saves, dresses the model and refreshes the labels, so nothing is left to do after it.
  // It does not test ownership itself; that is this caller's part.
  if (IsOffered(camo)) {
    Choose(camo.ID);
    return;
  }
  // On view only: the model wears it, the saved selection does not.
  if (model.Model != nullptr && model.Model->CamoRender) {
    static_cast<void>(model.Model->CamoRender->ApplyCamo(weaponName, camo.ID));
  }
  ShowEntries();
}

void ke_WeaponCustomizer::Choose(std::int32_t camoID) {
  selection[CamoEntry] = camoID;
  static_cast<void>(ke_CustomizerData::SaveSelection(GetEngine(), weaponName, selection));
  // The change effect: the weapon takes its new camouflage.
  if (model.Model != nullptr && model.Model->CamoRender) {
    static_cast<void>(model.Model->CamoRender->ApplyCamo(weaponName, camoID));
  }
  ShowEntries();
}

void ke_WeaponCustomizer::ShowEntries() {
  if (engine::ui::Text* text = WeaponText.Get()) text->SetText(weaponName);
  ke_CustomizerData* data = ke_CustomizerData::Instance();
  const CustomizerInfo* info = data != nullptr ? data->GetWeapon(weaponName) : nullptr;
  for (std::size_t kind = 0; kind < AttachmentKindCount; ++kind) {
    engine::ui::Text* text = EntryTexts[kind].Get();
    if (text == nullptr) continue;
    const std::vector<AttachInfo>* list = info != nullptr ? &info->Attachments.OfKind(kind) : nullptr;
    const std::int32_t at = selection[kind];
    // The sign is tested before the cast. An index outside the list shows "none" instead of
    // reading past its end.
    const bool has = list != nullptr && at >= 0 && static_cast<std::size_t>(at) < list->size();
    text->SetText(std::string(AttachmentListName(kind)) + ": " +
                  (has ? (*list)[static_cast<std::size_t>(at)].Name : std::string("none")));
  }
  const CamoInfo* camo = CamoOnView();
  const bool offered = camo != nullptr && IsOffered(*camo);
  if (engine::ui::Text* text = EntryTexts[CamoEntry].Get()) {
    std::string shown = "Camouflage: " + (camo != nullptr ? camo->Name : std::string("none"));
    if (camo != nullptr && !offered) {
      // data cannot be null here: camo came out of the same instance.
      const GlobalCamo* global = data->GetGlobalCamo(camo->GlobalID);
      if (global != nullptr) shown += " (" + PriceText(global->Price) + ")";
    }
    text->SetText(shown);
  }
  if (engine::GameObject* buy = BuyCamoButton.Get()) buy->SetActive(camo != nullptr && !offered);
}

void ke_WeaponCustomizer::Say(const std::string& text) {
  if (engine::ui::Text* label = MessageText.Get()) label->SetText(text);
}

void ke_WeaponCustomizer::BuyCamo() {
  if (buying) return;
  const CamoInfo* camo = CamoOnView();
  ke_CustomizerData* data = ke_CustomizerData::Instance();
  const GlobalCamo* global =
      camo != nullptr && data != nullptr ? data->GetGlobalCamo(camo->GlobalID) : nullptr;
  // A non-null global implies a non-null camo, which makes the dereference valid. A camouflage
  // already free or owned is not bought twice.
  if (global == nullptr || IsOffered(*camo)) return;
  ke_DataBase* store = BuyingStore();
  if (store == nullptr) {
    GetEngine().GetLog().Warning("You has to be login in order to make a purchase.");
    Say("Sign in to buy camouflages.");
    return;
  }
  // Having exactly the price is enough. With 320 coins and a price of 500 the message asks for 180
  // more.
  if (store->LocalUser->Coins < global->Price) {
    Say(std::to_string(global->Price - store->LocalUser->Coins) + " coins still needed.");
    return;
  }
  // The values are handed over as they are now, since weaponName and the cursor may change while
  // the task waits.
  StartTask("ProcessBuyCamo", ProcessBuyCamo(weaponName, camo->GlobalID, global->Price, camo->ID));
}

engine::Task ke_WeaponCustomizer::ProcessBuyCamo(std::string weapon, std::int32_t globalId,
                                                 std::int32_t price, std::int32_t camoID) {
  engine::Engine& engine = GetEngine();
  ke_DataBase* store = BuyingStore();
  ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  // Checked before buying is set, so leaving here does not block later purchases.
  if (store == nullptr || settings == nullptr || engine.Http() == nullptr) {
    engine.GetLog().Error("Camouflage purchase: no signed-in player, account settings or HTTP client.");
    co_return;
  }
  // The reply changes the record it was sent for, whoever is signed in then.
  const std::shared_ptr<LoginUserInfo> user = store->LocalUser;
  buying = true;
  Say("Buying...");
  std::vector<ke_ShopPurchase> purchases =
      user->ShopData ? user->ShopData->Purchases() : std::vector<ke_ShopPurchase>{};
  // The form carries the full list with the new item added, built on a copy: the player's record
  // stays unchanged until the server agrees.
  purchases.emplace_back(ShopItemType::WeaponCamo, globalId);
  protocol::Form form = protocol::ShopPurchaseForm(
      user->LoginName, user->ID, price, protocol::CompilePurchases(purchases), settings->SecretKey);
  net::HttpRequestPtr request =
      engine.Http()->Post(settings->GetUrl(URLType::Shop), std::move(form).TakeFields());
  co_await request;
  // Cleared straight after the wait, so every exit below leaves the button usable again.
  buying = false;

  if (request->Failed()) {
    engine.GetLog().Error("Error: " + request->ErrorText());
    Say("The purchase failed: " + request->ErrorText());
    co_return;
  }
  // The body is copied out before the request is released.
  const std::string body = request->Body();
  request.reset();
  if (!protocol::HasToken(body, protocol::token::Done)) {
    engine.GetLog().Warning(body);
    Say("The purchase was refused.");
    co_return;
  }
  // Ownership is recorded before Choose and ShowEntries run, because IsOffered reads it to decide
  // on the price and the buy button.
  if (user->ShopData) {
    user->ShopData->SetPurchases(std::move(purchases));
  } else {
    user->ShopData = UserPurchaseRecord(protocol::CompilePurchases(purchases), purchases);
  }
  ke_DataBase* now = ke_DataBase::Instance();
  if (now != nullptr && now->LocalUser == user) {
    // The server took the price; the store settles any coin write in flight.
    now->CoinsChangedOnServer(-price, user->Coins - price);
  } else {
    user->Coins -= price;
  }
  engine.GetLog().Info("Purchase successfully");
  Say("Camouflage bought.");
  // Worn at once, unless the player moved on to another weapon meanwhile.
  if (weapon == weaponName) Choose(camoID);
  // Needed even when Choose was skipped: a camouflage with the same GlobalID on the weapon now on
  // view has just become owned.
  ShowEntries();
}

}  // namespace rask
