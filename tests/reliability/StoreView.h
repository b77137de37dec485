#pragma once
// A read-only look at a server's store from outside the server, the same for
// SQLite and PostgreSQL: query parameters are written $1, $2, ... (both
// dialects read them), every value comes back as text.

#include <optional>
#include <string>
#include <vector>

namespace rask::testing {

using StoreRows = std::vector<std::vector<std::string>>;

class StoreView {
 public:
  virtual ~StoreView() = default;
  // The rows of a query, NULL as "NULL"; none when the query fails.
  virtual std::optional<StoreRows> Rows(const std::string& sql,
                                        const std::vector<std::string>& params = {}) const = 0;
  // The store's own consistency check: "ok" when sound.
  virtual std::string IntegrityCheck() const = 0;

  // The first column of the first row, or none.
  std::optional<std::string> Value(const std::string& sql,
                                   const std::vector<std::string>& params = {}) const {
    auto rows = Rows(sql, params);
    if (!rows || rows->empty() || rows->front().empty()) return std::nullopt;
    return rows->front().front();
  }
};

}  // namespace rask::testing
