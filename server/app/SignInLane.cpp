#include "server/app/SignInLane.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>

namespace rask::server {

namespace {

ScriptRouter::Answered Unserved(const HttpRequest& request, const ScriptRouter& router, const char* result) {
  ScriptRouter::Answered answered;
  router.IsHashing(request, answered.Script);
  answered.Start = std::chrono::steady_clock::now();
  answered.Reply.Status = 503;
  answered.Reply.Body = "The server is busy, please try again shortly.";
  answered.Reply.Result = result;
  return answered;
}

}  // namespace

SignInLane::SignInLane(ScriptRouter& routerRef, HashingQueue::Options options)
    : router(routerRef), queue(options) {}

SignInLane::~SignInLane() { Stop(); }

void SignInLane::Stop() { queue.Stop(); }

HttpOffload SignInLane::Offload() {
  HttpOffload offload;
  offload.Wants = [this](const HttpRequest& request) {
    std::string script;
    return router.IsHashing(request, script);
  };
  offload.Submit = [this](HttpRequest request, HttpCompletion done) { Submit(std::move(request), done); };
  return offload;
}

void SignInLane::Submit(HttpRequest request, HttpCompletion done) {
  // Shared between the job's steps; only one of them runs.
  auto held = std::make_shared<HttpRequest>(std::move(request));
  HashingQueue::Job job;
  job.Run = [this, held, done]() mutable { done.Answer(router.Handle(*held)); };
  job.Gone = [done] { return done.ClientGone(); };
  job.Drop = [this, held, done]() mutable {
    done.Answer(router.Finish(Unserved(*held, router, "client_gone")));
  };
  if (queue.Submit(std::move(job))) return;
  HttpResponse busy = router.Finish(Unserved(*held, router, "busy"));
  busy.Headers.emplace_back("Retry-After", std::to_string(queue.RetryAfterSeconds()));
  done.Answer(std::move(busy));
}

}  // namespace rask::server
