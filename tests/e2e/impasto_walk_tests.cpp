// Impasto beyond plain painting, through the whole program: the relief of impasto layers kept
// as it showed when their group is collapsed, and impasto paint cut and pasted, floated or pasted into
// other documents.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "brush_parameters.h"
#include "depth_combine.h"
#include "document/layers/composite_method_choice.h"
#include "document/layers/composited_rows.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/compositing/redraw.h"
#include "effects/impasto_surface.h"
#include "windows/view_zoom.h"
#include "layer_canvas.h"
#include "paint/brush_host.h"
#include "selection/shape_selections.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "view_events.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::command;
using e2e::event_record;
using e2e::ProgramRun;
using e2e::screen_of;
using e2e::Ticker;

constexpr int16_t kW = 200, kH = 150;

class ImpastoWalk : public ProgramRun {
 protected:
  static void impasto_stroke(BrslEditArea* area, int16_t row) {
    current_brush_variant = default_brush_record();
    current_brush_variant.dab_type = brush::kDabCircular;
    current_brush_variant.pen_type = brush::kMethodOpacity;
    current_brush_variant.radius = 10.0f;
    current_brush_variant.advance = 0.2f;
    current_brush_variant.min_advance = 0.1f;
    current_brush_variant.profile = brush::kProfileCubic;
    current_brush_variant.opacity = 1.0f;
    current_brush_variant.z_drawing_type = 1;
    current_brush_variant.z_drawing_mask = brush::kZDrawColor | brush::kZDrawDepth;
    current_brush_variant.depth = 2.0f;
    brush_host_globals.painting_colour[0] = 0x00808080;
    ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
    std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
    set_tool_by_index(Vantyr::Brisal::Tools::kBrushTool - 1);
    Vantyr::Brisal::Tools::CTool* tool = tool_stack().current();
    auto down = event_record(screen_of(area, 40, row));
    tool->MouseDown(down);
    for (int16_t h = 50; h <= 160; h = static_cast<int16_t>(h + 10)) {
      auto move = event_record(screen_of(area, h, row));
      tool->MouseMove(move);
    }
    auto up = event_record(screen_of(area, 160, row));
    tool->MouseUp(up);
  }
};

// The relief the window lights along a column through the stroke (rows 50 to 89 at column 100),
// each height less the fresh row's level.
std::vector<int32_t> shown_relief(canvas* c) {
  std::vector<int32_t> out;
  for (int16_t v = 50; v < 90; ++v) {
    uint32_t word = 0;
    composite_depth_row(c, nullptr, v, 100, 1, &word);
    out.push_back(static_cast<int32_t>(word & surfacer::kDepthHeightMask) - surfacer::kRowNeutral);
  }
  return out;
}

// Collapsing a group of impasto layers leaves the relief as the window showed it: a layer that
// adds its depth and one that subtracts it, each with the soft flanks of a round stroke, where
// the paint covers only partly.
TEST_F(ImpastoWalk, ACollapsedGroupShowsTheReliefItsLayersShowed) {
  struct Case {
    int16_t depth_method;
  };
  for (const Case& k : {Case{surfacer::depth_add}, Case{surfacer::depth_subtract}}) {
    int step = 0;
    canvas* c = nullptr;
    std::vector<int32_t> before, collapsed;
    bool one_image_layer = false;
    Ticker::start(200, [&] {
      HWND main = main_window();
      if (!main || step >= 100) return;
      switch (step++) {
        case 0:
          return;
        case 1: {
          c = create_canvas(kH, kW, e2e::scratch_document("impasto-collapse"), 0x00FFFFFF, false);
          ASSERT_NE(c, nullptr);
          ASSERT_TRUE(open_document_window(c, false, ""));
          command("MenuLayers|New_Layer");
          impasto_stroke(current_edit_area(), 70);
          set_depth_method_choice(k.depth_method);
          apply_depth_method_to_current_layer();
          return;
        }
        case 2:
          before = shown_relief(c);
          command("MenuLayers|Group");
          command("MenuLayers|Collapse");
          one_image_layer = c->current_layer && c->current_layer->kind == kind_image_layer &&
                            e2e::count(c->children) == 1;
          collapsed = shown_relief(c);
          return;
        default:
          step = 100;
          tbxtest_push_answer(3);
          PostMessageA(main, WM_CLOSE, 0, 0);
          return;
      }
    });
    run("");
    ASSERT_GE(step, 100);
    EXPECT_TRUE(one_image_layer);
    ASSERT_EQ(before.size(), collapsed.size());
    // The stroke raised (or dug) its middle and its flanks...
    const int32_t sign = k.depth_method == surfacer::depth_add ? 1 : -1;
    EXPECT_GT(sign * before[14], 2000) << "row 64";
    EXPECT_GT(sign * before[25], 2000) << "row 75";
    // ...and the collapsed layer shows the same heights, give or take the rounding of a weight.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(collapsed[i], before[i], 40) << "row " << 50 + i;
  }
}

