// The console's tones and time: the speaker, pauses, the clock's ticks,
// today's date and the random numbers seeded from the time of day. What only
// sounds or waits takes this part of the console.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tally {

class TonesAndTime {
 public:
  virtual ~TonesAndTime() = default;

  virtual void PlayTone(double hertz, double ticks) = 0;
  // PlayTone for a tone that refuses something: where no tone can sound, the
  // terminal's bell rings instead.
  virtual void PlayAlertTone(double hertz, double ticks) = 0;
  // The answer to a key or click that is not accepted: 550 Hz for half a tick.
  virtual void RejectSound() = 0;
  virtual void Beep() = 0;
  // Waits the seconds or until a key is pressed; that key stays waiting.
  virtual void PauseOrKey(double seconds) = 0;
  // A pause that no key cuts short; keys and clicks stay waiting.
  virtual void WaitSeconds(double seconds) = 0;
  // Sleeps until the clock's next tick (18.2 a second).
  virtual void WaitNextTick() = 0;

  virtual std::string TodayText() = 0;  // "mm-dd-yyyy"
  virtual std::uint64_t SeedRandom() = 0;  // from the seconds since midnight, which it returns
  virtual void SeedRandomWith(std::uint64_t seed) = 0;
  virtual double RandomFraction() = 0;  // uniform in [0, 1)
  // Tests replace the generator with a fixed sequence; an empty function puts
  // the ordinary generator back.
  virtual void UseRandomSource(std::function<double()> source) = 0;
};

}  // namespace tally
