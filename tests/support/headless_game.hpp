// The fixture of the screen tests: a fresh headless machine with the
// console services installed on it and the run-wide settings as StartUp
// leaves them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "backends/headless/headless_platform.hpp"
#include "console/console_operations.hpp"
#include "console/mouse_services.hpp"
#include "flow/start_up.hpp"
#include "platform/code_page.hpp"
#include "settings/run_settings.hpp"

namespace tally::testing {

class HeadlessGame : public ::testing::Test {
 protected:
  void SetUp() override { Boot(); }
  void TearDown() override { UseRandomSource({}); }

  // A new machine: the start-up fixture on screen, then StartUp, with or
  // without a mouse and with the given command tail.
  void Boot(bool mouse = false, const std::string& tail = "") {
    machine = std::make_unique<HeadlessPlatform>();
    machine->PresetStartupFixture();
    machine->SetMousePresent(mouse);
    machine->SetCommandTail(tail);
    InstallPlatform(machine->Devices());
    StartUp();
  }

  HeadlessPlatform& M() { return *machine; }

  // Asserts the characters (as UTF-8) and one attribute of a run of cells.
  void ExpectCells(int row, int column, const std::string& utf8, int attribute) {
    const std::string bytes = Cp437(utf8);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const int c = column + static_cast<int>(i);
      EXPECT_EQ(M().CharAt(row, c), static_cast<std::uint8_t>(bytes[i])) << "row " << row << " column " << c;
      EXPECT_EQ(M().AttrAt(row, c), attribute) << "row " << row << " column " << c;
    }
  }

  std::unique_ptr<HeadlessPlatform> machine;
};

}  // namespace tally::testing
