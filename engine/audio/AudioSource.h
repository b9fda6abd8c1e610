#pragma once
// A sound player on an object: one clip that plays (and maybe loops) on its own mixer channel,
// plus any number of one-shots. Its state follows the real clock, not the game's time scale,
// and is kept the same way whether or not a device plays the sound. A looping clip plays at
// pitch() times its recorded speed (1 as recorded, 2 an octave up), which a playing loop
// follows at once; one-shots always play as recorded.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/data/AssetRef.h"

namespace eng {

class AudioClip;

class AudioSource : public Component {
 public:
  AssetRef clip;
  bool loop = false;        // read when the clip starts
  bool playOnAwake = true;  // plays each time the source is switched on

  float volume() const { return volume_; }
  void volume(float v);  // 0..1; a playing sound follows at once
  float pitch() const { return pitch_; }
  void pitch(float p);  // kept within [0.25, 4]

  void Play();  // from the start, replacing what the source was playing
  void Stop();  // the clip and every one-shot
  void Pause();
  void UnPause();
  bool isPlaying() const;  // the clip is sounding (not paused, not ended)
  float time() const;      // seconds into the clip
  // Plays a clip over whatever the source plays, at volume() x volumeScale.
  void PlayOneShot(const AssetRef& oneShot, float volumeScale = 1);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend void RegisterAudio();
  struct Voice {
    int channel = -1;
    uint64_t token = 0;
    float scale = 1;
  };
  std::shared_ptr<AudioClip> Resolve(const AssetRef& ref);
  void HaltAll();

  float volume_ = 1;
  float pitch_ = 1;
  std::shared_ptr<AudioClip> current_;
  std::vector<std::shared_ptr<AudioClip>> loaded_;  // clips this source has used, kept decoded
  Voice main_;
  std::vector<Voice> oneShots_;
  bool playing_ = false;
  bool paused_ = false;
  bool looping_ = false;
  float startedAt_ = 0;  // real clock when the clip (re)started, moved on by pauses
  float pausedAt_ = 0;
};

}  // namespace eng
