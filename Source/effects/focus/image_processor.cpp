/*
 * Runs one of three filters over the current target, from a dialog or from a played script record,
 * and turns the same values into script records and text. Everything shares one settings object:
 * the dialog and the script handler write it, while preview, filter and recorder read it, so the
 * operation must be set before any of them runs. run_image_processor chooses the target, shows the
 * dialog unless a script calls, takes the undo checkpoint, filters and finishes the run.
 * filter_image_rect serves both the run and the preview; in a preview it changes the document's
 * pixels for a moment and writes them back from a backup.
 */
#include "effects/focus/image_processor.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/progress_stack.h"
#include "app/files/preferences.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/atrous/atrous_channel_filter.h"
#include "effects/cascade_filters.h"
#include "effects/float_planes.h"
#include "effects/focus/blur_sharpen.h"
#include "effects/focus/focus_target.h"
#include "effects/focus/slider_effect_dialog.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/selection_state.h"
#include "tbx_control.h"
#include "tbx_fixed.h"

namespace {

constexpr int16_t kMessageList = 1;
constexpr int16_t kProgressTitle = 608;
constexpr int32_t kBusyCursor = 4;
// The three channel boxes must keep consecutive numbers, red 9, green 10 and blue 11, because
// show_channel_boxes counts up from kRedItem and the dialog loop tests the range.
constexpr int16_t kPreviewItem = 3, kAmountItem = 4, kCascadeItem = 5, kCircularItem = 6, kHighlightItem = 7,
                  kShadowItem = 8, kRedItem = 9, kBlueItem = 11;
constexpr int16_t kAmountTitle = 159, kHighlightTitle = 163, kShadowTitle = 164;

// By operation: the dialog, the undo kind and the focus filter's mode.
struct OperationRow {
  int16_t dialog;
  int16_t undo_kind;
  int16_t filter;
};
// Indexed directly by the operation, so the rows must stay in the order of kImageSoften 0,
// kImageSharpen 1 and kImageHighPass 2. Callers check the range before indexing.
constexpr OperationRow kOperations[] = {
    {534, 21, kFilterSoften},
    {535, 20, kFilterSharpen},
    {536, 22, kFilterHighPass},
};

// Rounds to the nearest 16.16 step for values of zero and up: 3.0 gives 196608, and 0.01 gives 655
// (from 655.36).
int32_t to_fixed(float v) { return static_cast<int32_t>(v * 65536.0 + 0.5); }

// A soften of a masked layer lets its transparency spread, unless transparency is kept.
bool transparency_spread(const picture* target, const ChannelChoice& channel, int16_t operation) {
  // Every condition must hold: a layer, not the canvas, with transparency of its own, and the
  // pixels themselves being filtered rather than a mask or the top byte. The answer picks the
  // filter variant, the growth of the area and the way rows are merged.
  return operation == kImageSoften && target && !target->is_canvas && target->layer_flag && target->transparency_flag() &&
         !channel.mask && !channel.top_byte && !preserve_transparency_on();
}

// Reads a row as the filters leave it: the pixels, with a mask channel's values laid over byte 0.
void read_row(picture* target, const ChannelChoice& channel, int16_t y, int16_t x, int16_t n, uint32_t* row) {
  // The pixel read comes first, since the mask values then replace only byte 0 of each entry. The
  // mask has its own origin, so canvas positions are shifted by mask_row and mask_column.
  target->plane_database(plane_colour)->pb_get(y, x, n, row);
  if (channel.mask)
    channel.mask->pb_get_mask(static_cast<int16_t>(y - channel.mask_row), static_cast<int16_t>(x - channel.mask_column),
                              n, row, 0, false);
}

// A scratch plane of the run: pixels of the target's size, or packed mask values of the
// canvas's (the mask filters keep to the canvas's edges).
picture_database scratch_plane(picture* target, bool mask) {
  // Mask values are packed four to a 32-bit pixel, so the width is rounded up: 10 values need (10
  // + 3) / 4 = 3 pixels. Mask planes start at full value, pixel planes at opaque black.
  picture_database plane;
  const picture* shape = mask && current_canvas ? current_canvas : target;
  IPictureDatabase* db =
      mask ? IRIP::CreatePictureDatabase(static_cast<int16_t>((shape->width + 3) / 4), shape->height, 0xFFFFFFFFu,
                                         tdt_pixel32, 0.0, 0.0)
           : IRIP::CreatePictureDatabase(shape->width, shape->height, 0xFF000000u, tdt_pixel32, 0.0, 0.0);
  // If creation fails the plane is returned without a database, which run_cascade_filter tests
  // before it filters.
  if (db) plane.adopt(db, target);
  return plane;
}

// The smoothing, sharpening or high pass the operation and the channel target choose, over
// rect of the target's pixels or of the edited mask. False when its planes cannot be had.
bool run_cascade_filter(picture* target, const ShortRect& rect, const ChannelChoice& channel, bool spread,
                        FilterProgressFn progress) {
  // The channel target is tested in a fixed order: top byte, then mask, then colour. The result is
  // left in the source plane, where filter_image_rect reads it back.
  const ImageProcessorSettings& s = image_processor_settings();
  const bool mask = channel.mask && channel.mask_member;
  // Mask filtering takes the canvas as its edge picture, matching the size scratch_plane gives the
  // mask planes; otherwise the target sets the edges.
  picture* edges = mask && current_canvas ? current_canvas : target;
  const picture_database source = mask ? *channel.mask_member : target->planes[plane_colour];
  const picture_database work = scratch_plane(target, mask);
  // Only sharpen and high pass take a second scratch plane, so a soften leaves it empty and the
  // check below does not ask for it.
  const picture_database saved = s.operation == kImageSoften ? picture_database{} : scratch_plane(target, mask);
  // Returning here, before any filter call, is what lets the caller treat false as "no pixel
  // changed".
  if (!work.database() || (s.operation != kImageSoften && !saved.database())) return false;
  AtrousChannelFilter f;
  switch (s.operation) {
    case kImageSoften:
      // The covered variant is for a layer whose transparency spreads along with its colour; the
      // plain one handles all other pixel targets.
      if (channel.top_byte) f.blur_top(edges, source, work, &rect, s.amount, progress);
      else if (mask) f.blur_mask_plane(edges, source, work, &rect, s.amount, progress);
      else if (spread) f.blur_covered_color(edges, source, work, &rect, s.amount, progress);
      else f.blur_color(edges, source, work, &rect, s.amount, progress, 0);
      break;
    case kImageSharpen:
      if (channel.top_byte) f.unsharp_top(edges, source, work, saved, &rect, s.amount, s.highlight, s.shadow, progress);
      else if (mask)
        f.unsharp_mask_plane(edges, source, work, saved, &rect, s.amount, s.highlight, s.shadow, progress);
      else
        f.unsharp_color(edges, source, work, saved, &rect, s.amount, s.highlight, s.shadow, s.sharpen_red,
                        s.sharpen_green, s.sharpen_blue, progress, 0);
      break;
    // High pass is the only operation left here, because filter_image_rect turns away values
    // outside the three.
    default:
      if (channel.top_byte) f.high_pass_top(edges, source, work, saved, &rect, s.amount, progress);
      else if (mask) f.high_pass_mask_plane(edges, source, work, saved, &rect, s.amount, progress);
      else f.high_pass_color(edges, source, work, saved, &rect, s.amount, progress, 0);
      break;
  }
  return true;
}

// A run has three equal phases: reading the backup, filtering, and writing back. The offset goes
// 0, 1/3, 2/3 while the scale stays 1/3, so each phase can report its own progress from 0 to 1.
void advance_progress() { scaled_progress_offset() += 1.0f / 3.0f; }

// The one open image processor dialog.
struct ImageProcessorDialogState {
  SliderEffectDialog frame;
  int32_t amount = 0, highlight = 0, shadow = 0;  // 16.16, linked to the sliders
  picture* target = nullptr;
};
// One static instance, because the item drawer and the slider callbacks get no pointer to the
// dialog's state and must find it here.
ImageProcessorDialogState& dialog_state() {
  static ImageProcessorDialogState state;
  return state;
}

// Drawing the preview item is what runs the filter, so invalidating the preview in the dialog loop
// leads to a new rendering.
void draw_image_processor_item(TbxDialogPtr, int16_t item) {
  if (item == kPreviewItem)
    render_image_processor_preview();
  else if (item == kAmountItem || item == kHighlightItem || item == kShadowItem)
    dialog_state().frame.sync_slider(item);
}

// Called by the amount slider. The linked 16.16 value goes into the settings first, since the
// rendering reads only the settings: 229376 / 65536 gives 3.5.
int image_processor_amount_changed() {
  image_processor_settings().amount = static_cast<float>(dialog_state().amount / 65536.0);
  render_image_processor_preview();
  return 0;
}
int image_processor_highlight_changed() {
  image_processor_settings().highlight = static_cast<float>(dialog_state().highlight / 65536.0);
  render_image_processor_preview();
  return 0;
}
int image_processor_shadow_changed() {
  image_processor_settings().shadow = static_cast<float>(dialog_state().shadow / 65536.0);
  render_image_processor_preview();
  return 0;
}

// The channel boxes follow the aperture: dimmed and checked for the circular one.
void show_channel_boxes() {
  // With the circular aperture the boxes show checked, but the stored flags are left alone, so
  // going back to the cascade aperture brings the user's own choice back.
  const ImageProcessorSettings& s = image_processor_settings();
  const uint8_t flags[3] = {s.sharpen_red, s.sharpen_green, s.sharpen_blue};
  for (int16_t i = 0; i < 3; ++i) {
    TbxControlHandle box = dialog_state().frame.control(static_cast<int16_t>(kRedItem + i));
    if (!box) continue;
    tbx_set_control_highlight(box, s.aperture_type == 1 ? 255 : 0);
    tbx_set_control_value(box, s.aperture_type == 1 ? 1 : flags[i]);
  }
}

// Sets the two aperture buttons as a pair from the one setting, so exactly one is on for a value
// of 0 or 1. The channel boxes are touched for sharpen only.
void show_aperture(bool sharpen) {
  const ImageProcessorSettings& s = image_processor_settings();
  if (TbxControlHandle b = dialog_state().frame.control(kCascadeItem)) tbx_set_control_value(b, s.aperture_type == 0);
  if (TbxControlHandle b = dialog_state().frame.control(kCircularItem)) tbx_set_control_value(b, s.aperture_type == 1);
  if (sharpen) show_channel_boxes();
}

// True on OK; Cancel (or the dispatcher closing it) puts the settings back.
bool run_image_processor_dialog(picture* target, const ShortRect& area) {
  // Edits the shared settings live so that the preview follows; the caller must have set the
  // operation, which picks the dialog resource and decides whether the sharpen controls take part.
  ImageProcessorSettings& s = image_processor_settings();
  const bool sharpen = s.operation == kImageSharpen;
  ImageProcessorDialogState& st = dialog_state();
  st.target = target;
  // A soften may alter the top byte unless transparency is kept; the frame is told so when it
  // opens.
  const uint8_t changes_top_byte = s.operation == kImageSoften && !preserve_transparency_on() ? 1 : 0;
  if (!st.frame.open(kOperations[s.operation].dialog, target, area, kPreviewItem, changes_top_byte,
                     draw_image_processor_item))
    return false;
  // All three values are loaded whatever the operation, because a drag of any slider copies all
  // three back. Without this, dragging the amount in a soften would overwrite highlight and shadow
  // with values left from an earlier dialog.
  st.amount = to_fixed(s.amount);
  st.highlight = to_fixed(s.highlight);
  st.shadow = to_fixed(s.shadow);
  // The amount runs from 0 to 100 (0x640000 is 100.0 in 16.16) with a tenth as its step; highlight
  // and shadow run from 0 to 1 by hundredths. Each row holds a pointer into the static dialog
  // state, so the link outlasts this call.
  std::vector<EffectSliderRow> sliders = {{kAmountItem, kAmountTitle, 0, 0x640000, tbx_fixed_ratio(1, 10),
                                           slider_text_fixed2, image_processor_amount_changed, &st.amount}};
  if (sharpen) {
    sliders.push_back({kHighlightItem, kHighlightTitle, 0, 0x10000, tbx_fixed_ratio(1, 100), slider_text_percent,
                       image_processor_highlight_changed, &st.highlight});
    sliders.push_back({kShadowItem, kShadowTitle, 0, 0x10000, tbx_fixed_ratio(1, 100), slider_text_percent,
                       image_processor_shadow_changed, &st.shadow});
  }
  if (!st.frame.add_sliders(sliders, {kAmountTitle, kHighlightTitle, kShadowTitle}, "100.00")) return false;
  show_aperture(sharpen);
  // Copied before the dialog is shown, since from then on sliders and buttons write straight into
  // the settings.
  const ImageProcessorSettings kept = s;
  st.frame.show();
  for (;;) {
    const int16_t item = st.frame.next_item();
    switch (item) {
      case SliderEffectDialog::kOk:
        st.frame.close();
        return true;
      case SliderEffectDialog::kCancel: {
        // The operation is kept apart from the restored values, because run_image_processor puts
        // back the earlier operation itself.
        const int16_t operation = s.operation;
        s = kept;
        s.operation = operation;
        st.frame.close();
        return false;
      }
      case kAmountItem:
      case kHighlightItem:
      case kShadowItem:
        // Highlight and shadow sliders are added only for sharpen, so tracking them in the other
        // dialogs is refused.
        if (item != kAmountItem && !sharpen) break;
        if (st.frame.track_slider(item)) {
          // The callbacks store single values during the drag; here all three are taken again so
          // that the settings match where the sliders ended.
          s.amount = static_cast<float>(st.amount / 65536.0);
          s.highlight = static_cast<float>(st.highlight / 65536.0);
          s.shadow = static_cast<float>(st.shadow / 65536.0);
          invalidate_effect_preview();
        }
        break;
      case kCascadeItem:
      case kCircularItem:
        s.aperture_type = item == kCircularItem ? 1 : 0;
        show_aperture(sharpen);
        invalidate_effect_preview();
        break;
      default:
        // Whatever lies between red and blue is green, item 10. A click toggles its flag only with
        // the cascade aperture, as the boxes are dimmed for the circular one.
        if (sharpen && item >= kRedItem && item <= kBlueItem) {
          uint8_t* flag = item == kRedItem ? &s.sharpen_red : item == kBlueItem ? &s.sharpen_blue : &s.sharpen_green;
          if (s.aperture_type == 0) {
            *flag = *flag ? 0 : 1;
            show_channel_boxes();
            invalidate_effect_preview();
          }
        }
        break;
    }
  }
}

// The values of one script record in the order they are stored: five 2-byte words and three 4-byte
// floats, 22 bytes after the header. put_record, read_record and the text form all depend on this
// order.
struct ImageProcessorRecord {
  int16_t operation, aperture_type;
  float amount, highlight, shadow;
  int16_t red, green, blue;
};

// With to_all set the session is not used and may be null, as in record_image_processor; parsing
// writes to its own session instead. Fields go out one by one with their conversion, so padding in
// the struct never reaches the record.
void put_record(ScriptSession* session, const ImageProcessorRecord& r, bool to_all) {
  const ScriptRecordHeader h{kImageProcessorOpcode, 0, kImageProcessorRecordLength};
  const auto put = [&](const void* data, int32_t count, int16_t conversion) {
    if (to_all)
      record_to_all_sessions(data, count, conversion);
    else
      session_put_bytes(session, data, count, conversion);
  };
  put(&h, sizeof h, kScriptHeader);
  put(&r.operation, 2, kScriptWords);
  put(&r.aperture_type, 2, kScriptWords);
  put(&r.amount, 4, kScriptFloats);
  put(&r.highlight, 4, kScriptFloats);
  put(&r.shadow, 4, kScriptFloats);
  put(&r.red, 2, kScriptWords);
  put(&r.green, 2, kScriptWords);
  put(&r.blue, 2, kScriptWords);
}

bool read_record(ScriptSession* session, ImageProcessorRecord* r, bool describe) {
  struct Field {
    void* at;
    int32_t size;
    int16_t conversion;
  };
  // Must list the same fields, sizes and conversions as put_record, in the same order; the index
  // is also what the descriptions below switch on.
  const Field fields[] = {{&r->operation, 2, kScriptWords}, {&r->aperture_type, 2, kScriptWords},
                          {&r->amount, 4, kScriptFloats},   {&r->highlight, 4, kScriptFloats},
                          {&r->shadow, 4, kScriptFloats},   {&r->red, 2, kScriptWords},
                          {&r->green, 2, kScriptWords},     {&r->blue, 2, kScriptWords}};
  for (int i = 0; i < 8; ++i) {
    if (describe) {
      // The position is taken before the read, so each description points at the start of its own
      // value.
      const int32_t at = session_tell(session);
      switch (i) {
        case 0: describe_script_scaled_short_param(460, at, 0, 2, 0); break;
        case 1: describe_script_scaled_short_param(472, at, 0, 1, 0); break;
        case 2: describe_script_fixed_float_param(459, at, 0.0f, 100.0f, 0.1f, 3); break;
        case 3: describe_script_fixed_float_param(466, at, 0.0f, 1.0f, 0.01f, 0); break;
        case 4: describe_script_fixed_float_param(467, at, 0.0f, 1.0f, 0.01f, 0); break;
        // Fields 5, 6 and 7 are the channel flags and get the consecutive numbers 473, 474 and
        // 475.
        default: describe_script_flag_param(static_cast<int16_t>(473 + i - 5), at); break;
      }
    }
    // Stops at the first value not delivered; later fields keep what the caller put there, zeros
    // in the script handler.
    if (session_get_bytes(session, fields[i].at, fields[i].size, fields[i].conversion) != kSessionDelivered) return false;
  }
  return true;
}

}  // namespace

