/*
 * Puts an opened document into the current canvas as a layer that keeps a flat source picture, or
 * a pyramid of it, together with its transform. The dialog and script playback both end in
 * place_image, which flattens the document, renders the layer, inserts it under an undo checkpoint
 * and records the command. While the dialog runs, its event loop, its scale fields and the mouse
 * delegate share one outline rectangle and one shown flag; the outline is drawn by XOR, so it must
 * be erased before either changes. The opened document is handed along with the call, and
 * place_image releases it.
 */
#include "transform/place_image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/progress_stack.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "app/text/text_formatting.h"
#include "color/CMDocument.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "document/compositing/layer_composite.h"
#include "document/layers/composited_rows.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "files/file_commands.h"
#include "files/formats/raster/raster_file_frame.h"
#include "files/open_flow.h"
#include "files/open_utilities.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_paths.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/selection_commands.h"
#include "tbx_alert.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxCGrafPort.h"
#include "TbxWindowRecord.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "transform/reference_layers.h"
#include "transform/ReferenceRecord.h"
#include "transform/transform_mapping.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

constexpr int32_t kOne = 0x10000;
// The top byte runs from 0 for opaque to 0xFF for clear, which is why masking a pixel with
// 0x00FFFFFF makes it opaque.
constexpr uint32_t kClearedPixel = 0xFF000000;
constexpr int16_t kMessageList = 1, kPyramidProgressTitle = 1220;
constexpr int16_t kLargestUnhalvedSide = 120;
// The part of a record's length that does not depend on the path; the two words and twelve longs
// take 2 + 2 + 48 = 52 bytes of it. put adds the path's size to this number and read subtracts it
// again, so a new field must change it too.
constexpr int32_t kRecordLength = 60;
constexpr size_t kLayerNameLength = 32;
constexpr int32_t kDialogNameLength = 25;
// Dialog items.
constexpr int16_t kOk = 1, kCancel = 2, kHScaleLabel = 3, kHScale = 4, kHPercent = 5, kVScaleLabel = 6, kVScale = 7,
                  kVPercent = 8, kKeepProportions = 9, kRetainMask = 10, kPyramid = 11, kFrame = 13, kFrameTitle = 14;
constexpr int16_t kSelectAll = 32767;
constexpr double kLeastPercent = 0.1, kGreatestPercent = 1000.0;

// Kept for the run: the dialog comes back where it was left.
struct PlaceDialogMemory {
  // Cleared when OK is pressed, which is also when the position is stored. Cancelling, or placing
  // by a click, leaves the remembered place as it was.
  bool first_use = true;
  ShortPoint position{};
};
PlaceDialogMemory& dialog_memory() {
  static PlaceDialogMemory memory;
  return memory;
}

// Returns a 16.16 ratio, cut off rather than rounded: 900 / 1200 gives 49152, which is 0.75. The
// product is formed in 64 bits because a numerator of 32768 or more would overflow 32. A zero
// denominator gives 1.0.
int32_t fix_ratio(int32_t numerator, int32_t denominator) {
  return denominator ? static_cast<int32_t>(int64_t{numerator} * kOne / denominator) : kOne;
}

// Adding 0.5 rounds to nearest for positive input, which the field limits guarantee: 50 gives
// 32768, and the least percentage, 0.1, gives 65.536 and so 66, never zero.
int32_t percent_to_fixed(double percent) { return static_cast<int32_t>(percent * 0.01 * 65536.0 + 0.5); }

// A second call with the same rectangle erases the first, so callers must pass exactly the
// rectangle last drawn. The pen mode and the current port are put back because other drawing
// shares them.
void frame_outline(BrslEditArea* area, const ShortRect& outline) {
  TbxWindowRecord* window = area ? area->GetToolboxWindow() : nullptr;
  if (!window) return;
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&window->port);
  tbx_set_pen_mode(kTbxPatXor);
  tbx_frame_rect(&outline);
  tbx_set_pen_mode(kTbxPatCopy);
  tbx_set_current_port(saved);
}

// The outline of the placed picture at the scales, in window pixels, centred on (0, 0).
ShortRect outline_for(BrslEditArea* area, const picture& placed, int32_t h_scale, int32_t v_scale) {
  // Adding 0x8000 before the shift rounds to the nearest pixel: a width of 333 at 49152 (0.75) is
  // 249.75 and becomes 250.
  int16_t w = static_cast<int16_t>((int64_t{placed.width} * h_scale + 0x8000) >> 16);
  int16_t h = static_cast<int16_t>((int64_t{placed.height} * v_scale + 0x8000) >> 16);
  area->ScaleByZoom(w, h);
  // Integer halves keep an odd size centred as the callers compute it: a width of 5 runs from -2
  // to 3, and (-2 + 3) / 2 is 0.
  const int16_t top = static_cast<int16_t>(-(h / 2)), left = static_cast<int16_t>(-(w / 2));
  return ShortRect{top, left, static_cast<int16_t>(top + h), static_cast<int16_t>(left + w)};
}

