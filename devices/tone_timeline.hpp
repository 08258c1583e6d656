// The speaker's tones on a timeline. Each tone starts where the one before
// it ends on the timeline, so that the game waits for a tone exactly as
// long as the tone lasts, and the samples of tones that follow one another
// are queued back to back, with not one sample between them.
//
// The sound runs a fixed lead behind the timeline: a stream that starts
// from silence begins with that much silence, so that the next tone is
// always queued before the audio device needs its samples, however late the
// game wakes up to queue it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tally {

class ToneTimeline {
 public:
  static constexpr double kLeadSeconds = 0.020;
  // A game that asks for a tone this little after the previous one ended
  // has only woken up late: the tone goes straight behind the previous one.
  static constexpr double kOnTimeSeconds = 0.005;

  struct Placement {
    double start = 0;         // on the timeline, in the clock's seconds
    double end = 0;
    std::size_t silence = 0;  // samples of silence to queue before the tone
    std::size_t samples = 0;  // samples of the tone itself
    bool fresh = false;       // a new stream: the one before has run out
  };

  // Places a tone of `seconds` asked for at `now`, for a device that plays
  // `sample_rate` samples a second (0: no device, the timing alone).
  Placement Place(double now, double seconds, int sample_rate);
  // When the last tone placed ends on the timeline.
  double End() const { return end_; }
  // The device was closed: the next tone starts a new stream.
  void Forget() { streaming_ = false; }

 private:
  bool streaming_ = false;
  int rate_ = 0;
  double end_ = 0;
  double origin_ = 0;          // the timeline's time of the stream's first tone
  std::int64_t queued_ = 0;    // samples in the stream so far, its lead included
};

}  // namespace tally
