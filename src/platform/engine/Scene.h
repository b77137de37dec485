#pragma once
// A scene as the game names it: a build index and a name.

#include <string>

namespace rask::engine {

struct Scene {
  int BuildIndex = -1;
  std::string Name;
  // False before the first scene was loaded.
  bool IsValid() const { return BuildIndex >= 0; }
  bool operator==(const Scene&) const = default;
};

}  // namespace rask::engine
