#include "backends/terminal/sdl_tones.hpp"

#include <pthread.h>
#include <signal.h>

#include <cstring>
#include <vector>

#include "backends/terminal/sdl_library.hpp"
#include "devices/tone_synthesis.hpp"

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

SdlTones::SdlTones() = default;

SdlTones::~SdlTones() {
  Settle();
  Close();
}

void SdlTones::Prepare() {
  if (preparing_.joinable() || load_tried_) return;
  // The thread and the threads SDL starts from it keep the program's
  // signals away: it is created with them all blocked.
  const SignalsBlocked blocked;
  preparing_ = std::thread([this] {
    if (Open()) {
      const char* name = library_->Calls().GetCurrentAudioDriver();
      if (name != nullptr) driver_ = name;
      CloseDevice();
    }
    prepared_.store(true);
  });
}

void SdlTones::Settle() {
  if (preparing_.joinable()) preparing_.join();
}

bool SdlTones::Open() {
  if (device_ != 0) return true;
  if (unavailable_) return false;
  const SignalsBlocked blocked;
  if (!load_tried_) {
    load_tried_ = true;
    library_ = SdlLibrary::Load();
  }
  if (!library_) {
    unavailable_ = true;
    return false;
  }
  const SdlAudioCalls& sdl = library_->Calls();
  sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl.LogSetOutputFunction(DiscardLog, nullptr);
  // The driver that worked before is asked for at once, rather than trying
  // the others first.
  if (!driver_.empty() && !silent_driver_) sdl.SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver_.c_str(), SDL_HINT_OVERRIDE);
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  SDL_AudioSpec obtained{};
  for (int attempt = 0; attempt < 2 && device_ == 0; ++attempt) {
    if (silent_driver_) sdl.SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (sdl.InitSubSystem(SDL_INIT_AUDIO) == 0) {
      device_ = sdl.OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
      if (device_ == 0) sdl.QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (device_ == 0) {
      if (silent_driver_) break;
      silent_driver_ = true;
    }
  }
  if (device_ == 0) {
    sdl.Quit();
    unavailable_ = true;
    return false;
  }
  sample_rate_ = obtained.freq;
  sdl.PauseAudioDevice(device_, 0);
  return true;
}

bool SdlTones::Ready() {
  Settle();
  return Open();
}

bool SdlTones::Audible() const {
  if (!IsOpen() || silent_driver_) return false;
  const char* name = library_->Calls().GetCurrentAudioDriver();
  return name == nullptr || (std::strcmp(name, "dummy") != 0 && std::strcmp(name, "disk") != 0);
}

void SdlTones::Queue(double hertz, std::size_t silence, std::size_t samples) {
  if (!IsOpen()) return;
  // One block, so that the device never sees the silence without its tone.
  std::vector<std::int16_t> block(silence, 0);
  const std::vector<std::int16_t> wave = SquareWaveSamples(hertz, samples, sample_rate_, kAmplitude);
  block.insert(block.end(), wave.begin(), wave.end());
  if (block.empty()) return;
  library_->Calls().QueueAudio(device_, block.data(), static_cast<Uint32>(block.size() * sizeof(std::int16_t)));
}

double SdlTones::QueuedSeconds() const {
  if (!IsOpen() || sample_rate_ <= 0) return 0;
  return static_cast<double>(library_->Calls().GetQueuedAudioSize(device_)) / (static_cast<double>(sizeof(std::int16_t)) * sample_rate_);
}

void SdlTones::Close() {
  // The preparation is waited for: what the drivers print meanwhile must
  // not outlast the caller's hold on the error output.
  Settle();
  CloseDevice();
}

void SdlTones::CloseDevice() {
  if (device_ == 0) return;
  const SignalsBlocked blocked;
  library_->Calls().CloseAudioDevice(device_);
  // All of SDL ends, its hints and the rest of its own state with it: the
  // next opening sets up afresh.
  library_->Calls().QuitSubSystem(SDL_INIT_AUDIO);
  library_->Calls().Quit();
  device_ = 0;
}

}  // namespace tally
