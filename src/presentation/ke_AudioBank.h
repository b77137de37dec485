#pragma once
// A list of named sound clips for the framework's audio controllers.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/world/Audio.h"

namespace rask {

struct AudioInfo {
  std::string Name;
  std::shared_ptr<engine::AudioClip> Clip;
  float Volume = 0.9F;
  bool SpacialAudio = false;
  bool Loop = false;
};

struct ke_AudioBank {
  std::vector<AudioInfo> AudioBank;

  // The first entry of that exact name; none when there is none (an empty
  // name finds nothing).
  const AudioInfo* GetInfo(std::string_view name) const;
};

}  // namespace rask
