#pragma once
// The support-ticket panel of the login scene, assembled in code: a narrow
// panel at the right edge that slides in and out (ke_UserSupport), the
// button that slides it, and the cover shown while nobody is signed in.
// The login scene builds it onto its canvas; these are the paths of what a
// player presses or reads, below that canvas.

#include <string>

#include "platform/engine/Engine.h"

namespace rask {

class ke_LoginPro;
class ke_UserSupport;

struct SupportPanelPaths {
  // Relative to the parent given to BuildSupportPanel.
  static constexpr const char* ShowButton = "SupportButton";
  static constexpr const char* Panel = "Support";
  static constexpr const char* Title = "Support/Title";
  static constexpr const char* Content = "Support/Content";
  static constexpr const char* SubmitButton = "Support/SubmitButton";
  static constexpr const char* ReplyWindow = "Support/ReplyWindow";
  static constexpr const char* Message = "Support/ReplyWindow/Message";
  static constexpr const char* Reply = "Support/ReplyWindow/Reply";
  static constexpr const char* CloseButton = "Support/ReplyWindow/CloseButton";
  static constexpr const char* Loading = "Support/Loading";
  static constexpr const char* LoginBlock = "Support/LoginBlock";
};

// Builds the panel under parent (the login scene's canvas). With a login
// controller, its sign-in and sign-out notifications reach the panel's
// OnLogin and OnLogOut. Call it from the login scene's builder (or inside
// an Engine::BuildBatch), so the panel wakes up with its fields set.
ke_UserSupport& BuildSupportPanel(engine::Engine& engine, engine::GameObject& parent,
                                  ke_LoginPro* login = nullptr);

}  // namespace rask
