// What the interface calls a frame stack and which one is current.
#pragma once

#include <string>

struct MovieRecord;

// The file name of the frame stack's path, without its folders.
std::string frame_stack_display_name(const MovieRecord* stack);
// The movie the current document shows (null: none), which the frame commands work on; without
// one the frame-stack window closes.
void set_current_frame_stack(MovieRecord* stack);
