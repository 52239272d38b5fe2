#include "document/undo/undo_pool.h"

#include "Framework/SharedNames.h"

#include <new>

#include "app/text/string_lists.h"
#include "app/text/ui_texts.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_mosaic.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_pictures.h"
#include "document/undo/undo_shapes.h"
#include "Framework/StringTable.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/frisket.h"
#include "selection/mask_channels.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "win32_strings.h"

int16_t undo_levels = 5;
void* undo_barrier = nullptr;
void* redo_barrier = nullptr;
int32_t undo_group_counter = 0;

namespace {

// The names of undo groups made under an operation code.
constexpr int16_t kUndoGroupNameList = 17;
constexpr const wchar_t* kOperationNameCategory = L"ScriptExtName";

// Never freed: records may be referenced by canvases until the process ends.
UndoRecord* pool = nullptr;
ListHead free_list = {};

bool ensure_pool() {
  if (pool) return true;
  pool = new (std::nothrow) UndoRecord[kUndoPoolSize];
  if (!pool) return false;
  list_head_init(free_list);
  for (int16_t i = 0; i < kUndoPoolSize && i < undo_levels; ++i) {
    list_append(free_list, pool[i].link);
    pool[i].in_pool = 1;
  }
  return true;
}

void empty_rect(ShortRect& r) { r.left = r.bottom = r.right = r.top; }

void dispose_copy(picture_database& copy) {
  // Dropping the use disposes the database at the last one; a share naming an invalid database
  // is given back all the same.
  copy.release();
}

// A record whose checkpoint is still open shares tiles with the live planes: the copies take
// their own tiles before they go, so the live planes never name a freed copy.
void resolve_open_aliasing(UndoRecord* r) {
  if (!r->tiles_aliased) return;
  auto resolve = [](picture_database& copy) {
    if (IPictureDatabase* db = copy.database(); db && db->IsValid()) db->cleanup_aliased_pdb();
  };
  for (picture_database& p : r->planes) resolve(p);
  clean_sub_record_copies(r);
  r->tiles_aliased = 0;
}

uint32_t records_taken = 0;

// The stamp orders records of different ticks; the order taken, those of one tick, where the
// lowest index would often be the newest record and recycling it would take a step out of the
// middle of a history.
bool older(const UndoRecord& a, const UndoRecord& b) {
  if (a.time_stamp != b.time_stamp) return a.time_stamp < b.time_stamp;
  return static_cast<int32_t>(a.taken_order - b.taken_order) < 0;
}

void zero_head(ListHead& head) { head.next = head.prev = nullptr; }

// Walks a list the record owns, unlinking each node before handing it over.
template <typename Fn>
void drain(ListHead& head, Fn&& release) {
  if (head.next == nullptr) return;
  while (!list_head_empty(head)) {
    ListNode* node = head.next;
    list_unlink(*node);
    release(node);
  }
  list_head_init(head);
}

void unlink_record(UndoRecord* r) {
  if (r->link.next && r->link.prev) list_unlink(r->link);
  r->link.next = r->link.prev = nullptr;
}

bool holds_set_aside_redo(const ListNode* head) {
  for (int16_t i = 0; i < kUndoPoolSize; ++i)
    if (&pool[i].set_aside_redo == head) return true;
  return false;
}

// The redo list is redone front first, in order. A record recycled off it takes the records to be
// redone after it with it: each was undone over the picture its predecessor left, and redone
// without it would come back over a change that is gone (a mosaic step would put its tiles back
// after tiles that were freed with the recycled record).
void recycle_record(UndoRecord* r) {
  canvas* c = r->owner;
  ListNode* head = r->link.next;
  while (head && undo_record_from_link(head)) head = head->next;
  const bool on_redo_list = c && head && (head == &c->redo_records || holds_set_aside_redo(head));
  ListNode* later = r->link.next;
  const int16_t group = r->group;
  const bool on_undo_list = c && head == &c->undo_records;
  unlink_record(r);
  free_undo_record(r);
  // The oldest record of a step of several leaves the others unable to undo the step whole: undone
  // alone they would make a document that never was (a layer a crop took away back in the cropped
  // canvas). The step goes whole, unless it is the one still being made.
  if (on_undo_list && group != 0 && static_cast<int16_t>(c->undo_group) != group) {
    for (ListNode* n = c->undo_records.next; n && n != &c->undo_records;) {
      UndoRecord* other = undo_record_from_link(n);
      n = n->next;
      if (other && other->group == group) {
        unlink_record(other);
        free_undo_record(other);
      }
    }
  }
  if (!on_redo_list) return;
  while (later != head) {
    UndoRecord* next = undo_record_from_link(later);
    later = later->next;
    unlink_record(next);
    free_undo_record(next);
  }
}

}  // namespace

