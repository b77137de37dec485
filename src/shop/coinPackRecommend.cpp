/*
 * Turns the coin shortfall kept in ke_ShopManager::coinremaing into the sizes of four pack
 * entries. The value is polled each frame, so whoever writes it need not notify this component.
 */
#include "shop/coinPackRecommend.h"

#include <array>

#include "platform/engine/Transform.h"
#include "shop/ke_ShopManager.h"

namespace rask {

namespace {
void Scale(const engine::Ref<engine::GameObject>& entry, float scale) {
  if (engine::GameObject* object = entry.Get()) object->GetTransform().SetLocalScale({scale, scale, scale});
}
}  // namespace

// Each bound belongs to the smaller pack: 1000 gives 0, 1001 gives 1 and 50001 gives 3.
int coinPackRecommend::RecommendedEntry(int shortfall) {
  if (shortfall < 0) return -1;
  if (shortfall <= 1000) return 0;
  if (shortfall <= 10000) return 1;
  if (shortfall <= 50000) return 2;
  return 3;
}

void coinPackRecommend::Start() { ke_ShopManager::coinremaing() = -1; }

void coinPackRecommend::Update() {
  // With -1 no index matches, so all four entries get NormalScale.
  const int enlarged = RecommendedEntry(ke_ShopManager::coinremaing());
  const std::array<const engine::Ref<engine::GameObject>*, 4> entries = {&a1, &a2, &a3, &a4};
  for (int i = 0; i < 4; ++i) {
    Scale(*entries[static_cast<std::size_t>(i)], i == enlarged ? EnlargedScale : NormalScale);
  }
}

void coinPackRecommend::SetsizeInitial() {
  for (const auto* entry : {&a1, &a2, &a3, &a4}) Scale(*entry, NormalScale);
  ke_ShopManager::coinremaing() = -1;
}

}  // namespace rask
