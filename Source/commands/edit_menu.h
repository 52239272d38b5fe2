// The Edit menu's Undo and Redo items, each naming the operation it would take back or do again,
// the paste commands' enabled state and the Fade condition.
#pragma once

#include <optional>
#include <string>

struct UndoRecord;

// The condition that governs Fade.
constexpr int16_t kFadeCondition = 102;

// What the clipboard lets the two paste commands do now: "Paste In New Image" takes only a
// picture of the program's own clipboard, "Paste Normal" whatever the clipboard holds, and in a
// text being edited only text. Unset where the clipboard has no say (Paste Normal without a
// document): the item keeps the state its conditions give it.
struct PasteItemStates {
  std::optional<bool> in_new_image;
  std::optional<bool> normal;
};
PasteItemStates paste_item_states();

// Items 1 (Undo) and 2 (Redo) of the Edit menu, "Paste In New Image" and "Paste Normal", and the
// Fade condition. While a plug-in holds a list at its newest record, that list offers nothing.
void update_edit_menu();
// The name an Edit menu item shows for a record: its plug-in's name, its own operation name, or
// the menu string of its operation number.
std::wstring undo_operation_name(const UndoRecord& record, bool for_redo);
