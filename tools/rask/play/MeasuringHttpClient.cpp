/*
 * Wraps another HTTP client and reports each request's start, end or disappearance to the metrics.
 * Get and Post pass the inner client's request through Track, which remembers those still running.
 * Poll lets the inner client work first and then settles the remembered ones.
 */
#include "tools/rask/play/MeasuringHttpClient.h"

namespace rask::play {

MeasuringHttpClient::MeasuringHttpClient(std::shared_ptr<net::HttpClient> innerClient, PlayMetrics& sink,
                                         Clock monotonic)
    : inner(std::move(innerClient)), metrics(sink), clock(std::move(monotonic)) {}

MeasuringHttpClient::Clock MeasuringHttpClient::SteadyClock() {
  return [] {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
  };
}

net::HttpRequestPtr MeasuringHttpClient::Get(const std::string& url) { return Track(inner->Get(url)); }

net::HttpRequestPtr MeasuringHttpClient::Post(const std::string& url, net::FormFields fields) {
  return Track(inner->Post(url, std::move(fields)));
}

net::HttpRequestPtr MeasuringHttpClient::Track(net::HttpRequestPtr request) {
  if (!request) return request;
  Tracked entry{request, ScriptNameOf(request->Url()), RequestKindOf(request->Fields()), clock()};
  metrics.RequestStarted(entry.Script, entry.Kind);
  // A client may complete a request within the call (a refused URL); count it now.
  if (request->IsDone()) {
    // The start time also serves as the end time, so such a request is recorded with a latency of
    // 0 ms.
    Account(*request, entry, entry.StartedAt);
  } else {
    // The entry holds a weak pointer, so tracking does not keep a request alive that its owner has
    // dropped.
    tracked.push_back(std::move(entry));
  }
  return request;
}

void MeasuringHttpClient::Poll() {
  inner->Poll();
  finishedInLastPoll = 0;
  // One clock reading serves the whole pass, so requests that finish in the same poll share an end
  // time.
  const double now = clock();
  for (std::size_t i = 0; i < tracked.size();) {
    const auto request = tracked[i].Request.lock();
    if (request && !request->IsDone()) {
      ++i;
      continue;
    }
    if (request) {
      Account(*request, tracked[i], now);
      ++finishedInLastPoll;
    } else {
      metrics.RequestCancelled(tracked[i].Script, tracked[i].Kind);
    }
    // Order does not matter here: swap the last one in.
    tracked[i] = std::move(tracked.back());
    // i stays where it is, because the entry moved into this slot has not been checked yet.
    tracked.pop_back();
  }
}

void MeasuringHttpClient::Account(const net::HttpRequest& request, const Tracked& entry, double now) {
  metrics.RequestFinished(entry.Script, now - entry.StartedAt, entry.Kind);
  if (request.IsTransportError()) {
    metrics.RecordError(ErrorKind::Transport, entry.Script, request.ErrorText());
  } else if (request.IsHttpError()) {
    metrics.RecordError(ErrorKind::HttpStatus, entry.Script, std::to_string(request.StatusCode()));
  }
  // An unset observer is an empty function, and calling that would throw.
  if (observer) observer(request, entry.Script);
}

}  // namespace rask::play
