/*
 * Answers the host's calls for the glass distortion layer: making one from the menu, editing its
 * options, rendering it and reporting the area it depends on. Calls come in through entry_proc to
 * the shared frame, whose traits name the handler for each. A layer's settings live in a handle in
 * big-endian order, so each handler swaps them to native order for use and back again afterwards.
 * Both ways into the dialog go through edit_record, which works on a copy. They hold busy() set
 * meanwhile, so that OnRender returns at once and the dialog does its own rendering.
 */
#include "plugins/integrated/floater_host_calls.h"
#include "plugins/integrated/glass_distortion_layer.h"

#include <bit>
#include <cstring>
#include <string>

#include "app/text/string_lists.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "QZStringUTF8.h"
#include "tbx_cursor.h"
#include "tbx_memory.h"

namespace GlassDistortion {

namespace {

int32_t entry_proc(const char* selector, void* message) { return frame().entry(selector, message); }

// Suites from Startup to Shutdown, the art material suite fourth in the table.
const FloaterPluginTraits kTraits{kIdentifier, -1, kUiKey, kPictureId, false, true, false, false,
                                  OnMenuHit, OnOptions, OnRender, OnUpdateRect, /*art_material_row*/ 3};

FloaterSelectorMessage* selector_message(PluginMessage* message) {
  return reinterpret_cast<FloaterSelectorMessage*>(message);
}

// Gives null both for a null handle and for one whose block is gone, so callers need a single
// test.
GlassDistortionParams* record_of(TbxHandle h) {
  return h && *h ? reinterpret_cast<GlassDistortionParams*>(*h) : nullptr;
}

// Swaps the bit pattern, not the number: 1.5 is 0x3FC00000 and becomes 0x0000C03F, which means
// nothing as a float until it is swapped back.
float swapped_float(float v) { return std::bit_cast<float>(swapped32(std::bit_cast<int32_t>(v))); }

void show_busy() {
  TbxHandle cursor = frame().busy_cursor;
  if (cursor && *cursor) tbx_set_cursor(reinterpret_cast<const TbxCursor*>(*cursor));
}

// A working copy of the layer's record in native order: the named fields only, so that the
// reserved bytes stay unwritten.
TbxHandle working_copy(cruiser_plugin* layer) {
  TbxHandle copy = NewRecord();
  TbxHandle own = nullptr;
  frame().suites.floater->kmwGetFloaterData(layer, &own);
  GlassDistortionParams* from = record_of(own);
  GlassDistortionParams* to = record_of(copy);
  // A layer without readable data gets a record of the saved settings, so the dialog can still
  // open.
  if (!to || !from) return copy;
  // The swap is done on a local copy, so the layer's own record stays big-endian throughout.
  GlassDistortionParams r = *from;
  SwapParams(r);
  to->hasSource = r.hasSource, to->amount = r.amount, to->samples = r.samples, to->normalization = r.normalization;
  to->invertMap = r.invertMap, to->preview = r.preview, to->softness = r.softness, to->mapSource = r.mapSource;
  to->dialogLeft = r.dialogLeft, to->dialogTop = r.dialogTop;
  return copy;
}

// The dialog on a working copy, which then becomes the layer's record (as an undo step when
// a label is given). The dialog's result, or 0.
int32_t edit_record(cruiser_plugin* layer, bool keep_position, const char* label) {
  TbxHandle copy = working_copy(layer);
  if (!copy) return kPluginErrorMemory;
  int32_t code = 0;
  // The copy is freed here only when the dialog could not be made; otherwise it goes to the layer
  // through kmwSetFloaterData, swapped back to big-endian first.
  if (!RunDialog(layer, *record_of(copy), keep_position, &code)) {
    tbx_free_handle(copy);
    return code;
  }
  SwapParams(*record_of(copy));
  frame().suites.floater->kmwSetFloaterData(layer, copy, label);
  return code;
}

}  // namespace

Plugin::Plugin() : AI_Integrated_Plugin(entry_proc) {}
Plugin::~Plugin() = default;

// Built on first use, so it does not depend on the order in which the program's static objects are
// constructed.
FloaterPluginFrame& frame() {
  static FloaterPluginFrame f(kTraits);
  return f;
}

SavedSettings& saved_settings() {
  static SavedSettings s;
  return s;
}

bool& busy() {
  static bool flag = false;
  return flag;
}

// Its own inverse: calling it twice restores the record, so the calls have to stay paired. The
// single-byte fields need no swap. A new multi-byte field has to be added here too.
void SwapParams(GlassDistortionParams& r) {
  r.amount = swapped_float(r.amount);
  r.normalization = swapped_float(r.normalization);
  r.softness = swapped32(r.softness);
  r.samples = swapped16(r.samples);
  r.mapSource = swapped16(r.mapSource);
  r.dialogLeft = swapped16(r.dialogLeft);
  r.dialogTop = swapped16(r.dialogTop);
}

// hasSource keeps its default of 1, and OnMenuHit changes it when there is no source. Copying the
// whole local struct leaves the reserved bytes zero.
TbxHandle NewRecord() {
  TbxHandle h = tbx_alloc_handle_clear(sizeof(GlassDistortionParams));
  if (!h) return nullptr;
  const SavedSettings& s = saved_settings();
  GlassDistortionParams r;
  r.amount = s.amount, r.samples = s.samples, r.normalization = s.normalization, r.invertMap = s.invertMap;
  r.preview = s.preview, r.softness = s.softness, r.mapSource = s.mapSource;
  r.dialogLeft = 100, r.dialogTop = 100;
  std::memcpy(*h, &r, sizeof r);
  return h;
}

int32_t OnMenuHit(PluginMessage* message) {
  FloaterSelectorMessage* m = selector_message(message);
  const FloaterSuite* floater = frame().suites.floater;
  // Taken before anything is created, so that undo_to_record can take back all that follows.
  void* mark = newest_undo_record_or_canvas();
  TbxHandle handle = NewRecord();
  if (!handle) return kPluginErrorCannot;
  record_of(handle)->hasSource = 1;
  // The record has to be big-endian before the layer receives it.
  SwapParams(*record_of(handle));
  const TQZStringUTF8 empty("");
  int32_t result = kmwCreatePluginFloater(floater, m->head.plugin_value, &m->layer, &empty, kLayerFlags, 100, 100, handle);
  if (result == kPluginStopped) {
    undo_to_record(mark);
    tbx_free_handle(handle);
    return kPluginStopped;
  }
  if (result == kPluginErrorCannot) {
    // Nothing to take the layer from: a layer of the selection's bounds or the canvas, without
    // a source.
    record_of(handle)->hasSource = 0;
    const TQZStringUTF8 name(indexed_string(kDialogId, kSourcelessNameItem));
    result = kmwCreatePluginFloater(floater, m->head.plugin_value, &m->layer, &name, kSourcelessFlags, 0, 0, handle);
  }
  // The handle is freed only when no layer was made; once there is a layer, the handle is its
  // data.
  if (result != 0 || !m->layer) {
    undo_to_record(mark);
    if (!m->layer) tbx_free_handle(handle);
    return result != 0 ? result : kPluginErrorCannot;
  }
  show_busy();
  if (GlassDistortionParams* r = record_of(handle)) {
    // Swapped in place just for the render and straight back, because this is the layer's live
    // record.
    SwapParams(*r);
    RenderFloater(m->layer, *r);
    SwapParams(*r);
  }
  kmwInvalidateFloaterRect(floater, m->layer, nullptr);
  tbx_show_arrow_cursor();

  busy() = true;
  // No undo label is passed, so the first settings do not become a step of their own apart from
  // the layer's creation.
  const int32_t code = edit_record(m->layer, true, nullptr);
  busy() = false;
  // Cancelling the first dialog removes the new layer altogether.
  if (code == kPluginStopped) {
    undo_to_record(mark);
    return kPluginStopped;
  }
  return code;
}

// Returns 0 however the dialog ends, so a cancel here is not reported to the host. The label gives
// the edit its own undo step.
int32_t OnOptions(PluginMessage* message) {
  FloaterSelectorMessage* m = selector_message(message);
  if (!m->layer) return kPluginErrorParameter;
  busy() = true;
  const std::string label = indexed_string(kDialogId, kUndoNameItem);
  edit_record(m->layer, false, label.c_str());
  busy() = false;
  return 0;
}

// Answers 1 when the layer was rendered and 0 when it was not, be it for an open dialog, missing
// data or a failed render. The record is swapped back even after a failure.
int32_t OnRender(PluginMessage* message) {
  if (busy()) return 0;
  FloaterSelectorMessage* m = selector_message(message);
  TbxHandle h = nullptr;
  frame().suites.floater->kmwGetFloaterData(m->layer, &h);
  GlassDistortionParams* r = record_of(h);
  if (!r) return 0;
  SwapParams(*r);
  const bool rendered = RenderFloater(m->layer, *r);
  SwapParams(*r);
  return rendered ? 1 : 0;
}

int32_t OnUpdateRect(PluginMessage* message) {
  // A displaced pixel may come from anywhere in the layer: any change below asks for all of it.
  FloaterSelectorMessage* m = selector_message(message);
  if (m->answer) frame().suites.floater->kmwGetFloaterSize(m->layer, m->answer);
  return 0;
}

}  // namespace GlassDistortion

namespace {
// Constructed at program start, which passes entry_proc to the base class.
GlassDistortion::Plugin glass_distortion_plugin;
}
