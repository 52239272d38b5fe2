// The grouping elements: a container's margins, gaps and child origin; a group's natural size,
// its frame and its "group-loaded"; the group box's panel and the divider's rule, in pixels.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "object_fixture.h"
#include "Framework/DataSource.h"
#include "Framework/LayoutLength.h"
#include "Framework/Win/Button.h"
#include "Framework/Win/Panels.h"

namespace fwtest {
namespace {

class Panels : public WinControlTest {
 protected:
  // A child of a fixed size under the element.
  Object* sized(IFrameworkObject* under, int32_t w, int32_t h) {
    // The size is set directly, not through attributes, so the layout sums in the tests below
    // start from known numbers.
    auto* child = new TestObject(under);
    child->width = w;
    child->height = h;
    return child;
  }
};

TEST_F(Panels, AContainerHasNoMarginsOrGapsUnlessGivenAndItsKeywordsFollowTheWorkAreaWidth) {
  auto* plain = make<Win::Container>("container", {});
  EXPECT_EQ(plain->GetHorizontalInset(), 0);
  EXPECT_EQ(plain->GetVerticalSpacing(), 0);
  auto* given = make<Win::Container>("container", {{"indent", "8"}, {"spacing", "4"}});
  EXPECT_EQ(given->GetVerticalInset(), 8);
  EXPECT_EQ(given->GetHorizontalSpacing(), 4);
  const ShortRect area = primary_work_area();
  const int32_t area_width = area.right - area.left;
  // Each attribute has its own keyword: "true" for indent, "default" for spacing. The products are
  // cut, not rounded: a work area 1920 wide gives 19 (from 19.2) and 3 (from 3.84).
  auto* standard = make<Win::Container>("container", {{"indent", "true"}, {"spacing", "default"}});
  EXPECT_EQ(standard->GetHorizontalInset(), static_cast<int32_t>(static_cast<float>(area_width) * 0.01f));
  EXPECT_EQ(standard->GetHorizontalSpacing(), static_cast<int32_t>(static_cast<float>(area_width) * 0.002f));
  auto* wrong_word = make<Win::Container>("container", {{"indent", "default"}});
  // No number: -1 of the unit its text holds ("u" of "default": label heights of 16 here).
  EXPECT_EQ(wrong_word->GetHorizontalInset(), -16);
}

TEST_F(Panels, NestedContainersAddTheirPositionsAndTheirChildrenLandInTheWindow) {
  auto* outer = make<Win::Container>("container", {{"x", "5"}, {"y", "5"}});
  auto* inner = make<Win::Container>("container", {{"x", "10"}, {"y", "20"}}, outer);
  // A container has no window of its own but hands on its parent's, so a control inside it must
  // add up the container positions itself.
  EXPECT_EQ(inner->GetHandle(), parent.window);
  auto* button = make<Win::Button>("button", {{"caption", "In"}, {"x", "1"}, {"y", "2"}, {"width", "30"}, {"height", "20"}},
                                   inner);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(GetParent(button->GetHandle()), parent.window);
  RECT placed{};
  GetWindowRect(button->GetHandle(), &placed);
  RECT window{};
  GetWindowRect(parent.window, &window);
  // Across 5 + 10 + 1 = 16, down 5 + 20 + 2 = 27: both containers' offsets plus the button's own
  // position.
  EXPECT_EQ(placed.left - window.left, 16);
  EXPECT_EQ(placed.top - window.top, 27);
}

TEST_F(Panels, AGroupTakesItsChildrensNaturalSizeAlongItsFlow) {
  struct Case {
    const char* flow;
    int32_t h_spacing;
    int32_t v_spacing;
    int32_t width;
    int32_t height;
  };
  // The children are 40x10, 60x30 and 20x20. In a row the widths add up to 120 and the tallest
  // gives 30; two gaps of 8 make 136. In a column the widest gives 60, and 10 + 30 + 20 plus two
  // gaps of 5 make 70. "fill" takes no size from its children.
  const Case cases[] = {{"left-to-right", 0, 0, 120, 30}, {"left-to-right", 8, 0, 136, 30},
                        {"right-to-left", 0, 0, 120, 30}, {"top-to-bottom", 0, 5, 60, 70},
                        {"fill", 0, 0, 0, 0}};
  for (const Case& c : cases) {
    // Only the width is given, and one size alone does not hold: the expected widths replace the
    // 200.
    auto* group = make<Win::Group>("group", {{"flow", c.flow}, {"width", "200"}});
    // The gaps and the children have to be in place before FinishLoad(), which works out the size.
    group->SetHorizontalSpacing(c.h_spacing);
    group->SetVerticalSpacing(c.v_spacing);
    sized(group, 40, 10);
    sized(group, 60, 30);
    sized(group, 20, 20);
    group->FinishLoad();
    EXPECT_EQ(group->width, c.width) << c.flow;
    EXPECT_EQ(group->height, c.height) << c.flow;
  }
  // A hidden child adds no size but still counts for a gap.
  auto* group = make<Win::Group>("group", {{"flow", "left-to-right"}});
  group->SetHorizontalSpacing(8);
  sized(group, 40, 10);
  sized(group, 60, 10);
  sized(group, 30, 10)->Hide();
  group->FinishLoad();
  // 40 + 60 for the visible children, plus two gaps of 8. The hidden child's 30 is left out, but
  // the gap before it stays.
  EXPECT_EQ(group->width, 116);
  // Both sizes given: kept.
  auto* fixed = make<Win::Group>("group", {{"flow", "left-to-right"}, {"width", "50"}, {"height", "40"}});
  sized(fixed, 40, 10);
  fixed->FinishLoad();
  EXPECT_EQ(fixed->width, 50);
  EXPECT_EQ(fixed->height, 40);
}

TEST_F(Panels, AGroupTellsItsSubtreeItHasLoadedSoDefaultButtonsPublish) {
  DataSource<short> choice("panel-tests-choice", 0, false);
  auto* group = make<Win::Group>("group", {{"flow", "left-to-right"}});
  auto* inner = make<Win::Group>("group", {{"flow", "left-to-right"}}, group);
  make<Win::Button>("button",
                    {{"caption", "A"}, {"command-id", "4"}, {"default-pushed", "true"}, {"data-source", "panel-tests-choice"}},
                    inner);
  // Finishing the inner group makes its default-pushed button write its command-id, 4, into the
  // source, which started at 0.
  inner->FinishLoad();
  EXPECT_EQ(choice.GetValue(), 4);
  // The source is moved off 4 so that a second publishing can be seen. Relayout() on the outer
  // group has to reach the button two levels down to bring the 4 back.
  choice.SetValue(1);
  group->Relayout();
  EXPECT_EQ(choice.GetValue(), 4);
}

TEST_F(Panels, ABorderedGroupKeepsItsChildrenHalfALabelHeightInsideItsFrame) {
  auto* framed = make<Win::Group>("group", {{"border", "true"}, {"width", "100"}, {"height", "60"}});
  // The border attribute is matched by case: "TRUE" leaves the group without a frame, and its
  // client area then starts at 0 with the full height of 60.
  auto* plain = make<Win::Group>("group", {{"border", "TRUE"}, {"width", "100"}, {"height", "60"}});
  EXPECT_TRUE(GetWindowLongW(framed->GetHandle(), GWL_STYLE) & SS_ETCHEDFRAME);
  EXPECT_FALSE(plain->border);
  ObjectRect inside;
  framed->GetClientBounds(inside);
  EXPECT_EQ(inside.x, 8);  // a label height of 16 on this desktop
  // The inset of 8 is taken off on both sides: 100 - 2 * 8 = 84.
  EXPECT_EQ(inside.width, 84);
  plain->GetClientBounds(inside);
  EXPECT_EQ(inside.x, 0);
  EXPECT_EQ(inside.height, 60);
}

TEST_F(Panels, AGroupBoxPaintsItsRoundedPanelAndTellsItsFill) {
  auto* box = make<Win::GroupBox>("groupbox", {{"style", "toolbox"}});
  EXPECT_EQ(box->width, 32);
  EXPECT_EQ(box->height, 32);
  // A zero width and a negative height are no usable size: the position is taken, but the box
  // keeps its earlier width of 32.
  box->SetBoundsAndCaption(ObjectRect{10, 20, 0, -5}, nullptr, false);
  EXPECT_EQ(box->x, 10);
  EXPECT_EQ(box->width, 32);
  const std::wstring title = L"Layers";
  box->SetBoundsAndCaption(ObjectRect{0, 0, 100, 50}, &title, true);
  box->SetBounds(0, 0, 100, 50);
  EXPECT_EQ(box->caption, title);
  // The panel is drawn when the desktop handles the pending paint, so pixels may be read only
  // after this call.
  desktop.run_until_idle();
  EXPECT_EQ(desktop.window_pixel(box->GetHandle(), {50, 25}) & 0xFFFFFF, 0xF2F2F2u);
  // The corner lies outside the radius-7 curve.
  EXPECT_NE(desktop.window_pixel(box->GetHandle(), {0, 0}) & 0xFFFFFF, 0xF2F2F2u);
  // The colour starts at 1, a value the box would not return, so that an untouched output can be
  // told from a written one. Index 0 yields the fill; index 1 is refused and must leave the 1 in
  // place.
  COLORREF colour = 1;
  EXPECT_TRUE(box->GetBackgroundColor(colour, 0));
  EXPECT_EQ(colour, RGB(242, 242, 242));
  colour = 1;
  EXPECT_FALSE(box->GetBackgroundColor(colour, 1));
  EXPECT_EQ(colour, 1u);
}

TEST_F(Panels, AHorizontalDividerDrawsItsRuleAcrossTheMiddleAndAVerticalOneOnlyTakesRoom) {
  // For a horizontal divider the length becomes the window's width. The given width of 30 does not
  // become its height, which is 11.
  auto* rule = make<Win::Divider>("divider", {{"orientation", "horizontal"}, {"length", "100"}, {"width", "30"}});
  EXPECT_EQ(rule->width, 100);
  EXPECT_EQ(rule->height, 11);
  desktop.run_until_idle();
  // Of the 11 rows, 0 to 10, row 5 is the middle. The rule runs from the first pixel to the last,
  // 0 to 99, and row 4 above it must stay free of it.
  EXPECT_EQ(desktop.window_pixel(rule->GetHandle(), {0, 5}) & 0xFFFFFF, 0xCCCCCCu);
  EXPECT_EQ(desktop.window_pixel(rule->GetHandle(), {99, 5}) & 0xFFFFFF, 0xCCCCCCu);
  EXPECT_NE(desktop.window_pixel(rule->GetHandle(), {50, 4}) & 0xFFFFFF, 0xCCCCCCu);
  // "Horizontal" with a capital is not recognised, so the divider falls back to vertical: 4 by 42,
  // with a window that stays hidden.
  auto* upright = make<Win::Divider>("divider", {{"orientation", "Horizontal"}});
  EXPECT_EQ(upright->orientation, Divider::kVertical);
  EXPECT_EQ(upright->width, 4);
  EXPECT_EQ(upright->height, 42);
  EXPECT_FALSE(IsWindowVisible(upright->GetHandle()));
}

TEST_F(Panels, AContainerLaysOutItsChildrenByItsIndentAndSpacingAndPlacesTheirWindowsFromItsOrigin) {
  auto* row = make<Win::Container>("container", {{"x", "5"}, {"y", "7"}, {"width", "200"}, {"height", "50"},
                                                 {"flow", "left-to-right"}, {"indent", "8"}, {"spacing", "4"}});
  Object* first = sized(row, 40, 10);
  Object* second = sized(row, 60, 30);
  auto* third = make<Win::Button>("button", {{"caption", "C"}, {"width", "20"}, {"height", "20"}}, row);
  ASSERT_NE(third, nullptr);
  row->FinishLoad();
  // Across: 8, then 8 + 40 + 4 = 52, then 52 + 60 + 4 = 116; each centred in the 50 high row.
  const int32_t expected[3][2] = {{8, 20}, {52, 10}, {116, 15}};
  Object* children[3] = {first, second, third};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(children[i]->x, expected[i][0]) << i;
    EXPECT_EQ(children[i]->y, expected[i][1]) << i;
  }
  int32_t host_x = 0;
  int32_t host_y = 0;
  // The host position adds the container's origin to the child's own: 5 + 52 = 57 and 7 + 10 = 17.
  second->GetPositionInHost(host_x, host_y);
  EXPECT_EQ(host_x, 57);
  EXPECT_EQ(host_y, 17);
  RECT placed{};
  GetWindowRect(third->GetHandle(), &placed);
  RECT window{};
  GetWindowRect(parent.window, &window);
  // The real window follows the same sum: 5 + 116 = 121 across and 7 + 15 = 22 down.
  EXPECT_EQ(placed.left - window.left, 121);
  EXPECT_EQ(placed.top - window.top, 22);