// Impasto paint cut and pasted back in place, or floated, keeps showing its relief: the piece
// taken from the canvas or from a layer is a layer that adds its depth as its source did.
TEST_F(ImpastoWalk, CutAndPastedOrFloatedImpastoShowsItsRelief) {
  struct Case {
    bool on_layer;
    const char* take;   // the command that lifts the piece
    const char* place;  // the command that puts it back, or null when the piece stays where it is
  };
  const Case cases[] = {{false, "MenuEdit|Cut", "MenuEdit|Paste_In_Place"},
                        {true, "MenuEdit|Cut", "MenuEdit|Paste_In_Place"},
                        {false, "MenuSelect|Float", nullptr},
                        {true, "MenuSelect|Float", nullptr}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.take) + (k.on_layer ? " from a layer" : " from the canvas"));
    int step = 0;
    canvas* c = nullptr;
    std::vector<int32_t> before, cut, placed;
    cruiser* painted_in = nullptr;
    cruiser* piece = nullptr;
    Ticker::start(200, [&] {
      HWND main = main_window();
      if (!main || step >= 100) return;
      switch (step++) {
        case 0:
          return;
        case 1: {
          c = create_canvas(kH, kW, e2e::scratch_document("impasto-cut"), 0x00FFFFFF, false);
          ASSERT_NE(c, nullptr);
          ASSERT_TRUE(open_document_window(c, false, ""));
          if (k.on_layer) command("MenuLayers|New_Layer");
          impasto_stroke(current_edit_area(), 70);
          return;
        }
        case 2:
          before = shown_relief(c);
          painted_in = c->current_layer;
          make_rectangle_selection(c, ShortRect{40, 80, 100, 120}, 0);
          command(k.take);
          cut = shown_relief(c);
          if (k.place) command(k.place);
          placed = shown_relief(c);
          piece = c->current_layer;
          return;
        default:
          step = 100;
          tbxtest_push_answer(3);
          PostMessageA(main, WM_CLOSE, 0, 0);
          return;
      }
    });
    run("");
    ASSERT_GE(step, 100);
    EXPECT_TRUE(piece && piece != painted_in && piece->kind == kind_image_layer) << "the piece is a layer of its own";
    ASSERT_EQ(before.size(), placed.size());
    EXPECT_GT(before[19], 10000) << "the stroke's middle stands up";
    if (k.place) { EXPECT_EQ(cut[19], 0) << "the cut takes the relief with the paint"; }
    for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(placed[i], before[i], 40) << "row " << 50 + i;
  }
}

