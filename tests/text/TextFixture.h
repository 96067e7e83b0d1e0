#pragma once
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/text/TextEngine.h"

// A text engine on the system's Noto fonts; no video: SDL_ttf and software surfaces only.
class TextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(0), 0); }

  TextTest() { log.addSink(&ring); }
  ~TextTest() override { log.removeSink(&ring); }

  static engine::text::TextStyle style(std::string language = "en", float size = 48) {
    engine::text::TextStyle s;
    s.language = std::move(language);
    s.size = size;
    return s;
  }

  // Runs of a line joined in visual order.
  static std::string visualText(const engine::text::Line& line) {
    std::string out;
    for (const auto& run : line.runs) out += run.text;
    return out;
  }

  engine::Log log;
  engine::RingLogSink ring;
  engine::text::TextEngine text{log};
};
