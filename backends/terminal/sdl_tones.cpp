/*
 * Plays tones by pushing 16-bit mono samples into an SDL audio queue. Ready has to succeed before
 * Queue, which drops its tone while the device is closed. A nonzero device_ marks the open state;
 * the two failure flags outlive Close, so a later opening goes straight to the silent driver or
 * gives up at once.
 */
#include "backends/terminal/sdl_tones.hpp"

#include <SDL2/SDL.h>
#include <pthread.h>
#include <signal.h>

#include <cstring>
#include <vector>

#include "backends/terminal/tone_synthesis.hpp"

namespace tally {

namespace {

constexpr int kWantedRate = 44100;
constexpr int kBufferSamples = 256;  // about 6 ms: the queue is measured closely
constexpr std::int16_t kAmplitude = 6000;

// Keeps the program's signals away from the threads SDL starts, so that they
// always reach the thread that waits for them.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    // A new thread inherits the mask of the thread that creates it, so blocking here covers the
    // threads SDL starts meanwhile.
    pthread_sigmask(SIG_BLOCK, &all, &saved_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t saved_;
};

void DiscardLog(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

SdlTones::~SdlTones() { Close(); }

bool SdlTones::Open() {
  if (device_ != 0) return true;
  if (unavailable_) return false;
  const SignalsBlocked blocked;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_LogSetOutputFunction(DiscardLog, nullptr);
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  SDL_AudioSpec obtained{};
  // The first pass tries the real drivers and the second the silent one; once silent_driver_ is
  // set, a single failed pass ends the loop.
  for (int attempt = 0; attempt < 2 && device_ == 0; ++attempt) {
    if (silent_driver_) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
      // Balances the successful init, so that the next pass can start the subsystem with another
      // driver.
      if (device_ == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (device_ == 0) {
      if (silent_driver_) break;
      silent_driver_ = true;
    }
  }
  if (device_ == 0) {
    unavailable_ = true;
    return false;
  }
  // The device may run at another rate than the one wanted, and samples must be made for the rate
  // obtained.
  sample_rate_ = obtained.freq;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

bool SdlTones::Ready() { return Open(); }

bool SdlTones::Audible() const {
  if (device_ == 0 || silent_driver_) return false;
  const char* name = SDL_GetCurrentAudioDriver();
  // The environment can select these drivers too, without silent_driver_ being set.
  return name == nullptr || (std::strcmp(name, "dummy") != 0 && std::strcmp(name, "disk") != 0);
}

void SdlTones::Queue(double hertz, std::size_t silence, std::size_t samples) {
  if (device_ == 0) return;
  // One block, so that the device never sees the silence without its tone.
  std::vector<std::int16_t> block(silence, 0);
  const std::vector<std::int16_t> wave = SquareWaveSamples(hertz, samples, sample_rate_, kAmplitude);
  block.insert(block.end(), wave.begin(), wave.end());
  if (block.empty()) return;
  SDL_QueueAudio(device_, block.data(), static_cast<Uint32>(block.size() * sizeof(std::int16_t)));
}

double SdlTones::QueuedSeconds() const {
  if (device_ == 0 || sample_rate_ <= 0) return 0;
  // Bytes over bytes per second: at 44100 Hz, 8820 queued bytes are 0.1 seconds.
  return static_cast<double>(SDL_GetQueuedAudioSize(device_)) / (sizeof(std::int16_t) * sample_rate_);
}

void SdlTones::Close() {
  if (device_ == 0) return;
  const SignalsBlocked blocked;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
}

}  // namespace tally
