/*
 * Drives an import module through prepare, start, continue and finish calls, plus an optional
 * finalize, and writes the blocks it delivers into a newly created canvas. One static
 * AcquireRecord carries everything between host and module: the host fills it, the module answers
 * in the same fields, and transfer_block turns the answers into a bridge request. The module may
 * also push a block itself through the advanceState callback. The outer function surrounds this
 * with bridge setup, module loading, handing over of the canvas and cleanup.
 */
#include <algorithm>
#include <cstring>

#include "plugins/modules/module_bridge.h"
#include "plugins/modules/module_callbacks.h"
#include "plugins/modules/module_list.h"
#include "plugins/modules/module_record.h"
#include "plugins/modules/module_runs.h"

namespace {

constexpr int32_t kHostModes = 0x1F;  // bitmap, grayscale, indexed, RGB and CMYK
constexpr ModuleFixed kDefaultResolution = 72 << 16;
constexpr unsigned char kUntitled[] = "\x08Untitled";

// The advanceState callback receives no arguments, so the bridge of the running import is parked
// here. It is null outside run_acquire_protocol.
ModuleImageBridge*& current_bridge() {
  static ModuleImageBridge* bridge = nullptr;
  return bridge;
}

// The int64_t operand widens the whole product before the range test; a result that is not
// positive or exceeds INT32_MAX becomes -1. A 100 by 200 image with 3 planes counts as 104 * 204 *
// 4 = 84864.
int32_t space_estimate() {
  const AcquireRecord& a = module_acquire_record();
  const int64_t space = int64_t{a.imageSize.v + 4} * (a.imageSize.h + 4) * std::max<int16_t>(a.planes, 4);
  return space > 0 && space <= INT32_MAX ? static_cast<int32_t>(space) : -1;
}

int16_t selector_call(ThirdPartyModuleRecord* r, int16_t selector, intptr_t* data) {
  int16_t result = 0;
  call_module_entry(r, selector, &module_acquire_record(), data, &result);
  return result;
}

int16_t planes_of(const AcquireRecord& a) {
  const int16_t planes = a.planes == 0 ? 1 : a.planes;
  return a.imageMode >= 1 && a.imageMode <= 4 ? planes : 1;
}
int16_t depth_of(const AcquireRecord& a) { return a.depth == 0 ? 8 : a.depth; }

// The block the module describes into the new canvas.
int32_t transfer_block(ModuleImageBridge* b) {
  const AcquireRecord& a = module_acquire_record();
  const ModuleRect& r = a.theRect;
  if (!a.data || r.right <= r.left || r.bottom <= r.top) return 0;
  ModulePixelMapDesc& q = b->request;
  q.kind = kModuleRequestOutput;
  q.top = r.top, q.left = r.left, q.bottom = r.bottom, q.right = r.right;
  q.width = r.right - r.left;
  q.height = r.bottom - r.top;
  q.column_bytes = a.colBytes;
  q.row_bytes = a.rowBytes;
  q.plane_bytes = a.planeBytes;
  q.bits_per_plane = depth_of(a);
  q.mode = a.imageMode;
  q.planes = planes_of(a);
  q.bits_per_pixel = static_cast<int16_t>(q.bits_per_plane * q.planes);
  q.data = static_cast<uint8_t*>(a.data);
  // hi is clamped against lo, so a reversed range still gives one plane and the count is never
  // below 1.
  const int16_t lo = std::clamp<int16_t>(a.loPlane, 0, kModuleChannelSlots - 1);
  const int16_t hi = std::clamp<int16_t>(a.hiPlane, lo, kModuleChannelSlots - 1);
  b->transfer_count = static_cast<int16_t>(hi - lo + 1);
  for (int16_t i = 0; i < kModuleChannelSlots; ++i) q.channel_order[i] = -1;
  // The bridge multiplies a channel's slot by plane_bytes to find its data. In planar data the
  // pointer addresses plane lo itself, so the list is shifted: with lo = hi = 1 and an identity
  // planeMap, channel 1 gets slot 0. In interleaved data the pointer addresses a whole pixel, so
  // channel 1 keeps slot 1.
  if (a.colBytes == 1 || a.imageMode == kModuleModeIndexed) {
    for (int16_t p = lo; p <= hi; ++p) q.channel_order[p - lo] = a.planeMap[p];
    q.order_count = b->transfer_count;
  } else {
    std::copy(a.planeMap, a.planeMap + kModuleChannelSlots, q.channel_order);
    q.order_count = kModuleChannelSlots;
  }
  for (int16_t p = lo; p <= hi; ++p) b->transfer_list[p - lo] = a.planeMap[p];
  b->direct = 0;
  return b->operations->transfer(b);
}

}  // namespace

AcquireRecord& module_acquire_record() {
  static AcquireRecord record;
  return record;
}

// bits is depth times planes: RGB with 3 planes of 8 bits gives 24 and passes, while 16 bits per
// plane fails on depth. Passing here is not final, since prepare_destination goes on to refuse
// modes other than RGB.
int32_t check_acquired_format(int16_t mode, int16_t planes, int16_t bits, int16_t depth) {
  bool ok = false;
  switch (mode) {
    case kModuleModeBitmap: ok = planes == 1 && bits == 1; break;
    case kModuleModeGray: ok = (planes >= 1 && bits >= 8) || (planes == 1 && (bits == 2 || bits == 4) && bits == depth); break;
    case kModuleModeIndexed:
      ok = (planes == 1 && (bits == 2 || bits == 4 || bits == 8) && bits == depth) || (planes == 2 && bits == 16);
      break;
    case kModuleModeRGB: ok = planes >= 3 && bits >= 24 && depth == 8; break;
    case kModuleModeCMYK: ok = planes >= 4 && bits >= 32 && depth == 8; break;
    default: break;
  }
  return ok ? 0 : kModuleGeneralFailure;
}