// Averages the four bytes of a pixel at once, rounded to nearest. The upper six bits and the lower
// two are summed apart, so no byte carries into its neighbour: the low sums reach at most 4 * 3 +
// 2 = 14. For the byte values 1, 2, 3 and 4 the upper parts give 1 and the lower (1 + 2 + 3 + 0 +
// 2) >> 2 = 2, together 3 for a mean of 2.5.
uint32_t average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return ((a >> 2) & 0x3F3F3F3F) + ((b >> 2) & 0x3F3F3F3F) + ((c >> 2) & 0x3F3F3F3F) + ((d >> 2) & 0x3F3F3F3F) +
         ((((a & 0x03030303) + (b & 0x03030303) + (c & 0x03030303) + (d & 0x03030303) + 0x02020202) >> 2) &
          0x03030303);
}

// The opened document's visible picture, flat, as a layer of its size: the mask bytes from its
// first mask channel with retain_mask, opaque otherwise. Null without memory.
layer* flattened_source(canvas* document, bool retain_mask) {
  const int16_t h = document->height, w = document->width;
  // Clear outside the picture: what a turned or skewed layer shows beyond its source.
  layer* source = create_layer(h, w, kClearedPixel);
  if (!source) return nullptr;
  IPictureDatabase* to = source->plane_database(plane_colour);
  IPictureDatabase* from = document->plane_database(plane_colour);
  IPictureDatabase* mask = retain_mask ? first_mask_channel_database(document) : nullptr;
  std::vector<uint32_t> row(static_cast<size_t>(w));
  // With no layers and no depth plane the colour plane already is the visible picture, so its rows
  // are read directly; otherwise each row has to be composited.
  const bool flat = document->first_child() == nullptr && document->plane_database(plane_depth) == nullptr;
  if (!flat) reset_layer_pick_cache();
  for (int16_t y = 0; y < h; ++y) {
    if (flat && from) from->pb_get(y, 0, w, row.data());
    else get_composited_row(document, y, 0, w, row.data(), 0, 0, 1);
    // The mask goes into the row buffer that already holds the colours, so this read must come
    // after the colour read, which fills whole pixels.
    if (mask) mask->pb_get_mask(y, 0, w, row.data(), 3, false);
    else
      for (uint32_t& v : row) v &= 0x00FFFFFF;
    if (to) to->pb_put(y, 0, w, row.data());
  }
  source->bounds = ShortRect{0, 0, h, w};
  source->origin_h = source->origin_v = 0;
  return source;
}

std::string layer_name_of(const canvas& document) {
  std::string name = document.file_name;
  if (name.size() > kLayerNameLength) name.resize(kLayerNameLength);
  return name;
}

// The "place" record's fields in record order.
struct PlaceRecord {
  int16_t retain_mask = 0;
  int16_t pyramid = 0;
  // The index is shared by kValueWords, transform_value and set_transform_value, so the order must
  // be the same in all of them; 10 and 11 are the destination point. The values are 16.16.
  int32_t values[12] = {};
  unsigned char path[258] = {};
};

// With a session the record is written into it; with a null session the same fields go to the
// recorder. The field order must match read.
void put(ScriptSession* session, const PlaceRecord& r) {
  const ScriptRecordHeader h{kPlaceOpcode, 0, kRecordLength + session_pstring_size(r.path)};
  const auto write = [session](const void* data, int32_t count, int16_t conversion) {
    put_or_record(session, data, count, conversion);
  };
  write(&h, sizeof h, kScriptHeader);
  write(&r.retain_mask, 2, kScriptWords);
  write(&r.pyramid, 2, kScriptWords);
  write(r.values, sizeof r.values, kScriptLongs);
  if (session) session_put_pstring(session, r.path);
  else record_pstring_field(r.path);
}

// Stops at the first field that is not delivered in full, so r may be partly filled when this
// returns false. The path has no count of its own here: its size is what the header's length
// leaves after the fixed part.
bool read(ScriptSession* session, const ScriptRecordHeader* header, PlaceRecord& r) {
  return session_get_bytes(session, &r.retain_mask, 2, kScriptWords) == kSessionDelivered &&
         session_get_bytes(session, &r.pyramid, 2, kScriptWords) == kSessionDelivered &&
         session_get_bytes(session, r.values, sizeof r.values, kScriptLongs) == kSessionDelivered &&
         session_get_pstring(session, r.path, header->length - kRecordLength);
}

