/*
 * Derives playback from the clock instead of advancing it each frame: Play stores a start time,
 * and IsPlaying and PlaybackTime compare it with the current unscaled time. Sounds that start are
 * also written to the engine's AudioLog. One-shots only add a log entry and leave the source's own
 * playback untouched.
 */
#include "platform/engine/world/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/math/Mathf.h"

namespace rask::engine {

void AudioLog::Record(AudioEvent event) {
  events.push_back(std::move(event));
  // One entry is added per call, so dropping one is enough to return to Capacity.
  if (events.size() > Capacity) {
    events.pop_front();
  }
}

std::size_t AudioLog::CountOf(std::string_view clip) const {
  return static_cast<std::size_t>(
      std::count_if(events.begin(), events.end(), [clip](const AudioEvent& e) { return e.Clip == clip; }));
}

void AudioSource::SetVolume(float value) {
  if (!std::isnan(value)) {
    volume = Mathf::Clamp01(value);
  }
}

double AudioSource::Now() const { return GetEngine().GetTime().UnscaledTime(); }

void AudioSource::Play() {
  if (!Clip) {
    return;
  }
  playing = true;
  startedAt = Now();
  // Name, volume and position are taken at the start; later changes to the source do not alter the
  // entry.
  GetEngine().Statics<AudioLog>().Record(
      AudioEvent{AudioEvent::Kind::Play, Clip->Name, volume, GetTransform().Position(), startedAt});
}

bool AudioSource::IsPlaying() const {
  if (!playing || !Clip) {
    return false;
  }
  // The playing flag stays set after a clip runs out, so the elapsed time decides: 2 seconds into
  // a 2 second clip is already finished.
  return Loop || Now() - startedAt < static_cast<double>(Clip->Length);
}

float AudioSource::PlaybackTime() const {
  if (!IsPlaying()) {
    return 0.0F;
  }
  const double elapsed = Now() - startedAt;
  // A loop wraps, so 7.5 seconds into a 3 second clip gives 1.5; the length test keeps fmod from a
  // zero divisor.
  return static_cast<float>(
      Loop && Clip->Length > 0.0F ? std::fmod(elapsed, static_cast<double>(Clip->Length)) : elapsed);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!clip) {
    return;
  }
  // The product is bounded: volume 0.5 with scale 3 is logged as 1, not 1.5.
  GetEngine().Statics<AudioLog>().Record(AudioEvent{AudioEvent::Kind::OneShot, clip->Name,
                                                    Mathf::Clamp01(volume * volumeScale),
                                                    GetTransform().Position(), Now()});
}

void AudioSource::PlayClipAtPoint(Engine& engine, const std::shared_ptr<AudioClip>& clip, Vector3 position,
                                  float volume) {
  if (!clip) {
    return;
  }
  engine.Statics<AudioLog>().Record(AudioEvent{AudioEvent::Kind::OneShotAtPoint, clip->Name,
                                               Mathf::Clamp01(volume), position,
                                               engine.GetTime().UnscaledTime()});
}

}  // namespace rask::engine
