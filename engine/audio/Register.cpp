/*
 * Exposes the audio component's fields and its four playback calls to the registry under fixed
 * string names.
 */
#include "engine/audio/Register.h"

#include "engine/audio/AudioSource.h"
#include "engine/data/Registry.h"

namespace eng {

void RegisterAudio() {
  Registry::Get()
      .Type<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("volume", &AudioSource::volume_,
             std::function<std::string(const float&)>([](const float& v) {
               // An empty string means the value passed. NaN fails both comparisons, so it gets
               // the message too.
               return v >= 0 && v <= 1 ? std::string() : "volume must be between 0 and 1";
             }))
      .op("Play", &AudioSource::Play)
      .op("Stop", &AudioSource::Stop)
      .op("Pause", &AudioSource::Pause)
      .op("UnPause", &AudioSource::UnPause);
}

}  // namespace eng