// The first entry is null because parse starts on a line whose command word has already been
// taken; the continuation words are looked for from the second line on.
constexpr const char* kLineWords[3] = {nullptr, "place2", "place3"};
constexpr const char* kValueWords[12] = {"source_x",     "source_y",     "forwards_xx",  "forwards_xy",
                                         "forwards_yx",  "forwards_yy",  "backwards_xx", "backwards_xy",
                                         "backwards_yx", "backwards_yy", "dest_x",       "dest_y"};

bool parse(ScriptTextCursor* cursor, PlaceRecord& r) {
  int32_t path_bytes = 0;
  if (!script_parse_path_arg(cursor, r.path, &path_bytes) ||
      !script_parse_short_arg(cursor, "retain_mask", &r.retain_mask, 0, 1) ||
      !script_parse_short_arg(cursor, "pyramid", &r.pyramid, 1, 0))
    return false;
  // Each of the three lines carries four values, so word and value share the index line * 4 + i:
  // the third value of "place2" is 1 * 4 + 2 = 6, backwards_xx. print has to keep the same split.
  for (int line = 0; line < 3; ++line) {
    if (line > 0 && !script_read_continuation_line(cursor, kLineWords[line])) return false;
    for (int i = 0; i < 4; ++i)
      if (!script_parse_fixed_arg(cursor, kValueWords[line * 4 + i], &r.values[line * 4 + i], 1.0, 0.0)) return false;
    if (!script_expect_end_of_line(cursor)) return false;
    // A path named by its length follows the first line.
    if (line == 0 && !script_read_path_lines(cursor, r.path, path_bytes)) return false;
  }
  return true;
}

// Five decimals are enough to keep neighbouring values apart in the text: one unit of 16.16 is
// 1/65536, about 0.000015, which is more than the printed step of 0.00001.
void print(const PlaceRecord& r) {
  auto v = [&r](int i) { return r.values[i] / 65536.0; };
  script_print_path_line(r.path, [&r, &v](const std::string& path_text) {
    return string_printf("place %s retain_mask %d pyramid %d source_x %8.5f source_y %8.5f forwards_xx %8.5f "
                         "forwards_xy %8.5f\n",
                         path_text.c_str(), r.retain_mask, r.pyramid, v(0), v(1), v(2), v(3));
  });
  char line[1400];
  std::snprintf(line, sizeof line, "place2 forwards_yx %8.5f forwards_yy %8.5f backwards_xx %8.5f backwards_xy %8.5f\n",
                v(4), v(5), v(6), v(7));
  script_print_line(line);
  std::snprintf(line, sizeof line, "place3 backwards_yx %8.5f backwards_yy %8.5f dest_x %8.5f dest_y %8.5f\n", v(8),
                v(9), v(10), v(11));
  script_print_line(line);
}

// Opens the recorded file and places it; false when no place happened.
bool play(const PlaceRecord& r) {
  FileLocation location;
  if (recorded_path_to_file_spec(r.path, &location) != 0) return false;
  uint32_t type = 0;
  if (!check_and_type_file(location, &type, true)) return false;
  std::string name;
  canvas* document = open_document(&location, false, false, true, 0, 0, 1, true, true, &name, nullptr);
  // kChoseForPlace is a marker compared by address; like null, it means there is no document here
  // to hand to place_image.
  if (!document || document == kChoseForPlace) return false;
  LayerTransformValues record;
  for (int i = 0; i < 12; ++i) set_transform_value(record, i, r.values[i]);
  return place_image(record, document, r.retain_mask != 0, r.pyramid != 0, path_of_colon_path(r.path));
}

}  // namespace

// The view keeps a bare pointer to this delegate, which is a local of run_place_dialog. The
// comparison leaves a delegate that has meanwhile replaced this one in place.
PlaceImageReferenceEventDelegate::~PlaceImageReferenceEventDelegate() {
  if (view && view->GetDelegate() == this) view->SetDelegate(nullptr);
}

// Keeps pointers to the caller's variables rather than copies, so that MouseDown can change the
// state of the dialog loop. Those variables must outlive the attachment.
void PlaceImageReferenceEventDelegate::Attach(BrslEditArea* area, TbxWindowRecord* dialog, int32_t* shown,
                                              ShortRect* outline, ShortPoint* click, uint8_t* done) {
  IEventDelegate::Attach(area, dialog);
  shown_ = shown;
  outline_ = outline;
  click_ = click;
  done_ = done;
}

