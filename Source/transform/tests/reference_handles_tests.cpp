// Placing a picture into a shown document and adjusting the reference layer with the layer
// adjuster's handles: each drag of the real tool is one undo step that redo repeats, and the
// layer is rendered again from its source at the release.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <cstdlib>
#include <vector>

#include "dialog_answer.h"
#include "program_alerts.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/layer.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "color/CMDocument.h"
#include "color/ICMProfile.h"
#include "app/values/circular_lists.h"
#include "icm_test_profiles.h"
#include "PicDB/picture_database.h"
#include "files/doc_file_types.h"
#include "files/save_flow.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_paths.h"
#include "scripts/session_script.h"
#include "tools/selecting/adjuster_tools.h"
#include "tile_engine_run.h"
#include "tools/tests/tool_fixture.h"
#include "transform/duplicate_transform.h"
#include "transform/place_image.h"
#include "transform/reference_handles.h"
#include "transform/reference_layers.h"
#include "transform/ReferenceRecord.h"
#include "document/tree/LayerTransformValues.h"
#include "transform/transform_mapping.h"
#include "TbxEventRecord.h"

namespace {

namespace T = Vantyr::Brisal::Tools;
using plat::test::Button;
using plat::test::ms;

constexpr int32_t kOne = 0x10000;
constexpr int16_t kPlacedW = 60, kPlacedH = 40;

uint32_t placed_pixel(int x, int y) { return 0x00000000u | static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(y * 6); }

// Within a few units of the last 16.16 place: the drags divide and multiply in fixed point.
void expect_fixed_near(int32_t value, double expected, const char* what) {
  EXPECT_NEAR(value / 65536.0, expected, 0.02) << what;
}

class PlacedReference : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    tooltest::ToolTest::SetUp();
    ASSERT_TRUE(register_builtin_script_commands());
  }
  void TearDown() override {
    clear_script_tables();
    tooltest::ToolTest::TearDown();
  }
  // The opened file: a 60 by 40 picture whose pixels tell their place.
  static canvas* opened_file() {
    canvas* placed = create_canvas(kPlacedH, kPlacedW, "/tmp/harbour.rif", 0x00FFFFFF, false);
    std::vector<uint32_t> row(kPlacedW);
    for (int16_t y = 0; y < kPlacedH; ++y) {
      for (int x = 0; x < kPlacedW; ++x) row[static_cast<size_t>(x)] = placed_pixel(x, y);
      placed->plane_database(plane_colour)->pb_put(y, 0, kPlacedW, row.data());
    }
    return placed;
  }
  // Placed at 100 percent with its top-left corner at (100, 50).
  layer* place_at_100_50() {
    LayerTransformValues record;
    set_identity_transform(record, 0, 0);
    set_transform_value(record, kDestX, 100 * kOne);
    set_transform_value(record, kDestY, 50 * kOne);
    EXPECT_TRUE(place_image(record, opened_file(), false, false, "/tmp/harbour.rif"));
    return dynamic_cast<layer*>(doc->current_layer);
  }
  uint32_t pixel(layer* l, int x, int y) {
    uint32_t v = 0;
    l->plane_database(plane_colour)->pb_get(static_cast<int16_t>(y - l->origin_v), static_cast<int16_t>(x - l->origin_h), 1, &v);
    return v;
  }
  // A drag of the layer adjuster from one window point to another, in two moves.
  void drag(POINT from, POINT to, uint32_t modifiers = 0) {
    T::CFloaterAdjusterTool tool(T::kLayerAdjusterTool);
    drag_tool(tool, from, to, modifiers);
  }
  static int32_t value(const layer* l, int index) { return transform_value(l->transform_values, index); }
};

TEST_F(PlacedReference, PlacingMakesAnUndoableReferenceLayerAtTheRecordsPlace) {
  layer* l = place_at_100_50();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->transform_state, transform_in_progress);
  EXPECT_EQ(l->name, "harbour.rif");
  EXPECT_EQ(l->bounds.left, 100);
  EXPECT_EQ(l->bounds.top, 50);
  EXPECT_EQ(l->bounds.right, 160);
  EXPECT_EQ(l->bounds.bottom, 90);
  // Placed opaque: the file had no mask channel.
  EXPECT_EQ(pixel(l, 100 + 7, 50 + 3), placed_pixel(7, 3));
  EXPECT_EQ(pixel(l, 159, 89), placed_pixel(59, 39));
  undo_last_operation(false);
  EXPECT_EQ(doc->first_child(), nullptr);
  redo_last_operation();
  EXPECT_EQ(doc->first_child(), l);
}

