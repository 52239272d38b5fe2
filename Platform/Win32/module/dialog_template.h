// A dialog resource: the frame and controls CreateDialog and DialogBox build, in dialog units.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "resource_name.h"

namespace plat {

struct DialogTemplate {
  struct Font {
    uint16_t point_size = 0;
    uint16_t weight = 0;   // 0: normal
    bool italic = false;
    uint8_t charset = 0;
    std::wstring face;
  };
  struct Item {
    uint32_t style = 0;
    uint32_t ex_style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    uint32_t id = 0;
    // "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX" or a registered class name.
    std::wstring window_class;
    ResourceName text;  // the caption, or a resource number (an icon for SS_ICON statics)
  };
  uint32_t style = 0;
  uint32_t ex_style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  ResourceName menu;                      // empty: none
  ResourceName window_class;              // empty: the standard dialog class
  std::wstring title;
  std::optional<Font> font;               // present when the style has DS_SETFONT
  std::vector<Item> items;
};

// Stored layout (big-endian): u16 version 1, u32 style, u32 ex-style, i16 x, y, cx, cy, name
// menu, name class, text title, u8 has-font [u16 points, u16 weight, u8 italic, u8 charset,
// text face], u16 item count, per item u32 style, u32 ex-style, i16 x, y, cx, cy, u32 id, text
// class, name text. A name is u8 kind (0 none, 1 number, 2 text) then u16 number or the text;
// a text is u16 count + UTF-16 units.
std::vector<uint8_t> encode_dialog_template(const DialogTemplate& dialog);
std::optional<DialogTemplate> decode_dialog_template(const uint8_t* data, size_t size);

}  // namespace plat
