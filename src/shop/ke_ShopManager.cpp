/*
 * Builds the shop's catalogue from the game's weapon list and shows it as rows. StartUp waits for
 * the game data, then BuildData fills Items, InstanceItems lists them and SetUpUI fills the
 * category dropdown. Each listing first clears the old rows, then calls AddRow with an index into
 * Items, which wires the row's preview and buy callbacks. The cached window and the coin shortfall
 * live in the engine's statics, so they are shared beyond one window's life.
 */
#include "shop/ke_ShopManager.h"

#include <utility>

#include "datastore/ke_DataBase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/math_extra/EngineRandom.h"
#include "platform/engine/ui/TextCase.h"
#include "platform/framework/ke_GameData.h"
#include "platform/framework/shop/ke_ShopItemRow.h"
#include "shop/ShopPurchaseSteps.h"

namespace rask {

namespace {

struct ShopManagerStatics {
  engine::Ref<ke_ShopManager> Cached;
  std::int32_t CoinsStillNeeded = 0;
};

// What a row shows of its item's kind.
const char* KindText(const ke_ShopItemData& item) {
  switch (item.Type) {
    case ShopItemType::Weapon:
      return GunTypeName(item.GunInfo.Type).data();
    case ShopItemType::WeaponCamo:
      return "Camo";
    case ShopItemType::PlayerSkin:
      return "Skin";
    case ShopItemType::PlayerAccesory:
      return "Accessory";
    // None has no label and shares the empty text below with any number that matches no kind.
    case ShopItemType::None:
      break;
  }
  return "";
}

}  // namespace

// Returns a reference, so callers assign through it; coinPackRecommend reads the same value each
// frame and resets it to -1.
std::int32_t& ke_ShopManager::coinremaing() {
  return engine::Engine::Current().Statics<ShopManagerStatics>().CoinsStillNeeded;
}

ke_ShopManager* ke_ShopManager::Instance() {
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  if (engine == nullptr) return nullptr;
  auto& statics = engine->Statics<ShopManagerStatics>();
  // A reference whose window has gone tests false, so the search runs again and finds the window
  // of a newly loaded scene.
  if (!statics.Cached) statics.Cached = engine->FindObjectOfType<ke_ShopManager>();
  return statics.Cached.Get();
}

bool ke_ShopManager::IsOwned(const ke_ShopItemData& item) {
  // Free items are settled before the store is consulted, so they count as owned even with nobody
  // signed in.
  if (item.IsFree()) return true;
  const ke_DataBase* store = ke_DataBase::Instance();
  if (store == nullptr || store->LocalUser == nullptr || !store->LocalUser->ShopData) return false;
  return store->LocalUser->ShopData->Owns(item.Type, item.ID);
}

void ke_ShopManager::OnEnable() {
  if (ke_ShopData* data = ke_ShopData::Instance())
    data->onPurchaseFailed.Add(this, &ke_ShopManager::OnPurchaseFailed);
}

// The event belongs to the shared settings, which can outlive this window, so the listener added
// in OnEnable has to be taken off again.
void ke_ShopManager::OnDisable() {
  if (ke_ShopData* data = ke_ShopData::Instance()) {
    data->onPurchaseFailed.Remove(this, &ke_ShopManager::OnPurchaseFailed);
  }
}

void ke_ShopManager::Start() { StartTask("StartUp", StartUp()); }

engine::Task ke_ShopManager::StartUp() {
  if (engine::GameObject* window = BuyWindow.Get()) {
    buyRect = window;
    // The resting position is recorded at start-up, before an opening animation can move the
    // window.
    defaultPosition = window->GetTransform().Position();
  }
  // The game data may arrive after the window starts, so this checks again each frame; listing
  // earlier would build an empty catalogue.
  while (ke_GameData::Instance() == nullptr || !ke_GameData::Instance()->isDataLoaded()) {
    co_await engine::NextFrame();
  }
  // A catalogue that is already filled is kept, not rebuilt.
  if (Items.empty()) BuildData();
  InstanceItems();
  SetUpUI();
}

void ke_ShopManager::BuildData() {
  Items.clear();
  const ke_GameData* gameData = ke_GameData::Instance();
  Weapons = gameData != nullptr ? gameData->AllWeapons : std::vector<ke_GunInfo>{};
  for (std::size_t i = 0; i < Weapons.size(); ++i) {
    ke_ShopItemData item;
    // The ID is the weapon's place in AllWeapons, and purchases and ownership refer to it. It is
    // stored in the item because Shuffle changes the place in Items.
    item.ID = static_cast<std::int32_t>(i);
    item.Type = ShopItemType::Weapon;
    item.Name = Weapons[i].Name;
    item.GunInfo = Weapons[i];
    item.Price = Weapons[i].Price;
    Items.push_back(std::move(item));
  }
}

void ke_ShopManager::InstanceItems() {
  CleanPanel();
  const ke_ShopData* data = ke_ShopData::Instance();
  if (data == nullptr) return;
  // Shuffles Items itself, so the new order also applies to later category listings and the
  // inventory. Choosing a category does not shuffle; going back to all kinds does.
  if (sortByType == ShopItemType::None && data->randomizeItemsInShop) Shuffle(Items);
  for (std::size_t k = 0; k < Items.size(); ++k) {
    const ke_ShopItemData& item = Items[k];
    if (item.IsFree() && !data->ShowFreeItems) continue;
    if (sortByType != ShopItemType::None && item.Type != sortByType) continue;
    // Passes the place in Items, not the row's number: if items 0 and 1 are filtered out, the
    // first row is made with index 2.
    AddRow(k);
  }
}

// Lists owned items whatever the category filter or ShowFreeItems say; free ones appear because
// IsOwned counts them. Without a data store ownership can't be checked, so everything is listed.
void ke_ShopManager::ShowInventory() {
  CleanPanel();
  const bool hasStore = ke_DataBase::Instance() != nullptr;
  for (std::size_t k = 0; k < Items.size(); ++k) {
    if (hasStore && !IsOwned(Items[k])) continue;
    AddRow(k);
  }
}

void ke_ShopManager::AddRow(std::size_t index) {
  engine::Engine& engine = GetEngine();
  engine::GameObject* object = engine.Instantiate(ItemTemplate);
  if (object == nullptr) return;
  // The row is not in cacheUI yet, so its size is this row's number: the first is "Item0".
  object->SetName("Item" + std::to_string(cacheUI.size()));
  // Under the list, at the row's own local layout (not where it was built).
  if (engine::GameObject* list = ListPanel.Get())
    object->GetTransform().SetParent(&list->GetTransform(), false);
  auto* row = object->GetComponent<ke_ShopItemRow>();
  if (row == nullptr) {
    engine.GetLog().Error("Shop: the item template has no item row");
    // The object never reached cacheUI, so CleanPanel would not find it; it has to be destroyed
    // here.
    engine.Destroy(*object);
    return;
  }
  // The row keeps its own copy: a later shuffle reorders Items under it.
  const ke_ShopItemData item = Items[index];
  row->Set(ShopRowContent{item.Name, KindText(item), item.Price,
                          item.Type == ShopItemType::Weapon ? item.GunInfo.GunIcon : nullptr, IsOwned(item)});
  // The callback holds a reference instead of this, so a preview click after the window has gone
  // does nothing.
  const engine::Ref<ke_ShopManager> window(*this);
  row->OnPreview = [window, item](bool owned) {
    if (ke_ShopManager* live = window.Get()) live->Preview(item, owned);
  };
  row->OnBuy = [item](engine::Vector3 buttonPosition) { RowPurchaseStep(item, buttonPosition); };
  // The first item of the catalogue is previewed as the row shows it: a
  // player who owns it must not be offered it again.
  if (index == 0) Preview(Items[0], row->IsOwned());
  cacheUI.emplace_back(*object);
}

// Rows that are already gone are skipped, and the list is emptied so that numbering starts at 0
// again.
void ke_ShopManager::CleanPanel() {
  for (const auto& row : cacheUI) {
    if (engine::GameObject* object = row.Get()) GetEngine().Destroy(*object);
  }
  cacheUI.clear();
}

std::vector<ke_ShopItemRow*> ke_ShopManager::Rows() const {
  std::vector<ke_ShopItemRow*> rows;
  for (const auto& ref : cacheUI) {
    engine::GameObject* object = ref.Get();
    // A destroyed row may still be reachable for a while, so marked ones are left out too.
    if (object == nullptr || object->IsMarkedForDestroy()) continue;
    if (auto* row = object->GetComponent<ke_ShopItemRow>()) rows.push_back(row);
  }
  return rows;
}

void ke_ShopManager::ChangeCategory(int categoryID) {
  const ke_ShopData* data = ke_ShopData::Instance();
  const auto categories = data != nullptr ? static_cast<int>(data->categorys.size()) : 0;
  // The upper bound is included because option 0 stands for all kinds: three categories give the
  // valid options 0 to 3.
  if (categoryID < 0 || categoryID > categories) {
    GetEngine().GetLog().Warning("Shop: no category option " + std::to_string(categoryID));
    return;
  }
  // A nonzero option passes the check above only if there are categories, so data is not null when
  // it is read here.
  sortByType = categoryID == 0 ? ShopItemType::None
                               : data->categorys[static_cast<std::size_t>(categoryID - 1)].itemType;
  InstanceItems();
}

void ke_ShopManager::SetUpUI() {
  engine::ui::Dropdown* dropdown = catDropDown.Get();
  if (dropdown == nullptr) return;
  dropdown->ClearOptions();
  // "ALL" must stay first and the categories in settings order, since ChangeCategory reads the
  // option's index that way.
  std::vector<std::string> options{"ALL"};
  if (const ke_ShopData* data = ke_ShopData::Instance()) {
    for (const auto& category : data->categorys) options.push_back(engine::ui::ToUpperText(category.Name));
  }
  dropdown->AddOptions(options);
}

void ke_ShopManager::Shuffle(std::vector<ke_ShopItemData>& list) {
  engine::Random& rng = engine::RandomOf(engine::Engine::Current());
  std::size_t n = list.size();
  // Each round swaps a random entry of the first n into the last of those places, then shortens
  // the range. With three items, list[2] is settled first, then list[1], and n = 1 ends the loop.
  // An empty list never enters it, so n can't drop below zero.
  while (n > 1) {
    const auto k = static_cast<std::size_t>(rng.Range(0, static_cast<int>(n)));
    --n;
    std::swap(list[k], list[n]);
  }
}

}  // namespace rask
