/*
 * Records a player's run as timed text entries and turns changes on the screen into such text. Add
 * keeps an entry in memory and, once Open has opened a file, also writes it there as one formatted
 * line. Look compares the engine's scene and objects with what earlier calls stored and hands
 * changes to the caller's callback; writer and observer do not call each other. Object paths key
 * the observer's two maps, and Reset empties them, so the next Look reports the visible screen
 * anew.
 */
#include "tools/rask/play/Transcript.h"

#include <cstdio>
#include <set>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Text.h"

namespace rask::play {

namespace {

// The size check comes first because the subtraction below is unsigned and would wrap for a text
// shorter than the suffix.
bool EndsWith(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Line ends inside a label would break the one-entry-per-line file.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace

Status TranscriptWriter::Open(const std::string& path) {
  if (path.empty()) return Ok();
  file.open(path, std::ios::out | std::ios::trunc);
  if (!file) {
    return MakeError(ErrorCode::Io, "cannot write the transcript " + path);
  }
  return Ok();
}

void TranscriptWriter::Add(std::int64_t frame, double seconds, std::string kind, std::string text) {
  entries.push_back(TranscriptEntry{frame, seconds, std::move(kind), OneLine(std::move(text))});
  if (file.is_open()) {
    file << Format(entries.back()) << '\n';
  }
}

std::string TranscriptWriter::Format(const TranscriptEntry& entry) {
  char prefix[64];
  // Widths are minimums that line up short values: frame 42 is padded to six places. snprintf
  // keeps at most 63 characters, while the text is appended outside the buffer at full length.
  std::snprintf(prefix, sizeof prefix, "[frame %6lld | %8.2f s] %-7s ", static_cast<long long>(entry.Frame),
                entry.Seconds, entry.Kind.c_str());
  return prefix + entry.Text;
}

void TranscriptWriter::Flush() {
  if (file.is_open()) file.flush();
}

std::string ObjectPath(const engine::GameObject& object) {
  std::string path = object.Name();
  for (const engine::GameObject* parent = object.Parent(); parent != nullptr; parent = parent->Parent()) {
    path = parent->Name() + "/" + path;
  }
  return path;
}

bool ScreenObserver::IsPanel(const engine::GameObject& object, const std::string& path) const {
  if (EndsWith(object.Name(), "Panel") || EndsWith(object.Name(), "UI")) return true;
  if (object.Parent() != nullptr && object.Parent()->Name() == "Panels") return true;
  for (const auto& panel : extraPanels) {
    if (panel == path) return true;
  }
  return false;
}

void ScreenObserver::Reset() {
  scene.clear();
  panels.clear();
  labels.clear();
}

void ScreenObserver::Look(engine::Engine& engine, const Report& report) {
  const auto& active = engine.GetScenes().ActiveScene();
  if (active.Name != scene) {
    scene = active.Name;
    if (!scene.empty()) report("scene", scene + " (" + std::to_string(active.BuildIndex) + ")");
  }

  std::set<std::string> visibleLabels;
  for (const auto& owned : engine.Objects()) {
    const engine::GameObject& object = *owned;
    if (object.IsMarkedForDestroy()) continue;
    const bool visible = object.ActiveInHierarchy();
    const std::string path = ObjectPath(object);
    if (IsPanel(object, path)) {
      // A new path starts as hidden: a panel visible at first sight is reported shown, one hidden
      // from the start reports nothing until it appears.
      auto [it, added] = panels.try_emplace(path, false);
      if (it->second != visible && (visible || !added)) {
        report("panel", path + (visible ? " shown" : " hidden"));
      }
      it->second = visible;
    }
    if (!visible) continue;
    const auto* text = object.GetComponent<engine::ui::Text>();
    if (text == nullptr) continue;
    visibleLabels.insert(path);
    auto [it, added] = labels.try_emplace(path, std::string());
    if (!added && it->second == text->GetText()) continue;
    it->second = text->GetText();
    // The empty text is stored before this skip, so "Loading", "", "Loading" over three looks
    // reports "Loading" twice.
    if (it->second.empty()) continue;
    bool isStatus = false;
    for (const auto& statusPath : statusPaths) {
      isStatus = isStatus || statusPath == path;
    }
    report(isStatus ? "status" : "label", isStatus ? it->second : path + ": " + it->second);
  }
  // A label that went out of sight is reported again when it comes back.
  for (auto it = labels.begin(); it != labels.end();) {
    it = visibleLabels.count(it->first) == 0 ? labels.erase(it) : std::next(it);
  }
}

}  // namespace rask::play
