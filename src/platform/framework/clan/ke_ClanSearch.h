#pragma once
// The framework's clan search: finds clans by a part of their name and, when
// asked to show the results, opens its window with a row per clan found
// (ResultRowTemplate under ResultList; the row's ke_ClanSearchResult, in
// ke_ClanSearchResult.h, is Set).
// A player in no clan can join a clan from its row. A new search replaces
// one in flight.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/framework/clan/RowList.h"
#include "platform/framework/clan/ke_ClanMember.h"

namespace rask {

class ke_ClanSearch : public engine::Component {
 public:
  // ---- set by the scene ----
  engine::Ref<engine::ui::InputField> SearchInput;
  engine::Ref<engine::GameObject> ResultsWindow;
  engine::Ref<engine::GameObject> ResultList;
  engine::Ref<engine::ui::Text> MessageText;
  engine::Prefab ResultRowTemplate;
  float RowSpacing = 70.0F;
  // Rows shown at most; the server may find more.
  std::size_t MaxRows = 8;

  // ---- state ----
  bool isRequesting = false;

  // The clan search of the loaded scenes, or none.
  static ke_ClanSearch* Instance();

  // Searches for clanName (shown in the input); with showResults, the
  // results window opens and lists what was found.
  void Search(std::string clanName, bool showResults);
  // The search button: the input's text.
  void SearchFromInput();
  void CloseResults();
  void Join(const ke_ClanSummary& clan);

  const std::vector<ke_ClanSummary>& Results() const { return results; }
  const std::vector<engine::GameObject*>& Rows() const { return rows.Rows(); }

 protected:
  void OnDisable() override;

 private:
  engine::Task SearchClans(std::string clanName, bool showResults);
  engine::Task JoinClan(ke_ClanSummary clan);
  void ShowMessage(std::string text);

  std::vector<ke_ClanSummary> results;
  RowList rows;
};

}  // namespace rask
