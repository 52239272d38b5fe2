#include "palettes/function_key_texts.h"

#include <cstring>

#include "content/contents_manager.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

// The resource of a key in the current resource file, made when missing; null when it cannot be.
TbxHandle key_resource(int16_t id) {
  TbxHandle r = tbx_find_resource_in_current_file(kFunctionKeyType, id);
  if (r && tbx_resource_data_size(r) == static_cast<int32_t>(sizeof(FunctionKeyTexts))) {
    tbx_load_resource_data(r);
    return r;
  }
  TbxHandle fresh = tbx_alloc_handle(static_cast<int32_t>(sizeof(FunctionKeyTexts)));
  if (!fresh) return nullptr;
  static const unsigned char kNoName[1] = {0};
  tbx_add_resource_to_file(fresh, kFunctionKeyType, id, kNoName);
  if (tbx_last_resource_result() != 0) {
    tbx_free_handle(fresh);
    return nullptr;
  }
  // The short or damaged one goes only now that its replacement is in the file.
  if (r) {
    tbx_detach_resource(r);
    tbx_free_handle(r);
  }
  return fresh;
}

}  // namespace

FunctionKeyTexts* function_key_texts() {
  static FunctionKeyTexts table[kFunctionKeyCount];
  return table;
}

void clear_function_keys() {
  for (int16_t key = 0; key < kFunctionKeyCount; ++key) function_key_texts()[key] = FunctionKeyTexts{};
}

void load_function_keys() {
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(preference_resource_file());
  for (int16_t key = 0; key < kFunctionKeyCount; ++key) {
    TbxHandle r = tbx_find_resource_in_current_file(kFunctionKeyType, static_cast<int16_t>(key + 1));
    if (!r) continue;
    tbx_load_resource_data(r);
    FunctionKeyTexts& texts = function_key_texts()[key];
    if (*r && tbx_get_handle_size(r) >= static_cast<int32_t>(sizeof texts)) std::memcpy(&texts, *r, sizeof texts);
    // A length byte past its string's room would read beyond it.
    for (auto& text : texts.texts)
      if (text[0] >= kFunctionKeyTextBytes) text[0] = kFunctionKeyTextBytes - 1;
  }
  tbx_select_resource_file(saved);
}

void copy_function_keys_out(ShortcutPreferences* record) {
  if (!record) return;
  for (int16_t key = 0; key < kFunctionKeyCount; ++key) record->keys[key] = function_key_texts()[key];
  record->flags = 1;
}

void store_function_keys(const ShortcutPreferences* record) {
  if (!record) return;
  const int16_t saved = tbx_selected_resource_file();
  const int16_t file = preference_resource_file();
  tbx_select_resource_file(file);
  for (int16_t key = 0; key < kFunctionKeyCount; ++key) {
    function_key_texts()[key] = record->keys[key];
    TbxHandle r = key_resource(static_cast<int16_t>(key + 1));
    // Without room for the block the changes made so far are written, and the rest waits.
    if (!r || !*r) break;
    std::memcpy(*r, &record->keys[key], sizeof record->keys[key]);
    tbx_mark_resource_changed(r);
    tbx_save_resource(r);
  }
  tbx_flush_resource_file(file);
  tbx_select_resource_file(saved);
}

void prepare_shortcut_preferences(ShortcutPreferences& record) { copy_function_keys_out(&record); }

void apply_shortcut_preferences(const ShortcutPreferences& record) { store_function_keys(&record); }
