/*
 * Turns dialog item texts into numbers and back, in pixels or a chosen unit, and steps numeric
 * fields by arrow key. Real numbers go from read_text through parse_real_in_range, or the more
 * lenient read_item_real, to scan_real; whole numbers go through read_integer_checked.
 * EditControlHelper owns a linked list of fields and needs its dialog set before any is added.
 * HandleItemArrows finds a field there, and HandleUpDownArrows parses its text, steps and clamps
 * the value and writes it back.
 */
#include "app/dialogs/unit_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/item_texts.h"
#include "app/text/ClassicLocaleScope.h"
#include "app/text/pstring_helpers.h"
#include "tbx_text.h"

namespace {

constexpr double kCentimetresPerInch = 2.54;
constexpr double kPointsPerInch = 72.27;
constexpr double kPicasPerInch = 6.0225;
constexpr uint16_t kUpArrowKey = 0x7E;
constexpr uint16_t kDownArrowKey = 0x7D;
constexpr int16_t kSelectAllEnd = 32767;

// Pixels per unit at the resolution; 0 for the percent unit, which uses the reference.
double pixels_per_unit(int16_t unit, double resolution) {
  switch (unit) {
    case kUnitInches: return resolution;
    case kUnitCentimetres: return resolution / kCentimetresPerInch;
    case kUnitPoints: return resolution / kPointsPerInch;
    case kUnitPicas: return resolution / kPicasPerInch;
    case kUnitTwoInches: return resolution * 2;
    default: return 1.0;
  }
}

void read_text(void* item, unsigned char* text) {
  // The length byte is cleared first, so a null item reads as an empty text.
  text[0] = 0;
  if (item) tbx_get_item_text(item, text);
}

void set_text(void* item, const char* text) {
  unsigned char p[256];
  size_t n = std::min<size_t>(std::strlen(text), 255);
  p[0] = static_cast<unsigned char>(n);
  std::memcpy(p + 1, text, n);
  tbx_set_item_text(item, p);
}

const char* skip_blanks(const char* s) {
  while (*s == ' ') ++s;
  return s;
}

// Parses a real with "%lf" in the classic locale, so that '.' is the point whatever the user's
// locale says; the whole text must be one number.
bool scan_real(const char* text, double* out) {
  ClassicLocaleScope classic;
  double value = 0;
  int used = 0;
  if (std::sscanf(text, "%lf%n", &value, &used) != 1) return false;
  *out = value;
  return true;
}

template <typename T>
bool read_integer_checked(void* item, T* out, T minimum, T maximum) {
  unsigned char text[256];
  read_text(item, text);
  bool has_range = maximum >= minimum;
  bool digit = false, refused = false;
  for (int i = 1; i <= text[0] && !refused; ++i) {
    unsigned char c = text[i];
    if (c == ' ') continue;
    if (c == '-' && !digit) continue;
    if (c >= '0' && c <= '9') digit = true;
    else refused = true;
  }
  if (refused || !digit) {
    if (has_range) error_alert(kNotANumberMessage);
    return false;
  }
  // The layer's conversion stops at a blank, so the blanks that passed the scan are left out.
  unsigned char digits[256];
  // digits[0] is both the length byte and the write index: "1 200" ends up as length 4 and "1200".
  digits[0] = 0;
  for (int i = 1; i <= text[0]; ++i)
    if (text[i] != ' ') digits[++digits[0]] = text[i];
  int32_t number = 0;
  tbx_pstr_to_number(digits, &number);
  auto value = static_cast<T>(number);  // the short reader keeps the low 16 bits
  if (has_range && (value < minimum || value > maximum)) {
    error_alert(kOutOfRangeMessage);
    return false;
  }
  *out = value;
  return true;
}

}  // namespace

// 144 pixels at 72 per inch are 2 inches, or 144 / (72 / 2.54) = 5.08 centimetres; against a
// reference of 576 they are 25 percent. Pixels and unknown units pass through unchanged. The
// divisor in use, resolution or reference, must not be 0.
double pixels_to_units(double value, int16_t unit, double resolution, double reference) {
  if (unit == kUnitPercent) return value * 100 / reference;
  if (unit < kUnitInches || unit > kUnitTwoInches) return value;
  return value / pixels_per_unit(unit, resolution);
}

double units_to_pixels(double value, int16_t unit, double resolution, double reference) {
  if (unit == kUnitPercent) return value * reference / 100;
  if (unit < kUnitInches || unit > kUnitTwoInches) return value;
  return value * pixels_per_unit(unit, resolution);
}

