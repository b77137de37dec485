#pragma once
// The coin-pack offer's recommendation: each frame the pack entry whose size
// covers the last shortfall is shown enlarged (scale 1), the others at their
// normal scale. Entries a1..a4 cover shortfalls up to 1000, 10000, 50000 and
// above; a shortfall below 0 (none) enlarges nothing.

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rask {

class coinPackRecommend : public engine::Component {
 public:
  static constexpr float NormalScale = 0.83216F;
  static constexpr float EnlargedScale = 1.0F;

  engine::Ref<engine::GameObject> a1;
  engine::Ref<engine::GameObject> a2;
  engine::Ref<engine::GameObject> a3;
  engine::Ref<engine::GameObject> a4;

  // All entries to the normal scale and no shortfall.
  void SetsizeInitial();
  // The entry (0..3) that a shortfall enlarges; -1 for none.
  static int RecommendedEntry(int shortfall);

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace rask
