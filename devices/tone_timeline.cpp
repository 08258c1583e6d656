#include "devices/tone_timeline.hpp"

#include <algorithm>
#include <cmath>

namespace tally {

ToneTimeline::Placement ToneTimeline::Place(double now, double seconds, int sample_rate) {
  Placement placement;
  if (!(seconds > 0)) seconds = 0;
  const double late = now - end_;
  // Past half the lead the stream may have run dry: start a new one.
  placement.fresh = !streaming_ || sample_rate != rate_ || late > kLeadSeconds / 2;
  if (placement.fresh) {
    streaming_ = true;
    rate_ = sample_rate;
    origin_ = now;
    queued_ = 0;
    placement.start = now;
  } else {
    placement.start = late <= kOnTimeSeconds ? end_ : now;
  }
  placement.end = placement.start + seconds;
  end_ = placement.end;
  if (sample_rate <= 0) return placement;
  // Sample positions come from the timeline, not from each tone's own
  // length, so that rounding never adds up over a run of tones.
  const auto lead = std::llround(kLeadSeconds * sample_rate);
  const auto first = lead + std::llround((placement.start - origin_) * sample_rate);
  const auto last = lead + std::llround((placement.end - origin_) * sample_rate);
  placement.silence = first > queued_ ? static_cast<std::size_t>(first - queued_) : 0;
  placement.samples = last > first ? static_cast<std::size_t>(last - first) : 0;
  queued_ = std::max<std::int64_t>(queued_, first) + static_cast<std::int64_t>(placement.samples);
  return placement;
}

}  // namespace tally
