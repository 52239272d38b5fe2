// Reading vector artwork through the host's art suites: a small art tree of the test's own stands
// for the document, so that the groups, paths, segments and paint the reader builds can be read
// back exactly; the alerts it shows come from the program's resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plugins/file_format/artwork_about.h"
#include "plugins/file_format/artwork_alerts.h"
#include "plugins/file_format/artwork_reader.h"
#include "plugins/file_format/artwork_writer.h"
#include "plugins/file_format/file_format_plugin.h"
#include "plugins/plugin_host.h"
#include "plugins/suites/basic_suite.h"
#include "tbx_file.h"
#include "tbx_file_sandbox.h"
#include "plugins/plugin_selectors.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "program_alerts.h"
#include "tbx_dialog_answers.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"

namespace {

using namespace FileFormatAI;

struct Art {
  int16_t type = kArtPath;
  Art* parent = nullptr;
  std::vector<Art*> children;
  std::vector<KmwPathSegment> segments;
  uint8_t closed = 0;
  uint8_t clipped = 0;
  KmwPathStyle style;
};

// The document of one test: every art object made, the top-level ones in order.
struct ArtTree {
  // Owns every object until the tree itself is replaced. Disposing of an object only unlinks it,
  // so pointers to it stay valid, but functions that walk this list still see it.
  std::vector<std::unique_ptr<Art>> all;
  std::vector<Art*> top;
  KmwFixedPoint centre{300 * kFixedOne, 400 * kFixedOne};
  Art canvas;  // the document itself, whose children are the top-level objects
  int32_t cancel_after = -1;  // paths written before the user cancels
  int32_t refuse_new_art = 0;  // the host code kmwNewArt answers with, once set
  std::vector<std::pair<int32_t, int32_t>> progress;
};
// The suite callbacks have no context argument, so they find the current document through this
// pointer. The fixture sets it, and a test that uses a second tree has to move it.
ArtTree* tree = nullptr;

// A handle is simply the Art pointer, so tests can compare and inspect what the reader was given.
Art* art_of(KmwArtHandle h) { return static_cast<Art*>(h); }

// Objects go to the end of their list, so children stand in the order they were made. Only
// kPlaceInsideOnTop with a reference nests; any other order adds a top-level object. A refusal
// comes first and leaves the tree unchanged.
int32_t new_art(int16_t type, int16_t order, KmwArtHandle reference, KmwArtHandle* out) {
  if (tree->refuse_new_art) return tree->refuse_new_art;
  tree->all.push_back(std::make_unique<Art>());
  Art* a = tree->all.back().get();
  a->type = type;
  if (order == kPlaceInsideOnTop && reference) {
    a->parent = art_of(reference);
    a->parent->children.push_back(a);
  } else {
    tree->top.push_back(a);
  }
  *out = a;
  return 0;
}

void remove_from(std::vector<Art*>& list, Art* a) { list.erase(std::remove(list.begin(), list.end(), a), list.end()); }

// Takes the object out of its parent's list, or out of the top level; its own children stay
// attached to it.
int32_t dispose_art(KmwArtHandle h) {
  Art* a = art_of(h);
  remove_from(a->parent ? a->parent->children : tree->top, a);
  return 0;
}

int32_t get_segment_count(KmwArtHandle h, int16_t* count) {
  *count = static_cast<int16_t>(art_of(h)->segments.size());
  return 0;
}
// Growing adds default segments at the end, shrinking drops the last ones.
int32_t set_segment_count(KmwArtHandle h, int16_t count) {
  art_of(h)->segments.resize(static_cast<size_t>(count));
  return 0;
}
int32_t get_segments(KmwArtHandle h, int16_t first, int16_t count, KmwPathSegment* out) {
  Art* a = art_of(h);
  // A range past the end is refused before anything is copied: first 2 and count 2 on three
  // segments gives 'SEGM'.
  if (first + count > static_cast<int32_t>(a->segments.size())) return fourcc("SEGM");
  std::copy(a->segments.begin() + first, a->segments.begin() + first + count, out);
  return 0;
}
int32_t set_segments(KmwArtHandle h, int16_t first, int16_t count, const KmwPathSegment* in) {
  Art* a = art_of(h);
  // Caps a path at 8191 segments: first 8190 with count 1 still fits, with count 2 it is refused.
  if (first + count > 8191) return fourcc("SEGM");
  // Writing past the end lengthens the path, so segments can be set without setting the count
  // first; a shorter write never shortens it.
  if (a->segments.size() < static_cast<size_t>(first + count)) a->segments.resize(static_cast<size_t>(first + count));
  std::copy(in, in + count, a->segments.begin() + first);
  return 0;
}
int32_t get_closed(KmwArtHandle h, uint8_t* closed) {
  *closed = art_of(h)->closed;
  return 0;
}
int32_t set_closed(KmwArtHandle h, uint8_t closed) {
  art_of(h)->closed = closed;
  return 0;
}
int32_t get_style(KmwArtHandle h, KmwPathStyle* style) {
  *style = art_of(h)->style;
  return 0;
}
int32_t set_style(KmwArtHandle h, const KmwPathStyle* style) {
  art_of(h)->style = *style;
  return 0;
}
int32_t set_clipped(KmwArtHandle h, uint8_t clipped) {
  art_of(h)->clipped = clipped;
  return 0;
}
int32_t view_centre(KmwFixedPoint* centre) {
  *centre = tree->centre;
  return 0;
}
// Keeps each report so that a test can check that the last one reached its total.
int32_t update_progress(int32_t current, int32_t total) {
  tree->progress.emplace_back(current, total);
  return 0;
}

// The document object has no parent either, but it is not in the top list; sibling then finds no
// entry for it and answers null.
std::vector<Art*>& siblings_of(Art* a) { return a->parent ? a->parent->children : tree->top; }

int32_t art_type(KmwArtHandle h, int16_t* type) {
  *type = art_of(h)->type;
  return 0;
}
int32_t first_child(KmwArtHandle h, KmwArtHandle* child) {
  Art* a = art_of(h);
  // The document object's own children list stays empty; its children are the top-level objects,
  // so that list is used instead.
  const std::vector<Art*>& list = a == &tree->canvas ? tree->top : a->children;
  *child = list.empty() ? nullptr : list.front();
  return 0;
}
int32_t sibling(KmwArtHandle h, KmwArtHandle* next) {
  std::vector<Art*>& list = siblings_of(art_of(h));
  auto at = std::find(list.begin(), list.end(), art_of(h));
  *next = at == list.end() || at + 1 == list.end() ? nullptr : *(at + 1);
  return 0;
}
int32_t first_art_of_layer(KmwLayerHandle, KmwArtHandle* art) {
  // An Art starts as a path, and a replaced tree starts over with a fresh document object, so the
  // type is set on each call.
  tree->canvas.type = kArtGroup;
  *art = &tree->canvas;
  return 0;
}
// Ignores the handle and spans the anchors of every object made, control points left out. With y
// growing upwards, top is the largest y and bottom the smallest. Without segments the caller's
// rectangle is not touched.
int32_t art_bounds(KmwArtHandle, KmwFixedRect* bounds) {
  bool started = false;
  for (const auto& a : tree->all)
    for (const KmwPathSegment& s : a->segments) {
      if (!started) *bounds = KmwFixedRect{s.anchor[0], s.anchor[1], s.anchor[0], s.anchor[1]};
      started = true;
      bounds->left = std::min(bounds->left, s.anchor[0]);
      bounds->right = std::max(bounds->right, s.anchor[0]);
      bounds->top = std::max(bounds->top, s.anchor[1]);
      bounds->bottom = std::min(bounds->bottom, s.anchor[1]);
    }
  return 0;
}
// A null layer is enough, because first_art_of_layer does not look at its layer argument.
int32_t first_layer(KmwLayerHandle* layer) {
  *layer = nullptr;
  return 0;
}
// Only the number of objects of the wanted type is real; the list of matches is null. Disposed
// objects are counted too.
int32_t matching_paths(const KmwMatchingArtSpec* spec, int16_t, TbxHandle* matches, int32_t* count) {
  *matches = nullptr;
  *count = static_cast<int32_t>(std::count_if(tree->all.begin(), tree->all.end(),
                                              [spec](const auto& a) { return a->type == spec->type; }));
  return 0;
}
int32_t initial_style(KmwPathStyle* style) {
  *style = KmwPathStyle{};
  for (int i = 0; i < 4; ++i) style->fill_color.values[i] = style->stroke_color.values[i] = kFixedOne;
  return 0;
}
int32_t get_clipped(KmwArtHandle h, uint8_t* clipped) {
  *clipped = art_of(h)->clipped;
  return 0;
}
// Counts down and reports the cancel once. From 1, the first call answers 0, the second answers 1
// and leaves -1, and from then on the answer is 0 again. The default of -1 never cancels.
uint8_t user_aborted() {
  if (tree->cancel_after < 0) return 0;
  return tree->cancel_after-- == 0 ? 1 : 0;
}

// The tables are static, so every call gives the same addresses and a test can compare them with
// what the plug-in stored. An entry not assigned here is null, so code that starts to use another
// suite function needs it added here first.
const ArtworkSuites& test_suites() {
  static ArtSuite art{};
  static PathSuite path{};
  static PathStyleSuite style{};
  static GroupSuite group{};
  static DocumentViewSuite view{};
  static UserSuite user{};
  static LayerSuite layer{};
  static MatchingArtSuite matching{};
  static ArtworkSuites suites;
  art.kmwGetArtType = art_type;
  art.kmwGetArtFirstChild = first_child;
  art.kmwGetArtSibling = sibling;
  art.kmwGetFirstArtOfLayer = first_art_of_layer;
  art.kmwGetArtBounds = art_bounds;
  layer.kmwGetFirstLayer = first_layer;
  matching.kmwGetMatchingArt = matching_paths;
  style.kmwGetInitialPathStyle = initial_style;
  group.kmwGetGroupAttribute = get_clipped;
  user.kmwUserAborted = user_aborted;
  suites.layer = &layer;
  suites.matching_art = &matching;
  art.kmwNewArt = new_art;
  art.kmwDisposeArt = dispose_art;
  path = PathSuite{};
  path.kmwGetPathSegmentCount = get_segment_count;
  path.kmwSetPathSegmentCount = set_segment_count;
  path.kmwGetPathSegments = get_segments;
  path.kmwSetPathSegments = set_segments;
  path.kmwGetPathClosed = get_closed;
  path.kmwSetPathClosed = set_closed;
  style.kmwGetPathStyle = get_style;
  style.kmwSetPathStyle = set_style;
  group.kmwSetGroupAttribute = set_clipped;
  view.kmwGetDocumentViewCenter = view_centre;
  user.kmwUpdateProgress = update_progress;
  suites.art = &art;
  suites.path = &path;
  suites.path_style = &style;
  suites.group = &group;
  suites.document_view = &view;
  suites.user = &user;
  return suites;
}

// Whole points as a 16.16 fixed number, the unit of all coordinates in the tree.
constexpr Fixed pt(int32_t whole) { return whole * kFixedOne; }

// The centre of a 0 0 10 10 box lands on (300, 400).
constexpr Fixed X(int32_t x) { return pt(295 + x); }
// The box's centre (5, 5) moves to the view centre (300, 400), so x shifts by 295 and y by 395:
// X(10) is 305 points and Y(10) is 405.
constexpr Fixed Y(int32_t y) { return pt(395 + y); }

// Lines end in a carriage return. The box given here is the one X and Y count on; a text with
// another box needs its own offsets.
const std::string kHead = "%!PS-Adobe-3.0\r%%Creator: Adobe Illustrator\r%%BoundingBox: 0 0 10 10\r%%EndSetup\r";

// Gives each test an empty document and makes it the one the suite callbacks work on.
class ArtworkReading : public ::testing::Test {
 protected:
  void SetUp() override { tree = &tree_; }
  void TearDown() override { tree = nullptr; }
  // The text read from memory; the root group of the read.
  Art* read(const std::string& text, const char* name = "Leaf") {
    TbxHandle h = tbx_alloc_handle(static_cast<int32_t>(text.size()));
    std::memcpy(*h, text.data(), text.size());
    // The length byte and the name share 64 bytes, so a name may have at most 63 characters.
    unsigned char pname[64];
    pname[0] = static_cast<unsigned char>(std::strlen(name));
    std::memcpy(pname + 1, name, pname[0]);
    // Damaged texts go through here too: the reader answers 0 for them and tells of the trouble by
    // an alert, which the tests check separately.
    EXPECT_EQ(read_artwork(test_suites(), h, kArtworkFromMemory, pname, 0, 0), 0);
    tbx_free_handle(h);
    return tree_.top.empty() ? nullptr : tree_.top.front();
  }
  ArtTree tree_;
};

// The size is asserted first because the loop indexes both lists. A failed ASSERT leaves only this
// helper, not the test that called it.
void expect_anchors(const Art* path, const std::vector<std::pair<Fixed, Fixed>>& anchors) {
  ASSERT_EQ(path->segments.size(), anchors.size());
  for (size_t i = 0; i < anchors.size(); ++i) {
    EXPECT_EQ(path->segments[i].anchor[0], anchors[i].first) << i;
    EXPECT_EQ(path->segments[i].anchor[1], anchors[i].second) << i;
  }
}

// Four points go in and three come out, since the last one repeats the start. The capital L marks
// its points as corners, while the moveto's point is none. With straight edges every control point
// equals its anchor.
TEST_F(ArtworkReading, AFilledSquareBecomesAClosedPathCentredInTheView) {
  testkit::ProgramAlerts alerts;
  Art* root = read(kHead + "0 0 m\r10 0 L\r10 10 L\r0 0 L\r.5 g\rf\r");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->type, kArtGroup);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(root->style.name + 1), root->style.name[0]), "Leaf");
  ASSERT_EQ(root->children.size(), 1u);
  const Art* square = root->children[0];
  // The repeated first point only lends its incoming control.
  expect_anchors(square, {{X(0), Y(0)}, {X(10), Y(0)}, {X(10), Y(10)}});
  EXPECT_EQ(square->closed, 1);
  EXPECT_EQ(square->segments[1].corner, 1);
  EXPECT_EQ(square->segments[0].corner, 0);
  for (const KmwPathSegment& s : square->segments) {
    EXPECT_EQ(s.in_point[0], s.anchor[0]);
    EXPECT_EQ(s.out_point[1], s.anchor[1]);
  }
  EXPECT_EQ(square->style.fill_on, 1);
  EXPECT_EQ(square->style.stroke_on, 0);
  EXPECT_EQ(square->style.fill_color.kind, kArtColorGray);
  EXPECT_EQ(square->style.fill_color.values[0], kFixedOne / 2);
  EXPECT_TRUE(alerts.shown().empty());
  ASSERT_FALSE(tree_.progress.empty());
  // The last report has current equal to total, so the progress ends full.
  EXPECT_EQ(tree_.progress.back().first, tree_.progress.back().second);
}

