/*
 * Runs a plugin layer that maps the image under it through 256-entry level tables. Handlers find
 * the layer's record through the suites and share one LevelsState: LoadParams allocates the tables
 * and copies the record in, BuildCurve is handed to the render to fill them, and FreeToneTables
 * ends the cycle. The options dialog holds the same state while it is open, so OnRender sets it
 * aside before rendering another layer. Records are big-endian at rest and swapped to native order
 * for use.
 */
#include "plugins/integrated/equalize_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/text/string_lists.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "QZStringUTF8.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace Equalize {

namespace {

constexpr int32_t kTablesBytes = 1024;

int32_t entry_proc(const char* selector, void* message) { return frame().entry(selector, message); }

const FloaterPluginTraits kTraits{kIdentifier, kIdentifierLength, kUiKey, kResourceId, false, true, false, false,
                              OnMenuHit,   OnOptions,         OnRender, OnUpdateRect};

// The defaults are swapped to the stored byte order here, so the handle can go to a layer as it
// is. Null means the allocation failed.
TbxHandle default_record() {
  TbxHandle h = tbx_alloc_handle(kRecordBytes);
  if (!h) return nullptr;
  EqualizeParams defaults;
  SwapParams(&defaults);
  std::memcpy(*h, &defaults, sizeof defaults);
  return h;
}

// The dialog's copy: the stored points, brightness and place; the thumb is the dialog's to set.
TbxHandle copy_of_layer_record(cruiser_plugin* layer) {
  TbxHandle copy = default_record();
  TbxHandle own = nullptr;
  frame().suites.floater->kmwGetFloaterData(layer, &own);
  // Both records are in stored order, so the fields move across without swapping. A layer without
  // data leaves the defaults.
  if (copy && own && *own) {
    auto* to = reinterpret_cast<EqualizeParams*>(*copy);
    const auto* from = reinterpret_cast<const EqualizeParams*>(*own);
    to->blackPoint = from->blackPoint;
    to->whitePoint = from->whitePoint;
    to->brightness = from->brightness;
    to->dialogLeft = from->dialogLeft;
    to->dialogTop = from->dialogTop;
  }
  return copy;
}

std::string layer_name() { return indexed_string(kResourceId, kLayerNameItem); }

}  // namespace

Plugin::Plugin() : AI_Integrated_Plugin(entry_proc) {}
Plugin::~Plugin() = default;

LevelsState& levels_state() {
  static LevelsState state;
  return state;
}

FloaterPluginFrame& frame() {
  static FloaterPluginFrame f(kTraits);
  return f;
}

// Swapping is its own inverse, so callers must pair their calls: one swap too many leaves 255
// (0x00FF) reading as -256 (0xFF00). Null is accepted, which lets OnRender swap back without
// testing for a record.
void SwapParams(EqualizeParams* r) {
  if (!r) return;
  r->blackPoint = swapped16(r->blackPoint);
  r->whitePoint = swapped16(r->whitePoint);
  r->brightness = swapped32(r->brightness);
  r->brightnessThumb = swapped16(r->brightnessThumb);
  r->dialogLeft = swapped16(r->dialogLeft);
  r->dialogTop = swapped16(r->dialogTop);
}

int32_t LoadParams(const EqualizeParams& record) {
  LevelsState& s = levels_state();
  // Existing tables mean the state is in use, and the call succeeds without reading the record. A
  // caller that needs its own record loaded has to clear block first, as OnRender does.
  if (s.block) return 0;
  void* block = nullptr;
  if (const int32_t result = frame().suites.block->kmwAllocateBlock(kTablesBytes, &block)) return result;
  s.block = static_cast<uint8_t*>(block);
  s.black = record.blackPoint;
  s.white = record.whitePoint;
  s.brightness = record.brightness;
  s.thumb = record.brightnessThumb;
  return 0;
}

void FreeToneTables() {
  LevelsState& s = levels_state();
  if (s.block) frame().suites.block->kmwDisposeBlock(s.block);
  s.block = nullptr;
}

