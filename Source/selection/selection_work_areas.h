// The program-wide selection record and the work areas the selection and frisket code build
// their outlines and masks in, made once at start-up and kept for the run.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"
#include "ShortRect.h"

constexpr int32_t kSelectionWorkAreaBytes = 40000;
constexpr int32_t kSelectionEdgeAreaBytes = 20000;
constexpr int32_t kFrisketWorkAreaBytes = 5000;

struct SelectionRecord {
  SelectionRecord() { list_head_init(friskets); }
  SelectionRecord(const SelectionRecord&) = delete;
  SelectionRecord& operator=(const SelectionRecord&) = delete;

  uint8_t active = 0;  // something is selected
  ShortRect bounds{};  // of the selection, in canvas pixels; empty without one
  ListHead friskets;   // the selection's paths, as Frisket nodes
};

struct SelectionWorkAreas {
  SelectionRecord* record = nullptr;
  uint8_t* selection_area = nullptr;
  uint8_t* edge_area = nullptr;
  uint8_t* frisket_area = nullptr;
};
SelectionWorkAreas& selection_work_areas();

// Makes what is missing and resets the selection state (no selection, no paths, cleared areas);
// false when an allocation fails, keeping nothing of that call.
bool init_selection_work_areas();
void free_selection_work_areas();
