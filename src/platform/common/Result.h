#pragma once
// Expected failures travel as values: an operation that can fail for reasons
// outside the program (bad input, a missing file, a refused connection)
// returns Result<T> instead of throwing, so nothing unwinds across the frame
// loop or a task.

#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace rask {

enum class ErrorCode {
  Invalid,    // malformed input: too few parts, not a number, out of range
  NotFound,   // a key, file, record or resource that does not exist
  Io,         // the operating system refused a read or write
  Corrupt,    // stored data that does not have the expected form
  Transport,  // the network did not deliver
  Refused,    // the peer answered but said no
  Unsupported,
  Internal,
};

struct Error {
  ErrorCode Code = ErrorCode::Internal;
  std::string Text;
};

inline Error MakeError(ErrorCode code, std::string text) { return Error{code, std::move(text)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(Error error)
      : state(std::in_place_index<1>, std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool IsOk() const { return state.index() == 0; }
  // Not for Result<bool>: there `if (r)` or ASSERT_TRUE(r) would read as the
  // value and pass on a false one; such code spells out IsOk() or Value().
  explicit operator bool() const requires(!std::is_same_v<T, bool>) { return IsOk(); }

  T& Value() & {
    assert(IsOk());
    return std::get<0>(state);
  }
  const T& Value() const& {
    assert(IsOk());
    return std::get<0>(state);
  }
  T&& Value() && {
    assert(IsOk());
    return std::get<0>(std::move(state));
  }
  T ValueOr(T fallback) const { return IsOk() ? std::get<0>(state) : std::move(fallback); }

  const Error& Err() const {
    assert(!IsOk());
    return std::get<1>(state);
  }
  const std::string& ErrorText() const { return Err().Text; }

 private:
  std::variant<T, Error> state;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error err) : error(std::move(err)), failed(true) {}  // NOLINT(google-explicit-constructor)

  bool IsOk() const { return !failed; }
  explicit operator bool() const { return IsOk(); }
  const Error& Err() const {
    assert(failed);
    return error;
  }
  const std::string& ErrorText() const { return error.Text; }

 private:
  Error error;
  bool failed = false;
};

using Status = Result<void>;

inline Status Ok() { return {}; }

}  // namespace rask

// Propagation: the error of a failed Result leaves the enclosing function at
// once, as the error of that function's own Result (of any value type).
//
//   RASK_TRY(conn.Plain("BEGIN"));                       // any Result; its value is dropped
//   RASK_TRY_ASSIGN(auto rows, conn.Exec(sql, {id}));    // rows is the value (Rows, not Result)
//
// The expression is evaluated once, into a temporary with a name of its own,
// so the macros nest inside lambdas and repeat on one line without clashes.
// RASK_TRY is one statement; RASK_TRY_ASSIGN declares in the enclosing block,
// so it stands at block level and never as the body of an unbraced if. A
// lambda that uses either needs its Result return type spelled out.
//
// For plain functions only: they expand to `return`, which a coroutine
// rejects at compile time, so a task can never skip its co_return through them.
#define RASK_TRY_CONCAT_INNER(a, b) a##b
#define RASK_TRY_CONCAT(a, b) RASK_TRY_CONCAT_INNER(a, b)
#define RASK_TRY_NAME() RASK_TRY_CONCAT(rask_try_result_, __COUNTER__)

#define RASK_TRY(...) RASK_TRY_IMPL(RASK_TRY_NAME(), __VA_ARGS__)
#define RASK_TRY_IMPL(tmp, ...)                       \
  do {                                                \
    auto&& tmp = (__VA_ARGS__);                       \
    if (!tmp.IsOk()) return ::rask::Error(tmp.Err()); \
  } while (false)

#define RASK_TRY_ASSIGN(decl, ...) RASK_TRY_ASSIGN_IMPL(RASK_TRY_NAME(), decl, __VA_ARGS__)
#define RASK_TRY_ASSIGN_IMPL(tmp, decl, ...)        \
  auto&& tmp = (__VA_ARGS__);                       \
  if (!tmp.IsOk()) return ::rask::Error(tmp.Err()); \
  decl = std::forward<decltype(tmp)>(tmp).Value()
