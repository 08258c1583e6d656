// The expert's stored American values, loaded once for the records' tests.
#pragma once

#include <stdexcept>
#include <string>

#include "strategy/points.hpp"
#include "strategy/value_file.hpp"
#include "support/values_disk.hpp"

namespace tally::records {

inline const strategy::ValueModel& AmericanValues() {
  static const strategy::ValueModel model = [] {
    std::string why;
    auto loaded = strategy::LoadStoredValues(TestValuesDisk(), strategy::AmericanPoints(), &why);
    if (!loaded) throw std::runtime_error("the tests need the stored values: " + why);
    return *loaded;
  }();
  return model;
}

}  // namespace tally::records
