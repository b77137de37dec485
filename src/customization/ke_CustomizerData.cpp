/*
 * Turns two JSON assets into weapon records, model settings and global camouflages, and keeps each
 * weapon's selection as text in the engine's settings. Instance loads the data on first use and
 * holds it with the current engine; Install puts ready data there instead. Parse sends each weapon
 * through ReadWeapon and grows Weapons and Models together, so one index serves both. Lookups
 * return pointers into these vectors, valid until the vectors change or Install replaces the data.
 * GetSelection and SaveSelection use only the settings and check no number against a weapon's
 * lists.
 */
#include "customization/ke_CustomizerData.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/engine/Resources.h"

namespace rask {

namespace {

using engine::JsonField;
using nlohmann::json;

// Pixel sizes of content textures: nothing is drawn, but sprites are cut
// from a texture's whole rectangle.
constexpr int PreviewSize = 256;
constexpr int CamoTextureSize = 1024;

// Held per engine, so a second engine loads its own data and reports its own failure.
struct CustomizerStatics {
  std::unique_ptr<ke_CustomizerData> instance;
  bool reported = false;
};

// Null for an empty name matters to the callers: CamoInfo::Preview then falls back to the global
// camouflage, and GlobalCamo makes no sprite.
std::shared_ptr<engine::Texture> TextureNamed(const std::string& name, int size) {
  if (name.empty()) return nullptr;
  return std::make_shared<engine::Texture>(name, size, size);
}

// The material and its main texture share one name. An empty name gives null, which ApplyCamo
// treats as a camouflage without a material.
std::shared_ptr<engine::Material> MaterialNamed(const std::string& name) {
  if (name.empty()) return nullptr;
  auto material = std::make_shared<engine::Material>(name);
  material->SetMainTexture(TextureNamed(name, CamoTextureSize));
  return material;
}

engine::Vector3 VectorField(const json& object, std::string_view key) {
  // The contains test has to come first: operator[] on a const JSON object must not be given a key
  // that is absent.
  const json* value = object.is_object() && object.contains(key) ? &object[std::string(key)] : nullptr;
  // All or nothing: [1, 2] or [1, 2, "x"] gives the default vector, never a partly filled one.
  if (value == nullptr || !value->is_array() || value->size() != 3) return {};
  std::array<float, 3> xyz{};
  for (std::size_t i = 0; i < 3; ++i) {
    if (!(*value)[i].is_number()) return {};
    xyz[i] = (*value)[i].get<float>();
  }
  return {xyz[0], xyz[1], xyz[2]};
}

GunModifierSettings ReadModifier(const json& m) {
  GunModifierSettings authored;
  authored.OverrideAimPosition = JsonField(m, "OverrideAimPosition", false);
  authored.disableScope = JsonField(m, "disableScope", false);
  authored.AimPosition = VectorField(m, "AimPosition");
  authored.extraZoom = JsonField<std::int32_t>(m, "extraZoom", 0);
  authored.OverrdieFireSound = JsonField(m, "OverrdieFireSound", false);
  authored.FireSound = JsonField(m, "FireSound", "");
  authored.extraDamage = JsonField<std::int32_t>(m, "extraDamage", 0);
  authored.extraSpread = JsonField(m, "extraSpread", 0.0F);
  authored.AddBullets = JsonField(m, "AddBullets", false);
  authored.ExtraBullets = JsonField<std::int32_t>(m, "ExtraBullets", 0);
  return authored;
}

// Appends to the lists of info and model, so both must be freshly made. The is_object tests guard
// value(), which throws when called on any other JSON type.
void ReadWeapon(const json& entry, CustomizerInfo& info, WeaponModelSettings& model) {
  info.WeaponName = JsonField(entry, "WeaponName", "");
  info.GunID = JsonField<std::int32_t>(entry, "GunID", 0);
  const json gun = entry.is_object() ? entry.value("Gun", json::object()) : json::object();
  // The value already in model is the fallback, so the defaults live in WeaponModelSettings alone:
  // 30 bullets, for instance.
  model.BulletsPerMagazine = JsonField<std::int32_t>(gun, "BulletsPerMagazine", model.BulletsPerMagazine);
  model.AimZoom = JsonField(gun, "AimZoom", model.AimZoom);
  model.Spread = JsonField(gun, "Spread", model.Spread);
  model.FireSound = JsonField(gun, "FireSound", "");
  model.AimPosition = VectorField(gun, "AimPosition");
  model.SniperScope = JsonField(gun, "SniperScope", false);

  const json attachments = entry.is_object() ? entry.value("Attachments", json::object()) : json::object();
  for (std::size_t kind = 0; kind < AttachmentKindCount; ++kind) {
    const json list =
        attachments.is_object() ? attachments.value(AttachmentListName(kind), json::array()) : json::array();
    if (!list.is_array()) continue;
    for (const json& item : list) {
      AttachInfo attach;
      attach.Name = JsonField(item, "Name", "");
      attach.ID = JsonField<std::int32_t>(item, "ID", 0);
      attach.Description = JsonField(item, "Description", "");
      info.Attachments.OfKind(kind).push_back(std::move(attach));
      // An entry is pushed even without a modifier, to keep Modifiers[kind] the same length as the
      // attachment list. If only the third attachment has one, it must sit at position 2, not 0.
      std::optional<GunModifierSettings> modifier;
      if (item.is_object() && item.contains("Modifier") && item["Modifier"].is_object()) {
        modifier = ReadModifier(item["Modifier"]);
      }
      model.Modifiers[kind].push_back(std::move(modifier));
    }
  }

  const json camos = entry.is_object() ? entry.value("Camos", json::array()) : json::array();
  if (!camos.is_array()) return;
  for (const json& item : camos) {
    CamoInfo camo;
    camo.Name = JsonField(item, "Name", "");
    camo.GlobalID = JsonField<std::int32_t>(item, "GlobalID", 0);
    camo.ID = JsonField<std::int32_t>(item, "ID", 0);
    camo.Camo = MaterialNamed(JsonField(item, "Camo", ""));
    camo.OverridePreview = TextureNamed(JsonField(item, "OverridePreview", ""), PreviewSize);
    // Falls back to the weapon's own number, which is why GunID is read before the camouflages.
    camo.ofWeaponID = JsonField<std::int32_t>(item, "ofWeaponID", info.GunID);
    info.Camos.push_back(std::move(camo));
  }
}

// Five comma-separated 32-bit decimal numbers, nothing else.
std::optional<CustomizerSelection> ParseSelection(std::string_view text) {
  CustomizerSelection selection{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < SelectionSize; ++i) {
    // The first four pieces end at a comma and the last takes the rest of the text. "1,2,3" fails
    // here, as no comma follows the 3.
    const std::size_t end = i + 1 < SelectionSize ? text.find(',', at) : text.size();
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view piece = text.substr(at, end - at);
    const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), selection[i]);
    // The number must fill its piece: in "1,2,3,4,5,6" the last piece is "5,6", and parsing stops
    // at the comma, so the text is refused. Spaces, empty pieces and values beyond 32 bits fail
    // too, while a negative number passes.
    if (piece.empty() || ec != std::errc() || ptr != piece.data() + piece.size()) return std::nullopt;
    at = end + 1;
  }
  return selection;
}

}  // namespace

