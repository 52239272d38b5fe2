#include "brushes/brush_library_commands.h"

#include "app/files/preferences.h"
#include "app/dialogs/feature_availability.h"
#include "commands/menu_conditions.h"
#include "paint/paint_commands.h"

BrushLibraryCommandsState& brush_library_commands_state() {
  static BrushLibraryCommandsState state;
  return state;
}

void set_brush_look(int16_t value) { brush_library_commands_state().brush_look = value; }

void set_brush_method(int16_t value) { brush_library_commands_state().brush_method = value; }

void set_brush_submethod(int16_t value) { brush_library_commands_state().brush_submethod = value; }

uint8_t look_selected() { return brush_library_commands_state().look_selected; }

uint8_t auto_build_brush() { return preference_record().auto_build_brush; }

void capture_brush_category() {
  report_feature_unavailable("Capture Brush Category");
}

void copy_brush_variant() {
  report_feature_unavailable("Copy Variant");
}

void delete_brush_variant() {
  report_feature_unavailable("Delete Variant");
}

void edit_brush_look() {
  report_feature_unavailable("Edit Look");
}

void export_brush_look() {
  report_feature_unavailable("Export Look");
}

void import_brush_look() {
  report_feature_unavailable("Import Look");
}

void load_brush_library() {
  report_feature_unavailable("Load Brush Library");
}

void open_brush_looks_library() {
  report_feature_unavailable("Look Library");
}

void open_default_looks_library() {
  report_feature_unavailable("Default Look Library");
}

void save_brush_look() {
  report_feature_unavailable("Save Look");
}

void save_brush_variant() {
  report_feature_unavailable("Save Variant");
}

void save_recorded_stroke() {
  report_feature_unavailable("Save Stroke");
}

void set_default_brush_variant() {
  report_feature_unavailable("Set Default Variant");
}

void rebuild_brush_category_list() {
  report_feature_unavailable("Brush Categories");
}

void rebuild_brush_variant_list() {
  report_feature_unavailable("Brush Variants");
}

void restore_brush_variants(int16_t) {
  report_feature_unavailable("Restore Variant");
}

bool choose_brush_library_to_import(unsigned char*, int16_t) {
  report_feature_unavailable("Import Brush Library");
  return false;
}

void commit_brush_method() { brush_library_commands_state().committed_brush_method = brush_library_commands_state().brush_method; }

void commit_brush_submethod() { brush_library_commands_state().committed_brush_submethod = brush_library_commands_state().brush_submethod; }
