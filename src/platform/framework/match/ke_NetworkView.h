#pragma once
// A networked object's view: which room player owns the object. The
// package's other duties (state sync, remote calls) are not used here.

#include <cstdint>

#include "platform/engine/Component.h"

namespace rask {

class ke_NetworkView : public engine::Component {
 public:
  // Actor number of the owning room player; 0 for an object of the room itself.
  std::int32_t OwnerActorNr = 0;
  bool IsMine = false;
};

}  // namespace rask
