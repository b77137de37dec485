#include "account/ke_VeynLoadingWindow.h"

namespace rask {

namespace {
struct LoadingWindowStatics {
  engine::Ref<ke_VeynLoadingWindow> Instance;
};
}  // namespace

ke_VeynLoadingWindow* ke_VeynLoadingWindow::Instance() {
  engine::Engine* current = engine::Engine::CurrentOrNull();
  if (current == nullptr) return nullptr;
  auto& statics = current->Statics<LoadingWindowStatics>();
  if (!statics.Instance) {
    // The overlay's own object may be hidden by its parent while the scene
    // shows another layer, so inactive objects count.
    statics.Instance = current->FindObjectOfType<ke_VeynLoadingWindow>(true);
  }
  return statics.Instance.Get();
}

void ke_VeynLoadingWindow::SetActive(bool active) {
  if (content) content->SetActive(active);
}

void ke_VeynLoadingWindow::SetText(const std::string& text) {
  if (middleText) middleText->SetText(text);
}

bool ke_VeynLoadingWindow::isShowing() const { return content && content->ActiveInHierarchy(); }

}  // namespace rask
