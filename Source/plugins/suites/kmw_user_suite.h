// "AI KMW User Suite": what a plug-in's own modal dialog needs so that the rest of the program
// keeps working behind it.
#pragma once

#include <cstdint>

#include "tbx_dialog.h"
#include "TbxEventRecord.h"

struct UndoRecord;

struct KmwUserSuite {
  int32_t (*kmwHandleDialogEventEx)(const TbxEventRecord* event, TbxDialogPtr dialog, int16_t* command,
                                    int32_t* flags);
  int32_t (*kmwBeginModal)(uint8_t remember_undo);
  int32_t (*kmwEndModal)();
  int32_t (*kmwSelectBrushTool)();
  int32_t (*kmwRestoreToolCursor)();
};

void fill_kmw_user_suite(KmwUserSuite& suite);

// The current document's newest undo and redo records while a plug-in's modal dialog runs.
struct PluginModalState {
  UndoRecord* undo_mark = nullptr;
  UndoRecord* redo_mark = nullptr;
};
PluginModalState& plugin_modal_state();

int32_t kmwHandleDialogEventEx(const TbxEventRecord* event, TbxDialogPtr dialog, int16_t* command, int32_t* flags);
int32_t kmwBeginModal(uint8_t remember_undo);
int32_t kmwEndModal();
