#pragma once
// Sound as the game's code sees it: clips (a name and a length), sources
// that play them at a volume, and one-shot sounds. Nothing is heard; what
// was played is recorded in the engine's AudioLog so tests and the demo can
// tell. Playback runs on unscaled time, as sound does while the game is paused.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/math/Vector.h"

namespace rask::engine {

class AudioClip {
 public:
  AudioClip() = default;
  AudioClip(std::string clipName, float lengthSeconds)
      : Name(std::move(clipName)), Length(lengthSeconds > 0.0F ? lengthSeconds : 0.0F) {}

  std::string Name;
  float Length = 0.0F;  // seconds
};

struct AudioEvent {
  enum class Kind { Play, OneShot, OneShotAtPoint };
  Kind What = Kind::Play;
  std::string Clip;
  float Volume = 1.0F;
  Vector3 Position;   // world position of the source, or the point of a one-shot at a point
  double Time = 0.0;  // unscaled time when it started
};

// The sounds an engine started, oldest first; the oldest are dropped beyond Capacity.
class AudioLog {
 public:
  static constexpr std::size_t Capacity = 256;

  void Record(AudioEvent event);
  const std::deque<AudioEvent>& Events() const { return events; }
  std::size_t CountOf(std::string_view clip) const;
  void Clear() { events.clear(); }

 private:
  std::deque<AudioEvent> events;
};

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> Clip;
  bool Loop = false;
  bool Mute = false;
  // 0: flat, 1: fully positional.
  float SpatialBlend = 0.0F;

  float Volume() const { return volume; }
  // Kept within 0..1; not a number is ignored.
  void SetVolume(float value);

  // Starts Clip from its beginning (nothing without a clip).
  void Play();
  void Stop() { playing = false; }
  // Playing a clip that has not reached its end (a looping one plays until stopped).
  bool IsPlaying() const;
  // Seconds into the clip, 0 when stopped.
  float PlaybackTime() const;

  // Plays clip once over whatever plays, at Volume × volumeScale.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0F);
  // A positional one-shot at a world point, not bound to any source.
  static void PlayClipAtPoint(Engine& engine, const std::shared_ptr<AudioClip>& clip, Vector3 position,
                              float volume = 1.0F);

 private:
  double Now() const;

  float volume = 1.0F;
  bool playing = false;
  double startedAt = 0.0;
};

}  // namespace rask::engine
