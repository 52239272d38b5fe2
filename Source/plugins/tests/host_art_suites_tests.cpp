// The host's art suites over a real document: art objects as layer-stack items, their placement,
// types, walks and bounds; path segments and paint; the thin layer, group and matching-art
// suites; the user suite's progress and number texts; and the vector artwork format reached the
// way a person reaches it: written through Save As and read back through Open as shapes, a
// damaged file refused with its alert.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "QZString.h"
#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/files/file_references.h"
#include "app/files/file_system_calls.h"
#include "document/layers/current_layer.h"
#include "document/layers/new_shapes.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/shape.h"
#include "effects/tests/document_window_test.h"
#include "files/doc_file_types.h"
#include "files/open_flow.h"
#include "files/save_flow.h"
#include "plugins/file_format/artwork_alerts.h"
#include "plugins/plugin_host.h"
#include "plugins/plugin_runs.h"
#include "plugins/suites/art_suite.h"
#include "plugins/suites/basic_suite.h"
#include "plugins/suites/path_suites.h"
#include "plugins/suites/user_suites.h"
#include "program_alerts.h"
#include "scoped_override.h"
#include "shapes/ShapeControlPoint.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"

namespace {

// Whole points only. The tests write fractions by dividing, as in pt(5) / 2 for 2.5 points.
constexpr Fixed pt(int32_t whole) { return whole * kFixedOne; }

// Asks for a suite by name and version. A refusal is recorded as a test failure and gives null, so
// callers still check the pointer before using it. Nothing ties T to the name: the caller has to
// pair them correctly.
template <typename T>
const T* suite(const char* name, int32_t version = 2) {
  const void* table = nullptr;
  EXPECT_EQ(integrated_basic_suite().acquire(name, version, &table), 0) << name;
  return static_cast<const T*>(table);
}

// Calls the suites through their tables, as a plug-in does. The members are public because
// draw_two_squares, a plain function, reaches square through a pointer to the fixture.
class HostArtSuites : public effectstest::DocumentWindowTest {
 public:
  HostArtSuites() : DocumentWindowTest(300, 400, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    art = suite<ArtSuite>("AI Art Suite");
    path = suite<PathSuite>("AI Path Suite");
    style = suite<PathStyleSuite>("AI Path Style Suite");
    ASSERT_TRUE(art && path && style);
  }
  // The suites are called as a plug-in calls them, but outside the host's call, whose end shows
  // the shape changes they queued: they are shown here while the document's shapes still live.
  void TearDown() override {
    queue_shape_update(nullptr, 0, 0, 1, 0);
    DocumentWindowTest::TearDown();
  }
  // Gives null if the call fails, since made starts as null and the failure is only recorded.
  KmwArtHandle new_art(int16_t type, int16_t order = kPlaceAboveAll, KmwArtHandle reference = nullptr) {
    KmwArtHandle made = nullptr;
    EXPECT_EQ(art->kmwNewArt(type, order, reference, &made), 0);
    return made;
  }
  // A closed square of corners with its top-left corner at (x, y) in page coordinates.
  KmwArtHandle square(Fixed x, Fixed y, Fixed side, KmwArtHandle into = nullptr) {
    // With a group given, the path goes inside it on top; without one it goes to the place new_art
    // uses by default.
    KmwArtHandle p = new_art(kArtPath, into ? kPlaceInsideOnTop : kPlaceAboveAll, into);
    KmwPathSegment s[4];
    // Page y grows upwards, so the lower corners subtract the side. For x = 10, y = 300 and side =
    // 20 the corners are (10, 300), (30, 300), (30, 280) and (10, 280).
    const Fixed corners[4][2] = {{x, y}, {x + side, y}, {x + side, y - side}, {x, y - side}};
    for (int i = 0; i < 4; ++i) {
      // Both control points lie on the anchor, which makes the sides straight.
      for (Fixed* f : {s[i].anchor, s[i].in_point, s[i].out_point}) {
        f[0] = corners[i][0];
        f[1] = corners[i][1];
      }
      s[i].corner = 1;
    }
    EXPECT_EQ(path->kmwSetPathSegments(p, 0, 4, s), 0);
    EXPECT_EQ(path->kmwSetPathClosed(p, 1), 0);
    return p;
  }
  static cruiser* item(KmwArtHandle h) { return static_cast<cruiser*>(h); }
  // The canvas's direct children in list order. Members of a group are not listed, only the group
  // itself. The loop ends when the ring of links returns to the canvas's own node.
  std::vector<cruiser*> top_level() const {
    std::vector<cruiser*> items;
    for (ListNode* n = c->children.next; n != &c->children; n = n->next) items.push_back(cruiser::from_link(n));
    return items;
  }