// Covers three ways to close: by the fill alone, by h before the stroke, and by a curve back to
// the start. Each must give three segments and the closed flag.
TEST_F(ArtworkReading, AClosedPathThatDoesNotRepeatItsStartKeepsItsLastCorner) {
  testkit::ProgramAlerts alerts;
  // Drawing programs close a polygon with the fill alone, without a point back to its start;
  // a closing curve does end on the start, whose in point it then lends.
  Art* root = read(kHead +
                   "0 0 m\r10 0 L\r10 10 L\rf\r"
                   "0 0 m\r10 0 l\r10 10 l\rh\rs\r"
                   "0 0 m\r10 0 l\r10 10 l\r5 10 0 5 0 0 c\rf\r");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->children.size(), 3u);
  for (const Art* triangle : {root->children[0], root->children[1]}) {
    expect_anchors(triangle, {{X(0), Y(0)}, {X(10), Y(0)}, {X(10), Y(10)}});
    EXPECT_EQ(triangle->closed, 1);
    // The closing edge is straight: the start keeps its own point as its in point.
    EXPECT_EQ(triangle->segments[0].in_point[0], X(0));
    EXPECT_EQ(triangle->segments[0].in_point[1], Y(0));
    EXPECT_EQ(triangle->segments[2].out_point[0], X(10));
  }
  // Only the first triangle is drawn with the capital L, so only its last point is checked as a
  // corner.
  EXPECT_EQ(root->children[0]->segments[2].corner, 1);
  const Art* rounded = root->children[2];
  expect_anchors(rounded, {{X(0), Y(0)}, {X(10), Y(0)}, {X(10), Y(10)}});
  // The closing curve has the controls (5, 10) and (0, 5). The second becomes the start's in
  // point, the first the last point's out point.
  EXPECT_EQ(rounded->segments[0].in_point[0], X(0));
  EXPECT_EQ(rounded->segments[0].in_point[1], Y(5));
  EXPECT_EQ(rounded->segments[2].out_point[0], X(5));
  EXPECT_TRUE(alerts.shown().empty());
}

