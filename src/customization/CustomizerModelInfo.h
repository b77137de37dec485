#pragma once
// One attachment model on a weapon model: which attachment it shows (ID, its
// position in the weapon's list of its kind) and the model object.

#include <cstdint>
#include <string>

#include "customization/AttachInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rask {

struct CustomizerModelInfo {
  std::string Name;
  std::int32_t ID = 0;
  // Optional; an entry without one is passed over.
  engine::Ref<engine::GameObject> Model;
  AttachInfo Info;

  void SetInfo(const AttachInfo& _info) {
    Name = _info.Name;
    ID = _info.ID;
    Info = _info;
  }
};

}  // namespace rask
