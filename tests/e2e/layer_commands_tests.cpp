// The Layers menu in the running program: new layers painted one by one, their methods and
// opacities changed, their order moved, two of them grouped, every step undone and redone
// through the Edit menu's commands, and the canvas compared with the engine's procedures
// applied by hand in the final order.
#include <algorithm>
#include <functional>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/layer_drop.h"
#include "commands/command_table.h"
#include "composite_methods.h"
#include "document/layers/composite_method_choice.h"
#include "document/layers/composited_rows.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "PicDB/picture_database.h"
#include "layer_canvas.h"
#include "program_run.h"
#include "rip.h"
#include "scripts/script_player.h"
#include "selection/selection_state.h"
#include "scripts/session_script.h"
#include "tbx_dialog_answers.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "round_brush.h"
#include "view_events.h"
#include "document/layers/layer_commands.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using e2e::command;
using e2e::paint;

constexpr int16_t kW = 120, kH = 90;

class LayerMenu : public ProgramRun {
 protected:
  // The program started, the body run once its main window is up, then every document closed
  // without asking and the program quit.
  void run_once(const std::function<void()>& body) {
    int tick = 0;
    Ticker::start(60, [&] {
      HWND main = main_window();
      if (!main) return;
      switch (tick++) {
        case 0:
          break;
        case 1:
          body();
          break;
        default:
          close_all_documents(false);
          SendMessageA(main, WM_CLOSE, 0, 0);
          Ticker::stop();
          break;
      }
    });
    run("");
  }
};

std::vector<uint32_t> composite(canvas* c) { return e2e::composite(c, kW, kH); }

struct Painted {
  layer* l;
  ShortRect r;
  uint32_t colour;
  int16_t method;
  uint16_t opacity;
};

// The canvas, then each layer bottom up, through the engine's procedures.
std::vector<uint32_t> by_hand(canvas* c, const std::vector<const Painted*>& bottom_up) {
  std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
  for (int16_t y = 0; y < kH; ++y) c->plane_database(plane_colour)->pb_get(y, 0, kW, &out[static_cast<size_t>(y) * kW]);
  for (const Painted* p : bottom_up) {
    for (int16_t y = 0; y < kH; ++y) {
      std::vector<uint32_t> src(kW);
      p->l->plane_database(plane_colour)->pb_get(static_cast<int16_t>(y - p->l->origin_v), static_cast<int16_t>(-p->l->origin_h), kW,
                                                 src.data());
      IRIP::float_combine_setup(p->opacity, false, p->method, true, false, false, false, false);
      IRIP::SetCombineCoordinates(0, y);
      IRIP::GetFloatCombineProc()(&out[static_cast<size_t>(y) * kW], src.data(), kW);
    }
  }
  for (uint32_t& v : out) v &= 0x00FFFFFF;
  return out;
}

