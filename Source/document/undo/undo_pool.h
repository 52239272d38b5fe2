// The process-wide pool of undo records shared by all open documents, the number of records that
// circulate, recycling of the oldest record, the tile engine's memory-request answer, undo groups
// and the "enable-undo"/"enable-redo" data sources.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/undo/undo_record.h"
#include "Framework/DataSource.h"

class canvas;

// How many records circulate. 5 until start-up replaces it with the stored setting.
extern int16_t undo_levels;
// While an integrated plug-in runs modally: the newest undo and redo records of the current
// canvas when it started (a list head for an empty list); the Edit menu offers nothing past them.
extern void* undo_barrier;
extern void* redo_barrier;

UndoRecord* allocate_undo_record();
void reset_undo_record(UndoRecord* record);
void set_undo_levels(int16_t count);
// Start-up: the stored levels setting, 32 when it is missing, at most 32.
void start_undo_levels(const int16_t* stored);
// Releases everything the record holds and puts it at the front of the free list. The caller has
// unlinked it from its canvas's list.
void free_undo_record(UndoRecord* record);
// Unlinks and frees every record of a canvas's undo or redo list, first to last; the head ends
// empty.
void free_undo_list(ListHead& list);
// A new record holds the redo list its canvas had (the list ends empty) until the record is taken
// back unmade by `free_taken_back_record`, which gives the list back when the canvas has no redo
// list of its own by then, and frees the record. `drop_set_aside_redo` frees a held list.
void set_aside_redo_list(canvas* c, UndoRecord* taken);
// A record for the canvas's new step, holding the canvas's redo list. A full pool takes a held
// redo record's slot, and then one of the canvas's own redo list, before an undo step's.
UndoRecord* allocate_undo_record_ending_redo(canvas* c);
void drop_set_aside_redo(UndoRecord* record);
// Frees the lists held by the canvas's records below its `newer_steps` newest steps (records of
// one non-zero group are one step): those steps were kept. A new step keeps the steps below the
// previous one, which holds its list until the next, so two steps taken back together at a
// roll-back still give the list back; a step taken back alone keeps the one it uncovers.
void let_kept_steps_go(canvas* c, int16_t newer_steps);
void free_taken_back_record(canvas* c, UndoRecord* record);
// The tile engine's answer when it runs short: frees the oldest held redo list, else the oldest
// record that is not being built and was not stamped in the current tick.
bool free_oldest_undo_record();
void update_undo_availability();
// The newest record of the canvas (the current one when none is named), or the canvas itself
// when it has none.
void* newest_undo_record_or_canvas(canvas* c);
void* newest_undo_record_or_canvas();
// Hands the tile engine the pool's answer to its memory requests.
void install_undo_pool();

// Inspection for the Edit menu and for tests.
UndoRecord* undo_pool_record(int16_t index);  // null before the pool exists
int32_t undo_free_count();

// Whether the current document can undo and redo: the data sources "enable-undo" and
// "enable-redo", not persistent; their listeners hear only a change.
Vantyr::Brisal::Framework::DataSource<bool>& enable_undo_source();
Vantyr::Brisal::Framework::DataSource<bool>& enable_redo_source();

// Groups the records made while it lives into one operation, and names them when it closes. An
// inner scope joins a group already open; the outer scope, closing last, names them all.
class UndoGroupScope {
 public:
  // The records keep the names they were given.
  explicit UndoGroupScope(canvas* owner);
  UndoGroupScope(canvas* owner, int16_t operation);
  // Named by the string table's text for the key (interface text, wide).
  UndoGroupScope(canvas* owner, std::wstring category, std::wstring key);
  ~UndoGroupScope();
  UndoGroupScope(const UndoGroupScope&) = delete;
  UndoGroupScope& operator=(const UndoGroupScope&) = delete;

 private:
  void open();
  canvas* owner_;
  std::wstring category_;
  std::wstring key_;
  int32_t saved_group_ = 0;
  int16_t operation_ = 0;
  bool renames_ = true;
};
// The program-wide group counter; the first group is 1.
extern int32_t undo_group_counter;
