/*
 * Runs the GIF options dialog for stills and movies as one modal loop over a working copy of the
 * options. Each click changes the copy, after which all the choices are set again from it and,
 * where the picture would look different, the preview is redrawn. Only confirm, on OK, writes to
 * the caller's options and the shared image-map flags. The one open dialog lives in state(), where
 * the item drawing procedure finds it, and close_dialog takes it down on every way out once the
 * window exists.
 */
#include "files/web/gif_options_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_loop.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_slider.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "document/tree/canvas.h"
#include "files/web/gif_export.h"
#include "files/web/gif_preview_ctrl.h"
#include "files/web/image_maps.h"
#include "tbx_control.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

// Several runs of items are used as arithmetic, so their numbers must stay consecutive: a colour
// item less 2 is its bit count, and a disposal item less kFirstDisposalItem is the stored disposal
// value.
enum : int16_t {
  kOkItem = 1,
  kCancelItem = 2,
  kPreviewItem = 3,
  kFirstBitsItem = 4,  // 2 colour bits
  kLastBitsItem = 10,  // 8 colour bits
  kColourSetItem = 11,
  kNearestItem = 12,
  kDitherItem = 13,
  kTransparencyItem = 14,
  kGreyItem = 15,
  kBackgroundItem = 16,
  kThresholdItem = 17,
  kInterlaceItem = 18,
  kNcsaItem = 19,
  kCernItem = 20,
  kClientSideItem = 21,
  kDelayLabelItem = 22,
  kDelayItem = 23,
  kDelayUnitItem = 24,
  kFirstDisposalItem = 25,
  kLastDisposalItem = 28,
  kLoopItem = 29,
  kLoopCountItem = 30,
  kLoopUnitItem = 31,
  kDisposalTitleItem = 37,
  kLoopTitleItem = 38,
  kItemCount = 38,
};
constexpr int16_t kSliderTitles = 2;
constexpr int16_t kThresholdTitle = 116;
// Not a real depth: it stands for the colour-set choice, and equals kColourSetItem - 2 so that
// show_choices can treat that item like the bit counts.
constexpr int16_t kColourSetBits = 9;
constexpr int16_t kPreviewResolution = 5;
constexpr int16_t kDimmed = 255;
// Serves both as the largest number a field accepts and as a selection end beyond any text in it.
constexpr int16_t kLongestField = 32767;

// What the dialog shows until OK stores it.
struct Working {
  GifExportOptions options;
  ImageMapFlags maps;
  // The slider writes its position here, on a scale of 0 to 0x10000, so this must outlive the
  // slider.
  int32_t slider_value = 0;
};

// What the drawing procedure and close_dialog need of the open dialog; a null dialog means that
// none is open.
struct GifDialog {
  TbxDialogPtr dialog = nullptr;
  LegacySlider* threshold = nullptr;
  bool preview_active = false;
};

GifDialog& state() {
  static GifDialog st;
  return st;
}

TbxControlHandle control(TbxDialogPtr d, int16_t item) { return static_cast<TbxControlHandle>(dialog_item_handle(d, item)); }

void set_value(TbxDialogPtr d, int16_t item, bool on) {
  if (TbxControlHandle c = control(d, item)) tbx_set_control_value(c, on ? 1 : 0);
}

void set_dimmed(TbxDialogPtr d, int16_t item, bool dimmed) {
  if (TbxControlHandle c = control(d, item)) tbx_set_control_highlight(c, dimmed ? kDimmed : 0);
}

// The mode flag outranks colour_bits, which holds 9 after a click on the colour-set item.
// Otherwise the count is held to the range that has buttons, so 1 shows as 2.
int16_t shown_bits(const GifExportOptions& o) {
  return o.colour_set_mode ? kColourSetBits : static_cast<int16_t>(std::clamp<int32_t>(o.colour_bits, 2, 8));
}