TEST_F(LayerMenu, LayersPaintedMovedRecombinedAndGroupedUndoAndRedoToTheSameCanvas) {
  int tick = 0;
  canvas* c = nullptr;
  std::vector<Painted> painted;
  std::vector<std::vector<uint32_t>> states;  // the composite after each step, the start first
  std::vector<uint32_t> final_by_hand, after_undo, after_redo;
  int steps = 0;
  bool grouped = false, order_moved = false;
  Ticker::start(60, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (tick++) {
      case 0:
        break;
      case 1: {
        c = create_canvas(kH, kW, e2e::scratch_document("layer-menu"), 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        states.push_back(composite(c));
        const Painted wanted[] = {{nullptr, {5, 5, 60, 70}, 0x00D04020, kCompositeNormal, 0xFFFF},
                                  {nullptr, {20, 30, 80, 100}, 0x002080E0, kCompositeMultiply, 0x9000},
                                  {nullptr, {40, 10, 85, 110}, 0x0040C040, kCompositeScreen, 0x6000}};
        for (const Painted& w : wanted) {
          command("MenuLayers|New_Layer");
          ++steps;
          auto* l = dynamic_cast<layer*>(c->current_layer);
          ASSERT_NE(l, nullptr);
          paint(l, w.r, w.colour, true);
          painted.push_back(w);
          painted.back().l = l;
          set_composite_method_choice(w.method);
          apply_composite_method_to_current_layer();
          ++steps;
          if (w.opacity != 0xFFFF) {
            FloaterOpacity::Instance().Source().SetValue(w.opacity);  // as the palette's slider does
            ++steps;
          }
          states.push_back(composite(c));
        }
        break;
      }
      case 2: {
        // The top layer overlaps the middle one, so one step down puts it below that one.
        c->set_current_layer(painted[2].l);
        command("MenuLayers|Move_Down_One_Layer");
        ++steps;
        order_moved = cruiser::from_link(c->children.prev) == painted[1].l;
        states.push_back(composite(c));
        // Group the two lowest.
        painted[0].l->selected = painted[2].l->selected = 1;
        painted[1].l->selected = 0;
        command("MenuLayers|Group");
        ++steps;
        grouped = c->current_layer && c->current_layer->kind == kind_group;
        states.push_back(composite(c));
        final_by_hand = by_hand(c, {&painted[0], &painted[2], &painted[1]});
        for (int i = 0; i < steps; ++i) command("MenuEdit|Undo");
        after_undo = composite(c);
        for (int i = 0; i < steps; ++i) command("MenuEdit|Redo");
        after_redo = composite(c);
        break;
      }
      default:
        close_all_documents(false);
        SendMessageA(main, WM_CLOSE, 0, 0);
        Ticker::stop();
        break;
    }
  });
  run("");
  ASSERT_GE(states.size(), 3u);
  EXPECT_TRUE(order_moved);
  EXPECT_TRUE(grouped);
  EXPECT_EQ(states.back(), final_by_hand);
  EXPECT_EQ(after_undo, states.front());
  EXPECT_EQ(after_redo, states.back());
  EXPECT_NE(states[1], states.front());
}

// A layer dragged from one document's window onto another's is copied there at its own place: the
// other document shows it, is marked changed, and its Undo takes the copy away and Redo brings it
// back, while the first document keeps its layer.
TEST_F(LayerMenu, ALayerCopiedIntoAnotherDocumentIsUndoneAndRedoneThere) {
  canvas *from = nullptr, *to = nullptr;
  std::vector<uint32_t> before, copied, after_undo, after_redo;
  size_t layers_copied = 0, layers_after_undo = 0, layers_after_redo = 0, layers_left_in_source = 0;
  bool changed = false, same_place = false;
  run_once([&] {
    from = create_canvas(kH, kW, e2e::scratch_document("layer-copy-from"), 0x00FFFFFF, false);
    to = create_canvas(kH, kW, e2e::scratch_document("layer-copy-to"), 0x00FFFFFF, false);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    ASSERT_TRUE(open_document_window(to, false, ""));
    ASSERT_TRUE(open_document_window(from, false, ""));
    command("MenuLayers|New_Layer");
    auto* l = dynamic_cast<layer*>(from->current_layer);
    ASSERT_NE(l, nullptr);
    paint(l, {15, 25, 50, 70}, 0x00D04020, false);
    l->bounds = {15, 25, 50, 70};
    before = composite(to);
    // The release of the layer adjuster's drag over the other window.
    copy_selected_layers_to_canvas(from, to);
    set_current_document(to);  // the artist goes to the other window
    copied = composite(to);
    layers_copied = e2e::count(to->children);
    layers_left_in_source = e2e::count(from->children);
    changed = to->document_changed.changed != 0;
    same_place = to->current_layer && to->current_layer->bounds.left == 25 && to->current_layer->bounds.top == 15;
    command("MenuEdit|Undo");
    after_undo = composite(to);
    layers_after_undo = e2e::count(to->children);
    command("MenuEdit|Redo");
    after_redo = composite(to);
    layers_after_redo = e2e::count(to->children);
  });
  EXPECT_EQ(layers_left_in_source, 1u);
  EXPECT_EQ(layers_copied, 1u);
  EXPECT_TRUE(same_place);
  EXPECT_TRUE(changed);
  EXPECT_NE(copied, before);
  EXPECT_EQ(copied[static_cast<size_t>(20) * kW + 30], 0x00D04020u);
  EXPECT_EQ(layers_after_undo, 0u);
  EXPECT_EQ(after_undo, before);
  EXPECT_EQ(layers_after_redo, 1u);
  EXPECT_EQ(after_redo, copied);
}