// Impasto copied into another document, pasted into one without impasto and pasted into a new
// image, shows its relief lit there as it showed where it was copied.
TEST_F(ImpastoWalk, ImpastoPastedIntoAnotherDocumentOrANewImageIsShownLit) {
  int step = 0;
  canvas* c = nullptr;
  canvas* other = nullptr;
  canvas* made = nullptr;
  std::vector<int32_t> before, in_other, in_new;
  bool other_lit = false, other_lit_before = true, new_lit = false;
  // The relief shown along column x of rows 50 to 89 less the top, as shown_relief reads it.
  auto relief_of = [](canvas* d, int16_t top, int16_t x) {
    std::vector<int32_t> out;
    for (int16_t v = 50; v < 90; ++v) {
      uint32_t word = 0;
      composite_depth_row(d, nullptr, static_cast<int16_t>(v - top), x, 1, &word);
      out.push_back(static_cast<int32_t>(word & surfacer::kDepthHeightMask) - surfacer::kRowNeutral);
    }
    return out;
  };
  Ticker::start(200, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;
      case 1:
        other = create_canvas(kH, kW, e2e::scratch_document("impasto-other"), 0x00FFFFFF, false);
        ASSERT_TRUE(open_document_window(other, false, ""));
        c = create_canvas(kH, kW, e2e::scratch_document("impasto-copied"), 0x00FFFFFF, false);
        ASSERT_TRUE(open_document_window(c, false, ""));
        impasto_stroke(current_edit_area(), 70);
        return;
      case 2:
        before = shown_relief(c);
        make_rectangle_selection(c, ShortRect{40, 80, 100, 120}, 0);
        command("MenuEdit|Copy");
        set_current_document(other);
        other_lit_before = other->impasto_lit != 0;
        command("MenuEdit|Paste_In_Place");
        other_lit = other->impasto_lit != 0 && other->impasto_map;
        in_other = shown_relief(other);
        set_current_document(c);
        command("MenuEdit|Paste_In_New_Image");
        made = current_canvas;
        if (made && made != c && made != other) {
          new_lit = made->impasto_lit != 0 && made->impasto_map;
          in_new = relief_of(made, 40, 20);
        }
        return;
      default:
        step = 100;
        for (int i = 0; i < 3; ++i) tbxtest_push_answer(3);
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  EXPECT_FALSE(other_lit_before);
  EXPECT_TRUE(other_lit);
  EXPECT_TRUE(new_lit);
  ASSERT_EQ(in_other.size(), before.size());
  ASSERT_EQ(in_new.size(), before.size());
  EXPECT_GT(before[19], 10000) << "the stroke's middle stands up";
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(in_other[i], before[i], 40) << "pasted, row " << 50 + i;
    EXPECT_NEAR(in_new[i], before[i], 40) << "new image, row " << 50 + i;
  }
}

