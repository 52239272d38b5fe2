// The small modal dialogs in which a person changes one value of a stored script: each shows
// the value, checks the entry against its limits (none when upper <= lower) and on OK stores it
// through the pointer and answers true; Cancel or a missing template leaves the value as it was.
#pragma once

#include <cstdint>

constexpr int16_t kFlagValueDialog = 310;
constexpr int16_t kValueDialog = 311;
constexpr int16_t kLimitedValueDialog = 312;
constexpr int16_t kColorValueDialog = 313;
constexpr int16_t kTextValueDialog = 314;

bool edit_short_value(const unsigned char* label, int16_t* value, int16_t lower, int16_t upper);
bool edit_long_value(const unsigned char* label, int32_t* value, int32_t lower, int32_t upper);
bool edit_fixed_value(const unsigned char* label, int32_t* value, int32_t lower, int32_t upper);
bool edit_fract_value(const unsigned char* label, int32_t* value, int32_t lower, int32_t upper);
bool edit_float_value(const unsigned char* label, float* value, double lower, double upper);
bool edit_double_value(const unsigned char* label, double* value, double lower, double upper);
bool edit_flag_value(const unsigned char* label, int16_t* value);
bool edit_color_value(int32_t* value);
// The text (length-prefixed, 256 bytes) is replaced by the entry.
bool edit_text_value(const unsigned char* label, unsigned char* text);
// A menu item number: 1 to items when the menu has more than one item, any number otherwise.
bool edit_menu_item_value(const unsigned char* label, int16_t* value, int16_t items);