// Follows each control point of an open path through C, v and a line. Four points are drawn and
// all four must be there, as S does not close the path.
TEST_F(ArtworkReading, CurvesKeepTheirControlsAndOpenPathsTheirLastPoint) {
  testkit::ProgramAlerts alerts;
  Art* root = read(kHead +
                   "1 0 0 0 K 2 w\r"
                   "0 0 m\r2 0 4 2 4 4 C\r6 6 8 8 v\r10 10 l\rS\r"
                   "0 0 m 5 5 l N\r");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->children.size(), 2u);
  const Art* stroked = root->children[0];
  expect_anchors(stroked, {{X(0), Y(0)}, {X(4), Y(4)}, {X(8), Y(8)}, {X(10), Y(10)}});
  EXPECT_EQ(stroked->closed, 0);
  // The moveto's point leaves along the first curve's first control.
  EXPECT_EQ(stroked->segments[0].out_point[0], X(2));
  // From "2 0 4 2 4 4 C": (2, 0) belongs to the point before, (4, 2) is this point's in control
  // and (4, 4) its anchor. The capital letter makes it a corner.
  EXPECT_EQ(stroked->segments[1].in_point[0], X(4));
  EXPECT_EQ(stroked->segments[1].in_point[1], Y(2));
  EXPECT_EQ(stroked->segments[1].corner, 1);
  // "v": the first control is the current point.
  EXPECT_EQ(stroked->segments[1].out_point[0], X(4));
  EXPECT_EQ(stroked->segments[1].out_point[1], Y(4));
  // "6 6 8 8 v" gives only the second control and the end point, and the small letter leaves the
  // point smooth.
  EXPECT_EQ(stroked->segments[2].in_point[0], X(6));
  EXPECT_EQ(stroked->segments[2].corner, 0);
  // A line after a curve leaves the curve's end without a handle.
  EXPECT_EQ(stroked->segments[2].out_point[0], X(8));
  EXPECT_EQ(stroked->style.stroke_on, 1);
  EXPECT_EQ(stroked->style.fill_on, 0);
  EXPECT_EQ(stroked->style.stroke_width, pt(2));
  EXPECT_EQ(stroked->style.stroke_color.values[0], kFixedOne);
  // "N" leaves the last pending point out.
  expect_anchors(root->children[1], {{X(0), Y(0)}});
  EXPECT_EQ(root->children[1]->style.clip, 1);
}

