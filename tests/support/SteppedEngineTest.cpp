/*
 * Holds the engine and the fake HTTP client that a test drives by hand, one fixed-length frame at
 * a time. The engine and the fixture share the client: game code posts requests through it while
 * the engine steps, and the fixture finds them by script name, settles them and steps once more so
 * that the waiting code goes on. Waiting is counted in frames or game time, not in real time, so a
 * missing request ends in a test failure after a set number of frames. The UI helpers pass the
 * current engine on to the player functions.
 */
#include "support/SteppedEngineTest.h"

#include "platform/engine/Resources.h"
#include "protocol/RequestHash.h"
#include "support/PlayerInput.h"
#include "support/ScriptRequests.h"
#include "support/TestPaths.h"

namespace rask::testing {

SteppedEngineTest::SteppedEngineTest(EngineTestOptions engineOptions)
    : Frame(engineOptions.Frame), options(std::move(engineOptions)) {
  Create();
}

SteppedEngineTest::~SteppedEngineTest() {
  // The scope names the engine: it goes first.
  scope.reset();
  engine.reset();
}

// Each call makes a new client, so requests recorded for an earlier engine are no longer counted.
// The same client goes to the engine and stays in http, which is how the fixture can answer what
// the engine sends. The scope comes last because it needs the finished engine.
void SteppedEngineTest::Create() {
  http = std::make_shared<net::FakeHttpClient>();
  engine::EngineConfig config;
  config.ContentFolder = ContentDir().string();
  config.ProductName = options.ProductName;
  config.Http = http;
  engine = std::make_unique<engine::Engine>(std::move(config));
  if (options.LoginSettings) engine->GetResources().AddJson("LoginDataBasePro", *options.LoginSettings);
  ke_LoginProDataBase::SetDeployment(*engine, LoginDeployment{options.HostPath, options.Secret});
  scope.emplace(*engine);
}

// The old scope and engine go before Create() runs. Otherwise the assignment there would destroy
// the old engine while scope still referred to it. Pointers into the old engine do not outlive
// this call.
void SteppedEngineTest::NewEngine() {
  scope.reset();
  engine.reset();
  Create();
}

void SteppedEngineTest::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine->Step(Frame);
}

void SteppedEngineTest::StepSecondsSince(double since, double seconds) {
  // The small tolerance keeps a rounding error in the summed frames from costing one frame too
  // many. Time moves in whole frames, so it may overshoot. With since 10, seconds 2, a game time
  // of 11.5 and frames of 0.25, two frames run and the loop ends at 12. If the time has already
  // passed, no frame runs.
  while (engine->GetTime().GameTime() - since < seconds - 1e-9) {
    const double before = engine->GetTime().GameTime();
    engine->Step(Frame);
    // Without this check a stopped game clock would keep the loop running for ever.
    if (engine->GetTime().GameTime() == before) {
      ADD_FAILURE() << "game time stands still (time scale 0): " << seconds << " s never pass";
      return;
    }
  }
}

void SteppedEngineTest::StepSeconds(double seconds) {
  StepSecondsSince(engine->GetTime().GameTime(), seconds);
}

bool SteppedEngineTest::StepUntil(const std::function<bool()>& pred, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    engine->Step(Frame);
  }
  // One more look after the last frame, so a change made by that frame still counts. With
  // maxFrames 0 this is the only check.
  return pred();
}

net::HttpRequestPtr SteppedEngineTest::Await(std::string_view script, int maxFrames) {
  net::HttpRequestPtr found;
  // Each check overwrites found, so it ends up null when the frames run out.
  StepUntil([&] { return (found = NextRequestTo(*http, script)) != nullptr; }, maxFrames);
  return found;
}

bool SteppedEngineTest::Answer(const net::HttpRequestPtr& request, std::string body, long status) {
  if (!http->Respond(request, std::move(body), status)) {
    ADD_FAILURE() << "cannot answer "
                  << (request ? request->Url() + ": answered before, or not this client's"
                              : "a missing request");
    return false;
  }
  Step();
  return true;
}

bool SteppedEngineTest::Fail(const net::HttpRequestPtr& request, net::TransportError error) {
  if (!http->Fail(request, error)) {
    ADD_FAILURE() << "cannot fail "
                  << (request ? request->Url() + ": answered before, or not this client's"
                              : "a missing request");
    return false;
  }
  Step();
  return true;
}

bool SteppedEngineTest::Answer(std::string_view script, std::string body, long status) {
  // The default limit of 600 frames is 10 game seconds at 1/60 s a frame, but 150 at 0.25 s. The
  // request is awaited first, so frames may pass before the one that follows the answer.
  net::HttpRequestPtr request = Await(script);
  if (!request) {
    ADD_FAILURE() << "no request to " << script << " within " << DefaultFrameLimit << " frames";
    return false;
  }
  return Answer(request, std::move(body), status);
}

bool SteppedEngineTest::Fail(std::string_view script, net::TransportError error) {
  net::HttpRequestPtr request = Await(script);
  if (!request) {
    ADD_FAILURE() << "no request to " << script << " within " << DefaultFrameLimit << " frames";
    return false;
  }
  return Fail(request, error);
}

std::size_t SteppedEngineTest::RequestsTo(std::string_view script) const {
  return CountRequestsTo(*http, script);
}

const net::RecordedRequest* SteppedEngineTest::LastRequestTo(std::string_view script) const {
  // The namespace is needed: inside the class the plain name finds this method, not the free
  // function.
  return testing::LastRequestTo(*http, script);
}

std::string SteppedEngineTest::Hash(std::string_view subject) const {
  return protocol::RequestHash(subject, options.Secret);
}

net::FormFields SteppedEngineTest::Fields(std::vector<std::pair<std::string, std::string>> pairs) {
  net::FormFields fields;
  for (auto& [name, value] : pairs) fields.push_back({std::move(name), std::move(value)});
  return fields;
}

bool SteppedEngineTest::IsShown(std::string_view path) const { return player::IsShown(*engine, path); }
std::string SteppedEngineTest::TextAt(std::string_view path) const { return player::TextAt(*engine, path); }
bool SteppedEngineTest::Click(std::string_view path) { return player::Click(*engine, path); }
bool SteppedEngineTest::Type(std::string_view path, std::string_view text) {
  return player::Type(*engine, path, text);
}
bool SteppedEngineTest::Retype(std::string_view path, std::string_view text) {
  return player::Retype(*engine, path, text);
}

void SteppedEngineTest::StartInPlainLobby() {
  EXPECT_TRUE(engine->GetScenes().Register(0, "Login", [](engine::Engine&) {}));
  EXPECT_TRUE(engine->GetScenes().Register(1, "Lobby", [](engine::Engine&) {}));
  EXPECT_TRUE(engine->GetScenes().LoadScene(1));
  Step();
}

ke_LoginProDataBase& SteppedEngineTest::Settings() {
  ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  EXPECT_NE(settings, nullptr) << "the account settings asset did not load";
  return *settings;
}

bool SteppedEngineTest::LoggedLine(std::string_view text) const {
  for (const auto& line : engine->GetLog().Lines()) {
    if (line.Text == text) return true;
  }
  return false;
}

}  // namespace rask::testing
