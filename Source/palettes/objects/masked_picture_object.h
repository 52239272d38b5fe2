// The masked picture object (kind 1): a 'J3PC' picture with its mask drawn in the palette's
// offscreen, a second picture (the marker) in aux_rect, and what a click, a refresh and a redraw
// do chosen by control name: the colour wheel's ring, triangle and hue bar are masked pictures
// whose procedures the colour area registers.
#pragma once

#include "palettes/PaletteObjectKind.h"

#include <cstdint>

#include "palettes/palette_obj.h"

class PaletteRecordReader;

// Flag bit: the second picture is drawn in aux_rect.
constexpr uint32_t kMaskedPictureSecondShown = 0x20000000;

class masked_24_bit_object;

// Click: answers whether it took the click; draw: before the main picture is drawn, answers
// whether it painted; update: places the marker (aux_rect) before a refresh.
using PictureClickProc = bool (*)(masked_24_bit_object* object, const TbxEventRecord* event);
using PictureDrawProc = bool (*)(masked_24_bit_object* object);
using PictureUpdateProc = void (*)(masked_24_bit_object* object);
void register_picture_procedures(int16_t control, PictureClickProc click, PictureDrawProc draw, PictureUpdateProc update);

class masked_24_bit_object : public palette_obj {
 public:
  explicit masked_24_bit_object(PaletteRecordReader& reader);
  ~masked_24_bit_object() override;

  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  bool Click(TbxEventRecord* event) override;
  bool OptionClick(TbxEventRecord* event) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return 274; }
  void Refresh(bool now) override;
  void SetLongValue(int32_t, bool now) override { Refresh(now); }
  void SetEnabled(bool enabled, bool now) override;
  void Bind(bool bind) override;
  // The main picture's pixels in memory (loaded from the palette's resource file when purged).
  bool PictureReady();

  TbxHandle picture = nullptr;
  int16_t picture_id = -1;
  TbxHandle second_picture = nullptr;
  int16_t second_picture_id = -1;
  ShortRect overlay_rect{};
  TbxHandle overlay_picture = nullptr;
  int16_t overlay_picture_id = -1;
  int16_t tail_value = 0;
  uint8_t has_draw_action = 0;
  uint8_t disabled = 0;
  unsigned char label[64] = {};
  unsigned char action_name[64] = {};
  unsigned char bind_name[64] = {};
  unsigned char update_name[64] = {};
};

// The procedures of a picture by its names (the draw and click by its action name, the update by
// its update name), null when its owner registered none; and whether an Option-click on it is
// taken.
PictureDrawProc picture_draw_proc(const masked_24_bit_object* object);
PictureUpdateProc picture_update_proc(const masked_24_bit_object* object);
PictureClickProc picture_click_proc(const masked_24_bit_object* object);
bool picture_takes_option_click(const masked_24_bit_object* object);
