#include "server/app/WriteLane.h"

#include <exception>
#include <utility>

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

}  // namespace

WriteLane::WriteLane(Store& storeRef, ScriptRouter& routerRef) : store(storeRef), router(routerRef) {
  thread = std::thread([this] { Loop(); });
}

WriteLane::~WriteLane() { Stop(); }

HttpOffload WriteLane::Offload() {
  HttpOffload offload;
  offload.Wants = [this](const HttpRequest& request) { return router.IsQuickWrite(request); };
  offload.Submit = [this](HttpRequest request, HttpCompletion done) { Submit(std::move(request), done); };
  return offload;
}

void WriteLane::Submit(HttpRequest request, HttpCompletion done) {
  {
    const std::lock_guard guard(lock);
    if (!stopping) {
      queue.push_back(Job{std::move(request), done, std::chrono::steady_clock::now()});
      // Only an idle lane sleeps; a busy one takes the queue after its commit.
      if (queue.size() == 1) wake.notify_one();
      return;
    }
  }
  done.Answer(router.Handle(request));
}

void WriteLane::Stop() {
  {
    const std::lock_guard guard(lock);
    if (stopping) return;
    stopping = true;
  }
  wake.notify_one();
  if (thread.joinable()) thread.join();
}

void WriteLane::Loop() {
  std::vector<Job> batch;
  for (;;) {
    {
      std::unique_lock guard(lock);
      wake.wait(guard, [this] { return stopping || !queue.empty(); });
      if (queue.empty()) return;  // stopping, and everything answered
      batch.swap(queue);
    }
    AnswerBatch(batch);
    batch.clear();
  }
}

void WriteLane::AnswerBatch(std::vector<Job>& batch) {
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