// The placed layer holds a use of its source, so that committing it (whose plain copy drops the
// use it borrowed) leaves the source alive for the reference layer that undo brings back.
TEST_F(PlacedReference, UndoingTheCommitOfAPlacedLayerShowsItsSourceAgain) {
  layer* l = place_at_100_50();
  ASSERT_NE(l, nullptr);
  ASSERT_NE(l->transform_source, nullptr);
  EXPECT_EQ(l->transform_source->use_count, 1);
  commit_layer_transform(l);
  ASSERT_NE(doc->current_layer, l);
  undo_last_operation(false);
  ASSERT_EQ(doc->first_child(), l);
  ASSERT_NE(l->transform_source, nullptr);
  EXPECT_EQ(l->transform_source->use_count, 1);
  render_transformed_layer(l);
  EXPECT_EQ(pixel(l, 100 + 7, 50 + 3), placed_pixel(7, 3));
}

TEST_F(PlacedReference, HandlesSitOnTheMappedSourceCornersAndCornersWinOverEdges) {
  layer* l = place_at_100_50();
  ASSERT_NE(l, nullptr);
  l->selected = 1;
  BrslEditArea* area = document_window->GetEditArea();
  int16_t handle = -1;
  struct Case {
    ShortPoint window;
    int16_t handle;
  };
  for (const Case& c : {Case{{90, 100}, 0}, Case{{70, 100}, 1}, Case{{50, 100}, 2}, Case{{50, 130}, 3},
                        Case{{50, 160}, 4}, Case{{70, 163}, 5}, Case{{93, 163}, 6}, Case{{90, 130}, 7}}) {
    EXPECT_TRUE(hit_test_transform_handles(area, c.window, &handle));
    EXPECT_EQ(handle, c.handle) << c.window.h << "," << c.window.v;
  }
  EXPECT_FALSE(hit_test_transform_handles(area, ShortPoint{70, 130}, &handle));
  EXPECT_EQ(handle, -1);
  // Shrunk to four pixels wide, the middle of the top edge lies inside the corners' squares.
  set_transform_value(l->transform_values, kForwardXX, kOne / 15);
  invert_transform(l->transform_values);
  EXPECT_TRUE(hit_test_transform_handles(area, ShortPoint{50, 102}, &handle));
  EXPECT_EQ(handle, 2);
  l->flags |= kItemHidden;
  EXPECT_FALSE(hit_test_transform_handles(area, ShortPoint{50, 100}, &handle));
}

TEST_F(PlacedReference, ACornerDragScalesAboutTheOppositeCornerAndUndoRedoRepeatIt) {
  layer* l = place_at_100_50();
  ASSERT_NE(l, nullptr);
  l->selected = 1;
  drag({160, 90}, {190, 110});  // bottom-right corner: the top-left stays
  expect_fixed_near(value(l, kForwardXX), 1.5, "xx");
  expect_fixed_near(value(l, kForwardYY), 1.5, "yy");
  expect_fixed_near(value(l, kBackwardXX), 1.0 / 1.5, "inverse xx");
  expect_fixed_near(value(l, kDestX), 100, "dest x");
  expect_fixed_near(value(l, kDestY), 50, "dest y");
  // Rendered again at the release over the new bounds.
  EXPECT_NEAR(l->bounds.right, 190, 1);
  EXPECT_NEAR(l->bounds.bottom, 110, 1);
  EXPECT_EQ(pixel(l, 100 + 30, 50 + 30), placed_pixel(20, 20));
  undo_last_operation(false);
  EXPECT_EQ(value(l, kForwardXX), kOne);
  EXPECT_EQ(l->bounds.right, 160);
  redo_last_operation();
  expect_fixed_near(value(l, kForwardXX), 1.5, "xx after redo");
  EXPECT_NEAR(l->bounds.right, 190, 1);
}

