#pragma once
// The framework's top-clans list: the clans with the best scores, from the
// server's clan ranking, refreshed whenever the list is enabled. Each clan
// gets a row from RowTemplate under List whose ITopClanRow components are
// Set with the clan's name, member count and score as texts.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/engine/ui/Text.h"
#include "platform/framework/clan/RowList.h"
#include "platform/framework/clan/ke_ClanMember.h"

namespace rask {

class ITopClanRow {
 public:
  virtual ~ITopClanRow() = default;
  virtual void Set(const std::string& Name, const std::string& Members, const std::string& Score) = 0;
};

class ke_TopClans : public engine::Component {
 public:
  // ---- set by the scene ----
  engine::Ref<engine::GameObject> List;
  engine::Ref<engine::ui::Text> MessageText;
  engine::Prefab RowTemplate;
  float RowSpacing = 70.0F;
  std::size_t MaxRows = 8;

  const std::vector<ke_ClanSummary>& Clans() const { return clans; }
  const std::vector<engine::GameObject*>& Rows() const { return rows.Rows(); }

  void Refresh();

 protected:
  void OnEnable() override;

 private:
  engine::Task FetchTopClans();

  std::vector<ke_ClanSummary> clans;
  RowList rows;
};

}  // namespace rask