// The target colour of one channel under a method, from the destination d and the source s.
int peer_channel(int16_t method, int d, int s) {
  switch (method) {
    case kCompositeReverse: return 255 - d;
    case kCompositeMultiply:
    case kCompositeMultiplyAlike: return (d * s) >> 8;
    case kCompositeScreen: return 255 - ((255 - s) * (255 - d)) / 255;
    case kCompositeOverlay: return d >= 128 ? 255 - ((511 - 2 * d) * (255 - s)) / 255 : (2 * d * s) / 255;
    case kCompositeSoftLight: return s >= 128 ? d + (s - 128) * (255 - d) / 510 : d + (s - 128) * d / 510;
    case kCompositeHardLight: return s >= 128 ? 255 - ((511 - 2 * s) * (255 - d)) / 255 : (2 * s * d) / 255;
    case kCompositeDarken: return std::min(d, s);
    case kCompositeLighten: return std::max(d, s);
    default: return s;
  }
}

int mix_channel(int d, int c, uint32_t w) {
  const int64_t n = static_cast<int64_t>(w >> 1) * (c - d) + 0x3FFF;
  return d + static_cast<int>(n >= 0 ? n / 32768 : -((-n + 32767) / 32768));
}

int luminance(uint32_t v) { return 30 * ((v >> 16) & 255) + 59 * ((v >> 8) & 255) + 11 * (v & 255); }

// The pixel the window shows for an opaque source pixel over an opaque canvas pixel, at the
// layer's opacity, by the combine formulas.
uint32_t peer_pixel(int16_t method, uint32_t d, uint32_t s, uint16_t opacity) {
  // The weight of an opaque source pixel: the opacity itself for the normal method, otherwise
  // the opacity scaled by the source's full coverage.
  const bool normal = method == kCompositeNormal || method == kCompositeNormalAlike;
  const uint32_t w = normal ? opacity : (uint32_t{opacity} * 257u * 255u) >> 16;
  if (method == kCompositeLighterLuminance && luminance(d) >= luminance(s)) return d & 0x00FFFFFF;
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const int dc = static_cast<int>((d >> shift) & 255), sc = static_cast<int>((s >> shift) & 255);
    int v;
    if (method == kCompositeDifference) v = std::abs(dc - static_cast<int>((static_cast<uint32_t>(sc) * w) >> 16));
    else if (normal && opacity == 0xFFFF) v = sc;
    else v = mix_channel(dc, peer_channel(method, dc, sc), w);
    out |= static_cast<uint32_t>(v) << shift;
  }
  return out;
}

// Every method of the Layers palette's pop-up whose arithmetic stands on its own, chosen for a new
// layer over the canvas, at full and at half opacity: the window shows what the combine formulas
// give, pixel for pixel, over a spread of colours below and above.
TEST_F(LayerMenu, EachCompositeMethodShowsWhatItsFormulaGives) {
  const int16_t methods[] = {kCompositeNormal,     kCompositeReverse,  kCompositeMultiply,  kCompositeLighterLuminance,
                             kCompositeNormalAlike, kCompositeMultiplyAlike, kCompositeScreen, kCompositeOverlay,
                             kCompositeSoftLight,  kCompositeHardLight, kCompositeDarken,   kCompositeLighten,
                             kCompositeDifference};
  const uint16_t opacities[] = {0xFFFF, 0x8000};
  auto below = [](int x, int y) {
    return static_cast<uint32_t>(((x * 9) & 255) << 16 | ((255 - y * 7) & 255) << 8 | ((x * y) & 255));
  };
  auto above = [](int x, int y) {
    return static_cast<uint32_t>(((y * 9) & 255) << 16 | (((x + y) * 5) & 255) << 8 | ((255 - x * 8) & 255));
  };
  std::vector<std::string> wrong;
  size_t compared = 0;
  run_once([&] {
    canvas* c = create_canvas(kH, kW, e2e::scratch_document("layer-methods"), 0x00FFFFFF, false);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(open_document_window(c, false, ""));
    std::vector<uint32_t> row(kW);
    for (int16_t y = 0; y < kH; ++y) {
      for (int16_t x = 0; x < kW; ++x) row[static_cast<size_t>(x)] = below(x, y);
      c->plane_database(plane_colour)->pb_put(y, 0, kW, row.data());
    }
    command("MenuLayers|New_Layer");
    auto* l = dynamic_cast<layer*>(c->current_layer);
    ASSERT_NE(l, nullptr);
    for (int16_t y = 0; y < kH; ++y) {
      for (int16_t x = 0; x < kW; ++x) row[static_cast<size_t>(x)] = above(x, y);
      l->plane_database(plane_colour)->pb_put(static_cast<int16_t>(y - l->origin_v), static_cast<int16_t>(-l->origin_h),
                                              kW, row.data());
    }
    l->bounds = {0, 0, kH, kW};
    for (const uint16_t opacity : opacities) {
      FloaterOpacity::Instance().Source().SetValue(opacity);
      for (const int16_t method : methods) {
        set_composite_method_choice(method);
        apply_composite_method_to_current_layer();
        const std::vector<uint32_t> shown = composite(c);
        int misses = 0;
        std::string first;
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) {
            const uint32_t want = peer_pixel(method, below(x, y), above(x, y), opacity);
            const uint32_t got = shown[static_cast<size_t>(y) * kW + x];
            if (got == want) continue;
            if (!misses++) {
              char text[160];
              std::snprintf(text, sizeof text, "method %d opacity %04X at (%d, %d): %06X over %06X shows %06X, not %06X",
                            method, opacity, x, y, above(x, y), below(x, y), got, want);
              first = text;
            }
          }
        if (misses) wrong.push_back(first + " (" + std::to_string(misses) + " pixels)");
        ++compared;
      }
    }
  });
  EXPECT_EQ(compared, std::size(methods) * std::size(opacities));
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