TEST_F(PlacedReference, AnEdgeScalesOneAxisAndShiftOnACornerKeepsTheWiderSidesRatio) {
  layer* l = place_at_100_50();
  ASSERT_NE(l, nullptr);
  l->selected = 1;
  drag({100, 70}, {40, 80});  // left edge: the right edge stays, the height is untouched
  expect_fixed_near(value(l, kForwardXX), 2.0, "xx");
  EXPECT_EQ(value(l, kForwardYY), kOne);
  expect_fixed_near(value(l, kDestX), 40, "dest x");
  undo_last_operation(false);
  // Corner 6 with Shift: 60 wide and 40 tall, so the vertical scale follows the horizontal.
  drag({160, 90}, {190, 95}, kTbxShiftKey);
  expect_fixed_near(value(l, kForwardXX), 1.5, "xx");
  expect_fixed_near(value(l, kForwardYY), 1.5, "yy");
}

TEST_F(PlacedReference, CtrlOnACornerTurnsAboutTheCentreAndOnAnEdgeSkews) {
  layer* l = place_at_100_50();
  ASSERT_NE(l, nullptr);
  l->selected = 1;
  // The top-right corner is 30 right and 20 above the centre (130, 70); moved to 20 right and
  // 30 below it, a quarter turn.
  drag({160, 50}, {150, 100}, kTbxCmdKey);
  expect_fixed_near(value(l, kForwardXX), 0.0, "xx");
  expect_fixed_near(std::abs(value(l, kForwardYX)), 1.0, "yx");
  TransformDecomposition parts;
  decompose_transform(l->transform_values, parts);
  expect_fixed_near(parts.h_scale, 1.0, "h scale");
  expect_fixed_near(parts.v_scale, 1.0, "v scale");
  EXPECT_NEAR(l->bounds.right - l->bounds.left, 40, 2);  // turned on its side
  undo_last_operation(false);
  EXPECT_EQ(value(l, kForwardYX), 0);
  EXPECT_EQ(l->bounds.right, 160);

  drag({130, 90}, {150, 90}, kTbxCmdKey);  // the bottom edge 20 to the right
  expect_fixed_near(value(l, kForwardXY), 0.5, "xy");
  EXPECT_EQ(value(l, kForwardXX), kOne);
  expect_fixed_near(value(l, kDestX), 100, "the top edge stays");
  undo_last_operation(false);
  EXPECT_EQ(value(l, kForwardXY), 0);
  redo_last_operation();
  expect_fixed_near(value(l, kForwardXY), 0.5, "xy after redo");
}

TEST_F(PlacedReference, AReleaseWithoutAMoveChangesNothingAndOpensNoUndoStep) {
  layer* l = place_at_100_50();
  ASSERT_NE(l, nullptr);
  l->selected = 1;
  const LayerTransformValues before = l->transform_values;
  drag({160, 90}, {160, 90});
  for (int i = 0; i < 12; ++i) EXPECT_EQ(value(l, i), transform_value(before, i));
  undo_last_operation(false);  // takes the place itself back
  EXPECT_EQ(doc->first_child(), nullptr);
}

TEST_F(PlacedReference, ASkewThatMakesTheMatrixSingularKeepsThePreviousState) {
  layer* l = place_at_100_50();
  ASSERT_NE(l, nullptr);
  l->selected = 1;
  // The right edge dragged onto the left one: the width goes to nothing.
  drag({160, 70}, {100, 70}, kTbxCmdKey);
  EXPECT_NE(value(l, kForwardXX), 0);
  EXPECT_NE(value(l, kBackwardXX), 0);
}

TEST_F(PlacedReference, OkPlacesAtTheViewsCentreAndCancelPlacesNothing) {
  testkit::ProgramAlerts resources;
  ASSERT_TRUE(resources.open());
  {
    testkit::DialogAnswer answer(desktop, 14);
    answer.clicks({2});
    EXPECT_EQ(run_place_dialog(opened_file(), 0, "/tmp/harbour.rif"), 0);
    EXPECT_TRUE(answer.seen());
    EXPECT_EQ(doc->first_child(), nullptr);
  }
  testkit::DialogAnswer answer(desktop, 14);
  answer.clicks({1});
  EXPECT_EQ(run_place_dialog(opened_file(), 0, "/tmp/harbour.rif"), 1);
  EXPECT_TRUE(answer.seen());
  auto* l = dynamic_cast<layer*>(doc->current_layer);
  ASSERT_NE(l, nullptr);
  // 60 by 40 fits the 300 by 200 view at 100 percent, its outline centred on (150, 100).
  EXPECT_EQ(l->bounds.left, 120);
  EXPECT_EQ(l->bounds.top, 80);
  EXPECT_EQ(value(l, kForwardXX), kOne);
}

