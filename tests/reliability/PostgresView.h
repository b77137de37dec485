#pragma once
// The store of a `rask serve` on PostgreSQL, seen through a libpq
// connection of its own.

#include <string>

#include "reliability/StoreView.h"

namespace rask::testing {

class PostgresView final : public StoreView {
 public:
  explicit PostgresView(std::string url) : url(std::move(url)) {}
  std::optional<StoreRows> Rows(const std::string& sql,
                                const std::vector<std::string>& params = {}) const override;
  // PostgreSQL keeps its own consistency; "ok" when the database answers.
  std::string IntegrityCheck() const override;

 private:
  std::string url;
};

}  // namespace rask::testing