// What a replay is compared by: each item's kind, depth, method, opacity, flags, bounds and pixels,
// top of the stack first.
struct StackItem {
  std::string name;
  int16_t kind, depth, method;
  uint16_t opacity;
  uint32_t flags;
  ShortRect bounds;
  std::vector<uint32_t> pixels;
  bool masked;
  bool operator==(const StackItem& o) const {
    return name == o.name && masked == o.masked && kind == o.kind && depth == o.depth && method == o.method && opacity == o.opacity && flags == o.flags &&
           bounds.top == o.bounds.top && bounds.left == o.bounds.left && bounds.bottom == o.bounds.bottom &&
           bounds.right == o.bounds.right && pixels == o.pixels;
  }
};

void stack_of(ListNode& children, int16_t depth, std::vector<StackItem>& out) {
  for (ListNode* n = children.prev; n && n != &children; n = n->prev) {
    cruiser* item = cruiser::from_link(n);
    StackItem s{item->name, item->kind, depth, 0, item->attributes.opacity, item->flags, item->bounds, {},
                item->layer_mask != nullptr};
    if (auto* l = dynamic_cast<layer*>(item)) {
      s.method = l->composite_method;
      for (int16_t y = item->bounds.top; y < item->bounds.bottom; ++y)
        for (int16_t x = item->bounds.left; x < item->bounds.right; ++x)
          s.pixels.push_back(l->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(y - l->origin_v),
                                                                      static_cast<int16_t>(x - l->origin_h)));
    }
    out.push_back(s);
    if (auto* g = dynamic_cast<cruiser_group*>(item)) stack_of(g->children, static_cast<int16_t>(depth + 1), out);
  }
}

canvas* patterned_document(const std::string& path) {
  canvas* c = create_canvas(kH, kW, path, 0x00FFFFFF, false);
  if (!c || !open_document_window(c, false, "")) return nullptr;
  std::vector<uint32_t> row(kW);
  for (int16_t y = 0; y < kH; ++y) {
    for (int16_t x = 0; x < kW; ++x)
      row[static_cast<size_t>(x)] = static_cast<uint32_t>((x * 2) << 16 | (y * 2) << 8 | ((x + y) & 255));
    c->plane_database(plane_colour)->pb_put(y, 0, kW, row.data());
  }
  return c;
}

// A session recorded over the steps in a patterned document, then played, as recorded and as its
// printed text compiled again, into documents that start the same: what each run left.
struct Replayed {
  std::vector<StackItem> recorded, played, played_from_text;
  std::vector<uint32_t> shown, shown_played, shown_from_text;
  std::string printed;
  bool compiled = false, through = false, through_text = false;
};

