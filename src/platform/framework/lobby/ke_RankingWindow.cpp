/*
 * Shows or hides the panel and tracks this in a flag, which changes even when no Window is set.
 */
#include "platform/framework/lobby/ke_RankingWindow.h"

#include "platform/engine/Engine.h"

namespace rask {

void ke_RankingWindow::Open() {
  if (auto* window = Window.Get()) window->SetActive(true);
  if (!open) GetEngine().GetLog().Info("Ranking window opened");
  open = true;
}

void ke_RankingWindow::Close() {
  if (auto* window = Window.Get()) window->SetActive(false);
  open = false;
}

}  // namespace rask