UndoRecord* undo_record_from_link(ListNode* node) {
  if (!pool || !node) return nullptr;
  for (int16_t i = 0; i < kUndoPoolSize; ++i)
    if (&pool[i].link == node) return &pool[i];
  return nullptr;
}

UndoRecord* undo_pool_record(int16_t index) {
  if (!pool || index < 0 || index >= kUndoPoolSize) return nullptr;
  return &pool[index];
}

int32_t undo_free_count() {
  if (!pool) return 0;
  int32_t n = 0;
  for (ListNode* p = free_list.next; p && p != &free_list; p = p->next) ++n;
  return n;
}

void reset_undo_record(UndoRecord* r) {
  resolve_open_aliasing(r);
  r->link.next = r->link.prev = nullptr;
  r->time_stamp = r->taken_order = 0;
  r->layer_record = r->stroke = r->selection = r->in_pool = r->building = r->tiles_aliased = 0;
  r->saved_masking[0] = r->saved_masking[1] = 0;
  r->list_changed = r->direction = 0;
  for (uint8_t& f : r->plane_saved) f = 0;
  r->kind = r->operation = 0;
  if (r->plugin_name) tbx_free_handle(r->plugin_name);
  r->plugin_name = nullptr;
  r->owner = nullptr;
  r->target = nullptr;
  r->saved_height = r->saved_width = r->saved_frame_h = r->saved_frame_v = 0;
  r->saved_origin_h = r->saved_origin_v = 0;
  for (picture_database& p : r->planes) dispose_copy(p);
  dispose_copy(r->pixel_copy);
  r->mask_holder = nullptr;
  r->channel_link = nullptr;
  r->held_channel = nullptr;
  r->saved_stroke_anchor[0] = r->saved_stroke_anchor[1] = 0;
  r->first_object = r->second_object = nullptr;
  r->previous_node = nullptr;
  empty_rect(r->saved_bounds);
  empty_rect(r->saved_marquee);
  empty_rect(r->saved_mask_bounds);
  for (ListHead* h : {&r->saved_selection, &r->held_layers, &r->moved_items, &r->picture_nodes,
                      &r->sub_records, &r->shape_snapshots, &r->shape_attribute_snapshots,
                      &r->mosaic_tiles, &r->mosaic_colours, &r->set_aside_redo})
    zero_head(*h);
  r->saved_name.clear();
  r->saved_address.clear();
  r->short_values[0] = r->short_values[1] = r->short_values[2] = 0;
  r->selection_switch = 0;
  r->switched_draw_mode = 0;
  r->switched_marquee_shown = 1;
  r->saved_selection_active = r->saved_has_sel_rect = r->selection_flags_held = 0;
  r->ink_values_saved = 0;
  r->saved_ink_values[0] = r->saved_ink_values[1] = 0.0f;
  r->long_value = 0;
  r->double_value = 0.0;
  r->channel_flags = 0;
  r->channel_opacity = 0;
  r->channel_colour = 0;
  r->channel_name[0] = 0;
  r->channel = nullptr;
  r->channel_flag = 0;
  r->held_layer_mask = nullptr;
  r->second_mask_owner = nullptr;
  r->operation_name[0] = 0;
  r->group = 0;
}

