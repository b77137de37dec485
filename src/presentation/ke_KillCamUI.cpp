/*
 * Fills the panel in one pass from the killer's name and the gun's number. Show looks the weapon
 * up in the game data, strips the dead mark from the name, and uses the cleaned name both for
 * display and to find the actor whose health HealthLine reads. Each linked label is rewritten on
 * every call, with an empty text where data is missing, so nothing of an earlier kill remains.
 */
#include "presentation/ke_KillCamUI.h"

#include <cmath>
#include <string>

#include "platform/engine/ui/TextCase.h"
#include "platform/framework/ke_GameData.h"
#include "platform/framework/match/ke_GameManager.h"
#include "platform/framework/match/ke_Health.h"
#include "presentation/TextFormat.h"
#include "presentation/ke_GameTexts.h"

namespace rask {

namespace {

constexpr std::string_view DeadMark = "(die)";

std::string WithoutDeadMark(std::string_view killer) {
  std::string out(killer);
  // The search resumes where the mark was cut, because the rest has moved up to that place:
  // "(die)(die)Bot" loses both marks and becomes "Bot".
  for (std::size_t at = out.find(DeadMark); at != std::string::npos; at = out.find(DeadMark, at)) {
    out.erase(at, DeadMark.size());
  }
  return out;
}

// The killer's health as the panel shows it; empty when it cannot be read.
std::string HealthLine(const TROVPlayer& actor) {
  engine::GameObject* object = actor.Actor.Get();
  if (object == nullptr) return {};
  float health = 0.0F;
  // Players and bots keep their health in different components, so the flag decides which one to
  // look for.
  if (actor.isRealPlayer) {
    const auto* component = object->GetComponent<ke_PlayerHealthManager>();
    if (component == nullptr) return {};
    health = component->health;
  } else {
    const auto* component = object->GetComponent<ke_AIHealth>();
    if (component == nullptr) return {};
    health = component->health;
  }
  // Far outside what an int holds, the conversion would be undefined.
  if (!std::isfinite(health) || std::fabs(health) > 1e9F) return {};
  // Rounds down, so 37.8 shows as 37 and 0.4 as 0.
  return FormatText("HEALTH: {0}", {std::to_string(static_cast<long long>(std::floor(health)))});
}

}  // namespace

void ke_KillCamUI::Show(std::string_view killer, std::int32_t gunID) {
  const ke_GameData* data = ke_GameData::Instance();
  const ke_GunInfo* weapon = data != nullptr ? data->GetWeapon(gunID) : nullptr;
  if (auto* image = GunImage.Get()) image->SetSprite(weapon != nullptr ? weapon->GunIcon : nullptr);
  if (auto* label = GunNameText.Get())
    label->SetText(weapon != nullptr ? engine::ui::ToUpperText(weapon->Name) : std::string());

  const std::string name = WithoutDeadMark(killer);
  if (auto* label = KillerNameText.Get()) label->SetText(name);
  if (auto* label = KillCamSpectatingText.Get()) {
    // The upper-case copy is a temporary that lives until the whole statement ends, so the views
    // passed to FormatText stay valid during the call.
    label->SetText(FormatText("<size=8>{0}:</size>\n{1}",
                              {engine::ui::ToUpperText(ke_GameTexts::Instance().Spectating), name}));
  }

  auto* health = KillerHealthText.Get();
  // Health comes last so that this return skips nothing but the actor lookup.
  if (health == nullptr) return;
  ke_GameManager* manager = ke_GameManager::Instance();
  const TROVPlayer* actor = manager != nullptr ? manager->FindActor(name) : nullptr;
  health->SetText(actor != nullptr ? HealthLine(*actor) : std::string());
}

}  // namespace rask
