/*
 * Keeps the process's one backend and creates the default on first use, so a backend set
 * beforehand prevents the environment from being consulted.
 */
#include "backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "headless/headless_backend.h"
#include "x11/x11_backend.h"

namespace plat {

namespace {
std::unique_ptr<Backend>& backend_slot() {
  static std::unique_ptr<Backend> backend;
  return backend;
}
}  // namespace

// The slot keeps ownership: the pointer is valid until set_backend replaces the backend, which
// destroys the old one.
Backend* current_backend() {
  auto& slot = backend_slot();
  if (!slot) slot = make_default_backend();
  return slot.get();
}

void set_backend(std::unique_ptr<Backend> backend) { backend_slot() = std::move(backend); }

std::unique_ptr<Backend> make_default_backend() {
  const char* forced = std::getenv("BRISAL_BACKEND");
  const char* display = std::getenv("DISPLAY");
  bool want_x11 = display && *display;
  if (forced && std::strcmp(forced, "headless") == 0) want_x11 = false;
  // Forcing x11 tries it even without DISPLAY, so display may be null below; a failed attempt
  // still ends in the headless backend.
  if (forced && std::strcmp(forced, "x11") == 0) want_x11 = true;
  if (want_x11) {
    if (auto x11 = x11::make_x11_backend(display)) return x11;
    std::fprintf(stderr, "brisal: cannot open the X display \"%s\"; running headless\n",
                 display ? display : "");
  }
  headless::Config config;
  // Without a display the program runs in real time; tests switch to virtual time themselves.
  config.virtual_clock = false;
  return std::make_unique<headless::HeadlessBackend>(config);
}

}  // namespace plat
