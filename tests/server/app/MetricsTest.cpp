// The Prometheus text of the metrics endpoint.

#include <gtest/gtest.h>

#include "server/app/Metrics.h"

namespace rask::server {
namespace {

TEST(Metrics, RendersCountersAndCumulativeHistograms) {
  Metrics metrics;
  metrics.Record("ke_Login", "success", 200, 0.0004, false);
  metrics.Record("ke_Login", "2", 200, 0.003, false);
  metrics.Record("ke_Login", "rate_limited", 200, 0.002, false);
  metrics.Record("ke_DataBase", "store_error", 500, 0.2, true);
  const std::string text = metrics.Render();
  EXPECT_NE(text.find("rask_requests_total{script=\"ke_Login\",result=\"success\"} 1\n"), std::string::npos);
  EXPECT_NE(text.find("rask_request_duration_seconds_bucket{script=\"ke_Login\",le=\"0.0025\"} 2\n"),
            std::string::npos);
  EXPECT_NE(text.find("rask_request_duration_seconds_count{script=\"ke_Login\"} 3\n"), std::string::npos);
  EXPECT_NE(text.find("rask_store_errors_total 1\n"), std::string::npos);
  EXPECT_NE(text.find("rask_rate_limited_total 1\n"), std::string::npos);
  EXPECT_NE(text.find("rask_responses_total{script=\"ke_DataBase\",status=\"500\"} 1\n"), std::string::npos);
}

}  // namespace
}  // namespace rask::server
