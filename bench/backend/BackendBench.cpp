// The remember store after its one key derivation, and reading a typical
// user record at sign-in.

#include <benchmark/benchmark.h>

#include <memory>

#include "backend/LoginUserInfo.h"
#include "backend/RememberCipher.h"
#include "backend/ke_LoginProDataBase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "protocol/UserRecord.h"

namespace {

using namespace rask;

void BM_RememberCredentialsWriteRead(benchmark::State& state) {
  engine::Engine engine;
  engine::Engine::Scope scope(engine);
  engine.GetResources().AddJson("LoginDataBasePro", nlohmann::json::object());
  ke_LoginProDataBase::SetDeployment(engine,
                                     {std::string("http://127.0.0.1/php/"), std::string("bench-secret")});
  ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  // Done before the loop, so that the iterations below measure writes and reads without the cost
  // of deriving the key.
  settings->SetRememberCredentials("warm-up");  // the one derivation
  for (auto _ : state) {
    settings->SetRememberCredentials("player_name_01:correct horse battery");
    // Each iteration times a write and a read together. DoNotOptimize keeps the compiler from
    // dropping a result that nothing else uses.
    benchmark::DoNotOptimize(settings->RememberCredentials());
  }
}
BENCHMARK(BM_RememberCredentialsWriteRead);

// Derives from the same secret in every iteration, to put a price on the step that the benchmark
// above pays once in its warm-up.
void BM_RememberCipherDerive(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(RememberCipher::Derive("bench-secret"));
  }
}
BENCHMARK(BM_RememberCipherDerive);

void BM_ParseFullData(benchmark::State& state) {
  // Split once outside the loop, so only the parsing of the finished parts is timed. The adjacent
  // literals join into one record that ends in a JSON object.
  const std::vector<std::string> parts = protocol::SplitRecordParts(
      "success|player_name_01|Nick Name|1520|980|45210|372000|0|123456|friend_one/friend_two/friend_three|"
      "15400|203.0.113.25|17|4,9,12|0,3-0,5-0,11-1,7-1,12-2,1-|"
      R"({"rawData":{"WeaponsLoadouts":"0:3,5,11;1:7,12;2:1","ClassKit":2}})");
  for (auto _ : state) {
    // A new object for each iteration keeps one parse from building on the last; its construction
    // and destruction are part of the time.
    LoginUserInfo user;
    benchmark::DoNotOptimize(user.ParseFullData(parts));
  }
}
BENCHMARK(BM_ParseFullData);

}  // namespace

BENCHMARK_MAIN();
