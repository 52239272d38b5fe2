/*
 * Turns layout texts such as "10mm" or "50%w" into whole pixels. The text parsers all go through
 * convert_length, which picks the unit, reads the leading number, scales it by the screen's
 * measures and hands the product to the conversion it was given, truncating or rounding. The
 * measures are asked for at each call, so a result holds only for the screen as it is then.
 */
#include "Framework/LayoutLength.h"

#include <cmath>
#include <sstream>

#include "app/graphics/screen_geometry.h"
#include "Framework/SharedNames.h"
#include "QZCharset.h"

namespace Vantyr::Brisal::Framework {

namespace {

enum class LengthUnit { Pixels, Centimetres, Millimetres, Inches, LabelHeights, WorkWidth, WorkHeight };

struct UnitWord {
  const wchar_t* word;
  LengthUnit unit;
};

// Tested in this order: the first word found anywhere in the text decides.
constexpr UnitWord kUnitWords[] = {
    {L"px", LengthUnit::Pixels},        {L"cm", LengthUnit::Centimetres},
    {L"mm", LengthUnit::Millimetres},   {L"in", LengthUnit::Inches},
    {L"u", LengthUnit::LabelHeights},   {L"%w", LengthUnit::WorkWidth},
    {L"%h", LengthUnit::WorkHeight},
};

// Truncation toward zero into 32 bits; out-of-range values give the smallest one, as the
// processor's truncation does.
int32_t truncate_length(double value) {
  // The bounds lie one beyond the 32-bit range because the fraction is dropped: 2147483647.9 still
  // fits. NaN fails the comparisons and gives INT32_MIN too.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(value);
}

int32_t round_length(double value) { return truncate_length(std::nearbyint(value)); }

int32_t convert_length(const std::wstring& text, int32_t (*to_pixels)(double)) {
  if (text.empty()) return -1;
  LengthUnit unit = LengthUnit::Pixels;
  for (const UnitWord& w : kUnitWords) {
    if (text.find(w.word) != std::wstring::npos) {
      unit = w.unit;
      break;
    }
  }
  float n = -1.0f;
  std::wistringstream stream(text);
  float read = 0.0f;
  // A failed read can overwrite its target, so n is set only on success and otherwise keeps -1.
  if (stream >> read) n = read;
  // The products are doubles: the constants are.
  double length = n;
  switch (unit) {
    case LengthUnit::Pixels:
      break;
    case LengthUnit::Millimetres:
      length = n * (screen_pixels_per_inch() * 0.0393700787);
      break;
    case LengthUnit::Centimetres:
      length = n * (screen_pixels_per_inch() * 0.393700787);
      break;
    case LengthUnit::Inches:
      length = static_cast<double>(n) * screen_pixels_per_inch();
      break;
    case LengthUnit::LabelHeights:
      length = static_cast<double>(n) * screen_label_height(get_screen_geometry());
      break;
    case LengthUnit::WorkWidth:
    case LengthUnit::WorkHeight: {
      const ShortRect area = primary_work_area();
      const int32_t extent =
          unit == LengthUnit::WorkWidth ? area.right - area.left : area.bottom - area.top;
      // The length is whole from here on, so the conversion after the switch changes nothing. With
      // a width of 1920, "33%w" is 633.6, truncated to 633 or rounded to 634.
      length = to_pixels(n * 0.01 * extent);
      break;
    }
  }
  return to_pixels(length);
}

}  // namespace

int32_t truncate_to_int(double value) { return truncate_length(value); }

int32_t screen_length_from_text(const std::wstring& text) { return convert_length(text, &truncate_length); }

int32_t parse_layout_length_nearest(const std::wstring& text) { return convert_length(text, &round_length); }

ShortRect primary_work_area() {
  ScreenGeometry& geometry = get_screen_geometry();
  const int32_t index = geometry.primary_monitor_index;
  // Percentages of the empty rectangle come out as 0 pixels.
  if (index < 0 || index >= screen_monitor_count(geometry)) return ShortRect{};
  return screen_monitor_rect(geometry, index);
}

int32_t parse_layout_length(const std::string& text) { return screen_length_from_text(mb_to_w(text)); }

bool is_data_source_reference(const std::string& value) {
  if (value.size() <= kDataSourcePrefixLength - 1) return false;
  return value.find(kDataSourcePrefix) != std::string::npos;
}

}  // namespace Vantyr::Brisal::Framework
