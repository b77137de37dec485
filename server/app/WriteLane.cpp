#include "server/app/WriteLane.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <iterator>
#include <string_view>
#include <utility>

#include "platform/common/ThreadPlacement.h"
#include "protocol/Endpoints.h"
#include "server/store/Store.h"

namespace rask::server {

namespace {

ScriptRouter::Answered Answer(ScriptRouter& router, const HttpRequest& request) {
  try {
    return router.Answer(request);
  } catch (const std::exception&) {
    // Handlers report expected failures as replies; this is a bug or memory
    // exhaustion and must not take the lane down.
    ScriptRouter::Answered failed;
    failed.Script = protocol::DefaultScriptName(protocol::Script::DataBase);
    failed.Reply = reply::StoreError("internal error");
    failed.Start = std::chrono::steady_clock::now();
    return failed;
  }
}

// The raw value of the form's "name" field (the account), still URL-encoded:
// the same name always gives the same bytes from one client, which is all
// the choice of lane needs. Empty when there is none.
std::string_view RawName(std::string_view body) {
  const std::string_view key = "name=";
  for (std::size_t at = 0; at < body.size();) {
    const std::size_t end = std::min(body.find('&', at), body.size());
    const std::string_view pair = body.substr(at, end - at);
    if (pair.substr(0, key.size()) == key) return pair.substr(key.size());
    at = end + 1;
  }
  return {};
}

}  // namespace

WriteLane::WriteLane(Store& storeRef, ScriptRouter& routerRef, int count, int niceness, bool batch)
    : store(storeRef), router(routerRef), limit(storeRef.BatchLimit()) {
  for (int i = 0; i < std::max(count, 1); ++i) lanes.push_back(std::make_unique<Lane>());
  for (auto& lane : lanes) {
    lane->thread = std::thread([this, &lane = *lane, niceness, batch] {
      (void)LowerThisThreadsPriority(niceness);      // at the caller's priority if refused
      if (batch) (void)ScheduleThisThreadAsBatch();  // the usual policy if refused
      Loop(lane);
    });
  }
}

WriteLane::~WriteLane() { Stop(); }

HttpOffload WriteLane::Offload() {
  HttpOffload offload;
  offload.Wants = [this](const HttpRequest& request) { return router.IsQuickWrite(request); };
  offload.Submit = [this](HttpRequest request, HttpCompletion done) { Submit(std::move(request), done); };
  return offload;
}

std::size_t WriteLane::LaneOf(const HttpRequest& request) const {
  if (lanes.size() == 1) return 0;
  return std::hash<std::string_view>{}(RawName(request.Body)) % lanes.size();
}

void WriteLane::Submit(HttpRequest request, HttpCompletion done) {
  Lane& lane = *lanes[LaneOf(request)];
  {
    const std::lock_guard guard(lane.lock);
    if (!lane.stopping) {
      lane.queue.push_back(Job{std::move(request), done, std::chrono::steady_clock::now()});
      // Only an idle lane sleeps; a busy one takes the queue after its commit.
      if (lane.queue.size() == 1) lane.wake.notify_one();
      return;
    }
  }
  done.Answer(router.Handle(request));
}

void WriteLane::Stop() {
  const std::lock_guard stopping(stopLock);  // a second caller waits for the first
  for (auto& lane : lanes) {
    {
      const std::lock_guard guard(lane->lock);
      lane->stopping = true;
    }
    lane->wake.notify_one();
  }
  for (auto& lane : lanes) {
    if (lane->thread.joinable()) lane->thread.join();
  }
}

void WriteLane::Loop(Lane& lane) {
  std::vector<Job> batch;
  for (;;) {
    {
      std::unique_lock guard(lane.lock);
      lane.wake.wait(guard, [&lane] { return lane.stopping || !lane.queue.empty(); });
      if (lane.queue.empty()) return;  // stopping, and everything answered
      if (limit == 0 || lane.queue.size() <= limit) {
        batch.swap(lane.queue);
      } else {
        // The rest waits for the next batch, which starts right after this one.
        const auto end = lane.queue.begin() + static_cast<std::ptrdiff_t>(limit);
        batch.assign(std::make_move_iterator(lane.queue.begin()), std::make_move_iterator(end));
        lane.queue.erase(lane.queue.begin(), end);
      }
    }
    AnswerBatch(batch);
    batch.clear();
  }
}

void WriteLane::AnswerBatch(std::vector<Job>& batch) {
  // A batch holds its accounts' row locks until it commits. Where several
  // batches run at once (other lanes, other nodes), taking them in one order
  // everywhere (by account) makes them wait for each other instead of
  // deadlocking, which the database would break only after a second. One
  // account's requests keep the order they came in.
  if (lanes.size() > 1) {
    std::stable_sort(batch.begin(), batch.end(), [](const Job& a, const Job& b) {
      return RawName(a.Request.Body) < RawName(b.Request.Body);
    });
  }
  std::vector<ScriptRouter::Answered> answers;
  answers.reserve(batch.size());
  const Status saved = store.RunBatch([&] {
    for (const Job& job : batch) {
      answers.push_back(Answer(router, job.Request));
      answers.back().Start = job.Received;
    }
  });
  // Answers are missing only when the batch broke off (memory exhaustion).
  answers.resize(batch.size());
  for (std::size_t i = 0; i < batch.size(); ++i) {
    ScriptRouter::Answered& answered = answers[i];
    if (answered.Script.empty()) {
      answered.Script = protocol::DefaultScriptName(protocol::Script::DataBase);
      answered.Start = batch[i].Received;
    }
    if (!saved && answered.Reply.Status == 200) {
      // The commit failed: whatever the handler saw, nothing of it was kept.
      const std::string kind = answered.Reply.Kind;
      answered.Reply = reply::StoreError(saved.ErrorText());
      answered.Reply.Kind = kind;
    }
    batch[i].Done.Answer(router.Finish(answered));
  }
}

}  // namespace rask::server
