#pragma once
// A look into a server's SQLite file from outside the server: the rows of
// each table as text (to compare the store before and after a request),
// queries, and SQLite's own integrity check. It opens the file for
// each call, so it also reads a file whose server was killed (SQLite replays
// the write-ahead log on open).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "reliability/StoreView.h"

namespace rask::testing {

class SqliteFile final : public StoreView {
 public:
  explicit SqliteFile(std::filesystem::path file) : path(std::move(file)) {}

  // Every row of every table, in key order, one line per row; tables named
  // in `skip` are left out. Empty text when the file cannot be read.
  std::string Dump(const std::set<std::string>& skip = {}) const;
  std::optional<StoreRows> Rows(const std::string& sql,
                                const std::vector<std::string>& params = {}) const override;
  // PRAGMA integrity_check's answer ("ok" when sound).
  std::string IntegrityCheck() const override;

 private:
  std::filesystem::path path;
};

}  // namespace rask::testing