void record_and_play(const std::function<void()>& steps, Replayed* out) {
  canvas* c = patterned_document(e2e::scratch_document("layer-steps-recorded"));
  if (!c) return;
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recording);
  steps();
  detach_recording_session(&recording);
  stack_of(c->children, 0, out->recorded);
  out->shown = composite(c);
  print_session(&recording, &out->printed);
  const auto play = [](ScriptSession* session, std::vector<StackItem>* stack, std::vector<uint32_t>* picture, bool* went) {
    canvas* d = patterned_document(e2e::scratch_document("layer-steps-played"));
    if (!d) return;
    session->read_position = 0;
    PlaybackState state;
    *went = play_session(session, &state);
    stack_of(d->children, 0, *stack);
    *picture = composite(d);
  };
  play(&recording, &out->played, &out->shown_played, &out->through);
  ScriptSession again;
  out->compiled = compile_script_string(out->printed, &again);
  if (out->compiled) play(&again, &out->played_from_text, &out->shown_from_text, &out->through_text);
}

void expect_played_the_same(const Replayed& r) {
  EXPECT_TRUE(r.through) << r.printed;
  EXPECT_TRUE(r.played == r.recorded) << r.printed;
  EXPECT_EQ(r.shown_played, r.shown);
  ASSERT_TRUE(r.compiled) << r.printed;
  EXPECT_TRUE(r.through_text) << r.printed;
  EXPECT_TRUE(r.played_from_text == r.recorded) << r.printed;
  EXPECT_EQ(r.shown_from_text, r.shown);
}

class RecordedLayerSteps : public LayerMenu {
 protected:
  Replayed run_recorded(const std::function<void()>& steps) {
    Replayed r;
    run_once([&] { record_and_play(steps, &r); });
    return r;
  }
};

// The layer steps of an artist recorded into a session: a pasted copy of the canvas given a
// method and an opacity, duplicated, given another method, renamed in Layer Attributes and
// masked, moved down, a new layer sent to the bottom and grouped, the group duplicated and the
// copy collapsed. The recording and its printed text build the same stack and picture.
TEST_F(RecordedLayerSteps, PastedLayersRenamedGroupedAndCollapsedPlayBackTheSame) {
  const Replayed r = run_recorded([] {
    command("MenuSelect|All");
    command("MenuEdit|Copy");
    command("MenuSelect|None");
    command("MenuEdit|Paste_In_Place");
    set_composite_method_choice(kCompositeMultiply);
    apply_composite_method_to_current_layer();
    FloaterOpacity::Instance().Source().SetValue(0x9000);
    command("MenuLayers|Duplicate_Layer");
    set_composite_method_choice(kCompositeScreen);
    apply_composite_method_to_current_layer();
    tbxtest_push_text_answer(1, "Screened");
    command("MenuLayers|Layer_Attributes");
    command("MenuLayers|Create_Layer_Mask");
    command("MenuLayers|Move_Down_One_Layer");
    command("MenuLayers|New_Layer");
    command("MenuLayers|Move_to_Bottom");
    command("MenuLayers|Group");
    command("MenuLayers|Duplicate_Layer");
    command("MenuLayers|Collapse");
  });
  ASSERT_EQ(r.recorded.size(), 5u) << r.printed;
  EXPECT_EQ(r.recorded[0].method, kCompositeMultiply);
  EXPECT_EQ(r.recorded[1].method, kCompositeScreen);
  EXPECT_EQ(r.recorded[1].name, "Screened");
  EXPECT_TRUE(r.recorded[1].masked);
  EXPECT_EQ(r.recorded[2].kind, kind_image_layer);  // the collapsed copy of the group
  EXPECT_EQ(r.recorded[3].kind, kind_group);
  expect_played_the_same(r);
}

// The canvas lifted to a layer through a selection, a layer mask made and applied, layers
// duplicated, moved, all selected, grouped, ungrouped and dropped, and the drop undone.
TEST_F(RecordedLayerSteps, LiftedMaskedUngroupedAndDroppedLayersPlayBackTheSame) {
  const Replayed r = run_recorded([] {
    command("MenuSelect|All");
    command("MenuSelect|Float");
    command("MenuSelect|None");
    command("MenuLayers|Create_Layer_Mask");
    command("MenuLayers|Apply_Layer_Mask");
    set_composite_method_choice(kCompositeDarken);
    apply_composite_method_to_current_layer();
    command("MenuLayers|Duplicate_Layer");
    FloaterOpacity::Instance().Source().SetValue(0x4000);
    command("MenuLayers|New_Layer");
    command("MenuLayers|Move_to_Bottom");
    command("MenuLayers|Move_Up_One_Layer");
    command("MenuOther|Select_All_Layers");
    command("MenuLayers|Group");
    command("MenuLayers|Ungroup");
    command("MenuLayers|Duplicate_Layer");
    command("MenuLayers|Drop");
    command("MenuEdit|Undo");
  });
  ASSERT_EQ(r.recorded.size(), 6u) << r.printed;
  EXPECT_EQ(r.recorded[0].opacity, 0x4000);
  expect_played_the_same(r);
}