// The outer group ends up with two children, the compound path and the clipped group made by q and
// Q. The path between To and TO leaves no object there, or the count would be three.
TEST_F(ArtworkReading, GroupsCompoundPathsAndTextObjectsNest) {
  testkit::ProgramAlerts alerts;
  Art* root = read(kHead +
                   "u\r*u\r0 0 m 10 0 l 10 10 l f\r2 2 m 4 2 l 4 4 l f\r*U\r"
                   "q\r0 0 m 1 1 l h W n\rQ\r"
                   "0 To\r0 0 m 3 3 l S\rTO\r"
                   "U\r"
                   "0 0 m 1 0 l (f) *U\r");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->children.size(), 1u);
  const Art* group = root->children[0];
  EXPECT_EQ(group->type, kArtGroup);
  ASSERT_EQ(group->children.size(), 2u);
  EXPECT_EQ(group->children[0]->type, kArtCompoundPath);
  EXPECT_EQ(group->children[0]->children.size(), 2u);
  EXPECT_EQ(group->children[1]->clipped, 1);
  EXPECT_EQ(group->children[1]->children.size(), 1u);
  // The one-character string with a blank and "*" throws the path under construction away; the
  // "*U" then closes the root group.
  EXPECT_EQ(root->children.size(), 1u);
  EXPECT_TRUE(alerts.shown().empty());
}

// One damaged text: the code whose message must be shown, and the number of objects left directly
// in the root group.
struct DamagedCase {
  const char* name;
  std::string text;
  int32_t code;  // 0: no alert
  size_t shapes;
};

TEST_F(ArtworkReading, DamagedFilesAreRefusedWithAnAlertAndKeepWhatWasBuilt) {
  // What was finished before the trouble stays, so the shape count shows where reading stopped. In
  // "document data" the second line is never drawn: 1. In "a file cut inside a path" the
  // unfinished path is kept beside the whole one: 2. In "a file cut inside a group" the single
  // object is the group itself. The cases with code 0 lose or ignore drawing without telling the
  // user.
  const DamagedCase cases[] = {
      {"drawing before the bounds", "%%EndSetup\r0 0 m 1 1 l S\r", kArtworkNeedsBounds, 0},
      {"bounds without four numbers", "%%BoundingBox: 0 0 atend\r", kArtworkBadBounds, 0},
      {"document data", kHead + "0 0 m 1 1 l S\r%%DocumentData: Clean7Bit\r0 0 m 1 1 l S\r", kArtworkCannotOpen, 1},
      {"a join of 3", kHead + "0 0 m 1 1 l S\r3 j\r0 0 m 1 1 l S\r", kArtworkBadValue, 1},
      {"a negative width", kHead + "-1 w\r", kArtworkBadValue, 0},
      {"a line too long", kHead + "0 0 m 1 1 l S\r" + std::string(300, '9') + "\r0 0 m 1 1 l S\r",
       kArtworkLineTooLong, 1},
      {"a group closed too often", kHead + "U\rU\r0 0 m 1 1 l S\r", 0, 0},
      {"operators before the setup ends", "%%BoundingBox: 0 0 10 10\r0 0 m 1 1 l S\r%%EndSetup\r", 0, 0},
      {"five-digit numbers", kHead + "0 0 m 12345 1 l S\r", 0, 0},
      {"a file cut inside a path", kHead + "0 0 m 1 1 l S\r0 0 m\r5 0 L\r5 5 L", kArtworkCutShort, 2},
      {"a file cut inside a group", kHead + "u\r0 0 m 1 1 l S\r", kArtworkCutShort, 1},
      {"a whole file", kHead + "u\r0 0 m 1 1 l S\rU\r0 0 m 1 1 l S\r%%Trailer\r", 0, 2},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, with one answer waiting, so the list of shown alerts holds this
    // case's alone.
    testkit::ProgramAlerts alerts({1});
    // The contents are replaced but the object stays where it is, so the global pointer still
    // leads to it.
    tree_ = ArtTree{};
    Art* root = read(c.text);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->children.size(), c.shapes);
    if (c.code == 0) {
      EXPECT_TRUE(alerts.shown().empty());
      continue;
    }
    ASSERT_EQ(alerts.shown(), std::vector<int16_t>{kArtworkErrorAlert});
    unsigned char message[256];
    // The expected wording comes from the same function that serves the alert, so a reworded
    // message does not break the test; what counts is that the code's message was the one shown.
    ASSERT_TRUE(artwork_error_message(c.code, message));
    const std::string text(reinterpret_cast<const char*>(message + 1), message[0]);
    EXPECT_NE(tbxtest_shown_dialogs().front().text.find(text), std::string::npos) << text;
  }
}

