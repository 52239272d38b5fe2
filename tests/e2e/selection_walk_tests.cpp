// An artist's walk through the selection commands in the running program: each command changes
// the selection, Undo gives back the selection it had before, pixel for pixel, and Redo the
// one the command made.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "effects/soften/feather_command.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "app/dialogs/legacy_popup.h"
#include "round_brush.h"
#include "selection/draw_mode.h"
#include "view_events.h"
#include "tools/wand/magic_wand.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "scripts/script_library.h"
#include "scripts/script_player.h"
#include "scripts/script_startup.h"
#include "layer_canvas.h"
#include "color/adjust/color_select.h"
#include "effects/mask_generation/mask_generation.h"
#include "document/tree/layer.h"
#include "files/doc_file_types.h"
#include "files/save_flow.h"
#include "files/file_commands.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/channel_lookup.h"
#include "selection/channels/selection_channels.h"
#include "document/tree/MaskChannel.h"
#include "document/tree/LayerMask.h"
#include "tbx_file.h"
#include "selection/selection_state.h"
#include "selection/shape_selections.h"
#include "tbx_dialog_answers.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/document_lifecycle.h"

namespace {

using e2e::ProgramRun;

constexpr int16_t kW = 300, kH = 280;

void command(const char* name) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(name, &invocation);
}

// The selection's mask bytes of the whole canvas.
std::vector<uint8_t> mask_of(canvas* c) {
  std::vector<uint8_t> out;
  std::vector<uint32_t> row(kW);
  for (int16_t y = 0; y < kH; ++y) {
    c->plane_database(plane_colour)->pb_get(y, 0, kW, row.data());
    for (uint32_t v : row) out.push_back(static_cast<uint8_t>(v >> 24));
  }
  return out;
}

// Where two masks differ first, as "x,y a/b", or "" when they are the same.
std::string first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return "sizes differ";
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i])
      return std::to_string(i % kW) + "," + std::to_string(i / kW) + " " + std::to_string(a[i]) + "/" +
             std::to_string(b[i]);
  return "";
}

struct Step {
  const char* name;
  const char* answer;  // the dialog's typed answer, or null
  bool feathered_first = false;
  bool path_first = false;
};

// Runs `step`, then Undo and Redo: a fault for a step that changed nothing `read` reads, for an
// Undo that did not give back what it read before and for a Redo that did not give back what
// the step made.
void check_undo_and_redo(const std::string& name, const std::function<std::vector<uint8_t>()>& read,
                         const std::function<void()>& step, std::vector<std::string>& faults) {
  const std::vector<uint8_t> before = read();
  step();
  const std::vector<uint8_t> after = read();
  if (after == before) faults.push_back(name + ": no change");
  command("MenuEdit|Undo");
  const std::string undone = first_difference(read(), before);
  if (!undone.empty()) faults.push_back(name + " undone: " + undone);
  command("MenuEdit|Redo");
  const std::string redone = first_difference(read(), after);
  if (!redone.empty()) faults.push_back(name + " redone: " + redone);
}

// The same for the canvas's selection.
void check_undo_and_redo(canvas* c, const std::string& name, const std::function<void()>& step,
                         std::vector<std::string>& faults) {
  check_undo_and_redo(name, [c] { return mask_of(c); }, step, faults);
}

// A white picture in a window of its own with a new layer, current, painted red over `painted`.
layer* document_with_a_painted_layer(const std::string& path, const ShortRect& painted) {
  canvas* c = create_canvas(kH, kW, path, 0xFFFFFFFF, false);
  if (!c || !open_document_window(c, false, "")) return nullptr;
  command("MenuLayers|New_Layer");
  auto* l = dynamic_cast<layer*>(c->current_layer);
  if (!l) return nullptr;
  e2e::paint(l, painted, 0x00C02020, false);
  update_layer_bounds(l, false);
  return l;
}

std::string listed(const std::vector<std::string>& faults) {
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  return all;
}

class SelectionWalk : public ProgramRun {
 protected:
  // One run that walks once the program is up; `walk` answers true when it went to its end, and
  // every fault it lists fails the test.
  void walk(const std::function<bool(std::vector<std::string>&)>& steps) {
    std::vector<std::string> faults;
    bool ran = false;
    run_until_up([&](HWND) { ran = steps(faults); });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(faults.empty()) << listed(faults);
  }
};

