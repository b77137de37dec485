/*
 * Carries an attachment's authored values onto its gun when the model is enabled. Configure only
 * stores them; the gun sees them at the next OnEnable, and OnDisable withdraws the additive part.
 */
#include "customization/ke_AttachmentGunModifier.h"

namespace rask {

namespace {
// Length of a content fire sound; nothing is heard, the name is what counts.
constexpr float FireSoundSeconds = 0.4F;
}  // namespace

void ke_AttachmentGunModifier::Configure(const GunModifierSettings& authored) {
  OverrideAimPosition = authored.OverrideAimPosition;
  disableScope = authored.disableScope;
  AimPosition = authored.AimPosition;
  extraZoom = authored.extraZoom;
  OverrdieFireSound = authored.OverrdieFireSound;
  FireSound = authored.FireSound.empty()
                  ? nullptr
                  : std::make_shared<engine::AudioClip>(authored.FireSound, FireSoundSeconds);
  extraDamage = authored.extraDamage;
  extraSpread = authored.extraSpread;
  AddBullets = authored.AddBullets;
  ExtraBullets = authored.ExtraBullets;
}

void ke_AttachmentGunModifier::OnEnable() {
  ke_FirstPersonGun* gun = m_Gun.Get();
  if (gun == nullptr) return;
  if (OverrideAimPosition) {
    gun->AimPosition = AimPosition;
    if (auto* overlay = gun->GetComponent<ke_SniperScopeOverlay>()) overlay->SetEnabled(!disableScope);
  }
  if (OverrdieFireSound) gun->FireSound = FireSound;
  // Written even when 0, so that the damage of a previously shown attachment does not remain.
  gun->ExtraDamage = extraDamage;
  // The additions are registered under this component's address, the key by which OnDisable
  // removes them. With AddBullets off, ExtraBullets counts as 0.
  gun->ApplyModifier(this, GunModifierValues{AddBullets ? ExtraBullets : 0, extraZoom, extraSpread});
}

void ke_AttachmentGunModifier::OnDisable() {
  if (ke_FirstPersonGun* gun = m_Gun.Get()) gun->RemoveModifier(this);
}

}  // namespace rask
