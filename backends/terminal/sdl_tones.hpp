// The speaker through SDL2's audio subsystem. The device is opened when the
// first tone is queued and closed again when the speaker has been quiet for
// a while, so that a game waiting at a prompt runs no audio thread. Without
// an audio device the same code runs on SDL's silent driver. The tones'
// timing is the ToneTimeline's; this class only turns them into samples.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tally {

class SdlTones {
 public:
  SdlTones() = default;
  SdlTones(const SdlTones&) = delete;
  SdlTones& operator=(const SdlTones&) = delete;
  ~SdlTones();

  // Opens the device when it is closed; false when there is no sound at all.
  bool Ready();
  int SampleRate() const { return device_ != 0 ? sample_rate_ : 0; }
  // Queues `silence` samples of silence and then `samples` samples of a
  // square-wave tone behind whatever was queued before.
  void Queue(double hertz, std::size_t silence, std::size_t samples);
  // A tone is heard: the device is open on a real driver, not the silent one.
  bool Audible() const;
  // Seconds of sound still waiting in the queue (0 when closed).
  double QueuedSeconds() const;
  bool IsOpen() const { return device_ != 0; }
  void Close();

 private:
  bool Open();

  std::uint32_t device_ = 0;
  int sample_rate_ = 0;
  bool silent_driver_ = false;  // the real drivers failed once: use the silent one
  bool unavailable_ = false;    // even the silent driver failed: no sound at all
};

}  // namespace tally
