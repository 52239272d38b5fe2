// Movies and frame stacks as the commands and menus see them.
#pragma once

#include <cstdint>
#include <string>

struct MovieCommandsState {
  uint8_t playing = 0;
  uint8_t clear_new_frames = 0;
};
MovieCommandsState& movie_commands_state();

uint8_t& movie_playing();
uint8_t movie_clear_new_frames();
// The movie commands 1 to 12 (5 and 8 unused).
void run_movie_command(int16_t command);
void play_movie();
void make_nozzle_from_movie();
void movie_first_frame();
void movie_previous_frame();
void movie_last_frame();