Result<ke_CustomizerData> ke_CustomizerData::Parse(const json& customizer, const json& globalCamos) {
  // Only the outer shape is fatal. The entries inside are read field by field with fallbacks.
  if (!customizer.is_object() || !customizer.contains("Weapons") || !customizer["Weapons"].is_array()) {
    return MakeError(ErrorCode::Corrupt, "\"CustomizerData\" needs a \"Weapons\" list");
  }
  if (!globalCamos.is_object() || !globalCamos.contains("GlobalCamos") ||
      !globalCamos["GlobalCamos"].is_array()) {
    return MakeError(ErrorCode::Corrupt, "\"GlobalCamos\" needs a \"GlobalCamos\" list");
  }
  ke_CustomizerData data;
  for (const json& entry : customizer["Weapons"]) {
    // Both vectors grow before ReadWeapon runs and neither grows during it, so the two references
    // stay valid. Adding to one vector alone would pair weapons with the wrong settings in
    // GetModel.
    ReadWeapon(entry, data.Weapons.emplace_back(), data.Models.emplace_back());
  }
  for (const json& entry : globalCamos["GlobalCamos"]) {
    GlobalCamo camo;
    camo.Name = JsonField(entry, "Name", "");
    camo.Preview = TextureNamed(JsonField(entry, "Preview", ""), PreviewSize);
    camo.Price = JsonField<std::int32_t>(entry, "Price", 0);
    camo.Description = JsonField(entry, "Description", "");
    // Each entry is kept, even one without a name, because its position is the number that
    // GlobalID refers to.
    data.GlobalCamos.push_back(std::move(camo));
  }
  return data;
}