// A rectangle selection ending a few pixels short of a tile's edge: each command's Undo takes
// its change back whole, also where the change reached past that edge.
TEST_F(SelectionWalk, EachSelectionCommandUndoesToTheSelectionBeforeItAndRedoes) {
  const Step steps[] = {
      {"feather", nullptr},
      {"MenuSelect|Invert", nullptr},
      {"MenuSelect|All", nullptr},
      {"MenuModify|Widen", "9"},
      {"MenuModify|Contract", "5"},
      {"MenuModify|Border", "9"},
      {"MenuModify|Smooth", nullptr},
      {"MenuSelect|Transform_Selection", nullptr, true},
      {"MenuSelect|Invert", nullptr, true},
      {"MenuSelect|Invert", nullptr, false, true},
      {"feather", nullptr, false, true},
  };
  std::vector<std::string> faults;
  bool ran = false;
  canvas* c = nullptr;
  int tick = 0;
  e2e::Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    const int now = tick++;
    if (now == 1) {
      c = create_canvas(kH, kW, e2e::scratch_document("selection-walk"), 0xFFFFFFFF, false);
      ASSERT_NE(c, nullptr);
      ASSERT_TRUE(open_document_window(c, false, ""));
    } else if (now == 2) {
      for (const Step& s : steps) {
        select_tool(Vantyr::Brisal::Tools::kRectSelectionTool);
        make_rectangle_selection(c, ShortRect{40, 60, 200, 234}, kCombineNew);
        c->selection_active = 1;
        if (s.feathered_first) {
          feather_setting() = 5 << 16;
          feather_current(1, 1);
        }
        // The outline commands change the selection's path, which the adjuster makes of it.
        if (s.path_first || std::string(s.name).rfind("MenuModify", 0) == 0) select_tool(Vantyr::Brisal::Tools::kSelectionAdjusterTool);
        check_undo_and_redo(c, s.name, [&] {
          if (s.answer) tbxtest_push_text_answer(1, s.answer);
          if (std::string(s.name) == "feather") {
            // As a played feather_selection step gives it, without its dialog.
            feather_setting() = 8 << 16;
            feather_current(1, 1);
          } else {
            command(s.name);
          }
          tbxtest_clear_answers();
          if (!canvas_has_selection(c, nullptr)) faults.push_back(std::string(s.name) + ": no selection in force");
        }, faults);
      }
      ran = true;
    } else if (now > 2) {
      close_all_documents(false);
      SendMessageA(main, WM_CLOSE, 0, 0);
      e2e::Ticker::stop();
    }
  });
  run("");
  EXPECT_TRUE(ran);
  EXPECT_TRUE(faults.empty()) << listed(faults);
}

// The values of the canvas's first mask channel.
std::vector<uint8_t> channel_of(canvas* c, int32_t index = 1) {
  (void)c;
  ChannelEntry* e = find_channel_entry(kChannelEntryCanvasMask, index);
  if (!e || !e->mask) return {};
  std::vector<uint8_t> out(static_cast<size_t>(kW) * kH);
  for (int16_t y = 0; y < kH; ++y)
    e->mask->mask_plane.database()->pb_get_mask_packed(y, 0, kW, &out[static_cast<size_t>(y) * kW], false);
  return out;
}

