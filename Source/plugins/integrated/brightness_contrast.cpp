/*
 * Turns two signed 16.16 values into a 256-entry tone curve and passes the image under a layer
 * through it. The handlers in kTraits answer the host: OnMenuHit creates a layer and opens its
 * options, OnOptions reopens them, and OnRender builds tables, draws and frees them again.
 * Rendering and the dialog share the single ToneState, so its tables must be allocated before
 * RenderFloater and saved before another allocation. Layer records are big-endian at rest and are
 * swapped in place around each use.
 */
#include "plugins/integrated/brightness_contrast.h"

#include <cstring>
#include <string>

#include "app/text/string_lists.h"
#include "app/values/fixed_math.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "document/tree/document_globals.h"
#include "QZStringUTF8.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"

namespace BrightnessContrast {

namespace {

// Four tables of 256 bytes: red, green, blue and work, in that order within the block.
constexpr int32_t kTablesBytes = 1024;
constexpr int32_t kOne = 0x10000;
constexpr int32_t kSmallCurve = 2000;  // below this the precise lower branch is taken

int32_t entry_proc(const char* selector, void* message) { return frame().entry(selector, message); }

const FloaterPluginTraits kTraits{kIdentifier, -1, kUiKey, kResourceId, true, true, false, false,
                              OnMenuHit,   OnOptions, OnRender, OnUpdateRect};

BrightnessContrastParams* record_of(TbxHandle h) {
  return h && *h ? reinterpret_cast<BrightnessContrastParams*>(*h) : nullptr;
}

TbxHandle default_record() {
  TbxHandle h = tbx_alloc_handle(sizeof(BrightnessContrastParams));
  if (!h) return nullptr;
  BrightnessContrastParams defaults;
  // Stored in the resting byte order, so a dialog position of 100 (0x0064) is written as 0x6400.
  // The caller owns the handle.
  SwapParams(&defaults);
  std::memcpy(*h, &defaults, sizeof defaults);
  return h;
}

// The dialog works on a copy: the layer's record stays as it was until the dialog says changed.
TbxHandle copy_of_layer_record(cruiser_plugin* layer) {
  TbxHandle copy = default_record();
  TbxHandle own = nullptr;
  frame().suites.floater->kmwGetFloaterData(layer, &own);
  if (copy && own && *own) std::memcpy(*copy, *own, sizeof(BrightnessContrastParams));
  return copy;
}

std::string layer_name() { return indexed_string(kResourceId, kLayerNameItem); }

}  // namespace

Plugin::Plugin() : AI_Integrated_Plugin(entry_proc) {}
Plugin::~Plugin() = default;

ToneState& tone_state() {
  static ToneState state;
  return state;
}

FloaterPluginFrame& frame() {
  static FloaterPluginFrame f(kTraits);
  return f;
}

// Swapping twice gives the original back, so one function converts both ways and every use has to
// be paired. Null is accepted, which lets OnRender call it for a layer without a record.
void SwapParams(BrightnessContrastParams* r) {
  if (!r) return;
  r->brightness = swapped32(r->brightness);
  r->contrast = swapped32(r->contrast);
  r->dialogLeft = swapped16(r->dialogLeft);
  r->dialogTop = swapped16(r->dialogTop);
}

int BuildToneTable() {
  ToneState& s = tone_state();
  uint8_t* work = s.tables.work;
  if (!work) return 0;
  s.identity = s.contrast == 0 && s.brightness == 0;
  // Exponentials turn the signed values into positive powers, with 0 giving 1. Positive brightness
  // makes b less than 1, which lifts the tones; positive contrast makes a greater than 1, which
  // steepens the middle.
  const int32_t a = fixed_exp(s.contrast);
  const int32_t b = fixed_exp(-s.brightness);
  const int32_t c = tbx_fixed_mul(b, a);
  s.contrast_exponent = a;
  s.brightness_exponent = b;
  s.product = c;
  if (s.identity) {
    for (int i = 0; i < 256; ++i) work[i] = static_cast<uint8_t>(i);
  } else {
    work[0] = 0;
    work[255] = 255;
    for (int i = 1; i <= 254; ++i) {
      // Maps a byte onto 0 to 65535, close to 0 to 1 in 16.16. With brightness 0 and contrast
      // 45426, about ln 2, a is about 2: byte 64 gives f near 0.502 and y near 0.126, stored as
      // 32, while byte 192 gives 224.
      const int32_t x = i * 257;
      const int32_t f = fixed_pow(x, b);
      int32_t y;
      // Algebraically the same as the next branch, since (2 * x^b)^a / 2 equals 2^(a-1) * x^(a*b).
      // Raising x once by the product avoids working from a tiny f that has already lost most of
      // its digits.
      if (f < kSmallCurve && b > kOne)
        y = tbx_fixed_mul(fixed_pow(2 * kOne, a - kOne), fixed_pow(x, c));
      else if (f < kOne / 2)
        y = fixed_pow(2 * f, a) / 2;
      else
        y = kOne - fixed_pow(2 * kOne - 2 * f, a) / 2;
      work[i] = static_cast<uint8_t>((tbx_fixed_mul(0xFF0000, y) + 0x8000) >> 16);
    }
  }
  std::memcpy(s.tables.red, work, 256);
  std::memcpy(s.tables.green, work, 256);
  std::memcpy(s.tables.blue, work, 256);
  return 0;
}

// Overwrites the table pointers, so tables already held must be freed or saved by the caller
// first. On failure the pointers stay as they were, but the two values have already been replaced.
int32_t AllocateToneTables(const BrightnessContrastParams& params) {
  ToneState& s = tone_state();
  s.brightness = params.brightness;
  s.contrast = params.contrast;
  void* block = nullptr;
  if (const int32_t result = frame().suites.block->kmwAllocateBlock(kTablesBytes, &block)) return result;
  auto* bytes = static_cast<uint8_t*>(block);
  s.tables = ToneTables{bytes, bytes, bytes + 256, bytes + 512, bytes + 768};
  BuildToneTable();
  return 0;
}

void FreeToneTables() {
  ToneState& s = tone_state();
  if (s.tables.block) frame().suites.block->kmwDisposeBlock(s.tables.block);
  // Clearing the pointers makes a repeated call do nothing; OnRender relies on this when
  // RenderFloater has already freed the tables of an empty layer.
  s.tables = ToneTables{};
}

void RenderFloater(cruiser_plugin* layer) {
  const ToneTables& t = tone_state().tables;
  // An empty layer gives its tables up at once.
  if (!render_through_tables(frame().suites, layer, t.red, t.green, t.blue)) {
    ShortRect size{};
    frame().suites.floater->kmwGetFloaterSize(layer, &size);
    if (size.bottom - size.top < 1 || size.right - size.left < 1) FreeToneTables();
  }
}

int32_t OnRender(PluginMessage* message) {
  auto* m = reinterpret_cast<FloaterSelectorMessage*>(message);
  ToneState& s = tone_state();
  // The dialog draws its own layer through RenderFloater with the tables it holds.
  if (s.busy && m->layer == s.dialog_layer) return 0;
  // Another layer rendered while the dialog runs (its preview redraws the layers above) builds
  // tables of its own and leaves the dialog its curve and its sliders' values.
  const ToneState dialog = s;
  const bool keep_dialog = s.busy;
  TbxHandle h = nullptr;
  frame().suites.floater->kmwGetFloaterData(m->layer, &h);
  BrightnessContrastParams* record = record_of(h);
  BrightnessContrastParams params;
  if (record) {
    // Swapped in place, so both exits below swap it back. Without a record, params keeps its zeros
    // and the curve is the identity.
    SwapParams(record);
    params = *record;
  }
  if (const int32_t result = AllocateToneTables(params)) {
    SwapParams(record);
    if (keep_dialog) s = dialog;
    return result;
  }
  RenderFloater(m->layer);
  // Must come before the saved state is restored; afterwards the same call would free the dialog's
  // tables.
  FreeToneTables();
  SwapParams(record);
  if (keep_dialog) s = dialog;
  return 0;
}

int32_t OnUpdateRect(PluginMessage* message) {
  return answer_changed_part(frame().suites, reinterpret_cast<FloaterSelectorMessage*>(message));
}

int32_t OnMenuHit(PluginMessage* message) {
  auto* m = reinterpret_cast<FloaterSelectorMessage*>(message);
  const FloaterPluginGlobals& g = frame().suites;
  // Taken before the layer is created, so that stopping the dialog can undo the creation too.
  void* checkpoint = newest_undo_record_or_canvas();
  TbxHandle handle = default_record();
  if (!handle) return kPluginErrorCannot;
  const TQZStringUTF8 name(layer_name());
  const int32_t result =
      g.floater->kmwNewFloater(m->head.plugin_value, &m->layer, &name, kFloaterLive, 0, 0, handle);
  if (result != 0 || !m->layer) {
    // The handle is freed here when no layer came back to hold it.
    if (!m->layer) tbx_free_handle(handle);
    return result;
  }
  int32_t status = 0;
  tone_state().dialog_layer = m->layer;
  edit_layer_record_copy(g, m->layer, tone_state().busy, copy_of_layer_record, nullptr,
                         [&](TbxHandle copy) { return RunOptionsDialog(m->layer, copy, true, &status); });
  tone_state().dialog_layer = nullptr;
  if (status == kPluginStopped) undo_to_record(checkpoint);
  return result;
}

int32_t OnOptions(PluginMessage* message) {
  auto* m = reinterpret_cast<FloaterSelectorMessage*>(message);
  if (!m->layer) return kPluginErrorParameter;
  int32_t status = 0;
  tone_state().dialog_layer = m->layer;
  edit_layer_record_copy(frame().suites, m->layer, tone_state().busy, copy_of_layer_record, layer_name().c_str(),
                         [&](TbxHandle copy) { return RunOptionsDialog(m->layer, copy, false, &status); });
  tone_state().dialog_layer = nullptr;
  return 0;
}

}  // namespace BrightnessContrast

namespace {
// Construction passes the base class a plain function pointer; the frame itself is built on the
// first call of frame().
BrightnessContrast::Plugin brightness_contrast_plugin;
}
