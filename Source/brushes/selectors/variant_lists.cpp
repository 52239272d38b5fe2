/*
 * Builds a category's variant list for a selector. fill_variant_list first tries the cell cache;
 * on a miss it scans the user and application folders into a set ordered by name and makes one
 * cell per entry. A picture that cannot be read is drawn by making its variant current for a
 * moment, so the fill keeps the current category, variant and recording state and puts them back.
 * A fill that has variants ends by applying the selected cell, so it can change the current
 * variant and not just the selector.
 */
#include "brushes/selectors/variant_lists.h"

#include <cstring>

#include "app/dialogs/progress_stack.h"
#include "app/frame/startup.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "brushes/brush_building.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/brush_picture_files.h"
#include "brushes/library/category_keys.h"
#include "brushes/library/variant_choice.h"
#include "brushes/library/variant_saving.h"
#include "brushes/selectors/selector_cell_cache.h"
#include "document/tree/document_changes.h"
#include "Framework/CStringSubstitution.h"
#include "palettes/NativePicture.h"
#include "palettes/small_pixmap.h"
#include "scripts/session_script.h"
#include "QZFile.h"
#include "QZFileIterator.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

// An entry whose name is already in the set is not inserted again, so the folder scanned first
// decides which string reference counts. A file "Chalk.xml" gives the entry name "Chalk".
void scan_folder(const TQZStringUTF8& folder, VariantEntries& entries) {
  TQZFileIterator* iterator = TQZFileIterator::Create(folder, nullptr, false);
  if (!iterator) return;
  TQZFile* file = TQZFile::Create(TQZStringUTF8());
  for (bool more = iterator->First(file); more; more = iterator->Next(file)) {
    if (file->IsFolder()) continue;
    const std::string name = file->GetName().Bytes();
    if (!is_variant_definition_name(name)) continue;
    VariantEntry entry;
    entry.name = name.substr(0, name.size() - 4);
    int16_t list = -1, index = -1;
    if (CStringSubstitution::Instance()->ReadSubstitutionReference(file->GetFullPath(), &list, &index)) {
      entry.string_list = list;
      entry.string_index = index;
    }
    entries.insert(entry);
  }
  file->Dispose();
  iterator->Dispose();
}

// A picture file of the given size, or nothing.
TbxHandle read_small_picture(const TQZStringUTF8& path, int16_t rows, int16_t columns) {
  int16_t height = 0, width = 0;
  uint32_t* pixels = nullptr;
  TbxHandle picture = nullptr;
  // A picture of another size counts as missing, which makes cell_picture go on to its next
  // source.
  if (read_pixel_file(&height, &width, &pixels, path, 0) == 0 && pixels && height == rows && width == columns) {
    picture = new_small_pixmap(rows, columns);
    // Four bytes a pixel: a 30 by 30 icon copies 3600 bytes.
    if (picture) std::memcpy(small_pixmap_pixels(picture), pixels, size_t{4} * rows * columns);
  }
  if (pixels) tbx_free_block(pixels);
  return picture;
}

using PicturePath = void (*)(const unsigned char*, const unsigned char*, const unsigned char*, TQZStringUTF8&, int16_t);

// The user copy's picture, else the application copy's (when the user copy has no definition of
// the variant), else one drawn from the variant.
TbxHandle cell_picture(const unsigned char* library, const unsigned char* category, const unsigned char* name,
                       int16_t position, PicturePath path_of, int16_t rows, int16_t columns, bool icon,
                       PassingVariantChoices& passing) {
  // This stays the user copy's path throughout, because a picture drawn below is read back from
  // there.
  TQZStringUTF8 path;
  path_of(library, category, name, path, kUserBase);
  TbxHandle picture = read_small_picture(path, rows, columns);
  if (!picture && variant_definition_base(library, category, name) == kApplicationBase) {
    TQZStringUTF8 shipped;
    path_of(library, category, name, shipped, kApplicationBase);
    picture = read_small_picture(shipped, rows, columns);
  }
  if (picture) return picture;
  passing.begin();
  if (!pstring_equal(category, current_category_name)) select_brush_category(category, nullptr);
  // List positions count from 0 and variant numbers from 1, so the cell at position 4 is variant
  // 5. This relies on the list and the numbering having the same order.
  if (select_variant_by_number(static_cast<int16_t>(position + 1))) {
    if (icon) make_variant_icon(library, name);
    else make_variant_stroke_preview(name);
    picture = read_small_picture(path, rows, columns);
  }
  return picture;
}

}  // namespace

void redraw_variant_pictures(const unsigned char* library, const unsigned char* variant) {
  make_variant_icon(library, variant);
  make_variant_stroke_preview(variant);
  // The cache goes first, or the refill would copy the old pictures back out of it.
  delete_selector_cell_cache();
  refill_variant_selectors_of_category(current_category_name);
}

CVariantSelector*& variant_selector_slot() {
  static CVariantSelector* selector = nullptr;
  return selector;
}

void scan_category_variants(const unsigned char* library, const unsigned char* category, VariantEntries& entries) {
  entries.clear();
  TQZStringUTF8 folder;
  brush_category_folder_path(library, category, folder, kUserBase);
  scan_folder(folder, entries);
  brush_category_folder_path(library, category, folder, kApplicationBase);
  scan_folder(folder, entries);
}