// A feathered selection saved as a channel and then changed, the document saved and opened
// again: the selection, the channel and loading it back with each operation are as before.
TEST_F(SelectionWalk, ASavedDocumentKeepsItsSelectionAndChannelAndTheChannelLoadsTheSame) {
  const std::string folder = e2e::fresh_folder("selection-walk");
  const std::string path = folder + "/masks.rif";
  std::vector<uint8_t> selection_saved, channel_saved, selection_opened, channel_opened;
  std::vector<std::vector<uint8_t>> loads_saved(4), loads_opened(4);
  bool selected_opened = false;
  int16_t written = -1;
  std::string name_opened;
  auto loads = [&](canvas* c, std::vector<std::vector<uint8_t>>& out) {
    for (int16_t op = 0; op < 4; ++op) {
      make_rectangle_selection(c, ShortRect{100, 20, 260, 150}, kCombineNew);
      c->selection_active = 1;
      load_selection_from_entry(c, find_channel_entry(kChannelEntryCanvasMask, 1), op);
      out[static_cast<size_t>(op)] = mask_of(c);
      command("MenuEdit|Undo");
    }
  };
  run_until_up([&](HWND) {
    canvas* c = create_canvas(kH, kW, path, 0xFFFFFFFF, false);
    if (!c || !open_document_window(c, false, "")) return;
    make_rectangle_selection(c, ShortRect{40, 60, 200, 234}, kCombineNew);
    c->selection_active = 1;
    feather_setting() = 6 << 16;
    feather_current(1, 1);
    const unsigned char edge[] = "\x04" "Edge";
    save_selection_to_entry(c, nullptr, kMaskReplace, edge);
    command("MenuSelect|Invert");
    selection_saved = mask_of(c);
    channel_saved = channel_of(c);
    c->file_info->SetType(kDocFileNative);
    written = save_document(c, 1, false, false, false);
    loads(c, loads_saved);
    close_all_documents(false);
    FileLocation location;
    if (tbx_path_to_file_location(path.c_str(), &location, nullptr) != 0) return;
    if (open_document_file(location.name, location.volume, location.parentId, false) != 1 || !current_canvas) return;
    canvas* opened = current_canvas;
    if (opened->width != kW || opened->height != kH) return;
    selected_opened = canvas_has_selection(opened, nullptr);
    selection_opened = mask_of(opened);
    channel_opened = channel_of(opened);
    if (ChannelEntry* e = find_channel_entry(kChannelEntryCanvasMask, 1))
      name_opened.assign(reinterpret_cast<const char*>(e->name + 1), e->name[0]);
    loads(opened, loads_opened);
    close_all_documents(false);
  });
  ASSERT_EQ(written, kSaveWritten);
  ASSERT_FALSE(channel_saved.empty());
  EXPECT_TRUE(selected_opened);
  EXPECT_EQ(first_difference(selection_opened, selection_saved), "");
  EXPECT_EQ(first_difference(channel_opened, channel_saved), "");
  EXPECT_EQ(name_opened, "Edge");
  for (size_t op = 0; op < 4; ++op) EXPECT_EQ(first_difference(loads_opened[op], loads_saved[op]), "") << op;
}

// Commands that change the picture through a feathered selection that reaches into the next tile:
// Undo gives back the picture and the selection as they were.
TEST_F(SelectionWalk, PictureCommandsThroughAFeatheredSelectionUndoWhole) {
  const char* commands[] = {"MenuEdit|Clear", "MenuEdit|Cut", "MenuSelect|Float"};
  auto colours = [](canvas* c) {
    std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
    for (int16_t y = 0; y < kH; ++y) c->plane_database(plane_colour)->pb_get(y, 0, kW, &out[static_cast<size_t>(y) * kW]);
    return out;
  };
  walk([&](std::vector<std::string>& faults) {
    for (const char* name : commands) {
      canvas* c = create_canvas(kH, kW, e2e::scratch_document("selection-walk-cut"), 0xFFFFFFFF, false);
      if (!c || !open_document_window(c, false, "")) return false;
      std::vector<uint32_t> row(kW);
      for (int16_t y = 0; y < kH; ++y) {
        for (int16_t x = 0; x < kW; ++x) row[static_cast<size_t>(x)] = 0xFF000000u | uint32_t(x * 0x010203 + y * 0x030101);
        c->plane_database(plane_colour)->pb_put(y, 0, kW, row.data());
      }
      make_rectangle_selection(c, ShortRect{40, 60, 200, 234}, kCombineNew);
      c->selection_active = 1;
      feather_setting() = 8 << 16;
      feather_current(1, 1);
      const std::vector<uint32_t> before = colours(c);
      tbxtest_push_answer(1);
      command(name);
      tbxtest_clear_answers();
      const std::vector<uint32_t> after = colours(c);
      if (after == before && c->children.next == &c->children) faults.push_back(std::string(name) + ": no change");
      command("MenuEdit|Undo");
      const std::vector<uint32_t> undone = colours(c);
      for (size_t i = 0; i < undone.size(); ++i)
        if (undone[i] != before[i]) {
          faults.push_back(std::string(name) + " undone: " + std::to_string(i % kW) + "," + std::to_string(i / kW));
          break;
        }
      tbxtest_push_answer(3);
      close_all_documents(false);
    }
    return true;
  });
}

