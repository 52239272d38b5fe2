// A radio icon of a palette (kinds 2 and 30): a button with a picture that is one member of a
// radio group. A toolbox icon also carries the zero-based toolbox index of its tool and, when it
// stands for a group of tools, the flyout group whose members the flyout strip offers.
#pragma once

#include <cstdint>

#include "palettes/palette_obj.h"
#include "tbx_basics.h"

struct RadioGroupRecord;

constexpr int16_t kRadioIconKind = 2;
constexpr int16_t kToolboxIconKind = 30;

class rect_rb_icon_object : public palette_obj {
 public:
  using palette_obj::palette_obj;
  bool HasShortValue() override { return true; }
  int16_t GetShortValue() override { return toolbox_index; }

  TbxHandle picture = nullptr;  // a resource handle, may be null
  RadioGroupRecord* group = nullptr;
  RadioGroupRecord* flyout_group = nullptr;  // null when the icon stands alone
  int16_t toolbox_index = 0;
};
