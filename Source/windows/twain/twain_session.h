// Bringing images in from scanners and cameras: the source manager "TWAIN_32.DLL" is loaded
// only while a command needs it; the user chooses the source once, and every acquisition opens
// the manager's default source, sets it up for one chunky, uncompressed RGB or grey image by
// memory transfer, and runs its own message loop until the image has arrived or the source's
// window closed.
#pragma once

#include <cstdint>

#include "windows/twain/twain_protocol.h"

constexpr int16_t kTwainIdentityList = 8;
constexpr int16_t kTwainUnsupportedAlert = 50;

struct TwainState {
  TwainIdentity application;
  TwainIdentity source;
  HWND parent = nullptr;
  uint8_t manager_open = 0;
  uint8_t source_open = 0;
  uint8_t acquiring = 0;
  uint8_t present = 0;  // the manager could be opened at start-up
  HMODULE library = nullptr;
  TwainEntry entry = nullptr;
};
TwainState& twain_state();

// At start-up: the application's identity and parent, and whether a manager is there.
void init_twain();
void select_twain_source();
void acquire_twain_image();

bool open_twain_manager();
void close_twain_manager();
bool choose_twain_source();
bool open_twain_source();
bool enable_twain_source();
void close_twain_source();
// Disables and closes the source, then closes the manager.
void end_twain_session();