// Lives for the whole session, so a dialog opens with the values of the last accepted or played
// run.
ImageProcessorSettings& image_processor_settings() {
  static ImageProcessorSettings settings;
  return settings;
}

void render_image_processor_preview() {
  // The growth avoids counting the same pixels twice. If the smoothing reached 12 pixels at an
  // amount of 3.5, the area would grow by 12 - 3 = 9, as filter_image_rect adds the other 3. The
  // circular aperture needs no growth.
  const ImageProcessorSettings& s = image_processor_settings();
  // The work area already holds trunc(amount) pixels around the area: the rest of the smoothing's
  // reach is what the area grows by.
  const int32_t reach = s.aperture_type == 0 ? std::max<int32_t>(smoothing_reach(s.amount) - static_cast<int32_t>(s.amount), 0) : 0;
  // The grown area is what gets filtered, and visible is the smaller part that is composed.
  // Neighbours outside the view thus still count in the smoothing at its edges.
  render_effect_preview(reach, [](picture* shown, const ShortRect& area, const ShortRect& visible) {
    filter_image_rect(shown, area, image_processor_settings().use_selection_mask, 1, &visible);
  });
}

bool filter_image_rect(picture* target, const ShortRect& rect, uint8_t use_mask, uint8_t preview, const ShortRect* shown) {
  const ImageProcessorSettings& s = image_processor_settings();
  // True means only that no circular filter stopped. Cases with nothing to do, and out of memory,
  // also return true, so callers must not read it as proof of a change.
  if (!target || s.operation < kImageSoften || s.operation > kImageHighPass) return true;
  // The rows and columns a preview composes.
  const ShortRect out = preview_shown_part(rect, preview ? shown : nullptr);
  if (preview && (out.right <= out.left || out.bottom <= out.top)) return true;
  // The circular filter gets only the part to show, because it reads the surrounding pixels
  // itself; none of the backup or restore work below applies to it.
  if (s.aperture_type == 1)
    return blur_sharpen_rect(kOperations[s.operation].filter, target, out, s.amount, s.highlight, s.shadow, use_mask,
                             preview);
  if (s.aperture_type != 0) return true;
  IPictureDatabase* pixels = target->plane_database(plane_colour);
  if (!pixels || rect.right <= rect.left || rect.bottom <= rect.top) return true;
  const ChannelChoice channel = channel_choice(target);
  const bool spread = transparency_spread(target, channel, s.operation);
  // The radius is cut to whole pixels and the area grown by it, then clipped to the picture. Rows
  // 10 to 50 of a picture 52 high, with an amount of 3.7, become 7 to 52: g is 3, and 53 is cut
  // back to 52.
  const auto g = static_cast<int16_t>(s.amount);
  const ShortRect work{static_cast<int16_t>(std::max(rect.top - g, 0)), static_cast<int16_t>(std::max(rect.left - g, 0)),
                       static_cast<int16_t>(std::min<int32_t>(rect.bottom + g, target->height)),
                       static_cast<int16_t>(std::min<int32_t>(rect.right + g, target->width))};
  const int32_t w = work.right - work.left, h = work.bottom - work.top;
  // The unfiltered work area, kept to merge through the selection and to restore after a preview.
  std::vector<uint32_t> backup;
  try {
    // One 32-bit entry per pixel of the work area. Failure here comes before any change or
    // progress display, so leaving needs no cleanup.
    backup.assign(static_cast<size_t>(w) * h, 0);
  } catch (const std::bad_alloc&) {
    return true;
  }
  uint32_t* preview_row = nullptr;
  // The preview's pixel buffer is fetched before filtering, so a missing buffer ends the preview
  // with the document untouched. A real run sets up the progress display instead.
  if (preview) {
    preview_row = fill_preview_source_pixmap();
    if (!preview_row) return true;
  } else {
    set_cursor_by_id(kBusyCursor, 0);
    unsigned char title[256] = {};
    get_indexed_pstring(title, kMessageList, kProgressTitle);
    begin_progress(title);
    scaled_progress_offset() = 0.0f;
    scaled_progress_scale() = 1.0f / 3.0f;
  }
  // Null in a preview; the write-back loop calls it without a test because that loop belongs to
  // real runs only.
  const FilterProgressFn progress = preview ? nullptr : report_scaled_progress;
  // Must be complete before the filter starts, since the filter changes the target's own plane.
  // With a mask target the entries carry the mask value in byte 0, which is what a later put to
  // the mask takes.
  for (int32_t y = 0; y < h; ++y) {
    read_row(target, channel, static_cast<int16_t>(work.top + y), work.left, static_cast<int16_t>(w),
             backup.data() + static_cast<size_t>(y) * w);
    if (progress) progress(static_cast<float>(y) / static_cast<float>(h));
  }
  if (!preview) advance_progress();
  // Mask filters work in the mask's own coordinates: with mask_row 20, a work area starting at
  // canvas row 30 starts at mask row 10.
  const ShortRect filtered = channel.mask ? ShortRect{static_cast<int16_t>(work.top - channel.mask_row),
                                                      static_cast<int16_t>(work.left - channel.mask_column),
                                                      static_cast<int16_t>(work.bottom - channel.mask_row),
                                                      static_cast<int16_t>(work.right - channel.mask_column)}
                                          : work;
  if (!run_cascade_filter(target, filtered, channel, spread, progress)) {
    // Nothing was filtered yet: the document is as it was.
    if (!preview) {
      end_progress();
      error_alert(kOutOfMemoryAlert);
    }
    return true;
  }
  if (!preview) advance_progress();
  // In these two cases the filter changes the top byte as well, so the merge must cover more than
  // the colour bytes.
  const bool whole_pixels = spread || channel.top_byte;
  std::vector<uint32_t> row;
  try {
    row.assign(static_cast<size_t>(w), 0);
  } catch (const std::bad_alloc&) {
    if (!preview) {
      end_progress();
      error_alert(kOutOfMemoryAlert);
    }
    return true;
  }
  if (!preview) {
    // A real run with the cascade aperture asks the canvas for a selection itself; use_mask steers
    // the merge of previews only.
    const bool selected = canvas_has_selection(current_canvas, nullptr);
    for (int32_t y = 0; y < h; ++y) {
      const auto v = static_cast<int16_t>(work.top + y);
      // Reads the filtered row back, blends it with the unfiltered one from the backup where a
      // selection exists, and stores it where it came from: the mask for a mask target, the pixel
      // plane otherwise.
      read_row(target, channel, v, work.left, static_cast<int16_t>(w), row.data());
      if (selected)
        merge_row_by_mask(target, v, work.left, static_cast<int16_t>(w), row.data(),
                          backup.data() + static_cast<size_t>(y) * w, whole_pixels);
      if (channel.mask)
        channel.mask->pb_put_mask(static_cast<int16_t>(v - channel.mask_row),
                                  static_cast<int16_t>(work.left - channel.mask_column), static_cast<int16_t>(w),
                                  row.data(), 0, false);
      else
        pixels->pb_put(v, work.left, static_cast<int16_t>(w), row.data());
      progress(static_cast<float>(y) / static_cast<float>(h));
    }
    end_progress();
    return true;
  }
  const auto n = static_cast<int16_t>(out.right - out.left);
  for (int16_t v = out.top; v < out.bottom; ++v) {
    read_row(target, channel, v, out.left, n, row.data());
    // Steps from the work area's origin to the visible part. With a work area 40 wide starting at
    // row 7, column 20, the visible row 10 from column 25 begins at 3 * 40 + 5 = 125.
    const uint32_t* old = backup.data() + static_cast<size_t>(v - work.top) * w + (out.left - work.left);
    if (use_mask) merge_row_by_mask(target, v, out.left, n, row.data(), old, whole_pixels);
    for (int16_t x = 0; x < n; ++x) {
      uint32_t value = row[static_cast<size_t>(x)];
      // A mask value or top byte is shown as grey by copying it into the three low bytes: 0x80
      // becomes 0x808080.
      if (channel.mask) value = (value & 0xFF) * 0x010101u;
      else if (channel.top_byte) value = (value >> 24) * 0x010101u;
      preview_row[x] = value;
    }
    // Moves on by the pixels written plus whatever the tail fill adds, so the next row starts at
    // its proper place in the buffer.
    preview_row += fill_row_tail_white(preview_row, n);
  }
  // preview_row has been advanced past the last composed row by now, and is handed over in that
  // position with the row count.
  copy_preview_source_rows(preview_row, static_cast<int16_t>(out.bottom - out.top));
  // The document is put back as it was.
  for (int32_t y = 0; y < h; ++y) {
    // The whole work area is restored, not just the visible rows, because the filter ran over all
    // of it.
    const uint32_t* saved = backup.data() + static_cast<size_t>(y) * w;
    const auto v = static_cast<int16_t>(work.top + y);
    if (channel.mask)
      channel.mask->pb_put_mask(static_cast<int16_t>(v - channel.mask_row),
                                static_cast<int16_t>(work.left - channel.mask_column), static_cast<int16_t>(w), saved, 0,
                                false);
    else
      pixels->pb_put(v, work.left, static_cast<int16_t>(w), saved);
  }
  return true;
}

