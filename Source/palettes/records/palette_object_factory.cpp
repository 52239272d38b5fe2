/*
 * Builds one palette object from the record at the reader's cursor. create_palette_object peeks at
 * the kind and flags without moving the cursor, checks that the header and the kind's tail are
 * there in full, and only then lets make choose a class, whose constructor reads the record from
 * its first byte. Sizes come from kKinds and classes from the switch in make, so a new kind needs
 * an entry in both. Failures go through refuse, which also ends the reader's list.
 */
#include "palettes/records/palette_object_factory.h"

#include <new>

#include "app/dialogs/alerts.h"
#include "palettes/objects/browser_object.h"
#include "palettes/objects/edit_text_object.h"
#include "palettes/objects/icon_button_object.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/objects/palette_labels.h"
#include "palettes/objects/picture_button_object.h"
#include "palettes/objects/picture_menu_object.h"
#include "palettes/objects/masked_picture_object.h"
#include "palettes/objects/menu_bar_object.h"
#include "palettes/objects/narrow_slider_object.h"
#include "palettes/objects/program_area_object.h"
#include "palettes/objects/scroll_bar_object.h"
#include "palettes/objects/shaped_shadow_object.h"
#include "palettes/objects/slider_object.h"
#include "palettes/PaletteObjectKind.h"
#include "palettes/palette_obj.h"
#include "palettes/popup_object.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/records/palette_stream.h"

namespace {

// The tail is the number of bytes after the common header. 0 is a valid tail (the record is the
// header alone), which is why an unknown kind is reported as -1 and not as 0.
struct KindRow {
  PaletteObjectKind kind;
  int32_t tail;
};

// Every kind a palette resource may hold, with its tail.
constexpr KindRow kKinds[] = {
    {kMaskedPictureKind, 274}, {kIconButtonKind, 140},     {kShapedShadowKind, 2},     {kVerticalDividerKind, 0},
    {kHorizontalDividerKind, 0}, {kTwoStateButtonKind, 214}, {kProgramAreaKind, 264},  {kSliderKind, 222},
    {kPopupKind, 220},         {kTextLabelKind, 140},      {kPushButtonKind, 206},     {kVerticalRailKind, 0},
    {kMiniButtonKind, 198},    {kFlatColorKind, 138},      {kPictureButtonKind, 130},  {kQuickdrawRectKind, 258},
    {kScrollBarKind, 132},     {kNarrowSliderKind, 208},   {kCheckBoxKind, 202},       {kRadioButtonKind, 138},
    {kHorizontalRailKind, 0},  {kMenuBarKind, 28},         {kEditTextKind, 200},       {kPictureMenuKind, 132},
    {kIconButtonXKind, 142},   {kBrowserKind, 0},
};

// The nothrow form turns a failed allocation into null, which the caller handles like an unknown
// kind. The radio button and the icon classes also take the palette, which the other constructors
// do without.
palette_obj* make(int16_t kind, uint32_t flags, PaletteRecordReader& reader, PaletteRecord* palette) {
  switch (kind) {
    case kVerticalDividerKind: return new (std::nothrow) vertical_divider_object(reader);
    case kHorizontalDividerKind: return new (std::nothrow) horiz_divider_object(reader);
    case kVerticalRailKind: return new (std::nothrow) vertical_rail_object(reader);
    case kHorizontalRailKind: return new (std::nothrow) horizontal_rail_object(reader);
    case kTextLabelKind: return new (std::nothrow) text_object(reader);
    case kMaskedPictureKind: return new (std::nothrow) masked_24_bit_object(reader);
    case kTwoStateButtonKind: return new (std::nothrow) button_2_state_object(reader);
    case kSliderKind:
      // A slider record with the variant bit is a number field.
      if (flags & kPaletteObjVariant) return new (std::nothrow) edit_text_object(reader);
      return new (std::nothrow) slider_object(reader);
    case kEditTextKind: return new (std::nothrow) edit_text_object(reader);
    case kPopupKind: return new (std::nothrow) popup_object(reader);
    case kPushButtonKind: return new (std::nothrow) push_btn_object(reader);
    case kMiniButtonKind: return new (std::nothrow) mini_btn_object(reader);
    case kCheckBoxKind: return new (std::nothrow) check_box_object(reader);
    case kRadioButtonKind: return new (std::nothrow) radio_btn_object(reader, palette);
    case kPictureButtonKind: return new (std::nothrow) rect_picture_object(reader);
    case kProgramAreaKind: return new (std::nothrow) rect_program_object(reader);
    case kFlatColorKind: return new (std::nothrow) rect_flat_color_object(reader);
    case kPictureMenuKind: return new (std::nothrow) rect_picture_menu_object(reader);
    case kScrollBarKind: return new (std::nothrow) scroll_bar_object(reader);
    case kQuickdrawRectKind: return new (std::nothrow) quickdraw_rect_object(reader);
    case kIconButtonKind: return new (std::nothrow) rect_rb_icon_object(reader, palette);
    case kIconButtonXKind: return new (std::nothrow) rect_rb_icon_X_object(reader, palette);
    case kBrowserKind: return new (std::nothrow) browser_object(reader);
    case kShapedShadowKind: return new (std::nothrow) shaped_shadow_object(reader);
    case kNarrowSliderKind: return new (std::nothrow) narrow_slider_object(reader);
    case kMenuBarKind: return new (std::nothrow) menu_bar_object(reader);
    default: return nullptr;
  }
}

// Skipping one byte more than remains cannot succeed, so the reader is marked failed: with 50
// bytes left it asks for 51. From then on Has is false for whatever count is asked. The same alert
// is shown whether the kind, the length or the memory was at fault.
palette_obj* refuse(PaletteRecordReader& reader) {
  reader.Skip(reader.remaining() + 1);  // the list ends here
  error_alert(kOutOfMemoryAlert);
  return nullptr;
}

}  // namespace

// The flags are not consulted: a slider record counts 222 tail bytes with or without the variant
// bit.
int32_t palette_object_tail_size(int16_t kind, uint32_t) {
  for (const KindRow& row : kKinds)
    if (row.kind == kind) return row.tail;
  return -1;
}

// An exhausted reader is refused with the alert too, so a caller walking a list has to stop at its
// end by itself.
palette_obj* create_palette_object(PaletteRecordReader& reader, PaletteRecord* palette) {
  if (!reader.Has(kPaletteObjHeaderBytes)) return refuse(reader);
  const uint8_t* header = reader.here();
  // Bytes 2 and 3 hold the kind, high byte first: 00 1E gives 30.
  const auto kind = static_cast<int16_t>((header[2] << 8) | header[3]);
  // The bytes are widened before the shift, since a top byte of 0x80 or more shifted by 24 would
  // not fit a signed int.
  const uint32_t flags = (static_cast<uint32_t>(header[4]) << 24) | (static_cast<uint32_t>(header[5]) << 16) |
                         (static_cast<uint32_t>(header[6]) << 8) | header[7];
  const int32_t tail = palette_object_tail_size(kind, flags);
  // The negative test must come first: with a tail of -1 the sum would be one byte less than the
  // header, and the length check would pass.
  if (tail < 0 || !reader.Has(static_cast<size_t>(kPaletteObjHeaderBytes + tail))) return refuse(reader);
  palette_obj* object = make(kind, flags, reader, palette);
  if (!object) return refuse(reader);  // no memory for it
  object->SetPalette(palette);
  return object;
}
