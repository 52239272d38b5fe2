// Colour annotations on a document in its window: where labels go, what an annotation keeps of a
// layer's points and records to the sessions, its label from the colour set, scaling, the stored
// records, the walk over image layers, the PostScript listing, the show switch, the script
// command and the layer a new annotation goes to.
#include <gtest/gtest.h>

#include "document_window_test.h"

#include <cstring>
#include <string>
#include <vector>

#include "color/sets/color_set.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "effects/annotations/annotate_command.h"
#include "effects/annotations/annotation_display.h"
#include "effects/annotations/annotations.h"
#include "PicDB/picture_database.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr uint32_t kPaper = 0x00FFFFFF, kRed = 0x00FF0000;

class Annotations : public effectstest::DocumentWindowTest {
 protected:
  Annotations() : DocumentWindowTest(100, 200, kPaper) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    area = edit_area_of(c);
    ASSERT_NE(area, nullptr);
    use_color_set(make_color_set_block({{"Red", kRed}, {"White", kPaper}, {std::string(40, 'n'), 0x000080}}), 3);
  }
  void TearDown() override {
    current_annotation = nullptr;
    current_annotation_owner = nullptr;
    annotations_shown = 1;
    use_color_set(nullptr, 0);
    DocumentWindowTest::TearDown();
  }
  std::vector<std::vector<int16_t>> recorded() { return recorded_words(kAnnotationOpcode); }

  BrslEditArea* area = nullptr;
};

TEST(AnnotationLabels, TheLabelGoesBesideAMostlyLevelLineAndAboveOrBelowOtherwise) {
  struct Case {
    ShortPoint s, d;
    int16_t w;
    ShortRect expected;
  } const cases[] = {
      {{50, 100}, {50, 160}, 40, {41, 160, 53, 204}},   // to the right
      {{50, 100}, {50, 40}, 40, {41, -4, 53, 40}},      // to the left, ending at the point
      {{50, 100}, {10, 100}, 40, {-4, 78, 8, 122}},     // straight up
      {{50, 100}, {90, 101}, 41, {92, 79, 104, 124}},   // down: the half width truncated
      {{0, 0}, {10, 10}, 20, {12, -2, 24, 22}},         // as steep as level: below, not beside
      {{0, 0}, {-10, -10}, 20, {-24, -22, -12, 2}},
  };
  for (const Case& c : cases) {
    const ShortRect r = annotation_label_rect(c.s, c.d, c.w);
    EXPECT_EQ(r.top, c.expected.top) << c.d.h << "," << c.d.v;
    EXPECT_EQ(r.left, c.expected.left) << c.d.h << "," << c.d.v;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.d.h << "," << c.d.v;
    EXPECT_EQ(r.right, c.expected.right) << c.d.h << "," << c.d.v;
  }
}

TEST_F(Annotations, ALayersAnnotationKeepsItsOwnPointsRecordsTheCanvasOnesAndBecomesCurrent) {
  paint(c, ShortRect{0, 0, 100, 200}, kRed);
  layer* l = add_layer(30, 20, 60, 150, kEmptyLayerPixel);
  l->attributes.mask_enabled = 1;  // empty: the canvas shows through
  add_annotation(area, l, ShortPoint{50, 100}, ShortPoint{50, 160});
  ASSERT_EQ(l->annotations.size(), 1u);
  const Annotation& a = l->annotations.front();
  EXPECT_EQ(a.source_h, 70);
  EXPECT_EQ(a.source_v, 30);
  EXPECT_EQ(a.label_h, 130);
  EXPECT_EQ(a.label_v, 30);
  EXPECT_STREQ(a.label, "Red");
  EXPECT_EQ(recorded(), (std::vector<std::vector<int16_t>>{{100, 50, 160, 50}}));
  EXPECT_EQ(current_annotation, &l->annotations.front());
  EXPECT_EQ(current_annotation_owner, l);
  // A second one on the canvas takes over as current; the first stays where it is.
  add_annotation(area, c, ShortPoint{10, 10}, ShortPoint{10, 60});
  EXPECT_EQ(current_annotation, &c->annotations.front());
  EXPECT_EQ(&l->annotations.front(), &a);
  // Groups take none.
  auto* group = new cruiser_group;
  group->kind = kind_group;
  c->append_child(group);
  add_annotation(area, dynamic_cast<picture*>(static_cast<cruiser*>(group)), ShortPoint{1, 1}, ShortPoint{1, 40});
  add_annotation(area, nullptr, ShortPoint{1, 1}, ShortPoint{1, 40});
  EXPECT_EQ(recorded().size(), 2u);
}