// Each message carries its code: a number as "(-103)", a four-letter code by its letters. An
// unknown code gets the general text with "error" before it, both for letters and for numbers such
// as -7.
TEST(ArtworkAlerts, CodesPickTheirMessageAndUnknownCodesTheLast) {
  testkit::ProgramAlerts alerts;
  unsigned char message[256];
  ASSERT_TRUE(artwork_error_message(kArtworkBadBounds, message));
  std::string text(reinterpret_cast<const char*>(message + 1), message[0]);
  EXPECT_NE(text.find("bounding box"), std::string::npos);
  EXPECT_NE(text.find("(-103)"), std::string::npos);
  ASSERT_TRUE(artwork_error_message(kPluginErrorParameter, message));
  text.assign(reinterpret_cast<const char*>(message + 1), message[0]);
  EXPECT_NE(text.find("(PARM)"), std::string::npos);
  ASSERT_TRUE(artwork_error_message(fourcc("WXYZ"), message));
  text.assign(reinterpret_cast<const char*>(message + 1), message[0]);
  EXPECT_NE(text.find("(error WXYZ)"), std::string::npos);
  ASSERT_TRUE(artwork_error_message(-7, message));
  text.assign(reinterpret_cast<const char*>(message + 1), message[0]);
  EXPECT_NE(text.find("(error -7)"), std::string::npos);
  // Cancelling and success tell the user nothing.
  report_artwork_error(0);
  // 'STOP' is the code for a cancel by the user, who needs no alert about it.
  report_artwork_error(fourcc("STOP"));
  EXPECT_TRUE(alerts.shown().empty());
}

// Where an alert template of the plug-in stands once shown: centred across the main screen, a
// third of the way down the room below the menu bar.
void expect_placed_on_screen(int16_t alert_id) {
  SCOPED_TRACE(alert_id);
  TbxHandle t = tbx_find_resource(fourcc("ALRT"), alert_id);
  ASSERT_TRUE(t && *t);
  ShortRect placed;
  // The template begins with its rectangle. It is read from the loaded resource after the alert
  // was shown, when it holds the place that was worked out.
  std::memcpy(&placed, *t, sizeof placed);
  TbxGDHandle device = tbx_main_screen_device();
  ASSERT_TRUE(device && *device);
  const ShortRect screen = (*device)->gdRect;
  const int32_t width = placed.right - placed.left, height = placed.bottom - placed.top;
  const int32_t menu_bar = tbx_menu_bar_height();
  EXPECT_EQ(placed.left, screen.left + (screen.right - screen.left - width) / 2);
  // On a screen from 0 to 768 with a menu bar of 20, an alert 168 high has 580 left over; a third
  // is 193, so its top is at 213.
  EXPECT_EQ(placed.top, screen.top + menu_bar + (screen.bottom - screen.top - height - menu_bar) / 3);
  EXPECT_GT(placed.top, screen.top) << "the alert stays clear of the menu bar";
}

// Two answers are queued, one for each alert. The Bb operator alone raises the gradient question,
// although the text defines no gradient.
TEST_F(ArtworkReading, TheErrorAlertAndTheGradientQuestionStandInTheScreensMiddle) {
  testkit::ProgramAlerts alerts({1, 1});
  report_artwork_error(kArtworkBadBounds);
  read("%%BoundingBox: 0 0 10 10\r%%EndSetup\rBb\r");
  ASSERT_EQ(alerts.shown(), (std::vector<int16_t>{kArtworkErrorAlert, kGradientQuestionAlert}));
  expect_placed_on_screen(kArtworkErrorAlert);
  expect_placed_on_screen(kGradientQuestionAlert);
}

TEST(ArtworkAlerts, EscapeCancelsTheGradientQuestionRatherThanChoosingFlatColour) {
  testkit::ProgramAlerts alerts;
  // Builds a dialog from the alert's items without showing it, so the key filter can be called
  // directly.
  TbxDialogPtr question = testkit::ProgramAlerts::items_as_dialog(kGradientQuestionAlert, ShortRect{40, 40, 180, 480});
  ASSERT_NE(question, nullptr);
  TbxEventRecord escape{};
  escape.what = kTbxKeyDown;
  // 27 is the character code of Escape.
  escape.message = 27;
  int16_t hit = 0;
  EXPECT_TRUE(gradient_question_filter(question, &escape, &hit));
  EXPECT_EQ(hit, kGradientQuestionCancel);
  TbxEventRecord letter = escape;
  letter.message = 'f';
  hit = 0;
  // A letter must be left to the normal handling: the filter answers false and does not write the
  // item, which was set to 0 just before to prove it.
  EXPECT_FALSE(gradient_question_filter(question, &letter, &hit));
  EXPECT_EQ(hit, 0);
  tbx_free_dialog(question);
}

// Defines a gradient named Dusk with two stops, whose colours begin 0 0 0 0 and 1 1 0 0. Their
// average therefore has one half in the first two values.
const std::string kGradient =
    "%AI5_BeginGradient: (Dusk)\r"
    "%_Bs lines follow\r"
    "0 0 0 0 1 0 0 %_Bs\r"
    "1 1 0 0 1 0 100 %_Bs\r"
    "BD\r"
    "%AI5_EndGradient\r";

