// Quitting: request_quit asks every part that can refuse and saves what must survive; the
// shutdown list then deletes the program-wide objects in a fixed order, after the run loop and
// from the emergency handler alike.
#pragma once

#include <cstdint>
#include <functional>

bool request_quit();
// The quit nobody may be there to answer (a quit signal, the display going away): every changed
// document is kept as a recovery copy first, then the quit runs as request_quit does, closing the
// documents without asking and logging the alerts it raises. When a copy cannot be written the
// documents are asked about after all, as by request_quit, rather than lost.
bool request_unattended_quit();
bool save_user_state();
void save_preference_resources();
// The shutdown list; the contents manager's deletion result.
bool emergency_shutdown();

// One item of the shutdown list: what it deletes, and the procedure that deletes it and clears
// the global that held it. Items whose area keeps no program-wide object in this build have no
// procedure and are passed over.
struct ShutdownStep {
  const char* name;
  bool (*run)();
};
constexpr int kShutdownStepCount = 25;
extern const ShutdownStep kShutdownSteps[kShutdownStepCount];

// Watching the shutdown as it runs (the name of each item that ran, in order).
void set_shutdown_observer(std::function<void(const char* step)> observer);

// The busy flags that refuse a quit.
struct QuitRefusalFlags {
  uint8_t movieBusy = 0;
  uint8_t documentWindowBusy = 0;
};
QuitRefusalFlags& quit_refusal_flags();
// The File menu, disabled as a whole, means a modal state: no quit then.
bool file_menu_disabled();

// The saved x87 control word, reloaded when the program quits.
uint16_t& saved_fpu_control_word();
