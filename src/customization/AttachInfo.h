#pragma once
// One attachment of a weapon, as the customizer data lists it. Its position
// in its list is the number a selection uses for it; a model entry that
// copies it takes ID as that position.

#include <cstdint>
#include <string>

namespace rask {

struct AttachInfo {
  std::string Name;
  std::int32_t ID = 0;
  std::string Description;
};

}  // namespace rask
