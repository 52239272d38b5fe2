// The brush library as the commands reach it: variants, categories, looks, the library itself,
// the recorded strokes and the selectors of categories and variants.
#pragma once

#include <cstdint>
#include <string>


struct BrushLibraryCommandsState {
  int16_t brush_look = 0;
  int16_t brush_method = 0;
  int16_t brush_submethod = 0;
  uint8_t look_selected = 0;
  std::string library_name;
  int16_t committed_brush_method = 0;
  int16_t committed_brush_submethod = 0;
};
BrushLibraryCommandsState& brush_library_commands_state();

void set_brush_look(int16_t value);
void set_brush_method(int16_t value);
void set_brush_submethod(int16_t value);
uint8_t look_selected();
uint8_t auto_build_brush();
void capture_brush_category();
void copy_brush_variant();
void delete_brush_variant();
void edit_brush_look();
void export_brush_look();
void import_brush_look();
void load_brush_library();
void open_brush_looks_library();
void open_default_looks_library();
void save_brush_look();
void save_brush_variant();
void save_recorded_stroke();
void set_default_brush_variant();
void rebuild_brush_category_list();
void rebuild_brush_variant_list();
// With the Option bit all variants of the library, else the current one.
void restore_brush_variants(int16_t modifiers);
// True when a library was chosen; its name fills the text.
bool choose_brush_library_to_import(unsigned char* name, int16_t flag);
void commit_brush_method();
void commit_brush_submethod();
