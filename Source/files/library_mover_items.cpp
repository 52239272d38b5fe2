// What the library mover does to the items of resource-file libraries: an item is a resource of
// the kind's type named by the item, with companions of the same name and, for looks, a run of
// unnamed chunks at the ids after its own.
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/files/resource_file_scopes.h"
#include "app/text/string_lists.h"
#include "brushes/looks/look_library.h"
#include "content/gradients/gradient_library.h"
#include "files/library_mover.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

constexpr int16_t kBuiltInGradientName = 339;
constexpr uint32_t kLookItemType = fourcc("BLKS");

// Automatic loading off for the scope: finding a resource reads only its map entry.
class LoadingOff {
 public:
  LoadingOff() : was_(tbx_resource_loading()) { tbx_set_resource_loading(0); }
  ~LoadingOff() { tbx_set_resource_loading(was_ ? 1 : 0); }
  LoadingOff(const LoadingOff&) = delete;
  LoadingOff& operator=(const LoadingOff&) = delete;

 private:
  bool was_;
};

// A copy of the resource's data the caller owns, or null.
TbxHandle data_copy(TbxHandle resource) {
  if (!resource) return nullptr;
  tbx_load_resource_data(resource);
  if (!*resource) return nullptr;
  TbxHandle copy = resource;
  if (tbx_duplicate_handle(&copy) != kTbxNoErr) copy = nullptr;
  tbx_release_resource_memory(resource);
  return copy;
}

int16_t id_of(TbxHandle resource) {
  int16_t id = 0;
  tbx_read_resource_info(resource, &id, nullptr, nullptr);
  return id;
}

// Removes the resource from the current file.
void remove_resource(TbxHandle resource) {
  if (!resource) return;
  tbx_detach_resource(resource);
  tbx_free_handle(resource);
}

// The highest id among the current file's resources of the type, or floor.
int16_t highest_id(uint32_t type, int16_t floor) {
  int16_t highest = floor;
  const int16_t n = tbx_count_current_file_resources(type);
  for (int16_t i = 1; i <= n; ++i)
    if (TbxHandle h = tbx_find_resource_by_index_in_current_file(type, i)) highest = std::max(highest, id_of(h));
  return highest;
}

// The data of the chunks at the ids after the item's, up to the first missing id.
std::vector<TbxHandle> chunk_run(uint32_t type, int16_t item_id) {
  std::vector<TbxHandle> chunks;
  for (int16_t id = static_cast<int16_t>(item_id + 1); id > item_id; ++id) {
    TbxHandle chunk = tbx_find_resource_in_current_file(type, id);
    if (!chunk) break;
    TbxHandle copy = data_copy(chunk);
    if (!copy) break;
    chunks.push_back(copy);
  }
  return chunks;
}

void add_resource(TbxHandle data, uint32_t type, int16_t id, const unsigned char* name) {
  if (!data) return;
  static const unsigned char kNoName[1] = {0};
  tbx_add_resource_to_file(data, type, id, name ? name : kNoName);
  tbx_save_resource(data);
  tbx_release_resource_memory(data);
}

}  // namespace

bool copy_mover_selection() {
  MoverState& m = mover_state();
  PStr255 name = {};
  if (!mover_selection_name(name)) return false;
  const int destination = 1 - m.side;
  const int16_t to = m.sides[destination].file;
  if (to == -1) return false;
  const int16_t source_side = m.side;
  const ShortPoint source_cell = m.cell;
  copy_library_resources(m.sides[source_side].file, to, name);
  rebuild_mover_list(destination);
  // The source keeps its selection: rebuilding the other side does not touch it.
  m.has_selection = true;
  m.side = source_side;
  m.cell = source_cell;
  update_mover_buttons(false);
  return true;
}

bool remove_mover_selection() {
  MoverState& m = mover_state();
  PStr255 name = {};
  if (!mover_selection_name(name)) return false;
  const int side = m.side;
  if (!delete_library_resources(m.sides[side].file, name)) return false;
  rebuild_mover_list(side);
  m.has_selection = false;
  show_mover_selection();
  update_mover_buttons(false);
  return true;
}

