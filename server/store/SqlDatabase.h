#pragma once
// The small SQL layer under SqlStore: one connection interface and one
// database interface that both backends implement, so the store's queries
// are written once. Queries use PostgreSQL's forms ($1, $2 ... parameters,
// "FOR UPDATE"); the SQLite backend translates them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/common/Result.h"

namespace rask::server::sql {

enum class Dialect { Sqlite, Postgres };

// A connection taken from its owner's pool; the end of the lease hands it back
// through Owner::Release (the owner makes the lease its friend).
template <class Owner, class Pooled>
struct PoolLease {
  Owner* owner = nullptr;
  std::unique_ptr<Pooled> conn;
  PoolLease(Owner* o, std::unique_ptr<Pooled> c) : owner(o), conn(std::move(c)) {}
  PoolLease(PoolLease&& other) noexcept
      : owner(std::exchange(other.owner, nullptr)), conn(std::move(other.conn)) {}
  PoolLease& operator=(PoolLease&&) = delete;
  PoolLease(const PoolLease&) = delete;
  PoolLease& operator=(const PoolLease&) = delete;
  ~PoolLease() {
    if (owner != nullptr && conn) owner->Release(std::move(conn));
  }
};

// A bound parameter. Texts are borrowed: they must outlive the Exec call.
using Value = std::variant<std::nullptr_t, std::int64_t, std::string_view>;

struct Row {
  std::vector<std::optional<std::string>> Cells;

  bool IsNull(std::size_t column) const { return column >= Cells.size() || !Cells[column].has_value(); }
  // The cell as text; empty for NULL.
  std::string Text(std::size_t column) const;
  // The cell as a whole number; 0 for NULL or text that is not a number.
  std::int64_t Int(std::size_t column) const;
  std::int32_t Int32(std::size_t column) const { return static_cast<std::int32_t>(Int(column)); }
};

struct Rows {
  std::vector<Row> List;
  std::int64_t Changed = 0;  // rows changed by an INSERT, UPDATE or DELETE

  bool Empty() const { return List.empty(); }
  const Row& First() const { return List.front(); }
};

// Why the last Exec failed, for the callers that react to it.
enum class Failure {
  None,
  Unique,     // a unique or primary-key constraint refused the row
  Retryable,  // deadlock, serialisation failure or lock time-out: run the transaction again
  Other,
};

// PostgreSQL cannot hold NUL or malformed UTF-8 in text; both backends refuse
// such parameters (Invalid error) so that they behave alike.
Status RefuseUnstorable(std::initializer_list<Value> params);

// One connection, used by one thread at a time.
class Connection {
 public:
  virtual ~Connection() = default;
  virtual Dialect Kind() const = 0;
  // Runs one statement with its parameters and returns its rows.
  virtual Result<Rows> Exec(std::string_view sql, std::initializer_list<Value> params) = 0;
  // The kind of the last failed Exec (None after a success).
  virtual Failure LastFailure() const = 0;
  // Holds a lock named by key until the current transaction ends. Writers that must
  // see each other's checks (clan roles, e-mail uniqueness) take the same key. SQLite
  // needs none: its writers are serialised already.
  virtual Status LockKey(std::int64_t key) = 0;
};

// How a unit of write work ends its transaction. RollBack still reports the
// caller's outcome (a refusal after a partial change); an error rolls back too.
enum class Finish { Commit, RollBack };
// A unit of work on one connection inside one transaction.
using WriteWork = std::function<Result<Finish>(Connection&)>;
using ReadWork = std::function<Status(Connection&)>;

class Database {
 public:
  virtual ~Database() = default;
  virtual Dialect Kind() const = 0;
  // Runs work in a write transaction, again from the start when the backend reports a
  // retryable conflict (a bounded number of times).
  virtual Status RunWrite(const WriteWork& work) = 0;
  // One statement as its own transaction (no BEGIN/COMMIT round trips), rerun on a
  // retryable conflict: the cheap path for writes that are a single statement.
  virtual Result<Rows> WriteOne(std::string_view sql, std::initializer_list<Value> params) = 0;
  // One read statement on its own.
  virtual Result<Rows> ReadOne(std::string_view sql, std::initializer_list<Value> params) = 0;
  // Runs work in a read-only transaction that sees one consistent snapshot.
  virtual Status RunRead(const ReadWork& work) = 0;
  // Runs body with this thread's writes gathered into one transaction that
  // commits before it returns (see Store::RunBatch). By default each write
  // commits on its own.
  virtual Status RunBatch(const std::function<void()>& body) {
    body();
    return Ok();
  }
  virtual bool GathersWrites() const { return false; }
  // How many threads may usefully run batches at once (see Store::BatchLanes).
  virtual int BatchLanes() const { return 1; }
  // The most writes one batch should hold (0: no limit; see Store::BatchLimit).
  virtual std::size_t BatchLimit() const { return 0; }
  // Runs work with the schema lock held (across processes and nodes) and outside any
  // transaction, so that migrations can manage their own.
  virtual Status RunExclusive(const ReadWork& work) = 0;
};

}  // namespace rask::server::sql
