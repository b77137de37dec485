// Coins, the coin ledger, coin-pack receipts and shop purchases.
//
// A balance change is one conditional UPDATE (the condition keeps the total
// inside 0..2^31-1), so concurrent changes on one account never lose an
// update or pass below zero on either backend; the ledger line is written in
// the same transaction.
#include "server/store/SqlStore.h"

namespace rask::server {

using sql::Connection;

namespace {

// Held as a 64-bit value so that sums and bounds built from it are computed in 64 bits and cannot
// overflow at the 32-bit edge.
constexpr std::int64_t kInt32Max = 2147483647;

}  // namespace

// Writes through the caller's connection, so the line is committed or dropped together with the
// balance change it describes. The balance passed in must be the one after delta was applied. A
// zero delta is not filtered here; callers that want no line for it must skip the call.
Status SqlStore::Ledger(Connection& conn, std::int32_t id, std::int64_t delta, std::int32_t balance,
                        std::string_view cause, std::string_view reference) {
  RASK_TRY(
      conn.Exec("INSERT INTO coin_ledger (account_id, delta, balance, cause, reference, at)"
                " VALUES ($1, $2, $3, $4, $5, $6)",
                {std::int64_t{id}, delta, std::int64_t{balance}, cause, reference, Now()}));
  return Ok();
}

// Adds delta, which may be negative, or refuses it and leaves the balance as it was. Both paths
// below apply the same rules and give the same outcomes; they differ in the number of statements.
// The returned balance is the new one when Applied and the current one when refused.
Result<CoinResult> SqlStore::ChangeCoins(std::int32_t id, std::int64_t delta, std::string_view cause,
                                         std::string_view reference) {
  // Accepts -2147483648 to 2147483647. The lower bound is written as -kInt32Max - 1 because the
  // negative range reaches one further than the positive.
  const bool inRange = delta >= -kInt32Max - 1 && delta <= kInt32Max;
  // A zero delta takes the general path, which answers with the balance but writes no ledger line;
  // the combined statement would always insert one.
  if (db->Kind() == sql::Dialect::Postgres && inRange && delta != 0) {
    // PostgreSQL changes the balance and writes the ledger line in one statement: one
    // round trip, and the row lock is held for that statement only, which is what
    // decides the rate of many changes to one account.
    RASK_TRY_ASSIGN(const auto done,
                    db->WriteOne("WITH changed AS (UPDATE accounts SET coins = coins + CAST($2 AS BIGINT)"
                                 " WHERE id = $1 AND coins + CAST($2 AS BIGINT) >= 0"
                                 " AND coins + CAST($2 AS BIGINT) <= $3 RETURNING coins)"
                                 " INSERT INTO coin_ledger (account_id, delta, balance, cause, reference, at)"
                                 " SELECT $1, $2, coins, $4, $5, $6 FROM changed RETURNING balance",
                                 {std::int64_t{id}, delta, kInt32Max, cause, reference, Now()}));
    // The INSERT selects from the changed row, so an empty result means that neither the balance
    // nor the ledger was touched.
    if (!done.Empty()) return CoinResult{CoinOutcome::Applied, done.First().Int32(0)};
    RASK_TRY_ASSIGN(const auto current,
                    db->ReadOne("SELECT coins FROM accounts WHERE id = $1", {std::int64_t{id}}));
    if (current.Empty()) return CoinResult{CoinOutcome::NotFound, 0};
    // The sign is enough to name the reason: from a balance within its range, adding can only
    // break the upper bound and taking only the lower. With 100 coins, a delta of -150 would give
    // -50 and returns Insufficient with 100.
    return CoinResult{delta > 0 ? CoinOutcome::Overflow : CoinOutcome::Insufficient,
                      current.First().Int32(0)};
  }
  return Write<CoinResult>([&](Connection& conn, bool&) -> Result<CoinResult> {
    // A delta beyond the 32-bit range can only be refused; keeping it out of the SQL also
    // keeps the arithmetic there inside 64 bits.
    if (inRange) {
      // The check and the addition are in one UPDATE, so no separate read can go stale between
      // them. No returned row means a missing account or a broken bound, which the read further
      // down tells apart.
      RASK_TRY_ASSIGN(
          const auto done,
          conn.Exec("UPDATE accounts SET coins = coins + CAST($2 AS BIGINT)"
                    " WHERE id = $1 AND coins + CAST($2 AS BIGINT) >= 0 AND coins + CAST($2 AS BIGINT) <= $3"
                    " RETURNING coins",
                    {std::int64_t{id}, delta, kInt32Max}));
      if (!done.Empty()) {
        const std::int32_t balance = done.First().Int32(0);
        if (delta != 0) RASK_TRY(Ledger(conn, id, delta, balance, cause, reference));
        return CoinResult{CoinOutcome::Applied, balance};
      }
    }
    RASK_TRY_ASSIGN(const auto current,
                    conn.Exec("SELECT coins FROM accounts WHERE id = $1", {std::int64_t{id}}));
    if (current.Empty()) return CoinResult{CoinOutcome::NotFound, 0};
    const std::int32_t coins = current.First().Int32(0);
    return CoinResult{delta > 0 ? CoinOutcome::Overflow : CoinOutcome::Insufficient, coins};
  });
}

// Replaces the balance with a fixed total, and records the difference so that the ledger still
// adds up.
Result<CoinResult> SqlStore::SetCoins(std::int32_t id, std::int32_t total, std::string_view cause) {
  if (total < 0) return MakeError(ErrorCode::Invalid, "a coin total cannot be negative");
  return Write<CoinResult>([&](Connection& conn, bool&) -> Result<CoinResult> {
    // The row must stay locked from this read to the UPDATE. If another change slipped in between,
    // the ledger delta worked out from the old value would be wrong.
    RASK_TRY_ASSIGN(const auto current,
                    conn.Exec("SELECT coins FROM accounts WHERE id = $1 FOR UPDATE", {std::int64_t{id}}));
    if (current.Empty()) return CoinResult{CoinOutcome::NotFound, 0};
    const std::int64_t old = current.First().Int(0);
    // Setting the same total again counts as Applied but writes nothing, so repeated calls do not
    // fill the ledger.
    if (old == total) return CoinResult{CoinOutcome::Applied, total};
    RASK_TRY(
        conn.Exec("UPDATE accounts SET coins = $2 WHERE id = $1", {std::int64_t{id}, std::int64_t{total}}));
    // Going from 500 to 200 records a delta of -300 with balance 200.
    RASK_TRY(Ledger(conn, id, total - old, total, cause, ""));
    return CoinResult{CoinOutcome::Applied, total};
  });
}

// Credits a coin pack at most once per transaction id. The receipt row, the new balance and the
// ledger line are written in one transaction, so a call that fails midway can be repeated.
Result<CoinResult> SqlStore::CreditReceipt(std::int32_t id, const CoinPackReceipt& receipt) {
  if (receipt.TransactionId.empty()) return MakeError(ErrorCode::Invalid, "a receipt needs a transaction id");
  if (receipt.Coins < 0) return MakeError(ErrorCode::Invalid, "a coin pack cannot take coins");
  return Write<CoinResult>([&](Connection& conn, bool& commit) -> Result<CoinResult> {
    // The row lock orders concurrent credits of one account; the unique transaction id
    // orders credits of one receipt wherever they come from.
    RASK_TRY_ASSIGN(const auto current,
                    conn.Exec("SELECT coins FROM accounts WHERE id = $1 FOR UPDATE", {std::int64_t{id}}));
    // Tested before the receipt is recorded, so an unknown account does not use up the transaction
    // id.
    if (current.Empty()) return CoinResult{CoinOutcome::NotFound, 0};
    const std::int64_t old = current.First().Int(0);
    // The insert claims the transaction id, and no returned row means it was claimed before. The
    // conflict is on that id alone, so a receipt already credited to another account is refused
    // here as well.
    RASK_TRY_ASSIGN(
        const auto recorded,
        conn.Exec("INSERT INTO coin_receipts (transaction_id, account_id, product_id, coins, receipt, at)"
                  " VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (transaction_id) DO NOTHING RETURNING "
                  "transaction_id",
                  {receipt.TransactionId, std::int64_t{id}, receipt.ProductId, std::int64_t{receipt.Coins},
                   receipt.Receipt, Now()}));
    if (recorded.Empty()) return CoinResult{CoinOutcome::AlreadyCredited, static_cast<std::int32_t>(old)};
    // Computed in 64 bits, so the test below sees the true sum. With 2147483600 coins, a pack of
    // 100 gives 2147483700, which is above the limit, and the old balance is returned.
    const std::int64_t balance = old + receipt.Coins;
    if (balance > kInt32Max) {
      commit = false;  // forget the receipt row so that the purchase can be credited later
      return CoinResult{CoinOutcome::Overflow, static_cast<std::int32_t>(old)};
    }
    RASK_TRY(conn.Exec("UPDATE accounts SET coins = $2 WHERE id = $1", {std::int64_t{id}, balance}));
    RASK_TRY(Ledger(conn, id, receipt.Coins, static_cast<std::int32_t>(balance), "receipt",
                    receipt.TransactionId));
    return CoinResult{CoinOutcome::Applied, static_cast<std::int32_t>(balance)};
  });
}

// Newest lines first, by id rather than by time, so entries written at the same moment still have
// a fixed order.
Result<std::vector<LedgerEntry>> SqlStore::CoinLedger(std::int32_t id, int limit) {
  return Read<std::vector<LedgerEntry>>([&](Connection& conn) -> Result<std::vector<LedgerEntry>> {
    RASK_TRY_ASSIGN(const auto rows,
                    conn.Exec("SELECT id, account_id, delta, balance, cause, reference, at FROM coin_ledger"
                              " WHERE account_id = $1 ORDER BY id DESC LIMIT $2",
                              {std::int64_t{id}, store_detail::ClampLimit(limit)}));
    std::vector<LedgerEntry> out;
    for (const auto& row : rows.List) {
      out.push_back(LedgerEntry{row.Int(0), row.Int32(1), row.Int(2), row.Int32(3), row.Text(4), row.Text(5),
                                row.Int(6)});
    }
    return out;
  });
}

// Sums only the gains and does not offset losses: +100, -40 and +50 give 150. The cause strings
// come from the callers of ChangeCoins and SetCoins and must match these two exactly to be
// counted; credits recorded as "receipt" are left out. An entry made exactly at since is included.
Result<std::int64_t> SqlStore::ClientCoinGainsSince(std::int32_t id, std::int64_t since) {
  RASK_TRY_ASSIGN(const auto rows,
                  db->ReadOne("SELECT COALESCE(SUM(delta), 0) FROM coin_ledger WHERE account_id = $1"
                              " AND at >= $2 AND delta > 0 AND cause IN ('set', 'change')",
                              {std::int64_t{id}, since}));
  return rows.Empty() ? std::int64_t{0} : rows.First().Int(0);
}

// Only records the flag; no balance is changed. An At of 0 stands for the current time.
Status SqlStore::FlagCoins(const CoinFlag& flag) {
  RASK_TRY(
      db->WriteOne("INSERT INTO coin_flags (account_id, coins_before, coins_asked, address, at)"
                   " VALUES ($1, $2, $3, $4, $5)",
                   {std::int64_t{flag.AccountId}, flag.CoinsBefore, flag.CoinsAsked, flag.Address,
                    flag.At != 0 ? flag.At : Now()}));
  return Ok();
}

Result<std::vector<CoinFlag>> SqlStore::ListCoinFlags(int limit) {
  // The left join keeps flags whose account row no longer exists and gives them an empty name. An
  // inner join would drop them silently.
  RASK_TRY_ASSIGN(
      const auto rows,
      db->ReadOne("SELECT f.id, f.account_id, COALESCE(a.name, ''), f.coins_before, f.coins_asked,"
                  " f.address, f.at FROM coin_flags f LEFT JOIN accounts a ON a.id = f.account_id"
                  " ORDER BY f.id DESC LIMIT $1",
                  {store_detail::ClampLimit(limit)}));
  std::vector<CoinFlag> out;
  for (const auto& row : rows.List) {
    out.push_back(
        CoinFlag{row.Int(0), row.Int32(1), row.Text(2), row.Int(3), row.Int(4), row.Text(5), row.Int(6)});
  }
  return out;
}

// Pays for an item and replaces the purchases line in one step. The caller builds newLine from
// expectedOldLine, so the write goes through only if the stored line is still that one; otherwise
// a purchase made in between would be overwritten and lost.
Result<ShopResult> SqlStore::BuyItem(std::int32_t id, std::string_view expectedOldLine,
                                     std::string_view newLine, std::int32_t price,
                                     std::string_view itemReference) {
  if (price < 0) return MakeError(ErrorCode::Invalid, "a price cannot be negative");
  return Write<ShopResult>([&](Connection& conn, bool&) -> Result<ShopResult> {
    // One statement checks the list and the coins and applies both, so two purchases
    // racing on one account cannot both pass.
    RASK_TRY_ASSIGN(
        const auto done,
        conn.Exec("UPDATE accounts SET coins = coins - CAST($2 AS BIGINT), purchases = $3"
                  " WHERE id = $1 AND purchases = $4 AND coins >= CAST($2 AS BIGINT) RETURNING coins",
                  {std::int64_t{id}, std::int64_t{price}, newLine, expectedOldLine}));
    if (!done.Empty()) {
      const std::int32_t balance = done.First().Int32(0);
      // Buying at 30 with 100 coins leaves 70 and records -30. A free item changes the purchases
      // line but writes no ledger line.
      if (price != 0) RASK_TRY(Ledger(conn, id, -std::int64_t{price}, balance, "shop", itemReference));
      return ShopResult{ShopOutcome::Bought, balance};
    }
    RASK_TRY_ASSIGN(const auto current,
                    conn.Exec("SELECT coins, purchases FROM accounts WHERE id = $1", {std::int64_t{id}}));
    if (current.Empty()) return ShopResult{ShopOutcome::NotFound, 0};
    const auto& row = current.First();
    // The line is tested first, so when both conditions fail the answer is LineChanged. The
    // caller's view of the purchases is out of date then, and must be read again before the price
    // matters.
    const auto outcome =
        row.Text(1) != expectedOldLine ? ShopOutcome::LineChanged : ShopOutcome::Insufficient;
    return ShopResult{outcome, row.Int32(0)};
  });
}

}  // namespace rask::server