// A selection saved into a small layer's layer mask and loaded back from it, with each
// operation: inside the layer the selection is the one saved, outside it nothing is selected.
TEST_F(SelectionWalk, ASelectionSavedIntoALayerMaskLoadsBackTheSame) {
  walk([&](std::vector<std::string>& faults) {
    layer* l = document_with_a_painted_layer(e2e::scratch_document("selection-walk-layer-mask"),
                                             ShortRect{30, 40, 150, 260});
    if (!l) return false;
    canvas* c = current_canvas;
    command("MenuLayers|Create_Layer_Mask");
    if (!l->layer_mask) return false;
    const ShortRect in_layer = mask_bounds_in_canvas(static_cast<const MaskChannel&>(*l->layer_mask));
    for (int16_t op = 0; op < 4; ++op) {
      make_rectangle_selection(c, ShortRect{60, 100, 200, 200}, kCombineNew);
      c->selection_active = 1;
      feather_setting() = 3 << 16;
      feather_current(1, 1);
      const std::vector<uint8_t> saved = mask_of(c);
      ChannelEntry* e = find_channel_entry(kChannelEntryLayerMask, 1);
      if (!e) return false;
      save_selection_to_entry(c, e, kMaskReplace, nullptr);
      select_rect_shape(c, ShortRect{0, 0, kH, kW}, true);
      load_selection_from_entry(c, find_channel_entry(kChannelEntryLayerMask, 1), op);
      const std::vector<uint8_t> loaded = mask_of(c);
      for (int16_t y = 0; y < kH; ++y)
        for (int16_t x = 0; x < kW; ++x) {
          const bool inside = y >= in_layer.top && y < in_layer.bottom && x >= in_layer.left && x < in_layer.right;
          const size_t i = static_cast<size_t>(y) * kW + x;
          const uint8_t want = inside ? saved[i] : 255;
          if (loaded[i] != want) {
            faults.push_back("op " + std::to_string(op) + " at " + std::to_string(x) + "," + std::to_string(y) + " " +
                             std::to_string(loaded[i]) + " not " + std::to_string(want));
            y = kH;
            break;
          }
        }
    }
    tbxtest_push_answer(3);
    close_all_documents(false);
    return true;
  });
}

// Saving the selection into a channel or the layer mask with each operation, and loading it
// back: Undo gives back the channel and the selection as they were, Redo what the step made.
TEST_F(SelectionWalk, SavesIntoAndLoadsFromAChannelUndoAndRedo) {
  walk([&](std::vector<std::string>& faults) {
    canvas* c = create_canvas(kH, kW, e2e::scratch_document("selection-walk-save-undo"), 0xFFFFFFFF, false);
    if (!c || !open_document_window(c, false, "")) return false;
    command("MenuLayers|New_Layer");
    command("MenuLayers|Create_Layer_Mask");
    select_rect_shape(c, ShortRect{40, 60, 200, 234}, true);
    feather_setting() = 5 << 16;
    feather_current(1, 1);
    save_selection_to_entry(c, nullptr, kMaskReplace, nullptr);
    ChannelEntry* e = find_channel_entry(kChannelEntryLayerMask, 1);
    if (e) save_selection_to_entry(c, e, kMaskReplace, nullptr);
    auto values = [&](uint32_t kind) {
      ChannelEntry* entry = find_channel_entry(kind, 1);
      std::vector<uint8_t> out(static_cast<size_t>(kW) * kH);
      if (!entry || !entry->mask) return std::vector<uint8_t>{};
      for (int16_t y = 0; y < kH; ++y)
        entry->mask->mask_plane.database()->pb_get_mask_packed(y, 0, kW, &out[static_cast<size_t>(y) * kW], false);
      return out;
    };
    for (uint32_t kind : {kChannelEntryCanvasMask, kChannelEntryLayerMask})
      for (int16_t op = 0; op < 4; ++op) {
        const std::string name = "kind " + std::to_string(kind) + " op " + std::to_string(op);
        // Saving.
        // Each operation's rectangle changes what the one before left.
        const ShortRect saved[4] = {{100, 150, 260, 290}, {60, 100, 200, 200}, {150, 180, 230, 280}, {80, 120, 250, 260}};
        select_rect_shape(c, saved[op], true);
        check_undo_and_redo(
            name + " save", [&] { return values(kind); },
            [&] { save_selection_to_entry(c, find_channel_entry(kind, 1), op, nullptr); }, faults);
        // Loading.
        select_rect_shape(c, ShortRect{20, 20, 120, 120}, true);
        check_undo_and_redo(
            c, name + " load", [&] { load_selection_from_entry(c, find_channel_entry(kind, 1), op); }, faults);
      }
    tbxtest_push_answer(3);
    close_all_documents(false);
    return true;
  });
}

