// Running the program: pre-initialisation, start-up, the run loop and the shutdown list.
#pragma once

#include <cstdint>

#include "app/frame/app_services.h"
#include "app/frame/main_window_handlers.h"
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

// The start-up mode handed to the contents manager and the splash screen: 2 a normal start; with
// Shift held the button the user picks in alert 320.
constexpr int16_t kNormalStartupMode = 2;
constexpr int16_t kStartupModeAlert = 320;
// The start-up mode the content manager begins in: normal, unless Shift is held and alert 320
// asks (its answer is the mode).
int16_t startup_reset_choice();
int16_t startup_mode();
// Whether Shift is held as the program starts (replaceable so that a start with Shift can be
// watched).
using ShiftHeldProc = bool (*)();
void set_shift_held_proc(ShiftHeldProc proc);
// What start-up shows once it is done: the welcome pages when the preference asks (replaceable,
// so that runs under test are not held by that modal window unless they ask for it).
using StartupWelcomeProc = void (*)();
void set_startup_welcome_proc(StartupWelcomeProc proc);

// The pattern table: the patterns of 'TAP#' 1, behind its 16-bit count; null without it.
const uint8_t* pattern_table();
// Loads 'TRSL' 10000 into the core library's translation table; false (default table kept)
// when the resource is absent or refused.
bool load_translation_table();

// The window-frame metrics, eighteen slots of 16-bit values read by the layout code.
constexpr int kFrameMetricCount = 18;
int32_t* frame_metrics();
// The height of a window's title bar with its sizing frame, as start-up measured it (slot 17 of
// the frame metrics); 0 before.
int16_t title_bar_height();

// True when the start-up succeeded (the run loop ran); the shutdown list runs either way.
bool run_program();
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

// How start-up failures reach the user: item `item` of string list `list` as an error alert,
// and on standard error, with its "^3" filled with `name` (the file it names; null when none).
// Replaceable so that a failing start can be watched.
using StartupMessageProc = void (*)(int16_t list, int16_t item, const unsigned char* name);
void set_startup_message_proc(StartupMessageProc proc);
void show_startup_message(int16_t list, int16_t item, const unsigned char* name);

// The File menu ("MenuFile|File"), once the menu bars are built; null before.
TbxMenuHandle file_menu_handle();
void set_file_menu_handle(TbxMenuHandle menu);

