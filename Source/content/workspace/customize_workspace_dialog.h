// The Customize Workspace dialog: the workspace pop-up with its new and delete buttons, the
// import and export buttons, the tree of the workspace's elements with the list of the chosen
// element's children, the name field that renames the chosen row and the preview of it. It is
// modal with an event loop of its own; order, visibility and names changed in it reach the
// workspace's file at Done, while a change of workspace takes effect at once. There is no
// Cancel: Escape, Return and Enter all act as Done. Interface thread only, one dialog at a time.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_dialog.h"
#include "TbxEventRecord.h"

class CWSMElement;
class CWSMPreviewArea;
class CWSMIconButton;

constexpr int16_t kCustomizeWorkspaceDialog = 122;
constexpr int16_t kCustomizeWorkspacePopupMenu = 209;
constexpr int16_t kNewWorkspaceIcon = 790;
constexpr int16_t kDeleteWorkspaceIcon = 791;
constexpr int16_t kDeleteWorkspaceAlert = 500;

// The items of the dialog.
constexpr int16_t kWorkspaceDoneItem = 1;
constexpr int16_t kWorkspaceImportItem = 2;
constexpr int16_t kWorkspaceExportItem = 3;
constexpr int16_t kWorkspaceFrameItem = 4;
constexpr int16_t kWorkspaceTreeItem = 5;
constexpr int16_t kWorkspaceListItem = 6;
constexpr int16_t kWorkspacePreviewItem = 7;
constexpr int16_t kWorkspaceNameItem = 8;
constexpr int16_t kWorkspacePopupItem = 11;
constexpr int16_t kWorkspaceNewItem = 12;
constexpr int16_t kWorkspaceDeleteItem = 13;

// The name field bound to the element chosen in the list: what is typed there becomes the
// element's name when the field is committed (Tab, Done, another choice).
class ElementNameField {
 public:
  using ChangeCallback = void (*)(CWSMElement* element);
  // Takes the item's handle and rectangle; the field starts disabled, bound to nothing.
  void Attach(TbxDialogPtr dialog, int16_t item);
  void Commit();
  void Detach();
  // Binds the element (none: nothing), the field enabled only for one that can be renamed, and
  // shows its name.
  void Bind(CWSMElement* element);
  void SetChangeCallback(ChangeCallback callback) { callback_ = callback; }
  CWSMElement* Element() const { return element_; }
  TbxDialogPtr Dialog() const { return dialog_; }

 private:
  void SetEnabled(bool enabled);

  TbxDialogPtr dialog_ = nullptr;
  int16_t item_ = 0;
  void* handle_ = nullptr;
  ShortRect rect_{};
  CWSMElement* element_ = nullptr;
  ChangeCallback callback_ = nullptr;
};

// The command: runs the dialog, then gives the user back the brush library and category that
// were current before it (also when the dialog is left through an exception).
void run_customize_workspace_dialog();
// Frees the workspace pop-up's menu that the first run loaded; a later run loads it again.
void release_customize_workspace_menu();
bool workspace_dialog_filter(TbxDialogPtr dialog, TbxEventRecord* event, int16_t* item);
void workspace_dialog_draw_item(TbxDialogPtr dialog, int16_t item);
// The dialog's widgets, made on first use and kept until the program ends.
CWSMPreviewArea* workspace_preview_area();
CWSMIconButton* new_workspace_button();
CWSMIconButton* delete_workspace_button();
// The open dialog's name field.
ElementNameField& workspace_name_field();
// A renamed element shows its new name in the tree and in the list.
void on_element_name_changed(CWSMElement* element);