int32_t PlaceImageReferenceEventDelegate::MouseDown(DocMousePoint& point) {
  // Erases the outline and clears the flag together; if the flag stayed set, the next XOR would
  // draw the outline again instead of removing it.
  if (shown_ && *shown_) {
    frame_outline(view, *outline_);
    *shown_ = 0;
  }
  TbxEventRecord event{};
  point.ToEventRecord(event, true);
  // Storing the point and setting done are what end the dialog loop; run_place_dialog later uses
  // the point as a window position.
  if (click_) *click_ = event.where;
  if (done_) *done_ = 1;
  RestoreOwnerPort();
  return 0;
}

void transform_from_place_click(BrslEditArea* area, LayerTransformValues& record, ShortPoint point, int32_t h_scale,
                                int32_t v_scale, const ShortRect& outline) {
  // The outline must be the one centred on (0, 0), not the one moved with the pointer. A click at
  // h = 400 with an outline from -100 to 100 puts the left edge at 300.
  const ShortPoint corner{static_cast<int16_t>(point.v + outline.top), static_cast<int16_t>(point.h + outline.left)};
  const FixedPoint at = area->WindowPointToDocFixed(corner);
  record = LayerTransformValues{};
  set_transform_value(record, kForwardXX, h_scale);
  set_transform_value(record, kForwardYY, v_scale);
  // The backward scales are the reciprocals of the forward ones: 32768 (0.5) gives 131072 (2.0).
  // Both scales must therefore be nonzero.
  set_transform_value(record, kBackwardXX, tbx_fixed_div(kOne, h_scale));
  set_transform_value(record, kBackwardYY, tbx_fixed_div(kOne, v_scale));
  set_transform_value(record, kDestX, at.x);
  set_transform_value(record, kDestY, at.y);
}

// Builds level 0 from the source and halves it until both sides are at most 120 or kPyramidLevels
// is reached. Sides are rounded up, so 1000 x 600 goes to 500 x 300, 250 x 150, 125 x 75 and 63 x
// 38, as far as the level limit allows. Null means an unusable source or no memory for the first
// steps.
ReferenceRecord* build_image_pyramid(picture* source) {
  if (!source || source->width <= 0 || source->height <= 0) return nullptr;
  auto* pyramid = reinterpret_cast<ReferenceRecord*>(tbx_alloc_block(sizeof(ReferenceRecord)));
  if (!pyramid) return nullptr;
  std::memset(pyramid, 0, sizeof(ReferenceRecord));
  // One spare pixel for an odd width, so that the last column can be doubled and the averaging
  // always finds pairs: 125 becomes 126.
  const size_t even_width = static_cast<size_t>(source->width + 1) & ~size_t{1};
  std::vector<uint32_t> upper, lower, half;
  try {
    upper.resize(even_width);
    lower.resize(even_width);
    half.resize(even_width / 2);
  } catch (const std::bad_alloc&) {
    tbx_free_block(pyramid);
    return nullptr;
  }
  picture* level0 = source;
  if (source == current_canvas) {
    // The document itself is shown through its composite.
    layer* copy = create_layer(source->height, source->width, kClearedPixel);
    if (!copy) {
      tbx_free_block(pyramid);
      return nullptr;
    }
    reset_layer_pick_cache();
    for (int16_t y = 0; y < source->height; ++y) {
      get_composited_row(source, y, 0, source->width, upper.data(), 0, 0, 1);
      copy->plane_database(plane_colour)->pb_put(y, 0, source->width, upper.data());
    }
    level0 = copy;
  } else {
    // A picture counts its first holder as 0 or 1; the pyramid is one more.
    if (source->use_count == 0) source->use_count = 1;
    // Counts of 0 and 1 both stand for one holder, so either becomes 2 here. The caller can then
    // release its own hold while the pyramid keeps the picture.
    ++source->use_count;
  }
  pyramid->levels[0] = level0;
  int16_t count = 1;
  unsigned char title[256] = {};
  get_indexed_pstring(title, kMessageList, kPyramidProgressTitle);
  begin_progress(title);
  // Halving both sides leaves about a quarter of the pixels, so the progress shares are 0.75,
  // 0.1875 and so on, and their sum stays below 1.
  double weight = 0.75, done_weight = 0.0;
  while (count < kPyramidLevels) {
    picture* last = pyramid->levels[count - 1];
    if (last->height <= kLargestUnhalvedSide && last->width <= kLargestUnhalvedSide) break;
    const int16_t h = static_cast<int16_t>((last->height + 1) / 2), w = static_cast<int16_t>((last->width + 1) / 2);
    layer* next = create_layer(h, w, kClearedPixel);
    // Running out of memory here is not a failure: the pyramid is returned with the levels
    // finished so far, at least level 0.
    if (!next) break;
    IPictureDatabase* from = last->plane_database(plane_colour);
    IPictureDatabase* to = next->plane_database(plane_colour);
    for (int16_t y = 0; y < h; ++y) {
      const int16_t r0 = static_cast<int16_t>(2 * y);
      // On an odd height the last row is paired with itself: with 75 rows, y = 37 reads row 74
      // twice, since row 75 does not exist.
      const int16_t r1 = static_cast<int16_t>(std::min<int>(r0 + 1, last->height - 1));
      from->pb_get(r0, 0, last->width, upper.data());
      from->pb_get(r1, 0, last->width, lower.data());
      if (last->width % 2) {
        upper[static_cast<size_t>(last->width)] = upper[static_cast<size_t>(last->width - 1)];
        lower[static_cast<size_t>(last->width)] = lower[static_cast<size_t>(last->width - 1)];
      }
      for (int16_t x = 0; x < w; ++x) {
        const size_t i = static_cast<size_t>(2 * x);
        half[static_cast<size_t>(x)] = average4(upper[i], upper[i + 1], lower[i], lower[i + 1]);
      }
      to->pb_put(y, 0, w, half.data());
      set_progress_fraction(static_cast<float>(done_weight + weight * y / h), false);
    }
    pyramid->levels[count++] = next;
    done_weight += weight;
    weight /= 4;
  }
  end_progress();
  pyramid->level_count = count;
  pyramid->use_count = 1;
  pyramid->in_file = 0;
  for (int16_t i = 0; i < count; ++i) {
    picture* level = pyramid->levels[i];
    PyramidLevel& entry = pyramid->level_table[i];
    entry.height = level->height;
    entry.width = level->width;
    IPictureDatabase* db = level->plane_database(plane_colour);
    entry.tiles_across = db ? db->x_tiles : 0;
    entry.tiles_down = db ? db->y_tiles : 0;
    entry.first_slot = -1;
  }
  const auto* document = dynamic_cast<const canvas*>(pyramid->levels[count - 1]);
  if (document) {
    pyramid->resolution = static_cast<int32_t>(document->resolution * 65536.0f + 0.5f);
    pyramid->resolution_unit = document->resolution_units[3];
  } else {
    pyramid->resolution = 72 * kOne;
    pyramid->resolution_unit = 1;
  }
  return pyramid;
}

