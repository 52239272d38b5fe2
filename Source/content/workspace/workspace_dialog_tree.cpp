/*
 * Runs the tree of workspace elements and the list of the chosen element's children. ShowTree
 * numbers the elements into nodes and adds only the top rows; the toolbox then asks tree_item_data
 * for each row's text and reports choices and openings to tree_notification, which builds the list
 * or adds the child rows. These callbacks are given no dialog, so they find it through
 * current_dialog. The list's cells hold plain element pointers, which preview_row_proc draws and a
 * drag reorders, so the list has to be freed before its elements go.
 */
#include "content/workspace/workspace_dialog_tree.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "content/workspace/CWSMElement.h"
#include "content/workspace/brush_elements.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxListRecord.h"

namespace {

// Set by the constructor and cleared by the destructor; while it is null the row lookups find
// nothing and notifications are ignored.
CWSMDialog* current_dialog = nullptr;

constexpr size_t kRowTextBytes = 260;
constexpr int16_t kIndentSpaces = 4;
constexpr int16_t kScrollBarWidth = 15;
constexpr int16_t kColumnMargin = 5;
// One row selected at a time, empty cells never highlighted; the list scrolls by itself while a
// drag goes beyond it.
constexpr uint8_t kPreviewSelectionFlags = 130;
constexpr int8_t kPreviewListFlags = kTbxListDoVAutoscroll;
constexpr double kDragDelaySeconds = 0.5;
// A Pascal string: the first byte is the length of the title and must change with it.
constexpr unsigned char kTreeTitle[] = "\x05Media";

// The port of the dialog's window made current for a while.
class DialogPort {
 public:
  // The old port is saved before the switch, and a null window leaves the current port in place.
  explicit DialogPort(TbxWindowRecord* window) : saved_(tbx_current_port()) {
    if (window) tbx_set_current_port(&window->port);
  }
  ~DialogPort() { tbx_set_current_port(saved_); }
  // A copy would put the saved port back a second time, at a moment nobody expects.
  DialogPort(const DialogPort&) = delete;
  DialogPort& operator=(const DialogPort&) = delete;

 private:
  TbxCGrafPort* saved_;
};

// Pairs with restore_clip_region, which puts the clip back and frees the region. The result is
// null when no region could be made.
TbxRgnHandle save_clip_region() {
  TbxRgnHandle saved = tbx_new_region();
  if (saved) tbx_get_clip_region(saved);
  return saved;
}

// Null for an id without a node as well as when no dialog is open, so callers test one result for
// both.
const TreeNode* node_of(TbxListRowId id) {
  if (!current_dialog) return nullptr;
  auto& nodes = current_dialog->Nodes();
  auto it = nodes.find(id);
  return it == nodes.end() ? nullptr : &it->second;
}

// Ids are given out in the order the tree is walked, so comparing them keeps the rows in the
// elements' order.
bool compare_nodes(TbxControlHandle, TbxListRowId a, TbxListRowId b, uint32_t) { return a < b; }

void invalidate(TbxWindowRecord* window, const ShortRect& rect) {
  DialogPort port(window);
  tbx_request_redraw_rect(&rect);
}

}  // namespace

CWSMDialog::CWSMDialog(TbxWindowRecord* window, const ShortRect& tree_rect, const ShortRect& list_rect,
                       CWSMPreviewArea* preview_area)
    : window_(window), tree_rect_(tree_rect), list_rect_(list_rect), preview_area_(preview_area) {
  current_dialog = this;
}

CWSMDialog::~CWSMDialog() {
  FreePreviewList();
  // The control goes before the nodes, so that a callback made while it is disposed of still finds
  // its row.
  if (tree_) tbx_dispose_control(tree_);
  nodes_.clear();
  // A dialog made later may have taken the pointer over, and it must keep it.
  if (current_dialog == this) current_dialog = nullptr;
}

CWSMDialog* CWSMDialog::Current() { return current_dialog; }

