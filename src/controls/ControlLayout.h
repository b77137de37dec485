#pragma once
// The stored layout of the touch controls, shared by the layout editor (which
// writes it) and every match (which reads it). For a control whose object is
// named NAME: floats NAME + "size" (width over the default width; the height
// follows the same factor), NAME + "transp" (opacity), NAME + "x" and
// NAME + "y" (anchored position), and one integer flag "PreferenceToggle":
// 1 when a saved layout exists, 0 (or missing) when the defaults apply.

#include <optional>
#include <string>

#include "platform/engine/math/Vector.h"

namespace rask::storage {
class KeyValueStore;
}
namespace rask::engine {
class GameObject;
}

namespace rask::ControlLayout {

inline constexpr const char* PreferenceToggle = "PreferenceToggle";

std::string SizeKey(const std::string& name);
std::string TranspKey(const std::string& name);
std::string XKey(const std::string& name);
std::string YKey(const std::string& name);

struct SavedControl {
  float Size = 1.0F;
  float Transp = 1.0F;
  engine::Vector2 Position;
};

// The control's saved values; none when one of its four keys is missing or
// holds no finite number (a control added after the last Save, or renamed
// since): read as they stand, such keys would make it size 0 and invisible.
std::optional<SavedControl> ReadSavedControl(const storage::KeyValueStore& store, const std::string& name);
// The warning logged when a control falls back to its defaults for that reason.
std::string MissingLayoutWarning(const std::string& name);

// Sets the alpha of every active group fade on the object and its children.
void SetGroupAlphas(engine::GameObject& object, float alpha);
// The alpha of the group fade on the object itself; 1 without one.
float OwnGroupAlpha(const engine::GameObject& object);

}  // namespace rask::ControlLayout
