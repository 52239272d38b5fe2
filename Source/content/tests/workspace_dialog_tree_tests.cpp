// The Customize Workspace dialog's tree and preview list: which elements become rows and in
// what order, what a row shows, what opening and choosing a row does, and the list's clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/workspace/CWSMElement.h"
#include "content/workspace/portfolio_elements.h"
#include "content/workspace/workspace_dialog_tree.h"
#include "desktop.h"
#include "input_script.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

// A group of the test's tree, its children given.
class Group : public CWSMElement {
 public:
  Group(std::string key, bool shows_children) : key_(std::move(key)), shows_(shows_children) { SetBuilt(true); }
  std::string GetDisplayName() const override { return key_; }
  bool IsVisible() const override { return true; }
  bool HasGroupChildren() const override { return shows_; }
  const std::string& GetTagName() const override {
    static const std::string tag = "group";
    return tag;
  }
  template <class E>
  E* add(E* child) {
    AppendChild(child);
    return child;
  }

 private:
  std::string key_;
  bool shows_;
};

class WorkspaceDialogTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ShortRect bounds{0, 0, 300, 400};
    window_ = tbx_new_window(&bounds, reinterpret_cast<const unsigned char*>("\x01W"), true, kTbxPopupProc, kTbxInFront,
                             false, 0);
    ASSERT_NE(window_, nullptr);
    tbx_set_current_port(&window_->port);
    // root: A (shows: A1 (shows: x, y), stub, A2 (shows, empty)), B (stub, top level), C (does not show: c)
    a_ = root_.add(new Group("A", true));
    a1_ = a_->add(new Group("A1", true));
    x_ = a1_->add(new CWSMImage("x", true));
    y_ = a1_->add(new CWSMImage("y", true));
    a1_->add(new CWSMElementStub("image", "A1", "gone", -1, -1));
    a_->add(new CWSMElementStub("group", "A", "old", -1, -1));
    a_->add(new Group("A2", true));
    root_.add(new CWSMElementStub("group", "Root", "B", -1, -1));
    c_ = root_.add(new Group("C", false));
    c_->add(new CWSMImage("c", true));
  }
  void TearDown() override {
    tbx_flush_events(0xFFFF, 0);
    dialog_.reset();
    tbx_dispose_window(window_);
    tbx_set_current_port(nullptr);
  }
  void open(const ShortRect& tree = {10, 10, 200, 190}, const ShortRect& list = {10, 200, 200, 390}) {
    dialog_ = std::make_unique<CWSMDialog>(window_, tree, list, &preview_);
    dialog_->ShowTree(&root_);
  }
  std::string text_of(TbxListRowId id) {
    TbxListItemData data;
    EXPECT_EQ(tree_item_data(dialog_->Tree(), id, kTreeColumnProperty, &data, false), 0);
    return data.text;
  }
  std::vector<TbxListRowId> shown_rows() {
    std::vector<TbxListRowId> ids;
    for (const tbx::ListViewRow& row : tbx::list_view_rows(dialog_->Tree())) ids.push_back(row.id);
    return ids;
  }

  plat::test::Desktop desktop_;
  TbxWindowRecord* window_ = nullptr;
  Group root_{"Root", true};
  Group *a_ = nullptr, *a1_ = nullptr, *c_ = nullptr;
  CWSMImage *x_ = nullptr, *y_ = nullptr;
  CWSMPreviewArea preview_;
  std::unique_ptr<CWSMDialog> dialog_;
};