  const ArtSuite* art = nullptr;
  const PathSuite* path = nullptr;
  const PathStyleSuite* style = nullptr;
};

// Any kind of plug-in reaches the path suites through the basic suite, so the end of every call,
// not only a file format's, brings the shapes it changed up to date: a queued shape must not
// outlive its document.
HostArtSuites* drawing_fixture = nullptr;
// A plug-in entry point is a plain function with no room for the fixture, so it finds it through
// drawing_fixture, which the test sets just before the call and clears just after.
int32_t draw_two_squares(const char*, void*) {
  drawing_fixture->square(pt(10), pt(300), pt(20));
  drawing_fixture->square(pt(50), pt(300), pt(20));
  return 0;
}

TEST_F(HostArtSuites, EveryKindOfPluginCallLeavesNoShapeUpdateQueued) {
  for (int16_t kind : {kPluginItemFloater, kPluginItemBrush, kPluginItemExport}) {
    SCOPED_TRACE(kind);
    PluginRecord record;
    record.origin = kPluginIntegrated;
    // A record and an entry built on the stack are enough here: the selector is sent to the entry
    // directly, without the host having to list it.
    record.entry = draw_two_squares;
    PluginEntry target;
    target.kind = kind;
    target.owner = &record;
    drawing_fixture = this;
    EXPECT_EQ(send_plugin_selector(&target, "KMW Test Draw", nullptr), 0);
    drawing_fixture = nullptr;
    // The two squares queued updates during the call. None may be left once it returns.
    EXPECT_EQ(queued_shape_update_count(), 0);
  }
  // Within a call, art that goes takes its queued shapes with it, a group's members included.
  KmwArtHandle group = new_art(kArtGroup);
  square(pt(10), pt(300), pt(20), group);
  // The square was changed twice, by its segments and by its closing, but is queued once. Nothing
  // has shown it yet, because these calls run outside a plug-in call.
  ASSERT_EQ(queued_shape_update_count(), 1);
  EXPECT_EQ(art->kmwDisposeArt(group), 0);
  EXPECT_EQ(queued_shape_update_count(), 0);
}

TEST_F(HostArtSuites, NewArtIsPlacedByPaintOrderAndUnknownTypesMakeNothing) {
  KmwArtHandle r = new_art(kArtPath);
  KmwArtHandle after = new_art(kArtPath);
  // Lands directly before the reference in the list, which gives in_front, r, after.
  KmwArtHandle in_front = new_art(kArtPath, kPlaceAbove, r);
  EXPECT_EQ(top_level(), (std::vector<cruiser*>{item(in_front), item(r), item(after)}));
  KmwArtHandle below = new_art(kArtPath, kPlaceBelow, r);
  EXPECT_EQ(top_level(), (std::vector<cruiser*>{item(in_front), item(r), item(after), item(below)}))
      << "paint order 2 lands after the item that follows the reference";

  // The value 1 can be no real handle. Finding it again below shows that a refused type leaves the
  // result untouched.
  KmwArtHandle none = reinterpret_cast<KmwArtHandle>(1);
  EXPECT_EQ(art->kmwNewArt(4, kPlaceAboveAll, nullptr, &none), kPluginErrorNotImplemented);
  EXPECT_EQ(none, reinterpret_cast<KmwArtHandle>(1));
  EXPECT_EQ(top_level().size(), 4u);

  // A reference the document does not hold sends the art to the end.
  shape stray;
  // stray belongs to no document. The call still succeeds, and in_front moves from first place to
  // last.
  EXPECT_EQ(art->kmwReorderArt(in_front, kPlaceAbove, &stray), 0);
  EXPECT_EQ(top_level().back(), item(in_front));

  EXPECT_EQ(art->kmwDisposeArt(r), 0);
  EXPECT_EQ(top_level().size(), 3u);
  EXPECT_EQ(art->kmwDisposeArt(nullptr), kPluginErrorParameter);
  // The cast passes the address of the canvas's cruiser part, which is what item expects behind a
  // handle. The call answers 0 even though it removes nothing.
  EXPECT_EQ(art->kmwDisposeArt(static_cast<cruiser*>(c)), 0) << "the canvas stays";
}

TEST_F(HostArtSuites, TypesWalksAndBoundsSeeTheLayerStackAsArt) {
  KmwArtHandle root = nullptr;
  ASSERT_EQ(art->kmwGetFirstArtOfLayer(kDummyLayer, &root), 0);
  // The root handed out for a layer is the canvas itself, and it counts as a group.
  EXPECT_EQ(item(root), static_cast<cruiser*>(c));
  int16_t type = -1;
  ASSERT_EQ(art->kmwGetArtType(root, &type), 0);
  EXPECT_EQ(type, kArtGroup);

  KmwArtHandle group = new_art(kArtGroup);
  // The group is made first and outer after it at the top level, so the walk should give group,
  // then outer, with inner found only by stepping into the group.
  KmwArtHandle inner = square(pt(10), pt(700), pt(20), group);
  KmwArtHandle outer = square(pt(100), pt(600), pt(50));
  KmwArtHandle child = nullptr, next = nullptr, parent = nullptr;
  ASSERT_EQ(art->kmwGetArtFirstChild(root, &child), 0);
  EXPECT_EQ(child, group);
  ASSERT_EQ(art->kmwGetArtSibling(group, &next), 0);
  EXPECT_EQ(next, outer);
  ASSERT_EQ(art->kmwGetArtSibling(outer, &next), 0);
  EXPECT_EQ(next, nullptr);
  ASSERT_EQ(art->kmwGetArtFirstChild(group, &child), 0);
  EXPECT_EQ(child, inner);
  ASSERT_EQ(art->kmwGetArtParent(inner, &parent), 0);
  EXPECT_EQ(parent, group);
  ASSERT_EQ(art->kmwGetArtParent(outer, &parent), 0);
  EXPECT_EQ(parent, root);
  ASSERT_EQ(art->kmwGetArtType(inner, &type), 0);
  EXPECT_EQ(type, kArtPath);
  EXPECT_EQ(art->kmwGetArtType(nullptr, &type), kPluginErrorParameter);

  // Bounds come back in page coordinates: y turned upwards on the 792-point page.
  KmwFixedRect b;
  ASSERT_EQ(art->kmwGetArtBounds(outer, &b), 0);
  EXPECT_NEAR(b.left, pt(100), pt(2));
  EXPECT_NEAR(b.top, pt(600), pt(2));
  EXPECT_NEAR(b.right, pt(150), pt(2));
  EXPECT_NEAR(b.bottom, pt(550), pt(2));
  const ShortRect& r = item(outer)->bounds;
  // Exact, unlike the checks above: the bounds are the item's whole-pixel rectangle turned over on
  // the page. A top edge at row 192 becomes 792 - 192 = 600.
  EXPECT_EQ(b.top, pt(792) - r.top * kFixedOne);
  EXPECT_EQ(b.bottom, pt(792) - r.bottom * kFixedOne);

  // A shape with a sub-shape is a compound path, its own first member, whose sub-shapes the
  // sibling walk enters on the second step.
  auto* s = static_cast<shape*>(item(outer));
  auto* member = static_cast<shape*>(item(new_art(kArtPath)));
  // The new path already stands in the canvas's list. An item has one link, so it must leave that
  // list before it joins the shape's members.
  list_unlink(member->link);
  s->append_member(member);
  ASSERT_EQ(art->kmwGetArtType(outer, &type), 0);
  EXPECT_EQ(type, kArtCompoundPath);
  ASSERT_EQ(art->kmwGetArtFirstChild(outer, &child), 0);
  // A compound path is its own first child, so a caller that steps in meets the same handle again.
  EXPECT_EQ(child, outer);
  ASSERT_EQ(art->kmwGetArtSibling(outer, &next), 0);
  EXPECT_EQ(next, nullptr) << "the first step passes on in the parent";
  // The same call with the same argument answers differently this time, because the walk keeps its
  // place between calls. The order of these calls is therefore part of the test.
  ASSERT_EQ(art->kmwGetArtSibling(outer, &next), 0);
  EXPECT_EQ(item(next), static_cast<cruiser*>(member));
  ASSERT_EQ(art->kmwGetArtSibling(next, &next), 0);
  EXPECT_EQ(next, nullptr);
  // The end of the members also ends the remembered walk, so the next one starts afresh.
  EXPECT_EQ(compound_walk().depth, 0);
}

TEST_F(HostArtSuites, AttributesSelectAndKeepTheirOddFlagBits) {
  KmwArtHandle p = new_art(kArtPath);
  int32_t value = -1;
  // The second argument picks the bits and the third gives their values, so this sets bit 1 alone,
  // which selects the item.
  ASSERT_EQ(art->kmwSetArtUserAttr(p, 1, 1), 0);
  EXPECT_EQ(item(p)->selected, 1);
  ASSERT_EQ(art->kmwSetArtUserAttr(p, 2, 2), 0);
  // Reads all three low bits at once. Only the selection comes back, although bit 2 was set just
  // before.
  ASSERT_EQ(art->kmwGetArtUserAttr(p, 7, &value), 0);
  EXPECT_EQ(value, 1) << "bit 2 is written to one flag and read from another";
  ASSERT_EQ(art->kmwSetArtUserAttr(p, 4, 4), 0);
  ASSERT_EQ(art->kmwGetArtUserAttr(p, 4, &value), 0);
  EXPECT_EQ(value, 4);
  // A null handle is answered with 0 here, while the type call above refuses it with the parameter
  // error.
  EXPECT_EQ(art->kmwGetArtUserAttr(nullptr, 7, &value), 0);
}

TEST_F(HostArtSuites, SegmentsReadBackExactlyWithinTheirLimits) {
  KmwArtHandle p = new_art(kArtPath);
  KmwPathSegment in[3];
  for (int i = 0; i < 3; ++i) {
    // The parts below a whole point would be lost if the path rounded its coordinates on the way
    // in or out.
    in[i].anchor[0] = pt(10 * i) + 0x1234;
    in[i].anchor[1] = pt(700) - 0x0777 * i;
    in[i].in_point[0] = in[i].anchor[0] - pt(3);
    in[i].in_point[1] = in[i].anchor[1] + pt(1);
    in[i].out_point[0] = in[i].anchor[0] + pt(3);
    in[i].out_point[1] = in[i].anchor[1] - pt(1);
    // Only the middle segment is a corner, so a flag stored for the wrong segment would show.
    in[i].corner = static_cast<uint8_t>(i == 1);
  }
  ASSERT_EQ(path->kmwSetPathSegments(p, 0, 3, in), 0);
  int16_t count = 0;
  ASSERT_EQ(path->kmwGetPathSegmentCount(p, &count), 0);
  EXPECT_EQ(count, 3);
  KmwPathSegment out[3];
  ASSERT_EQ(path->kmwGetPathSegments(p, 0, 3, out), 0);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(out[i].anchor[0], in[i].anchor[0]);
    EXPECT_EQ(out[i].anchor[1], in[i].anchor[1]);
    EXPECT_EQ(out[i].out_point[1], in[i].out_point[1]);
    EXPECT_EQ(out[i].corner, in[i].corner);
    // The first segment's incoming point is left out here because it depends on whether the path
    // is closed. It is checked on its own below.
    if (i > 0) {
      EXPECT_EQ(out[i].in_point[1], in[i].in_point[1]);
    }
  }
  // The new path is open: its first segment comes in from its own anchor.
  EXPECT_EQ(out[0].in_point[0], in[0].anchor[0]);
  EXPECT_EQ(out[0].in_point[1], in[0].anchor[1]);
  uint8_t closed = 9;
  ASSERT_EQ(path->kmwGetPathClosed(p, &closed), 0);
  EXPECT_EQ(closed, 0);
  // Closing the path is enough to bring the first incoming point back. It is not set a second
  // time.
  ASSERT_EQ(path->kmwSetPathClosed(p, 1), 0);
  ASSERT_EQ(path->kmwGetPathSegments(p, 0, 1, out), 0);
  EXPECT_EQ(out[0].in_point[0], in[0].in_point[0]) << "closed, it comes in from the last point";

