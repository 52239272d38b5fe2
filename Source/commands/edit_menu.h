// The Edit menu's Undo and Redo items: each names the operation the current document's newest
// undo or redo record would take back or do again.
#pragma once

#include <string>

struct UndoRecord;

// The condition that governs Fade.
constexpr int16_t kFadeCondition = 102;

// Brings items 1 (Undo) and 2 (Redo) of the Edit menu up to date, and the Fade condition with
// them; nothing while the Edit menu is not built. While a plug-in holds a list at its newest
// record, that list offers nothing.
void update_edit_menu();
// The name an Edit menu item shows for a record: its plug-in's name, its own operation name, or
// the string table's name of its operation number.
std::wstring undo_operation_name(const UndoRecord& record, bool for_redo);
