// The composite and depth methods shown for the current layer (the program-wide choices) and
// their application to that layer with undo and a session-script setting, as the Layers
// palette's pop-ups, the command table, the merge-mode data source and script playback use them;
// the method remembered for the selected shapes. Interface thread only.
#pragma once

#include <cstdint>

#include "composite_methods.h"
#include "scripts/script_registry.h"

constexpr int16_t kCompositeMethodSetting = 74;          // the session-script settings
constexpr int16_t kDepthMethodSetting = 128;
constexpr int16_t kFloaterCompositeMethodControl = 186;  // the palette controls of the choices
constexpr int16_t kFloaterCompositeDepthControl = 185;
constexpr int16_t kDepthMethodCount = 4;
constexpr int16_t kOpCompositeMethod = 2;                // the undo labels
constexpr int16_t kOpShapeComposite = 211;
constexpr int16_t kCompositeMethodMenu = 132;  // item = method + 1
// Menu 212 is the auto-painting style menu the brushes fill at run time.
constexpr int16_t kDepthMethodMenu = 217;
// Scripts before this version number the composite methods from 1.
constexpr int16_t kFirstScriptVersionCountingMethodsFromZero = 5;

int16_t composite_method_choice();  // 0..25
int16_t depth_method_choice();      // 0..3
int16_t shape_method_memo();        // 0..25

// False, keeping the choice, for a composite method outside 0..25 or a depth method outside 0..3.
bool store_composite_method_choice(int16_t value);
bool store_depth_method_choice(int16_t value);
void store_shape_method_memo(int16_t value);

// Without a current document, or for a method outside 0 to 25, nothing changes; otherwise the
// method becomes the choice (and the selected shapes' memo while a shape is current) and the
// controls of the choice show it.
void set_composite_method_choice(int16_t method);
// An image, watercolour, liquid-ink or dynamic current layer takes the choice, with one undo step
// for both its methods; a current shape, or a group of shapes only, gives the selected shapes the
// method in their flags. The document is marked changed and setting 74 recorded.
void apply_composite_method_to_current_layer();
// 0, changing nothing, for a method outside 0..3; the method unchanged without a canvas.
int16_t set_depth_method_choice(int16_t method);
// Only an image or dynamic current layer: its depth method, with undo and setting 128.
void apply_depth_method_to_current_layer();

// The set-up of the Layers palette's composite method pop-up ("Floater Composite Method") and
// depth method pop-up ("Floater Composite Depth"): the menu of the methods, its item the choice's.
struct LegacyPopup;
void composite_method_popup_item(LegacyPopup* popup);
void depth_method_popup_item(LegacyPopup* popup);
// The methods' menus those pop-ups share, given back once no pop-up shows them.
void release_method_menus();
// The pop-up shows the composite methods' menu with the method's item checked (the text
// palette's pop-up shares the menu with the Layers palette's).
void show_composite_method_menu(LegacyPopup* popup, int16_t method);

// "compositing_method" (setting 74, 0..26) and "depth_compositing_method" (setting 128, 0..4).
bool compositing_method_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool depth_compositing_method_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