void CWSMDialog::ShowTree(CWSMElement* root) {
  // The list's cells point at elements of the earlier tree, so it goes first.
  FreePreviewList();
  if (!tree_) {
    if (tbx_create_list_view(window_, &tree_rect_, kTbxListViewStyle, &tree_) != 0 || !tree_) {
      tree_ = nullptr;
      return;
    }
    SetTreeCallbacks(tree_);
    AddTreeColumn(tree_, tree_rect_);
    tbx_set_disclosure_column(tree_, kTreeColumnProperty, true);
  } else {
    // The control with its callbacks and column is kept; only its rows are replaced.
    tbx_remove_list_rows(tree_, kTbxListRoot, 0, nullptr);
  }
  // The nodes have to exist before the rows are added, because the tree asks for a row's data by
  // node id.
  AddRootNodes(root);
  ShowTopNodes();
}

void CWSMDialog::AddRootNodes(CWSMElement* root) {
  // An earlier filling's nodes may point at elements that are gone.
  nodes_.clear();
  // Ids start at 1, as a parent id of 0 marks a top row.
  next_node_id = 1;
  if (!root) return;
  for (uint32_t i = 0; i < root->CountChildren(); ++i) AddElementNode(root->GetChild(i));
}

// Adds a top node and then everything below it, depth first. With A holding A1 and A2, followed by
// B, the ids are A 1, A1 2, A2 3 and B 4; A1 and A2 have parent 1 and depth 1.
void CWSMDialog::AddElementNode(CWSMElement* element) {
  TreeNode& node = nodes_[next_node_id++];
  node = TreeNode{element, false, 0, 0};
  if (element && element->ShowsChildrenInTree() && element->CountChildren() != 0) {
    node.has_children = true;
    add_child_nodes(this, element, 0);
  }
}

void add_child_nodes(CWSMDialog* dialog, CWSMElement* element, int16_t depth) {
  if (!dialog || !element) return;
  // The parent must be the node added last, so this has to be called right after adding it. The id
  // is read before the loop because next_node_id moves on with each child.
  const uint32_t parent = dialog->next_node_id - 1;
  if (!element->ShowsChildrenInTree() || element->CountChildren() == 0) return;
  for (uint32_t i = 0; i < element->CountChildren(); ++i) {
    CWSMElement* child = element->GetChild(i);
    // Stubs get no row here, just as ShowPreviewList leaves them out of the list.
    if (!child || child->IsStub()) continue;
    const bool has_children = child->ShowsChildrenInTree() && child->CountChildren() != 0;
    dialog->Nodes()[dialog->next_node_id++] = TreeNode{child, has_children, parent, static_cast<int16_t>(depth + 1)};
    if (has_children) add_child_nodes(dialog, child, static_cast<int16_t>(depth + 1));
  }
}

// Only top nodes get rows now; the rows of a deeper level are added when its container is opened.
void CWSMDialog::ShowTopNodes() {
  if (!tree_) return;
  std::vector<TbxListRowId> rows;
  for (const auto& [id, node] : nodes_)
    if (node.parent_id == 0) rows.push_back(id);
  if (!rows.empty())
    tbx_add_list_rows(tree_, static_cast<int32_t>(rows.size()), rows.data(), kTbxListRoot, kTreeColumnProperty);
}

void CWSMDialog::SetTreeCallbacks(TbxControlHandle tree) {
  TbxListCallbacks callbacks;
  tbx_init_list_callbacks(&callbacks);
  callbacks.item_data = tree_item_data;
  callbacks.compare = compare_nodes;
  callbacks.notification = tree_notification;
  tbx_set_list_callbacks(tree, &callbacks);
}

void CWSMDialog::AddTreeColumn(TbxControlHandle tree, const ShortRect& rect) {
  TbxListColumnDesc column;
  column.property = kTreeColumnProperty;
  column.type = kTbxListTextColumn;
  // A tree from 10 to 210 across gets a column 195 wide.
  column.max_width = static_cast<int16_t>(rect.right - rect.left - kColumnMargin);
  // Copies the length byte, the letters and the literal's closing zero.
  std::memcpy(column.title, kTreeTitle, sizeof kTreeTitle);
  tbx_add_list_column(tree, &column, 0);
}

// The list's rectangle without its scroll bar: a right edge of 215 becomes 200.
ShortRect CWSMDialog::ViewRect() const {
  ShortRect view = list_rect_;
  view.right = static_cast<int16_t>(view.right - kScrollBarWidth);
  return view;
}

