/*
 * Reads a SQLite database file through a fresh connection per call. Open yields a handle that
 * closes itself, and Query runs one statement on it and turns its cells into text. Dump first
 * queries the table names and then each table, while IntegrityCheck goes through the base class's
 * Value, which comes back to Rows.
 */
#include "reliability/SqliteFile.h"

#include <sqlite3.h>

#include <memory>

namespace rask::testing {
namespace {

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

Db Open(const std::filesystem::path& path) {
  sqlite3* raw = nullptr;
  // Read and write: a file left by a killed server needs its log replayed.
  if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // A failed open usually still hands back a handle, which has to be closed; closing null does
    // nothing.
    sqlite3_close(raw);
    return nullptr;
  }
  sqlite3_busy_timeout(raw, 5000);
  return Db(raw);
}

std::optional<std::vector<std::vector<std::string>>> Query(sqlite3* db, const std::string& sql,
                                                           const std::vector<std::string>& params) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return std::nullopt;
  for (std::size_t i = 0; i < params.size(); ++i) {
    // Bind positions start at 1. SQLite takes $1 as a name and numbers names by first appearance,
    // so a query must mention $1 before $2.
    sqlite3_bind_text(statement, static_cast<int>(i + 1), params[i].data(),
                      static_cast<int>(params[i].size()), SQLITE_TRANSIENT);
  }
  std::vector<std::vector<std::string>> rows;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int c = 0; c < sqlite3_column_count(statement); ++c) {
      if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
        row.emplace_back("NULL");
        continue;
      }
      // Taking the bytes and their count keeps zero bytes inside a value; a number is converted to
      // its text form first.
      const auto* text = sqlite3_column_blob(statement, c);
      const int size = sqlite3_column_bytes(statement, c);
      row.emplace_back(static_cast<const char*>(text), static_cast<std::size_t>(size));
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(statement);
  // Rows read before an error are dropped, so a caller doesn't mistake a partial result for a
  // whole one.
  if (step != SQLITE_DONE) return std::nullopt;
  return rows;
}

}  // namespace

std::string SqliteFile::Dump(const std::set<std::string>& skip) const {
  const Db db = Open(path);
  if (!db) return {};
  const auto tables =
      Query(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", {});
  if (!tables) return {};
  std::string out;
  for (const auto& table : *tables) {
    const std::string& name = table[0];
    if (skip.count(name) != 0) continue;
    // Every table here has a rowid; its order is the order rows were kept in.
    const auto rows = Query(db.get(), "SELECT * FROM \"" + name + "\" ORDER BY rowid", {});
    out += "[" + name + "]\n";
    if (!rows) {
      out += "(unreadable)\n";
      continue;
    }
    for (const auto& row : *rows) {
      for (const auto& cell : row) {
        out += cell;
        // The separator keeps cells apart: "ab", "c" and "a", "bc" give different lines.
        out += '\x1f';
      }
      out += '\n';
    }
  }
  return out;
}

std::optional<StoreRows> SqliteFile::Rows(const std::string& sql,
                                          const std::vector<std::string>& params) const {
  const Db db = Open(path);
  if (!db) return std::nullopt;
  return Query(db.get(), sql, params);
}

std::string SqliteFile::IntegrityCheck() const {
  auto answer = Value("PRAGMA integrity_check");
  return answer ? *answer : "unreadable";
}

}  // namespace rask::testing
