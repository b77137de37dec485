#pragma once
// A component that writes each lifecycle call it receives to a shared list,
// so a test can compare the whole order against a table.

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace rask::engine::testing {

using Events = std::vector<std::string>;

class Probe : public Component {
 public:
  explicit Probe(Events& sink, std::string name = {}) : events(&sink), label(std::move(name)) {}

  std::string Label() const { return label.empty() ? Name() : label; }
  int Updates = 0;
  bool RecordUpdates = false;

 protected:
  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void Start() override { Record("Start"); }
  void Update() override {
    ++Updates;
    if (RecordUpdates) Record("Update");
  }
  void LateUpdate() override {
    if (RecordUpdates) Record("LateUpdate");
  }
  void OnDisable() override { Record("OnDisable"); }
  void OnDestroy() override { Record("OnDestroy"); }

 private:
  void Record(const char* hook) { events->push_back(Label() + "." + hook); }
  Events* events;
  std::string label;
};

}  // namespace rask::engine::testing
