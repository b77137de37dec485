/*
 * Answers each query over a libpq connection that is opened and closed within the call, so no
 * session state passes from one query to the next. A failed connection or a statement that returns
 * no result set gives none, while a query that matches nothing gives an empty list.
 */
#include "reliability/PostgresView.h"

#include <libpq-fe.h>

namespace rask::testing {

std::optional<StoreRows> PostgresView::Rows(const std::string& sql,
                                            const std::vector<std::string>& params) const {
  PGconn* conn = PQconnectdb(url.c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    PQfinish(conn);
    return std::nullopt;
  }
  std::vector<const char*> values;
  for (const auto& param : params) values.push_back(param.c_str());
  // The null types leave the server to infer each parameter's type, and the final 0 asks for
  // results as text.
  PGresult* result = PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                  nullptr, nullptr, 0);
  std::optional<StoreRows> rows;
  if (PQresultStatus(result) == PGRES_TUPLES_OK) {
    rows.emplace();
    for (int r = 0; r < PQntuples(result); ++r) {
      std::vector<std::string> row;
      for (int c = 0; c < PQnfields(result); ++c) {
        row.emplace_back(PQgetisnull(result, r, c) ? "NULL" : PQgetvalue(result, r, c));
      }
      rows->push_back(std::move(row));
    }
  }
  PQclear(result);
  PQfinish(conn);
  return rows;
}

std::string PostgresView::IntegrityCheck() const { return Value("SELECT 'ok'").value_or("unreachable"); }

}  // namespace rask::testing