  // Down: 8, then 8 + 10 + 4 = 22, each centred across the 100 wide column.
  auto* column = make<Win::Container>("container", {{"width", "100"}, {"height", "80"}, {"flow", "top-to-bottom"},
                                                    {"indent", "8"}, {"spacing", "4"}});
  Object* top = sized(column, 40, 10);
  Object* below = sized(column, 60, 30);
  column->FinishLoad();
  // Centred on the full width of 100: (100 - 40) / 2 = 30 here, and (100 - 60) / 2 = 20 for the
  // wider child.
  EXPECT_EQ(top->x, 30);
  EXPECT_EQ(top->y, 8);
  EXPECT_EQ(below->x, 20);
  EXPECT_EQ(below->y, 22);
}

TEST_F(Panels, ARowFromTheRightInAFramedGroupEndsAtTheFramesInnerEdge) {
  auto* group = make<Win::Group>("group", {{"border", "true"}, {"flow", "right-to-left"}, {"width", "100"}, {"height", "40"}});
  Object* child = sized(group, 20, 10);
  group->FinishLoad();
  ObjectRect client;
  group->GetClientBounds(client);
  // The fixed numbers below hold only for this inset, so the test stops here if the label height
  // differs.
  ASSERT_EQ(client.x, 8);  // half of a label height of 16
  ASSERT_EQ(client.width, 84);
  // Child positions count from the client area, not from the frame: 84 - 20 = 64.
  EXPECT_EQ(child->x, 64);
  EXPECT_EQ(child->y, (client.height - 10) / 2);
  int32_t host_x = 0;
  int32_t host_y = 0;
  child->GetWindowPosition(host_x, host_y);
  // GetWindowPosition() adds the inset of 8, so the child starts at 72 and ends at 92, which is
  // the group's 100 less the 8 on the right.
  EXPECT_EQ(host_x + 20, 92);
}

}  // namespace
}  // namespace fwtest