ShortRect CWSMDialog::RowRect(int16_t row) const {
  if (!preview_list_ || row < preview_list_->dataBounds.top || row >= preview_list_->dataBounds.bottom) return {};
  const TbxListRecord& list = *preview_list_;
  // Rows are placed relative to the first visible one. With the view's top at 100, row 3 visible
  // first and cells 20 high, row 5 runs from 140 to 160. A row scrolled off the top gets a
  // rectangle above the view, so drawing needs a clip.
  const auto top = static_cast<int16_t>(list.rView.top + (row - list.visible.top) * list.cellSize.v);
  return ShortRect{top, list.rView.left, static_cast<int16_t>(top + list.cellSize.v),
                   static_cast<int16_t>(list.rView.left + list.cellSize.h)};
}

CWSMElement* CWSMDialog::RowElement(int16_t row) const {
  if (!preview_list_) return nullptr;
  CWSMElement* element = nullptr;
  // Goes in as the room available and comes back as the cell's length, so a cell holding no
  // pointer is told apart below.
  int16_t length = sizeof element;
  tbx_list_get_cell(&element, &length, ShortPoint{row, 0}, preview_list_);
  return length == static_cast<int16_t>(sizeof element) ? element : nullptr;
}

void CWSMDialog::FreePreviewList() {
  if (preview_list_) tbx_list_free(preview_list_);
  preview_list_ = nullptr;
  // Cleared together with the list, so that a parent is set only while its list exists.
  preview_parent_ = nullptr;
}

void CWSMDialog::ShowPreviewList(CWSMElement* parent) {
  FreePreviewList();
  if (!parent) return;
  // Has to equal the number of children the filling loop keeps, since each of those takes the next
  // row.
  const auto rows = static_cast<int16_t>(parent->CountShownChildren());
  if (rows <= 0) return;
  install_list_def_stub(kPreviewListDefinition, preview_row_proc);
  const ShortRect view = ViewRect();
  const ShortRect bounds{0, 0, rows, 1};
  const ShortPoint cell{parent->GetRowHeight(), static_cast<int16_t>(view.right - view.left)};
  tbx_list_option(static_cast<int8_t>(kPreviewSelectionFlags));
  preview_list_ = tbx_list_create(&view, &bounds, cell, kPreviewListDefinition, window_, true, false, false, true);
  if (!preview_list_) return;
  preview_parent_ = parent;
  preview_list_->selFlags = static_cast<int8_t>(kPreviewSelectionFlags);
  preview_list_->listFlags = kPreviewListFlags;
  // Drawing is off while the cells are set, so the rows are not drawn one by one; the whole view
  // is invalidated once instead.
  tbx_list_set_drawing(false, preview_list_);
  int16_t row = 0;
  for (uint32_t i = 0; i < parent->CountChildren(); ++i) {
    CWSMElement* child = parent->GetChild(i);
    if (!child || child->IsStub()) continue;
    tbx_list_set_cell(&child, sizeof child, ShortPoint{row++, 0}, preview_list_);
  }
  invalidate(window_, view);
  tbx_list_set_drawing(true, preview_list_);
}

void CWSMDialog::ShowElement(CWSMElement* element) {
  if (preview_area_) preview_area_->SetElement(element);
}

void redraw_tree_item() {
  if (current_dialog) invalidate(current_dialog->Window(), current_dialog->TreeRect());
}

// Asks for every node's row again under its own parent, for use when names have changed.
void refresh_tree_rows() {
  if (!current_dialog || !current_dialog->Tree()) return;
  for (const auto& [id, node] : current_dialog->Nodes()) {
    // The map's key is const and the call takes a pointer to the id, so it gets a copy.
    TbxListRowId row = id;
    tbx_update_list_rows(current_dialog->Tree(), 1, &row, node.parent_id, 0);
  }
  redraw_tree_item();
}

void restore_clip_region(TbxRgnHandle saved) {
  if (!saved) return;
  tbx_set_clip_region(saved);
  tbx_free_region(saved);
}