TEST_F(Annotations, AnInexactNameIsCutTo31AndStarredAndAnExactOneKeptWhole) {
  Annotation a;
  set_annotation_label(a, 0x000081);  // nearest: the long name
  EXPECT_EQ(std::string(a.label), std::string(31, 'n') + "*");
  set_annotation_label(a, kRed);
  EXPECT_STREQ(a.label, "Red");
  set_annotation_label(a, 0xFE0000);
  EXPECT_STREQ(a.label, "Red*");
  set_annotation_label(a, 0x000080);  // exact, longer than the field: 33 characters kept
  EXPECT_EQ(std::string(a.label), std::string(33, 'n'));
}

TEST_F(Annotations, ScalingRoundsToTheNearestAndTruncatesTowardZero) {
  Annotation a;
  a.source_h = 1, a.label_h = -1, a.source_v = 10, a.label_v = 99;
  c->annotations.push_back(a);
  scale_annotations(c, 100, 100, 50, 150);
  const Annotation& s = c->annotations.front();
  EXPECT_EQ(s.source_h, 2);   // (150 + 50) / 100
  EXPECT_EQ(s.label_h, -1);   // (-150 + 50) / 100
  EXPECT_EQ(s.source_v, 5);   // (500 + 50) / 100
  EXPECT_EQ(s.label_v, 50);   // (4950 + 50) / 100
  offset_annotations(c, -3, 4);
  EXPECT_EQ(s.source_h, -1);
  EXPECT_EQ(s.label_v, 54);
}

TEST_F(Annotations, StoredRecordsKeepThePointsAndTheFirst32BytesOfTheLabel) {
  TbxHandle empty = build_annotation_resource(*c);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(tbx_get_handle_size(empty), 0);
  read_annotation_resource(c, empty);
  EXPECT_TRUE(c->annotations.empty());
  tbx_free_handle(empty);

  Annotation a;
  a.source_v = -5, a.source_h = 300, a.label_v = 7, a.label_h = -32768;
  std::memset(a.label, 'x', 33);
  c->annotations.push_back(a);
  Annotation b;
  std::memcpy(b.label, "Red", 4);
  c->annotations.push_back(b);
  TbxHandle payload = build_annotation_resource(*c);
  ASSERT_EQ(tbx_get_handle_size(payload), 80);
  // Trailing bytes that make no whole record are passed over.
  tbx_set_handle_size(payload, 90);
  layer* l = add_layer(0, 0, 10, 10, kPaper);
  read_annotation_resource(l, payload);
  tbx_free_handle(payload);
  ASSERT_EQ(l->annotations.size(), 2u);
  const Annotation& back = l->annotations.front();
  EXPECT_EQ(back.source_v, -5);
  EXPECT_EQ(back.source_h, 300);
  EXPECT_EQ(back.label_v, 7);
  EXPECT_EQ(back.label_h, -32768);
  EXPECT_EQ(std::string(back.label), std::string(32, 'x')) << "the 33rd character is not stored";
  EXPECT_STREQ(l->annotations.back().label, "Red");
  // Copies append, in order.
  copy_annotations(c, l);
  EXPECT_EQ(c->annotations.size(), 4u);
}

TEST_F(Annotations, OnlyImageLayersBelowThePictureAreWalked) {
  layer* top = add_layer(10, 10, 20, 20, kPaper);
  auto* group = new cruiser_group;
  group->kind = kind_group;
  c->append_child(group);
  layer* grouped = create_layer(20, 20, kPaper);
  group->append_child(grouped);
  Annotation a;
  a.source_v = 5, a.source_h = 5, a.label_v = 5, a.label_h = 60;
  std::memcpy(a.label, "Red", 4);
  grouped->annotations.push_back(a);
  EXPECT_TRUE(has_annotations(c, group));
  EXPECT_FALSE(has_annotations(c, top));
  ShortRect area_out{1, 1, 1, 1};
  annotations_area(area, c, &area_out);
  EXPECT_EQ(area_out.top, 0);
  EXPECT_EQ(area_out.right, 0) << "an image layer inside a group is not counted";
  top->annotations.push_back(a);
  annotations_area(area, c, &area_out);
  EXPECT_GT(area_out.right, area_out.left);
  picture* owner = nullptr;
  const ShortPoint label = annotation_label_in_window(area, top, top->annotations.front());
  EXPECT_EQ(find_annotation_at(area, c, ShortPoint{static_cast<int16_t>(label.v - 3), static_cast<int16_t>(label.h + 3)}, &owner),
            &top->annotations.front());
  EXPECT_EQ(owner, top);
  EXPECT_EQ(find_annotation_at(area, c, ShortPoint{-100, -100}, &owner), nullptr);
}