  std::vector<KmwPathSegment> many(192);
  // 8000 + 192 reaches 8192 and is refused, while 8000 + 191 = 8191 is accepted, even though the
  // start lies far beyond the three segments present.
  EXPECT_EQ(path->kmwSetPathSegments(p, 8000, 192, many.data()), kPluginErrorSegments);
  EXPECT_EQ(path->kmwSetPathSegments(p, 8000, 191, many.data()), 0);
  // Setting the count directly has a limit one lower than writing segments: 8191 is refused and
  // 8190 accepted.
  EXPECT_EQ(path->kmwSetPathSegmentCount(p, 8191), kPluginErrorSegments);
  EXPECT_EQ(path->kmwSetPathSegmentCount(p, 8190), 0);
  EXPECT_EQ(path->kmwSetPathSegmentCount(p, 2), 0);
  // The path now has 2 segments. Two from index 1 would need a third, so the read is refused
  // instead of shortened.
  EXPECT_EQ(path->kmwGetPathSegments(p, 1, 2, out), kPluginErrorSegments);
  EXPECT_EQ(path->kmwGetPathSegmentCount(nullptr, &count), kPluginErrorParameter);
}

TEST(PluginColours, InksTurnIntoPixelsAndBack) {
  // values holds the four inks in the order cyan, magenta, yellow, black. Grey uses only the
  // first, as an amount of ink: a quarter leaves 0.75 * 255 = 191, or 0xBF.
  struct Case {
    int32_t kind;
    Fixed values[4];
    uint32_t pixel;
  };
  const Case cases[] = {
      {kArtColorFourColor, {kFixedOne / 2, 0, 0, kFixedOne * 6 / 10}, 0x00006666},
      {kArtColorFourColor, {0, 0, 0, 0}, 0x00FFFFFF},
      {kArtColorFourColor, {kFixedOne, kFixedOne, kFixedOne, kFixedOne}, 0},
      {kArtColorGray, {0}, 0x00FFFFFF},
      {kArtColorGray, {kFixedOne}, 0},
      {kArtColorGray, {kFixedOne / 4}, 0x00BFBFBF},
  };
  for (const Case& c : cases) {
    AIColor colour;
    colour.kind = c.kind;
    for (int i = 0; i < 4; ++i) colour.values[i] = c.values[i];
    // Black is added to each ink and the sum stops at full. In the first case cyan 0.5 + black 0.6
    // passes 1, so red is 0; the other two get 0.6, and 0.4 * 255 = 102 is 0x66.
    EXPECT_EQ(AIColor_to_Pixel(colour), c.pixel) << c.kind << " " << c.values[0];
  }
  const AIColor back = pixel_to_aicolor(0x0000FF80);
  EXPECT_EQ(back.kind, kArtColorFourColor);
  EXPECT_EQ(back.values[0], kFixedOne);
  EXPECT_EQ(back.values[1], 0);
  // Blue 0x80 is 128 of 255, so yellow is about 0.498, not quite a half, hence the tolerance. The
  // way back to the pixel is still exact.
  EXPECT_NEAR(back.values[2], kFixedOne / 2, 300);
  EXPECT_EQ(back.values[3], 0);
  EXPECT_EQ(AIColor_to_Pixel(back), 0x0000FF80u);
}