void set_item_units_text(void* item, double value, int16_t unit) {
  char text[64];
  if (unit == kUnitPixels) {
    auto whole = static_cast<int16_t>(std::lround(static_cast<float>(value)));
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(whole));
  } else {
    {
      ClassicLocaleScope classic;
      std::snprintf(text, sizeof text, "%9.3f", value);
    }
    // Trailing zeros go, but one digit stays after the point: 2.500 is cut to 2.5, and 2.000 to
    // 2.0. The loop looks for '.', so it must run before localize_decimal_point.
    size_t n = std::strlen(text);
    while (n >= 2 && text[n - 1] == '0' && text[n - 2] != '.') text[--n] = 0;
    localize_decimal_point(text);
  }
  set_text(item, skip_blanks(text));
}

// An empty or blank text counts as 0 and still faces the range check, so with a range of 1 to 100
// it is refused as out of range, not as a bad character. The caller's buffer is overwritten even
// when the text is refused.
bool parse_real_in_range(unsigned char* text, double* out, double minimum, double maximum, bool report) {
  auto* c_text = reinterpret_cast<char*>(text);
  tbx_pstr_to_cstr(text, c_text);
  char* s = c_text;
  while (*s == ' ') ++s;
  bool has_range = maximum >= minimum;
  double value = 0;
  if (*s) {
    const char separator = static_cast<char>(decimal_separator());
    for (char* p = s; *p; ++p) {
      if (*p >= '0' && *p <= '9') continue;
      // The separator is replaced before the character test, because the accepted set holds only
      // '.'; with a comma as separator, "2,5" is read as 2.5.
      if (*p == separator) *p = '.';
      if (std::strchr("%+-.Ee", *p)) continue;
      if (has_range && report) error_alert(kBadCharacterMessage);
      return false;
    }
    // Accepted characters without a number ("-", "E", "%") are refused rather than read as 0.
    if (!scan_real(s, &value)) {
      if (has_range && report) error_alert(kBadCharacterMessage);
      return false;
    }
  }
  if (has_range && (value < minimum || value > maximum)) {
    if (report) error_alert(kOutOfRangeMessage);
    return false;
  }
  *out = value;
  return true;
}

bool read_item_units(void* item, double* out, double minimum, double maximum, bool report) {
  unsigned char text[256];
  read_text(item, text);
  return parse_real_in_range(text, out, minimum, maximum, report);
}

bool read_item_units_float(void* item, float* value, float minimum, float maximum, bool report) {
  double parsed = 0;
  if (!read_item_units(item, &parsed, minimum, maximum, report)) return false;
  *value = static_cast<float>(parsed);
  return true;
}

double read_item_real(void* item) {
  unsigned char text[256];
  read_text(item, text);
  char c_text[256];
  tbx_pstr_to_cstr(text, c_text);
  char* s = c_text;
  while (*s == ' ') ++s;
  const char separator = static_cast<char>(decimal_separator());
  for (char* p = s; *p; ++p)
    if (*p == separator) *p = '.';
  // Only a leading minus or digit goes on to the scan, so "nan", which %lf would accept, gives 0.
  // Text after the number does not matter: "12abc" gives 12.
  if (*s != '-' && !(*s >= '0' && *s <= '9')) return 0;
  double value = 0;
  return scan_real(s, &value) ? value : 0;
}

bool read_item_long_checked(void* item, int32_t* out, int32_t minimum, int32_t maximum) {
  return read_integer_checked(item, out, minimum, maximum);
}

bool read_item_short_checked(void* item, int16_t* out, int16_t minimum, int16_t maximum) {
  return read_integer_checked(item, out, minimum, maximum);
}

