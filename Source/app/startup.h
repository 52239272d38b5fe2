// Running the program: pre-initialisation, start-up, the run loop and the shutdown list.
#pragma once

#include <cstdint>

#include "main_window_handlers.h"
#include "tbx_menu.h"

struct StartupGlobals {
  uint8_t startingUp = 0;      // from the entry of run_program until start_up succeeded
  uint8_t programRunning = 0;  // read by the idle code
  uint8_t mmx = 0;             // processor features, copied into the core library's settings
  uint8_t secondProcessorFlag = 0;
  int16_t programResourceFile = -1;
  int16_t applicationResourceFile = -1;
  int16_t applicationVolume = 0;
  int32_t applicationFolderId = 0;
  ShortRect limitRect{};
  TbxWindowRecord* popupWindow = nullptr;
};
StartupGlobals& startup_globals();

// The window-frame metrics, eighteen slots of 16-bit values read by the layout code.
constexpr int kFrameMetricCount = 18;
int32_t* frame_metrics();

void run_program();
void pre_initialise();
bool start_up();
void report_tile_engine_error(int16_t code, const unsigned char* text);

WindowHandlerRecord* popup_handler_record();
TbxWindowRecord** active_popup_window_slot();

// One step of the initialisation chain: a failure shows item `message` of string list 9876
// (none when 0) and ends the start-up.
struct InitChainStep {
  const char* name;
  int16_t message;
  bool (*run)();
};
constexpr int16_t kStartupMessageList = 9876;
constexpr int kInitChainStepCount = 9;
extern const InitChainStep kInitChain[kInitChainStepCount];
// Runs the steps in order; false at the first that fails, after its message.
bool run_initialisation_chain(const InitChainStep* steps, int count);

// How start-up failures reach the user: item `item` of string list `list` as an error alert.
// Replaceable so that a failing start can be watched.
using StartupMessageProc = void (*)(int16_t list, int16_t item);
void set_startup_message_proc(StartupMessageProc proc);
void show_startup_message(int16_t list, int16_t item);

// The tablet, made at start-up and deleted when the program quits.
bool create_tablet();
void delete_tablet();
bool tablet_present();

// The File menu ("MenuFile|File"), once the menu bars are built; null before.
TbxMenuHandle file_menu_handle();
void set_file_menu_handle(TbxMenuHandle menu);

// The program goes to the background / comes back to the front (the clipboard bridge's
// operations 3 and 4).
void app_suspend();
void app_resume(bool clipboard_changed);
