/*
 * Owns one shared set of selection work buffers, made on the first init, cleared on each later one
 * and released by the free function.
 */
#include "selection/selection_work_areas.h"

#include <cstring>
#include <new>

#include "selection/frisket.h"
#include "selection/friskets/trace_frisket.h"

SelectionWorkAreas& selection_work_areas() {
  static SelectionWorkAreas areas;
  return areas;
}

bool init_selection_work_areas() {
  SelectionWorkAreas& a = selection_work_areas();
  // A non-null record stands for the whole set, because the four pointers are published together.
  // Building them in a local first means a failed allocation leaves the shared set empty.
  if (!a.record) {
    SelectionWorkAreas made;
    made.record = new (std::nothrow) SelectionRecord();
    made.selection_area =
        made.record ? new (std::nothrow) uint8_t[kSelectionWorkAreaBytes] : nullptr;
    made.edge_area =
        made.selection_area ? new (std::nothrow) uint8_t[kSelectionEdgeAreaBytes] : nullptr;
    made.frisket_area =
        made.edge_area ? new (std::nothrow) uint8_t[kFrisketWorkAreaBytes] : nullptr;
    // Each allocation is tried only if the one before it succeeded, so testing the last covers all
    // four. Deleting the null ones is harmless.
    if (!made.frisket_area) {
      delete[] made.edge_area;
      delete[] made.selection_area;
      delete made.record;
      return false;
    }
    a = made;
  }
  // The friskets are freed before the buffers are zeroed, also on a repeated init, which keeps the
  // memory but not its contents.
  free_frisket_list(a.record->friskets);
  a.record->active = 0;
  a.record->bounds = ShortRect{};
  std::memset(a.selection_area, 0, kSelectionWorkAreaBytes);
  std::memset(a.edge_area, 0, kSelectionEdgeAreaBytes);
  std::memset(a.frisket_area, 0, kFrisketWorkAreaBytes);
  // The freehand and polygon tools trace into a frisket made once for the run.
  return init_frisket_tracing();
}

void free_selection_work_areas() {
  SelectionWorkAreas& a = selection_work_areas();
  // The list lives inside the record, so its friskets go first. Resetting the pointers afterwards
  // makes a second call harmless and lets init allocate again.
  if (a.record) free_frisket_list(a.record->friskets);
  delete a.record;
  delete[] a.selection_area;
  delete[] a.edge_area;
  delete[] a.frisket_area;
  a = SelectionWorkAreas{};
}
