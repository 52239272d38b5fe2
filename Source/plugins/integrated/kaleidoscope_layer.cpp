/*
 * Paints a floater with a mirrored tile of the backdrop beneath it and answers the host's calls
 * for that floater. kTraits names the four handlers for the frame that entry_proc forwards each
 * selector to. The menu handler asks for a side, creates a square layer and fills it; the options
 * and render handlers fill an existing one again, all through FillKaleidoscope. The handlers share
 * one KaleidoscopeState, whose dialog_open flag keeps OnRender from painting while the size dialog
 * is up.
 */
#include "plugins/integrated/kaleidoscope_layer.h"

#include <string>

#include "app/text/string_lists.h"
#include "plugins/integrated/floater_host_calls.h"
#include "QZStringUTF8.h"

namespace KaleidoLens {

namespace {

int32_t entry_proc(const char* selector, void* message) { return frame().entry(selector, message); }

const FloaterPluginTraits kTraits{kIdentifier, -1, kUiKey, kResourceId, true, true, false, false,
                              OnMenuHit,   OnOptions, OnRender, OnUpdateRect};

FloaterSelectorMessage* selector_message(PluginMessage* message) {
  return reinterpret_cast<FloaterSelectorMessage*>(message);
}

}  // namespace

Plugin::Plugin() : AI_Integrated_Plugin(entry_proc) {}
Plugin::~Plugin() = default;

KaleidoscopeState& kaleidoscope_state() {
  static KaleidoscopeState state;
  return state;
}

// Built on the first call, so it is ready even when a global's constructor in another source file
// asks for it first.
FloaterPluginFrame& frame() {
  static FloaterPluginFrame f(kTraits);
  return f;
}

// Builds one row at a time for the top half and writes it at i and again at rows - i. With a side
// of 100, row 10 takes columns 10 to 49 from the backdrop's row 10 and columns 0 to 9 from the
// backdrop's column 10. Swapping row and column thus gives the same pixel, which is the diagonal
// mirror.
void FillKaleidoscope(cruiser_plugin* layer) {
  const FloaterPluginGlobals& g = frame().suites;
  ShortRect size{};
  g.floater->kmwGetFloaterSize(layer, &size);
  const int16_t rows = static_cast<int16_t>(size.bottom - size.top);
  const int16_t columns = static_cast<int16_t>(size.right - size.left);
  if (rows < 1 || columns < 1) return;
  picture* own = nullptr;
  kmwGetFloaterPicture(g.picture, layer, &own);
  if (!own) return;
  void* block = nullptr;
  if (block_suite_allocate(g.block, columns * static_cast<int32_t>(sizeof(uint32_t)), &block) != 0 || !block) {
    if (block) g.block->kmwDisposeBlock(block);
    return;
  }
  auto* row = static_cast<uint32_t*>(block);
  const int16_t half_rows = static_cast<int16_t>(rows / 2);
  const int16_t half_columns = static_cast<int16_t>(columns / 2);
  for (int16_t i = 0; i <= half_rows; ++i) {
    // The wedge: from the diagonal rightwards out of the image's row, and to the left of the
    // diagonal the image's column i, which reflects the wedge about the diagonal.
    const int16_t across = static_cast<int16_t>(half_columns - i);
    if (across > 0) kmwGetBackdropRow(g.picture, layer, i, i, across, row + i);
    if (i > 0) kmwGetBackdropColumn(g.picture, layer, 0, i, i, row);
    // At 100 columns row[0] goes to row[99] and row[49] to row[50]. At 101 the middle, row[50],
    // has no partner and copies row[49].
    for (int16_t j = 0; j < half_columns; ++j) row[columns - 1 - j] = row[j];
    if (columns % 2 != 0 && half_columns > 0) row[half_columns] = row[half_columns - 1];
    for (int16_t j = 0; j < columns; ++j) row[j] &= 0x00FFFFFF;
    g.picture->kmwPutPlaneRow(own, kPictureSuiteColour, i, 0, columns, row);
    // Of 100 rows, row 10 is written again at 90. Row 0 would land at 100, past the end, and row
    // 50 is its own partner, so both are written once.
    if (i != 0 && rows - i != i)
      g.picture->kmwPutPlaneRow(own, kPictureSuiteColour, static_cast<int16_t>(rows - i), 0, columns, row);
  }
  g.block->kmwDisposeBlock(block);
}

int32_t OnMenuHit(PluginMessage* message) {
  FloaterSelectorMessage* m = selector_message(message);
  const FloaterPluginGlobals& g = frame().suites;
  KaleidoscopeState& s = kaleidoscope_state();
  s.dialog_open = 1;
  const bool accepted = RunOptionsDialog(nullptr);
  s.dialog_open = 0;
  if (!accepted) return kPluginStopped;
  const TQZStringUTF8 name(indexed_string(kResourceId, kLayerNameItem));
  const int32_t result = kmwCreatePluginFloater(g.floater, m->head.plugin_value, &m->layer, &name, kLayerFlags, s.size,
                                                  s.size, nullptr);
  if (result != 0) return result;
  if (!m->layer) return kPluginErrorCannot;
  // A side of 100 gives 51, so the active rectangle spans rows and columns 0 to 50, the same rows
  // FillKaleidoscope builds directly.
  const int16_t corner = static_cast<int16_t>(s.size / 2 + 1);
  const ShortRect active{0, 0, corner, corner};
  kmwSetFloaterActiveRect(g.floater, m->layer, &active);
  FillKaleidoscope(m->layer);
  // The host draws the new layer only when told its pixels changed.
  kmwInvalidateFloaterRect(g.floater, m->layer, nullptr);
  return 0;
}

int32_t OnOptions(PluginMessage* message) {
  FloaterSelectorMessage* m = selector_message(message);
  if (!m->layer) return kPluginErrorParameter;
  KaleidoscopeState& s = kaleidoscope_state();
  s.dialog_open = 1;
  const bool accepted = RunOptionsDialog(m->layer);
  s.dialog_open = 0;
  // A new side leaves the old pixels cut or padded: the tile is laid again for the square it is now.
  if (accepted) {
    FillKaleidoscope(m->layer);
    kmwInvalidateFloaterRect(frame().suites.floater, m->layer, nullptr);
  }
  return 0;
}

int32_t OnRender(PluginMessage* message) {
  if (kaleidoscope_state().dialog_open == 1) return 0;
  FillKaleidoscope(selector_message(message)->layer);
  return 0;
}

int32_t OnUpdateRect(PluginMessage* message) {
  // Every pixel can come from anywhere in the wedge, so any change below asks for all of it.
  FloaterSelectorMessage* m = selector_message(message);
  if (m->answer) frame().suites.floater->kmwGetFloaterSize(m->layer, m->answer);
  return 0;
}

}  // namespace KaleidoLens

namespace {
KaleidoLens::Plugin kaleidoscope_plugin;
}
