// Palette objects that paint an area rather than act as controls: the program-drawn area (kind
// 7), an image of its own that a procedure of the owning feature fills (swatches, previews) and
// that hands its clicks and double clicks to that feature's procedures; and the flat colour
// rectangle (kind 18), one or two areas of solid colour.
#pragma once

#include "palettes/PaletteObjectKind.h"

#include <cstdint>

#include "app/graphics/PackedRgb.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/palette_obj.h"

class PaletteRecordReader;
class rect_program_object;

// Flag bits: the flat colour's two-colour look, and an area that draws nothing in the offscreen.
constexpr uint32_t kFlatColorTwoColors = 0x200000;
constexpr uint32_t kProgramAreaNoOffscreen = 0x2000000;

// The procedures of a program-drawn area, given by the feature that owns it: the click and the
// double click by the menu command of the area's click name, the drawing by the control of its
// draw name. The drawing procedure fills the area's picture (or, in the window pass, draws over
// it); it may set *dimmed.
using ProgramClickProc = int32_t (*)(rect_program_object* area, const TbxEventRecord* event);
using ProgramDoubleClickProc = void (*)();
using ProgramDrawProc = void (*)(TbxHandle picture, const ShortRect* rect, int16_t pass, bool* dimmed);
void register_program_click_procedures(int16_t command, ProgramClickProc click, ProgramDoubleClickProc double_click);
void register_program_draw_procedure(int16_t control, ProgramDrawProc draw);
ProgramClickProc program_click_proc(const unsigned char* click_name);
ProgramDoubleClickProc program_double_click_proc(const unsigned char* click_name);
ProgramDrawProc program_draw_proc(const unsigned char* draw_name);

class rect_program_object : public palette_obj {
 public:
  // Reads the tail; the area's picture is its own pixmap of its size, or the palette picture the
  // record names (alert 11 and no binding when there is none).
  explicit rect_program_object(PaletteRecordReader& reader);
  ~rect_program_object() override;

  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  // Two clicks on program areas at most 15 ticks and 2 pixels apart are a double click.
  bool Click(TbxEventRecord* event) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return 264; }
  // The area moves with the palette's edges, half way when both its edges follow; its picture
  // keeps its size.
  void PaletteResized(int16_t dh, int16_t dv) override;
  void Bind(bool bind) override;
  void SetEnabled(bool enabled, bool now) override;
  void SetBoolValue(bool, bool now) override { Refresh(now); }
  void SetShortValue(int16_t, bool now) override { Refresh(now); }
  void SetLongValue(int32_t, bool now) override { Refresh(now); }
  void SetText(const unsigned char*, bool now) override { Refresh(now); }

  TbxHandle picture = nullptr;  // owned
  int16_t picture_id = -1;
  int16_t procedure_id = -1;
  uint8_t spare_flag_a = 0;
  uint8_t spare_flag_b = 0;
  uint8_t disabled = 0;
  uint8_t spare_flag_c = 0;
  unsigned char note[kPaletteLongName] = {};
  unsigned char click_name[kPaletteLongName] = {};
  unsigned char bind_name[kPaletteLongName] = {};
  unsigned char draw_name[kPaletteLongName] = {};
  bool bound = false;
};

class rect_flat_color_object : public palette_obj {
 public:
  explicit rect_flat_color_object(PaletteRecordReader& reader);

  // With the two-colour look the part left of the split takes the second colour (all of it for
  // a split of -1), the rest the first.
  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return 138; }

  PackedRgb color = 0;
  PackedRgb second_color = 0;
  int16_t split = -1;
  unsigned char note[kPaletteLongName] = {};
  unsigned char spare_name[kPaletteLongName] = {};
};
