#include "files/movies/frame_stack_names.h"

#include "files/movies/frame_stack_window.h"
#include "files/movies/movie_frames.h"

std::string frame_stack_display_name(const MovieRecord* stack) {
  if (!stack) return {};
  const std::string& path = stack->path;
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void set_current_frame_stack(MovieRecord* stack) {
  current_movie = stack;
  // The window belongs to the current movie: a document without one has none.
  if (!stack) close_frame_stack_window();
}