// Sets every button from the working copy. It leaves the highlight of the transparency item alone,
// so the dimming done once in run_dialog lasts through later calls.
void show_choices(TbxDialogPtr d, const Working& w, bool animation) {
  const GifExportOptions& o = w.options;
  const int16_t bits = shown_bits(o);
  for (int16_t item = kFirstBitsItem; item <= kColourSetItem; ++item) set_value(d, item, item - 2 == bits);
  set_value(d, kNearestItem, !o.dither);
  set_value(d, kDitherItem, o.dither != 0);
  set_value(d, kTransparencyItem, o.transparency != 0);
  set_value(d, kGreyItem, o.grey_transparent != 0);
  set_value(d, kBackgroundItem, !o.grey_transparent);
  // Grey or background is only the colour of the transparent slot, so the pair is dimmed while
  // transparency is off.
  set_dimmed(d, kGreyItem, !o.transparency);
  set_dimmed(d, kBackgroundItem, !o.transparency);
  set_value(d, kInterlaceItem, o.interlace != 0);
  set_value(d, kNcsaItem, w.maps.ncsa != 0);
  set_value(d, kCernItem, w.maps.cern != 0);
  set_value(d, kClientSideItem, w.maps.client_side != 0);
  if (!animation) return;
  for (int16_t item = kFirstDisposalItem; item <= kLastDisposalItem; ++item)
    set_value(d, item, item - kFirstDisposalItem == o.disposal);
  set_value(d, kLoopItem, o.loop != 0);
}

void set_number(TbxDialogPtr d, int16_t item, uint16_t value) {
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%hu", value);
  // The text goes over as a Pascal string, its length byte first: 120 becomes 3, '1', '2', '0'. A
  // 16-bit value has at most 5 digits, so it fits.
  unsigned char p[17] = {static_cast<unsigned char>(n)};
  std::memcpy(p + 1, text, static_cast<size_t>(n));
  if (void* h = dialog_item_handle(d, item)) tbx_set_item_text(h, p);
}

void render_preview(const Working& w) {
  if (!state().preview_active) return;
  const GifExportOptions& o = w.options;
  CGIFPreviewCtrl& preview = gif_preview_control();
  // Interlace and the image maps are not passed on, which is why changing them does not ask for a
  // new preview.
  preview.SetOptions(shown_bits(o), o.colour_set_mode, kPreviewResolution, o.dither, o.transparency,
                     o.grey_transparent, o.threshold);
  preview.Draw();
}

void close_dialog() {
  GifDialog& st = state();
  // The slider was created on the dialog's port, so it goes before the dialog.
  slider_dispose(st.threshold);
  st.threshold = nullptr;
  tbx_free_dialog(st.dialog);
  st.dialog = nullptr;
  CGIFPreviewCtrl& preview = gif_preview_control();
  preview.FreeRendering();
  // The document stays its window's: the control only borrowed it.
  preview.SetPicture(nullptr);
  st.preview_active = false;
}

// The still-export fields, the shared image-map flags and the threshold.
void store_still(const Working& w, GifExportOptions& options) {
  // The fields are copied one by one because use_histogram has no item here and the movie timing
  // is left to confirm.
  const GifExportOptions& o = w.options;
  options.colour_bits = o.colour_bits;
  options.colour_set_mode = o.colour_set_mode;
  options.dither = o.dither;
  options.transparency = o.transparency;
  options.grey_transparent = o.grey_transparent;
  options.interlace = o.interlace;
  options.threshold = o.threshold;
  web_image_map_flags() = w.maps;
}

bool read_field(TbxDialogPtr d, int16_t item, uint16_t* out) {
  int16_t value = 0;
  if (!read_item_short_checked(dialog_item_handle(d, item), &value, 0, kLongestField)) {
    // A refused number leaves *out untouched and its text selected, ready to be typed over.
    tbx_select_item_text(d, item, 0, kLongestField);
    return false;
  }
  *out = static_cast<uint16_t>(value);
  return true;
}

