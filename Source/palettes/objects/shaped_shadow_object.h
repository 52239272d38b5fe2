// The shaped shadow (kind 3): an 8-bit mask drawn as a soft shadow under other objects, by hosts
// that draw their objects straight into a picture of their own (the direct pass); the palette
// windows' offscreen and window passes never draw it.
#pragma once

#include "palettes/PaletteObjectKind.h"

#include <cstdint>

#include "palettes/palette_obj.h"
#include "tbx_basics.h"

class PaletteRecordReader;


class shaped_shadow_object : public palette_obj {
 public:
  // Reads the mask number; a mask the resources do not have leaves the object without one (the
  // message names the number).
  explicit shaped_shadow_object(PaletteRecordReader& reader);
  // The program's form: a new empty mask of the rectangle's size (alert 11 when it cannot be had).
  shaped_shadow_object(int16_t object_id, uint32_t flags, PaletteRecord* palette, const ShortRect& rect);
  ~shaped_shadow_object() override;

  // Direct pass only: `offscreen` is the host's picture of the clip's area (its top-left corner
  // the clip's); the part of the mask within the clip darkens it at full strength.
  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return 2; }

  TbxHandle mask = nullptr;  // a resource, or the object's own block
  int16_t mask_id = -1;      // -1: none, or a mask of the object's own
};
