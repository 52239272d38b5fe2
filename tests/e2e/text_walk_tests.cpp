// A text as an artist makes it, through the whole program: typed with the text tool and given its
// settings in the Text palette, saved and opened again (it stays text and takes typing), bent
// along its curve with the shape selection tool, turned into pixels with Convert to Default
// Layer, and recorded into a script that plays back the same.
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>

#include "app/values/circular_lists.h"
#include "color/current_colours.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/text_cruiser.h"
#include "files/file_commands.h"
#include "input_script.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "tbx_dialog_answers.h"
#include "text/CTextPlacement.h"
#include "text/TextAttributes.h"
#include "text/TextRecord.h"
#include "text/text_commands.h"
#include "text/text_palette.h"
#include "text/text_snapshots.h"
#include "text_palette_commands.h"
#include "tools/tool.h"
#include "transform/reference_handles.h"
#include "tools/toolbox/tool_selection.h"
#include "view_events.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using e2e::send_palette_command;
namespace tools = Vantyr::Brisal::Tools;

constexpr int16_t kW = 240, kH = 160;
constexpr uint32_t kPaper = 0x00FFFFFF;
constexpr uint32_t kInk = 0x001040D0;

void run_menu_command(const char* command) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(command, &invocation);
}

text_cruiser* current_text_of(canvas* c) { return c ? dynamic_cast<text_cruiser*>(c->current_layer) : nullptr; }

std::string text_of(const text_cruiser* t) { return t && t->text_record ? t->text_record->laid_out_text : ""; }

TextAttributes attributes_of(text_cruiser* t) {
  TextAttributes a;
  capture_text_attributes(t, &a);
  return a;
}

// Every setting an artist gives a text, compared one by one so that a failure names it.
void expect_same_settings(const TextAttributes& got, const TextAttributes& want, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(got.font, want.font);
  EXPECT_EQ(got.justification, want.justification);
  // A printed script keeps two decimals.
  EXPECT_NEAR(got.point_size, want.point_size, 0.005);
  EXPECT_NEAR(got.tracking, want.tracking, 0.005);
  EXPECT_NEAR(got.leading, want.leading, 0.005);
  EXPECT_EQ(got.shadow_method, want.shadow_method);
  EXPECT_EQ(got.curve_mode, want.curve_mode);
  EXPECT_NEAR(got.centering, want.centering, 0.005);
  EXPECT_EQ(got.colour, want.colour);
  EXPECT_NEAR(got.opacity, want.opacity, 0.005);
  EXPECT_EQ(got.shadow_colour, want.shadow_colour);
  EXPECT_FLOAT_EQ(got.shadow_offset.x, want.shadow_offset.x);
  EXPECT_FLOAT_EQ(got.shadow_offset.y, want.shadow_offset.y);
  EXPECT_NEAR(got.origin.x, want.origin.x, 1e-3);
  EXPECT_NEAR(got.origin.y, want.origin.y, 1e-3);
}