// The answer on the image's own profile comes while the image is read, before the Place dialog
// opens. The document is converted into that profile only when the place goes ahead: a place
// cancelled in the dialog leaves its colours, its profile and its history as they were.
TEST_F(PlacedReference, TheImagesProfileReachesTheDocumentOnlyWhenThePlaceGoesAhead) {
  testkit::ProgramAlerts resources;
  ASSERT_TRUE(resources.open());
  const std::vector<uint8_t> linear = icmtest::linear_rgb_profile(L"Placed linear");
  const std::wstring own = doc->colour_document->GetProfile()->description;
  ASSERT_NE(own, L"Placed linear");
  const uint32_t grey = 0x00808080;
  doc->plane_database(plane_colour)->pb_put(10, 10, 1, &grey);
  for (int i = 0; i < 2; ++i) {
    UndoRecord* r = allocate_undo_record();
    ASSERT_NE(r, nullptr);
    list_append(doc->undo_records, r->link);
  }
  auto image = [&] {
    canvas* placed = opened_file();
    placed->colour_document->placeEffect = PlaceProfileEffect{PlaceProfileAction::convert_to_image_profile, linear};
    return placed;
  };
  auto doc_pixel = [&] {
    uint32_t v = 0;
    doc->plane_database(plane_colour)->pb_get(10, 10, 1, &v);
    return v;
  };
  {
    testkit::DialogAnswer answer(desktop, 14);
    answer.clicks({2});
    EXPECT_EQ(run_place_dialog(image(), 0, "/tmp/harbour.rif"), 0);
    EXPECT_TRUE(answer.seen());
  }
  EXPECT_EQ(doc->colour_document->GetProfile()->description, own);
  EXPECT_EQ(doc_pixel(), grey);
  EXPECT_EQ(list_count(&doc->undo_records), 2);
  testkit::DialogAnswer answer(desktop, 14);
  answer.clicks({1});
  EXPECT_EQ(run_place_dialog(image(), 0, "/tmp/harbour.rif"), 1);
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(doc->colour_document->GetProfile()->description, L"Placed linear");
  EXPECT_NE(doc_pixel(), grey);
  // The conversion forgets the history it cannot go back through; the place is undoable.
  EXPECT_EQ(list_count(&doc->undo_records), 1);
  auto* l = dynamic_cast<layer*>(doc->current_layer);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(pixel(l, 120 + 5, 80 + 5), placed_pixel(5, 5)) << "the image keeps its own pixels";
}

// The "place" command played back opens the recorded file and places it with the record's
// transform; a missing file is reported and nothing is placed.
TEST_F(PlacedReference, APlayedBackPlaceOpensTheFileAndPlacesItAsRecorded) {
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  const std::string folder = testing::TempDir() + "place-playback-" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/harbour.rif";
  canvas* file = opened_file();
  file->set_path(path);
  file->file_info->SetType(kDocFileNative);
  ASSERT_EQ(save_document(file, 1, false, false, false), kSaveWritten);
  release_cruiser(file);

  unsigned char colon[256] = {};
  colon_path_of(path, colon);
  const std::string colon_text(reinterpret_cast<const char*>(colon + 1), colon[0]);
  const auto line = [](const std::string& where) {
    return "place \"" + where +
           "\" retain_mask 0 pyramid 5 source_x  0.00000 source_y  0.00000 forwards_xx  0.50000 forwards_xy  0.00000\n"
           "place2 forwards_yx  0.00000 forwards_yy  0.50000 backwards_xx  2.00000 backwards_xy  0.00000\n"
           "place3 backwards_yx  0.00000 backwards_yy  2.00000 dest_x 10.00000 dest_y 20.00000\n";
  };
  ScriptSession script;
  ASSERT_TRUE(compile_script_string(line(colon_text), &script));
  PlaybackState state;
  script.read_position = 0;
  ASSERT_TRUE(play_session(&script, &state));
  auto* l = dynamic_cast<layer*>(doc->current_layer);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->transform_state, transform_reference);  // pyramid 5 plays back as 1
  EXPECT_EQ(value(l, kForwardXX), kOne / 2);
  EXPECT_EQ(l->bounds.left, 10);
  EXPECT_EQ(l->bounds.right, 40);
  EXPECT_EQ(l->bounds.bottom, 40);
  EXPECT_EQ(pixel(l, 10 + 5, 20 + 3), placed_pixel(10, 6));

  desktop.answers().message_box(IDOK);  // the file could not be opened
  ScriptSession missing;
  ASSERT_TRUE(compile_script_string(line(colon_text + "x"), &missing));
  missing.read_position = 0;
  play_session(&missing, &state);
  EXPECT_EQ(doc->current_layer, l);
  std::filesystem::remove_all(folder);
}