ke_CustomizerData* ke_CustomizerData::Instance() {
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  if (engine == nullptr) return nullptr;
  auto& statics = engine->Statics<CustomizerStatics>();
  if (statics.instance) return statics.instance.get();
  auto customizer = engine->GetResources().LoadJson(CustomizerAsset);
  auto camos = engine->GetResources().LoadJson(GlobalCamosAsset);
  // The first asset that failed to load supplies the error; Parse runs only when both are there.
  Result<ke_CustomizerData> parsed = !customizer ? Result<ke_CustomizerData>(customizer.Err())
                                     : !camos    ? Result<ke_CustomizerData>(camos.Err())
                                                 : Parse(customizer.Value(), camos.Value());
  if (!parsed) {
    // A failure is not remembered as a result: each later call tries to load again, but only the
    // first failure is logged.
    if (!statics.reported) {
      engine->GetLog().Error("Customizer data not loaded: " + parsed.ErrorText());
      statics.reported = true;
    }
    return nullptr;
  }
  statics.instance = std::make_unique<ke_CustomizerData>(std::move(parsed).Value());
  return statics.instance.get();
}

ke_CustomizerData& ke_CustomizerData::Install(engine::Engine& engine, ke_CustomizerData data) {
  auto& statics = engine.Statics<CustomizerStatics>();
  // Any earlier data is destroyed here, and with it every pointer obtained from it. Data installed
  // before the first Instance call keeps the assets from being read at all.
  statics.instance = std::make_unique<ke_CustomizerData>(std::move(data));
  return *statics.instance;
}

// An exact, case-sensitive match; of two records with the same name the first is returned.
CustomizerInfo* ke_CustomizerData::GetWeapon(std::string_view weaponName) {
  const auto it = std::find_if(Weapons.begin(), Weapons.end(),
                               [weaponName](const CustomizerInfo& w) { return w.WeaponName == weaponName; });
  return it == Weapons.end() ? nullptr : &*it;
}

const WeaponModelSettings* ke_CustomizerData::GetModel(std::string_view weaponName) const {
  // The search goes through Weapons because the settings carry no name; the second bound covers a
  // Models list shorter than Weapons.
  for (std::size_t i = 0; i < Weapons.size() && i < Models.size(); ++i) {
    if (Weapons[i].WeaponName == weaponName) return &Models[i];
  }
  return nullptr;
}

GlobalCamo* ke_CustomizerData::GetGlobalCamo(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= GlobalCamos.size()) return nullptr;
  return &GlobalCamos[static_cast<std::size_t>(index)];
}

CustomizerSelection ke_CustomizerData::GetSelection(engine::Engine& engine, std::string_view weaponName) {
  const std::string key = std::string(SelectionKeyPrefix) + std::string(weaponName);
  const std::string text = engine.StoredSettings().GetString(key);
  // No saved text is the normal case of an untouched weapon, so it yields all zeros without a
  // warning.
  if (text.empty()) return {};
  if (auto selection = ParseSelection(text)) return *selection;
  // The unreadable text stays in the settings until the next SaveSelection for this weapon, so the
  // warning repeats on each read.
  engine.GetLog().Warning("The saved customization of \"" + std::string(weaponName) +
                          "\" is not five numbers; the weapon starts from its first entries.");
  return {};
}

Status ke_CustomizerData::SaveSelection(engine::Engine& engine, std::string_view weaponName,
                                        const CustomizerSelection& selection) {
  std::string text;
  // Writes exactly the form ParseSelection accepts: {1, 0, 2, 0, 3} becomes "1,0,2,0,3", with no
  // spaces and no trailing comma.
  for (std::size_t i = 0; i < SelectionSize; ++i) {
    if (i > 0) text += ',';
    text += std::to_string(selection[i]);
  }
  return engine.StoredSettings().SetString(std::string(SelectionKeyPrefix) + std::string(weaponName), text);
}

}  // namespace rask