// The steps that can fail, which are the flat source, the layer and the pyramid, come first. The
// undo checkpoint, the layer list and the script record are touched after all of them have
// succeeded, so a false return leaves no layer behind.
bool place_image(const LayerTransformValues& record, canvas* document, bool retain_mask, bool pyramid,
                 const std::string& path) {
  canvas* c = current_canvas;
  if (!document) return false;
  if (!c || c == document) {
    release_cruiser(document);
    return false;
  }
  // A request to keep the mask is dropped when the document has no mask channel. The reduced value
  // is also what the layer stores and what gets recorded.
  retain_mask = retain_mask && first_mask_channel_database(document) != nullptr;
  layer* source = flattened_source(document, retain_mask);
  if (!source) {
    error_alert(kOutOfMemoryAlert);
    release_cruiser(document);
    return false;
  }
  if (canvas_has_current_layer(c)) deselect_layers(c, false);

  const ShortRect rect = transformed_rect_bounds(record, source->bounds);
  layer* l = create_layer_for_rect(c, rect, kClearedPixel);
  ReferenceRecord* levels = nullptr;
  if (l && pyramid) {
    levels = build_image_pyramid(source);
    if (!levels) error_alert(kOutOfMemoryAlert);
  }
  // The pyramid is built only when the layer exists, so no levels can be left over to free on this
  // path.
  if (!l || (pyramid && !levels)) {
    if (l) release_cruiser(l);
    release_cruiser(source);
    release_cruiser(document);
    return false;
  }
  // The place goes ahead: only now may the answer on the image's profile change the document.
  if (document->colour_document) document->colour_document->ApplyPlaceEffect(c);
  l->framed = 1;
  l->bounds = rect;
  // A plane position plus the origin is a canvas position, so the pixel at frame_h falls exactly
  // on rect.left.
  l->origin_h = static_cast<int16_t>(rect.left - l->frame_h);
  l->origin_v = static_cast<int16_t>(rect.top - l->frame_v);
  l->transform_values = record;
  if (pyramid) {
    l->transform_state = transform_reference;
    l->reference_record = levels;
    release_cruiser(source);  // the pyramid holds it
  } else {
    l->transform_state = transform_in_progress;
    l->transform_source = source;
    // The layer's own use: a committed copy borrows one and gives it back, which would otherwise
    // free the source under this layer, and undoing the commit would show freed pixels.
    ++source->use_count;
  }
  // These fields belong to transform_values, so they must be set after the whole record has been
  // assigned above, which would overwrite them.
  l->transform_values.bytes[0] = retain_mask ? 1 : 0;
  l->transform_values.shorts[1] = 1;
  l->transform_values.shorts[0] = kNearestNeighbour;
  l->attributes.mask_enabled = 1;
  // Takes nothing but the layer, so the bounds, origin, source or pyramid, and transform values
  // all have to be in place before this call.
  render_transformed_layer(l);
  l->name = layer_name_of(*document);
  // The last use of the document was its name on the line above, and the pixels now live in the
  // layer's own source. Nothing below may touch the document.
  release_cruiser(document);

  // The checkpoint is opened before the layer list changes and closed after the command is
  // recorded, so the insertion noted in between belongs to this one undo step.
  begin_layer_list_undo(kPlaceOpcode, c);
  c->append_child(l);
  note_layer_inserted_undo(l, nullptr, c);
  l->composite_method = 0;
  l->attribute_word16 = 0;
  l->attributes.opacity = 0xFFFF;
  l->attribute_bytes[0] = 0;
  l->attribute_word = 0;
  c->set_current_layer(l);
  c->current_mask_enabled = 1;
  c->current_mask_inverted = 0;
  make_layer_current(c, l);
  record_place(path, l->transform_values, retain_mask, pyramid);
  end_undo_checkpoint();
  set_document_changed(c->document_changed, true);
  update_canvas_area(c, l->bounds);

  select_tool(Vantyr::Brisal::Tools::kLayerAdjusterTool);
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_menu_state();
  return true;
}