bool read_item_any_long(void* item, int32_t* out) {
  // The type's full limits switch the range check on, and with it the alerts, yet no converted
  // value can fall outside them.
  return read_integer_checked(item, out, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

bool read_item_any_short(void* item, int16_t* out) {
  return read_integer_checked(item, out, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
}

bool read_item_any_real(void* item, double* out) {
  // lowest() is the most negative double; min() would be the smallest positive one and shut out
  // zero and all negatives.
  return read_item_units(item, out, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), true);
}

EditControlHelper::~EditControlHelper() {
  for (Field* f = head_; f;) {
    Field* next = f->next;
    delete f;
    f = next;
  }
}

// Both throws come before the field is linked in. The item's handle and rectangle are fetched
// once, here, so a later SetDialogRef does not refresh fields already added.
EditControlHelper::Field* EditControlHelper::new_field(int16_t item) {
  if (!dialog_) throw "AddNewItem: you forgot to specify a DialogRef";
  auto* field = new (std::nothrow) Field;
  if (!field) throw "AddNewItem: could not create new_item";
  field->item = item;
  get_dialog_item(dialog_, item, &field->item_kind, &field->handle, &field->rect);
  return field;
}

// Walking the links rather than the fields spares an empty list a special case. The order of
// adding is kept, so for a repeated item HandleItemArrows finds the first one added.
void EditControlHelper::append(Field* field) {
  Field** tail = &head_;
  while (*tail) tail = &(*tail)->next;
  *tail = field;
}

// Only the addresses of unit and resolution are kept, and they are read at each key press. A unit
// changed in the dialog therefore counts at the next arrow, and both variables must live as long
// as the field is stepped.
void EditControlHelper::AddNewItem(int16_t item, double minimum, double maximum, double step, int16_t* unit,
                                   double* resolution) {
  Field* field = new_field(item);
  field->minimum = minimum;
  field->maximum = maximum;
  field->step = step;
  field->unit = unit;
  field->resolution = resolution;
  append(field);
  field->kind = kRealField;
}

void EditControlHelper::AddNewIntItem(int16_t item, int32_t minimum, int32_t maximum, int32_t step) {
  Field* field = new_field(item);
  field->int_minimum = minimum;
  field->int_maximum = maximum;
  field->int_step = step;
  append(field);
  field->kind = kIntegerField;
}

bool EditControlHelper::HandleItemArrows(int16_t item, const TbxEventRecord* event) {
  for (Field* f = head_; f; f = f->next) {
    if (f->item != item) continue;
    if (f->suppressed) return false;
    return HandleUpDownArrows(f, event);
  }
  return false;
}

// Parsing happens in the shown unit, stepping in pixels. With inches at 72 per inch, limits 0 to
// 720 and step 1, the text "2" is checked against 0 to 10, becomes 144 pixels, steps up to 145 and
// is written as 145 / 72 = 2.014.
bool EditControlHelper::HandleUpDownArrows(Field* field, const TbxEventRecord* event) {
  if (event->what != kTbxKeyDown && event->what != kTbxAutoKey) return false;
  double minimum, maximum, step;
  if (field->kind == kRealField) {
    minimum = field->minimum;
    maximum = field->maximum;
    step = field->step;
  } else if (field->kind == kIntegerField) {
    minimum = field->int_minimum;
    maximum = field->int_maximum;
    step = field->int_step;
  } else {
    throw "HandleUpDownArrows: undefined UnitType";
  }
  // A percent field has no reference length here: its limits, step and text are all percent.
  bool converts = field->unit && field->resolution && *field->unit != kUnitPercent;
  int16_t unit = converts ? *field->unit : 0;
  double resolution = converts ? *field->resolution : 0;
  if (converts) {
    // The reference of 0 is never used: converts is false for percent, the one unit that would
    // divide by it.
    minimum = pixels_to_units(minimum, unit, resolution, 0);
    maximum = pixels_to_units(maximum, unit, resolution, 0);
  }
  unsigned char text[256];
  read_text(field->handle, text);
  double value = 0;
  // Arrow keys raise no alert: a text that is malformed or already out of range is left as it is,
  // and the key counts as not handled.
  if (!parse_real_in_range(text, &value, minimum, maximum, false)) return false;
  if (converts) {
    value = units_to_pixels(value, unit, resolution, 0);
    // The stored pixel limits are taken again rather than converted back, so no rounding creeps
    // into the clamp.
    minimum = field->minimum;
    maximum = field->maximum;
  }
  auto key = static_cast<uint16_t>((event->message >> 8) & 0xFF);
  if (key == kUpArrowKey) value = std::min(value + step, maximum);
  else if (key == kDownArrowKey) value = std::max(value - step, minimum);
  else return false;
  if (converts) value = pixels_to_units(value, unit, resolution, 0);
  // An integer field drops any fraction after the step: 7.5 stepped up by 1 is 8.5 and is written
  // as 8.
  if (field->kind == kRealField && field->unit) set_item_units_text(field->handle, value, *field->unit);
  else if (field->kind == kRealField) set_item_text_real(field->handle, value);
  else set_item_text_long(field->handle, static_cast<int32_t>(value));
  tbx_select_item_text(dialog_, field->item, 0, kSelectAllEnd);
  return true;
}