ModuleResult acquire_advance_state() {
  ModuleImageBridge* b = current_bridge();
  return b ? static_cast<ModuleResult>(transfer_block(b)) : kModuleBadParameters;
}

int32_t run_acquire_protocol(ThirdPartyModuleRecord* r, ModuleImageBridge* b, uint8_t* out_flag) {
  b->document_counter = -1;
  current_bridge() = b;
  if (out_flag) *out_flag = 1;
  static BufferProcs buffer_procs;
  static HandleProcs handle_procs;
  AcquireRecord& a = module_acquire_record();
  a = AcquireRecord{};
  a.serialNumber = kModuleSerialNumber;
  a.abortProc = module_abort_proc();
  a.progressProc = module_progress_proc(r);
  a.maxData = module_free_memory();
  a.imageHRes = a.imageVRes = kDefaultResolution;
  std::memcpy(a.filename, kUntitled, sizeof kUntitled);
  a.dirty = 1;
  a.hostSig = kHostSignature;
  a.hostProc = module_host_proc();
  a.hostModes = kHostModes;
  for (int16_t i = 0; i < kModuleChannelSlots; ++i) a.planeMap[i] = i;
  a.canTranspose = 1;
  a.diskSpace = -1;
  a.spaceProc = &space_estimate;
  a.platformData = module_platform_data();
  a.bufferProcs = fill_buffer_procs(r, &buffer_procs);
  a.processEvent = module_process_event_proc();
  a.canFinalize = 1;
  a.displayPixels = module_display_pixels_proc();
  a.handleProcs = fill_handle_procs(r, &handle_procs);
  a.advanceState = &acquire_advance_state;

  intptr_t data = 0;
  int32_t result = selector_call(r, acquireSelectorPrepare, &data);
  if (result == 0) {
    r->running = 0;
    result = selector_call(r, acquireSelectorStart, &data);
    end_module_progress(r);
    r->running = 1;
    if (result == 0) {
      // Size, mode and depth are read only now because the module may set them during start;
      // prepare_destination builds the canvas from them.
      const int16_t depth = depth_of(a), planes = planes_of(a);
      b->image_width = a.imageSize.h;
      b->image_height = a.imageSize.v;
      b->horizontal_resolution = a.imageHRes;
      b->vertical_resolution = a.imageVRes;
      b->request.bits_per_plane = depth;
      b->request.mode = a.imageMode;
      b->request.planes = planes;
      b->request.bits_per_pixel = static_cast<int16_t>(depth * planes);
      b->luts[0] = a.redLUT, b->luts[1] = a.greenLUT, b->luts[2] = a.blueLUT;
      result = check_acquired_format(a.imageMode, planes, b->request.bits_per_pixel, depth);
      if (result != 0) {
        if (out_flag) *out_flag = 0;
      } else {
        result = b->operations->prepare_destination(b);
        end_module_progress(r);
        // The block left by start is moved before the first continue. The loop ends when continue
        // leaves data null or something fails; a block with data but an empty rectangle is passed
        // over without ending it.
        while (result == 0) {
          if (a.data && a.theRect.right > a.theRect.left && a.theRect.bottom > a.theRect.top) result = transfer_block(b);
          if (result != 0) break;
          result = selector_call(r, acquireSelectorContinue, &data);
          if (!a.data || result != 0) break;
        }
      }
      // Finish is owed once start has succeeded, even after a refused format or failed transfer,
      // and an earlier error outranks its result.
      int16_t finish = 0;
      call_module_entry(r, acquireSelectorFinish, &a, &data, &finish);
      if (result == 0) result = finish;
      b->operations->end(b, result);
      if (result == 0 || result == kModuleUserCanceled) ++b->document_counter;
    }
  }
  // If only this call fails, end has already run with success; the nonzero result then keeps
  // run_acquire_module from calling take_result, and dispose deletes the canvas.
  if (a.canFinalize && (a.wantFinalize || a.acquireAgain)) {
    int16_t finalize = 0;
    call_module_entry(r, acquireSelectorFinalize, &a, &data, &finalize);
    if (result == 0) result = finalize;
  }
  current_bridge() = nullptr;
  return reported_module_result(result);
}

int32_t run_acquire_module(ThirdPartyModuleHandle* handle) {
  ThirdPartyModuleRecord* r = handle ? handle->record : nullptr;
  if (!r) return kModuleGeneralFailure;
  ModuleImageBridge bridge;
  setup_module_bridge(&bridge, ModuleRunKind::acquire, nullptr, nullptr, nullptr, nullptr);
  module_callback_state().progress_title = kAcquireProgressTitle;
  int32_t result = bridge.operations->begin(&bridge);
  if (result == 0) {
    result = resolve_module_entry(r, kModuleKindAcquire, 0);
    if (result == 0) {
      uint8_t out_flag = 0;
      result = run_acquire_protocol(r, &bridge, &out_flag);
      // take_result must run before dispose, which deletes a new canvas that nobody has taken.
      if (result == 0) result = bridge.operations->take_result(&bridge, nullptr);
      result = unload_module(r, result);
    }
  }
  bridge.operations->dispose(&bridge);
  return result;
}
