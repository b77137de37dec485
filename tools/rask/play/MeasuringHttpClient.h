#pragma once
// An HttpClient that hands every request to another client and measures it:
// requests per script, the time from start to the Poll that saw it finish,
// transport failures and HTTP error statuses. Requests are the inner client's
// own objects, so the game sees exactly what the inner client delivers.
// Single-threaded like every HttpClient.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"
#include "tools/rask/play/PlayMetrics.h"

namespace rask::play {

class MeasuringHttpClient final : public net::HttpClient {
 public:
  // Milliseconds on a monotonic clock.
  using Clock = std::function<double()>;
  // Called once for every request that finished (after it was counted).
  using Observer = std::function<void(const net::HttpRequest& request, const std::string& script)>;

  MeasuringHttpClient(std::shared_ptr<net::HttpClient> inner, PlayMetrics& metrics,
                      Clock clock = SteadyClock());

  net::HttpRequestPtr Get(const std::string& url) override;
  net::HttpRequestPtr Post(const std::string& url, net::FormFields fields) override;
  // Polls the inner client, then accounts for what finished or was dropped.
  void Poll() override;
  std::size_t InFlight() const override { return inner->InFlight(); }

  void SetObserver(Observer callback) { observer = std::move(callback); }
  // Requests that finished during the last Poll.
  std::size_t FinishedInLastPoll() const { return finishedInLastPoll; }

  static Clock SteadyClock();

 private:
  struct Tracked {
    std::weak_ptr<net::HttpRequest> Request;
    std::string Script;
    std::string Kind;
    double StartedAt = 0.0;
  };
  net::HttpRequestPtr Track(net::HttpRequestPtr request);
  void Account(const net::HttpRequest& request, const Tracked& tracked, double now);

  std::shared_ptr<net::HttpClient> inner;
  PlayMetrics& metrics;
  Clock clock;
  Observer observer;
  std::vector<Tracked> tracked;
  std::size_t finishedInLastPoll = 0;
};

}  // namespace rask::play
