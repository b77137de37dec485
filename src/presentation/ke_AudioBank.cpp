/*
 * Finds a clip by linear scan; the returned pointer goes stale when the AudioBank vector
 * reallocates.
 */
#include "presentation/ke_AudioBank.h"

namespace rask {

const AudioInfo* ke_AudioBank::GetInfo(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (const AudioInfo& info : AudioBank) {
    if (info.Name == name) return &info;
  }
  return nullptr;
}

}  // namespace rask
