/*
 * Feeds the visible pixels of a canvas to an export module, one rectangle at a time. The module
 * names a rectangle and plane range in the shared static ExportRecord, fetch_rect has the bridge
 * fill a buffer with it, and the record gets the buffer's address and row size back. This repeats
 * until the module leaves an empty rectangle. The module can also ask for a rectangle in the
 * middle of a call through advanceState, which reaches the bridge through current_bridge().
 */
#include <algorithm>

#include "document/tree/canvas.h"
#include "plugins/modules/module_bridge.h"
#include "plugins/modules/module_callbacks.h"
#include "plugins/modules/module_list.h"
#include "plugins/modules/module_record.h"
#include "plugins/modules/module_runs.h"

namespace {

constexpr int16_t kAllPlanes = -2;

ModuleImageBridge*& current_bridge() {
  static ModuleImageBridge* bridge = nullptr;
  return bridge;
}

int16_t selector_call(ThirdPartyModuleRecord* r, int16_t selector, intptr_t* data) {
  int16_t result = 0;
  call_module_entry(r, selector, &module_export_record(), data, &result);
  return result;
}

// The right and bottom edges are exclusive. An empty rectangle is how the module says it wants no
// more.
bool empty(const ModuleRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// The rectangle the module asks for, read from the visible composite, interleaved without padding.
int32_t fetch_rect(ModuleImageBridge* b) {
  ExportRecord& e = module_export_record();
  const int16_t lo = std::clamp<int16_t>(e.loPlane, 0, kModuleChannelSlots - 1);
  const int16_t hi = std::clamp<int16_t>(e.hiPlane, lo, kModuleChannelSlots - 1);
  ModulePixelMapDesc& q = b->request;
  q = ModulePixelMapDesc{};
  q.kind = kModuleRequestInput;
  q.mode = kModuleModeRGB;
  q.top = e.theRect.top, q.left = e.theRect.left, q.bottom = e.theRect.bottom, q.right = e.theRect.right;
  q.width = q.right - q.left;
  q.height = q.bottom - q.top;
  q.bits_per_plane = 8;
  // Planes 0 to 2 give 3 bytes a pixel, so a rectangle 100 pixels wide has rows of 300 bytes.
  q.column_bytes = hi - lo + 1;
  q.planes = static_cast<int16_t>(q.column_bytes);
  q.row_bytes = q.width * q.column_bytes;
  q.plane_bytes = 1;
  q.bits_per_pixel = static_cast<int16_t>(8 * q.column_bytes);
  b->request_kind = kModuleRequestInput;
  set_request_planes(b, lo, hi, 0, 0, false);
  b->direct = 1;
  const int32_t result = b->operations->transfer(b);
  // The address stays valid only until the next fetch, which may fill or replace the same buffer.
  if (result == 0) {
    e.data = b->request.data;
    e.rowBytes = b->request.row_bytes;
  }
  return result;
}

}  // namespace

ExportRecord& module_export_record() {
  static ExportRecord record;
  return record;
}

ModuleResult export_advance_state() {
  ModuleImageBridge* b = current_bridge();
  return b ? static_cast<ModuleResult>(fetch_rect(b)) : kModuleBadParameters;
}

int32_t run_export_protocol(ThirdPartyModuleRecord* r, ModuleImageBridge* b) {
  static BufferProcs buffer_procs;
  static HandleProcs handle_procs;
  ExportRecord& e = module_export_record();
  e = ExportRecord{};
  e.serialNumber = kModuleSerialNumber;
  r->running = 0;
  e.abortProc = module_abort_proc();
  e.progressProc = module_progress_proc(r);
  e.platformData = module_platform_data();
  e.maxData = module_free_memory();
  current_bridge() = b;
  int32_t result = b->operations->prepare_destination(b);
  if (result != 0) {
    // The early return has to clear the bridge too, or a later advanceState call would reach one
    // that is gone.
    current_bridge() = nullptr;
    return reported_module_result(result);
  }
  e.imageMode = b->image_mode;
  e.imageSize = ModulePoint{static_cast<int16_t>(b->image_height), static_cast<int16_t>(b->image_width)};
  e.depth = 8;
  const int16_t planes = static_cast<int16_t>(b->bits_per_pixel / 8);
  // begin sets 32 bits per pixel, hence 4 planes: a max_channels of 3 lowers that to 3, 10 leaves
  // 4, and 0 or less gives 3.
  e.planes = r->max_channels > 0 ? static_cast<int16_t>(std::min<int32_t>(planes, r->max_channels)) : 3;
  e.imageHRes = b->horizontal_resolution;
  e.imageVRes = b->vertical_resolution;
  e.hostSig = kHostSignature;
  e.hostProc = module_host_proc();
  e.thePlane = kAllPlanes;
  e.bufferProcs = fill_buffer_procs(r, &buffer_procs);
  e.processEvent = module_process_event_proc();
  e.displayPixels = module_display_pixels_proc();
  e.handleProcs = fill_handle_procs(r, &handle_procs);
  e.advanceState = &export_advance_state;

  intptr_t data = 0;
  result = selector_call(r, exportSelectorPrepare, &data);
  if (result == 0) result = selector_call(r, exportSelectorStart, &data);
  if (result == 0) {
    r->running = 1;
    // Start has already named the first rectangle, so it is fetched before the first continue.
    if (!empty(e.theRect)) result = fetch_rect(b);
    while (result == 0 && !empty(e.theRect)) {
      result = selector_call(r, exportSelectorContinue, &data);
      if (result == 0 && !empty(e.theRect)) result = fetch_rect(b);
    }
    // Runs after a failed fetch or continue as well, since start succeeded; the first error is the
    // one returned.
    int16_t finish = 0;
    call_module_entry(r, exportSelectorFinish, &e, &data, &finish);
    if (result == 0) result = finish;
    // After a failure the staging buffers are released by dispose instead.
    if (result == 0) b->operations->end(b, result);
  }
  current_bridge() = nullptr;
  return reported_module_result(result);
}

int32_t run_export_module(ThirdPartyModuleHandle* handle, canvas* c) {
  ThirdPartyModuleRecord* r = handle ? handle->record : nullptr;
  if (!r || !c) return kModuleGeneralFailure;
  ModuleImageBridge bridge;
  setup_module_bridge(&bridge, ModuleRunKind::export_image, c, c->plane_database(plane_colour),
                      c->plane_database(plane_colour), c);
  module_callback_state().progress_title = kExportProgressTitle;
  int32_t result = bridge.operations->begin(&bridge);
  if (result == 0) {
    bridge.image_width = c->width;
    bridge.image_height = c->height;
    result = resolve_module_entry(r, kModuleKindExport, 0);
    if (result == 0) {
      // The bridge offers RGB only, so a module without that mode is turned away, though still
      // unloaded because its entry was resolved.
      result = (r->image_modes & kModuleModesRGB) ? run_export_protocol(r, &bridge) : kModuleModeNotSupported;
      result = unload_module(r, result);
    }
  }
  bridge.operations->dispose(&bridge);
  return result == kModuleUserCanceled || result == 128 ? kModuleRunCancelled : result;
}
