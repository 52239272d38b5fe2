// What a person does with the Scripts palette in the whole program: a new script made from the
// palette's menu is on disk at once and offered by the script selector; the palette's Rec and Stop
// buttons record another one; Open Script shows the one picked in the library dialog's list. The
// recording and playback controls are picture buttons showing their state by their pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/control_binding.h"
#include "commands/menu_commands.h"
#include "palettes/CScriptSelector.h"
#include "palettes/PaletteRecord.h"
#include "palettes/card_windows.h"
#include "palettes/palette_commands.h"
#include "palettes/PaletteObjectKind.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/objects/palette_labels.h"
#include "palettes/palette_obj.h"
#include "program_run.h"
#include "resource_file.h"
#include "scripts/rows/script_list_state.h"
#include "scripts/rows/scripts_palette_commands.h"
#include "scripts/script_controls.h"
#include "scripts/script_library.h"
#include "scripts/script_startup.h"
#include "tbx_dialog_answers.h"
#include "tbx_window.h"

namespace {

using e2e::ProgramRun;
using std::chrono::milliseconds;

class ScriptsPaletteRun : public ProgramRun {
 protected:
  // The palette's menu command of that text, as a choice from the palette's menu makes it.
  static void palette_menu(const char* text) {
    unsigned char name[64] = {};
    name[0] = static_cast<unsigned char>(std::strlen(text));
    std::memcpy(name + 1, text, name[0]);
    perform_menu_command_by_text(name, nullptr, 0, 0);
  }
  // The Scripts palette's object of that name (the Stop button is bound to no control), on the
  // palette's score card or in the palette itself.
  static palette_obj* object_named(const std::string& name) {
    TQueue* objects = palette_number_objects(kScriptsPaletteNumber);
    if (!objects) return nullptr;
    for (TQueue* n = objects->next; n != objects; n = n->next) {
      auto* o = static_cast<palette_obj*>(n);
      if (std::string(reinterpret_cast<const char*>(o->control_name + 1), o->control_name[0]) == name) return o;
    }
    return nullptr;
  }
  // A picture button with its off and on pictures, or what it is instead.
  static std::string look_of(palette_obj* o) {
    if (!o) return "missing";
    if (o->kind != kTwoStateButtonKind) return "kind " + std::to_string(o->kind);
    auto* button = static_cast<button_2_state_object*>(o);
    return button->pictures[2] && button->pictures[3] ? "picture button" : "picture button without pictures";
  }
  // The screen point in the middle of the object.
  static POINT middle_of(palette_obj* o) {
    PaletteRecord* palette = o ? o->palette : nullptr;
    if (!o || !palette || !palette->window) return POINT{-1, -1};
    ShortRect content{};
    tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
    return POINT{content.left + (o->bounds.left + o->bounds.right) / 2, content.top + (o->bounds.top + o->bounds.bottom) / 2};
  }
  static bool on_disk(const std::string& name) {
    const auto file = plat::ResourceFile::open(script_library_path());
    return file && file->find_named(kScriptFirstChunkType, name);
  }
  // What the palette shows as the chosen script's name.
  static std::string shown_script_name() {
    for (palette_obj* o = next_bound_control(nullptr, kCurrentScriptControl); o; o = next_bound_control(o, kCurrentScriptControl))
      if (o->kind == kTextLabelKind) {
        const unsigned char* t = static_cast<text_object*>(o)->control_name;
        return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
      }
    return "(no name shown)";
  }
  static std::vector<std::string> selector_names() {
    std::vector<std::string> names;
    CScriptSelector* selector = CScriptSelector::Instance();
    for (int32_t i = 0; i < selector->cell_count; ++i) {
      const unsigned char* n = selector->GetCellName(i);
      names.emplace_back(reinterpret_cast<const char*>(n + 1), n[0]);
    }
    return names;
  }
};

TEST_F(ScriptsPaletteRun, ANewScriptIsKeptAtOnceARecordingIsMadeWithTheButtonsAndOpenScriptShowsTheChosenOne) {
  bool shown = false, kept_at_once = false, recording = false, released = false, second_kept = false;
  std::vector<std::string> offered, offered_after, looks;
  bool rec_shown_on = false;
  std::string chosen, named;
  std::string listed;
  int16_t opened = -1, expected = -1;
  size_t unanswered = 99;
  const bool finished = run_steps({
      [&] {
        toggle_palette(kScriptsPaletteNumber);  // Window > Palettes > Show Scripts
        PaletteRecord* palette = palette_at_index(kScriptsPaletteNumber);
        shown = palette && palette->window && palette->window->visible;
        for (const char* name : {"Rec", "Play", "Step", "Pause", "Stop"}) looks.push_back(look_of(object_named(name)));
        tbxtest_push_text_answer(1, "Sketch");  // the naming dialog
        palette_menu("New Script");
        return true;
      },
      [&] {
        // Before any quit: a crash now would not lose it.
        kept_at_once = on_disk("Sketch");
        offered = selector_names();
        chosen = script_controls().current_script_name;
        named = shown_script_name();
        desktop->input().at(milliseconds(10)).move_to(middle_of(object_named("Rec"))).click();
        return true;
      },
      [&] {
        recording = script_recording_active();
        palette_obj* rec = object_named("Rec");
        rec_shown_on = rec && rec->kind == kTwoStateButtonKind && static_cast<button_2_state_object*>(rec)->value;
        tbxtest_push_text_answer(1, "Take two");  // naming the recording the Stop button ends
        desktop->input().at(milliseconds(10)).move_to(middle_of(object_named("Stop"))).click();
        return true;
      },
      [&] {
        palette_obj* rec = object_named("Rec");
        palette_obj* stop = object_named("Stop");
        released = !script_recording_active() && rec && !rec->GetBoolValue() && stop && !stop->GetBoolValue();
        second_kept = on_disk("Take two");
        offered_after = selector_names();
        expected = find_script_resource_by_name("Take two");
        // Open Script: the second row of the library dialog's list ("Sketch", "Take two").
        tbxtest_clear_shown_dialogs();
        tbxtest_push_list_answer(1, 1);
        palette_menu("Open Script");
        for (const TbxShownDialog& d : tbxtest_shown_dialogs())
          if (d.kind == "dialog" && d.id == 57) listed = d.list_rows;
        opened = script_list_state().shown_script;
        unanswered = tbxtest_pending_answers();
        return true;
      },
  });
  EXPECT_TRUE(finished);
  EXPECT_TRUE(shown);
  EXPECT_EQ(looks, std::vector<std::string>(5, "picture button"));
  EXPECT_TRUE(rec_shown_on);
  EXPECT_TRUE(kept_at_once);
  EXPECT_EQ(offered, std::vector<std::string>{"Sketch"});
  EXPECT_EQ(chosen, "Sketch");
  EXPECT_EQ(named, "Sketch");
  EXPECT_TRUE(recording);
  EXPECT_TRUE(released);
  EXPECT_TRUE(second_kept);
  EXPECT_EQ(offered_after, (std::vector<std::string>{"Sketch", "Take two"}));
  EXPECT_EQ(listed, "Sketch\nTake two");
  EXPECT_GE(expected, 0);
  EXPECT_EQ(opened, expected);
  EXPECT_EQ(unanswered, 0u);
  tbxtest_clear_answers();
}

}  // namespace
