// The element tree of the Customize Workspace dialog and its preview list: the tree shows one
// row per element that its parent shows in the tree (libraries, brush libraries, portfolios),
// its containers opened on demand; choosing a row lists that element's children, each drawn by
// the element itself, where a click changes the child (its visibility box) and a drag moves it
// among its siblings, in the workspace's tree at once. Interface thread only; one dialog at a
// time, whose tree and list the list manager's callbacks reach through the current dialog.
#pragma once

#include <cstdint>
#include <map>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "content/workspace/workspace_dialog_widgets.h"
#include "QZStringUTF8.h"
#include "tbx_control.h"
#include "tbx_list.h"
#include "tbx_list_view.h"
#include "tbx_region.h"
#include "TbxWindowRecord.h"

class CWSMElement;
class CWSMRootElement;

struct TreeNode {
  CWSMElement* element = nullptr;  // the tree's, not the node's
  bool has_children = false;       // a container row
  uint32_t parent_id = 0;          // 0: a top-level row
  int16_t depth = 0;
};

// The preview list's cell drawing procedure, reached through the list definition.
constexpr int16_t kPreviewListDefinition = 1004;
constexpr uint32_t kTreeColumnProperty = 1;

class CWSMDialog {
 public:
  // The tree goes over tree_rect and the preview list over list_rect of the window (the
  // dialog's two list items); the preview area is the dialog's widget, not owned.
  CWSMDialog(TbxWindowRecord* window, const ShortRect& tree_rect, const ShortRect& list_rect,
             CWSMPreviewArea* preview_area = nullptr);
  // The Customize Workspace dialog over the workspace's tree: Run makes the window and its items.
  explicit CWSMDialog(CWSMRootElement* root);
  ~CWSMDialog();
  CWSMDialog(const CWSMDialog&) = delete;
  CWSMDialog& operator=(const CWSMDialog&) = delete;
  static CWSMDialog* Current();

  // Fills the tree afresh with the root's children and shows the top-level rows.
  void ShowTree(CWSMElement* root);
  // Empties the node map and adds every child of the root with its shown subtree.
  void AddRootNodes(CWSMElement* root);
  void AddElementNode(CWSMElement* element);
  void ShowTopNodes();
  void SetTreeCallbacks(TbxControlHandle tree);
  void AddTreeColumn(TbxControlHandle tree, const ShortRect& rect);
  // A press in the preview list: a drag moves the row, anything else is the row's click.
  int16_t ClickPreviewList(ShortPoint point, uint16_t modifiers);
  // True when the pointer left the row before the button went up.
  bool DragPreviewRow(ShortPoint point, const ShortRect& rect, int16_t row);

  // The list of the element's shown children; none for an element without any.
  void ShowPreviewList(CWSMElement* parent);
  void FreePreviewList();
  // The preview area shows the element (none: the empty preview).
  void ShowElement(CWSMElement* element);

  // Opens the dialog and runs it until Done: 1, or 0 when its template is missing.
  int16_t Run();
  // The named workspace becomes current (saving the one left) and the tree shows its elements.
  void LoadWorkspace(const TQZStringUTF8& name);
  CWSMRootElement* Root() const { return root_; }
  const unsigned char* SavedLibrary() const { return saved_library_; }
  const unsigned char* SavedCategory() const { return saved_category_; }

  std::map<uint32_t, TreeNode>& Nodes() { return nodes_; }
  uint32_t next_node_id = 1;
  TbxControlHandle Tree() const { return tree_; }
  TbxListHandle PreviewList() const { return preview_list_; }
  CWSMElement* PreviewParent() const { return preview_parent_; }
  TbxWindowRecord* Window() const { return window_; }
  const ShortRect& TreeRect() const { return tree_rect_; }
  const ShortRect& ListRect() const { return list_rect_; }
  // The preview list's view: the list item less the scroll bar.
  ShortRect ViewRect() const;
  // The rectangle of a row of the preview list (empty when none) and the element it holds.
  ShortRect RowRect(int16_t row) const;
  CWSMElement* RowElement(int16_t row) const;

 private:
  TbxWindowRecord* window_;
  ShortRect tree_rect_;
  ShortRect list_rect_;
  CWSMPreviewArea* preview_area_;
  std::map<uint32_t, TreeNode> nodes_;
  TbxControlHandle tree_ = nullptr;
  TbxListHandle preview_list_ = nullptr;
  CWSMElement* preview_parent_ = nullptr;
  CWSMRootElement* root_ = nullptr;
  // The brush library and category current before the dialog: opening a library in the tree
  // makes it current, and the user gets these back at the end.
  unsigned char saved_library_[256] = {};
  unsigned char saved_category_[256] = {};
};

void add_child_nodes(CWSMDialog* dialog, CWSMElement* element, int16_t depth);
void refresh_tree_rows();
void redraw_tree_item();
// Makes the saved region the clipping region again and frees it; nothing without one.
void restore_clip_region(TbxRgnHandle saved);
void show_element_in_dialog(CWSMElement* element);
int32_t tree_item_data(TbxControlHandle tree, TbxListRowId node, uint32_t property, TbxListItemData* data, bool set);
void tree_notification(TbxControlHandle tree, TbxListRowId node, int32_t message);
void preview_row_proc(int16_t message, bool selected, ShortRect* rect, ShortPoint cell, int16_t data_offset,
                      int16_t data_length, TbxListHandle list);
