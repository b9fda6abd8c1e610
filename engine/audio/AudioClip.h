#pragma once
// A sound file (WAV or Ogg Vorbis) of the content folder. Clips are shared by path. A file
// that cannot be read is reported once and then plays as silence of length zero.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/data/AssetRef.h"

struct Mix_Chunk;

namespace eng {

class AudioClip {
 public:
  // The clip of an asset; null for an empty reference.
  static std::shared_ptr<AudioClip> Get(const AssetRef& ref);
  static std::shared_ptr<AudioClip> Get(const std::string& label,
                                        const std::filesystem::path& file);
  // Frees every decoded sample (the device is closing); clips decode again when next played.
  static void ReleaseSamples();
  static void ClearCache();

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& path() const { return label_; }
  bool ok() const { return ok_; }
  float length() const { return length_; }  // seconds
  int sampleRate() const { return rate_; }
  // Samples in the device's format; null without a device or for a broken file.
  Mix_Chunk* chunk();

 private:
  AudioClip(std::string label, std::filesystem::path file);
  void Fail(const std::string& why);

  std::string label_;
  std::filesystem::path file_;
  bool ok_ = false;
  float length_ = 0;
  int rate_ = 0;
  Mix_Chunk* chunk_ = nullptr;
};

}  // namespace eng
