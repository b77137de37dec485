/*
 * Checks that OpenGoogleForm opens the FeedbackFormUrl of the Outreach resource, and that without
 * one it opens nothing and logs a warning. Each test has its own engine, so its list of opened
 * addresses starts empty.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "analytics/OpenGoogleform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"

namespace rask {
namespace {

TEST(OpenGoogleform, OpensTheConfiguredFormThroughTheEngine) {
  engine::Engine engine;
  engine.GetResources().AddJson("Outreach", {{"FeedbackFormUrl", "https://forms.example/feedback"}});
  auto& button = engine.CreateGameObject("Feedback").AddComponent<OpenGoogleform>();
  button.OpenGoogleForm();
  // Comparing the whole list also proves that the address was opened exactly once.
  EXPECT_EQ(engine.OpenedUrls(), (std::vector<std::string>{"https://forms.example/feedback"}));
}

TEST(OpenGoogleform, WithoutAnAddressNothingOpens) {
  engine::Engine engine;
  auto& button = engine.CreateGameObject("Feedback").AddComponent<OpenGoogleform>();
  button.OpenGoogleForm();  // the shipped asset leaves the address to the deployer
  EXPECT_TRUE(engine.OpenedUrls().empty());
  EXPECT_TRUE(engine.GetLog().Contains(engine::LogLevel::Warning, "Feedback form address is not configured"));
}

}  // namespace
}  // namespace rask
