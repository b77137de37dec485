#pragma once
// A fresh engine per test with the fake HTTP client, an in-memory store, the
// repository's content folder and an obvious test secret.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "backend/ke_LoginProDataBase.h"
#include "platform/engine/Engine.h"
#include "platform/net/FakeHttpClient.h"

namespace rask::testing {

inline constexpr const char* TestSecret = "obviously-a-test-secret";
inline constexpr const char* TestHost = "http://127.0.0.1:8080/php";

inline std::string ContentFolder() {
  const char* source = std::getenv("RASK_SOURCE_DIR");
  return source != nullptr ? std::string(source) + "/content" : std::string("content");
}

class BackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::EngineConfig config;
    config.ContentFolder = ContentFolder();
    config.ProductName = "RaskTest";
    config.Http = http;
    engine = std::make_unique<engine::Engine>(std::move(config));
    scope.emplace(*engine);
    ke_LoginProDataBase::SetDeployment(*engine,
                                       LoginDeployment{std::string(TestHost), std::string(TestSecret)});
  }
  void TearDown() override {
    scope.reset();
    engine.reset();
  }

  ke_LoginProDataBase& Settings() {
    ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
    EXPECT_NE(settings, nullptr);
    return *settings;
  }
  bool Logged(std::string_view text) const { return engine->GetLog().Contains(text); }
  bool Logged(engine::LogLevel level, std::string_view text) const {
    return engine->GetLog().Contains(level, text);
  }

  std::shared_ptr<net::FakeHttpClient> http = std::make_shared<net::FakeHttpClient>();
  std::unique_ptr<engine::Engine> engine;
  std::optional<engine::Engine::Scope> scope;
};

}  // namespace rask::testing