int32_t tree_item_data(TbxControlHandle, TbxListRowId id, uint32_t property, TbxListItemData* data, bool set) {
  if (set || !data) return kTbxListPropertyNotSupported;
  switch (property) {
    case 0:
    case kTreeColumnProperty: {
      const TreeNode* node = node_of(id);
      if (!node || !node->element) return kTbxListPropertyNotSupported;
      // Four spaces per level, so a row at depth 2 starts with eight; a negative depth counts as
      // 0.
      std::string text(static_cast<size_t>(std::max<int16_t>(node->depth, 0)) * kIndentSpaces, ' ');
      text += node->element->GetDisplayName();
      // Deep rows with long names keep what fits the row's buffer.
      if (text.size() > kRowTextBytes - 1) text.resize(kRowTextBytes - 1);
      TbxTextObject value{text};
      tbx_set_item_data_text(data, &value);
      return 0;
    }
    case kTbxRowEditableProperty:
      tbx_set_item_data_flag(data, false);
      return 0;
    case kTbxRowContainerProperty: {
      const TreeNode* node = node_of(id);
      if (!node) return kTbxListPropertyNotSupported;
      // Set when the nodes were made, this flag marks the row as one that can be opened.
      tbx_set_item_data_flag(data, node->has_children);
      return 0;
    }
    default:
      return kTbxListPropertyNotSupported;
  }
}

void tree_notification(TbxControlHandle tree, TbxListRowId id, int32_t message) {
  CWSMDialog* dialog = current_dialog;
  if (!dialog) return;
  switch (message) {
    case kTbxListRowSelected: {
      const TreeNode* node = node_of(id);
      if (!node) return;
      CWSMElement* element = node->element;
      // A tree row's name is never edited here; only list rows take a new name.
      show_element_in_dialog(nullptr);
      // The old list goes before Activate runs, so no cell still points at an element while the
      // current content changes.
      dialog->FreePreviewList();
      if (!element) return;
      element->Activate();
      dialog->ShowPreviewList(element);
      redraw_tree_item();
      return;
    }
    case kTbxListRowDeselected: {
      const TreeNode* node = node_of(id);
      // Only the row whose children are listed may clear the list. If B is chosen before A's
      // deselection is reported, the list is already B's and A's message is ignored.
      if (!node || !node->element || node->element != dialog->PreviewParent()) return;
      show_element_in_dialog(nullptr);
      // Taken before the list is freed and then invalidated, so that the old rows disappear from
      // the window.
      const ShortRect view = dialog->ViewRect();
      dialog->FreePreviewList();
      invalidate(dialog->Window(), view);
      redraw_tree_item();
      return;
    }
    case kTbxListContainerOpened: {
      std::vector<TbxListRowId> rows;
      const auto count = static_cast<uint32_t>(dialog->Nodes().size());
      // The ids run from 1 without gaps, so counting up visits all nodes and collects the children
      // in tree order.
      for (uint32_t n = 1; n <= count; ++n) {
        const TreeNode* node = node_of(n);
        if (!node) continue;
        // A library's categories are those of the current library: it becomes current first.
        if (n == id && node->element && node->element->GetTag() == brush_library_tag()) node->element->Activate();
        // Only direct children are added; a deeper level waits until its own container is opened.
        if (node->parent_id == id) rows.push_back(n);
      }
      if (rows.empty()) return;
      tbx_add_list_rows(tree, static_cast<int32_t>(rows.size()), rows.data(), id, kTreeColumnProperty);
      redraw_tree_item();
      return;
    }
    default:
      return;
  }
}

void preview_row_proc(int16_t message, bool selected, ShortRect* rect, ShortPoint cell, int16_t, int16_t data_length,
                      TbxListHandle list) {
  // Draws for the draw and highlight messages alike, since DrawRow takes the selected state; other
  // messages and empty cells are left alone.
  if ((message != kTbxListDrawMsg && message != kTbxListHiliteMsg) || data_length == 0 || !list) return;
  CWSMElement* element = nullptr;
  int16_t length = sizeof element;
  tbx_list_get_cell(&element, &length, cell, list);
  if (length != static_cast<int16_t>(sizeof element) || !element || !rect) return;
  TbxWindowRecord* window = current_dialog ? current_dialog->Window() : list->port;
  DialogPort port(window);
  TbxRgnHandle saved = save_clip_region();
  // A row partly scrolled out must not paint beyond the list's view.
  const ShortRect clip = tbx_sect_rect(*rect, list->rView);
  tbx_clip_rect(&clip);
  element->DrawRow(*rect, selected, window ? &window->port : tbx_current_port());
  restore_clip_region(saved);
}