namespace {

// Redo records a record holds go before any undo step when the pool is full: the oldest holder's
// list, which is the least likely to be given back.
bool free_oldest_held_redo_list() {
  UndoRecord* holder = nullptr;
  for (int16_t i = 0; i < kUndoPoolSize; ++i) {
    UndoRecord& r = pool[i];
    if (!r.set_aside_redo.next || list_head_empty(r.set_aside_redo)) continue;
    if (!holder || older(r, *holder)) holder = &r;
  }
  if (!holder) return false;
  drop_set_aside_redo(holder);
  return true;
}

}  // namespace

UndoRecord* allocate_undo_record() {
  if (!ensure_pool()) return nullptr;
  if (list_head_empty(free_list)) free_oldest_held_redo_list();
  if (list_head_empty(free_list)) {
    const uint32_t now = tbx_ticks_since_start() + 1;
    UndoRecord* oldest = nullptr;
    for (int16_t i = 0; i < kUndoPoolSize; ++i) {
      UndoRecord& r = pool[i];
      if (!r.in_pool || r.time_stamp >= now) continue;
      if (!oldest || older(r, *oldest)) oldest = &r;
    }
    if (!oldest) return nullptr;  // nothing circulates
    recycle_record(oldest);
  }
  ListNode* first = free_list.next;
  list_unlink(*first);
  UndoRecord* r = undo_record_from_link(first);
  reset_undo_record(r);
  r->in_pool = 1;
  r->taken_order = ++records_taken;
  return r;
}

void set_undo_levels(int16_t count) {
  if (!ensure_pool()) return;
  if (count > kUndoPoolSize || count < 1 || count == undo_levels) return;
  if (count > undo_levels) {
    if (free_list.next == nullptr) list_head_init(free_list);
    for (int16_t i = 0; i < kUndoPoolSize && undo_levels < count; ++i) {
      UndoRecord& r = pool[i];
      if (r.in_pool) continue;
      reset_undo_record(&r);
      list_append(free_list, r.link);
      r.in_pool = 1;
      ++undo_levels;
    }
    return;
  }
  while (undo_levels > count) {
    UndoRecord* r = allocate_undo_record();
    if (!r) break;
    r->in_pool = 0;
    --undo_levels;
  }
}

void start_undo_levels(const int16_t* stored) {
  int16_t value = stored ? *stored : kUndoPoolSize;
  if (value > kUndoPoolSize) value = kUndoPoolSize;
  if (!pool) {
    // Before the pool exists the value only decides how many records it starts with.
    if (value >= 1) undo_levels = value;
    return;
  }
  set_undo_levels(value);
}

void free_undo_record(UndoRecord* r) {
  if (!r) return;
  if (undo_barrier == r) undo_barrier = nullptr;
  if (redo_barrier == r) redo_barrier = nullptr;
  r->layer_record = 0;
  r->stroke = 0;
  resolve_open_aliasing(r);
  if (r->owner) {
    if (is_pixel_undo_kind(r->kind)) dispose_copy(r->planes[0]);
    for (int i = 0; i < 4; ++i)
      if (r->plane_saved[i]) dispose_copy(r->planes[i + 1]);
  }
  // An undone grouping (kind 12) holds its group out of the stack as well; it goes with the
  // record rather than being lost.
  if (r->kind == undo_layer_deleted || r->kind == undo_unfloat_selection ||
      r->kind == undo_distort || r->kind == undo_ungroup) {
    if (r->first_object) release_cruiser(r->first_object);
    r->first_object = nullptr;
  }
  if (r->kind == undo_mask_deleted && r->held_channel) {
    free_channel(r->held_channel);
    r->held_channel = nullptr;
  }
  if (r->saved_selection.prev) {
    free_frisket_list(r->saved_selection);
    zero_head(r->saved_selection);
  }
  drain(r->moved_items, [](ListNode* n) { tbx_free_block(n); });
  drain(r->held_layers, [](ListNode* n) { release_cruiser(cruiser::from_link(n)); });
  drain(r->picture_nodes,
        [](ListNode* n) { free_picture_snapshot(reinterpret_cast<UndoPictureNode*>(n)); });
  // In the erased state the tiles stand in no list: the record is their last holder.
  drain(r->mosaic_tiles, [kind = r->kind](ListNode* n) {
    auto* e = reinterpret_cast<UndoMosaicTileEntry*>(n);
    if (kind == undo_mosaic_erase_tiles) free_mosaic_tile(e->tile);
    tbx_free_block(n);
  });
  drain(r->mosaic_colours, [](ListNode* n) { tbx_free_block(n); });
  drop_set_aside_redo(r);
  drain(r->sub_records,
        [](ListNode* n) { release_sub_record(reinterpret_cast<UndoSubRecord*>(n)); });
  drain(r->shape_snapshots,
        [](ListNode* n) { free_shape_snapshot(reinterpret_cast<UndoShapeSnapshot*>(n)); });
  drain(r->shape_attribute_snapshots, [](ListNode* n) { tbx_free_block(n); });
  if (r->plugin_name) tbx_free_handle(r->plugin_name);
  r->plugin_name = nullptr;
  r->saved_marquee = ShortRect{};
  r->owner = nullptr;
  r->target = nullptr;
  ensure_pool();
  list_prepend(free_list, r->link);
  if (r->held_layer_mask) {
    // No owner: the mask is the record's alone, and no layer's link may be cleared for it.
    delete_layer_mask(r->held_layer_mask);
    r->held_layer_mask = nullptr;
  }
  if (r->kind == undo_apply_layer_mask) dispose_copy(r->pixel_copy);
  update_undo_availability();
}