// True when the dialog may close with OK: the animation's two numbers must be valid first.
bool confirm(TbxDialogPtr d, const Working& w, GifExportOptions& options, bool animation) {
  store_still(w, options);
  if (!animation) return true;
  if (!read_field(d, kDelayItem, &options.delay)) return false;
  options.disposal = w.options.disposal;
  options.loop = w.options.loop;
  // With looping off the count field is not read, so whatever stands in it cannot hold up OK.
  if (!w.options.loop) {
    options.loop_count = 0;
    return true;
  }
  return read_field(d, kLoopCountItem, &options.loop_count);
}

// Returns 1 only after confirm has accepted the values; Cancel, a missing document and a failed
// dialog or slider all give 0.
int16_t run_dialog(canvas* doc, GifExportOptions& options, bool animation) {
  if (!doc) return 0;
  set_cursor_by_id(kDefaultCursorId, 0);
  GifDialog& st = state();
  TbxDialogPtr d = new_dialog_centered(kGifOptionsDialog, nullptr, kTbxInFront);
  if (!d) return 0;
  st = GifDialog{};
  st.dialog = d;
  tbx_set_current_port(&d->port);
  Working w;
  w.options = options;
  w.maps = web_image_map_flags();
  // The product is formed in 64 bits, since large sides could overflow 32. A still of 3000 by 2500
  // is exactly 7,500,000 pixels and so gets no preview, while a movie gets one at any size.
  const int64_t pixels = int64_t(doc->width) * doc->height;
  st.preview_active = animation || pixels < kGifPreviewPixelLimit;
  const bool has_selection = gif_transparency_possible(doc);
  // Without a selection the transparency item stays dimmed, so OK stores this 0.
  if (!has_selection) w.options.transparency = 0;
  // Multiplying by 257 spreads the mask level over 16 bits so that the slider gives it back
  // unchanged: 0x40 becomes 0x4040, whose upper byte is 0x40 again.
  w.slider_value = static_cast<int32_t>(w.options.threshold >> 24) * 257;
  const ShortRect well = slider_well_rect(d, kThresholdItem, kSliderTitles, {kThresholdTitle});
  unsigned char title[256] = {};
  get_indexed_pstring(title, kSliderTitles, kThresholdTitle);
  const std::string title_text(reinterpret_cast<const char*>(title + 1), title[0]);
  st.threshold = slider_create(&well, 0, 0x10000, &w.slider_value, &d->port, nullptr, title_text.c_str(),
                               slider_text_percent, 0x100, 1);
  if (!st.threshold) {
    close_dialog();
    return 0;
  }
  // The drawing procedure hands st.threshold to the slider code, so it is installed only after the
  // slider exists.
  if (st.preview_active || animation) install_user_item_proc(d, kPreviewItem, gif_options_item_draw);
  install_user_item_proc(d, kThresholdItem, gif_options_item_draw);
  if (!animation) {
    for (int16_t item = kDelayLabelItem; item <= kLoopUnitItem; ++item) tbx_hide_dialog_item(d, item);
    tbx_hide_dialog_item(d, kDisposalTitleItem);
    tbx_hide_dialog_item(d, kLoopTitleItem);
  } else {
    // The number fields are filled once here and not in show_choices, which runs after each click
    // and would overwrite what the user is typing.
    set_number(d, kDelayItem, w.options.delay);
    set_number(d, kLoopCountItem, w.options.loop_count);
  }
  show_choices(d, w, animation);
  if (!has_selection) set_dimmed(d, kTransparencyItem, true);
  CGIFPreviewCtrl& preview = gif_preview_control();
  if (st.preview_active) {
    preview.SetDialogItem(d, kPreviewItem);
    preview.SetPicture(doc);
    render_preview(w);
  }
  tbx_show_window(d);
  draw_default_button_ring(d);

  DialogLoopHooks hooks;
  hooks.mouse_down = [&](const TbxEventRecord& e) {
    if (st.preview_active) preview.TrackMouse(&e);
  };
  TbxEventRecord event{};
  for (;;) {
    const int16_t item = next_dialog_item(d, &event, kCancelItem, hooks);
    bool changed = false;
    GifExportOptions& o = w.options;
    if (item == kOkItem) {
      // A bad number keeps the dialog open, with its field selected by read_field.
      if (!confirm(d, w, options, animation)) continue;
      close_dialog();
      return 1;
    }
    if (item == kCancelItem) {
      close_dialog();
      return 0;
    }
    if (item >= kFirstBitsItem && item <= kColourSetItem) {
      o.colour_bits = static_cast<int16_t>(item - 2);
      o.colour_set_mode = item == kColourSetItem ? 1 : 0;
      changed = true;
    } else if (item == kNearestItem || item == kDitherItem) {
      o.dither = o.dither ? 0 : 1;
      changed = true;
    } else if (item == kTransparencyItem) {
      o.transparency = o.transparency ? 0 : 1;
      changed = true;
    } else if (item == kGreyItem || item == kBackgroundItem) {
      o.grey_transparent = o.grey_transparent ? 0 : 1;
      changed = true;
    } else if (item == kThresholdItem) {
      // Tracking updates w.slider_value, from which the threshold is then derived.
      track_slider_under_pointer(d, st.threshold);
      o.threshold = gif_threshold_from_slider(w.slider_value);
      changed = true;
    } else if (item == kInterlaceItem) {
      o.interlace = o.interlace ? 0 : 1;
    } else if (item == kNcsaItem) {
      w.maps.ncsa = w.maps.ncsa ? 0 : 1;
    } else if (item == kCernItem) {
      w.maps.cern = w.maps.cern ? 0 : 1;
    } else if (item == kClientSideItem) {
      w.maps.client_side = w.maps.client_side ? 0 : 1;
    } else if (item == kDelayLabelItem && animation) {
      tbx_select_item_text(d, kDelayItem, 0, kLongestField);
    } else if (animation && item >= kFirstDisposalItem && item <= kLastDisposalItem) {
      o.disposal = static_cast<uint8_t>(item - kFirstDisposalItem);
    } else if (animation && item == kLoopItem) {
      o.loop = o.loop ? 0 : 1;
      // The count is read on OK once looping is on, so its field is offered for typing straight
      // away.
      if (o.loop) tbx_select_item_text(d, kLoopCountItem, 0, kLongestField);
    }
    show_choices(d, w, animation);
    if (changed) render_preview(w);
  }
}

}  // namespace

uint32_t gif_threshold_from_slider(int32_t value) {
  // The slider's top position, 0x10000, is pulled back to 0xFFFF; its level would otherwise be 256
  // and shift out of the 32 bits.
  const int32_t v = std::clamp<int32_t>(value, 0, 0xFFFF);
  // A threshold of 0 would match every pixel in mark_transparent_pixels, so the lowest level is 1.
  // Above that only the upper byte counts: 0x80FF gives 0x80000000.
  if (v < 256) return 0x01000000u;
  return static_cast<uint32_t>(v >> 8) << 24;
}

void gif_options_item_draw(TbxDialogPtr dialog, int16_t item) {
  GifDialog& st = state();
  // Calls for another dialog, or while none is open, draw nothing.
  if (!st.dialog || dialog != st.dialog) return;
  if (item == kPreviewItem) {
    if (st.preview_active) gif_preview_control().Draw();
    return;
  }
  slider_sync_to_value(st.threshold);
}

int16_t gif_still_options_dialog(canvas* document, GifExportOptions& options) {
  return run_dialog(document, options, false);
}

int16_t gif_animation_options_dialog(canvas* document, GifExportOptions& options) {
  return run_dialog(document, options, true);
}