TEST_F(WorkspaceDialogTree, NodesFollowTheTreeInPreOrderWithoutStubsBelowTheTop) {
  open();
  std::vector<std::string> keys;
  std::vector<uint32_t> parents;
  std::vector<int16_t> depths;
  for (const auto& [id, node] : dialog_->Nodes()) {
    keys.push_back(node.element->GetKey());
    parents.push_back(node.parent_id);
    depths.push_back(node.depth);
  }
  // The rows' elements shown in the tree are groups only when they show their children; the
  // items under A1 are rows of the tree too, as their group shows them.
  EXPECT_EQ(keys, (std::vector<std::string>{"A", "A1", "x", "y", "A2", "B", "C"}));
  EXPECT_EQ(parents, (std::vector<uint32_t>{0, 1, 2, 2, 1, 0, 0}));
  EXPECT_EQ(depths, (std::vector<int16_t>{0, 1, 2, 2, 1, 0, 0}));
  EXPECT_TRUE(dialog_->Nodes()[1].has_children);
  EXPECT_TRUE(dialog_->Nodes()[2].has_children);
  EXPECT_FALSE(dialog_->Nodes()[5].has_children);  // shows its children but has none
  EXPECT_FALSE(dialog_->Nodes()[7].has_children);  // has children but does not show them
  EXPECT_EQ(dialog_->next_node_id, 8u);

  EXPECT_EQ(text_of(1), "A");
  EXPECT_EQ(text_of(3), "        x");
  TbxListItemData data;
  EXPECT_EQ(tree_item_data(dialog_->Tree(), 2, kTbxRowContainerProperty, &data, false), 0);
  EXPECT_TRUE(data.flag);
  EXPECT_EQ(tree_item_data(dialog_->Tree(), 2, kTbxRowEditableProperty, &data, false), 0);
  EXPECT_FALSE(data.flag);
  EXPECT_EQ(tree_item_data(dialog_->Tree(), 99, kTreeColumnProperty, &data, false), kTbxListPropertyNotSupported);
  EXPECT_EQ(tree_item_data(dialog_->Tree(), 99, kTbxRowContainerProperty, &data, false), kTbxListPropertyNotSupported);
  EXPECT_EQ(tree_item_data(dialog_->Tree(), 1, kTreeColumnProperty, &data, true), kTbxListPropertyNotSupported);
  EXPECT_EQ(tree_item_data(dialog_->Tree(), 1, 77, &data, false), kTbxListPropertyNotSupported);

  // Filled again, the ids start at 1 again.
  dialog_->ShowTree(&root_);
  EXPECT_EQ(dialog_->Nodes().size(), 7u);
  EXPECT_EQ(dialog_->next_node_id, 8u);
}

TEST_F(WorkspaceDialogTree, ContainersShowTheirRowsOnceOpenedAndAChosenRowListsItsShownChildren) {
  open();
  EXPECT_EQ(shown_rows(), (std::vector<TbxListRowId>{1, 6, 7}));
  ASSERT_EQ(tbx_open_list_container(dialog_->Tree(), 1), 0);
  EXPECT_EQ(shown_rows(), (std::vector<TbxListRowId>{1, 2, 5, 6, 7}));

  tree_notification(dialog_->Tree(), 2, kTbxListRowSelected);
  ASSERT_NE(dialog_->PreviewList(), nullptr);
  EXPECT_EQ(dialog_->PreviewParent(), a1_);
  EXPECT_EQ(dialog_->PreviewList()->dataBounds.bottom, 2);  // the stub is left out
  EXPECT_EQ(dialog_->PreviewList()->cellSize.v, 21);
  EXPECT_EQ(dialog_->PreviewList()->cellSize.h, 175);
  EXPECT_EQ(dialog_->RowElement(0), x_);
  EXPECT_EQ(dialog_->RowElement(1), y_);
  EXPECT_EQ(dialog_->RowElement(2), nullptr);

  // A row without shown children gives no list; deselecting the parent's row takes it away.
  tree_notification(dialog_->Tree(), 5, kTbxListRowSelected);
  EXPECT_EQ(dialog_->PreviewList(), nullptr);
  tree_notification(dialog_->Tree(), 2, kTbxListRowSelected);
  tree_notification(dialog_->Tree(), 1, kTbxListRowDeselected);  // not the list's parent
  EXPECT_NE(dialog_->PreviewList(), nullptr);
  tree_notification(dialog_->Tree(), 2, kTbxListRowDeselected);
  EXPECT_EQ(dialog_->PreviewList(), nullptr);
  tree_notification(dialog_->Tree(), 42, kTbxListRowSelected);  // no such node
  EXPECT_EQ(dialog_->PreviewList(), nullptr);
}

