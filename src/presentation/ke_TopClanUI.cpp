#include "presentation/ke_TopClanUI.h"

#include "platform/framework/clan/ke_ClanSearch.h"

namespace rask {

void ke_TopClanUI::Set(const std::string& Name, const std::string& Members, const std::string& Score) {
  if (auto* name = NameText.Get()) name->SetText(Name);
  // The 20 is the text the row has always shown, whatever a clan's real limit.
  if (auto* members = MembersText.Get()) members->SetText("<b>" + Members + "</b> / 20 MEMBERS");
  if (auto* score = ScoreText.Get()) score->SetText(Score);
}

void ke_TopClanUI::OnClick() {
  ke_ClanSearch* search = ke_ClanSearch::Instance();
  if (search == nullptr) return;
  search->Search(NameText ? NameText->GetText() : std::string(), true);
}

}  // namespace rask