void BuildCurve() {
  LevelsState& s = levels_state();
  if (!s.block) return;
  // A stored record outside the model is brought into it, so no level falls outside the tables.
  const int32_t k = std::clamp<int32_t>(s.black, -1, 255);
  const int32_t w = std::clamp<int32_t>(s.white, 0, 256);
  // Counts the levels strictly between the points. With none, or with crossed points, gamma stays
  // 1 and the loop writes just 0 and 255.
  const int16_t d = static_cast<int16_t>(w - k - 1);
  double g = 1.0;
  if (d != 0 && w > k) {
    // The thumb position is scaled with rounding onto those levels. With points 0 and 255, thumb
    // 86 and track 172, t is (86 * 254 + 85) / 171 = 128, so m is 128.
    const int32_t l = s.track_length - 1;
    const int32_t t = l != 0 ? (s.thumb * d + l / 2) / l : 0;
    int16_t m = static_cast<int16_t>(k + t);
    // The mid-tone stays strictly between the points, since a ratio of 0 or 1 would give no usable
    // gamma.
    if (m == k)
      m = static_cast<int16_t>(k + 1);
    else if (m == w)
      m = static_cast<int16_t>(w - 1);
    // Solves r to the power g = 1/2, which sends level m to 255 * 0.5 + 0.5 = 128. For r = 128 /
    // 255 the gamma is about 1.006; a darker mid-tone gives a gamma below 1 and lifts the levels
    // between.
    const double r = static_cast<double>(m - k) / (w - k);
    g = -1.0 / (std::log(r) / std::log(2.0));
  }
  uint8_t* work = s.block;
  for (int32_t j = 0; j < 256; ++j) {
    if (j <= k) {
      work[j] = 0;
    } else if (j >= w) {
      work[j] = 255;
    } else {
      int32_t v = static_cast<int32_t>(255 * std::pow(static_cast<double>(j - k) / (w - k), g) + 0.5);
      if (v > 254) v = 255;
      if (v < 0) v = 0;
      work[j] = static_cast<uint8_t>(v);
    }
  }
  std::memcpy(s.block + 256, work, 256);
  std::memcpy(s.block + 512, work, 256);
  std::memcpy(s.block + 768, work, 256);
}

void RenderFloater(cruiser_plugin* layer) {
  const uint8_t* b = levels_state().block;
  if (!b) return;
  render_through_tables(frame().suites, layer, b, b + 256, b + 512, BuildCurve);
}

// Writes a length byte and six characters, so out needs at least 7 bytes. Blanks keep the width
// fixed: with a point as separator, 5 gives "  0.5%" and 498 gives " 49.8%". Negative values count
// as 0.
void FormatPercentTenths(int32_t v, unsigned char* out) {
  static char separator = 0;
  if (!separator) {
    TbxHandle format = tbx_get_intl_resource(0);
    separator = format && *format && **format ? static_cast<char>(**format) : '.';
  }
  if (v < 0) v = 0;
  char text[7];
  const char digit0 = static_cast<char>('0' + (v % 10));
  if (v < 100) {
    text[0] = ' ';
    text[1] = ' ';
    text[2] = static_cast<char>('0' + v / 10);
  } else if (v < 1000) {
    text[0] = ' ';
    text[1] = static_cast<char>('0' + v / 100);
    text[2] = static_cast<char>('0' + (v % 100) / 10);
  } else {
    // Three digits before the separator at most: the percentages stop at 100.0%.
    text[0] = static_cast<char>('0' + (v / 1000) % 10);
    text[1] = static_cast<char>('0' + (v % 1000) / 100);
    text[2] = static_cast<char>('0' + (v % 100) / 10);
  }
  text[3] = separator;
  text[4] = digit0;
  text[5] = '%';
  out[0] = 6;
  std::memcpy(out + 1, text, 6);
}

void FormatPercent(int32_t value, unsigned char* out, uint8_t) {
  // 65536000 is 1000.0 in 16.16 fixed point, and adding 0x8000 rounds: a value of 0x8000 (0.5)
  // gives 500, shown as 50.0%.
  FormatPercentTenths((tbx_fixed_mul(value, 65536000) + 0x8000) >> 16, out);
}

void CountHistogram(cruiser_plugin* layer, uint32_t counts[256]) {
  const FloaterPluginGlobals& g = frame().suites;
  // Zeroed before anything can fail, so an empty layer or a failed allocation leaves an empty
  // histogram, which AutomaticPoints and DrawDialogItem both handle.
  std::fill(counts, counts + 256, 0u);
  ShortRect rect{};
  g.floater->kmwGetFloaterSize(layer, &rect);
  const int16_t count = static_cast<int16_t>(rect.right - rect.left);
  void* block = nullptr;
  if (count < 1 || g.block->kmwAllocateBlock(count * 4, &block) != 0) return;
  auto* row = static_cast<uint32_t*>(block);
  for (int16_t v = rect.top; v < rect.bottom; ++v) {
    g.picture->kmwGetCompositeRow(layer, v, rect.left, count, row);
    for (int16_t i = 0; i < count; ++i) {
      const uint32_t p = row[i];
      // The weights add up to 100, so white gives (25500 + 50) / 100 = 255 and the index stays
      // inside the table.
      const uint32_t luminance = ((p >> 16 & 0xFF) * 30 + (p >> 8 & 0xFF) * 59 + (p & 0xFF) * 11 + 50) / 100;
      ++counts[luminance];
    }
  }
  g.block->kmwDisposeBlock(block);
}

