/*
 * Runs a filter module over a canvas or its current layer. The outer function takes an undo
 * checkpoint and sets up a bridge that reads the saved pixels and writes the live ones, so the
 * module's input stays unchanged while its output lands. run_filter_protocol fills the shared
 * FilterRecord and calls the module's selectors; between calls filter_advance_state writes the
 * last output back and fetches the next rectangles. apply_case_layout keeps rewriting the record's
 * area and plane counts from the filter case. On success the result is masked if needed and
 * recorded for scripts; on failure the checkpoint is undone.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "PicDB/picture_database.h"
#include "app/dialogs/alerts.h"
#include "app/files/preferences.h"
#include "app/graphics/cursor_registry.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "effects/effect_target.h"
#include "kernel_memory.h"
#include "paint/brush_host.h"
#include "plugins/modules/module_bridge.h"
#include "plugins/modules/module_callbacks.h"
#include "plugins/modules/module_list.h"
#include "plugins/modules/module_record.h"
#include "plugins/modules/module_runs.h"
#include "plugins/plugin_filter_script.h"

namespace {

constexpr int16_t kNoUndoMessage = 249;
constexpr int32_t kWaitCursor = 4;

// The filter case table's fallbacks: the layout used when a module does not handle a case.
constexpr int16_t kFallbackCase[8] = {0, 1, 1, 3, 6, 7, 2, 6};

// What filter_advance_state needs beyond the record, since as a callback it gets no arguments. The
// pending fields describe an output buffer the module has been given but whose pixels have not yet
// reached the document.
struct FilterRunState {
  ThirdPartyModuleRecord* record = nullptr;
  ModuleImageBridge* bridge = nullptr;
  uint8_t output_pending = 0;
  // A full copy, data pointer included, because the input and mask fetches overwrite the bridge's
  // own request.
  ModulePixelMapDesc pending_request;
  int16_t pending_count = 0;
  int16_t pending_list[kModuleChannelSlots] = {};
  ModuleRect operation{};  // the area on the canvas
  uint8_t rectangle_limits = 0;
  ModulePoint whole{};
};
FilterRunState& run_state() {
  static FilterRunState state;
  return state;
}

bool empty(const ModuleRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Slots in order: layer planes, transparency, layer masks, inverted layer masks, non-layer planes.
// Both mask counts stay 0.
void set_counts(int16_t* counts, int16_t layer, int16_t transparency, int16_t non_layer) {
  counts[0] = layer;
  counts[1] = transparency;
  counts[2] = 0;
  counts[3] = 0;
  counts[4] = non_layer;
}

// Derives area and plane counts from filterCase without changing filterCase itself, so repeating
// the call gives the same answer. output_column selects which of the module's two handling entries
// decides whether the case is supported.
void apply_case_layout(bool output_column) {
  FilterRecord& f = module_filter_record();
  const FilterRunState& s = run_state();
  if (f.filterCase < 1 || f.filterCase > 7 || f.filterCase == 3 || !s.record) return;
  int16_t layout = f.filterCase;
  const ModuleFilterCase& entry = s.record->filter_cases[layout - 1];
  // A zero entry means the module does not handle the case: 7 falls back to 6, 5 to 7, 4 to 6, 6
  // to 2 and 2 to 1.
  if ((output_column ? entry.output_handling : entry.input_handling) == 0) layout = kFallbackCase[layout];
  const ModuleRect whole{0, 0, s.whole.v, s.whole.h};
  // Layouts 5 and 7 cover just the operation area, as does 1 under a rectangular selection; the
  // others span the whole image. floatCoord is that area's top left corner.
  const bool operation_area = layout == 5 || layout == 7 || (layout == 1 && s.rectangle_limits);
  f.filterRect = operation_area ? s.operation : whole;
  f.floatCoord = operation_area ? ModulePoint{s.operation.top, s.operation.left} : ModulePoint{0, 0};
  f.planes = layout == 4 || layout == 5 ? 4 : 3;
  int16_t in[5], out[5], abs[5];
  if (layout <= 2) {
    set_counts(in, 0, 0, 3), set_counts(out, 0, 0, 3), set_counts(abs, 0, 0, 3);
  } else if (layout <= 5) {
    // Case 3 has returned early, so this branch is 4 or 5, with transparency both read and
    // written. The last branch, 6 and 7, reads transparency but writes colour only.
    set_counts(in, 3, 1, 0), set_counts(out, 3, 1, 0), set_counts(abs, 3, 1, 0);
  } else {
    set_counts(in, 3, 1, 0), set_counts(out, 0, 0, 3), set_counts(abs, 3, 1, 0);
  }
  f.inLayerPlanes = in[0], f.inTransparencyMask = in[1], f.inLayerMasks = in[2], f.inInvertedLayerMasks = in[3],
  f.inNonLayerPlanes = in[4];
  f.outLayerPlanes = out[0], f.outTransparencyMask = out[1], f.outLayerMasks = out[2], f.outInvertedLayerMasks = out[3],
  f.outNonLayerPlanes = out[4];
  f.absLayerPlanes = abs[0], f.absTransparencyMask = abs[1], f.absLayerMasks = abs[2], f.absInvertedLayerMasks = abs[3],
  f.absNonLayerPlanes = abs[4];
}

// Rounds a 16.16 rate to a whole step of at least 1: 1.5 (0x18000) becomes 2, 0.25 becomes 1.
int32_t rate_factor(ModuleFixed rate) {
  const int32_t k = (rate + 0x8000) >> 16;
  return k < 1 ? 1 : k;
}

// Describes a request of the bridge in the module's layout: 8-bit interleaved planes with the dummy
// planes counted in the bytes per pixel, rows padded to 4 bytes.
void describe_request(ModuleImageBridge* b, int16_t kind, const ModuleRect& r, int32_t k, int16_t lo, int16_t hi,
                      int16_t pre, int16_t post, int16_t mode) {
  const FilterRecord& f = module_filter_record();
  ModulePixelMapDesc& q = b->request;
  q = ModulePixelMapDesc{};
  q.kind = kind;
  q.mode = mode;
  // The module states rectangles at its reduced scale: columns 0 to 10 at k = 2 cover 0 to 20 in
  // the document. Width and height are thus multiples of k, which lets reduce_block divide without
  // remainder.
  q.top = r.top * k, q.left = r.left * k, q.bottom = r.bottom * k, q.right = r.right * k;
  q.width = q.right - q.left;
  q.height = q.bottom - q.top;
  q.bits_per_plane = 8;
  q.column_bytes = (hi - lo + 1) + pre + post;
  q.planes = static_cast<int16_t>(q.column_bytes);
  q.bits_per_pixel = static_cast<int16_t>(8 * q.column_bytes);
  q.plane_bytes = 1;
  // Five pixels of 3 bytes take 15 bytes, padded to 16.
  q.row_bytes = (q.width * q.column_bytes + 3) & ~3;
  q.dummy_value = f.dummyPlaneValue;
  b->request_kind = kind;
  set_request_planes(b, lo, hi, pre, post, f.wantsAbsolute != 0);
}

// Keeps every k-th row and averages runs of k pixels, in place.
void reduce_block(uint8_t* data, int32_t row_bytes, int32_t width, int32_t height, int32_t bytes, int32_t k) {
  // Working in place is possible because each target position lies at or before its source. Rows
  // keep their old spacing, so row_bytes remains right for the reduced block.
  const int32_t out_width = width / k, out_height = height / k;
  std::vector<uint32_t> sums(static_cast<size_t>(bytes));
  for (int32_t j = 0; j < out_height; ++j) {
    const uint8_t* source = data + static_cast<ptrdiff_t>(j * k) * row_bytes;
    uint8_t* target = data + static_cast<ptrdiff_t>(j) * row_bytes;
    for (int32_t i = 0; i < out_width; ++i) {
      int32_t start = i * k;
      if (start + k > width) start = width - k;
      std::fill(sums.begin(), sums.end(), 0u);
      for (int32_t n = 0; n < k; ++n)
        for (int32_t c = 0; c < bytes; ++c) sums[c] += source[(start + n) * bytes + c];
      for (int32_t c = 0; c < bytes; ++c) target[i * bytes + c] = static_cast<uint8_t>(sums[c] / k);
    }
  }
}

int32_t fetch(ModuleImageBridge* b, int16_t kind, const ModuleRect& r, int32_t k, int16_t lo, int16_t hi, int16_t pre,
              int16_t post, int16_t mode) {
  describe_request(b, kind, r, k, lo, hi, pre, post, mode);
  b->direct = 1;
  const int32_t e = b->operations->transfer(b);
  if (e == 0 && k > 1 && b->request.data)
    reduce_block(b->request.data, b->request.row_bytes, b->request.width, b->request.height, b->request.column_bytes, k);
  return e;
}

int16_t selector_call(ThirdPartyModuleRecord* r, int16_t selector, intptr_t* data) {
  int16_t result = 0;
  call_module_entry(r, selector, &module_filter_record(), data, &result);
  return result;
}

// Yields 1 or 2 off a layer, 4 or 5 on one, 6 or 7 with transparency preserved; the higher number
// of each pair means a pixel mask. A rectangular selection is no pixel mask and does not change
// the case.
int16_t filter_case_of(bool on_layer, bool pixel_mask, bool preserve) {
  if (!on_layer) return pixel_mask ? 2 : 1;
  if (!preserve) return pixel_mask ? 5 : 4;
  return pixel_mask ? 7 : 6;
}

// The run's new pixels kept only where the selection lets them through.
void mask_filter_result(picture* target, IPictureDatabase* saved, const ShortRect& area) {
  IPictureDatabase* pixels = target->plane_database(plane_colour);
  // area is in the target's own coordinates and may reach past its edges, with a negative left for
  // a layer that starts inside the canvas, so it is cut to the picture.
  const int16_t left = std::max<int16_t>(area.left, 0), right = std::min<int16_t>(area.right, target->width);
  if (!pixels || !saved || right <= left) return;
  std::vector<uint32_t> now(static_cast<size_t>(right - left)), before(now.size());
  for (int16_t y = std::max<int16_t>(area.top, 0); y < std::min<int16_t>(area.bottom, target->height); ++y) {
    pixels->pb_get(y, left, static_cast<int16_t>(now.size()), now.data());
    saved->pb_get(y, left, static_cast<int16_t>(before.size()), before.data());
    merge_row_by_mask(target, y, left, static_cast<int16_t>(now.size()), now.data(), before.data(), false);
    pixels->pb_put(y, left, static_cast<int16_t>(now.size()), now.data());
  }
}

bool starts_like(const std::string& text, const char* prefix) {
  return std::strncmp(text.c_str(), prefix, text.size()) == 0 && text.size() <= std::strlen(prefix);
}

void pstring_of(const std::string& text, unsigned char* out) {
  const size_t n = std::min<size_t>(text.size(), 255);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, text.data(), n);
}

void record_filter_run(const ThirdPartyModuleRecord* r) {
  unsigned char category[256], name[256];
  pstring_of(r->category, category);
  pstring_of(r->name, name);
  // This maker's filter keeps more than its block in its settings: a replay of the block alone
  // would not give the same result, so it shows its dialog again.
  if (starts_like(r->category, "Flaming Pear") && starts_like(r->name, "BladePro...")) {
    append_plugin_filter_record(category, name, nullptr, 0);
    return;
  }
  const void* bytes = nullptr;
  int32_t count = 0;
  if (r->parameters) {
    void* locked = GlobalLock(r->parameters);
    // GlobalLock on a fixed block returns the handle's own value. Such a block is left out and the
    // run is recorded without settings bytes.
    if (locked && locked != r->parameters) {
      bytes = locked;
      count = static_cast<int32_t>(GlobalSize(r->parameters));
    }
  }
  append_plugin_filter_record(category, name, bytes, count);
  if (bytes) GlobalUnlock(r->parameters);
}

uint8_t byte_of(uint32_t colour, int shift) { return static_cast<uint8_t>(colour >> shift & 0xFF); }

}  // namespace

FilterRecord& module_filter_record() {
  static FilterRecord record;
  return record;
}

// Called by the protocol loop and by the module itself. The order matters: the previous output is
// written before a new output rectangle is fetched, because the bridge keeps one module buffer per
// kind and the fetch would overwrite it.
ModuleResult filter_advance_state() {
  FilterRunState& s = run_state();
  FilterRecord& f = module_filter_record();
  ModuleImageBridge* b = s.bridge;
  if (!b) return kModuleBadParameters;
  int32_t e = 0;
  if (s.output_pending) {
    // Cleared before the transfer, so a failed write is not tried a second time.
    s.output_pending = 0;
    b->request = s.pending_request;
    b->request_kind = b->request.kind;
    b->transfer_count = s.pending_count;
    std::copy(s.pending_list, s.pending_list + kModuleChannelSlots, b->transfer_list);
    b->direct = 0;
    e = b->operations->transfer(b);
    apply_case_layout(true);
  }
  if (e == 0 && !empty(f.inRect)) {
    const int32_t k = rate_factor(f.inputRate);
    e = fetch(b, kModuleRequestInput, f.inRect, k, f.inLoPlane, f.inHiPlane, f.inPreDummyPlanes, f.inPostDummyPlanes,
              kModuleModeRGB);
    if (e == 0) {
      f.inData = b->request.data;
      f.inRowBytes = b->request.row_bytes;
      f.inColumnBytes = b->request.column_bytes;
      f.inPlaneBytes = 1;
    }
    apply_case_layout(false);
  }
  if (e == 0 && !empty(f.outRect)) {
    // The output buffer starts out with the destination's present pixels, so whatever the module
    // leaves untouched is written back unchanged.
    e = fetch(b, kModuleRequestOutput, f.outRect, 1, f.outLoPlane, f.outHiPlane, f.outPreDummyPlanes,
              f.outPostDummyPlanes, kModuleModeRGB);
    if (e == 0) {
      f.outData = b->request.data;
      f.outRowBytes = b->request.row_bytes;
      f.outColumnBytes = b->request.column_bytes;
      f.outPlaneBytes = 1;
      s.pending_request = b->request;
      s.pending_count = b->transfer_count;
      std::copy(b->transfer_list, b->transfer_list + kModuleChannelSlots, s.pending_list);
      // The write happens at the next advance, once the module has filled the buffer.
      s.output_pending = 1;
    }
    apply_case_layout(false);
  }
  if (e == 0 && f.haveMask && !empty(f.maskRect)) {
    const int32_t k = rate_factor(f.maskRate);
    describe_request(b, kModuleRequestMask, f.maskRect, k, 0, 0, 0, 0, kModuleModeGray);
    b->direct = 1;
    e = b->operations->transfer(b);
    if (e == 0 && k > 1 && b->request.data)
      reduce_block(b->request.data, b->request.row_bytes, b->request.width, b->request.height, 1, k);
    if (e == 0) {
      f.maskData = b->request.data;
      f.maskRowBytes = b->request.row_bytes;
    }
    apply_case_layout(false);
  }
  return static_cast<ModuleResult>(e);
}

// A null replay asks the module for its settings; kModuleEmptyReplay runs it with none; any other
// value is a settings handle that the module's record takes over.
int32_t run_filter_protocol(ThirdPartyModuleRecord* r, ModuleImageBridge* b, uint8_t* out_flag, uint8_t* apply_mask,
                            void* replay) {
  FilterRunState& s = run_state();
  FilterRecord& f = module_filter_record();
  if (out_flag) *out_flag = 1;
  // apply_case_layout reads this state, so it must be filled before the first call below.
  s.record = r;
  s.bridge = b;
  s.output_pending = 0;
  s.operation = ModuleRect{b->operation_top, b->operation_left, b->operation_bottom, b->operation_right};
  s.whole = ModulePoint{static_cast<int16_t>(b->image_height), static_cast<int16_t>(b->image_width)};
  s.rectangle_limits = b->rectangle_selection;

  static BufferProcs buffer_procs;
  static HandleProcs handle_procs;
  f = FilterRecord{};
  f.serialNumber = kModuleSerialNumber;
  f.abortProc = module_abort_proc();
  f.progressProc = module_progress_proc(r);
  f.imageSize = s.whole;
  f.planes = 4;
  const auto rgb16 = [](uint32_t c) {
    // Times 257 repeats the byte in both halves: 0xFF becomes 0xFFFF and 0x80 becomes 0x8080.
    return ModuleRGBColor{static_cast<uint16_t>(byte_of(c, 16) * 257), static_cast<uint16_t>(byte_of(c, 8) * 257),
                          static_cast<uint16_t>(byte_of(c, 0) * 257)};
  };
  f.background = rgb16(b->background_colour);
  f.foreground = rgb16(b->current_colour);
  f.maxSpace = module_free_memory();
  f.haveMask = b->pixel_mask;
  f.autoMask = b->pixel_mask || b->rectangle_selection ? 1 : 0;
  f.backColor[0] = byte_of(b->background_colour, 16), f.backColor[1] = byte_of(b->background_colour, 8),
  f.backColor[2] = byte_of(b->background_colour, 0);
  f.foreColor[0] = byte_of(b->current_colour, 16), f.foreColor[1] = byte_of(b->current_colour, 8),
  f.foreColor[2] = byte_of(b->current_colour, 0);
  f.hostSig = kHostSignature;
  f.hostProc = module_host_proc();
  f.imageMode = kModuleModeRGB;
  f.imageHRes = b->horizontal_resolution;
  f.imageVRes = b->vertical_resolution;
  f.wholeSize = s.whole;
  f.monitor = ModuleMonitor{0x1CCCC, 0xA000, 0x5709, 0x47AE, 0x9851, 0x27AE, 0x11EB, 0x500D, 0x5439, 0x8000};
  f.platformData = module_platform_data();
  f.bufferProcs = fill_buffer_procs(r, &buffer_procs);
  f.processEvent = module_process_event_proc();
  f.displayPixels = module_display_pixels_proc();
  f.handleProcs = fill_handle_procs(r, &handle_procs);
  f.supportsDummyChannels = 1;
  f.filterCase = filter_case_of(b->layer_target, b->pixel_mask, b->preserve_transparency);
  f.dummyPlaneValue = -1;
  f.advanceState = &filter_advance_state;
  f.supportsAbsolute = 1;
  f.cannotUndo = 1;
  f.colorServices = module_color_services_proc();
  apply_case_layout(false);
  const ModuleFilterCase& entry = r->filter_cases[f.filterCase - 1];
  // A case that writes outside the selection is not masked afterwards. Otherwise autoMask decides,
  // and it is read again after finish because the module can change it in the record.
  if (apply_mask) *apply_mask = entry.writes_outside_selection ? 0 : f.autoMask;

  intptr_t data = 0;
  int32_t result = 0;
  if (!replay) {
    f.parameters = r->parameters;
    result = selector_call(r, filterSelectorParameters, &data);
    if (result != 0) {
      // Even when this call fails the module may have created or replaced the handle, so the
      // current one is kept.
      r->parameters = f.parameters;
      return reported_module_result(result);
    }
  } else {
    // The old settings give way to the replayed ones; the comparison prevents freeing a handle
    // that is about to be used.
    if (r->parameters && r->parameters != replay) GlobalFree(r->parameters);
    r->parameters = nullptr;
    f.parameters = replay == kModuleEmptyReplay ? nullptr : replay;
  }
  bool started = false;
  apply_case_layout(false);
  result = selector_call(r, filterSelectorPrepare, &data);
  // The module can write any field of the record, so the layout is restored after prepare, start
  // and each continue.
  apply_case_layout(false);
  r->running = 1;
  if (result == 0) {
    b->operations->prepare_destination(b);
    // Prepare is the module's chance to set bufferSpace. Memory is readied for it, and maxSpace
    // measured again, before start.
    prepare_module_memory(f.bufferSpace);
    f.maxSpace = module_free_memory();
    s.output_pending = 0;
    result = selector_call(r, filterSelectorStart, &data);
    apply_case_layout(false);
    started = result == 0;
  }
  if (started) {
    end_module_progress(r);
    r->running = 1;
    while (result == 0) {
      // All three rectangles empty ends the run, but the last output may still be pending, so one
      // more advance writes it.
      if (empty(f.inRect) && empty(f.outRect) && empty(f.maskRect)) {
        result = filter_advance_state();
        break;
      }
      result = filter_advance_state();
      if (result != 0) break;
      result = selector_call(r, filterSelectorContinue, &data);
      apply_case_layout(false);
    }
    // Runs whenever start succeeded, also after an error or cancel.
    int16_t finish = 0;
    call_module_entry(r, filterSelectorFinish, &f, &data, &finish);
    if (result == 0) result = finish;
    if (apply_mask) *apply_mask = entry.writes_outside_selection ? 0 : f.autoMask;
    b->operations->end(b, result);
  }
  // The handle outlives the run, whatever its outcome, and is offered to the module as the
  // settings of the next one.
  r->parameters = f.parameters;
  s.bridge = nullptr;
  s.output_pending = 0;
  return reported_module_result(result);
}

int32_t run_filter_module(ThirdPartyModuleHandle* handle, canvas* c, void* replay) {
  ThirdPartyModuleRecord* r = handle ? handle->record : nullptr;
  if (!r || !c) return -1;
  module_callback_state().progress_title = kFilterProgressTitle;
  EffectTarget t;
  if (!choose_effect_target(c, replay != nullptr, &t)) return -1;
  picture* target = t.target;
  const ShortRect whole{0, 0, c->height, c->width};
  if (t.on_layer) {
    // The canvas rectangle in the layer's coordinates: with origin_h 30 on a canvas 200 wide it
    // runs from -30 to 170.
    ShortRect local{static_cast<int16_t>(-target->origin_v), static_cast<int16_t>(-target->origin_h),
                    static_cast<int16_t>(c->height - target->origin_v), static_cast<int16_t>(c->width - target->origin_h)};
    checkpoint_current_layer(c, &local, kModuleFilterUndoKind);
  } else {
    checkpoint_canvas_pixels(c, whole, kModuleFilterUndoKind);
  }
  UndoRecord* saved = newest_undo_record(c);
  if (!saved) {
    error_alert(kNoUndoMessage);
    return -1;
  }
  // The checkpoint holds the pixels from before the run. It serves as the module's source and
  // later as the unfiltered side of the masking.
  IPictureDatabase* source = saved->planes[0].database();
  ModuleImageBridge bridge;
  setup_module_bridge(&bridge, ModuleRunKind::filter, c, source, target->plane_database(plane_colour), target);
  int32_t result = bridge.operations->begin(&bridge);
  bool resolved = false;
  if (result == 0) {
    result = resolve_module_entry(r, kModuleKindFilter, 0);
    resolved = result == 0;
  }
  uint8_t out_flag = 0, apply_mask = 0;
  if (result == 0) {
    bridge.image_width = c->width;
    bridge.image_height = c->height;
    // Rounded to 16.16: 72 becomes 4718592.
    bridge.horizontal_resolution = bridge.vertical_resolution = static_cast<int32_t>(c->resolution * 65536.0 + 0.5);
    const ShortRect& area = c->operation_rect;
    bridge.operation_top = area.top, bridge.operation_left = area.left;
    bridge.operation_bottom = area.bottom, bridge.operation_right = area.right;
    bridge.pixel_mask = t.plain ? 0 : 1;
    bridge.rectangle_selection = t.plain && !(area.top == 0 && area.left == 0 && area.bottom == c->height &&
                                              area.right == c->width);
    bridge.layer_target = t.on_layer ? 1 : 0;
    bridge.preserve_transparency = preserve_transparency_on() ? 1 : 0;
    bridge.current_colour = brush_host_globals.painting_colour[0] & 0x00FFFFFF;
    bridge.background_colour = brush_host_globals.painting_colour[1] & 0x00FFFFFF;
    set_cursor_by_id(kWaitCursor, 0);
    result = run_filter_protocol(r, &bridge, &out_flag, &apply_mask, replay);
  }
  if (result == 0) {
    if (t.on_layer)
      if (auto* l = dynamic_cast<layer*>(target)) update_layer_bounds(l, true);
    if (apply_mask) {
      const ShortRect local{static_cast<int16_t>(-target->origin_v), static_cast<int16_t>(-target->origin_h),
                            static_cast<int16_t>(c->height - target->origin_v),
                            static_cast<int16_t>(c->width - target->origin_h)};
      mask_filter_result(target, source, local);
    }
    bridge.operations->take_result(&bridge, nullptr);
  }
  // Only a module whose entry was resolved is unloaded, and the run's result passes through the
  // call.
  if (resolved) result = unload_module(r, result);
  // The bridge's source holder points into the undo record, so it is dropped before undo can act
  // on that record.
  bridge.operations->dispose(&bridge);
  if (result != 0)
    undo_last_operation(true);
  else
    set_document_changed(c->document_changed, true);
  end_undo_checkpoint();
  update_canvas_area(c, whole);
  if (result == 0) record_filter_run(r);
  return result;
}
