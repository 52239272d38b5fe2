// The document grid's settings: one program-wide record, kept between runs as the 'GRST'
// resource named "CurrentGrid" in the preference resource file (its stored bytes, fields in
// this order).
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct GridSettings {
  float offset_x = 0.0f;  // 0, pixels
  float offset_y = 0.0f;
  float spacing_x = 12.0f;
  float spacing_y = 12.0f;
  float thickness = 1.0f;  // 16
  uint32_t line_colour = 0x8080FF;
  uint32_t background_colour = 0xFFFFFF;  // the grid-paper effect's
  int16_t kind = 1;  // 28: 1 lines both ways, 2 vertical only, 3 horizontal only, 4 dots
  int16_t units_x = 1;
  int16_t units_y = 1;
  int16_t thickness_units = 1;
  uint8_t transparent = 0;  // 36
  uint8_t perspective_mode = 0;
  int16_t perspective_geometry[4] = {100, 400, 400, 100};  // 38
  uint8_t show_horizontal_lines = 1;                       // 46
  uint8_t show_vertical_lines = 1;
  int16_t perspective_value = 0;               // 48
  int16_t perspective_spacing = 100;           // percent
  uint32_t horizontal_line_colour = 0x8080FF;  // 52
  uint32_t vertical_line_colour = 0x8000FF;
  uint8_t perspective_state[8] = {0x06, 0xFF, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00};  // 60
};
#pragma pack(pop)

// How the perspective drawing reads the record: the geometry holds the horizon height, the
// vanishing point's abscissa, the ground line's height and the wall's abscissa; the perspective
// value is the spacing (0 taken as 10); two bytes of its state are the switch that fits the
// geometry to the canvas at the next drawing and the switch of the horizon with its ground line.
constexpr int kPerspectiveHorizon = 0;
constexpr int kPerspectiveVanishingPoint = 1;
constexpr int kPerspectiveGround = 2;
constexpr int kPerspectiveWall = 3;
constexpr int kPerspectiveRefitByte = 2;
constexpr int kPerspectiveHorizonShownByte = 4;
static_assert(sizeof(GridSettings) == 68);
