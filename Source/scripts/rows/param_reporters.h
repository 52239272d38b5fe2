// The describe mode of the script command handlers: each reporter describes one row (a record
// or one of its parameters) at its session position and hands it to the row walk's callback.
// Labels are items of the parameter label list unless a reporter says otherwise. A row at a
// depth that is not opened is neither reported nor counted.
#pragma once

#include <cstdint>

#include "scripts/rows/script_param_description.h"

// The label lists: command rows by opcode (the alternate list when bit 0 of the sub-code is
// set), setting rows by control index, parameter rows by the handler's label index.
constexpr int16_t kCommandLabelList = 22;
constexpr int16_t kSettingLabelList = 23;
constexpr int16_t kParamLabelList = 24;
constexpr int16_t kAlternateCommandLabelList = 26;

void describe_script_record(int16_t opcode, int32_t position, int32_t length, bool alternate, bool expanded,
                            bool selected);
void describe_script_setting(int16_t index, int32_t position, bool long_value, bool expanded, bool selected);
void describe_script_byte_flag_param(int16_t label, int32_t position);
void describe_script_flag_param(int16_t label, int32_t position);
void describe_script_choice_param(int16_t label, int32_t position, int16_t choices);
// Labelled with the name of the menu resource; the value counts items from base.
void describe_script_menu_param(int16_t menu_id, int32_t position, int32_t base);
// No limits when upper < lower, for each of the numeric kinds.
void describe_script_short_param(int16_t label, int32_t position, int32_t lower, int32_t upper);
void describe_script_unsigned_short_param(int16_t label, int32_t position, uint16_t lower, uint16_t upper, int32_t step,
                                          int16_t display);
void describe_script_fixed_param(int16_t label, int32_t position, int32_t lower, int32_t upper, int32_t step,
                                 int16_t display);
void describe_script_extended_param(int16_t label, int32_t position, double lower, double upper, double step,
                                    int16_t display);
void describe_script_scaled_short_param(int16_t label, int32_t position, uint16_t lower, uint16_t upper,
                                        int16_t display);
void describe_script_fixed_float_param(int16_t label, int32_t position, float lower, float upper, float step,
                                       int16_t display);
void describe_script_int_param(int16_t label, int32_t position, int32_t lower, int32_t upper);
void describe_script_long_param(int16_t label, int32_t position, int32_t lower, int32_t upper);
void describe_script_fract_param(int16_t label, int32_t position, int32_t lower, int32_t upper);
void describe_script_float_param(int16_t label, int32_t position, float lower, float upper);
void describe_script_double_param(int16_t label, int32_t position, double lower, double upper);
void describe_script_color_param(int16_t label, int32_t position);
void describe_script_data_block(int16_t label, int32_t position, int32_t length);
void describe_script_weave_block(int16_t label, int32_t position, int32_t length);
void describe_script_text_block(int16_t label, int32_t position, int32_t length);