TEST_F(HostArtSuites, StylesPaintShapesAndNameGroups) {
  KmwArtHandle p = new_art(kArtPath);
  KmwPathStyle s;
  // Starts from the initial style so that the fields this test does not set have defined values.
  ASSERT_EQ(style->kmwGetInitialPathStyle(&s), 0);
  s.fill_on = 1;
  s.fill_color = pixel_to_aicolor(0x00FF0000);
  s.stroke_on = 1;
  s.stroke_width = pt(3);
  s.miter_limit = pt(6);
  s.stroke_color = pixel_to_aicolor(0x000000FF);
  ASSERT_EQ(style->kmwSetPathStyle(p, &s), 0);
  auto* sh = static_cast<shape*>(item(p));
  EXPECT_EQ(sh->fill_colour, 0x00FF0000u);
  EXPECT_EQ(sh->stroke_colour, 0x000000FFu);
  KmwPathStyle back;
  ASSERT_EQ(style->kmwGetPathStyle(p, &back), 0);
  EXPECT_EQ(back.fill_on, 1);
  EXPECT_EQ(back.stroke_on, 1);
  EXPECT_EQ(back.stroke_width, pt(3));
  EXPECT_EQ(back.miter_limit, pt(6));
  EXPECT_EQ(AIColor_to_Pixel(back.fill_color), 0x00FF0000u);
  // The test never sets the resolution. 300 is what the suite reports for a shape.
  EXPECT_EQ(back.resolution, pt(300));

  // Only the two switches change. The colours stay in the style, so the flags read back must come
  // from the switches.
  s.fill_on = 0;
  s.stroke_on = 0;
  ASSERT_EQ(style->kmwSetPathStyle(p, &s), 0);
  ASSERT_EQ(style->kmwGetPathStyle(p, &back), 0);
  EXPECT_EQ(back.fill_on, 0);
  EXPECT_EQ(back.stroke_on, 0);

  KmwArtHandle g = new_art(kArtGroup);
  // A length-prefixed name: the count 5 and its five letters make 6 bytes.
  std::memcpy(s.name, "\x05Stars", 6);
  ASSERT_EQ(style->kmwSetPathStyle(g, &s), 0);
  EXPECT_EQ(item(g)->name, "Stars");
  ASSERT_EQ(style->kmwGetPathStyle(g, &back), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.name + 1), back.name[0]), "Stars");
  // The style just stored had its fill off, so a fill that reads back as on shows that the group
  // kept only the name.
  EXPECT_EQ(back.fill_on, 1) << "a group gets the initial style";
}

