#include "content/library_commands.h"

#include "app/text/pstring_helpers.h"
#include "content/gradients/gradient_library.h"
#include "content/image_portfolio.h"
#include "content/pattern_capture.h"
#include "effects/current_gradient.h"
#include "content/papers/paper_library.h"
#include "content/papers/paper_selector.h"
#include "selection/library/library_choice.h"

LibraryCommandsState& library_commands_state() {
  static LibraryCommandsState state;
  return state;
}

void set_paper(int16_t value) { library_commands_state().paper = value; }


void reload_paper_libraries() {
  paper_library_changed();
  rebuild_paper_catalog();
}

void capture_pattern(int16_t) { capture_pattern_dialog(false); }

void define_pattern(int16_t) { toggle_pattern_mode(false); }

void* pattern_library_from() { return nullptr; }

void* pattern_library_to() { return nullptr; }

void* nozzle_library_from() { return nullptr; }

void* nozzle_library_to() { return nullptr; }

void refresh_kind_selector(int16_t mover_kind) {
  // The weave, look, pattern and nozzle libraries have no interface of their own yet: nothing of
  // theirs shows what a mover changed.
  switch (mover_kind) {
    case 1: reload_paper_libraries(); break;
    case 2: refresh_selection_library_view(true); break;
    case 5: refresh_image_portfolio_list(); break;
    case 6: {
      // The icons follow the moved gradients; the current gradient is chosen again afterwards.
      PStr255 kept = {};
      pstring_copy(kept, current_gradient_name());
      rebuild_gradient_icons();
      select_gradient_by_name(kept);
      gradient_library_changed(true);
      break;
    }
    default: break;
  }
}