void record_image_processor() {
  // Reads the settings at the moment of the call, so the operation and values of the run must
  // still be in place. Flags are reduced to 0 or 1, the range the parser accepts.
  const ImageProcessorSettings& s = image_processor_settings();
  put_record(nullptr,
             ImageProcessorRecord{s.operation, s.aperture_type, s.amount, s.highlight, s.shadow,
                                  static_cast<int16_t>(s.sharpen_red != 0), static_cast<int16_t>(s.sharpen_green != 0),
                                  static_cast<int16_t>(s.sharpen_blue != 0)},
             true);
}

void run_image_processor(int16_t operation, uint8_t from_script) {
  // Guards the table lookups below, also for an operation that came from a script record.
  if (operation < kImageSoften || operation > kImageHighPass) return;
  FocusTarget t;
  if (!choose_focus_target(from_script != 0, &t)) return;
  ImageProcessorSettings& s = image_processor_settings();
  const ChannelChoice channel = channel_choice(t.target);
  const bool spread = transparency_spread(t.target, channel, operation);
  // Set before the dialog opens, as its previews already merge by this flag.
  s.use_selection_mask = t.plain ? 0 : 1;
  // The operation is only borrowed for this run; each exit from here on puts the earlier one back.
  const int16_t saved_operation = s.operation;
  s.operation = operation;
  const int16_t undo_kind = from_script ? 0 : kOperations[operation].undo_kind;
  if (!from_script) {
    set_cursor_by_id(kDefaultCursorId, 0);
    if (!run_image_processor_dialog(t.target, t.area)) {
      s.operation = saved_operation;
      return;
    }
  }
  // Clears a stop request left from before, or the check after filtering would take back a run
  // that nobody stopped.
  clear_user_abort();
  // Comes after the dialog because the margin depends on the chosen amount, and before the
  // checkpoint. Without a selection the filtered area grows too; with one it stays as selected.
  if (operation == kImageSoften && (spread || t.alpha_editing))
    spread_focus_area(t, smoothing_margin(s.amount), !t.has_selection);
  // Remembers the newest undo step so that a stopped run undoes its own step only. If none was
  // added since, undoing would take back the user's previous command.
  const uint32_t before = newest_undo_order(t.owner);
  checkpoint_focus_target(t, undo_kind);
  const bool filtered = filter_image_rect(t.target, t.area, s.use_selection_mask, 0);
  // Both tests are needed: the cascade path returns true even when the user asked to stop.
  if (!filtered || user_abort_requested) {
    // Nothing of a stopped or failed run stays behind, and no step is left open for the next
    // command to pour into (the circular aperture has taken back its own when stopped).
    if (undo_record_taken_after(t.owner, before)) undo_last_operation(true);
    // The request has been dealt with and must not reach the next command.
    clear_user_abort();
    s.operation = saved_operation;
    return;
  }
  // The recorder called in here reads the shared settings, so the earlier operation may be
  // restored only afterwards.
  finish_focus_run(t, false, record_image_processor);
  s.operation = saved_operation;
}