// Finds the row under the point, unhighlights the others, then lets the row be dragged or clicked
// and shows its element in the dialog. Returns 1 when a row was hit, else 0.
int16_t CWSMDialog::ClickPreviewList(ShortPoint point, uint16_t) {
  if (!preview_list_) return 0;
  DialogPort port(window_);
  TbxCGrafPort* dialog_port = window_ ? &window_->port : tbx_current_port();
  TbxRgnHandle saved = save_clip_region();
  tbx_clip_rect(&list_rect_);
  const int16_t rows = preview_list_->dataBounds.bottom;
  int16_t hit_row = -1;
  ShortRect hit_rect{};
  CWSMElement* hit = nullptr;
  // The loop goes on after the hit, because a highlighted row further down must still be redrawn
  // unselected.
  for (int16_t row = 0; row < rows; ++row) {
    const ShortRect rect = RowRect(row);
    CWSMElement* element = RowElement(row);
    if (!hit && element && tbx_point_in_rect(point, &rect)) {
      hit = element;
      hit_row = row;
      hit_rect = rect;
    }
    if (element && element->IsHighlighted() && element != hit) element->DrawRow(rect, false, dialog_port);
  }
  if (hit) {
    // A row that cannot be reordered goes straight to ClickRow; a finished drag skips it, so that
    // dragging does not also act as a click.
    const bool dragged = hit->CanReorder() && DragPreviewRow(point, hit_rect, hit_row);
    if (!dragged) hit->ClickRow(point, hit_rect, hit_row, dialog_port);
    show_element_in_dialog(hit);
  }
  restore_clip_region(saved);
  return hit ? 1 : 0;
}

// Follows the mouse until its release, swapping rows on the way. False means the press was no drag
// and the caller should treat it as a click.
bool CWSMDialog::DragPreviewRow(ShortPoint point, const ShortRect& rect, int16_t row) {
  TbxCGrafPort* dialog_port = window_ ? &window_->port : tbx_current_port();
  ShortPoint at = point;
  uint32_t modifiers = 0;
  int16_t change = 0;
  wait_for_mouse_change_timed(dialog_port, 0, kDragDelaySeconds, &at, &modifiers, &change);
  // The mouse has to move within the half second; a release or a press held still counts as a
  // click.
  if (change != kMouseMoved) return false;
  const ShortRect view = ViewRect();
  const int16_t rows = preview_list_ ? preview_list_->dataBounds.bottom : 0;
  int16_t current = row;
  ShortRect current_rect = rect;
  wait_for_mouse_change(dialog_port, &at, &change);
  if (change == kMouseReleased) return false;
  bool left_row = false;
  // Moves the dragged row's element one row up (-1) or down (+1), the parent's children with it.
  auto move = [&](int16_t step) {
    CWSMElement* other = RowElement(static_cast<int16_t>(current + step));
    CWSMElement* dragged = RowElement(current);
    if (!other || !dragged) return;
    tbx_list_set_cell(&other, sizeof other, ShortPoint{current, 0}, preview_list_);
    tbx_list_set_cell(&dragged, sizeof dragged, ShortPoint{static_cast<int16_t>(current + step), 0}, preview_list_);
    // The displaced row is drawn in the dragged row's old place, so this has to come before
    // current_rect moves on.
    other->DrawRow(current_rect, false, dialog_port);
    current = static_cast<int16_t>(current + step);
    current_rect = RowRect(current);
    dragged->DrawRow(current_rect, true, dialog_port);
    // Swapped by element and not by row number, because skipped stubs can make a row's number
    // differ from the child's index.
    if (preview_parent_) preview_parent_->SwapChildren(dragged, other);
  };
  while (change != kMouseReleased) {
    // Outside the view, the scroll bar included, the pointer moves nothing.
    const bool inside = tbx_point_in_rect(at, &view);
    if (inside && at.v < current_rect.top && current > 0) {
      // One row per mouse report, even if the pointer jumped further: from row 5 to row 2 takes
      // three reports.
      move(-1);
      left_row = true;
    } else if (inside && at.v >= current_rect.bottom) {
      if (current + 1 < rows) move(+1);
      left_row = true;
    }
    wait_for_mouse_change(dialog_port, &at, &change);
  }
  return left_row;
}