TEST_F(HostArtSuites, TheDocumentShowsOneLayerAndHandsOutItsShapes) {
  const auto* layers = suite<LayerSuite>("AI Layer Suite", 4);
  const auto* matching = suite<MatchingArtSuite>("AI Matching Art Suite");
  const auto* groups = suite<GroupSuite>("AI Group Suite");
  ASSERT_TRUE(layers && matching && groups);
  KmwLayerHandle layer = nullptr, next = kDummyLayer;
  ASSERT_EQ(layers->kmwGetFirstLayer(&layer), 0);
  EXPECT_EQ(layer, kDummyLayer);
  ASSERT_EQ(layers->kmwGetNextLayer(layer, &next), 0);
  EXPECT_EQ(next, nullptr);
  {
    testkit::ProgramAlerts alerts({1});
    // 55 is a marker. The call answers 0 but leaves it unchanged and names itself in an alert
    // instead of counting.
    int32_t count = 55;
    EXPECT_EQ(layers->kmwCountLayers(&count), 0);
    EXPECT_EQ(count, 55);
    ASSERT_EQ(alerts.message_texts().size(), 1u);
    EXPECT_NE(alerts.message_texts()[0].find("kmwCountLayers"), std::string::npos);
  }
  // Starts as a handle that cannot be real, so the null below has to come from the call: an empty
  // selection gives no list at all, not an empty one.
  TbxHandle list = reinterpret_cast<TbxHandle>(1);
  int32_t count = -1;
  ASSERT_EQ(matching->kmwGetSelectedArt(&list, &count), 0);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(count, 0);

  KmwArtHandle a = new_art(kArtPath);
  KmwArtHandle g = new_art(kArtGroup);
  KmwArtHandle b = new_art(kArtPath, kPlaceInsideOnTop, g);
  KmwArtHandle d = new_art(kArtPath);
  // Selects through the item's own field, so this part does not depend on the attribute calls.
  item(d)->selected = 1;
  ASSERT_EQ(matching->kmwGetSelectedArt(&list, &count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(reinterpret_cast<cruiser**>(*list)[0], item(d));
  // The list belongs to the caller, who frees it after reading the pointers inside.
  tbx_free_handle(list);
  const KmwMatchingArtSpec spec;
  // One default specification asks for every path. The three shapes are found and the group that
  // holds one of them is not.
  ASSERT_EQ(matching->kmwGetMatchingArt(&spec, 1, &list, &count), 0);
  ASSERT_EQ(count, 3);
  // Copies the pointers out before the handle is freed.
  std::vector<cruiser*> found(reinterpret_cast<cruiser**>(*list), reinterpret_cast<cruiser**>(*list) + 3);
  tbx_free_handle(list);
  std::vector<cruiser*> walked;
  LayerWalker walk;
  // The walk into groups supplies the expected order as well as the members, since the two vectors
  // are compared whole.
  walk.Init(&c->children, true, true);
  while (cruiser* i = walk.Next())
    if (i->kind == kind_shape) walked.push_back(i);
  EXPECT_EQ(found, walked);
  EXPECT_NE(std::find(found.begin(), found.end(), item(b)), found.end()) << "shapes inside groups count";
  (void)a;

  uint8_t clipped = 7;
  ASSERT_EQ(groups->kmwGetGroupAttribute(g, &clipped), 0);
  EXPECT_EQ(clipped, 0);
}

TEST_F(HostArtSuites, TheUserSuitesProgressGrowsInStepsAndNumbersBecomeWholeTexts) {
  const auto* user = suite<UserSuite>("AI User Suite");
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->kmwUpdateProgress(5, 10), 1);
  EXPECT_EQ(plugin_progress_state().open, 1);
  // The first call only opens the progress display. Its 5 of 10 is not recorded.
  EXPECT_EQ(plugin_progress_state().last_value, 0);
  user->kmwUpdateProgress(6, 10);
  // 6 of 10 on a 16-bit scale: 0.6 * 65535 = 39321.
  EXPECT_EQ(plugin_progress_state().last_value, 39321);
  user->kmwUpdateProgress(6, 10);
  user->kmwUpdateProgress(3, 10);
  // Repeating 6 changes nothing, and 3 of 10 does not move the progress backwards.
  EXPECT_EQ(plugin_progress_state().last_value, 39321);
  EXPECT_EQ(user->kmwCloseProgress(), 0);
  EXPECT_EQ(plugin_progress_state().open, 0);

  struct TextCase {
    const char* text;
    Fixed value;
  };
  // Reading stops at the first character that is not part of a whole number, so 12.5 gives 12 and
  // -7cm gives -7. The first literal is split because a hex escape takes in the digits that
  // follow: unsplit, \x04 would swallow the 12.
  for (const TextCase& t : {TextCase{"\x04" "12.5", pt(12)}, TextCase{"\x04-7cm", pt(-7)}, TextCase{"\x00", 0}}) {
    // The marker 99 shows that the empty text really writes a 0.
    Fixed v = 99;
    user->kmwTextToFixed(reinterpret_cast<const unsigned char*>(t.text), &v);
    EXPECT_EQ(v, t.value) << t.text + 1;
  }
  Fixed v = 99;
  user->kmwPointTextToFixed(nullptr, &v);
  EXPECT_EQ(v, 0);
  unsigned char text[256] = {};
  user->kmwFixedToPointText(pt(5) / 2, text);
  // 2.5 rounds up to 3.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "3 pt");
  // Halves go upwards, not away from zero: -2.5 becomes -2, while -2.6 becomes -3.
  for (const auto& [value, expected] : {std::pair{-pt(5) / 2, "-2"}, std::pair{-pt(26) / 10, "-3"}}) {
    user->kmwFixedToText(value, 0, text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), expected);
  }
  user->kmwGetPointUnitText(2, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), " points");
  std::memcpy(text, "\x01x", 2);
  user->kmwGetPointUnitText(3, text);
  EXPECT_EQ(text[1], 'x') << "an unknown unit leaves the text";
}