void fill_variant_list(CVariantSelector* selector, const unsigned char* library, const unsigned char* category) {
  if (!selector || !category) return;
  pstring_copy(selector->category_name, category);
  PStr255 key = {};
  pstr_from_bytes(make_brush_category_key(pstr_bytes(library), pstr_bytes(category)), key);
  // The old cells are deleted here because CopyInto just drops the pointers it finds in the
  // vector.
  selector->DeleteCells();
  SelectorCellCache* cache = get_selector_cell_cache();
  if (!cache->CopyInto(key, selector->cells)) {
    prep_desired_memory();
    selector->cell_count = 0;
    selector->selected_index = 0;
    VariantEntries entries;
    scan_category_variants(library, category, entries);
    // A category without variants ends here: nothing is stored, no cell is applied and the current
    // variant stays as it is.
    if (entries.empty()) return;
    PStr255 kept_category = {};
    pstring_copy(kept_category, current_category_name);
    const int16_t kept_number = current_variant_number;
    PStr255 title = {};
    get_indexed_pstring(title, kProgressTitleList, kProgressTitleItem);
    begin_progress(title);
    // Drawing a missing picture makes its variant current for a moment; a recording must not
    // take those passing choices for the person's own, nor the return to the kept variant.
    const uint8_t kept_suspended = suspend_recording();
    // The loop may select the application's resource file, so the caller's selection is kept and
    // put back after it.
    const int16_t kept_file = tbx_selected_resource_file();
    // Held until the kept variant is back, so that leaving the last one drawn saves nothing.
    PassingVariantChoices passing;
    int16_t position = 0;
    for (const VariantEntry& entry : entries) {
      auto* cell = new CVariantSelector::CVariantCellInfo();
      selector->cells.push_back(cell);
      selector->cell_count = static_cast<int32_t>(selector->cells.size());
      if (startup_globals().applicationResourceFile != -1)
        tbx_select_resource_file(startup_globals().applicationResourceFile);
      // With 12 entries, position 3 reports 0.25. The early return for an empty set keeps the
      // divisor above zero.
      set_progress_fraction(static_cast<float>(position) / static_cast<float>(entries.size()), false);
      pstr_from_bytes(entry.name, cell->name);
      PStr255 label = {};
      pstring_copy(label, cell->name);
      convert_pstring_text(label, 1);
      // A -1 in either number means that the definition has no string reference, and the label
      // stays the converted name. The lookup gets cell->name as the file has it, so the name is
      // converted only afterwards.
      if (entry.string_list != -1 && entry.string_index != -1)
        CStringSubstitution::Instance()->GetIndString(entry.string_list, entry.string_index, cell->name, label);
      pstring_copy(cell->label, label);
      // The cell's name, like every current name, is held in the system character set.
      convert_pstring_text(cell->name, 1);
      cell->icon = cell_picture(library, category, cell->name, position, variant_icon_path, kVariantIconSide,
                                kVariantIconSide, true, passing);
      // The same picture for the interface layouts (the drawer's brush list).
      if (cell->icon)
        cell->native_picture = NativePicture::CreateFromBytes(
            small_pixmap_pixels(cell->icon), uint32_t{kVariantIconSide} * kVariantIconSide * 4, kVariantIconSide,
            kVariantIconSide);
      cell->stroke_preview = cell_picture(library, category, cell->name, position, variant_stroke_preview_path,
                                          kStrokePreviewRows, kStrokePreviewColumns, false, passing);
      ++position;
    }
    end_progress();
    tbx_select_resource_file(kept_file);
    bool store = true;
    // The category comes back before the variant, since a variant number counts within its
    // category. The number is compared only then, so that it is checked against the restored
    // category.
    if (!pstring_equal(current_category_name, kept_category)) select_brush_category(kept_category, nullptr);
    if (current_variant_number != kept_number) store = select_variant_by_number(kept_number);
    set_recording_suspended(kept_suspended);
    // When the kept variant could not be chosen again, the list is shown but not stored, and the
    // next fill builds it afresh.
    if (store) cache->Store(key, selector->cells);
  }
  // Cells copied from the cache arrive without a count, so it is taken here for both ways.
  selector->cell_count = static_cast<int32_t>(selector->cells.size());
  PStr255 remembered = {};
  // The remembered variant wins; without one, or when the list has no cell of that name, the first
  // cell is selected.
  if (!category_remembered_variant(remembered) || !selector->SelectCellByName(remembered)) selector->SetSelection(0);
  current_variant_number = selected_variant_number();
  selector->ApplySelection();
}

void refill_variant_selectors_of_category(const unsigned char* category) {
  for (CVariantSelector* selector : live_variant_selectors()) {
    if (!pstring_equal(selector->category_name, category)) continue;
    PStr255 name = {};
    // The name is copied because the refill deletes the cells. A name is kept rather than an
    // index, since the variant may sit elsewhere in the new list, and it is selected last because
    // the fill makes a selection of its own.
    pstring_copy(name, selector->GetCellName(selector->selected_index));
    fill_variant_list(selector, current_brush_library_name, category);
    selector->ApplyWorkspaceOrder();
    selector->SelectCellByName(name);
  }
}

CVariantSelector* get_variant_selector() {
  if (variant_selector_slot()) return variant_selector_slot();
  auto* selector = new CVariantSelector(true);
  // The slot is set before the fill, which ends in ApplySelection and from there comes back to
  // this function. With the slot still null, that call would make another selector, and so on
  // without end.
  variant_selector_slot() = selector;
  fill_variant_list(selector, current_brush_library_name, current_category_name);
  selector->ApplyWorkspaceOrder();
  return selector;
}

void choose_variant_by_index(int32_t index) {
  // Both -1 and 65535 have bit 15 set and stop here, while 0 to 32767 go on.
  if (index & 0x8000) return;
  CVariantSelector* selector = get_variant_selector();
  if (!selector || !selector->SetSelection(index)) return;
  apply_variant_selection(static_cast<int16_t>(index));
}
