// Lengths and numbers in dialog edit fields: conversion between pixels and the unit the user
// chose, writing a value in the unit's form, reading it back with range checks that report
// through the numbered error messages, and arrow-key stepping of numeric fields. An item is the
// text handle that get_dialog_item gives.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_dialog.h"
#include "TbxEventRecord.h"

constexpr int16_t kUnitPixels = 1;
constexpr int16_t kUnitInches = 2;
constexpr int16_t kUnitCentimetres = 3;
constexpr int16_t kUnitPoints = 4;
constexpr int16_t kUnitPicas = 5;
constexpr int16_t kUnitTwoInches = 6;
constexpr int16_t kUnitPercent = 7;

// Messages of the error list the readers report.
constexpr int16_t kBadCharacterMessage = 87;
constexpr int16_t kOutOfRangeMessage = 13;
constexpr int16_t kNotANumberMessage = 12;

// resolution: pixels per inch; reference: the pixels that count as 100 percent.
double pixels_to_units(double value, int16_t unit, double resolution, double reference);
double units_to_pixels(double value, int16_t unit, double resolution, double reference);
void set_item_units_text(void* item, double value, int16_t unit);
// A maximum below the minimum means no range; report: show the error message of a refusal
// (only when a range is given). Nothing is stored when the text is refused.
bool read_item_units(void* item, double* out, double minimum, double maximum, bool report);
bool read_item_units_float(void* item, float* value, float minimum, float maximum, bool report);
// text: a length-prefixed text in a 256-byte buffer, turned into a C string in place.
bool parse_real_in_range(unsigned char* text, double* out, double minimum, double maximum, bool report);
// 0 when the text holds no number; never reports.
double read_item_real(void* item);
// A range is given when maximum is not below minimum; refusals are reported then.
bool read_item_long_checked(void* item, int32_t* out, int32_t minimum, int32_t maximum);
bool read_item_short_checked(void* item, int16_t* out, int16_t minimum, int16_t maximum);
// Any number goes, but a text that holds none is refused with its message rather than without
// a word (the readers above report only when given a range).
bool read_item_any_long(void* item, int32_t* out);
bool read_item_any_short(void* item, int16_t* out);
bool read_item_any_real(void* item, double* out);

// The numeric fields of one dialog whose value the up and down arrow keys step.
class EditControlHelper {
 public:
  static constexpr int32_t kFilling = 0;
  static constexpr int32_t kRealField = 1;
  static constexpr int32_t kIntegerField = 2;

  struct Field {
    int16_t item = 0;
    int32_t suppressed = 0;  // not stepped while set
    int32_t kind = kFilling;
    int16_t* unit = nullptr;         // the dialog's unit variable, or null
    double* resolution = nullptr;    // the dialog's resolution variable, or null
    double minimum = 0, maximum = 0, step = 0;  // in pixels when unit is set
    int32_t int_minimum = 0, int_maximum = 0, int_step = 0;
    int16_t item_kind = 0;
    void* handle = nullptr;
    ShortRect rect;
    Field* next = nullptr;
  };

  explicit EditControlHelper(TbxDialogPtr dialog = nullptr) : dialog_(dialog) {}
  EditControlHelper(const EditControlHelper&) = delete;
  EditControlHelper& operator=(const EditControlHelper&) = delete;
  virtual ~EditControlHelper();

  void SetDialogRef(TbxDialogPtr dialog) { dialog_ = dialog; }
  // Throw a C string when there is no dialog or no memory; the list is unchanged then.
  void AddNewItem(int16_t item, double minimum, double maximum, double step, int16_t* unit, double* resolution);
  void AddNewIntItem(int16_t item, int32_t minimum, int32_t maximum, int32_t step);
  // True when an arrow key stepped the item's field.
  bool HandleItemArrows(int16_t item, const TbxEventRecord* event);
  bool HandleUpDownArrows(Field* field, const TbxEventRecord* event);

  Field* first_field() const { return head_; }

 private:
  Field* new_field(int16_t item);
  void append(Field* field);

  TbxDialogPtr dialog_ = nullptr;
  Field* head_ = nullptr;
};