void copy_library_resources(int16_t source, int16_t destination, const unsigned char* name) {
  const MoverKind* kind = mover_state().kind;
  if (!kind || source == destination || destination == -1 || source == -1) return;
  CurrentResourceFile keep(destination);
  int16_t replaced_id = 0;
  bool replacing = false;
  {
    LoadingOff off;
    if (TbxHandle old = tbx_find_named_resource_in_current_file(kind->item_type, name)) {
      replaced_id = id_of(old);
      replacing = true;
    }
  }
  if (replacing && !delete_library_resources(destination, name)) return;
  tbx_select_resource_file(destination);
  int16_t new_id = 0;
  if (kind->chunk_type) {
    LoadingOff off;
    new_id = static_cast<int16_t>(
        std::max(highest_id(kind->item_type, kind->lowest_new_id), highest_id(kind->chunk_type, kind->lowest_new_id)) +
        1);
  }

  tbx_select_resource_file(source);
  TbxHandle item = nullptr, companion = nullptr;
  std::vector<TbxHandle> chunks;
  int16_t item_id = 0;
  if (TbxHandle found = tbx_find_named_resource_in_current_file(kind->item_type, name)) {
    item_id = id_of(found);
    item = data_copy(found);
  }
  if (!item) return;
  if (kind->chunk_type) chunks = chunk_run(kind->chunk_type, item_id);
  if (kind->copied_companion) {
    companion = data_copy(tbx_find_named_resource_in_current_file(kind->copied_companion, name));
    // A look without its small picture gets one drawn from its preview.
    if (!companion && kind->item_type == kLookItemType)
      if (TbxHandle preview = tbx_find_named_resource_in_current_file(kLookPictType, name)) {
        tbx_load_resource_data(preview);
        companion = render_picture_at_frame_size(preview);
        tbx_release_resource_memory(preview);
      }
  }

  tbx_select_resource_file(destination);
  const int16_t id = replacing ? replaced_id
                     : kind->chunk_type ? new_id
                                        : tbx_unused_resource_id_in_current_file(kind->item_type);
  add_resource(item, kind->item_type, id, name);
  int16_t chunk_id = id;
  for (TbxHandle chunk : chunks) add_resource(chunk, kind->chunk_type, ++chunk_id, nullptr);
  if (companion) {
    // The look's small picture goes under a free id; the icons of the others follow the item's.
    const int16_t companion_id = kind->chunk_type ? tbx_unused_resource_id_in_current_file(kind->copied_companion) : id;
    if (!kind->chunk_type) {
      LoadingOff off;
      remove_resource(tbx_find_resource_in_current_file(kind->copied_companion, companion_id));
    }
    add_resource(companion, kind->copied_companion, companion_id, name);
  }
  tbx_flush_resource_file(destination);
}

bool delete_library_resources(int16_t file, const unsigned char* name) {
  const MoverKind* kind = mover_state().kind;
  if (!kind || file == -1) return false;
  if (file == gradient_library_item().GetRefNum() && kind->item_type == kGradientResourceType) {
    PStr255 built_in = {};
    get_indexed_pstring(built_in, kMoverMessageList, kBuiltInGradientName);
    if (pstring_equal(built_in, name)) return false;
  }
  CurrentResourceFile keep(file);
  {
    LoadingOff off;
    TbxHandle item = tbx_find_named_resource_in_current_file(kind->item_type, name);
    const int16_t item_id = item ? id_of(item) : 0;
    remove_resource(item);
    for (uint32_t type : kind->named_companions)
      if (type) remove_resource(tbx_find_named_resource_in_current_file(type, name));
    if (item && kind->chunk_type)
      for (int16_t id = static_cast<int16_t>(item_id + 1); id > item_id; ++id) {
        TbxHandle chunk = tbx_find_resource_in_current_file(kind->chunk_type, id);
        if (!chunk) break;
        remove_resource(chunk);
      }
  }
  tbx_flush_resource_file(file);
  return true;
}

bool rename_library_resources(int16_t file, const unsigned char* old_name, const unsigned char* new_name) {
  const MoverKind* kind = mover_state().kind;
  if (!kind || file == -1) return false;
  CurrentResourceFile keep(file);
  auto rename = [&](uint32_t type) {
    TbxHandle h = tbx_find_named_resource_in_current_file(type, old_name);
    if (!h) return false;
    tbx_set_resource_info(h, id_of(h), new_name);
    tbx_mark_resource_changed(h);
    tbx_save_resource(h);
    tbx_release_resource_memory(h);
    return true;
  };
  if (!rename(kind->item_type)) return false;
  for (uint32_t type : kind->named_companions)
    if (type) rename(type);
  tbx_flush_resource_file(file);
  return true;
}