// Reads the same two filled squares three times, each time with another answer to the question.
// The first square names its gradient, the second gives no name and depends on the last one
// selected.
TEST_F(ArtworkReading, GradientFillsBecomeBlendGroupsOrTheirAverage) {
  const std::string square = "0 0 m 60 0 l 60 60 l 0 60 l f\r";
  const std::string text = "%%BoundingBox: 0 0 60 60\r" + kGradient + "%%EndSetup\r" + "Bb\r(Dusk) 0 0 Bg\r" +
                           square + "Bb\r" + square;
  {
    testkit::ProgramAlerts alerts({kGradientAsBlendGroups});
    Art* root = read(text);
    ASSERT_NE(root, nullptr);
    // Asked once: the second gradient fill goes the same way.
    EXPECT_EQ(alerts.shown(), std::vector<int16_t>{kGradientQuestionAlert});
    // Each square gives two objects, its outline and a blend group after it: two squares make
    // four.
    ASSERT_EQ(root->children.size(), 4u);
    const Art* outline = root->children[0];
    EXPECT_EQ(outline->style.fill_color.values[0], kFixedOne);  // the second stop
    const Art* blend = root->children[1];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blend->style.name + 1), blend->style.name[0]),
              kBlendGroupName);
    // 60 points: ten copies, each six points smaller and centred on the one before.
    ASSERT_EQ(blend->children.size(), 10u);
    const Art* fourth = blend->children[3];
    // Copy i has a side of 60 - 6 * (i + 1), so the fourth measures 36 and starts 12 in from the
    // square's edge. That edge lies at 270, since the box's centre of 30 moves to 300. The
    // tolerance of 64 is about a thousandth of a point.
    const Fixed side = fourth->segments[1].anchor[0] - fourth->segments[0].anchor[0];
    EXPECT_NEAR(side, pt(36), 64);
    EXPECT_NEAR(fourth->segments[0].anchor[0], pt(270 + 12), 64);
    // The tenth copy has shrunk by 60 points to nothing, so neighbouring corners fall together.
    EXPECT_EQ(blend->children[9]->segments[0].anchor[0], blend->children[9]->segments[1].anchor[0]);
    EXPECT_EQ(fourth->closed, 1);
    // The last named gradient stays selected for the second fill.
    EXPECT_EQ(root->children[3]->children.size(), 10u);
  }
  {
    tree_ = ArtTree{};
    testkit::ProgramAlerts alerts({kGradientAsFlatColor});
    Art* root = read(text);
    ASSERT_NE(root, nullptr);
    // As flat colour a square stays a single object, without a blend group.
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_EQ(root->children[0]->style.fill_color.values[0], kFixedOne / 2);
    EXPECT_EQ(root->children[0]->style.fill_color.values[1], kFixedOne / 2);
  }
  {
    tree_ = ArtTree{};
    // Answer 3 stops the read: nothing is built, and the second gradient fill does not bring the
    // question up again.
    testkit::ProgramAlerts alerts({3});
    Art* root = read(text);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->children.empty());
    EXPECT_EQ(alerts.shown(), std::vector<int16_t>{kGradientQuestionAlert});
  }
}

// Compares two trees by shape, going down through groups and compound paths. Of those only the
// type and the children are compared; names and clipping are not.
void expect_same_paths(const Art* written, const Art* read_back) {
  ASSERT_EQ(written->children.size(), read_back->children.size());
  for (size_t i = 0; i < written->children.size(); ++i) {
    SCOPED_TRACE(i);
    const Art* a = written->children[i];
    const Art* b = read_back->children[i];
    ASSERT_EQ(a->type, b->type);
    if (a->type != kArtPath) {
      expect_same_paths(a, b);
      continue;
    }
    EXPECT_EQ(a->closed, b->closed);
    ASSERT_EQ(a->segments.size(), b->segments.size());
    for (size_t k = 0; k < a->segments.size(); ++k) {
      const KmwPathSegment& p = a->segments[k];
      const KmwPathSegment& q = b->segments[k];
      // The two coordinates are wrapped in vectors because comparing the arrays themselves would
      // compare their addresses. The values must match exactly, without a tolerance.
      EXPECT_EQ(std::vector<Fixed>(p.anchor, p.anchor + 2), std::vector<Fixed>(q.anchor, q.anchor + 2)) << k;
      EXPECT_EQ(std::vector<Fixed>(p.in_point, p.in_point + 2), std::vector<Fixed>(q.in_point, q.in_point + 2)) << k;
      EXPECT_EQ(std::vector<Fixed>(p.out_point, p.out_point + 2), std::vector<Fixed>(q.out_point, q.out_point + 2))
          << k;
      EXPECT_EQ(p.corner, q.corner) << k;
    }
    EXPECT_EQ(a->style.fill_on, b->style.fill_on);
    EXPECT_EQ(a->style.stroke_on, b->style.stroke_on);
    // Colours are compared only where the paint is on; a paint that is off may come back with any
    // colour.
    if (a->style.fill_on) {
      EXPECT_EQ(a->style.fill_color.kind, b->style.fill_color.kind);
      EXPECT_EQ(a->style.fill_color.values[0], b->style.fill_color.values[0]);
      EXPECT_EQ(a->style.fill_color.values[3], b->style.fill_color.values[3]);
    }
    if (a->style.stroke_on) {
      EXPECT_EQ(a->style.stroke_width, b->style.stroke_width);
      EXPECT_EQ(a->style.stroke_color.values[1], b->style.stroke_color.values[1]);
    }
  }
}

// Adds a real folder to the fixture, known both by its path for the test's own file access and by
// volume and folder number for the calls under test.
class ArtworkSaving : public ArtworkReading {
 protected:
  void SetUp() override {
    // The base part must run as well, or the suite callbacks would have no document.
    ArtworkReading::SetUp();
    dir_ = tbxtest::test_folder("artwork-save-");
    ASSERT_TRUE(tbxtest::folder_location(dir_, &volume_, &folder_));
  }
  std::string dir_;
  int16_t volume_ = 0;
  uint32_t folder_ = 0;
};

