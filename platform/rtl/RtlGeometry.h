#pragma once
// Points, sizes and rectangles, as every layer uses them: the controls' bounds, the device
// contexts' coordinates and the page file's records. The layouts are the graphics interface's.
#include <cstdint>

namespace qel {

struct POINT {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  friend bool operator==(const SIZE&, const SIZE&) = default;
};

struct RECT {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const RECT&, const RECT&) = default;
};

}  // namespace qel