int32_t popup_answer = 0;
int32_t answer_popup(TbxMenuHandle, int16_t, int16_t, int16_t) { return popup_answer; }

// The Load Selection dialog with a layer current: its first row loads the layer's transparency,
// the next ones the channels, each with the operation chosen by its button, as the direct loads
// make them. The Save Selection dialog refuses too long a name and takes the next one typed.
TEST_F(SelectionWalk, TheLoadAndSaveSelectionDialogsTakeTheRowOperationAndNameChosen) {
  const PopupMenuTracker kept = popup_menu_tracker();
  popup_menu_tracker() = answer_popup;
  walk([&](std::vector<std::string>& faults) {
    layer* l = document_with_a_painted_layer(e2e::scratch_document("selection-walk-load-dialog"),
                                             ShortRect{30, 40, 150, 260});
    if (!l) return false;
    canvas* c = current_canvas;
    select_rect_shape(c, ShortRect{100, 150, 260, 290}, true);
    save_selection_to_entry(c, nullptr, kMaskReplace, nullptr);
    for (int16_t row = 1; row <= 2; ++row)
      for (int16_t op = 0; op < 4; ++op) {
        const std::string name = "row " + std::to_string(row) + " op " + std::to_string(op);
        select_rect_shape(c, ShortRect{20, 20, 200, 120}, true);
        if (row == 1) load_selection_from_layer(c, l, op);
        else load_selection_from_entry(c, find_channel_entry(kChannelEntryCanvasMask, 1), op);
        const std::vector<uint8_t> direct = mask_of(c);
        select_rect_shape(c, ShortRect{20, 20, 200, 120}, true);
        popup_answer = (int32_t{188} << 16) | row;
        tbxtest_push_answer(4);                               // the pop-up of rows
        tbxtest_push_answer(static_cast<int16_t>(5 + op));  // the operation's button
        tbxtest_push_answer(1);
        command("MenuSelect|Load_Selection");
        tbxtest_clear_answers();
        const std::string d = first_difference(mask_of(c), direct);
        if (!d.empty()) faults.push_back(name + ": " + d);
      }
    // Save Selection refuses a name of 32 characters with its alert and stays open for another.
    select_rect_shape(c, ShortRect{20, 20, 200, 120}, true);
    popup_answer = (int32_t{183} << 16) | 1;
    tbxtest_clear_shown_dialogs();
    tbxtest_push_text_answer(1, std::string(32, 'n').c_str());
    tbxtest_push_answer(1);  // the alert
    tbxtest_push_text_answer(1, "Kept");
    command("MenuSelect|Save_Selection");
    const bool alerted = [] {
      for (const TbxShownDialog& d : tbxtest_shown_dialogs())
        if (d.kind == "alert") return true;
      return false;
    }();
    tbxtest_clear_answers();
    ChannelEntry* kept_entry = find_channel_entry(kChannelEntryCanvasMask, 2);
    const std::string kept_name =
        kept_entry ? std::string(reinterpret_cast<const char*>(kept_entry->name + 1), kept_entry->name[0]) : "";
    if (!alerted) faults.push_back("no alert for a long name");
    if (kept_name != "Kept") faults.push_back("saved as \"" + kept_name + "\"");
    if (find_channel_entry(kChannelEntryCanvasMask, 3)) faults.push_back("a third channel");
    tbxtest_push_answer(3);
    close_all_documents(false);
    return true;
  });
  popup_menu_tracker() = kept;
}