TEST_F(HostArtSuites, TheMacUserSuitesMissingEntriesReportOnceAndAnswerNotImplemented) {
  const auto* mac = suite<MacUserSuite>("AI Mac User Suite", 3);
  ASSERT_NE(mac, nullptr);
  // One scripted answer is enough, because the second call must not raise an alert.
  testkit::ProgramAlerts alerts({1});
  EXPECT_EQ(mac->kmwSetOutputPreviewMode(1), kPluginErrorNotImplemented);
  EXPECT_EQ(mac->kmwSetOutputPreviewMode(1), kPluginErrorNotImplemented);
  // Once for the whole run of the program: a repeated run of the test hears nothing.
  static bool reported_before = false;
  EXPECT_EQ(alerts.message_texts().size(), reported_before ? 0u : 1u);
  reported_before = true;
  // Called through its slot in the table with nothing but nulls. It answers 0, unlike the entries
  // above.
  EXPECT_EQ(suite<PluginSuite>("AI Plugin Suite")->entries[11](nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(PluginBoundingBox, TheBoxIsReadFromTheCommentsInPostScriptOrder) {
  const std::string folder = tbxtest::test_folder("eps-box-");
  // result is what the reader must return: 0 for a box that was read, 10 for a file whose box is
  // missing or not acceptable. The box of a refused case is left empty and not compared.
  struct Case {
    const char* name;
    std::string text;
    int16_t result;
    EpsBoundingBox box;
  };
  const Case cases[] = {
      {"page", "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 612 792\n", 0, {0, 0, pt(612), pt(792)}},
      {"fractions", "%!PS\r%%Creator: x\r%%BoundingBox:10.5 -3.25 20.123456 30\r", 0,
       {pt(10) + kFixedOne / 2, -(pt(3) + kFixedOne / 4), pt(20) + tbx_fixed_ratio(1234, 10000), pt(30)}},
      {"five digits", "%!PS\n%%BoundingBox: 0 0 10000 10\n", 10, {}},
      {"a lone sign", "%!PS\n%%BoundingBox: 0 - 1 1\n", 10, {}},
      {"not PostScript", "hello\n%%BoundingBox: 0 0 1 1\n", 10, {}},
      {"no box", "%!PS\n%%Title: x\n", 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same file, so the cases differ only in their text. Some end their
    // lines with a line feed and one with a carriage return, and both must be read.
    tbxtest::write_file(folder + "/box.eps", c.text);
    FileLocation file;
    ASSERT_EQ(file_spec_from_path((folder + "/box.eps").c_str(), &file), 0);
    EpsBoundingBox box;
    ASSERT_EQ(read_eps_bounding_box(file, &box), c.result);
    if (c.result != 0) continue;
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.bottom, c.box.bottom);
    // The text gives left, bottom, right, top. Of 20.123456 only four decimals count, which gives
    // 20 + 1234/10000.
    EXPECT_EQ(box.right, c.box.right);
    EXPECT_EQ(box.top, c.box.top);
  }
  FileLocation missing;
  ASSERT_EQ(file_spec_from_path((folder + "/box.eps").c_str(), &missing), 0);
  // Takes a valid location in the same folder and changes only its name, so that nothing but the
  // file itself is missing.
  std::memcpy(missing.name, "\x08none.eps", 9);
  // A file that cannot be opened gives 1, apart from the 10 for bad contents, and this comes
  // before the box is written: the null pointer is not touched.
  EXPECT_EQ(read_eps_bounding_box(missing, nullptr), 1);
}

// The format as the program offers it: the plug-in started as at start-up, Save As through the
// save dialog, Open through the open dialog.
class VectorArtworkFiles : public HostArtSuites {
 protected:
  void SetUp() override {
    HostArtSuites::SetUp();
    // The base has already made the document. The host is emptied first so that the plug-ins are
    // started from a known state and appear once in the format lists.
    reset_plugin_host();
    start_integrated_plugins();
    folder_ = tbxtest::test_folder("artwork-files-");
  }
  void TearDown() override {
    close_all_documents(false);
    reset_plugin_host();
    HostArtSuites::TearDown();
  }
  // The scripted file dialogs take wide paths, while folder_ is UTF-8.
  std::wstring file_path(const char* name) const { return TQZStringUTF8(folder_ + "/" + name).GetWide(); }
  std::vector<std::string> names_in_folder() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
    // A directory is listed in no particular order, so the names are sorted before tests compare
    // them with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The document saved in the folder as "saved.ai" through the format, holding a square.
  std::string saved_artwork() {
    // Folder, name and type together tell the save where to write and through which format, so it
    // runs without a dialog.
    c->set_folder_path(folder_ + "/");
    c->set_file_name("saved.ai");
    c->file_info->SetType(kDocFileArtwork);
    square(pt(50), pt(700), pt(40));
    testkit::ProgramAlerts alerts;
    EXPECT_EQ(save_document(c, 1, false, false, false), kSaveWritten);
    EXPECT_TRUE(alerts.shown().empty());
    return tbxtest::read_file(folder_ + "/saved.ai");
  }
  std::string folder_;
};

TEST_F(VectorArtworkFiles, TheFormatIsOfferedAndASavedFileReopensAsItsShapes) {
  // The same type is looked up in both lists: the export list holds the item that writes the
  // format, the acquire list the one that reads it.
  PluginEntry* writer = file_format_item_for_type(export_plugin_list(), fourcc("ART5"));
  PluginEntry* reader = file_format_item_for_type(acquire_plugin_list(), fourcc("ART5"));
  ASSERT_NE(writer, nullptr);
  ASSERT_NE(reader, nullptr);
  EXPECT_GE(export_type_index(kDocFileArtwork), 0) << "Save As lists the format";

  KmwArtHandle red = square(pt(50), pt(700), pt(40));
  KmwPathStyle s;
  style->kmwGetInitialPathStyle(&s);
  s.fill_color = pixel_to_aicolor(0x00FF0000);
  style->kmwSetPathStyle(red, &s);
  KmwArtHandle stroked = square(pt(150), pt(650), pt(20));
  KmwFixedRect red_bounds, stroked_bounds;
  // The bounds are taken before the export, while the original shapes can still be asked, and
  // serve as the measure for the shapes read back.
  art->kmwGetArtBounds(red, &red_bounds);
  art->kmwGetArtBounds(stroked, &stroked_bounds);

  testkit::ProgramAlerts alerts;
  desktop_.answers().file(file_path("round.ai"));
  // Export items are numbered from 1 in list order. The loop counts up to the writer so that the
  // test does not depend on which other formats are listed.
  int16_t position = 0;
  for (PluginEntry* e = export_plugin_list().first; e; e = e->next) {
    ++position;
    if (e == writer) break;
  }
  ASSERT_EQ(run_export_item(position), 0);
  const std::string written = tbxtest::read_file(folder_ + "/round.ai");
  // Searching backwards from position 0 can match only there, so this tests that the file starts
  // with the PostScript mark.
  ASSERT_EQ(written.rfind("%!PS", 0), 0u);
  EXPECT_NE(written.find("%%BoundingBox:"), std::string::npos);

  canvas* before = c;
  desktop_.answers().file(file_path("round.ai"));
  FileLocation* none = nullptr;
  OpenRequest request;
  // With no location given, the open flow asks through its dialog, answered above. It returns null
  // here even though the file opens, so the new document is found through current_canvas.
  EXPECT_EQ(open_document(none, request), nullptr);
  ASSERT_NE(current_canvas, nullptr);
  ASSERT_NE(current_canvas, before) << "the file opens in a document of its own";
  EXPECT_TRUE(alerts.shown().empty());
  std::vector<shape*> shapes;
  LayerWalker walk;
  walk.Init(&current_canvas->children, true, true);
  while (cruiser* i = walk.Next())
    if (i->kind == kind_shape) shapes.push_back(static_cast<shape*>(i));
  // Exactly the two squares come back, and in their old order: the checks below take the first for
  // the red one and the second for the stroked one.
  ASSERT_EQ(shapes.size(), 2u);
  int16_t count = 0;
  path->kmwGetPathSegmentCount(shapes[0], &count);
  EXPECT_EQ(count, 4);
  uint8_t closed = 0;
  path->kmwGetPathClosed(shapes[0], &closed);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(shapes[0]->fill_colour, 0x00FF0000u);
  // The squares keep their sizes, their strokes and their distance.
  KmwFixedRect a, b;
  art->kmwGetArtBounds(shapes[0], &a);
  art->kmwGetArtBounds(shapes[1], &b);
  // Sizes and distances are compared, not positions, because the new document need not place the
  // art where the old page had it. One point of difference is allowed for whole-pixel bounds.
  EXPECT_NEAR(a.right - a.left, red_bounds.right - red_bounds.left, pt(1));
  EXPECT_NEAR(b.right - b.left, stroked_bounds.right - stroked_bounds.left, pt(1));
  EXPECT_NEAR(b.top - b.bottom, stroked_bounds.top - stroked_bounds.bottom, pt(1));
  EXPECT_NEAR(b.left - a.left, stroked_bounds.left - red_bounds.left, pt(1));
  EXPECT_NEAR(b.top - a.top, stroked_bounds.top - red_bounds.top, pt(1));
  EXPECT_EQ(shapes[1]->stroke_width, static_cast<shape*>(item(stroked))->stroke_width);
}

TEST_F(VectorArtworkFiles, ADamagedFileGivesItsAlert) {
  // The header, the box and the setup end are in order, so the negative line width after them is
  // what the reader has to refuse.
  tbxtest::write_file(folder_ + "/bad.ai", "%!PS-Adobe-3.0\r%%BoundingBox: 0 0 10 10\r%%EndSetup\r-1 w\r");
  // The second file has the header and no box, so it should fail before a document is made for it.
  tbxtest::write_file(folder_ + "/nobox.ai", "%!PS-Adobe-3.0\r%%EndSetup\r");
  testkit::ProgramAlerts alerts({1, 1, 1});
  FileLocation bad;
  ASSERT_EQ(file_spec_from_path((folder_ + "/bad.ai").c_str(), &bad), 0);
  OpenRequest request;
  open_document(&bad, request);
  ASSERT_FALSE(alerts.shown().empty());
  EXPECT_EQ(alerts.shown().front(), FileFormatAI::kArtworkErrorAlert);

  // Forgets the first file's alerts so that the count below is the second file's alone.
  alerts.clear();
  FileLocation nobox;
  ASSERT_EQ(file_spec_from_path((folder_ + "/nobox.ai").c_str(), &nobox), 0);
  canvas* before = current_canvas;
  open_document(&nobox, request);
  EXPECT_EQ(current_canvas, before) << "no document without a bounding box";
  ASSERT_EQ(alerts.message_texts().size(), 1u);
  // The message names the file that was refused.
  EXPECT_NE(alerts.message_texts()[0].find("nobox.ai"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(VectorArtworkFiles, LinesOfAnOpenedFileStayStraight) {
  // k sets the fill ink and K the stroke ink, m starts the path, l adds lines, and b closes, fills
  // and strokes it. The five points must come back as four segments, since the last only repeats
  // the first.
  tbxtest::write_file(folder_ + "/lines.ai",
                      "%!PS-Adobe-3.0\r%%BoundingBox: 0 0 400 300\r%%EndSetup\r0 0 1 0 k\r1 0 0 0 K\r"
                      // A closed path ends on a point that repeats its first anchor.
                      "50 50 m 200 50 l 200 200 l 50 200 l 50 50 l b\r");
  testkit::ProgramAlerts alerts;
  FileLocation file;
  ASSERT_EQ(file_spec_from_path((folder_ + "/lines.ai").c_str(), &file), 0);
  OpenRequest request;
  open_document(&file, request);
  // If the file did not open, the walk below would search the fixture's own document instead.
  ASSERT_NE(current_canvas, c);
  shape* s = nullptr;
  LayerWalker walk;
  walk.Init(&current_canvas->children, true, true);
  while (cruiser* i = walk.Next())
    if (i->kind == kind_shape) s = static_cast<shape*>(i);
  ASSERT_NE(s, nullptr);
  KmwPathSegment seg[4];
  int16_t n = 0;
  path->kmwGetPathSegmentCount(s, &n);
  // Checked before the read, because seg has room for exactly four.
  ASSERT_EQ(n, 4);
  ASSERT_EQ(path->kmwGetPathSegments(s, 0, 4, seg), 0);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Both control points must sit on their anchor. If the repeated last point were merged
    // carelessly, the joined segment would show a handle that bends a side.
    EXPECT_EQ(seg[i].in_point[0], seg[i].anchor[0]);
    EXPECT_EQ(seg[i].in_point[1], seg[i].anchor[1]);
    EXPECT_EQ(seg[i].out_point[0], seg[i].anchor[0]);
    EXPECT_EQ(seg[i].out_point[1], seg[i].anchor[1]);
  }
}

}  // namespace

namespace {

TEST_F(VectorArtworkFiles, SaveAsWritesTheShapesThroughTheFormat) {
  square(pt(50), pt(700), pt(40));
  testkit::ProgramAlerts alerts;
  // Both answers are queued before the save starts: the file dialog takes the first, the warning
  // the second.
  desktop_.answers().file(file_path("saved.ai"));
  desktop_.answers().message_box(IDOK);  // the layers-are-merged warning
  ASSERT_TRUE(save_as_interactive(c));
  const std::string written = tbxtest::read_file(folder_ + "/saved.ai");
  ASSERT_EQ(written.rfind("%!PS", 0), 0u);
  // The move operator at the end of a line shows that a path was written and not only the header.
  EXPECT_NE(written.find(" m\r"), std::string::npos) << "the square's path is written";
  // The save writes under a temporary name first; the file is titled by the name it ends with.
  EXPECT_NE(written.find("%%Title: saved.ai\r"), std::string::npos) << written.substr(0, 120);
  EXPECT_TRUE(alerts.shown().empty());
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"saved.ai"}) << "nothing of the save stays beside the file";
}

// A save through the format leaves nothing of itself beside the file: not the folder a save cut
// off (the program killed) left under the temporary name, which the next save clears and whose
// name it takes, nor what a failed save made; a failure the plug-in could not tell (its file not
// taking the temporary name) is told. The earlier file stays as it was.
int g_failing_renames = 0;
int rename_out_of_the_save_folder(const char* from, const char* to) {
  // Fails only a rename out of a ".dir" folder, and only as often as g_failing_renames says. The
  // other renames of a save go through to the real call, so the failure hits the one step under
  // test.
  if (g_failing_renames > 0 && std::string(from).find(".dir/") != std::string::npos) {
    --g_failing_renames;
    errno = EIO;
    return -1;
  }
  return default_file_system_calls().rename(from, to);
}

TEST_F(VectorArtworkFiles, ASaveThroughTheFormatLeavesNothingOfAKilledOrFailedOneBesideTheFile) {
  const auto left = [&] { return names_in_folder(); };
  c->set_folder_path(folder_ + "/");
  c->set_file_name("saved.ai");
  c->file_info->SetType(kDocFileArtwork);
  square(pt(50), pt(700), pt(40));
  // A save killed while the plug-in wrote.
  std::filesystem::create_directory(folder_ + "/saved_saving_001.ai.dir");
  // Leaves behind what an interrupted save would: the temporary folder with a file that breaks off
  // in the middle of its title.
  tbxtest::write_file(folder_ + "/saved_saving_001.ai.dir/saved.ai", "%!PS-Adobe-3.0\r%%Title: sa");
  {
    testkit::ProgramAlerts alerts;
    ASSERT_EQ(save_document(c, 1, false, false, false), kSaveWritten);
    EXPECT_TRUE(alerts.shown().empty());
  }
  EXPECT_EQ(left(), std::vector<std::string>{"saved.ai"});
  // Kept for comparison after the failing save below. Its title shows that it is the complete new
  // file and not the broken one.
  const std::string written = tbxtest::read_file(folder_ + "/saved.ai");
  EXPECT_NE(written.find("%%Title: saved.ai\r"), std::string::npos) << written.substr(0, 120);

  // The written file cannot take the temporary name.
  file_system_calls().rename = rename_out_of_the_save_folder;
  // One failure is enough, as it is used up by the first rename out of the save's folder.
  g_failing_renames = 1;
  {
    testkit::ProgramAlerts alerts({1});
    EXPECT_EQ(save_document(c, 1, false, false, false), kSaveFailed);
    // The user is told once, with the message for a failed write.
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kWriteFailedMessage});
  }
  // The table of file calls is shared by the whole program, so the real ones go back before
  // anything else touches files.
  file_system_calls() = default_file_system_calls();
  EXPECT_EQ(left(), std::vector<std::string>{"saved.ai"});
  // The earlier file must match byte for byte, not merely still be there.
  EXPECT_EQ(tbxtest::read_file(folder_ + "/saved.ai"), written);

  // A save killed once its file had left the folder: that file is the newest work and stays,
  // the empty folder goes.
  std::filesystem::create_directory(folder_ + "/saved_saving_001.ai.dir");
  // A finished file under the temporary name beside an empty folder, as left when a save stops
  // after moving its file out and before it takes the document's name.
  tbxtest::write_file(folder_ + "/saved_saving_001.ai", written);
  ASSERT_EQ(save_document(c, 1, false, false, false), kSaveWritten);
  // The new save neither overwrote nor removed the file it found under the temporary name, so it
  // has to stand beside the document's file.
  EXPECT_EQ(left(), (std::vector<std::string>{"saved.ai", "saved_saving_001.ai"}));
}

// A document of the format saved once the format's plug-in is no longer there (not loaded this
// run): the save is told as not written, and the earlier file and the document's name stay.
TEST_F(VectorArtworkFiles, ASaveWithTheFormatsPlugInGoneIsToldAndLosesNothing) {
  // Saved once while the plug-in is still running, so that there is an earlier file to lose.
  const std::string written = saved_artwork();
  reset_plugin_host();
  // Makes sure the format is really gone. Otherwise the save below could fail for another reason.
  ASSERT_EQ(file_format_item_for_type(export_plugin_list(), fourcc("ART5")), nullptr);
  testkit::ProgramAlerts alerts({1});
  EXPECT_EQ(save_document(c, 1, false, false, false), kSaveFailed);
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kWriteFailedMessage});
  EXPECT_EQ(names_in_folder(), std::vector<std::string>{"saved.ai"});
  // The save has to find out that the writer is missing before it replaces anything.
  EXPECT_EQ(tbxtest::read_file(folder_ + "/saved.ai"), written);
  EXPECT_EQ(c->file_name, "saved.ai");
}