TEST_F(ArtworkSaving, AWrittenFileReadsBackIntoTheSameShapes) {
  testkit::ProgramAlerts alerts;
  read(kHead +
       "0 0 1 0 k\r0 0 m\r10 0 L\r10 10 L\r0 0 L\rf\r"
       "u\r.25 g 0 1 0 0 K 1.5 w\r0 0 m\r2 0 4 2 4 4 C\r6 6 8 8 v\r10 10 l\rB\r"
       "*u\r0 0 m 10 0 l 10 10 l f\r2 2 m 4 2 l 4 4 l f\r*U\rU\r");
  // Moving the tree moves only the owning pointers, so the objects keep their addresses and their
  // links stay valid. The global pointer must follow, as the writer walks whatever tree it names.
  ArtTree written = std::move(tree_);
  tree = &written;
  const std::string name = "Leaves.eps";
  // Written over a longer file of that name, which must not leave its tail behind.
  tbxtest::write_file(dir_ + "/" + name, std::string(20000, 'z'));
  ASSERT_EQ(write_artwork_file(test_suites(), tbxtest::PStr(name), volume_, folder_), 0);
  const std::string text = tbxtest::read_file(dir_ + "/" + name);
  EXPECT_EQ(text.find('z'), std::string::npos);
  // "%%Trailer" and its carriage return are 10 characters, so nothing may follow them in the file.
  EXPECT_EQ(text.rfind("%%Trailer\r"), text.size() - 10);
  EXPECT_NE(text.find("%%Title: Leaves.eps\r"), std::string::npos);

  // The read back needs an empty tree of its own, otherwise its objects would be added to the ones
  // they are compared with.
  tree_ = ArtTree{};
  tree = &tree_;
  unsigned char pname[64];
  // Copies the length byte and the characters, hence size + 1.
  std::memcpy(pname, tbxtest::PStr(name), name.size() + 1);
  ASSERT_EQ(read_artwork(test_suites(), nullptr, kArtworkFromFile, pname, volume_, folder_), 0);
  EXPECT_TRUE(alerts.shown().empty());
  // The document's top-level objects come back inside the read's own root group.
  ASSERT_EQ(tree_.top.size(), 1u);
  ASSERT_EQ(tree_.top[0]->children.size(), 1u);
  ASSERT_EQ(written.top.size(), 1u);
  // The first read's root group was written as a top-level object. The second read wraps it in a
  // root of its own, so it is compared with that root's first child.
  expect_same_paths(written.top[0], tree_.top[0]->children[0]);
}

TEST_F(ArtworkSaving, ACancelStillEndsTheFileAndAMissingFileIsNotRead) {
  testkit::ProgramAlerts alerts;
  read(kHead + "0 0 m 10 0 l 10 10 l f\r0 0 m 5 5 l S\r0 0 m 1 1 l S\r");
  // One path is written before the cancel is reported. The second path, with its point 5 5, must
  // be missing, yet the file still gets its trailer and the call answers 0.
  tree_.cancel_after = 1;
  ASSERT_EQ(write_artwork_file(test_suites(), tbxtest::PStr("cut.eps"), volume_, folder_), 0);
  const std::string text = tbxtest::read_file(dir_ + "/cut.eps");
  EXPECT_NE(text.find("\rf\r"), std::string::npos);
  EXPECT_EQ(text.find("5 5"), std::string::npos);
  EXPECT_NE(text.find("%%Trailer\r"), std::string::npos);

  unsigned char missing[16];
  // "none.ai" has 7 characters, which with the length byte makes 8.
  std::memcpy(missing, tbxtest::PStr("none.ai"), 8);
  EXPECT_EQ(read_artwork(test_suites(), nullptr, kArtworkFromFile, missing, volume_, folder_), kArtworkCannotOpen);
  EXPECT_EQ(write_artwork_file(test_suites(), tbxtest::PStr("no/such/folder.eps"), volume_, folder_),
            kArtworkCannotWrite);
}

// The host of these tests: the program's block and file-format suites, the test's own art suites.
int32_t acquire_for_tests(const char* name, int32_t version, const void** suite) {
  // Eight suites come from the test, whatever version is asked for; any other name goes on to the
  // program's own acquire_suite.
  const ArtworkSuites& s = test_suites();
  const std::pair<const char*, const void*> own[] = {
      {"AI Art Suite", s.art},       {"AI Document View Suite", s.document_view}, {"AI Group Suite", s.group},
      {"AI Layer Suite", s.layer},   {"AI Matching Art Suite", s.matching_art},   {"AI Path Suite", s.path},
      {"AI Path Style Suite", s.path_style}, {"AI User Suite", s.user},
  };
  for (const auto& [own_name, table] : own)
    if (std::strcmp(name, own_name) == 0) {
      *suite = table;
      return 0;
    }
  return acquire_suite(name, version, suite);
}
int32_t releases = 0;
// Counts the releases so that the shutdown can be checked against the number of suites acquired.
int32_t release_for_tests(const void*) {
  ++releases;
  return 0;
}
const BasicSuite kTestBasicSuite{acquire_for_tests, release_for_tests};