// Select None and Reselect give back a feathered selection whole, its soft edge too.
TEST_F(SelectionWalk, ReselectGivesBackAFeatheredSelectionWhole) {
  walk([&](std::vector<std::string>& faults) {
    canvas* c = create_canvas(kH, kW, e2e::scratch_document("selection-walk-reselect"), 0xFFFFFFFF, false);
    if (!c || !open_document_window(c, false, "")) return false;
    select_rect_shape(c, ShortRect{40, 60, 200, 234}, true);
    feather_setting() = 8 << 16;
    feather_current(1, 1);
    const std::vector<uint8_t> feathered = mask_of(c);
    command("MenuSelect|None");
    command("MenuSelect|Reselect");
    const std::string d = first_difference(mask_of(c), feathered);
    if (!d.empty()) faults.push_back("reselected: " + d);
    if (!canvas_has_selection(c, nullptr)) faults.push_back("no selection in force");
    close_all_documents(false);
    return true;
  });
}

// Auto Select and Color Select made from a small layer take the whole selection away first:
// Undo gives all of it back, also where it lay far from the layer.
TEST_F(SelectionWalk, SelectingFromASmallLayerUndoesToTheWholeSelectionBefore) {
  walk([&](std::vector<std::string>& faults) {
    layer* l = document_with_a_painted_layer(e2e::scratch_document("selection-walk-layer"), ShortRect{20, 20, 80, 80});
    if (!l) return false;
    canvas* c = current_canvas;
    const struct {
      const char* name;
      void (*run)();
    } commands[] = {{"Auto Select", [] { run_generate_selection(1); }}, {"Color Select", [] { run_color_select(1, 1); }}};
    for (const auto& k : commands) {
      make_rectangle_selection(c, ShortRect{60, 250, 200, 290}, kCombineNew);
      c->selection_active = 1;
      check_undo_and_redo(c, k.name, k.run, faults);
    }
    close_all_documents(false);
    return true;
  });
}

// Two red squares apart on a white picture.
void paint_two_squares(canvas* c) {
  std::vector<uint32_t> red(40, 0xFFD02020);  // nothing selected
  for (int16_t y = 200; y < 240; ++y) {
    c->plane_database(plane_colour)->pb_put(y, 20, 40, red.data());
    c->plane_database(plane_colour)->pb_put(y, 250, 40, red.data());
  }
}

