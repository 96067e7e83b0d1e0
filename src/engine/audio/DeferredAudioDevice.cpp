/*
 * Queues sounds while no device is open and forwards calls once one is. open replays the queue and
 * records which device voice replaced each id given out earlier; stop and setVolume translate
 * through that record.
 */
#include "engine/audio/DeferredAudioDevice.h"

#include <algorithm>

namespace engine {

std::uint32_t DeferredAudioDevice::play(const AudioClip& clip, float volume, bool loop) {
  if (device_) return device_->play(clip, volume, loop);
  const std::uint32_t voice = nextVoice_--;
  // Only the clip's address is kept, so the clip must live until open plays it or stop drops it.
  asked_.push_back({voice, &clip, volume, loop});
  return voice;
}

void DeferredAudioDevice::stop(std::uint32_t voice) {
  if (device_) return device_->stop(onDevice(voice));
  std::erase_if(asked_, [voice](const Asked& a) { return a.voice == voice; });
}

void DeferredAudioDevice::setVolume(std::uint32_t voice, float volume) {
  if (device_) return device_->setVolume(onDevice(voice), volume);
  for (Asked& a : asked_)
    if (a.voice == voice) a.volume = volume;
}

void DeferredAudioDevice::pauseAll(bool paused) {
  paused_ = paused;
  if (device_) device_->pauseAll(paused);
}

void DeferredAudioDevice::setMuted(bool muted) {
  muted_ = muted;
  if (device_) device_->setMuted(muted);
}

void DeferredAudioDevice::open(AudioDevice& device) {
  device_ = &device;
  device.setMuted(muted_);
  device.pauseAll(paused_);  // before the voices start, so they start paused
  // A clip the device gives voice 0 gets no entry, so onDevice later passes its old id through
  // unchanged.
  for (const Asked& a : asked_)
    if (const std::uint32_t v = device.play(*a.clip, a.volume, a.loop)) moved_[a.voice] = v;
  asked_.clear();
}

void DeferredAudioDevice::close() {
  device_ = nullptr;
  moved_.clear();
}

std::uint32_t DeferredAudioDevice::onDevice(std::uint32_t voice) const {
  const auto it = moved_.find(voice);
  return it != moved_.end() ? it->second : voice;
}

}  // namespace engine
