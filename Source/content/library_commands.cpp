/*
 * Forwards the commands to the paper, pattern and nozzle modules, keeping nothing itself but the
 * paper number.
 */
#include "content/library_commands.h"

#include "content/nozzle_selector.h"
#include "content/pattern_capture.h"
#include "content/pattern_selector.h"
#include "content/papers/paper_library.h"
#include "content/papers/paper_selector.h"

LibraryCommandsState& library_commands_state() {
  static LibraryCommandsState state;
  return state;
}

void set_paper(int16_t value) { library_commands_state().paper = value; }


// The libraries are marked as changed before the catalog is rebuilt from them.
void reload_paper_libraries() {
  paper_library_changed();
  rebuild_paper_catalog();
}

// The argument is ignored here and in define_pattern; both pass false.
void capture_pattern(int16_t) { capture_pattern_dialog(false); }

void define_pattern(int16_t) { toggle_pattern_mode(false); }

void* pattern_library_from() { return pattern_library_first_file(); }

void* pattern_library_to() { return pattern_library_second_file(); }

void* nozzle_library_from() { return nozzle_library_first_file(); }

void* nozzle_library_to() { return nozzle_library_second_file(); }