bool image_processor_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  // Starts at zero, so fields that a short record does not deliver hold 0 rather than stray
  // values.
  ImageProcessorRecord r{};
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      double amount = 0, highlight = 0, shadow = 0;
      // Arguments are taken strictly in this order, the same names and order that the print case
      // writes, so a printed line can be parsed again. Nothing is stored unless the whole line is
      // accepted.
      if (!script_parse_short_arg(cursor, "operation", &r.operation, 0, 2) ||
          !script_parse_short_arg(cursor, "aperture_type", &r.aperture_type, 0, 1) ||
          !script_parse_double_arg(cursor, "amount", &amount, 0.0, 100.0) ||
          !script_parse_double_arg(cursor, "highlight", &highlight, 0.0, 1.0) ||
          !script_parse_double_arg(cursor, "shadow", &shadow, 0.0, 1.0) ||
          !script_parse_short_arg(cursor, "sharpen_red", &r.red, 0, 1) ||
          !script_parse_short_arg(cursor, "sharpen_green", &r.green, 0, 1) ||
          !script_parse_short_arg(cursor, "sharpen_blue", &r.blue, 0, 1) || !script_expect_end_of_line(cursor))
        return false;
      r.amount = static_cast<float>(amount);
      r.highlight = static_cast<float>(highlight);
      r.shadow = static_cast<float>(shadow);
      // Goes to the session being parsed, not to all recording sessions.
      put_record(session, r, false);
      return true;
    }
    case kScriptPrint: {
      if (!read_record(session, &r, false)) return false;
      char line[256];
      std::snprintf(line, sizeof line,
                    "image_processor operation %d aperture_type %d amount %8.5f highlight %8.5f shadow %8.5f "
                    "sharpen_red %d sharpen_green %d sharpen_blue %d\n",
                    r.operation, r.aperture_type, static_cast<double>(r.amount), static_cast<double>(r.highlight),
                    static_cast<double>(r.shadow), r.red, r.green, r.blue);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      const bool read = read_record(session, &r, false);
      ImageProcessorSettings& s = image_processor_settings();
      s.operation = r.operation;
      s.aperture_type = r.aperture_type;
      if (!read) return false;
      s.amount = r.amount;
      s.highlight = r.highlight;
      s.shadow = r.shadow;
      s.sharpen_red = r.red != 0;
      s.sharpen_green = r.green != 0;
      s.sharpen_blue = r.blue != 0;
      // Runs without a dialog and with undo kind 0. The handler reports success once the record
      // was read, whatever became of the run.
      run_image_processor(s.operation, 1);
      return true;
    }
    case kScriptDescribe:
      // The values read are dropped; reading only moves through the record so that each
      // parameter's position can be described.
      return read_record(session, &r, true);
    default:
      return true;
  }
}
