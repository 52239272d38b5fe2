// The handler records of the program's windows: one record of procedures per window, hung on
// the window as its program object and linked into one circular list whose head is the
// background record. The list order is the program's own window order, front to back.
#pragma once

#include <cstdint>

#include "tbx_menu.h"
#include "tbx_region.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"

class canvas;
struct WindowHandlerRecord;

// Window kinds and their flag words.
constexpr uint32_t kWindowKindBackground = 1;
constexpr uint32_t kWindowKindPlain = 2;
constexpr uint32_t kWindowKindFloating = 4;
constexpr uint32_t kWindowKindDocument = 8;
constexpr uint32_t kWindowKindDialog = 16;
constexpr uint32_t kWindowKindPopup = 256;
constexpr uint32_t kWindowKindColourSet = 0x20000;
constexpr uint32_t kWindowKindMovie = 0x100000;
constexpr uint32_t kWindowKindPalette = 0x80000000u;

// Results of a cursor-region procedure.
constexpr int16_t kCursorRegionNone = 0;
constexpr int16_t kCursorRegionGiven = 1;
constexpr int16_t kCursorRegionGivenStop = 2;

using ListInsertAfterProc = void (*)(WindowHandlerRecord* self, WindowHandlerRecord* position, WindowHandlerRecord* item);
using ListRemoveProc = void (*)(WindowHandlerRecord* self, WindowHandlerRecord* item);
using ListMakeEmptyProc = void (*)(WindowHandlerRecord* self, WindowHandlerRecord* item);
using ListIsEmptyProc = bool (*)(WindowHandlerRecord* self, WindowHandlerRecord* head);
using ListCountProc = int32_t (*)(WindowHandlerRecord* self, WindowHandlerRecord* head);
using AttachProc = void (*)(WindowHandlerRecord* self, TbxWindowRecord* window);
using RecordProc = void (*)(WindowHandlerRecord* self);
using EventProc = void (*)(WindowHandlerRecord* self, const TbxEventRecord* event);
using CursorRegionProc = int16_t (*)(WindowHandlerRecord* self, ShortPoint local, bool under_mouse,
                                     TbxRgnHandle mouse_region);
using ShowHideProc = void (*)(WindowHandlerRecord* self, bool show);
using ShowProc = bool (*)(WindowHandlerRecord* self);
using ItemHitProc = void (*)(WindowHandlerRecord* self, int16_t item, const TbxEventRecord* event);

struct WindowHandlerRecord {
  WindowHandlerRecord* next = nullptr;
  WindowHandlerRecord* previous = nullptr;
  uint32_t kindFlags = 0;
  ListInsertAfterProc insertAfter = nullptr;
  ListRemoveProc remove = nullptr;
  ListMakeEmptyProc makeEmpty = nullptr;
  ListIsEmptyProc isEmpty = nullptr;
  ListCountProc count = nullptr;
  TbxWindowRecord* window = nullptr;
  int32_t referenceId = 0;
  uint8_t shown = 0;
  uint8_t savedVisible = 0;      // the shown state before the floating windows were hidden as a group
  uint8_t hideWithPalettes = 0;  // goes and comes back with the floating windows as a group
  AttachProc attach = nullptr;
  RecordProc forget = nullptr;
  EventProc update = nullptr;
  EventProc activate = nullptr;
  EventProc click = nullptr;
  EventProc mouseUp = nullptr;
  EventProc idleOverContent = nullptr;
  CursorRegionProc cursorRegion = nullptr;
  RecordProc close = nullptr;
  EventProc drag = nullptr;
  EventProc grow = nullptr;
  EventProc zoom = nullptr;
  int16_t menuItem = 0;
  uint8_t shownByMenu = 0;
  uint8_t kindByte = 0;
  TbxMenuHandle menu = nullptr;
  ShowHideProc showOrHide = nullptr;
  ShowProc show = nullptr;
  ItemHitProc itemHit = nullptr;
  canvas* document = nullptr;  // a document window's canvas
};

// The list head, made at pre-initialisation and kept for the whole run.
WindowHandlerRecord* background_record();
void init_background_record();

void set_window_handlers_for_kind(WindowHandlerRecord* record, uint32_t kind);
WindowHandlerRecord* get_window_handlers(TbxWindowRecord* window);
bool window_has_flag(const WindowHandlerRecord* record, uint32_t bits);
// A document window is one with an edit area.
bool is_document_window(TbxWindowRecord* window);
// The frontmost document window of the layer's window list, or null.
TbxWindowRecord* find_front_document_window();
// From the front, up to the first document window: the last floating window passed, or null.
TbxWindowRecord* last_floating_window_above_documents();
// A document window whose view has the first byte of its view-state record set (a scroll then
// repaints margins and overlays, and the magnifier leaves Ctrl+Shift clicks to zooming).
bool document_window_flag_set(TbxWindowRecord* window);

// The default procedures.
void attach_window(WindowHandlerRecord* record, TbxWindowRecord* window);
void attach_window_clearing_menu_item(WindowHandlerRecord* record, TbxWindowRecord* window);
void attach_document_window(WindowHandlerRecord* record, TbxWindowRecord* window);
void forget_record(WindowHandlerRecord* record);
void drag_window(WindowHandlerRecord* record, const TbxEventRecord* event);
bool show_window_record(WindowHandlerRecord* record);
void hide_window_record(WindowHandlerRecord* record);
// Moves the record right behind the list's first record (the second place).
void move_record_to_second_place(WindowHandlerRecord* record);

// The record the dispatcher treats as the front one; forget_record clears it.
WindowHandlerRecord*& front_handler_record();

// The limit rectangle of window drags.
constexpr ShortRect kDragLimitRect{-16000, -16000, 16000, 16000};
