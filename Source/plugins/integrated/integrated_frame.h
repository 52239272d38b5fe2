// What the plug-ins compiled into the program share: their suite tables and the acquiring and
// releasing of them, the globals block the host keeps for them between calls, the registration
// of a dynamic-layer kind, the reload cursor check, and the dispatch of a dynamic-layer plug-in's
// selectors by exact name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "plugins/plugin_host.h"
#include "plugins/plugin_selectors.h"
#include "plugins/suites/art_material_suite.h"
#include "plugins/suites/basic_suite.h"
#include "plugins/suites/block_suite.h"
#include "plugins/suites/floater_suite.h"
#include "plugins/suites/kmw_user_suite.h"
#include "plugins/suites/picture_suite.h"
#include "tbx_basics.h"

// The record a plug-in registers a dynamic-layer kind with.
using FloaterRegistration = KmwFloaterInfo;

// One row of a plug-in's suite table; a null receiver makes the row inert.
struct SlicePackSuite;

struct PluginSuiteEntry {
  const char* name;
  int32_t version;
  const void** receiver;
};

// In table order; the first failure stops and is returned (the rows before it stay acquired).
int32_t acquire_plugin_suites(const BasicSuite* basic, const PluginSuiteEntry* table, size_t rows);
// Releases the rows that hold a suite; with clear each pointer goes back to null once released.
int32_t release_plugin_suites(const BasicSuite* basic, const PluginSuiteEntry* table, size_t rows, bool clear);

// The globals block of the four-suite dynamic-layer plug-ins: their suites in table order.
struct FloaterPluginGlobals {
  const BlockSuite* block = nullptr;
  const FloaterSuite* floater = nullptr;
  const PictureSuite* picture = nullptr;
  const KmwUserSuite* user = nullptr;
  const ArtMaterialSuite* art_material = nullptr;  // only for the plug-ins that paint with materials
  const SlicePackSuite* pack = nullptr;  // only for the plug-ins that export web images
};

// What a dynamic-layer plug-in tells its frame: how it registers, which discipline its suites
// follow, and its selector handlers (a null handler answers 0).
struct FloaterPluginTraits {
  const char* identifier;  // at most 31 characters
  int32_t identifier_length;  // -1: the text's own length
  const char* ui_key;      // the menu text's key
  int16_t picture_id;      // its 'PICH' picture
  bool per_call_suites;    // acquired around every call, else from Startup to Shutdown
  bool cursor_check;       // keeps the busy cursor and exits when it is gone on reload
  bool restores_on_reload;  // a per-call plug-in that still restores its pointers on reload
  bool clears_on_release;
  int32_t (*menu_hit)(PluginMessage* message);
  int32_t (*options)(PluginMessage* message);
  int32_t (*render)(PluginMessage* message);
  int32_t (*update_rect)(PluginMessage* message);
  // Where the art material suite goes into the suite table; -1: the plug-in does not use it.
  int8_t art_material_row = -1;
  // Registers the plug-in's kinds itself (a plug-in with more than one), instead of the one kind.
  int32_t (*register_kinds)() = nullptr;
  int32_t (*undo_redo)(PluginMessage* message) = nullptr;
  int32_t (*resize)(PluginMessage* message) = nullptr;
  bool shutdown_returns_release = false;
  // Also acquires "KMW Brisal Pack Suite", after the others.
  bool uses_pack_suite = false;
};

// The message of the dynamic-layer selectors past the host's words.
struct FloaterSelectorMessage {
  PluginMessage head;
  cruiser_plugin* layer = nullptr;  // Menu Hit: receives the new layer
  const ShortRect* rect = nullptr;
  ShortRect* answer = nullptr;
};

constexpr char kNoCursorMessage[] = "no cursor - plugin may be in use - exitting";
constexpr int16_t kPluginBusyCursor = 4;
constexpr uint32_t kPictureResourceType = 0x50494348;  // 'PICH'

// One dynamic-layer plug-in's frame: its suites, its globals block and its busy cursor, and the
// entry that dispatches the host's selectors to them.
class FloaterPluginFrame {
 public:
  explicit FloaterPluginFrame(const FloaterPluginTraits& traits);
  int32_t entry(const char* selector, void* message);

  FloaterPluginGlobals suites;
  FloaterPluginGlobals* globals_block = nullptr;
  TbxHandle busy_cursor = nullptr;

 private:
  int32_t acquire(const PluginMessage* m);
  int32_t release(const PluginMessage* m);
  int32_t startup(PluginMessage* m);
  int32_t reload(PluginMessage* m);
  int32_t dispatch(const char* selector, PluginMessage* m);

  const FloaterPluginTraits& traits_;
  PluginSuiteEntry table_[6];
  size_t rows_ = 4;
  int32_t calls_running_ = 0;  // of a plug-in whose suites are acquired around each call
};

// The render the tone-curve layers share: every row of the image under the layer, its top byte
// cleared, mapped byte by byte through the three tables into the layer. prepare runs once the
// row buffer exists. False (nothing written) for an empty layer or without a row buffer.
bool render_through_tables(const FloaterPluginGlobals& suites, cruiser_plugin* layer, const uint8_t* red,
                           const uint8_t* green, const uint8_t* blue, void (*prepare)() = nullptr);
// The answer of a layer whose pixels each depend on the pixel under them only: the changed
// rectangle within the layer, empty when it misses it.
int32_t answer_changed_part(const FloaterPluginGlobals& suites, FloaterSelectorMessage* message);
// The options dialog of a layer over a working copy of its record (made by copy_of), run by run
// with busy set, so that the layer does not render itself from its record meanwhile. When run
// says the record changed, the copy becomes the layer's (as an undo step named undo_name, when
// one is given); it is freed otherwise. What run said.
bool edit_layer_record_copy(const FloaterPluginGlobals& suites, cruiser_plugin* layer, bool& busy,
                            TbxHandle (*copy_of)(cruiser_plugin*), const char* undo_name,
                            const std::function<bool(TbxHandle copy)>& run);
// Swaps a stored record's fields between big-endian and native order.
int32_t swapped32(int32_t value);
int16_t swapped16(int16_t value);

// One event of a dynamic-layer plug-in's options dialog: Return and Enter give the OK item,
// Escape the cancel item, a hit in the dialog its item; the events the dialog does not take go
// through the host's modal handling, which gives the cancel item when the dialog must end. 0 for
// an event that gave no item; the event is left in event.
int16_t next_options_dialog_item(const KmwUserSuite* user, TbxDialogPtr dialog, int16_t ok_item, int16_t cancel_item,
                                 TbxEventRecord* event);

// Whether the user pressed the button to end a run that lasts until a press (rain). A quick
// click can come and go between two looks at the button, so a waiting press counts too.
bool press_ends_the_run();
// Takes the presses and releases that ended such a run, so that they do nothing else.
void take_the_ending_presses();
// Whether rain lays its next drop: it waits out the tick of the last one and goes on unless
// the user pressed meanwhile. Unpaced, a machine of today lays drops by the hundred between two
// looks of the eye and washes the layer out before anyone can press to stop it.
bool rain_goes_on();

// Registers one dynamic-layer kind of the plug-in being started: its menu text looked up by the
// key, its identifier (with its length, when that is not the text's) and its picture from the
// current resource file.
int32_t register_floater_kind(const FloaterSuite* floater, uint32_t kind, const char* ui_key, const char* identifier,
                              int16_t picture_id, uint32_t flags, int32_t identifier_length = -1);
