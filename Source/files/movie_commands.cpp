#include "files/movie_commands.h"

#include "app/dialogs/feature_availability.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"

MovieCommandsState& movie_commands_state() {
  static MovieCommandsState state;
  return state;
}

uint8_t& movie_playing() { return movie_commands_state().playing; }

uint8_t movie_clear_new_frames() { return movie_commands_state().clear_new_frames; }

void run_movie_command(int16_t command) {
  static const char* const kNames[] = {nullptr, "Add Frames", "Delete Frames", "Erase Frames", "Go To Frame", nullptr,
                                      "Clear New Frames", "Insert Movie", nullptr, "Apply Script To Movie",
                                      "Apply Brush Stroke To Movie", "Set Grain Position", "Set Movie Clone Source"};
  if (command < 1 || command > 12 || !kNames[command]) return;
  report_feature_unavailable(kNames[command]);
}

void play_movie() {
  report_feature_unavailable("Play Movie");
}

void make_nozzle_from_movie() {
  report_feature_unavailable("Make Nozzle From Movie");
}

void movie_first_frame() {
  report_feature_unavailable("First Frame");
}

void movie_previous_frame() {
  report_feature_unavailable("Previous Frame");
}

void movie_last_frame() {
  report_feature_unavailable("Last Frame");
}