bool free_oldest_undo_record() {
  if (!pool) return false;
  // A held redo list comes back only if its step is taken back unmade: it goes before any step
  // the user can still undo or redo, as it does for a slot in a full pool. Its records are never
  // being built, whichever tick they were stamped in.
  if (free_oldest_held_redo_list()) return true;
  const uint32_t now = tbx_ticks_since_start();
  UndoRecord* oldest = nullptr;
  for (int16_t i = 0; i < kUndoPoolSize; ++i) {
    UndoRecord& r = pool[i];
    if (!r.target || !r.in_pool || r.time_stamp >= now || r.building) continue;
    if (!oldest || older(r, *oldest)) oldest = &r;
  }
  if (!oldest) return false;
  recycle_record(oldest);
  return true;
}

Vantyr::Brisal::Framework::DataSource<bool>& enable_undo_source() {
  static Vantyr::Brisal::Framework::DataSource<bool> source(Vantyr::Brisal::Framework::kEnableUndoSource, false, false);
  return source;
}

Vantyr::Brisal::Framework::DataSource<bool>& enable_redo_source() {
  static Vantyr::Brisal::Framework::DataSource<bool> source(Vantyr::Brisal::Framework::kEnableRedoSource, false, false);
  return source;
}

namespace {

// Both are in the registry from the start, for the layouts that bind to them by name.
[[maybe_unused]] auto& g_enable_undo = enable_undo_source();
[[maybe_unused]] auto& g_enable_redo = enable_redo_source();

}  // namespace

void update_undo_availability() {
  canvas* c = current_canvas;
  if (!c || (c->flags & kItemCloneSource)) return;
  enable_redo_source().SetValue(!list_head_empty(c->redo_records));
  enable_undo_source().SetValue(!list_head_empty(c->undo_records));
}

void* newest_undo_record_or_canvas() { return newest_undo_record_or_canvas(current_canvas); }

void* newest_undo_record_or_canvas(canvas* c) {
  if (!c) return nullptr;
  if (list_head_empty(c->undo_records)) return c;
  return undo_record_from_link(c->undo_records.next);
}

void free_undo_list(ListHead& list) {
  while (!list_head_empty(list)) {
    ListNode* node = list.next;
    list_unlink(*node);
    if (UndoRecord* r = undo_record_from_link(node)) {
      r->link.next = r->link.prev = nullptr;
      free_undo_record(r);
    }
  }
  list_head_init(list);
}

namespace {

void move_records(ListHead& from, ListHead& to) {
  while (!list_head_empty(from)) {
    ListNode* n = from.next;
    list_unlink(*n);
    list_append(to, *n);
  }
}

}  // namespace