void AutomaticPoints(const uint32_t counts[256], int16_t& black, int16_t& white) {
  uint64_t total = 0;
  for (int i = 0; i < 256; ++i) total += counts[i];
  // Of 1000 pixels the limit is 10, and the first level whose running sum reaches 11 becomes the
  // point. Without pixels no sum passes the limit, so black and white keep the values they came in
  // with.
  const uint64_t limit = total / 100;
  uint64_t sum = 0;
  for (int i = 0; i < 256; ++i)
    if ((sum += counts[i]) > limit) {
      black = static_cast<int16_t>(i);
      break;
    }
  sum = 0;
  for (int i = 255; i >= 0; --i)
    if ((sum += counts[i]) > limit) {
      white = static_cast<int16_t>(i);
      break;
    }
  // An image of a single level gives equal points, which are moved apart: level 90 becomes 89 and
  // 90, level 0 becomes 0 and 1.
  if (black == white) {
    if (black == 0)
      white = 1;
    else
      --black;
  }
  if (white <= black) {
    black = 0;
    white = 255;
  }
}

int32_t OnRender(PluginMessage* message) {
  LevelsState& s = levels_state();
  auto* m = reinterpret_cast<FloaterSelectorMessage*>(message);
  // The dialog renders its own layer from the live state, so a request for that layer is answered
  // without work.
  if (s.busy && m->layer == s.dialog_layer) return 0;
  // Another layer rendered while the dialog runs (its preview redraws the layers above) takes
  // tables of its own from its own record and leaves the dialog its points and tables.
  const LevelsState dialog = s;
  const bool keep_dialog = s.busy;
  // The saved copy still holds the dialog's tables; with block null, LoadParams allocates new ones
  // and FreeToneTables frees only those.
  if (keep_dialog) s.block = nullptr;
  TbxHandle h = nullptr;
  frame().suites.floater->kmwGetFloaterData(m->layer, &h);
  auto* record = h && *h ? reinterpret_cast<EqualizeParams*>(*h) : nullptr;
  EqualizeParams params;
  if (record) {
    // The stored record is swapped in place, so each return below has to swap it back, the failed
    // load included.
    SwapParams(record);
    params = *record;
  }
  if (const int32_t result = LoadParams(params)) {
    SwapParams(record);
    if (keep_dialog) s = dialog;
    return result;
  }
  RenderFloater(m->layer);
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
  // Taken before the layer exists, so undoing to it removes the new layer after a failed creation
  // or a cancelled dialog.
  void* checkpoint = newest_undo_record_or_canvas();
  TbxHandle handle = default_record();
  if (!handle) return kPluginErrorCannot;
  const TQZStringUTF8 name(layer_name());
  const int32_t result = g.floater->kmwNewFloater(m->head.plugin_value, &m->layer, &name, kFloaterLive, 0, 0, handle);
  if (result != 0 || !m->layer) {
    undo_to_record(checkpoint);
    if (!m->layer) tbx_free_handle(handle);
    return result;
  }
  int32_t status = 0;
  // OnRender compares against this layer, so it is set before the dialog can run and cleared when
  // the edit is over.
  levels_state().dialog_layer = m->layer;
  edit_layer_record_copy(g, m->layer, levels_state().busy, copy_of_layer_record, nullptr,
                         [&](TbxHandle copy) { return RunOptionsDialog(m->layer, copy, true, &status); });
  levels_state().dialog_layer = nullptr;
  if (status == kPluginStopped) undo_to_record(checkpoint);
  return status;
}

int32_t OnOptions(PluginMessage* message) {
  auto* m = reinterpret_cast<FloaterSelectorMessage*>(message);
  if (!m->layer) return kPluginErrorParameter;
  int32_t status = 0;
  levels_state().dialog_layer = m->layer;
  edit_layer_record_copy(frame().suites, m->layer, levels_state().busy, copy_of_layer_record, layer_name().c_str(),
                         [&](TbxHandle copy) { return RunOptionsDialog(m->layer, copy, false, &status); });
  levels_state().dialog_layer = nullptr;
  return 0;
}

}  // namespace Equalize

namespace {
Equalize::Plugin equalize_plugin;
}
