/*
 * Turns sound files into shared clips, in two stages. The constructor reads the file and works out
 * its length from the bytes alone, so timing works without a sound device. chunk() decodes the
 * samples later, when they are first wanted and a device is available. The cache keeps broken
 * clips too, and it is how ReleaseSamples reaches the decoded samples before the device closes.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

std::map<std::string, std::shared_ptr<AudioClip>>& Cache() {
  static std::map<std::string, std::shared_ptr<AudioClip>> cache;
  return cache;
}

uint32_t Le32(const std::string& s, size_t at) {
  uint32_t v = 0;
  // Goes from the highest byte down, so the bytes 44 AC 00 00 (hex) give 44100 on any machine. The
  // caller must make sure that four bytes are there.
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(s[at + i]);
  return v;
}

// Seconds of a WAV file, read by SDL's own parser (which needs no device).
bool WavLength(const std::string& bytes, float& seconds, int& rate, std::string& why) {
  SDL_AudioSpec header;
  Uint8* buffer = nullptr;
  Uint32 size = 0;
  // Reads straight from bytes without a copy; the 1 in the load call below closes this stream,
  // even on failure.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!SDL_LoadWAV_RW(rw, 1, &header, &buffer, &size)) {
    why = SDL_GetError();
    return false;
  }
  SDL_FreeWAV(buffer);
  int frameBytes = header.channels * int(SDL_AUDIO_BITSIZE(header.format) / 8);
  if (header.freq <= 0 || frameBytes <= 0) {
    why = "no sample rate or sample size in the header";
    return false;
  }
  rate = header.freq;
  // For 16-bit stereo a frame is 4 bytes, so 176400 bytes at 44100 Hz last one second.
  seconds = float(double(size) / frameBytes / header.freq);
  return true;
}

// Seconds of an Ogg Vorbis file: the last page's granule position (samples) over the rate in
// the identification header. Decoding needs a device, the length must not.
bool OggLength(const std::string& bytes, float& seconds, int& rate, std::string& why) {
  // Set ahead for the plain returns below; the more specific failures replace it.
  why = "not an Ogg Vorbis stream";
  if (bytes.size() < 58 || bytes.compare(0, 4, "OggS") != 0) return false;
  // Byte 26 of an Ogg page counts the entries of the table that follows the 27-byte header. With
  // one entry the first packet starts at byte 28.
  size_t segments = uint8_t(bytes[26]);
  size_t packet = 27 + segments;
  if (packet + 16 > bytes.size() || bytes.compare(packet, 7, "\x01vorbis") != 0) return false;
  // The rate follows the 7-byte signature, a 4-byte version and a 1-byte channel count.
  rate = int(Le32(bytes, packet + 12));
  if (rate <= 0) {
    why = "sample rate 0 in the Vorbis header";
    return false;
  }
  size_t last = bytes.rfind("OggS");
  if (last == std::string::npos || last + 14 > bytes.size()) return false;
  uint64_t granule = 0;
  // The granule position is 8 bytes, little-endian, at offset 6 of the page; hence the check for
  // 14 bytes above.
  for (int i = 7; i >= 0; --i) granule = (granule << 8) | uint8_t(bytes[last + 6 + i]);
  // All bits set is Ogg's mark for a page on which no packet ends, so it gives no length.
  if (granule == ~uint64_t(0)) {
    why = "the stream has no final page";
    return false;
  }
  seconds = float(double(granule) / rate);
  return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Get(const AssetRef& ref) {
  if (ref.empty()) return nullptr;
  return Get(ref.path, ref.full.empty() ? std::filesystem::path(ref.path) : ref.full);
}

std::shared_ptr<AudioClip> AudioClip::Get(const std::string& label,
                                          const std::filesystem::path& file) {
  auto& cache = Cache();
  // Normalising makes "a/../b.wav" and "b.wav" one clip. It works on the text alone and does not
  // follow links on disk.
  std::string key = file.lexically_normal().string();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // The constructor is private, which rules out make_shared.
  std::shared_ptr<AudioClip> clip(new AudioClip(label, file));
  cache[key] = clip;
  return clip;
}

AudioClip::AudioClip(std::string label, std::filesystem::path file)
    : label_(std::move(label)), file_(std::move(file)) {
  std::ifstream in(file_, std::ios::binary);
  if (!in) {
    Fail("cannot open the file");
    return;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string bytes = text.str();
  std::string why;
  bool wav =
      bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0;
  bool ogg = bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0;
  if (!wav && !ogg) {
    Fail("neither a WAV nor an Ogg Vorbis file");
    return;
  }
  ok_ = wav ? WavLength(bytes, length_, rate_, why) : OggLength(bytes, length_, rate_, why);
  if (!ok_) Fail(why);
}

AudioClip::~AudioClip() {
  if (chunk_) Mix_FreeChunk(chunk_);
}

void AudioClip::Fail(const std::string& why) {
  // Also reached when decoding fails later. With ok_ false, chunk() does not try again, so the
  // error is not repeated.
  ok_ = false;
  length_ = 0;
  Console::Error("audio clip \"" + label_ + "\" cannot be played (" + why + "); it stays silent");
}

Mix_Chunk* AudioClip::chunk() {
  // ok_ is tested before Available, so a broken clip never causes the device to be opened.
  if (chunk_ || !ok_ || !Audio::Available()) return chunk_;
  chunk_ = Mix_LoadWAV_RW(SDL_RWFromFile(file_.string().c_str(), "rb"), 1);
  if (!chunk_) Fail(Mix_GetError());
  return chunk_;
}

void AudioClip::ReleaseSamples() {
  for (auto& [key, clip] : Cache())
    if (clip->chunk_) {
      Mix_FreeChunk(clip->chunk_);
      // Cleared so that the destructor does not free it twice and chunk() can decode it again.
      clip->chunk_ = nullptr;
    }
}

void AudioClip::ClearCache() {
  // Comes first because a clip that a source still holds outlives the map and could not be reached
  // through it afterwards.
  ReleaseSamples();
  Cache().clear();
}

}  // namespace eng