void set_aside_redo_list(canvas* c, UndoRecord* taken) {
  if (!c || !taken || list_head_empty(c->redo_records)) return;
  list_head_init(taken->set_aside_redo);
  move_records(c->redo_records, taken->set_aside_redo);
}

UndoRecord* allocate_undo_record_ending_redo(canvas* c) {
  if (!ensure_pool()) return nullptr;
  if (list_head_empty(free_list)) free_oldest_held_redo_list();
  // Still full: the redo list goes now rather than an undo step, and cannot come back.
  if (list_head_empty(free_list) && c) free_undo_list(c->redo_records);
  UndoRecord* r = allocate_undo_record();
  if (r) set_aside_redo_list(c, r);
  return r;
}

void let_kept_steps_go(canvas* c, int16_t newer_steps) {
  if (!c || !c->undo_records.next) return;
  ListNode* n = c->undo_records.next;
  for (; newer_steps > 0 && n != &c->undo_records; --newer_steps) {
    const int16_t group = undo_record_from_link(n)->group;
    do n = n->next;
    while (group != 0 && n != &c->undo_records && undo_record_from_link(n)->group == group);
  }
  for (; n != &c->undo_records; n = n->next) drop_set_aside_redo(undo_record_from_link(n));
}

void drop_set_aside_redo(UndoRecord* r) {
  if (r && r->set_aside_redo.next) free_undo_list(r->set_aside_redo);
}

void free_taken_back_record(canvas* c, UndoRecord* r) {
  if (!r) return;
  // Only while nothing was undone since: a redo list of its own means the document moved on.
  if (c && !list_head_empty(r->set_aside_redo) && list_head_empty(c->redo_records)) {
    list_head_init(c->redo_records);
    move_records(r->set_aside_redo, c->redo_records);
  }
  free_undo_record(r);
}

void install_undo_pool() { IRIP::SetFreeMemoryRequestCallback(&free_oldest_undo_record); }

namespace {

// List 17 names a group where a language ships it; otherwise the operation's own name, the one the
// Edit menu gives a record of that operation, so a step never shows a missing text as its name.
std::wstring undo_group_name(int16_t operation) {
  std::wstring text;
  if (get_indexed_wstring(text, kUndoGroupNameList, operation)) return text;
  const std::wstring key = std::to_wstring(operation);
  StringTable* names = menu_string_table();
  return names->Contains(kOperationNameCategory, key) ? names->Lookup(kOperationNameCategory, key) : std::wstring();
}

}  // namespace

UndoGroupScope::UndoGroupScope(canvas* owner) : owner_(owner), renames_(false) { open(); }

UndoGroupScope::UndoGroupScope(canvas* owner, int16_t operation)
    : owner_(owner), operation_(operation) {
  open();
}

UndoGroupScope::UndoGroupScope(canvas* owner, std::wstring category, std::wstring key)
    : owner_(owner), category_(std::move(category)), key_(std::move(key)), operation_(0) {
  open();
}

void UndoGroupScope::open() {
  if (!owner_) return;
  saved_group_ = owner_->undo_group;
  if (saved_group_ == 0) owner_->undo_group = ++undo_group_counter;
}

UndoGroupScope::~UndoGroupScope() {
  if (!owner_) return;
  if (!renames_) {
    owner_->undo_group = saved_group_;
    return;
  }
  const std::wstring text = operation_ < 1 ? StringTable::Instance()->Lookup(category_, key_)
                                           : undo_group_name(operation_);
  // The records keep their names as UTF-16.
  const std::u16string name = plat::to_utf16(text);
  const int16_t group = static_cast<int16_t>(owner_->undo_group);
  for (ListNode* n = owner_->undo_records.next; n && n != &owner_->undo_records; n = n->next) {
    UndoRecord* r = undo_record_from_link(n);
    if (!r || r->group != group) break;
    if (name.size() < static_cast<size_t>(kUndoNameUnits)) {
      name.copy(r->operation_name, name.size());
      r->operation_name[name.size()] = 0;
    }
  }
  owner_->undo_group = saved_group_;
}