// The name a file location holds.
std::string named(const FileLocation& file) {
  // The name is length-prefixed: its first byte is the count and the characters follow it.
  return std::string(reinterpret_cast<const char*>(file.name) + 1, file.name[0]);
}

// The format's item remembers the file the document stays in, not the temporary one a save writes
// first, and a failed save, whose file is deleted, leaves it naming the file it named.
TEST_F(VectorArtworkFiles, TheFormatRemembersTheDocumentsFileThroughAFailedSave) {
  PluginEntry* writer = file_format_item_for_type(export_plugin_list(), fourcc("ART5"));
  ASSERT_NE(writer, nullptr);
  // The returned contents are not needed. The call is made for its effect on the item's last_file.
  saved_artwork();
  FileLocation document_file;
  ASSERT_EQ(file_spec_from_path((folder_ + "/saved.ai").c_str(), &document_file), 0);
  EXPECT_EQ(named(writer->last_file), "saved.ai");
  // The unary plus turns each member into a plain value, so the comparison works on copies instead
  // of binding references to the fields. Name and parent folder together identify the file; the
  // name alone would also match one inside the temporary folder.
  EXPECT_EQ(+writer->last_file.parentId, +document_file.parentId);

  file_system_calls().rename = rename_out_of_the_save_folder;
  g_failing_renames = 1;
  {
    testkit::ProgramAlerts alerts({1});
    // By the time the rename fails the plug-in has already written its file, so last_file has to
    // be put back to the document's own.
    EXPECT_EQ(save_document(c, 1, false, false, false), kSaveFailed);
  }
  file_system_calls() = default_file_system_calls();
  EXPECT_EQ(named(writer->last_file), "saved.ai");
  EXPECT_EQ(+writer->last_file.parentId, +document_file.parentId);
  EXPECT_EQ(c->file_name, "saved.ai");
}