// Returns 0 when the dialog is cancelled or cannot start, and 1 once a position was chosen. The 1
// does not report whether place_image succeeded, because its result is not passed on.
int32_t run_place_dialog(canvas* document, int16_t, const std::string& path) {
  BrslEditArea* area = current_edit_area();
  if (!document) return 0;
  if (!area || !area->GetToolboxWindow() || document->width <= 0 || document->height <= 0) {
    release_cruiser(document);
    return 0;
  }
  // The image fills at most nine tenths of the view and is never enlarged.
  const ShortRect& view_rect = area->ViewRect();
  const ShortPoint a = area->WindowPointToDoc(ShortPoint{view_rect.top, view_rect.left});
  const ShortPoint b = area->WindowPointToDoc(ShortPoint{view_rect.bottom, view_rect.right});
  const int32_t view_w = std::abs(b.h - a.h), view_h = std::abs(b.v - a.v);
  // The view is measured in document units, so the current zoom is already taken into account. A
  // view of 1000 x 800 and an image of 3000 x 1200 give 900 / 3000 = 0.3 and 720 / 1200 = 0.6; the
  // smaller one, stored as 19660, fits both ways.
  int32_t scale = std::min(fix_ratio(9 * view_w / 10, document->width),
                           fix_ratio(9 * view_h / 10, document->height));
  // The lower bound of 1 keeps a very small ratio from becoming zero, by which
  // transform_from_place_click would have to divide.
  scale = std::clamp(scale, 1, kOne);
  int32_t h_scale = scale, v_scale = scale;
  ShortRect outline = outline_for(area, *document, h_scale, v_scale);

  std::string shown_name = document->file_name;
  truncate_middle_with_ellipsis(shown_name, kDialogNameLength);
  unsigned char name[256] = {};
  name[0] = static_cast<unsigned char>(std::min<size_t>(shown_name.size(), 255));
  std::memcpy(name + 1, shown_name.data(), name[0]);
  tbx_set_alert_params(name, nullptr, nullptr, nullptr);

  TbxDialogPtr d = new_dialog_centered(kPlaceDialog, nullptr, kTbxInFront);
  if (!d) {
    release_cruiser(document);
    return 0;
  }
  PlaceDialogMemory& memory = dialog_memory();
  if (!memory.first_use) tbx_move_window(d, memory.position.h, memory.position.v, false);
  install_user_item_proc(d, kFrame, [](TbxDialogPtr dialog, int16_t item) {
    draw_group_frame(dialog, dialog_item_rect(dialog, item), item, true);
  });
  tbx_hide_dialog_item(d, kFrameTitle);
  bool keep_proportions = true, retain_mask = false, pyramid = false;
  auto show_choices = [&] {
    tbx_set_dialog_item_value(d, kKeepProportions, keep_proportions ? 1 : 0);
    tbx_set_dialog_item_value(d, kRetainMask, retain_mask ? 1 : 0);
    tbx_set_dialog_item_value(d, kPyramid, pyramid ? 1 : 0);
  };
  show_choices();
  set_item_text_real(dialog_item_handle(d, kHScale), h_scale * 100.0 / kOne);
  set_item_text_real(dialog_item_handle(d, kVScale), v_scale * 100.0 / kOne);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);
  tbx_select_item_text(d, kHScale, 0, kSelectAll);

  int32_t shown = 0;
  uint8_t done = 0;
  // -32768 stands for "no point yet". It tells a click from OK after the loop, and as the last
  // position it differs from a real pointer position, so the first move over the document draws
  // the outline.
  ShortPoint click{-32768, -32768}, last{-32768, -32768};
  PlaceImageReferenceEventDelegate delegate;
  delegate.Attach(area, d, &shown, &outline, &click, &done);
  area->SetDelegate(&delegate);
  TbxWindowRecord* document_window = area->GetToolboxWindow();

  auto close = [&] {
    tbx_free_dialog(d);
    disable_main_menus(false);
    area->SetDelegate(nullptr);
  };
  // Erases the outline before close, while its rectangle and the flag still describe what is on
  // the screen. It returns 0 so that the loop can leave with it directly.
  auto cancel = [&] {
    if (shown) frame_outline(area, outline);
    close();
    release_cruiser(document);
    return 0;
  };
  // A scale typed into a field; with proportions kept the other follows.
  auto take_scale = [&](int16_t item) {
    double value = 0;
    // Text that does not read as a number within the limits changes nothing, and the previous
    // scales and outline stay in force.
    if (!read_item_units(dialog_item_handle(d, item), &value, kLeastPercent, kGreatestPercent, false)) return;
    const int16_t other = item == kHScale ? kVScale : kHScale;
    (item == kHScale ? h_scale : v_scale) = percent_to_fixed(value);
    // The other direction takes the same percentage, not the earlier ratio of the two: with 50 and
    // 80 in the fields, typing 60 into one sets both to 60.
    if (keep_proportions) {
      (item == kHScale ? v_scale : h_scale) = percent_to_fixed(value);
      set_item_text_real(dialog_item_handle(d, other), value);
    }
    // Has to run while outline still holds the old rectangle, as the new one would not cancel the
    // old drawing.
    if (shown) frame_outline(area, outline);
    const ShortRect fresh = outline_for(area, *document, h_scale, v_scale);
    // The fresh outline lies about (0, 0); this offset takes it to the old centre, so that a
    // visible outline grows or shrinks in place. A hidden one is left about (0, 0), and the next
    // pointer move carries it to the pointer.
    const int16_t ch = static_cast<int16_t>((outline.left + outline.right) / 2 - (fresh.left + fresh.right) / 2);
    const int16_t cv = static_cast<int16_t>((outline.top + outline.bottom) / 2 - (fresh.top + fresh.bottom) / 2);
    outline = fresh;
    if (shown) {
      tbx_offset_rect(&outline, ch, cv);
      frame_outline(area, outline);
    }
  };

  TbxEventRecord event{};
  while (!done) {
    if (modal_session_ends()) return cancel();
    get_next_event(kTbxEveryEvent, &event);
    // System and update events skip the dialog and reach dispatch_event below, as does whatever
    // the dialog neither owns nor uses.
    if (event.what != kTbxOsEvent && event.what != kTbxUpdateEvent && tbx_event_is_for_dialog(&event)) {
      int16_t item = 0;
      bool hit = dialog_key_filter(&event, d, &item);
      if (!hit) {
        TbxDialogPtr which = nullptr;
        hit = tbx_dialog_handle_event(&event, &which, &item) && which == d;
      }
      if (hit) {
        switch (item) {
          case kOk: {
            // The dialog's own (0, 0) turned into screen coordinates is the position handed to
            // tbx_move_window the next time. The dialog's port must be current for the conversion.
            ShortPoint corner{0, 0};
            TbxCGrafPort* saved = nullptr;
            tbx_get_current_port(&saved);
            tbx_set_current_port(&d->port);
            tbx_port_to_screen_point(&corner);
            tbx_set_current_port(saved);
            memory.position = corner;
            memory.first_use = false;
            // Ends the loop without setting click, so the position is taken from the pointer or
            // the view's centre afterwards.
            done = 1;
            break;
          }
          case kCancel:
            return cancel();
          case kHScaleLabel:
          case kHPercent:
            tbx_select_item_text(d, kHScale, 0, kSelectAll);
            break;
          case kVScaleLabel:
          case kVPercent:
            tbx_select_item_text(d, kVScale, 0, kSelectAll);
            break;
          case kHScale:
          case kVScale:
            take_scale(item);
            break;
          case kKeepProportions:
            keep_proportions = !keep_proportions;
            show_choices();
            break;
          case kRetainMask:
            retain_mask = !retain_mask;
            show_choices();
            break;
          case kPyramid:
            pyramid = !pyramid;
            show_choices();
            break;
          default:
            break;
        }
      }
      // A null event without an item hit goes on to the outline tracking, although it was for the
      // dialog; otherwise the outline would stand still while the dialog is in front.
      if (hit || event.what != kTbxNullEvent) continue;
    }
    TbxWindowRecord* under = nullptr;
    const bool over_document = tbx_window_at_point(event.where, &under) == kTbxInContent && under == document_window;
    if (event.what == kTbxNullEvent && over_document) {
      ShortPoint local = event.where;
      TbxCGrafPort* saved = nullptr;
      tbx_get_current_port(&saved);
      tbx_set_current_port(&document_window->port);
      tbx_screen_to_port_point(&local);
      tbx_set_current_port(saved);
      if (local.h != last.h || local.v != last.v) {
        // Erase, move, draw, in this order. The offset is measured from the outline's present
        // centre: a centre at 100 and a pointer at 130 move it by 30.
        if (shown) frame_outline(area, outline);
        const int16_t dh = static_cast<int16_t>(local.h - (outline.left + outline.right) / 2);
        const int16_t dv = static_cast<int16_t>(local.v - (outline.top + outline.bottom) / 2);
        tbx_offset_rect(&outline, dh, dv);
        frame_outline(area, outline);
        shown = 1;
        last = local;
      }
      set_cursor_by_id(kDefaultCursorId, 0);
      continue;
    }
    // The pointer has left the document. Clearing the flag along with the drawing also makes OK
    // fall back to the view's centre.
    if (event.what == kTbxNullEvent && shown) {
      frame_outline(area, outline);
      shown = 0;
    }
    if (event.what == kTbxMouseDown && over_document) {
      DocMousePoint point;
      point.InitFromEvent(event);
      delegate.MouseDown(point);
      continue;
    }
    if (!dispatch_event(&event, d, 0, nullptr)) return cancel();
  }

  // A click places the outline where it was clicked; OK where the pointer last left it over
  // the document, or at the view's centre when it is not there.
  ShortPoint at{};
  // A click has already erased the outline through MouseDown, so this branch, unlike the next one,
  // must not draw it again.
  if (click.h != -32768) {
    at = click;
  } else if (shown) {
    frame_outline(area, outline);
    at = last;
  } else {
    at = ShortPoint{static_cast<int16_t>((view_rect.top + view_rect.bottom) / 2),
                    static_cast<int16_t>((view_rect.left + view_rect.right) / 2)};
  }
  // The outline is kept centred on its point; the record wants its top-left corner.
  const ShortRect centred = outline_for(area, *document, h_scale, v_scale);
  // Frees the dialog, enables the menus and detaches the delegate before the place itself starts,
  // since place_image changes the tool, menus and layer controls.
  close();
  LayerTransformValues record;
  transform_from_place_click(area, record, at, h_scale, v_scale, centred);
  place_image(record, document, retain_mask, pyramid, path);
  return 1;
}