TEST(ImagePyramid, HalvesUntilBothSidesAreAtMost120WithRoundedAverages) {
  riptest::TileEngineRun tiles;
  ASSERT_TRUE(tiles.start("pyramid", 64ull << 20));
  layer* small = create_layer(120, 120, 0x00102030);
  ReferenceRecord* one = build_image_pyramid(small);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->level_count, 1);
  EXPECT_EQ(one->use_count, 1);
  EXPECT_EQ(one->resolution, 72 * kOne);
  release_image_pyramid(one);

  layer* wide = create_layer(10, 121, 0);
  const uint32_t block[4] = {0x00000001, 0x00000002, 0x00000003, 0x00000003};
  wide->plane_database(plane_colour)->pb_put(0, 0, 2, block);
  wide->plane_database(plane_colour)->pb_put(1, 0, 2, block + 2);
  ReferenceRecord* two = build_image_pyramid(wide);
  ASSERT_NE(two, nullptr);
  ASSERT_EQ(two->level_count, 2);
  EXPECT_EQ(two->level_table[1].width, 61);
  EXPECT_EQ(two->level_table[1].height, 5);
  EXPECT_EQ(two->level_table[1].first_slot, -1);
  uint32_t v = 0;
  two->levels[1]->plane_database(plane_colour)->pb_get(0, 0, 1, &v);
  EXPECT_EQ(v, 0x00000002u);  // (1 + 2 + 3 + 3 + 2) / 4
  release_image_pyramid(two);
  release_cruiser(small);
  release_cruiser(wide);
  tiles.stop();
}

// A recorded place prints in lines that the script text keeps whole and that compile back into
// the same record: a path that leaves the place line within the limit stands quoted on it, a
// longer one is named there by its length and written out in the lines right after it.
TEST(PlaceRecords, APlaceOfAnyRecordablePathPrintsInWholeLinesThatCompileBack) {
  ASSERT_TRUE(register_builtin_script_commands());
  // Besides the path, the place line takes 110 characters and its line break.
  for (const auto& [length, quoted] : {std::pair{size_t{145}, true}, std::pair{size_t{146}, false},
                                       std::pair{size_t{223}, false}, std::pair{size_t{224}, false},
                                       std::pair{size_t{255}, false}}) {
    SCOPED_TRACE(length);
    const std::string path = "/tmp/" + std::string(length - 9, 'h') + ".png";
    LayerTransformValues values{};
    ScriptSession session;
    session.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&session);
    record_place(path, values, true, false);
    detach_recording_session(&session);
    ASSERT_FALSE(session.bytes.empty());
    session.read_position = 0;
    std::string text;
    ASSERT_TRUE(print_session(&session, &text));
    std::string colon = path;
    std::replace(colon.begin(), colon.end(), '/', ':');
    const std::string head = "place " + (quoted ? quoted_script_text(colon) : "path_bytes " + std::to_string(length)) +
                             " retain_mask 1 pyramid 0 ";
    EXPECT_EQ(text.substr(0, head.size()), head);
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at) + 1;
      lines.push_back(text.substr(at, end - at));
      EXPECT_LE(lines.back().size(), static_cast<size_t>(kScriptLineLimit)) << lines.back();
      at = end;
    }
    const size_t path_lines = quoted ? 0 : (length + kPrintedPathPiece - 1) / kPrintedPathPiece;
    ASSERT_EQ(lines.size(), 3 + path_lines);
    EXPECT_EQ(lines[1 + path_lines].substr(0, 7), "place2 ");
    ScriptSession compiled;
    ASSERT_TRUE(compile_script_string(text, &compiled)) << text;
    EXPECT_EQ(compiled.bytes, session.bytes) << text;
  }
  clear_script_tables();
}

}  // namespace
