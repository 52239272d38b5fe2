// The palette scroll bar (kind 21): a Toolbox scroll bar over the object's bounds whose range
// comes from the scroll procedure of its name on every refresh, and whose clicks go to the
// click procedure of the same name. A list that a palette shows (the layers, the colour sets,
// the scripts) gets a scroll bar by a record of this kind named after the list's control and
// the list's own two procedures registered under that control (register_scroll_procedures);
// track_scroll_bar_click gives such a click procedure the arrows, pages and thumb.
#pragma once

#include "palettes/PaletteObjectKind.h"

#include <cstdint>

#include "palettes/objects/palette_buttons.h"
#include "palettes/palette_obj.h"
#include "tbx_control.h"

class PaletteRecordReader;

// How much wider than its record's bounds the bar is made, to the right.
constexpr int16_t kScrollBarExtraWidth = 5;

class scroll_bar_object : public palette_obj {
 public:
  // Reads the tail and binds under the bind name; the control is made in the palette's window
  // once the object is given a palette with one.
  explicit scroll_bar_object(PaletteRecordReader& reader);
  // The program's own form: no procedure, no control yet, no names.
  scroll_bar_object(int16_t object_id, uint32_t flags, PaletteRecord* palette, const ShortRect& rect);
  ~scroll_bar_object() override;

  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  bool Click(TbxEventRecord* event) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return 132; }
  void Moved(int16_t dh, int16_t dv) override;
  void PageShown(bool shown) override;
  void PaletteResized(int16_t dh, int16_t dv) override;
  void Bind(bool bind) override;
  // Asks the scroll procedure for the four values: the bar is active with the maximum the
  // content exceeds what shows by, else dimmed with a maximum of 0.
  void Refresh(bool now) override;
  // The control is made again in the new palette's window, keeping its value and range.
  void SetPalette(PaletteRecord* palette) override;
  // A palette without pages shows and hides its bar with the window.
  void PaletteShown(bool shown) override;

  bool OnCurrentPage() const;

  int16_t procedure_id = -1;
  TbxControlHandle control = nullptr;
  unsigned char proc_name[kPaletteLongName] = {};
  unsigned char bind_name[kPaletteLongName] = {};
  int16_t spare_short = 0;
};

// Called as the bar's value changes while the mouse holds it, with the new value.
using ScrollBarScrolled = void (*)(scroll_bar_object* bar, int16_t value);

// Follows a click on the bar: an arrow moves by `line_step`, a page part by `page_step` (0: by
// the bar's view size), the thumb follows the pointer; each change of the value, kept within
// the bar's range, is handed to `scrolled` at once. The part clicked, 0 when the click missed
// the bar's parts (a dimmed bar has none).
int16_t track_scroll_bar_click(scroll_bar_object* bar, const TbxEventRecord* event, int16_t line_step,
                               int16_t page_step, ScrollBarScrolled scrolled);
