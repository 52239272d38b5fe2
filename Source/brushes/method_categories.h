// Brush methods are chosen in two steps on the brush controls: a method category ("Brush
// Method", control 55), then one method of that category ("Brush Submethod", control 86). The two
// choices are program-wide; the stroke code, the tools and the brush engine ask which category
// the current brush's method belongs to. Also the other direction (a method shown as its
// category and index) and the session commands that set the method.
#pragma once

#include <cstdint>

struct LegacyPopup;
struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kMethodCategoryCount = 10;
constexpr int16_t kMethodCategoryCloning = 5;
constexpr int16_t kMethodCategoryPlugin = 9;
constexpr int16_t kBrushMethodControl = 55;
constexpr int16_t kBrushSubmethodControl = 86;
constexpr int16_t kBrushMethodMenu = 192;
constexpr int16_t kFirstSubmethodMenu = 2150;
constexpr int16_t kPluginMethodsMenuId = 2159;
constexpr int16_t kMethodSetting = 3;
constexpr int16_t kPluginMethodOpcode = 287;

// 0 to 9; 1 at start.
extern int16_t current_method_category;
// The method's place in its category's list; 0 at start.
extern int16_t current_submethod_index;

int16_t get_method_category();
// Store the choice and show it in the controls bound to 55 and 86 (not redrawn at once).
void set_method_category(int16_t category);
void set_method_subcategory(int16_t index);

// The methods of a category in pop-up order (none for the plug-in category); count receives
// their number.
const int16_t* category_methods(int16_t category, int16_t* count);
// The method that a category and an index name: 100 + index for plug-in methods; -1 when the
// category is out of range or the index lies beyond its list.
int16_t method_for_choice(int16_t category, int16_t index);
// The category and index that show a method: the first list that holds it; a mask method shows
// as the category-1 method it corresponds to; 100 and above is category 9.
void method_choice_of(int16_t method, int16_t* category, int16_t* index);
// The category a method belongs to without changing the choices.
int16_t method_category_of(int16_t method);
// The subtractive, density and marker methods.
bool method_is_subtractive(int16_t method);

// Sets both choices from a method and shows them in the controls bound to 55 and 86. Returns the
// category.
int16_t set_method_controls(int16_t method);
// Brings both pop-ups in step with the choices and the current brush, then applies the method
// without recording it; 0 when no palette carries the submethod pop-up.
int16_t sync_method_controls();
void refresh_method_controls();
// The second step of "Set Brush Submethod": the method of the current category and index.
int16_t apply_method_index_choice();

// The preparation procedures of the two pop-ups.
void prepare_brush_method_popup(LegacyPopup* popup);
void prepare_brush_submethod_popup(LegacyPopup* popup);
// "Set Brush Method" after the category was stored: index 0 and the category's menu.
void choose_method_category();
// The method the choices give goes into the current brush, the engine and the recording
// sessions, and the controls that depend on it follow.
void apply_method_change();
// Records the current brush's method into the recording sessions: a plug-in method by its
// plug-in's name, as method 2 when no plug-in implements it.
void record_current_method();

// The session commands "method" (setting 3) and "plugin_method" (opcode 287).
bool method_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool plugin_method_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