// A session of selection steps, recorded and played into a new picture of the same size:
// the selection and the channel come out as they were made, and the wand's clicks, contiguous
// and not, select the same squares.
TEST_F(SelectionWalk, ARecordedSessionOfSelectionStepsReplaysTheSameSelectionAndChannel) {
  std::vector<uint8_t> recorded_mask, recorded_channel, played_mask, played_channel, one_square, both_squares,
      wand_undone, oval_recorded, oval_channel_recorded, oval_channel_played;
  std::string played_name;
  int phase = 0, tick = 0;
  canvas* c = nullptr;
  auto click = [&](int16_t h, int16_t v) {
    BrslEditArea* area = current_edit_area();
    ASSERT_NE(area, nullptr);
    e2e::queue_click(desktop->input(), e2e::screen_of(area, h, v));
  };
  e2e::Ticker::start(150, [&] {
    HWND main = main_window();
    if (!main || tick++ < 1 || script_playing() || input_pending()) return;
    switch (phase++) {
      case 0: {
        c = create_canvas(kH, kW, e2e::scratch_document("selection-walk-record"), 0xFFFFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        paint_two_squares(c);
        ASSERT_TRUE(toggle_script_recording());
        select_tool(Vantyr::Brisal::Tools::kMagicWandTool);
        set_wand_contiguous(1);
        click(30, 210);
        return;
      }
      case 1:
        one_square = mask_of(c);
        command("MenuEdit|Undo");
        wand_undone = mask_of(c);
        set_wand_contiguous(0);
        click(30, 210);
        return;
      case 2: {
        both_squares = mask_of(c);
        // An oval dragged with its tool, kept in a channel of its own.
        select_tool(Vantyr::Brisal::Tools::kOvalSelectionTool);
        BrslEditArea* area = current_edit_area();
        ASSERT_NE(area, nullptr);
        e2e::queue_drag(desktop->input(), e2e::screen_of(area, 30, 30), e2e::screen_of(area, 170, 130));
        return;
      }
      case 3: {
        oval_recorded = mask_of(c);
        save_selection_to_entry(c, nullptr, kMaskReplace, nullptr);
        select_tool(Vantyr::Brisal::Tools::kRectSelectionTool);
        select_rect_shape(c, ShortRect{40, 60, 200, 234}, true);
        feather_setting() = 6 << 16;
        feather_current(1, 1);
        const unsigned char name[] = "\x04" "Edge";
        save_selection_to_entry(c, nullptr, kMaskReplace, name);
        command("MenuSelect|Invert");
        select_rect_shape(c, ShortRect{20, 20, 120, 280}, true);
        load_selection_from_entry(c, find_channel_entry(kChannelEntryCanvasMask, 2), kMaskIntersect);
        select_rect_shape(c, ShortRect{150, 100, 260, 200}, true);
        save_selection_to_entry(c, find_channel_entry(kChannelEntryCanvasMask, 2), kMaskAdd, nullptr);
        load_selection_from_entry(c, find_channel_entry(kChannelEntryCanvasMask, 2), kMaskSubtract);
        load_selection_from_entry(c, find_channel_entry(kChannelEntryCanvasMask, 1), kMaskAdd);
        recorded_mask = mask_of(c);
        recorded_channel = channel_of(c, 2);
        oval_channel_recorded = channel_of(c, 1);
        tbxtest_push_answer(1);  // the naming dialog: OK, with the name it offers
        toggle_script_recording();
        close_all_documents(false);
        set_wand_contiguous(1);
        c = create_canvas(kH, kW, e2e::scratch_document("selection-walk-played"), 0xFFFFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        paint_two_squares(c);
        const int16_t id = find_script_resource_by_name("Untitled Script");
        ASSERT_GE(id, 0);
        ASSERT_TRUE(play_stored_script(id));
        return;
      }
      default:
        played_mask = mask_of(c);
        played_channel = channel_of(c, 2);
        if (ChannelEntry* e = find_channel_entry(kChannelEntryCanvasMask, 2))
          played_name.assign(reinterpret_cast<const char*>(e->name + 1), e->name[0]);
        oval_channel_played = channel_of(c, 1);
        close_all_documents(false);
        SendMessageA(main, WM_CLOSE, 0, 0);
        e2e::Ticker::stop();
        return;
    }
  });
  run("");
  ASSERT_FALSE(recorded_channel.empty());
  auto at = [](const std::vector<uint8_t>& m, int x, int y) { return m.empty() ? -1 : int{m[size_t(y) * kW + x]}; };
  EXPECT_EQ(at(one_square, 30, 220), 0);
  EXPECT_EQ(at(one_square, 260, 220), 255);
  EXPECT_EQ(at(one_square, 100, 100), 255);
  EXPECT_EQ(at(wand_undone, 30, 220), 255);
  EXPECT_EQ(at(both_squares, 30, 220), 0);
  EXPECT_EQ(at(both_squares, 260, 220), 0);
  EXPECT_EQ(at(both_squares, 100, 100), 255);
  EXPECT_EQ(first_difference(played_mask, recorded_mask), "");
  EXPECT_EQ(first_difference(played_channel, recorded_channel), "");
  EXPECT_EQ(played_name, "Edge");
  EXPECT_EQ(at(oval_recorded, 100, 80), 0);
  EXPECT_EQ(at(oval_recorded, 35, 35), 255);
  // The channel holds the amount selected, the mask byte what is not.
  std::vector<uint8_t> oval_amounts(oval_recorded);
  for (uint8_t& v : oval_amounts) v = static_cast<uint8_t>(255 - v);
  EXPECT_EQ(first_difference(oval_channel_recorded, oval_amounts), "");
  EXPECT_EQ(first_difference(oval_channel_played, oval_channel_recorded), "");
}

// Brush strokes across a selection's edge, on the canvas and on a layer, with Draw Inside and
// Draw Outside: the paint stays on its side of the marching ants.
TEST_F(SelectionWalk, StrokesAcrossTheEdgePaintOnlyOnTheDrawModesSide) {
  struct Case {
    bool on_layer;
    int16_t mode;  // 1 outside, 2 inside
    bool feathered;
    int32_t dab = brush::kDabCircular;
    int16_t method = brush::kMethodOpacity;
  };
  const Case cases[] = {{false, 2, false}, {false, 1, false}, {true, 2, false},
                        {true, 1, false},  {false, 2, true},  {true, 1, true},
                        {false, 2, false, brush::kDabCircular, brush::kMethodFlatOverwrite},
                        {true, 1, false, brush::kDabCircular, brush::kMethodFlatOverwrite},
                        {false, 1, false, brush::kDabCircular, brush::kMethodSubtractive},
                        {true, 2, false, brush::kDabCircular, brush::kMethodSubtractive},
                        {false, 2, true, brush::kDabCircular, brush::kMethodGrainFlatOpacity},
                        {true, 2, false, brush::kDabSinglePixel, brush::kMethodOpacity},
                        {false, 1, false, brush::kDabStaticBristle, brush::kMethodOpacity},
                        {true, 2, true, brush::kDabStaticBristle, brush::kMethodOpacity}};
  walk([&](std::vector<std::string>& faults) {
    for (const Case& k : cases) {
      const std::string name = std::string(k.on_layer ? "layer" : "canvas") + (k.mode == 2 ? " inside" : " outside") +
                               (k.feathered ? " feathered" : "") +
                               " dab " + std::to_string(k.dab) + " method " + std::to_string(k.method);
      canvas* c = create_canvas(kH, kW, e2e::scratch_document("selection-walk-paint"), 0xFFFFFFFF, false);
      if (!c || !open_document_window(c, false, "")) return false;
      BrslEditArea* area = current_edit_area();
      if (!area) return false;
      layer* l = nullptr;
      if (k.on_layer) {
        command("MenuLayers|New_Layer");
        l = dynamic_cast<layer*>(c->current_layer);
        if (!l) return false;
      }
      select_rect_shape(c, ShortRect{40, 100, 120, 200}, true);
      if (k.feathered) {
        feather_setting() = 4 << 16;
        feather_current(1, 1);
      }
      set_selection_draw_mode(k.mode);
      if (!e2e::build_round_brush(8.0f, 0x00204090, k.dab, k.method)) return false;
      for (int16_t v = 50; v <= 110; v += 15) e2e::brush_tool_stroke(area, v, 20, 280, 4);
      const std::vector<uint8_t> mask = mask_of(c);
      std::vector<uint32_t> row(kW);
      size_t allowed_paint = 0;
      for (int16_t v = 30; v < 130; ++v) {
        for (int16_t h = 0; h < kW; ++h) {
          uint32_t& px = row[static_cast<size_t>(h)];
          px = 0xFFFFFFFF;
          if (!l) {
            c->plane_database(plane_colour)->pb_get(v, h, 1, &px);
            continue;
          }
          const int32_t lh = h - l->origin_h, lv = v - l->origin_v;
          if (lh >= 0 && lv >= 0 && lh < l->width && lv < l->height)
            l->plane_database(plane_colour)->pb_get(static_cast<int16_t>(lv), static_cast<int16_t>(lh), 1, &px);
        }
        for (int16_t h = 0; h < kW; ++h) {
          const uint32_t px = row[static_cast<size_t>(h)];
          const bool painted = l ? (px >> 24) != 0xFF : (px & 0x00FFFFFF) != 0x00FFFFFF;
          const uint8_t t = mask[static_cast<size_t>(v) * kW + h];
          // Fully on the other side of the ants: no paint at all.
          const bool forbidden = k.mode == 2 ? t == 255 : t == 0;
          if (painted && !forbidden) ++allowed_paint;
          if (painted && forbidden) {
            faults.push_back(name + ": paint at " + std::to_string(h) + "," + std::to_string(v));
            break;
          }
        }
        if (!faults.empty() && faults.back().rfind(name, 0) == 0) break;
      }
      if (allowed_paint == 0) faults.push_back(name + ": nothing painted");
      tbxtest_push_answer(3);
      close_all_documents(false);
    }
    return true;
  });
}

}  // namespace