// A layer's labels are drawn in the same font as the canvas's, the one their area is measured in,
// so that the area redrawn after a change (a deletion, a move) covers all of the label's ink.
TEST_F(Annotations, ALayersLabelIsDrawnLikeTheCanvasesAndInsideItsArea) {
  layer* l = add_layer(0, 50, 40, 200, kEmptyLayerPixel);
  Annotation a;
  a.source_v = 20, a.source_h = 10, a.label_v = 25, a.label_h = 60;
  std::memcpy(a.label, "Red", 4);
  c->annotations.push_back(a);
  Annotation b = a;
  b.source_v = 5, b.label_v = 10;  // the same line and label, 50 rows lower on the canvas
  l->annotations.push_back(b);
  const ShortRect band{0, 0, 100, 200};
  const std::vector<COLORREF> before = effectstest::port_pixels_on_screen(area, band);
  draw_annotations(area, c);
  const std::vector<COLORREF> after = effectstest::port_pixels_on_screen(area, band);
  // The ink right of each label point, where the line no longer reaches: its rows and columns.
  auto ink = [&](picture* owner, const Annotation& n) {
    const ShortPoint d = annotation_label_in_window(area, owner, n);
    ShortRect r{};
    bool any = false;
    for (int y = d.v - 16; y < d.v + 16; ++y)
      for (int x = d.h + 1; x < d.h + 100; ++x) {
        const size_t i = static_cast<size_t>((y - band.top) * (band.right - band.left) + (x - band.left));
        if (i >= after.size() || after[i] == before[i]) continue;
        const ShortRect dot{static_cast<int16_t>(y - d.v), static_cast<int16_t>(x - d.h), static_cast<int16_t>(y - d.v + 1),
                            static_cast<int16_t>(x - d.h + 1)};
        if (any)
          tbx_union_rect(&r, &dot, &r);
        else
          r = dot;
        any = true;
      }
    return r;
  };
  const ShortRect on_canvas = ink(c, c->annotations.front()), on_layer = ink(l, l->annotations.front());
  ASSERT_GT(on_canvas.right, on_canvas.left) << "the canvas's label was drawn";
  EXPECT_EQ(on_layer.right - on_layer.left, on_canvas.right - on_canvas.left);
  EXPECT_EQ(on_layer.bottom - on_layer.top, on_canvas.bottom - on_canvas.top);
  const ShortRect area_of_layer = annotation_window_area(area, l, l->annotations.front());
  const ShortPoint d = annotation_label_in_window(area, l, l->annotations.front());
  EXPECT_LE(d.h + on_layer.right, area_of_layer.right) << "the layer's label reaches beyond the area redrawn for it";
  EXPECT_LE(d.v + on_layer.bottom, area_of_layer.bottom);
}

TEST_F(Annotations, ThePostScriptListingDrawsEachLineAndLabelInCanvasPoints) {
  Annotation a;
  a.source_v = 20, a.source_h = 10, a.label_v = 25, a.label_h = 110;
  std::memcpy(a.label, "Red (warm)", 11);
  c->annotations.push_back(a);
  layer* l = add_layer(30, 40, 10, 10, kPaper);
  Annotation b;
  b.source_v = 1, b.source_h = 2, b.label_v = 50, b.label_h = 2;
  std::memcpy(b.label, "W", 2);
  l->annotations.push_back(b);
  std::vector<std::string> lines;
  write_annotations_postscript(&lines, area, c, [](void* out, const char* line) { static_cast<std::vector<std::string>*>(out)->push_back(line); },
                               1.0, 0);
  // Along a mostly level line to the right the label starts at its point, whatever its width.
  const int x = 110 + 2, y = 25 - 9 + 9;
  ASSERT_EQ(lines.size(), 3u + 4u + 4u);
  EXPECT_EQ(lines[0], "0 setgray\r");
  EXPECT_EQ(lines[1], "0.5 setlinewidth\r");
  EXPECT_EQ(lines[2], "currentfont 0.75 fact div scalefont setfont\r");
  EXPECT_EQ(lines[3], "newpath 10 20 moveto\r");
  EXPECT_EQ(lines[4], "110 25 lineto stroke\r");
  EXPECT_EQ(lines[5], std::to_string(x) + " " + std::to_string(y) + " moveto\r");
  EXPECT_EQ(lines[6], "gsave " + std::to_string(x) + " " + std::to_string(y) + " translate 1 -1 scale (Red \\(warm\\)) show grestore\r");
  // The layer's annotation in canvas points, with no second prologue.
  EXPECT_EQ(lines[7], "newpath 32 41 moveto\r");
  EXPECT_EQ(lines[8], "32 90 lineto stroke\r");
}

