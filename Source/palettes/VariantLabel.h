// The brush palette's label of the current brush: the category's label in the upper half of its
// area and the variant's in the lower half, in black. One record, made on first use.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_basics.h"

struct TbxCGrafPort;

struct VariantLabel {
  ShortRect rect{};
  int32_t value = 0;
  PStr255 category_label = {};
  PStr255 variant_label = {};

  // A null text is ignored.
  void SetCategoryLabel(const unsigned char* text);
  void SetVariantLabel(const unsigned char* text);
  void Draw(TbxCGrafPort* port, const ShortRect& area, bool erase_first) const;
};

VariantLabel& get_variant_label();
