// Sign-in cost: one Argon2id verification with the production parameters is
// what a sign-in spends per core, so its rate is the sign-ins per second
// that one core can serve.

#include <benchmark/benchmark.h>

#include "server/auth/PasswordHasher.h"

namespace {

void BM_VerifyPassword(benchmark::State& state) {
  const rask::server::PasswordHasher hasher;
  const std::string hash = hasher.Hash("correct horse battery").ValueOr({});
  for (auto _ : state) {
    benchmark::DoNotOptimize(hasher.Verify(hash, "correct horse battery"));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VerifyPassword)->Unit(benchmark::kMillisecond);

}  // namespace