TEST_F(Annotations, TheShowSwitchTurnsOverWithADocumentAndNamesTheOtherState) {
  std::wstring text;
  show_annotations_menu_text(text);
  const std::wstring hide = text;
  toggle_show_annotations();
  EXPECT_EQ(annotations_shown, 0);
  show_annotations_menu_text(text);
  EXPECT_NE(text, hide);
  canvas* kept = current_canvas;
  current_canvas = nullptr;
  toggle_show_annotations();
  EXPECT_EQ(annotations_shown, 0) << "nothing without a document";
  current_canvas = kept;
  toggle_show_annotations();
  EXPECT_EQ(annotations_shown, 1);
}

TEST_F(Annotations, TheScriptLineParsesPrintsBackAndPlaysOntoTheCurrentLayer) {
  ASSERT_TRUE(register_builtin_script_commands());
  ScriptSession parsed;
  parsed.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("annotation source x 10 y 20 dest x 110 y -25\n", &parsed));
  ScriptSession read = parsed;
  read.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&read, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, 87);
  EXPECT_EQ(h.sub_code, 0);
  EXPECT_EQ(h.length, 16);
  const int32_t body = session_tell(&read);
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(annotation_script_handler(kScriptPrint, &read, &h, nullptr));
  set_script_print_target(nullptr);
  EXPECT_EQ(printed, "annotation source x 10 y 20 dest x 110 y -25\n");

  paint(c, ShortRect{0, 0, 100, 200}, kRed);
  read.read_position = body;
  EXPECT_TRUE(annotation_script_handler(kScriptPlay, &read, &h, nullptr));
  ASSERT_EQ(c->annotations.size(), 1u);
  EXPECT_STREQ(c->annotations.front().label, "Red");
  // Only the Annotate dialog selects: a played annotation is drawn plain, and nothing is left
  // pointing into a document that may be closed before the next one is played.
  EXPECT_EQ(current_annotation, nullptr);
  EXPECT_EQ(current_annotation_owner, nullptr);
  // A group as the current layer takes nothing.
  auto* group = new cruiser_group;
  group->kind = kind_group;
  c->append_child(group);
  c->set_current_layer(group);
  read.read_position = body;
  EXPECT_TRUE(annotation_script_handler(kScriptPlay, &read, &h, nullptr));
  EXPECT_EQ(c->annotations.size(), 1u);

  ScriptSession bad;
  bad.flags = kSessionOpen;
  EXPECT_FALSE(compile_script_string("annotation source x 10 dest x 110 y 25\n", &bad));
}

TEST_F(Annotations, ANewAnnotationGoesToTheTopImageLayerThatShowsSomethingThere) {
  layer* plain = add_layer(0, 0, 50, 50, kPaper);
  layer* masked = add_layer(0, 0, 50, 50, kEmptyLayerPixel);  // above, transparent
  masked->attributes.mask_enabled = 1;
  EXPECT_EQ(annotation_owner_at(c, 10, 10), plain) << "a masked layer empty there is passed over";
  masked->attributes.mask_inverted = 1;  // inverted: its empty pixels count as covered
  EXPECT_EQ(annotation_owner_at(c, 10, 10), masked);
  masked->attributes.opacity = 0;
  EXPECT_EQ(annotation_owner_at(c, 10, 10), plain);
  EXPECT_EQ(annotation_owner_at(c, 100, 80), c) << "outside every layer: the canvas";
}

}  // namespace