class TextWalk : public ProgramRun {
 protected:
  // The Text palette's settings are the next new text's, in this process's later tests too: what
  // these walks leave there goes when each ends.
  void TearDown() override {
    text_palette_state() = palette_kept_;
    ProgramRun::TearDown();
  }
  const TextPaletteState palette_kept_ = text_palette_state();
  void queue_click(BrslEditArea* area, int16_t h, int16_t v) { e2e::queue_click(desktop->input(), e2e::screen_of(area, h, v)); }
  // The screen pixels of the document rectangle that show the colour, give or take the rounding
  // of a step of compositing.
  int shown_in(BrslEditArea* area, ShortRect r, uint32_t colour) {
    int n = 0;
    for (int16_t v = r.top; v < r.bottom; ++v)
      for (int16_t h = r.left; h < r.right; ++h) {
        const uint32_t px = desktop->screen_pixel(e2e::screen_of(area, h, v));
        bool near = true;
        for (int shift : {0, 8, 16}) near = near && std::abs(int((px >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= 3;
        n += near;
      }
    return n;
  }
  // A new document shown in its window with the text tool chosen, and a click at (h, v) that
  // starts a text typed with the characters, recorded from the click on into the session when one
  // is given (the document it plays into is then the front one).
  canvas* start_typing(const std::string& path, int16_t h, int16_t v, const wchar_t* typed,
                       ScriptSession* recording = nullptr) {
    canvas* c = create_canvas(kH, kW, path, kPaper, false);
    if (!c || !open_document_window(c, false, "")) return nullptr;
    if (recording) start_recording(recording);
    current_colours().current = kInk;
    set_tool_by_index(tools::kTextTool - 1);
    queue_click(current_edit_area(), h, v);
    desktop->input().after(plat::test::ms(100)).type(typed);
    return c;
  }
  // Save As to the file, through its dialog.
  static void save_as(const std::string& path) {
    tbxtest_push_file_answer(1, path.c_str());
    save_as_command();
    tbxtest_clear_answers();
  }
  // The front document closed and the file opened with File > Open: the opened document's top
  // item, null when nothing opened.
  static cruiser* close_and_open(const std::string& path) {
    close_current_document(false);
    tbxtest_push_file_answer(1, path.c_str());
    file_open_command();
    tbxtest_clear_answers();
    canvas* opened = current_canvas;
    return opened && !list_head_empty(opened->children) ? cruiser::from_link(opened->children.prev) : nullptr;
  }
  // Size, tracking and alignment given in the Text palette, and the shadow switched on.
  static void give_lettering(double points, double tracking, int16_t align) {
    send_palette_command("Set Text Point Size", points);
    send_palette_command("Set Text Tracking", tracking);
    send_palette_command("Set Text Align", 0, align);
    set_text_shadow_state(1);
  }
  // Records from here on into the session.
  static void start_recording(ScriptSession* session) {
    session->flags = kSessionOpen | kSessionRecording;
    attach_recording_session(session);
  }
  // The session played from its start into a new document shown in its window: that document,
  // null when none could be shown; played tells whether the playback went through.
  static canvas* play_into_new_document(ScriptSession* session, bool* played = nullptr) {
    canvas* d = create_canvas(kH, kW, e2e::scratch_document("text-played"), kPaper, false);
    if (!d || !open_document_window(d, false, "")) return nullptr;
    session->read_position = 0;
    PlaybackState state;
    const bool through = play_session(session, &state);
    if (played) *played = through;
    return d;
  }
  // The typed text once every character of it is in.
  static text_cruiser* typed_text(canvas* c, size_t characters) {
    if (!c || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return nullptr;
    text_cruiser* t = current_text_of(c);
    return t && text_of(t).size() >= characters ? t : nullptr;
  }
};

// A text with its size, tracking, alignment and shadow set in the Text palette is saved and
// opened again: it comes back as text with every setting and in its place, shows as before, and a
// click in it with the text tool puts the caret there for typing.
TEST_F(TextWalk, ASavedTextOpensAsTextWithItsSettingsAndTakesTyping) {
  const std::string folder = e2e::fresh_folder("text-files");
  const std::string path = folder + "/lettering.rif";
  canvas* c = nullptr;
  canvas* opened = nullptr;
  text_cruiser* text = nullptr;
  text_cruiser* back = nullptr;
  TextAttributes saved{}, reopened{};
  ShortRect saved_bounds{}, reopened_bounds{};
  std::string saved_text, reopened_text, typed_after;
  int shown_saved = 0, shown_reopened = 0, kind_back = -1;
  const bool done = run_steps({
      [&] { return (c = start_typing(path, 30, 70, L"AB\rC")) != nullptr; },
      [&] {
        if (!(text = typed_text(c, 4))) return false;
        give_lettering(30.0, 0.25, 1);  // centred
        saved = attributes_of(text);
        saved_text = text_of(text);
        saved_bounds = text->bounds;
        save_as(path);
        return true;
      },
      [&] {
        shown_saved = shown_in(current_edit_area(), saved_bounds, kInk);
        cruiser* top = close_and_open(path);
        opened = current_canvas;
        if (!top) return true;
        kind_back = top->kind;
        back = dynamic_cast<text_cruiser*>(top);
        if (!back || !back->text_record) return true;
        reopened = attributes_of(back);
        reopened_text = text_of(back);
        reopened_bounds = back->bounds;
        return true;
      },
      [&] {
        if (!back) return true;
        shown_reopened = shown_in(current_edit_area(), saved_bounds, kInk);
        // A click on the second character's origin puts the caret before it.
        set_tool_by_index(tools::kTextTool - 1);
        const CTextPlacement& p = *back->text_record->placement;
        FloatPoint at;
        p.MapPoint(p.glyphs[1].Origin(), &at, p.origin);
        queue_click(current_edit_area(), static_cast<int16_t>(std::lround(at.x)), static_cast<int16_t>(std::lround(at.y)));
        desktop->input().after(plat::test::ms(100)).type(L"o");
        return true;
      },
      [&] {
        if (!back || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return true;
        typed_after = text_of(current_text_of(opened));
        return typed_after.size() >= 5;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(kind_back, kind_text);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(reopened_text, saved_text);
  expect_same_settings(reopened, saved, "opened again");
  EXPECT_EQ(reopened_bounds.left, saved_bounds.left);
  EXPECT_EQ(reopened_bounds.top, saved_bounds.top);
  EXPECT_EQ(reopened_bounds.right, saved_bounds.right);
  EXPECT_EQ(reopened_bounds.bottom, saved_bounds.bottom);
  EXPECT_GT(shown_saved, 40);
  EXPECT_NEAR(shown_reopened, shown_saved, shown_saved / 10 + 4);
  EXPECT_EQ(typed_after, "AoB\rC");
}

// The text laid along its curve: the shape selection tool drags the curve's end anchor and the
// letters follow; undo puts the curve back and redo bends it again; the bent text is saved and
// opens with its curve.
TEST_F(TextWalk, TheShapeSelectionToolBendsATextsCurveWithUndoAndTheFileKeepsIt) {
  const std::string folder = e2e::fresh_folder("text-curve");
  const std::string path = folder + "/curved.rif";
  canvas* c = nullptr;
  text_cruiser* text = nullptr;
  FloatPoint end_before{}, end_dragged{}, end_undone{}, end_redone{}, end_reopened{};
  ShortRect bounds_before{}, bounds_dragged{};
  int mode_reopened = -1;
  size_t segments_reopened = 0;
  const auto curve_end = [](text_cruiser* t) { return t->text_record->curve.path.segments.back().end; };
  const bool done = run_steps({
      [&] { return (c = start_typing(path, 20, 100, L"Curve")) != nullptr; },
      [&] {
        if (!(text = typed_text(c, 5))) return false;
        send_palette_command("Set Text Curve Style", 0, 3);
        if (text->text_record->curve.path.segments.empty()) return true;
        end_before = curve_end(text);
        bounds_before = text->bounds;
        set_tool_by_index(tools::kShapeSelectionTool - 1);
        const auto h = static_cast<int16_t>(std::lround(end_before.x)), v = static_cast<int16_t>(std::lround(end_before.y));
        e2e::queue_drag(desktop->input(), e2e::screen_of(current_edit_area(), h, v),
                        e2e::screen_of(current_edit_area(), h, static_cast<int16_t>(v - 40)));
        return true;
      },
      [&] {
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
        if (text->text_record->curve.path.segments.empty()) return true;
        end_dragged = curve_end(text);
        bounds_dragged = text->bounds;
        run_menu_command("MenuEdit|Undo");
        end_undone = curve_end(text);
        run_menu_command("MenuEdit|Redo");
        end_redone = curve_end(text);
        save_as(path);
        auto* back = dynamic_cast<text_cruiser*>(close_and_open(path));
        if (!back || !back->text_record) return true;
        mode_reopened = back->text_record->curve_mode;
        segments_reopened = back->text_record->curve.path.segments.size();
        if (segments_reopened) end_reopened = curve_end(back);
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_NEAR(end_dragged.x, end_before.x, 1.5);
  EXPECT_NEAR(end_dragged.y, end_before.y - 40, 1.5);
  EXPECT_NE(bounds_dragged.top, bounds_before.top);  // the letters follow the curve
  EXPECT_FLOAT_EQ(end_undone.x, end_before.x);
  EXPECT_FLOAT_EQ(end_undone.y, end_before.y);
  EXPECT_FLOAT_EQ(end_redone.x, end_dragged.x);
  EXPECT_FLOAT_EQ(end_redone.y, end_dragged.y);
  EXPECT_EQ(mode_reopened, 3);
  EXPECT_EQ(segments_reopened, 1u);
  EXPECT_NEAR(end_reopened.x, end_dragged.x, 1.0);
  EXPECT_NEAR(end_reopened.y, end_dragged.y, 1.0);
}

// Convert to Default Layer on a text with a drop shadow: one image layer holds the text's and the
// shadow's pixels where they showed; undo brings the text layer back with its text.
TEST_F(TextWalk, ConvertToDefaultLayerMakesTheShadowedTextPixelsAndUndoBringsItBack) {
  canvas* c = nullptr;
  text_cruiser* text = nullptr;
  ShortRect bounds{};
  int shown_as_text = 0, shown_as_pixels = 0, inked_in_layer = 0, layers_after = 0, layers_undone = 0;
  int kind_after = -1;
  std::string name_after, text_undone;
  const bool done = run_steps({
      [&] { return (c = start_typing(e2e::scratch_document("text-pixels"), 30, 90, L"Hi")) != nullptr; },
      [&] {
        if (!(text = typed_text(c, 2))) return false;
        set_text_shadow_state(1);
        return true;
      },
      [&] {
        bounds = text->bounds;
        shown_as_text = shown_in(current_edit_area(), bounds, kInk);
        run_menu_command("MenuLayers|Convert_To_Default_Layer");
        layers_after = list_count(&c->children);
        cruiser* now = c->current_layer;
        if (!now) return true;
        kind_after = now->kind;
        name_after = now->name;
        if (auto* l = dynamic_cast<layer*>(now)) {
          for (int16_t v = bounds.top; v < bounds.bottom; ++v)
            for (int16_t h = bounds.left; h < bounds.right; ++h)
              if ((l->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(v - l->origin_v),
                                                              static_cast<int16_t>(h - l->origin_h)) &
                   0x00FFFFFF) == kInk)
                ++inked_in_layer;
        }
        return true;
      },
      [&] {
        shown_as_pixels = shown_in(current_edit_area(), bounds, kInk);
        run_menu_command("MenuEdit|Undo");
        layers_undone = list_count(&c->children);
        text_undone = text_of(current_text_of(c));
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(layers_after, 1);
  EXPECT_EQ(kind_after, kind_image_layer);
  EXPECT_EQ(name_after, "Hi");
  EXPECT_GT(inked_in_layer, 20);
  EXPECT_GT(shown_as_text, 20);
  EXPECT_NEAR(shown_as_pixels, shown_as_text, shown_as_text / 10 + 4);
  EXPECT_EQ(layers_undone, 1);
  EXPECT_EQ(text_undone, "Hi");
}

// A recorded text: typed, then given its size, tracking, alignment and a shadow. The recording played into a new document, and its printed text compiled and played into
// another, make the same text with the same settings in the same place.
TEST_F(TextWalk, ARecordedTextPlaysBackAndItsPrintedScriptPlaysTheSame) {
  canvas* c = nullptr;
  text_cruiser* text = nullptr;
  ScriptSession recording;
  std::string printed;
  TextAttributes typed{};
  ShortRect typed_bounds{};
  std::string typed_text_now;
  struct Played {
    std::string text;
    TextAttributes settings{};
    ShortRect bounds{};
    bool compiled = true, played = false;
  } binary, from_text;
  const auto play = [&](ScriptSession* session, Played* out) {
    text_cruiser* t = current_text_of(play_into_new_document(session, &out->played));
    if (!t) return;
    out->text = text_of(t);
    out->settings = attributes_of(t);
    out->bounds = t->bounds;
  };
  const bool done = run_steps({
      [&] {
        return (c = start_typing(e2e::scratch_document("text-recorded-walk"), 40, 80, L"Ab\rc",
                                 &recording)) != nullptr;
      },
      [&] {
        if (!(text = typed_text(c, 4))) return false;
        give_lettering(36.0, 0.3, 0);  // right
        typed = attributes_of(text);
        typed_text_now = text_of(text);
        typed_bounds = text->bounds;
        detach_recording_session(&recording);
        print_session(&recording, &printed);
        play(&recording, &binary);
        ScriptSession compiled;
        from_text.compiled = compile_script_string(printed, &compiled);
        if (from_text.compiled) play(&compiled, &from_text);
        return true;
      },
  });
  ASSERT_TRUE(done);
  for (const Played* p : {&binary, &from_text}) {
    SCOPED_TRACE(p == &binary ? "the recording" : "its printed text");
    ASSERT_TRUE(p->compiled) << printed;
    EXPECT_TRUE(p->played) << printed;
    EXPECT_EQ(p->text, typed_text_now) << printed;
    expect_same_settings(p->settings, typed, "played");
    EXPECT_EQ(p->bounds.left, typed_bounds.left);
    EXPECT_EQ(p->bounds.top, typed_bounds.top);
    EXPECT_EQ(p->bounds.right, typed_bounds.right);
    EXPECT_EQ(p->bounds.bottom, typed_bounds.bottom);
  }
}

// A text bent along its curve with the shape selection tool, given a shadow and then turned into
// shapes, or into pixels with Convert to Default Layer, recorded: the recording and its printed text play back into new documents the same
// bent letters in the same place, as what the conversion made of them.
TEST_F(TextWalk, ARecordedCurveEditAndConversionPlayBackTheSame) {
  struct Made {
    int kind = -1;
    std::string name;
    ShortRect bounds{};
    int32_t layers = 0;
  };
  const auto top_of = [](canvas* d) {
    Made m;
    if (!d || list_head_empty(d->children)) return m;
    cruiser* top = cruiser::from_link(d->children.prev);
    m = Made{top->kind, top->name, top->bounds, list_count(&d->children)};
    return m;
  };
  for (const char* conversion : {"MenuLayers|Convert_Text_to_Shapes", "MenuLayers|Convert_To_Default_Layer"}) {
    SCOPED_TRACE(conversion);
    canvas* c = nullptr;
    text_cruiser* text = nullptr;
    ScriptSession recording;
    std::string printed;
    Made made, binary, from_text;
    bool compiled = false;
    FloatPoint end{};
    const bool done = run_steps({
        [&] {
          return (c = start_typing(e2e::scratch_document("text-curve-recorded"), 20, 110, L"Wave",
                                   &recording)) != nullptr;
        },
        [&] {
          if (!(text = typed_text(c, 4))) return false;
          send_palette_command("Set Text Curve Style", 0, 2);
          if (text->text_record->curve.path.segments.empty()) return true;
          end = text->text_record->curve.path.segments.back().end;
          set_tool_by_index(tools::kShapeSelectionTool - 1);
          const auto h = static_cast<int16_t>(std::lround(end.x)), v = static_cast<int16_t>(std::lround(end.y));
          e2e::queue_drag(desktop->input(), e2e::screen_of(current_edit_area(), h, v),
                          e2e::screen_of(current_edit_area(), static_cast<int16_t>(h - 20), static_cast<int16_t>(v - 30)));
          return true;
        },
        [&] {
          if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
          // With its shadow the text becomes one image layer, not a group of two.
          set_text_shadow_state(1);
          run_menu_command(conversion);
          made = top_of(c);
          detach_recording_session(&recording);
          print_session(&recording, &printed);
          binary = top_of(play_into_new_document(&recording));
          ScriptSession again;
          compiled = compile_script_string(printed, &again);
          if (compiled) from_text = top_of(play_into_new_document(&again));
          return true;
        },
    });
    ASSERT_TRUE(done);
    ASSERT_TRUE(compiled) << printed;
    EXPECT_NE(made.kind, kind_text);
    EXPECT_EQ(made.name, "Wave");
    for (const Made* p : {&binary, &from_text}) {
      SCOPED_TRACE(p == &binary ? "the recording" : "its printed text");
      EXPECT_EQ(p->kind, made.kind) << printed;
      EXPECT_EQ(p->name, made.name);
      EXPECT_EQ(p->layers, made.layers);
      EXPECT_NEAR(p->bounds.left, made.bounds.left, 1);
      EXPECT_NEAR(p->bounds.top, made.bounds.top, 1);
      EXPECT_NEAR(p->bounds.right, made.bounds.right, 1);
      EXPECT_NEAR(p->bounds.bottom, made.bounds.bottom, 1);
    }
  }
}

// A text dragged by its letters with the layer adjuster, then stretched by its right-hand handle,
// recorded: the replay puts the text where it was dragged, at the size and width the handle gave.
TEST_F(TextWalk, ATextMovedAndStretchedWithTheLayerAdjusterPlaysBackWhereItWasLeft) {
  canvas* c = nullptr;
  text_cruiser* text = nullptr;
  ScriptSession recording;
  std::string printed;
  TextAttributes typed{}, moved{}, stretched{}, played{};
  ShortRect stretched_bounds{}, played_bounds{};
  const bool done = run_steps({
      [&] { return (c = start_typing(e2e::scratch_document("text-moved"), 30, 70, L"HIH", &recording)) != nullptr; },
      [&] {
        if (!(text = typed_text(c, 3))) return false;
        typed = attributes_of(text);
        set_tool_by_index(tools::kLayerAdjusterTool - 1);
        // An inked pixel of the middle letter, clear of the handles on the rectangle's sides.
        const int16_t v = static_cast<int16_t>((text->bounds.top + text->bounds.bottom) / 2);
        int16_t h = static_cast<int16_t>((text->bounds.left + text->bounds.right) / 2);
        while (h < text->bounds.right && (desktop->screen_pixel(e2e::screen_of(current_edit_area(), h, v)) & 0x00FFFFFF) != kInk) ++h;
        e2e::queue_drag(desktop->input(), e2e::screen_of(current_edit_area(), h, v),
                        e2e::screen_of(current_edit_area(), static_cast<int16_t>(h + 30), static_cast<int16_t>(v + 20)));
        return true;
      },
      [&] {
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
        moved = attributes_of(text);
        ShortPoint handles[8];
        if (!transform_handle_points(current_edit_area(), text, handles)) return true;
        const POINT right = e2e::screen_of_window_point(current_edit_area(), handles[5]);
        e2e::queue_drag(desktop->input(), right, POINT{right.x + 40, right.y});
        return true;
      },
      [&] {
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return false;
        stretched = attributes_of(text);
        stretched_bounds = text->bounds;
        detach_recording_session(&recording);
        print_session(&recording, &printed);
        if (text_cruiser* t = current_text_of(play_into_new_document(&recording))) {
          played = attributes_of(t);
          played_bounds = t->bounds;
        }
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_NEAR(moved.origin.x - typed.origin.x, 30, 0.5);
  EXPECT_NEAR(moved.origin.y - typed.origin.y, 20, 0.5);
  EXPECT_NE(stretched.ratio, moved.ratio);  // the handle widened the letters
  expect_same_settings(played, stretched, "played");
  EXPECT_NEAR(played.ratio, stretched.ratio, 0.005) << printed;
  EXPECT_NEAR(played_bounds.left, stretched_bounds.left, 1);
  EXPECT_NEAR(played_bounds.right, stretched_bounds.right, 1);
  EXPECT_NEAR(played_bounds.top, stretched_bounds.top, 1);
  EXPECT_NEAR(played_bounds.bottom, stretched_bounds.bottom, 1);
}

// A text on its curve turned by a corner handle of the layer adjuster with Ctrl held, recorded:
// the replay turns the curve and the letters on it the same way.
TEST_F(TextWalk, ACurvedTextTurnedByItsHandlePlaysBackTurned) {
  canvas* c = nullptr;
  text_cruiser* text = nullptr;
  ScriptSession recording;
  std::string printed;
  float angle_before = 0, angle_turned = 0, angle_played = -1;
  FloatPoint end_turned{}, end_played{};
  ShortRect turned_bounds{}, played_bounds{};
  const auto curve_end = [](text_cruiser* t) { return t->text_record->curve.path.segments.back().end; };
  const bool done = run_steps({
      [&] { return (c = start_typing(e2e::scratch_document("text-turned"), 40, 100, L"Tu", &recording)) != nullptr; },
      [&] {
        if (!(text = typed_text(c, 2))) return false;
        send_palette_command("Set Text Curve Style", 0, 2);
        angle_before = text->text_record->curve.angle;
        set_tool_by_index(tools::kLayerAdjusterTool - 1);
        ShortPoint handles[8];
        if (!transform_handle_points(current_edit_area(), text, handles)) return true;
        const POINT corner = e2e::screen_of_window_point(current_edit_area(), handles[4]);
        desktop->input().key_down(VK_CONTROL);
        e2e::queue_drag(desktop->input(), corner, POINT{corner.x, corner.y + 50});
        desktop->input().after(plat::test::ms(20)).key_up(VK_CONTROL);
        return true;
      },
      [&] {
        if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) || (GetAsyncKeyState(VK_CONTROL) & 0x8000)) return false;
        angle_turned = text->text_record->curve.angle;
        end_turned = curve_end(text);
        turned_bounds = text->bounds;
        detach_recording_session(&recording);
        print_session(&recording, &printed);
        if (text_cruiser* t = current_text_of(play_into_new_document(&recording))) {
          angle_played = t->text_record->curve.angle;
          end_played = curve_end(t);
          played_bounds = t->bounds;
        }
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_GT(std::fabs(angle_turned - angle_before), 0.1f);  // the drag turned the curve
  EXPECT_NEAR(angle_played, angle_turned, 0.01) << printed;
  EXPECT_NEAR(end_played.x, end_turned.x, 1.0);
  EXPECT_NEAR(end_played.y, end_turned.y, 1.0);
  EXPECT_NEAR(played_bounds.left, turned_bounds.left, 1);
  EXPECT_NEAR(played_bounds.top, turned_bounds.top, 1);
  EXPECT_NEAR(played_bounds.right, turned_bounds.right, 1);
  EXPECT_NEAR(played_bounds.bottom, turned_bounds.bottom, 1);
}

}  // namespace
