/*
 * Three independent helpers that share no state: one turns a fixed-point angle into text, one
 * inverts a frame as four strips, one orders 16-bit values.
 */
#include "brushes/commands/small_routines.h"

#include <cstdio>
#include <cstring>

#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "QZCharset.h"
#include "tbx_draw.h"
#include "tbx_fixed.h"
#include "tbx_text.h"

namespace {

constexpr int32_t kFixed180 = 0xB40000;
constexpr int32_t kFixedPi = 205888;
constexpr int16_t kFrameTextList = 400;
constexpr int16_t kJapaneseDegreesFormat = 211;
constexpr int16_t kMessagesList = 1;
constexpr int16_t kDegreesFormat = 373;

}  // namespace

void format_slider_angle_value(int32_t value, unsigned char* out, bool with_unit) {
  char format[256] = "%3d";
  if (with_unit) {
    PStr255 text = {};
    // The listed text replaces "%3d" as the printf format and receives the degrees as its one int.
    if (QZIsJapanSystem()) get_indexed_pstring(text, kFrameTextList, kJapaneseDegreesFormat);
    else get_indexed_pstring(text, kMessagesList, kDegreesFormat);
    tbx_pstr_to_cstr(text, format);
  }
  // 180 divided by pi gives degrees per radian in 16.16, and 0x8000 adds half a degree before the
  // shift drops the fraction. A value of 102944, half of pi, comes out as 90.
  const int32_t degrees = (tbx_fixed_mul(value, tbx_fixed_div(kFixed180, kFixedPi)) + 0x8000) >> 16;
  char text[256];
  std::snprintf(text, sizeof text, format, degrees);
  trim_leading_spaces(text);
  tbx_cstr_to_pstr(text, out);
}

void invert_frame_outside_rect(const ShortRect& r) {
  auto s = [](int v) { return static_cast<int16_t>(v); };
  // Each strip takes one corner of the ring, so none overlap; a pixel inverted twice would look
  // untouched.
  const ShortRect strips[4] = {
      {r.top, s(r.left - 2), s(r.bottom + 2), r.left},
      {r.bottom, r.left, s(r.bottom + 2), s(r.right + 2)},
      {s(r.top - 2), r.right, r.bottom, s(r.right + 2)},
      {s(r.top - 2), s(r.left - 2), r.top, r.right},
  };
  for (const ShortRect& strip : strips) tbx_invert_rect(&strip);
}

// Equal values give false, as a sort's comparison requires.
bool compare_shorts_descending(const int16_t* a, const int16_t* b) { return *b < *a; }