// Takes the plug-in through its whole life with one host: startup, unload, reload, reading,
// unknown requests and shutdown. The steps build on each other, so their order matters.
TEST_F(ArtworkReading, ThePluginRegistersItsFormatsAndReadsWhatTheHostHandsIt) {
  testkit::ProgramAlerts alerts;
  reset_plugin_host();
  FileFormatMessage go;
  go.head.basic_suite = &kTestBasicSuite;
  // An arbitrary mark that tells this plug-in's entries in the host's lists from others of the
  // same file type.
  go.head.plugin_value = 77;
  ASSERT_EQ(plugin_entry("AI Startup Plug-in", &go), 0);
  ASSERT_NE(go.head.globals, 0u);
  int readers = 0, writers = 0;
  for (PluginEntry* e = acquire_plugin_list().first; e; e = e->next)
    if (e->file_type == kArtworkFormatFileType && e->plugin_value == 77) ++readers;
  for (PluginEntry* e = export_plugin_list().first; e; e = e->next)
    if (e->file_type == kArtworkFormatFileType && e->plugin_value == 77) {
      ++writers;
      EXPECT_EQ(e->title, L"Vector Artwork (EPS)");
    }
  EXPECT_EQ(readers, 1);
  EXPECT_EQ(writers, 1);

  // The globals survive an unload and a reload.
  PluginMessage unload;
  ASSERT_EQ(plugin_entry("AI Unload Plug-in", &unload), 0);
  EXPECT_EQ(unload.globals, go.head.globals);
  // Emptied between unload and reload, so the suites can only come back from the globals carried
  // in the message, which is the same one for both calls.
  artwork_plugin_suites() = PluginGlobals{};
  ASSERT_EQ(plugin_entry("AI Reload Plug-in", &unload), 0);
  EXPECT_EQ(artwork_plugin_suites().art, test_suites().art);

  const std::string text = kHead + "0 0 m 10 0 l 10 10 l f\r";
  TbxHandle h = tbx_alloc_handle(static_cast<int32_t>(text.size()));
  std::memcpy(*h, text.data(), text.size());
  go.format_reference = h;
  go.option = kGoReadMemory;
  EXPECT_EQ(plugin_entry("AI Go File Format", &go), 0);
  tbx_free_handle(h);
  ASSERT_EQ(tree_.top.size(), 1u);
  EXPECT_EQ(tree_.top[0]->children.size(), 1u);
  // Neither an option the plug-in does not handle nor a selector in the wrong case is an error:
  // both answer 0 and read nothing, so there is still one root group.
  go.option = 4;
  EXPECT_EQ(plugin_entry("AI Go File Format", &go), 0);
  EXPECT_EQ(plugin_entry("ai go file format", &go), 0);
  EXPECT_EQ(tree_.top.size(), 1u);
  EXPECT_TRUE(alerts.shown().empty());

  releases = 0;
  PluginMessage shutdown;
  // The suites are given back through the message's basic suite, so the shutdown message needs one
  // too.
  shutdown.basic_suite = &kTestBasicSuite;
  EXPECT_EQ(plugin_entry("AI Shutdown Plug-in", &shutdown), 0);
  // One release for each acquired suite: the test's eight and two from the program.
  EXPECT_EQ(releases, 10);
  EXPECT_EQ(artwork_plugin_suites().art, nullptr);
  // Removes the registered entries, so the tests that follow start with an empty host.
  reset_plugin_host();
}

TEST(ArtworkPlugin, PropertiesListTheSuitesItNeedsAndTheOneItGives) {
  PropertyMessage m;
  m.vendor = kPropertyVendor;
  m.key = kImportPropertyKey;
  // Set to a value that is not 0, so it shows whether the plug-in wrote its answer.
  m.answered = 5;
  ASSERT_EQ(plugin_entry("AI Acquire Property", &m), 0);
  ASSERT_NE(m.property, nullptr);
  EXPECT_EQ(m.answered, 0);
  const auto* words = static_cast<const uint8_t*>(m.property);
  const auto word = [&](size_t at) {
    uint32_t v;
    // Copied byte by byte, so the offset need not suit a uint32_t's alignment.
    std::memcpy(&v, words + at, 4);
    return v;
  };
  EXPECT_EQ(word(0), kPropertyVendor);
  EXPECT_EQ(word(4), kImportPropertyKey);
  // The head is four words, then comes the number of suites at 16, and the first entry starts at
  // 20.
  EXPECT_EQ(word(16), 10u);
  size_t at = 20;
  for (const SuiteName& suite : kArtworkSuiteTable) {
    // An entry is a length, the padded name and the version. The length counts its own word and
    // the name: 28 means 24 bytes of name, the version at + 28 and the next entry at + 32.
    const uint32_t length = word(at);
    EXPECT_EQ(length % 4, 0u);
    EXPECT_STREQ(reinterpret_cast<const char*>(words + at + 4), suite.name);
    EXPECT_EQ(word(at + length), static_cast<uint32_t>(suite.version));
    at += 4 + length;
  }
  // The length field counts everything after the first four words.
  EXPECT_EQ(word(12), at - 16);
  ASSERT_EQ(plugin_entry("AI Release Property", &m), 0);

  m.key = kExportPropertyKey;
  ASSERT_EQ(plugin_entry("AI Acquire Property", &m), 0);
  words = static_cast<const uint8_t*>(m.property);
  EXPECT_EQ(word(16), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(words + 24), kExportedSuiteName);
  // The suite count, the entry's length word, 24 bytes for the padded name and the version: 36 in
  // all.
  EXPECT_EQ(word(12), 4u + 4u + 24u + 4u);
  ASSERT_EQ(plugin_entry("AI Release Property", &m), 0);

  // A request for another vendor also answers 0, but the message comes back unchanged: no
  // property, and the 5 still in place.
  PropertyMessage other;
  other.vendor = fourcc("XXXX");
  other.key = kImportPropertyKey;
  other.answered = 5;
  ASSERT_EQ(plugin_entry("AI Acquire Property", &other), 0);
  EXPECT_EQ(other.property, nullptr);
  EXPECT_EQ(other.answered, 5);
}


TEST(ArtworkPlugin, AboutShowsItsBoxUntilOk) {
  testkit::ProgramAlerts alerts;
  // The record of shown dialogs outlives a single test, so it is emptied before the count below.
  tbxtest_clear_shown_dialogs();
  tbxtest_push_answer(1);
  PluginMessage m;
  EXPECT_EQ(plugin_entry(kAboutSelector, &m), 0);
  const std::vector<TbxShownDialog> shown = tbxtest_shown_dialogs();
  ASSERT_EQ(shown.size(), 1u) << "no alert follows a box that closed";
  EXPECT_EQ(shown[0].kind, "dialog");
  EXPECT_EQ(shown[0].id, kArtworkAboutDialog);
  EXPECT_NE(shown[0].text.find("Vector Artwork"), std::string::npos);
  EXPECT_EQ(shown[0].item, 1);
  // The queued answer was used, so the box really waited for its button.
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
}

}  // namespace