// A far zoomed-out window still lights the picture's relief: at 100 %, at the smallest zoom
// level, at 2 % and at the smallest zoom the window takes, the rising and the falling slopes of
// broad ridges take the light differently where the unlit picture is one flat grey.
TEST_F(ImpastoWalk, TheReliefIsShadedAtEveryZoomTheWindowOffers) {
  constexpr int16_t kBigH = 1000, kBigW = 8000;
  const int32_t zooms[] = {0x10000, zoom_level(0), 0x051F, 1};
  constexpr int kZooms = static_cast<int>(std::size(zooms));
  int step = 0;
  canvas* c = nullptr;
  // Points of the middle row, every 200 pixels: the middles of the rising and the falling slopes
  // by turns, as the screen shows them unlit and lit at each zoom.
  std::vector<std::vector<uint32_t>> unlit(kZooms), lit(kZooms);
  std::vector<int32_t> taken(kZooms);
  Ticker::start(200, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    const int at = step++ - 2;
    if (at == -2) return;
    if (at == -1) {
      c = create_canvas(kBigH, kBigW, e2e::scratch_document("impasto-far"), 0x00808080, false);
      ASSERT_NE(c, nullptr);
      ASSERT_TRUE(open_document_window(c, false, ""));
      ASSERT_TRUE(ensure_impasto_map(c));
      // The depth rises and falls again every 400 pixels across the picture.
      std::vector<uint32_t> row(kBigW);
      for (int16_t x = 0; x < kBigW; ++x) {
        const int32_t phase = x % 400;
        row[static_cast<size_t>(x)] = kFlatDepth + static_cast<uint32_t>(60 * (phase < 200 ? phase : 400 - phase));
      }
      for (int16_t y = 0; y < kBigH; ++y) c->plane_database(plane_depth)->pb_put(y, 0, kBigW, row.data());
      return;
    }
    if (at < 2 * kZooms) {
      // Every zoom unlit first, then every zoom lit.
      BrslEditArea* area = edit_area_of(c);
      ASSERT_NE(area, nullptr);
      const int32_t centre[2] = {kBigW / 2, kBigH / 2};
      set_view_zoom(zooms[at % kZooms], area, false, centre);
      taken[static_cast<size_t>(at % kZooms)] = area->ViewState().zoom;
      c->impasto_lit = at < kZooms ? 0 : 1;
      redraw_canvas_rect(c, nullptr, nullptr);
      std::vector<uint32_t>& out = (at < kZooms ? unlit : lit)[static_cast<size_t>(at % kZooms)];
      for (int16_t h = 100; h < kBigW; h = static_cast<int16_t>(h + 200))
        out.push_back(desktop->screen_pixel(screen_of(area, h, kBigH / 2)) & 0xFFFFFF);
      return;
    }
    step = 100;
    tbxtest_push_answer(3);
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run("");
  ASSERT_GE(step, 100);
  for (int z = 0; z < kZooms; ++z) {
    SCOPED_TRACE(taken[static_cast<size_t>(z)]);
    const std::vector<uint32_t>& u = unlit[static_cast<size_t>(z)];
    const std::vector<uint32_t>& l = lit[static_cast<size_t>(z)];
    ASSERT_EQ(u.size(), l.size());
    int pairs = 0, shaded = 0;
    for (size_t i = 0; i + 1 < u.size(); ++i) {
      if (u[i] != 0x808080u || u[i + 1] != 0x808080u) continue;  // not both on the picture in the window
      ++pairs;
      shaded += l[i] != l[i + 1];
    }
    EXPECT_GT(pairs, 0);
    EXPECT_EQ(shaded, pairs) << "the slopes show alike";
  }
}

// Far zoomed out, the window shows a flat picture in its own colour whether it is lit or not, and
// whatever the redraws before left in the window's buffers: a lit redraw at 100 % (its depth rows),
// at 2 % then at 1 % (a lit view, then an unlit one at another far zoom), and the picture painted
// over between two redraws at the same zoom.
TEST_F(ImpastoWalk, FarZoomedOutAFlatPictureShowsItsOwnColourLitOrNot) {
  constexpr int16_t kBigH = 1000, kBigW = 8000;
  struct View {
    int32_t zoom;
    uint8_t lit;
    uint32_t paint;  // the colour the picture is painted first (0: as it is)
    uint32_t shown;
  };
  const View views[] = {{0x10000, 1, 0, 0x808080}, {0x051F, 0, 0, 0x808080}, {0x051F, 1, 0, 0x808080},
                        {0x028F, 0, 0, 0x808080},  {0x028F, 1, 0, 0x808080}, {0x051F, 1, 0, 0x808080},
                        {0x028F, 0, 0, 0x808080},  {0x028F, 0, 0xFF204060, 0x204060},
                        {0x028F, 1, 0, 0x204060}};
  constexpr int kViews = static_cast<int>(std::size(views));
  int step = 0;
  canvas* c = nullptr;
  std::vector<std::vector<uint32_t>> seen(kViews);
  Ticker::start(200, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    const int at = step++ - 2;
    if (at == -2) return;
    if (at == -1) {
      c = create_canvas(kBigH, kBigW, e2e::scratch_document("impasto-flat"), 0x00808080, false);
      ASSERT_NE(c, nullptr);
      ASSERT_TRUE(open_document_window(c, false, ""));
      ASSERT_TRUE(ensure_impasto_map(c));
      return;
    }
    if (at < kViews) {
      const View& v = views[at];
      if (v.paint) {
        const std::vector<uint32_t> row(kBigW, v.paint);
        for (int16_t y = 0; y < kBigH; ++y) c->plane_database(plane_colour)->pb_put(y, 0, kBigW, row.data());
      }
      BrslEditArea* area = edit_area_of(c);
      ASSERT_NE(area, nullptr);
      const int32_t centre[2] = {kBigW / 2, kBigH / 2};
      set_view_zoom(v.zoom, area, false, centre);
      c->impasto_lit = v.lit;
      redraw_canvas_rect(c, nullptr, nullptr);
      // Points of the middle row about the middle, all in the window at 100 %.
      for (int16_t h = kBigW / 2 - 500; h <= kBigW / 2 + 500; h = static_cast<int16_t>(h + 250))
        seen[static_cast<size_t>(at)].push_back(desktop->screen_pixel(screen_of(area, h, kBigH / 2)) & 0xFFFFFF);
      return;
    }
    step = 100;
    tbxtest_push_answer(3);
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run("");
  ASSERT_GE(step, 100);
  for (int i = 0; i < kViews; ++i) {
    SCOPED_TRACE("view " + std::to_string(i) + (views[i].lit ? " lit" : " unlit"));
    ASSERT_FALSE(seen[static_cast<size_t>(i)].empty());
    for (const uint32_t pixel : seen[static_cast<size_t>(i)]) EXPECT_EQ(pixel, views[i].shown);
  }
}

}  // namespace
