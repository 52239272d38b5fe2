/*
 * Swaps the tool, colours and brush names in use as tablet pointers come and go, with one heap
 * entry per pointer kind and identity. handle_tablet_pointer_event takes each event, stores the
 * outgoing pointer's state, then finds or makes the incoming pointer's entry and restores it. The
 * shared TabletPointerMemory also carries an interrupted stroke's point from the handler to
 * resume_stroke. State must be stored before another entry is restored, because restoring
 * overwrites the very globals that storing reads.
 */
#include "tools/brush/tablet_pointer_memory.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/text/string_lists.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/variant_choice.h"
#include "color/current_colour_changes.h"
#include "color/current_colours.h"
#include "paint/brush_ghost.h"
#include "prefs/tablet_packet_reader.h"
#include "tbx_memory.h"
#include "tools/brush/brush_stroke_state.h"
#include "tools/brush/stroke_point_filter.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

using Vantyr::Brisal::Tools::CTool;
using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

constexpr uint32_t kEraserPointer = 2;

// Names longer than the field are cut and the length byte is cut with them: a 70-character name in
// a 64-byte field is kept as its first 63 characters with length 63.
void copy_name(unsigned char* out, size_t capacity, const unsigned char* name) {
  const size_t n = std::min<size_t>(name[0], capacity - 1);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, name + 1, n);
}

// Words 2, 4 and 5 are the kind and the two identity halves. The context, event and button words
// are kept in the entry but not compared, since they can differ between events of one pointer.
bool same_pointer(const PointerToolEntry& entry, const TQZTabletEventData& event) {
  return entry.pointer[2] == event.pointerKind && entry.pointer[4] == event.identityLow &&
         entry.pointer[5] == event.identityHigh;
}

void resume_stroke() {
  TabletPointerMemory& m = tablet_pointer_memory();
  if (!m.stroke_interrupted) return;
  // Cleared before the checks below, so an interruption is resumed at most once.
  m.stroke_interrupted = false;
  DocMousePoint point(nullptr);
  if (!point.usable()) return;
  point.SetFromPoint(m.resume_point[0], m.resume_point[1], true);
  if (CTool* tool = tool_stack().current()) tool->MouseDown(point);
}

}  // namespace

TabletPointerMemory& tablet_pointer_memory() {
  static TabletPointerMemory memory;
  return memory;
}

void forget_tablet_pointers() {
  TabletPointerMemory& memory = tablet_pointer_memory();
  for (int32_t i = 0; i < memory.count; ++i) tbx_free_block(memory.entries[i]);
  memory = TabletPointerMemory{};
}

// The index is that of the category name, and the variant name follows it: kind 5 gives 3, so
// strings 3 and 4. Kind 2 needs its nonzero index only to get past the handler's zero test.
int16_t pointer_defaults_index(uint32_t kind) {
  switch (kind) {
    case 1: return 1;
    case 5: return 3;
    case 2: return 5;
    case 6: return 7;
    default: return 0;
  }
}

void store_pointer_state(PointerToolEntry& entry) {
  entry.tool_id = current_tool_id();
  entry.sub_tool = current_sub_tool_index();
  entry.main_colour = current_colours().current;
  entry.additional_colour = current_colours().background;
  copy_name(entry.library, sizeof entry.library, get_current_library_name());
  copy_name(entry.category, sizeof entry.category, get_current_category_name());
  copy_name(entry.variant, sizeof entry.variant, get_current_variant_name());
}

void restore_pointer_state(PointerToolEntry& entry) {
  set_current_colors(entry.main_colour, entry.additional_colour);
  select_tool(entry.tool_id);
  select_sub_tool(entry.sub_tool);
  if (entry.tool_id == Vantyr::Brisal::Tools::kBrushTool)
    select_brush_variant_by_names(entry.library, entry.category, entry.variant, false);
}

void handle_tablet_pointer_event(const TQZTabletEventData& event) {
  TabletPointerMemory& m = tablet_pointer_memory();
  if (event.event == kPointerLeftProximity) {
    // The pointer stays current after leaving, so if it is also the next to return, nothing needs
    // restoring.
    if (m.current) store_pointer_state(*m.current);
    return;
  }
  if (event.event != kPointerEnteredProximity) return;
  TabletPacketReader::Instance()->RebuildPressureMap(false);
  const int16_t index = pointer_defaults_index(event.pointerKind);
  if (index == 0) {
    if (m.current) store_pointer_state(*m.current);
    m.current = nullptr;
    return;
  }
  if (m.current && same_pointer(*m.current, event)) return;
  if (BrslEditArea* area = current_edit_area())
    if (CBrushGhost* ghost = area->GetBrushGhost()) ghost->Erase();
  if (brush_stroke_state.stroke_active) {
    DocMousePoint point(nullptr);
    if (point.usable()) {
      const BrushSavePnt& last = newest_stroke_sample();
      // Rounds 16.16 to the nearest whole: 10.5 is 0xA8000, and adding 0x8000 gives 0xB0000, which
      // is 11.
      m.resume_point[0] = static_cast<int16_t>((last.h + 0x8000) >> 16);
      m.resume_point[1] = static_cast<int16_t>((last.v + 0x8000) >> 16);
      point.SetFromPoint(m.resume_point[0], m.resume_point[1], true);
      // Flushed while the old tool's stroke is still open, before MouseUp ends it.
      StrokePointFilter::instance().flush();
      if (CTool* tool = tool_stack().current()) tool->MouseUp(point);
      m.stroke_interrupted = true;
    }
  }
  if (m.current) {
    store_pointer_state(*m.current);
    m.current = nullptr;
  }
  for (int32_t i = 0; i < m.count; ++i)
    if (same_pointer(*m.entries[i], event)) {
      m.current = m.entries[i];
      restore_pointer_state(*m.current);
      resume_stroke();
      return;
    }
  // With 100 entries held, a further new pointer gets none and the present tool and colours stay.
  if (m.count >= kMaxPointerEntries) return;
  void* block = tbx_alloc_block(sizeof(PointerToolEntry));
  if (!block) return;
  auto* entry = new (block) PointerToolEntry();
  m.entries[m.count++] = entry;
  m.current = entry;
  // This order fixes the word positions same_pointer reads.
  const uint32_t words[6] = {event.context, event.event, event.pointerKind, event.buttons, event.identityLow, event.identityHigh};
  std::memcpy(entry->pointer, words, sizeof words);
  entry->sub_tool = 0;
  entry->main_colour = current_colours().current;
  entry->additional_colour = current_colours().background;
  if (event.pointerKind == kEraserPointer) {
    entry->tool_id = Vantyr::Brisal::Tools::kEraserTool;
    restore_pointer_state(*entry);
    resume_stroke();
    return;
  }
  entry->tool_id = Vantyr::Brisal::Tools::kBrushTool;
  unsigned char text[256] = {};
  get_indexed_pstring(text, kPointerDefaultsList, index);
  copy_name(entry->category, sizeof entry->category, text);
  // Emptied so that a lookup that writes nothing cannot leave the category name as the variant.
  text[0] = 0;
  get_indexed_pstring(text, kPointerDefaultsList, static_cast<int16_t>(index + 1));
  copy_name(entry->variant, sizeof entry->variant, text);
  copy_name(entry->library, sizeof entry->library, get_current_library_name());
  // Without a category there is no brush to choose, so the entry takes the state in use, replacing
  // the brush tool id set above.
  if (entry->category[0] == 0) {
    store_pointer_state(*entry);
    return;
  }
  restore_pointer_state(*entry);
  resume_stroke();
}
