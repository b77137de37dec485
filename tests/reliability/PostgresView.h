#pragma once
// The store of a `rask serve` on PostgreSQL, seen through a libpq
// connection of its own.

#include <string>
#include <utility>

#include "reliability/StoreView.h"

namespace rask::testing {

class PostgresView final : public StoreView {
 public:
  explicit PostgresView(std::string databaseUrl) : url(std::move(databaseUrl)) {}
  std::optional<StoreRows> Rows(const std::string& sql,
                                const std::vector<std::string>& params = {}) const override;
  // PostgreSQL keeps its own consistency; "ok" when the database answers.
  std::string IntegrityCheck() const override;

 private:
  std::string url;
};

}  // namespace rask::testing