TEST_F(WorkspaceDialogTree, AClickInAListRowsVisibilityBoxHidesTheItemAndShowsItInThePreview) {
  open();
  tree_notification(dialog_->Tree(), 2, kTbxListRowSelected);
  ASSERT_NE(dialog_->PreviewList(), nullptr);
  const ShortRect second = dialog_->RowRect(1);
  EXPECT_EQ(second.top, 31);
  // The box at the row's right end, its full height.
  const ShortPoint box{static_cast<int16_t>(second.top + 5), static_cast<int16_t>(second.right - 5)};
  EXPECT_EQ(dialog_->ClickPreviewList(box, 0), 1);
  EXPECT_FALSE(y_->IsVisible());
  EXPECT_TRUE(y_->IsHighlighted());
  EXPECT_EQ(preview_.Element(), y_);
  // A click on the first row's name changes nothing but the highlight and the preview.
  const ShortRect first = dialog_->RowRect(0);
  EXPECT_EQ(dialog_->ClickPreviewList(ShortPoint{static_cast<int16_t>(first.top + 5), static_cast<int16_t>(first.left + 5)}, 0), 1);
  EXPECT_TRUE(x_->IsVisible());
  EXPECT_FALSE(y_->IsHighlighted());
  EXPECT_EQ(preview_.Element(), x_);
  // Below the last row: no row is hit.
  EXPECT_EQ(dialog_->ClickPreviewList(ShortPoint{150, 250}, 0), 0);
  // Choosing a tree row clears the preview.
  tree_notification(dialog_->Tree(), 1, kTbxListRowSelected);
  EXPECT_EQ(preview_.Element(), nullptr);
  // The order in the list is the children's order.
  EXPECT_EQ(a1_->GetChild(0), x_);
}

// The window lies at the screen's origin: screen points are the window's local points.
struct DragCase {
  const char* name;
  POINT press;
  std::vector<POINT> moves;
  std::vector<std::string> order;
  bool y_visible;
  bool y_highlighted;
};

class PreviewRowDrags : public WorkspaceDialogTree, public testing::WithParamInterface<DragCase> {};

TEST_P(PreviewRowDrags, ADragMovesTheRowAndTheChildrenAndIsNoClick) {
  open();
  tree_notification(dialog_->Tree(), 2, kTbxListRowSelected);
  ASSERT_NE(dialog_->PreviewList(), nullptr);
  const DragCase& c = GetParam();
  desktop_.input().at(plat::test::ms(0)).move_to(c.press).press(plat::test::Button::Left);
  desktop_.run_until_idle();
  int t = 50;
  for (POINT move : c.moves) desktop_.input().at(plat::test::ms(t += 50)).move_to(move);
  desktop_.input().at(plat::test::ms(t + 50)).release(plat::test::Button::Left);
  EXPECT_EQ(dialog_->ClickPreviewList(ShortPoint{static_cast<int16_t>(c.press.y), static_cast<int16_t>(c.press.x)}, 0), 1);
  std::vector<std::string> order;
  for (uint32_t i = 0; i < a1_->GetChildCountRaw(); ++i) order.push_back(a1_->GetChildRaw(i)->GetKey());
  EXPECT_EQ(order, c.order);
  EXPECT_EQ(y_->IsVisible(), c.y_visible);
  EXPECT_EQ(y_->IsHighlighted(), c.y_highlighted);
  // The list holds the children in their new order.
  EXPECT_EQ(dialog_->RowElement(0)->GetKey(), c.order[0]);
}

// Rows: 10..31 x, 31..52 y; y's visibility box 354..375.
INSTANTIATE_TEST_SUITE_P(
    Drags, PreviewRowDrags,
    testing::Values(DragCase{"UpOverItsNeighbour", {250, 40}, {{250, 35}, {250, 15}}, {"y", "x", "gone"}, true, true},
                    DragCase{"LastRowFurtherDownIsADragThatMovesNothing", {365, 40}, {{365, 45}, {365, 60}},
                             {"x", "y", "gone"}, true, false},
                    DragCase{"MovedWithinItsRowAndReleasedIsAClick", {365, 40}, {{366, 41}, {367, 42}},
                             {"x", "y", "gone"}, false, true}),
    [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

}  // namespace