// A layer painted with the brush, once more with Preserve Transparency on, given a layer mask
// and, in Layer Attributes, a name and the inverted mask view: the played session fits the
// layer to its paint as the dialog did, so the clear rest of the canvas shows as it did.
TEST_F(RecordedLayerSteps, APaintedLayerGivenTheInvertedMaskViewInLayerAttributesPlaysBackTheSame) {
  const Replayed r = run_recorded([] {
    BrslEditArea* area = current_edit_area();
    command("MenuLayers|New_Layer");
    ASSERT_TRUE(e2e::build_round_brush(5.0f, 0x00204090));
    e2e::brush_tool_stroke(area, 30, 20, 70, 5);
    set_preserve_transparency(0, true);
    e2e::brush_tool_stroke(area, 34, 10, 110, 5);
    set_preserve_transparency(0, false);
    command("MenuLayers|Create_Layer_Mask");
    tbxtest_push_answer(20);  // mask used inverted
    tbxtest_push_text_answer(1, "Veiled");
    command("MenuLayers|Layer_Attributes");
  });
  ASSERT_EQ(r.recorded.size(), 1u) << r.printed;
  EXPECT_EQ(r.recorded[0].name, "Veiled");
  EXPECT_LT(r.recorded[0].bounds.bottom - r.recorded[0].bounds.top, kH / 2);  // fitted to the strokes
  expect_played_the_same(r);
}

// A layer painted with the brush, left a moment (the program fits the layer to its paint while
// it idles) and set by the Layers palette's mask view control to show without its transparency:
// the played session, which never idles, shows the layer over its paint only, as it was.
TEST_F(RecordedLayerSteps, APaintedLayerShownWithoutItsTransparencyAfterAPausePlaysBackTheSame) {
  const Replayed r = run_recorded([] {
    command("MenuLayers|New_Layer");
    ASSERT_TRUE(e2e::build_round_brush(5.0f, 0x00204090));
    e2e::brush_tool_stroke(current_edit_area(), 30, 20, 70, 5);
    auto* l = dynamic_cast<layer*>(current_canvas->current_layer);
    ASSERT_NE(l, nullptr);
    update_layer_bounds(l, false);  // what the idle moment does
    set_layer_mask_view_mode(0);    // mask not used
  });
  ASSERT_EQ(r.recorded.size(), 1u) << r.printed;
  EXPECT_LT(r.recorded[0].bounds.bottom - r.recorded[0].bounds.top, kH / 2);
  expect_played_the_same(r);
}

struct Step {
  const char* name;
  std::function<void()> act;
};

std::function<void()> menu(const char* name) {
  return [name] { command(name); };
}

std::function<void()> method(int16_t m) {
  return [m] {
    set_composite_method_choice(m);
    apply_composite_method_to_current_layer();
  };
}

// What an undo or a redo is compared by: the stack, the picture and whether a selection is in
// force.
struct StepState {
  std::vector<StackItem> stack;
  std::vector<uint32_t> shown;
  bool selected = false;
  bool operator==(const StepState& o) const { return stack == o.stack && shown == o.shown && selected == o.selected; }
};

