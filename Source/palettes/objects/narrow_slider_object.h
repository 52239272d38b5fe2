// The narrow slider (kind 22): a vertical thumb that snaps to a few positions, lighting the
// palette objects that label the position under it while it is held, and performing its command
// when it is let go at another position.
#pragma once

#include "palettes/PaletteObjectKind.h"

#include <cstdint>

#include "palettes/objects/palette_buttons.h"
#include "palettes/palette_obj.h"
#include "tbx_basics.h"

class PaletteRecordReader;


// The thumb's picture, one for every narrow slider, with its size; loaded from the program's
// palette pictures on first use (no picture: a thumb of that size drawn shaded only).
struct NarrowSliderThumb {
  TbxHandle picture = nullptr;
  int16_t height = 0;
  int16_t width = 0;
  bool loaded = false;
};
NarrowSliderThumb& narrow_slider_thumb();
constexpr int16_t kNarrowSliderThumbPicture = 1130;

class narrow_slider_object : public palette_obj {
 public:
  // Reads the tail and binds under the bind name.
  explicit narrow_slider_object(PaletteRecordReader& reader);
  ~narrow_slider_object() override;

  // The offscreen pass draws the thumb's picture; the direct pass a shaded thumb while it is
  // not dragged.
  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  // A press on the thumb (or within 4 pixels of it) drags it until the release.
  bool Click(TbxEventRecord* event) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return 208; }
  bool QueryB() override { return true; }
  int16_t GetShortValue() override { return position; }
  void SetShortValue(int16_t value, bool now) override;
  void Bind(bool bind) override;

  // The pixels from one position to the next, and where the thumb stands now.
  int16_t Step() const;
  ShortRect ThumbRect();

  int16_t slider_value_a = 0;
  int16_t position = 0;
  int16_t position_count = 0;
  int16_t drag_offset = 0;
  int16_t drag_position = 0;
  int16_t track_tag = -1;
  int16_t first_label_tag = -1;
  uint8_t dragging = 0;
  uint8_t slider_byte = 0;
  unsigned char label[kPaletteLongName] = {};
  unsigned char command_name[kPaletteLongName] = {};
  unsigned char bind_name[kPaletteLongName] = {};

 private:
  void MarkPosition(int16_t at, bool on);
};
