#include "files/movies/frame_stack_names.h"

#include "document/tree/canvas.h"
#include "files/movies/movie_frames.h"

std::string frame_stack_display_name(const MovieRecord* stack) {
  if (!stack) return {};
  const std::string& path = stack->path;
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void set_current_frame_stack(MovieRecord* stack) { current_movie = stack; }

void close_canvas_movie(canvas* c) {
  MovieRecord* m = c ? c->frame_stack : nullptr;
  if (!m) return;
  movie_close_file(m);
  if (current_movie == m) current_movie = nullptr;
  c->frame_stack = nullptr;
  delete m;
}