// A save whose folder beside the document cannot be made is written under the temporary name
// itself, which the document's file then takes: the format's item remembers the document's file
// all the same.
int refuse_folder(const char*, mode_t) {
  // Fails as the system call does, with -1 and errno set, so the save takes the path it would take
  // for a folder it may not write to.
  errno = EACCES;
  return -1;
}

TEST_F(VectorArtworkFiles, TheFormatRemembersTheDocumentsFileWhenItsSaveHasNoFolderOfItsOwn) {
  PluginEntry* writer = file_format_item_for_type(export_plugin_list(), fourcc("ART5"));
  ASSERT_NE(writer, nullptr);
  {
    // The override lasts only for this block. The real mkdir is back before the checks, and also
    // if the block is left early.
    const testkit::ScopedOverride no_folders(file_system_calls().mkdir, refuse_folder);
    saved_artwork();
  }
  // No temporary file is left either: it has become saved.ai by being renamed.
  EXPECT_EQ(names_in_folder(), std::vector<std::string>{"saved.ai"});
  FileLocation document_file;
  ASSERT_EQ(file_spec_from_path((folder_ + "/saved.ai").c_str(), &document_file), 0);
  EXPECT_EQ(named(writer->last_file), "saved.ai");
  // Compares the parent too, so an item that still pointed into another folder would be noticed.
  EXPECT_EQ(+writer->last_file.parentId, +document_file.parentId);
}

}  // namespace