void record_place(const std::string& path, const LayerTransformValues& record, bool retain_mask, bool pyramid) {
  PlaceRecord r;
  r.retain_mask = retain_mask ? 1 : 0;
  r.pyramid = pyramid ? 1 : 0;
  for (int i = 0; i < 12; ++i) r.values[i] = transform_value(record, i);
  // A path that cannot be recorded, or does not convert into the record's path field, skips the
  // recording without an error; the placed layer stays.
  if (!recordable_path(path) || !colon_path_of(path, r.path)) return;
  put(nullptr, r);
}

// Parsing turns script text into a record in the session, printing turns a record back into text,
// and playing opens the file and places it. Modes not listed are accepted without doing anything.
bool place_command_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  PlaceRecord r;
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("place", place_command_handler) == 0 &&
             register_script_opcode(kPlaceOpcode, place_command_handler, kOpcodeNeedsDocument) == 0;
    case kScriptParse:
      if (!parse(static_cast<ScriptTextCursor*>(argument), r)) return false;
      put(session, r);
      return true;
    case kScriptPrint:
      if (!header || !read(session, header, r)) return false;
      print(r);
      return true;
    case kScriptPlay:
      if (!header || !read(session, header, r)) return false;
      // Any nonzero value counts as yes, and is brought to 1 so that a record passed on below
      // holds the same form as one written by record_place.
      r.retain_mask = r.retain_mask ? 1 : 0;
      r.pyramid = r.pyramid ? 1 : 0;
      // A place that happened recorded itself; one that did not is passed on as it was read.
      if (!play(r)) {
        // play needs the path as it was read, so the separators are converted after it has failed
        // and just before the record is written out. Playback still gets true, so a file that
        // cannot be placed is not reported as a failed command.
        pstr_backslash_to_colon(r.path);
        put(nullptr, r);
      }
      return true;
    default:
      return true;
  }
}
