// The record behind a text layer: the text asked for and the text as laid out, the font, size
// and shape attributes, colours, opacity and shadow settings, and the layout object that places
// the characters. The layer owns it and deletes it with itself.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "text/CTextPlacement.h"
#include "text/TextRecordGeometry.h"

class TQZFont;
class canvas;
class text_cruiser;
struct ViewTransform;

constexpr int32_t kTextBytes = 1024;

struct TextRecord {
  TextRecord() = default;
  ~TextRecord();
  TextRecord(const TextRecord&) = delete;
  TextRecord& operator=(const TextRecord&) = delete;

  char requested_text[kTextBytes] = {};
  char laid_out_text[kTextBytes] = {};
  TQZFont* font = nullptr;  // not owned
  float point_size = 0;
  float pixel_size = 0;
  float ratio = 0.5f;
  float angle = 0;
  float slant = 0;
  float tracking = 0;
  float leading = 1.0f;
  int32_t justification = 0;
  float opacity = 1.0f;
  float blur = 0;
  float motion_direction = 0;
  int32_t blur_method = 0;
  int32_t reserved_text_code = 0;
  int32_t curve_mode = 0;
  int16_t composite_method = 0;
  int32_t shadow_method = 0;
  float shadow_opacity = 1.0f;
  float shadow_blur = 0;
  float shadow_motion_direction = 0;
  int32_t shadow_blur_method = 0;
  int32_t reserved_shadow_code = 0;
  int16_t shadow_composite_method = 0;
  ShortPoint shadow_offset{4, 4};
  CTextPlacement* placement = nullptr;  // owned
  // The text colour and the shadow colour follow each other: colour conversions take them as a
  // pair.
  uint32_t color = 0;
  uint32_t shadow_color = 0;
  text_cruiser* layer = nullptr;
  uint8_t reserved_flag_1 = 1;
  uint8_t reserved_flag_2 = 0;
  canvas* document = nullptr;
  ViewTransform* view = nullptr;
  uint8_t setup_failed = 0;
  TextRecordGeometry geometry;
};