class LayerStepsUndone : public LayerMenu {
 protected:
  // The steps taken in a patterned document whose canvas is on the clipboard, then undone one at
  // a time back to the start and redone to the end: the steps that changed nothing and those
  // whose undo or redo left another state than the one beside it.
  std::vector<std::string> walk(const std::vector<Step>& steps) {
    std::vector<StepState> after;  // the start, then after each step
    std::vector<std::string> wrong;
    run_once([&] {
      canvas* c = patterned_document(e2e::scratch_document("layer-steps-undone"));
      if (!c) return;
      command("MenuSelect|All");
      command("MenuEdit|Copy");
      command("MenuSelect|None");
      const auto state = [c] {
        StepState s;
        stack_of(c->children, 0, s.stack);
        s.shown = composite(c);
        s.selected = canvas_has_selection(c, nullptr);
        return s;
      };
      after.push_back(state());
      for (const Step& step : steps) {
        step.act();
        after.push_back(state());
        if (after.back() == after[after.size() - 2]) wrong.push_back(std::string(step.name) + " did nothing");
      }
      for (size_t i = steps.size(); i-- > 0;) {
        command("MenuEdit|Undo");
        if (!(state() == after[i])) wrong.push_back(std::string("undo of ") + steps[i].name);
      }
      for (size_t i = 0; i < steps.size(); ++i) {
        command("MenuEdit|Redo");
        if (!(state() == after[i + 1])) wrong.push_back(std::string("redo of ") + steps[i].name);
      }
    });
    if (after.size() != steps.size() + 1) wrong.push_back("the walk did not run");
    return wrong;
  }
};

// Every layer step undone one at a time gives back the stack and the picture from before it, and
// redone gives back the one after it: methods, opacity, attributes, masks, order, groups, drops
// and a lift of the selection.
TEST_F(LayerStepsUndone, MethodsOrderGroupsAndDropsUndoAndRedoOneStepAtATime) {
  const std::vector<Step> steps = {
      {"paste", menu("MenuEdit|Paste_In_Place")},
      {"multiply", method(kCompositeMultiply)},
      {"opacity", [] { FloaterOpacity::Instance().Source().SetValue(0x9000); }},
      {"duplicate", menu("MenuLayers|Duplicate_Layer")},
      {"screen", method(kCompositeScreen)},
      {"rename", [] {
         tbxtest_push_text_answer(1, "Screened");
         command("MenuLayers|Layer_Attributes");
       }},
      {"mask", menu("MenuLayers|Create_LM_From_Transp")},
      {"down", menu("MenuLayers|Move_Down_One_Layer")},
      {"new", menu("MenuLayers|New_Layer")},
      {"bottom", menu("MenuLayers|Move_to_Bottom")},
      {"group", menu("MenuLayers|Group")},
      {"duplicate group", menu("MenuLayers|Duplicate_Layer")},
      {"collapse", menu("MenuLayers|Collapse")},
      {"top", menu("MenuLayers|Move_to_Top")},
      {"drop", menu("MenuLayers|Drop")},
      {"select all", menu("MenuSelect|All")},
      {"lift", menu("MenuSelect|Float")},
      {"mask the lift", menu("MenuLayers|Create_Layer_Mask")},
      {"drop all", menu("MenuLayers|Drop_All")},
  };
  EXPECT_EQ(walk(steps), std::vector<std::string>{});
}

// The same for ungrouping, applying and deleting layer masks, deleting a layer, a floated copy
// dropped with Drop and Select, a watercolour lift converted back and the other new layers.
TEST_F(LayerStepsUndone, MasksDeletionsAndNewMediaLayersUndoAndRedoOneStepAtATime) {
  const std::vector<Step> steps = {
      {"paste", menu("MenuEdit|Paste_In_Place")},
      {"duplicate", menu("MenuLayers|Duplicate_Layer")},
      {"group the copy", menu("MenuLayers|Group")},
      {"ungroup", menu("MenuLayers|Ungroup")},
      {"mask", menu("MenuLayers|Create_Layer_Mask")},
      {"apply mask", menu("MenuLayers|Apply_Layer_Mask")},
      {"mask again", menu("MenuLayers|Create_Layer_Mask")},
      {"delete mask", menu("MenuLayers|Delete_Layer_Mask")},
      {"delete layer", menu("MenuLayers|Delete_Layer")},
      {"select all", menu("MenuSelect|All")},
      {"float a copy", menu("MenuOther|Float_Copy")},
      {"drop and select", menu("MenuLayers|Drop_and_Select")},
      {"watercolour lift", menu("MenuLayers|Lift_Canvas_To_WC_Layer")},
      {"convert", menu("MenuLayers|Convert_To_Default_Layer")},
      {"watercolour layer", menu("MenuLayers|New_Watercolor_Layer")},
      {"liquid ink layer", menu("MenuLayers|New_Liquid_Ink_Layer")},
  };
  EXPECT_EQ(walk(steps), std::vector<std::string>{});
}

}  // namespace
