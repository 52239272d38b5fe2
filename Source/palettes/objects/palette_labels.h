// The palette's lines of text and separators: the text label (kind 11), which bound broadcasts
// can set as text or as a value printed through its format, the vertical and horizontal dividers
// (kinds 4 and 5: an engraved line) and the vertical and horizontal rails (kinds 13 and 25: four
// lines, grey, white, grey and black).
#pragma once

#include "palettes/PaletteObjectKind.h"

#include <cstdint>

#include "palettes/objects/palette_buttons.h"
#include "palettes/palette_obj.h"


// The label's text of a value printed through a format from the palette resources. A format
// must hold exactly one integer conversion (flags, width, precision and an h or l length are
// allowed) and may hold "%%"; any other format shows the plain decimal value. The text is cut to
// what a label holds (31 characters).
void format_label_value(const unsigned char* format, int32_t value, unsigned char* out);

class text_object : public palette_obj {
 public:
  explicit text_object(PaletteRecordReader& reader);
  // The program's own form: a label showing the text (at most 31 characters), bound to nothing,
  // with an empty rectangle until it is fitted and placed.
  text_object(PaletteRecord* palette, int16_t page, uint32_t flags, const unsigned char* text);
  ~text_object() override;

  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return 140; }
  void FitToContent() override;
  void Bind(bool bind) override;
  void SetEnabled(bool enabled, bool now) override;
  void SetShortValue(int16_t value, bool now) override;
  void SetLongValue(int32_t value, bool now) override;
  void SetColorValue(uint32_t value, bool now) override;
  void SetText(const unsigned char* text, bool now) override;

  uint8_t disabled = 0;
  uint8_t spare_flag = 0;
  int16_t spare_style = 1;
  int16_t text_size = 9;
  int16_t text_font = -1;
  int32_t spare_long = 0;
  unsigned char bind_name[kPaletteLongName] = {};
  unsigned char format[kPaletteLongName] = {};
};

// The separators have neither fields nor a record tail; each kind draws its own engraved lines
// in the window pass.
class palette_separator : public palette_obj {
 public:
  explicit palette_separator(PaletteRecordReader& reader) : palette_obj(reader) {}
  // The program's own form of a divider or rail of the given kind.
  palette_separator(int16_t kind, uint32_t flags, PaletteRecord* palette, int16_t page, const ShortRect& rect);
};

class vertical_divider_object : public palette_separator {
 public:
  using palette_separator::palette_separator;
  vertical_divider_object(uint32_t flags, PaletteRecord* palette, int16_t page, const ShortRect& rect);
  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  // Two pixels wide and 28 high from its top-left corner.
  void FitToContent() override;
};

class horiz_divider_object : public palette_separator {
 public:
  using palette_separator::palette_separator;
  // Always drawn: its lines are thin enough that a clip test saves nothing.
  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
};

class vertical_rail_object : public palette_separator {
 public:
  using palette_separator::palette_separator;
  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
};

class horizontal_rail_object : public palette_separator {
 public:
  using palette_separator::palette_separator;
  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
};
