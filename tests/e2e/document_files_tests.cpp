// Document files through the whole program: a document of several layers (different composite
// methods and opacities, a group, a layer mask) saved in one run, then opened in the next from
// the command line and, in the same run, again through File > Open with the file dialog
// answered; every layer comes back with its pixels, attributes and place in the stack. A
// recorded session of the File menu's steps plays back to the same file, and quitting offers to
// save a changed document.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/frame/app_services.h"
#include "app/frame/crash_recovery.h"
#include "app/frame/host_globals.h"
#include "app/frame/menu_bars.h"
#include "commands/document_menus.h"
#include "commands/menu_item_refs.h"
#include "tbx_menu.h"
#include "app/frame/run_loop.h"
#include "app/frame/user_activity.h"
#include "commands/main_dispatcher.h"
#include "app/frame/shutdown.h"
#include "QZCharset.h"
#include "document/tree/document_changes.h"
#include "brush_parameters.h"
#include "dabworks.h"
#include "paint/brush_host.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "windows/document_lifecycle.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_bounds.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "document/tree/DocFileInfo.h"
#include "document/tree/layer.h"
#include "text/text_layer_records.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "document/tree/text_cruiser.h"
#include "document/tree/LayerMask.h"
#include "document/tree/MaskChannel.h"
#include "files/doc_file_types.h"
#include "files/file_commands.h"
#include "files/movies/MovieRecord.h"
#include "files/movies/movie_documents.h"
#include "files/movies/movie_frames.h"
#include "files/save_flow.h"
#include "files/web/gif_lzw.h"
#include "files/web/gif_writer.h"
#include "selection/selection_state.h"
#include "prefs/recent_files.h"
#include "selection/mask_channels.h"
#include "app/values/circular_lists.h"
#include "PicDB/picture_database.h"
#include "layer_canvas.h"
#include "older_native_file.h"
#include "program_run.h"
#include "recovery_runs.h"
#include "recovery_core.h"
#include "user_answers.h"
#include "win32_registry.h"
#include "win32_strings.h"
#include "selection/layer_masks.h"
#include "selection/frisket.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "tbx_dialog_answers.h"
#include "tbx_event.h"
#include "user_answers.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using e2e::copies_in_record;
using e2e::leave_listed_as_killed;

constexpr int16_t kW = 90, kH = 70;

uint32_t pattern(int32_t x, int32_t y, uint32_t seed) {
  return (static_cast<uint32_t>(x * 7 + y * 13) * 2654435761u ^ seed * 40503u) & 0x00FFFFFF;
}

// What is compared of one item: its place, name, note, address, flags, attributes and colour
// pixels.
struct ItemState {
  std::string name;
  int16_t kind = 0;
  int16_t depth = 0;
  int16_t method = 0;
  int32_t opacity = 0;
  ShortRect bounds{};
  bool hidden = false;
  bool has_mask = false;
  bool mask_enabled = false;
  std::string note;
  std::string link;
  uint32_t flags = 0;
  int16_t depth_method = 0;
  std::vector<uint32_t> pixels;
  bool operator==(const ItemState& o) const {
    return name == o.name && mask_enabled == o.mask_enabled && note == o.note && link == o.link && flags == o.flags &&
           depth_method == o.depth_method && kind == o.kind && depth == o.depth && method == o.method && opacity == o.opacity &&
           bounds.top == o.bounds.top && bounds.left == o.bounds.left && bounds.bottom == o.bounds.bottom &&
           bounds.right == o.bounds.right && hidden == o.hidden && has_mask == o.has_mask && pixels == o.pixels;
  }
};

std::vector<uint32_t> pixels_of(picture* p) {
  const ShortRect& b = p->bounds;
  const int16_t w = static_cast<int16_t>(b.right - b.left);
  std::vector<uint32_t> out, row(static_cast<size_t>(std::max<int16_t>(w, 0)));
  for (int16_t y = b.top; y < b.bottom; ++y) {
    p->plane_database(plane_colour)->pb_get_extended(static_cast<int16_t>(y - p->origin_v),
                                                     static_cast<int16_t>(b.left - p->origin_h), w, row.data());
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

void collect(ListNode& children, int16_t depth, std::vector<ItemState>& out) {
  for (ListNode* n = children.next; n && n != &children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    ItemState s;
    s.name = item->name;
    s.kind = item->kind;
    s.depth = depth;
    s.hidden = (item->flags & kItemHidden) != 0;
    s.has_mask = item->layer_mask != nullptr;
    s.mask_enabled = item->layer_mask && item->layer_mask->enabled;
    s.note = item->note;
    s.link = item->link_text;
    s.flags = item->flags;
    s.bounds = item->bounds;
    if (auto* l = dynamic_cast<layer*>(item)) {
      s.method = l->composite_method;
      s.opacity = l->attributes.opacity;
      s.depth_method = l->depth_composite_method;
      s.pixels = pixels_of(l);
    }
    out.push_back(s);
    if (auto* g = dynamic_cast<cruiser_group*>(item)) collect(g->children, static_cast<int16_t>(depth + 1), out);
  }
}

struct DocumentState {
  std::string name;
  std::vector<uint32_t> paper;
  std::vector<ItemState> items;
  // What the Layers palette highlights: the selected items, and the canvas row.
  std::vector<std::string> selected;
  bool canvas_selected = false;
};

void collect_selected(ListNode& children, std::vector<std::string>& out) {
  for (ListNode* n = children.next; n && n != &children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->selected) out.push_back(item->name);
    if (auto* g = dynamic_cast<cruiser_group*>(item)) collect_selected(g->children, out);
  }
}

DocumentState state_of(canvas* c) {
  DocumentState s;
  s.name = c->file_name;
  s.paper = pixels_of(c);
  collect(c->children, 0, s.items);
  collect_selected(c->children, s.selected);
  s.canvas_selected = c->selected != 0;
  return s;
}

layer* add_layer(canvas* c, const ShortRect& r, uint32_t seed, const std::string& name) {
  layer* l = create_layer_for_rect(c, r, 0xFF000000);
  if (!l) return nullptr;
  l->bounds = r;
  l->origin_h = static_cast<int16_t>(r.left - l->frame_h);
  l->origin_v = static_cast<int16_t>(r.top - l->frame_v);
  l->name = name;
  l->tree_level = 1;
  const int16_t w = static_cast<int16_t>(r.right - r.left);
  std::vector<uint32_t> row(static_cast<size_t>(w));
  for (int16_t y = r.top; y < r.bottom; ++y) {
    for (int16_t x = r.left; x < r.right; ++x) row[static_cast<size_t>(x - r.left)] = pattern(x, y, seed);
    l->plane_database(plane_colour)->pb_put(static_cast<int16_t>(y - l->origin_v),
                                            static_cast<int16_t>(r.left - l->origin_h), w, row.data());
  }
  return l;
}

// The document of the test, saved at the path; its state as it was saved.
bool make_and_save(const std::string& path, DocumentState* saved) {
  canvas* c = create_canvas(kH, kW, path, 0x00FFFFFF, false);
  if (!c) return false;
  std::vector<uint32_t> row(kW);
  for (int16_t y = 0; y < kH; ++y) {
    for (int16_t x = 0; x < kW; ++x) row[static_cast<size_t>(x)] = pattern(x, y, 1);
    c->plane_database(plane_colour)->pb_put(y, 0, kW, row.data());
  }
  layer* bottom = add_layer(c, ShortRect{4, 4, 40, 60}, 2, "Bottom");
  cruiser_group* group = create_layer_group();
  layer* inside = add_layer(c, ShortRect{10, 20, 50, 80}, 3, "Inside");
  layer* top = add_layer(c, ShortRect{30, 5, 69, 89}, 4, "Top");
  if (!bottom || !group || !inside || !top) return false;
  group->name = "Group";
  c->append_child(bottom);
  c->append_child(group);
  group->append_child(inside);
  c->append_child(top);
  recompute_group_bounds(group);
  bottom->attributes.opacity = 0x8000;
  inside->composite_method = 7;
  inside->attributes.opacity = 0x4000;
  top->composite_method = 3;
  top->flags |= kItemHidden;
  if (!create_layer_mask(top, top->bounds, c->bounds, 200)) return false;
  top->layer_mask->enabled = 0;  // switched off in the Channels palette
  bottom->flags |= kItemLocked;
  bottom->set_note("Wash under the sky");
  bottom->depth_composite_method = 2;
  inside->link_text = "https://example.org/inside";
  inside->flags |= kItemMapArea | kItemMapOval;
  group->link_text = "https://example.org/group";
  c->set_current_layer(inside);
  c->file_info->SetType(kDocFileNative);
  *saved = state_of(c);
  const bool ok = save_document(c, 1, false, false, false) == kSaveWritten;
  release_cruiser(c);
  return ok;
}

class DocumentFiles : public ProgramRun {
 protected:
  // The artist has been still a while: the copies a round asks for now are taken.
  static void as_after_a_still_moment() {
    last_artist_input_ticks() = tbx_ticks_since_start() - kIdleWorkDueTicks - 1;
  }
  // A run killed after the library had listed a copy of the test's document, saved under the
  // name in the recovery folder; `also` runs in it once the copy is made. False when the copy
  // could not be made.
  bool run_killed_with_a_copy(const std::string& name, std::string* folder, std::string* copy, DocumentState* saved,
                              const std::function<void()>& also = {}) {
    bool made = false;
    Ticker::start(300, [&] {
      HWND main = main_window();
      if (!main || made) return;
      made = true;
      *folder = recovery_folder();
      *copy = *folder + "/" + name;
      if (folder->empty() || !make_and_save(*copy, saved)) copy->clear();
      else if (also) also();
      close_all_documents(false);
      PostMessageA(main, WM_CLOSE, 0, 0);
    });
    run("");
    Ticker::stop();
    return made && !copy->empty() && leave_listed_as_killed(*folder, {*copy});
  }
  // The next start: the offer of the copies answered Yes; `look` is given the current document
  // once the program is up and idle (null when none came), then everything closes. False when the
  // program never came up.
  bool start_and_take_the_offer(const std::function<void(canvas*)>& look) {
    bool done = false;
    int ticks = 0;
    plat::message_box_answers().clear();
    plat::message_box_answers().push(IDYES);
    Ticker::start(300, [&] {
      HWND main = main_window();
      if (!main || done) return;
      canvas* c = current_canvas;
      if (!c && ++ticks < 50) return;  // the question comes once the program is up and idle
      done = true;
      look(c);
      close_all_documents(false);
      PostMessageA(main, WM_CLOSE, 0, 0);
    });
    run("");
    Ticker::stop();
    return done;
  }
};

TEST_F(DocumentFiles, ASavedDocumentOpensFromTheCommandLineAndFromFileOpenAsItWasSaved) {
  const std::string folder = e2e::fresh_folder("document-files");
  const std::string path = folder + "/layers.rif";
  std::remove(path.c_str());

  DocumentState saved;
  bool made = false;
  run_until_up([&](HWND) { made = make_and_save(path, &saved); });
  ASSERT_TRUE(made);
  ASSERT_TRUE(std::filesystem::exists(path));
  ASSERT_EQ(saved.items.size(), 4u);

  // The next run opens it from its command line, then a copy of it through File > Open (the same
  // file again would only bring its window to the front).
  const std::string copy = folder + "/layers copy.rif";
  std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
  DocumentState from_command_line, from_dialog;
  bool opened = false, opened_again = false;
  forget_window_classes();
  run_loop_flags() = RunLoopFlags{};
  reset_command_line_document();  // as a new process has it
  bool up = false;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || up) return;
    up = true;
    if (current_canvas) {
      opened = true;
      from_command_line = state_of(current_canvas);
    }
    canvas* first = current_canvas;
    tbxtest_push_file_answer(1, copy.c_str());
    file_open_command();
    if (current_canvas && current_canvas != first) {
      opened_again = true;
      from_dialog = state_of(current_canvas);
    }
    tbxtest_clear_answers();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  // Quitting asks nothing: neither document was changed.
  run(("\"" + path + "\"").c_str());
  Ticker::stop();
  forget_window_classes();
  run_loop_flags() = RunLoopFlags{};

  ASSERT_TRUE(opened);
  EXPECT_EQ(from_command_line.name, "layers.rif");
  EXPECT_EQ(from_command_line.paper, saved.paper);
  ASSERT_EQ(from_command_line.items.size(), saved.items.size());
  for (size_t i = 0; i < saved.items.size(); ++i) EXPECT_TRUE(from_command_line.items[i] == saved.items[i]) << saved.items[i].name;
  // The current layer comes back as the only highlighted row.
  ASSERT_EQ(saved.selected, std::vector<std::string>{"Inside"});
  EXPECT_FALSE(saved.canvas_selected);
  EXPECT_EQ(from_command_line.selected, saved.selected);
  EXPECT_FALSE(from_command_line.canvas_selected);
  ASSERT_TRUE(opened_again);
  EXPECT_EQ(from_dialog.name, "layers copy.rif");
  EXPECT_EQ(from_dialog.paper, saved.paper);
  ASSERT_EQ(from_dialog.items.size(), saved.items.size());
  for (size_t i = 0; i < saved.items.size(); ++i) EXPECT_TRUE(from_dialog.items[i] == saved.items[i]) << saved.items[i].name;
  EXPECT_EQ(from_dialog.selected, saved.selected);
  EXPECT_FALSE(from_dialog.canvas_selected);
}

// The document's default address and its switch, set in Get Info, and a text layer's address,
// typed in Layer Attributes, saved with File > Save, come back when the file is opened again.
TEST_F(DocumentFiles, TheImageMapSettingsSetInTheDialogsComeBackAfterSaving) {
  const std::string folder = e2e::fresh_folder("image-map-settings");
  const std::string path = folder + "/mapped.rif";
  std::remove(path.c_str());
  constexpr int16_t kOk = 1, kWriteDefault = 5, kAddressLabel = 14;
  DocumentState saved;
  bool made = false, set = false, reopened = false, switch_back = false;
  std::string address_back, text_address_set, text_address_back;
  run_until_up([&](HWND) {
    made = make_and_save(path, &saved);
    tbxtest_push_file_answer(1, path.c_str());
    file_open_command();
    canvas* c = current_canvas;
    if (!made || !c) return;
    tbxtest_push_answer(kWriteDefault);
    tbxtest_push_text_answer(kOk, "https://example.org/home");
    e2e::command("MenuFile|Get_Info");
    set = (c->flags & kItemCanvasAttribute) && c->link_text == "https://example.org/home";
    text_cruiser* t = create_text_layer(12 * 65536, 20 * 65536, c, &c->view.viewTransform);
    if (!t) return;
    std::strcpy(t->text_record->requested_text, "Harbour");
    t->text_record->retype_text();
    layout_text_layer(t);
    t->tree_level = 1;
    c->append_child(t);
    c->set_current_layer(t);
    tbxtest_push_answer(kAddressLabel);
    tbxtest_push_text_answer(kOk, "https://example.org/harbour");
    e2e::command("MenuLayers|Layer_Attributes");
    text_address_set = t->link_text;
    save_current_document(true, true, true);
    close_all_documents(false);
    tbxtest_push_file_answer(1, path.c_str());
    file_open_command();
    if ((c = current_canvas)) {
      reopened = true;
      switch_back = (c->flags & kItemCanvasAttribute) != 0;
      address_back = c->link_text;
      for (ListNode* n = c->children.next; n && n != &c->children; n = n->next)
        if (cruiser* item = cruiser::from_link(n); item->kind == kind_text) text_address_back = item->link_text;
    }
    tbxtest_clear_answers();
  });
  ASSERT_TRUE(made);
  ASSERT_TRUE(set);
  ASSERT_TRUE(reopened);
  EXPECT_TRUE(switch_back);
  EXPECT_EQ(address_back, "https://example.org/home");
  ASSERT_EQ(text_address_set, "https://example.org/harbour");
  EXPECT_EQ(text_address_back, "https://example.org/harbour");
}

size_t open_document_count() {
  size_t n = 0;
  for (ListNode* d = document_list().next; d && d != &document_list(); d = d->next) ++n;
  return n;
}

// Names with letters outside ASCII go through the file dialogs, the reader and the writer as the
// person typed them: the document opens under its own name with every layer, opening it again
// only brings its window forward, and Save As writes the very name that was chosen.
TEST_F(DocumentFiles, AnAccentedNameOpensOnceUnderItsOwnNameAndSavesAsItWasTyped) {
  const std::string folder = e2e::fresh_folder("accented \xC3\xA9tudes");
  const std::string path = folder + "/caf\xC3\xA9 d\xC3\xA9j\xC3\xA0.rif";
  const std::string saved_as = folder + "/gr\xC3\xBC\xC3\x9F.rif";
  DocumentState saved, opened;
  bool made = false;
  canvas *first = nullptr, *again = nullptr;
  size_t documents_first = 0, documents_again = 0;
  std::string full_path, folder_path, after_save;
  run_until_up([&](HWND) {
    made = make_and_save(path, &saved);
    tbxtest_push_file_answer(1, path.c_str());
    file_open_command();
    first = current_canvas;
    documents_first = open_document_count();
    if (first) {
      opened = state_of(first);
      full_path = first->full_path();
      folder_path = first->folder_path();
    }
    tbxtest_push_file_answer(1, path.c_str());
    file_open_command();
    again = current_canvas;
    documents_again = open_document_count();
    tbxtest_push_file_answer(1, saved_as.c_str());
    save_as_command();
    if (current_canvas) after_save = current_canvas->file_name;
    tbxtest_clear_answers();
  });
  ASSERT_TRUE(made);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(opened.name, "caf\xC3\xA9 d\xC3\xA9j\xC3\xA0.rif");
  EXPECT_EQ(full_path, path);
  EXPECT_EQ(folder_path, folder + "/");
  ASSERT_EQ(opened.items.size(), saved.items.size());
  for (size_t i = 0; i < saved.items.size(); ++i) EXPECT_TRUE(opened.items[i] == saved.items[i]) << saved.items[i].name;
  EXPECT_EQ(again, first);
  EXPECT_EQ(documents_again, documents_first);
  EXPECT_EQ(after_save, "gr\xC3\xBC\xC3\x9F.rif");
  EXPECT_TRUE(std::filesystem::exists(saved_as));
  size_t files = 0;
  std::string names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) {
      ++files;
      names += entry.path().filename().string() + "; ";
    }
  EXPECT_EQ(files, 2u) << names;  // the two documents, nothing under another name
}

// Revert lets go of the layers only when the file is there to read them back from: with the file
// moved away the document stays as it was, changed, and the message names the file; once the
// file is back, Revert brings the saved layers back.
TEST_F(DocumentFiles, RevertWithTheFileGoneKeepsTheWorkAndSaysSo) {
  const std::string folder = e2e::fresh_folder("revert-gone");
  const std::string path = folder + "/kept.rif";
  const std::string away = folder + "/elsewhere.rif";
  DocumentState saved, edited, after_failed, after_revert;
  bool made = false, changed_after_failed = false, changed_after_revert = true;
  canvas *opened = nullptr, *after = nullptr;
  std::vector<std::wstring> messages;
  run_until_up([&](HWND) {
    made = make_and_save(path, &saved);
    tbxtest_push_file_answer(1, path.c_str());
    file_open_command();
    tbxtest_clear_answers();
    opened = current_canvas;
    if (!made || !opened || list_head_empty(opened->children)) return;
    cruiser::from_link(opened->children.next)->name = "Renamed since";
    set_document_changed(opened->document_changed, true);
    edited = state_of(opened);
    std::filesystem::rename(path, away);
    plat::message_box_answers().clear();
    plat::message_box_answers().push(IDOK);
    revert_document(true);
    for (const auto& box : plat::message_box_answers().shown()) messages.push_back(box.text);
    plat::message_box_answers().clear();
    after = current_canvas;
    if (after) {
      after_failed = state_of(after);
      changed_after_failed = after->document_changed.changed != 0;
    }
    std::filesystem::rename(away, path);
    revert_document(true);
    if (current_canvas) {
      after_revert = state_of(current_canvas);
      changed_after_revert = current_canvas->document_changed.changed != 0;
      close_current_document(false);
    }
  });
  ASSERT_TRUE(made);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(after, opened);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(L"kept.rif"), std::wstring::npos) << messages[0];
  EXPECT_NE(messages[0].find(L"could not be opened"), std::wstring::npos) << messages[0];
  ASSERT_EQ(after_failed.items.size(), edited.items.size());
  for (size_t i = 0; i < edited.items.size(); ++i) EXPECT_TRUE(after_failed.items[i] == edited.items[i]) << edited.items[i].name;
  EXPECT_TRUE(changed_after_failed);
  ASSERT_EQ(after_revert.items.size(), saved.items.size());
  for (size_t i = 0; i < saved.items.size(); ++i) EXPECT_TRUE(after_revert.items[i] == saved.items[i]) << saved.items[i].name;
  EXPECT_FALSE(changed_after_revert);
}

// A document that still holds paths of an earlier version, opened from the command line: the
// question whether to convert them comes while the program starts, and either answer opens the
// document in its window, with the paths as shape layers or without them.
TEST_F(DocumentFiles, ACommandLineDocumentWithOldPathsOpensWhicheverTheAnswer) {
  const std::string folder = e2e::fresh_folder("old-paths");
  const std::string path = folder + "/paths.rif";
  std::remove(path.c_str());
  bool made = false;
  run_until_up([&](HWND) {
    ListHead paths;
    list_head_init(paths);
    auto* f = new Frisket;
    f->flags = kFrisketWinding | kFrisketMarked;
    for (auto [h, v] : {std::pair{2, 2}, {30, 2}, {30, 20}, {2, 20}, {2, 2}}) f->points.push_back(FrisketPoint{h << 16, v << 16});
    f->last_point = 4;
    list_append(paths, f->link);
    std::ofstream out(path, std::ios::binary);
    out << testkit::older_file_with_canvas_paths(kH, kW, paths);
    made = static_cast<bool>(out);
    free_frisket_list(paths);
  });
  ASSERT_TRUE(made);

  struct Case {
    int16_t answer;
    size_t shapes;
  };
  for (const Case& k : {Case{1, 1}, Case{2, 0}}) {
    SCOPED_TRACE(k.answer);
    forget_window_classes();
    run_loop_flags() = RunLoopFlags{};
    reset_command_line_document();
    tbxtest_clear_answers();
    tbxtest_clear_shown_dialogs();
    tbxtest_push_answer(k.answer);
    bool opened = false, shown = false;
    size_t shapes = 0;
    int ticks = 0;
    Ticker::start(200, [&] {
      HWND main = main_window();
      if (!main) return;
      // The document's window may come a few ticks after the frame.
      canvas* c = current_canvas;
      BrslEditArea* area = c ? edit_area_of(c) : nullptr;
      BrslDocWindow* window = area ? area->GetDocWindow() : nullptr;
      if (!window && ++ticks < 50) return;
      opened = c && c->file_name == "paths.rif";
      shown = window != nullptr;
      if (c)
        for (ListNode* n = c->children.next; n && n != &c->children; n = n->next) shapes += cruiser::from_link(n)->kind == kind_shape;
      quit_saving_nothing(main, 2);
    });
    run(("\"" + path + "\"").c_str());
    Ticker::stop();
    forget_window_classes();
    run_loop_flags() = RunLoopFlags{};
    std::vector<int16_t> asked;
    for (const TbxShownDialog& d : tbxtest_shown_dialogs()) asked.push_back(d.id);
    EXPECT_EQ(asked.empty() ? 0 : asked.front(), 791);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(shown);
    EXPECT_EQ(shapes, k.shapes);
  }
}

// The colour pixels and the first mask channel's values of a canvas.
std::pair<std::vector<uint32_t>, std::vector<uint8_t>> pixels_and_alpha(canvas* c) {
  std::vector<uint32_t> pixels(size_t(c->width) * c->height);
  std::vector<uint8_t> alpha(pixels.size());
  MaskChannel* m = list_is_empty(&c->mask_channels) ? nullptr : reinterpret_cast<MaskChannel*>(c->mask_channels.next);
  for (int16_t y = 0; y < c->height; ++y) {
    c->plane_database(plane_colour)->pb_get(y, 0, c->width, pixels.data() + size_t(y) * c->width);
    if (m) m->mask_plane.database()->pb_get_mask_packed(y, 0, c->width, alpha.data() + size_t(y) * c->width, false);
  }
  for (uint32_t& v : pixels) v &= 0x00FFFFFF;
  return {pixels, m ? alpha : std::vector<uint8_t>{}};
}

TEST_F(DocumentFiles, ADocumentSavedAsTiffWithItsAlphaOpensThroughFileOpenAsItWasSaved) {
  const std::string folder = e2e::fresh_folder("tiff-files");
  const std::string path = folder + "/alpha.tif";
  std::remove(path.c_str());
  std::pair<std::vector<uint32_t>, std::vector<uint8_t>> saved, opened;
  int16_t written = -1;
  bool read_back = false;
  run_until_up([&](HWND) {
    canvas* c = create_canvas(kH, kW, path, 0x00FFFFFF, false);
    if (!c) return;
    std::vector<uint32_t> row(kW);
    for (int16_t y = 0; y < kH; ++y) {
      for (int16_t x = 0; x < kW; ++x) row[static_cast<size_t>(x)] = pattern(x, y, 5);
      c->plane_database(plane_colour)->pb_put(y, 0, kW, row.data());
    }
    MaskChannel* m = new_mask_channel(c, kH, kW);
    if (!m) return;
    std::vector<uint8_t> ramp(kW);
    for (int16_t y = 0; y < kH; ++y) {
      for (int16_t x = 0; x < kW; ++x) ramp[static_cast<size_t>(x)] = static_cast<uint8_t>(x * 2 + y);
      m->mask_plane.database()->pb_put_mask_packed(y, 0, kW, ramp.data());
    }
    c->file_info->SetType(kDocFileTiff);
    saved = pixels_and_alpha(c);
    written = save_document(c, 1, false, false, false);
    release_cruiser(c);
    canvas* before = current_canvas;
    tbxtest_push_file_answer(1, path.c_str());
    file_open_command();
    tbxtest_clear_answers();
    if (current_canvas && current_canvas != before) {
      read_back = true;
      opened = pixels_and_alpha(current_canvas);
    }
  });
  ASSERT_EQ(written, kSaveWritten);
  ASSERT_TRUE(read_back);
  EXPECT_EQ(opened.first, saved.first);
  ASSERT_EQ(opened.second.size(), saved.second.size());
  EXPECT_EQ(opened.second, saved.second);
}

// A GIF of four greys whose last one is the transparent colour, its left half transparent.
void write_half_transparent_gif(const std::string& path, int16_t w, int16_t h) {
  std::ofstream out(path, std::ios::binary);
  const std::vector<GifColour> greys{{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}};
  gif_write_screen(out, greys, 2, w, h, true, false, false);
  gif_write_graphic_control(out, 0, 0, 4, true);
  gif_write_image_descriptor(out, w, h, false);
  GifLzwEncoder encoder;
  GifImageDataWriter data(out, encoder, 2, w);
  std::vector<uint8_t> row(static_cast<size_t>(w));
  for (int16_t x = 0; x < w; ++x) row[static_cast<size_t>(x)] = x < w / 2 ? 3 : 1;
  for (int16_t y = 0; y < h; ++y) data.write_row(row.data(), y + 1 == h);
  gif_write_trailer(out);
}

TEST_F(DocumentFiles, ATransparentGifOpensWithItsTransparencyAsTheSelectionInForce) {
  const std::string folder = e2e::fresh_folder("gif-files");
  const std::string path = folder + "/half.gif";
  write_half_transparent_gif(path, 8, 6);
  bool opened = false, selected = false;
  uint32_t clear_mask = 0, painted_mask = 0xFF;
  run_until_up([&](HWND) {
    canvas* before = current_canvas;
    tbxtest_push_file_answer(1, path.c_str());
    file_open_command();
    tbxtest_clear_answers();
    canvas* c = current_canvas;
    if (!c || c == before) return;
    opened = true;
    // What the GIF options ask before they offer to write the transparency again.
    selected = canvas_has_selection(c, nullptr);
    clear_mask = c->plane_database(plane_colour)->GetPixel(2, 1) >> 24;
    painted_mask = c->plane_database(plane_colour)->GetPixel(2, 6) >> 24;
    close_current_document(false);
  });
  ASSERT_TRUE(opened);
  EXPECT_EQ(clear_mask, 0xFFu);
  EXPECT_EQ(painted_mask, 0u);
  EXPECT_TRUE(selected);
}

// A pen stroke across the document, its height shifted by `shift`.
void paint_stroke(double shift) {
  constexpr int kSamples = 32;
  for (int i = 0; i <= kSamples; ++i) {
    const double t = static_cast<double>(i) / kSamples;
    BrushSavePnt p{static_cast<int32_t>(std::lround((8 + 60 * t) * 65536)),
                   static_cast<int32_t>(std::lround((shift + 12 * std::sin(t * 6.283)) * 65536)), i * 2,
                   static_cast<int32_t>(std::lround((0.4 + 0.6 * std::sin(t * 3.1416)) * 65536)), 0, 0x4000, 0x10000, 0};
    if (i == 0)
      stroke_first_point(&p);
    else
      stroke_next_point(&p);
  }
  finish_stroke();
}

void use_a_round_brush() {
  current_brush_variant = default_brush_record();
  current_brush_variant.dab_type = brush::kDabCircular;
  current_brush_variant.pen_type = brush::kMethodOpacity;
  current_brush_variant.radius = 4.0f;
  current_brush_variant.profile = brush::kProfileCubic;
  current_brush_variant.advance = 0.2f;
  current_brush_variant.min_advance = 0.1f;
  brush_host_globals.painting_colour[0] = 0x00204090;
}

std::string colon_path(std::string path) {
  for (char& ch : path)
    if (ch == '/') ch = ':';
  return path;
}

std::vector<std::string> open_document_names() {
  std::vector<std::string> names;
  for (ListNode* n = document_list().next; n != &document_list(); n = n->next) names.push_back(document_of_link(n)->file_name);
  return names;
}

void close_documents_and_quit(HWND main) {
  while (current_canvas) close_current_document(false);
  PostMessageA(main, WM_CLOSE, 0, 0);
}

bool play_text(const std::string& text) {
  ScriptSession session;
  if (!compile_script_string(text, &session)) return false;
  PlaybackState state;
  return play_session(&session, &state);
}

TEST_F(DocumentFiles, ARecordedSessionThatCreatesDrawsSavesRevertsAndReopensPlaysBackTheSame) {
  const std::string folder = e2e::fresh_folder("recorded-session");
  const std::string path = folder + "/session.rif";
  std::remove(path.c_str());
  bool done = false, built = false, played = false;
  std::vector<uint32_t> saved_pixels, reverted_pixels, reopened_pixels, replayed_pixels;
  std::string printed, reopened_name, replayed_name;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || done) return;
    done = true;
    use_a_round_brush();
    if (build_brush(nullptr, nullptr) != kBuildOk) {
      PostMessageA(main, WM_CLOSE, 0, 0);
      return;
    }
    ScriptSession recording;
    recording.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording);
    // Create, draw, save; draw again and revert to the saved file; close; reopen.
    built = play_text("new width 80 height 60 resolution 72 width_unit 1 height_unit 1 resolution_unit 1 "
                      "paper_color red 255 green 255 blue 255\n") &&
            current_canvas != nullptr;
    if (built) {
      paint_stroke(20);
      // Save As through its dialog, answered with the file.
      tbxtest_push_file_answer(1, path.c_str());
      save_as_command();
      tbxtest_clear_answers();
      built = std::filesystem::exists(path) && current_canvas->file_name == "session.rif";
      saved_pixels = pixels_of(current_canvas);
      paint_stroke(40);
      revert_document(true);
      reverted_pixels = pixels_of(current_canvas);
      close_current_document(false);
      built = built && current_canvas == nullptr && play_text("open \"" + colon_path(path) + "\"\n") && current_canvas;
      if (built) {
        reopened_pixels = pixels_of(current_canvas);
        reopened_name = current_canvas->file_name;
      }
    }
    detach_recording_session(&recording);
    if (current_canvas) close_current_document(false);
    print_session(&recording, &printed);
    // The recording played back makes the file and the document again.
    std::remove(path.c_str());
    recording.read_position = 0;
    PlaybackState state;
    played = play_session(&recording, &state) && current_canvas != nullptr;
    if (played) {
      replayed_pixels = pixels_of(current_canvas);
      replayed_name = current_canvas->file_name;
      close_current_document(false);
    }
    clear_paint_target();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run("");
  Ticker::stop();
  ASSERT_TRUE(done);
  ASSERT_TRUE(built) << printed;
  EXPECT_NE(saved_pixels, std::vector<uint32_t>(saved_pixels.size(), saved_pixels.empty() ? 0 : saved_pixels[0]));
  EXPECT_EQ(reverted_pixels, saved_pixels);  // the second stroke is gone
  EXPECT_EQ(reopened_pixels, saved_pixels);
  EXPECT_EQ(reopened_name, "session.rif");
  // The recording holds every step, in order.
  for (const char* step : {"new_3 ", "save_as ", "revert", "close", "brisal5_open convert_paths 0 "})
    EXPECT_NE(printed.find(step), std::string::npos) << step << " in\n" << printed;
  EXPECT_LT(printed.find("save_as "), printed.find("revert"));
  EXPECT_LT(printed.find("revert"), printed.find("brisal5_open"));
  ASSERT_TRUE(played) << printed;
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(replayed_name, "session.rif");
  ASSERT_EQ(replayed_pixels.size(), saved_pixels.size());
  int worst = 0;
  for (size_t i = 0; i < saved_pixels.size(); ++i)
    for (int shift : {0, 8, 16})
      worst = std::max(worst, std::abs(int((saved_pixels[i] >> shift) & 0xFF) - int((replayed_pixels[i] >> shift) & 0xFF)));
  EXPECT_LE(worst, 2);
}

// A session recorded while a script plays (the background session always is) holds the file
// that a played "save_as" or "save_as_eps" wrote, so playing that session saves there again
// without asking, whether or not the document had a file before.
TEST_F(DocumentFiles, ASaveAsPlayedWhileRecordingIsRecordedWithItsFileAndReplaysWithoutAsking) {
  const std::string folder = e2e::fresh_folder("played-save-as");
  const std::string earlier = folder + "/earlier.rif";
  const struct {
    const char* what;
    std::string name;
    std::string before;  // script lines played between the new document and its save
    std::string save;    // the played save line, which the recording must hold as it stands
  } cases[] = {
      {"save_as", "played.rif", "", "save_as \"" + colon_path(folder + "/played.rif") + "\" type 1 flags 0\n"},
      {"save_as_eps", "played.eps", "",
       "save_as_eps \"" + colon_path(folder + "/played.eps") + "\" type 10 flags 0 flags2 0 spot_type 0\n"},
      {"save_as_eps of a document with a file", "played.eps",
       "save_as \"" + colon_path(earlier) + "\" type 1 flags 0\n",
       "save_as_eps \"" + colon_path(folder + "/played.eps") + "\" type 10 flags 0 flags2 0 spot_type 0\n"},
  };
  struct Result {
    bool saved = false, replayed = false, unasked = false;
    std::string printed, replayed_name;
  };
  std::vector<Result> results(std::size(cases));
  bool done = false;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || done) return;
    done = true;
    for (size_t i = 0; i < std::size(cases); ++i) {
      const auto& k = cases[i];
      Result& r = results[i];
      const std::string path = folder + "/" + k.name;
      std::remove(path.c_str());
      std::remove(earlier.c_str());
      ScriptSession recording;
      recording.flags = kSessionOpen | kSessionRecording;
      attach_recording_session(&recording);
      // A played save that asked for a name would take this cancel too.
      tbxtest_push_file_answer(2, "");
      r.saved = play_text("new width 40 height 30 resolution 72 width_unit 1 height_unit 1 resolution_unit 1 "
                          "paper_color red 255 green 255 blue 255\n" +
                          k.before + k.save) &&
                std::filesystem::exists(path);
      tbxtest_clear_answers();
      detach_recording_session(&recording);
      while (current_canvas) close_current_document(false);
      print_session(&recording, &r.printed);
      std::remove(path.c_str());
      std::remove(earlier.c_str());
      // A replay that asked for a name would take this cancel and save nothing.
      tbxtest_push_file_answer(2, "");
      recording.read_position = 0;
      PlaybackState state;
      r.replayed = play_session(&recording, &state) && std::filesystem::exists(path) && current_canvas != nullptr;
      r.unasked = tbxtest_pending_answers() == 1;
      tbxtest_clear_answers();
      if (current_canvas) r.replayed_name = current_canvas->file_name;
      while (current_canvas) close_current_document(false);
    }
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run("");
  Ticker::stop();
  ASSERT_TRUE(done);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const Result& r = results[i];
    EXPECT_TRUE(r.saved);
    if (!r.saved) continue;
    EXPECT_NE(r.printed.find(cases[i].save), std::string::npos) << r.printed;
    EXPECT_EQ(r.printed.find("\nsave\n"), std::string::npos) << r.printed;
    EXPECT_TRUE(r.unasked);
    EXPECT_TRUE(r.replayed) << r.printed;
    EXPECT_EQ(r.replayed_name, cases[i].name);
  }
}

// A script that opens a file that is not there says which file, stops before its next record
// and leaves the open document as it was, whether the file's folder is there or gone too.
// A played "new_3" names its document as recorded, unless an open document has that name: an
// untitled document numbered alike in this run, made before the playback or after it, never
// shares its title with the played one.
TEST_F(DocumentFiles, APlayedNewDocumentNeverTakesTheNameOfAnOpenOne) {
  bool done = false;
  std::string made_first, played_over_it, ahead, played_ahead, made_after, played_free;
  std::vector<std::string> names;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || done) return;
    done = true;
    auto play_new_3 = [](const std::string& name) {
      return play_text("new_3 \"" + name + "\" width 40 height 30 resolution 72 width_unit 1 height_unit 1 "
                       "resolution_unit 1 paper_color red 255 green 255 blue 255 movie 0 frames 1\n") &&
             current_canvas ? current_canvas->file_name : std::string("(not played)");
    };
    auto make_new = [] {
      return new_document(40, 30, 72, 1, 1, 1, 0xFFFFFF, 0, std::string()) && current_canvas
                 ? current_canvas->file_name : std::string("(not made)");
    };
    made_first = make_new();
    played_over_it = play_new_3(made_first);
    // The played document is made under the counter's next number and renamed to the one after,
    // which the next untitled document would get.
    ahead = "Untitled-" + std::to_string(untitled_counter() + 1);
    played_ahead = play_new_3(ahead);
    made_after = make_new();
    played_free = play_new_3("Portrait");
    names = open_document_names();
    close_documents_and_quit(main);
  });
  run("");
  Ticker::stop();
  ASSERT_TRUE(done);
  EXPECT_EQ(made_first.rfind("Untitled-", 0), 0u) << made_first;
  EXPECT_NE(played_over_it, made_first);
  EXPECT_EQ(played_over_it.rfind("Untitled-", 0), 0u) << played_over_it;
  EXPECT_EQ(played_ahead, ahead) << "kept as recorded";
  EXPECT_NE(made_after, played_ahead);
  EXPECT_EQ(played_free, "Portrait");
  ASSERT_EQ(names.size(), 5u);
  std::sort(names.begin(), names.end());
  std::string listed;
  for (const std::string& n : names) listed += n + "; ";
  EXPECT_TRUE(std::adjacent_find(names.begin(), names.end()) == names.end()) << "two documents share a name: " << listed;
}

// A script whose new document could not take its recorded name, because the person's own
// document of that name is open, goes back to the document it made and closes it there: the
// person's document stays open.
TEST_F(DocumentFiles, APlayedScriptThatNamesItsNewDocumentLeavesTheOpenOneOfThatNameAlone) {
  bool done = false, played = false;
  std::string mine;
  std::vector<std::string> names;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || done) return;
    done = true;
    mine = new_document(40, 30, 72, 1, 1, 1, 0xFFFFFF, 0, std::string()) && current_canvas
               ? current_canvas->file_name : std::string("(not made)");
    const std::string size = " width 40 height 30 resolution 72 width_unit 1 height_unit 1 resolution_unit 1 "
                             "paper_color red 255 green 255 blue 255 movie 0 frames 1\n";
    played = play_text("new_3 \"" + mine + "\"" + size + "new_3 \"Other\"" + size + "change_file \"" + mine +
                       "\"\nclose\n");
    names = open_document_names();
    close_documents_and_quit(main);
  });
  run("");
  Ticker::stop();
  ASSERT_TRUE(done);
  EXPECT_TRUE(played);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Other", mine}));
}

TEST_F(DocumentFiles, AScriptOpeningAMissingFileSaysWhichAndStopsWithTheDocumentKept) {
  const std::string folder = e2e::fresh_folder("missing-open");
  const struct {
    const char* what;
    std::string path;
  } cases[] = {{"no such file", folder + "/gone.rif"}, {"no such folder", folder + "/nowhere/gone.rif"}};
  bool done = false;
  std::vector<std::wstring> said(2);
  std::vector<bool> played(2, true), kept(2, false);
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || done) return;
    done = true;
    for (size_t i = 0; i < 2; ++i) {
      play_text("new width 40 height 30 resolution 72 width_unit 1 height_unit 1 resolution_unit 1 "
                "paper_color red 255 green 255 blue 255\n");
      canvas* before = current_canvas;
      plat::message_box_answers().clear();
      plat::message_box_answers().push(IDOK);
      played[i] = play_text("open \"" + colon_path(cases[i].path) + "\"\n"
                            "new width 50 height 50 resolution 72 width_unit 1 height_unit 1 resolution_unit 1 "
                            "paper_color red 0 green 0 blue 0\n");
      for (const plat::MessageBoxRecord& box : plat::message_box_answers().shown()) said[i] += box.text;
      plat::message_box_answers().clear();
      kept[i] = before && current_canvas == before;
      while (current_canvas) close_current_document(false);
    }
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run("");
  Ticker::stop();
  ASSERT_TRUE(done);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_FALSE(played[i]);
    EXPECT_NE(said[i].find(L"gone.rif"), std::wstring::npos);
    EXPECT_TRUE(kept[i]);
  }
}

TEST_F(DocumentFiles, QuittingAsksToSaveAChangedDocumentAndACancelKeepsTheProgramRunning) {
  bool done = false, refused = false, still_open = false;
  std::vector<int16_t> asked;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || done) return;
    done = true;
    if (!play_text("new width 20 height 20 resolution 72 width_unit 1 height_unit 1 resolution_unit 1 "
                   "paper_color red 255 green 255 blue 255\n") ||
        !current_canvas) {
      PostMessageA(main, WM_CLOSE, 0, 0);
      return;
    }
    set_document_changed(current_canvas->document_changed, true);
    tbxtest_clear_shown_dialogs();
    tbxtest_push_answer(2);  // Cancel
    refused = !request_quit();
    still_open = current_canvas != nullptr;
    tbxtest_push_answer(3);  // Don't Save
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run("");
  Ticker::stop();
  for (const TbxShownDialog& d : tbxtest_shown_dialogs()) asked.push_back(d.id);
  ASSERT_TRUE(done);
  EXPECT_TRUE(refused);
  EXPECT_TRUE(still_open);
  EXPECT_EQ(asked, (std::vector<int16_t>{210, 210}));
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  EXPECT_EQ(current_canvas, nullptr);
}

// A quit nobody is there to answer (a quit signal, the display gone) asks nothing: the changed
// document is kept as a recovery copy in the native format and the program quits.
TEST_F(DocumentFiles, AnUnattendedQuitKeepsAChangedDocumentAsARecoveryCopyWithoutAsking) {
  bool done = false, quit = false, still_open = true;
  std::string folder;
  std::vector<std::filesystem::path> before;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || done) return;
    done = true;
    folder = recovery_folder();
    if (!folder.empty())
      for (const auto& entry : std::filesystem::directory_iterator(folder)) before.push_back(entry.path());
    if (play_text("new width 20 height 20 resolution 72 width_unit 1 height_unit 1 resolution_unit 1 "
                  "paper_color red 255 green 255 blue 255\n") &&
        current_canvas) {
      set_document_changed(current_canvas->document_changed, true);
      tbxtest_clear_shown_dialogs();
      quit = request_unattended_quit();
      still_open = current_canvas != nullptr;
    }
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run("");
  Ticker::stop();
  ASSERT_TRUE(done);
  EXPECT_TRUE(quit);
  EXPECT_FALSE(still_open);
  EXPECT_TRUE(tbxtest_shown_dialogs().empty()) << "nobody is asked";
  ASSERT_FALSE(folder.empty());
  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".RIF" && std::find(before.begin(), before.end(), entry.path()) == before.end())
      copies.push_back(entry.path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_GT(std::filesystem::file_size(copies[0]), 0u);
  // The recovery library keeps it listed for the next start.
  rcv::RecoveryState after;
  ASSERT_TRUE(rcv::read_state_file(folder + "/" + rcv::kStateFileName, &after));
  EXPECT_FALSE(after.runEnded);
  EXPECT_EQ(after.copies, std::vector<std::string>{copies[0].string()});
  std::filesystem::remove(copies[0]);
}

// A recovery copy the library hands back at the start is the artist's unsaved work, not a file of
// the recovery folder: a plain Save asks where to save it, it keeps the copy's own name, it is
// not listed among the recent files, and the copy stays where it was.
TEST_F(DocumentFiles, AReopenedRecoveryCopyIsUnsavedWorkThatSaveAsksWhereToPut) {
  std::string folder, copy;
  DocumentState saved;
  ASSERT_TRUE(run_killed_with_a_copy("Sea7C01.RIF", &folder, &copy, &saved));
  bool listed = true, still_there = false;
  std::string name, in_folder, question;
  uint8_t has_file = 1, changed = 0;
  DocumentState reopened;
  ASSERT_TRUE(start_and_take_the_offer([&](canvas* c) {
    if (c) {
      reopened = state_of(c);
      name = c->file_name;
      in_folder = c->folder_path();
      has_file = c->has_file;
      changed = c->document_changed.changed;
      listed = find_recent_file(utf8_to_w(copy)) >= 0;
    }
    if (!plat::message_box_answers().shown().empty())
      question = plat::to_utf8(plat::message_box_answers().shown()[0].text);
    still_there = std::filesystem::exists(copy);
  }));
  EXPECT_NE(question.find("Recovery copies of the changed documents (1)"), std::string::npos) << question;
  EXPECT_EQ(reopened.paper, saved.paper) << "the work itself comes back";
  EXPECT_EQ(reopened.items.size(), saved.items.size());
  EXPECT_EQ(name, "Sea7C01.RIF") << "named as the copy's file, with nothing added";
  EXPECT_EQ(has_file, 0) << "a plain Save must ask where to save";
  EXPECT_NE(changed, 0) << "closing it asks to save the work";
  EXPECT_EQ(in_folder.find(folder), std::string::npos) << in_folder;
  EXPECT_FALSE(listed);
  EXPECT_TRUE(still_there);
  rcv::RecoveryState after;
  ASSERT_TRUE(rcv::read_state_file(folder + "/" + rcv::kStateFileName, &after));
  EXPECT_TRUE(after.copies.empty()) << "offered once";
}

// A copy brought back holds the work as it opens: the next round names it again instead of
// holding the program to save the same picture into the folder once more, and once the artist
// paints on, the round saves a copy of its own.
TEST_F(DocumentFiles, ABroughtBackCopyStandsForItsDocumentUntilTheWorkChanges) {
  std::string folder, copy;
  DocumentState saved;
  ASSERT_TRUE(run_killed_with_a_copy("Dunes3B2.RIF", &folder, &copy, &saved));
  std::vector<std::string> unchanged, changed;
  size_t files_after_first_round = 0;
  auto files_in_folder = [&] {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) n += entry.path().extension() == ".RIF";
    return n;
  };
  ASSERT_TRUE(start_and_take_the_offer([&](canvas* c) {
    if (!c) return;
    std::vector<uint8_t> record(kRecoveryRecordBytes, 0);
    as_after_a_still_moment();
    if (recovery_notification(kRecoveryWriteCopies, record.data()) == 1) unchanged = copies_in_record(record);
    files_after_first_round = files_in_folder();
    set_document_changed(c->document_changed, true);
    as_after_a_still_moment();
    if (recovery_notification(kRecoveryWriteCopies, record.data()) == 1) changed = copies_in_record(record);
  }));
  EXPECT_EQ(unchanged, std::vector<std::string>{copy});
  EXPECT_EQ(files_after_first_round, 1u) << "the brought-back copy alone: nothing saved again";
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_NE(changed[0], copy);
}

// The copy a round takes is named for the recovery folder; brought back after a kill, the work has
// its own name again, and the folder of its file (a document never saved lies where new ones
// lie), so that the artist knows which picture it is and Save offers its place. Save still asks.
TEST_F(DocumentFiles, AKilledDocumentComesBackUnderItsOwnNameAndFolder) {
  const std::string saved_folder = e2e::fresh_folder("recovered-names");
  const std::string saved_path = saved_folder + "/Harbour at dusk.rif";
  DocumentState saved;
  struct Case {
    const char* what;
    bool from_file;
  };
  for (const Case& kase : {Case{"a saved picture", true}, Case{"a picture never saved", false}}) {
    SCOPED_TRACE(kase.what);
    bool made = false;
    std::string folder, name_at_the_kill, folder_at_the_kill;
    std::vector<uint8_t> record(kRecoveryRecordBytes, 0);
    Ticker::start(300, [&] {
      HWND main = main_window();
      if (!main || made) return;
      made = true;
      folder = recovery_folder();
      if (kase.from_file) {
        if (!make_and_save(saved_path, &saved)) return;
        tbxtest_push_file_answer(1, saved_path.c_str());
        file_open_command();
      } else {
        play_text("new width 20 height 20 resolution 72 width_unit 1 height_unit 1 resolution_unit 1 "
                  "paper_color red 255 green 255 blue 255\n");
      }
      if (!current_canvas) return;
      set_document_changed(current_canvas->document_changed, true);
      name_at_the_kill = current_canvas->file_name;
      folder_at_the_kill = current_canvas->folder_path();
      as_after_a_still_moment();
      if (recovery_notification(kRecoveryWriteCopies, record.data()) != 1) record.assign(record.size(), 0);
      close_all_documents(false);
      PostMessageA(main, WM_CLOSE, 0, 0);
    });
    run("");
    Ticker::stop();
    ASSERT_TRUE(made);
    const std::vector<std::string> copies = copies_in_record(record);
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_FALSE(name_at_the_kill.empty());
    EXPECT_EQ(std::filesystem::path(copies[0]).filename().string().find(name_at_the_kill), std::string::npos)
        << "the copy's own file is named for the folder";
    ASSERT_TRUE(leave_listed_as_killed(folder, copies));
    forget_window_classes();
    run_loop_flags() = RunLoopFlags{};
    std::string name, in_folder;
    std::wstring listed_as;
    uint8_t has_file = 1;
    ASSERT_TRUE(start_and_take_the_offer([&](canvas* c) {
      if (!c) return;
      name = c->file_name;
      in_folder = c->folder_path();
      has_file = c->has_file;
      // The Window menu lists the one open document under the name its window shows.
      wchar_t item[64] = {};
      GetUnicodeMenuString(menu_item_ref_by_name("MenuWindow|Window").menuId,
                           menu_bar_globals().window_menu_first_document_item, item, 64, 0);
      listed_as = item;
    }));
    EXPECT_EQ(name, name_at_the_kill);
    EXPECT_EQ(listed_as, utf8_to_w(name_at_the_kill)) << "the Window menu names it as its window does";
    if (kase.from_file) EXPECT_EQ(in_folder, folder_at_the_kill);
    else EXPECT_EQ(in_folder.find(folder), std::string::npos) << in_folder;
    EXPECT_EQ(has_file, 0) << "a plain Save must ask where to save";
    forget_window_classes();
    run_loop_flags() = RunLoopFlags{};
  }
  std::filesystem::remove(saved_path);
}

// A template opens as a new picture: the Window menu lists it under its new untitled name, as its
// window shows it, not under the template's file name.
TEST_F(DocumentFiles, AnOpenedTemplateIsListedInTheWindowMenuUnderItsNewName) {
  const std::string path = e2e::fresh_folder("template-names") + "/Harbour study.rif";
  bool made = false;
  std::string name;
  std::wstring listed_as;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || made) return;
    made = true;
    DocumentState saved;
    if (make_and_save(path, &saved) && open_template_file(path.c_str()) == 1 && current_canvas) {
      name = current_canvas->file_name;
      wchar_t item[64] = {};
      GetUnicodeMenuString(menu_item_ref_by_name("MenuWindow|Window").menuId,
                           menu_bar_globals().window_menu_first_document_item, item, 64, 0);
      listed_as = item;
    }
    close_all_documents(false);
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run("");
  Ticker::stop();
  ASSERT_TRUE(made);
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(name.find("Harbour"), std::string::npos) << name;
  EXPECT_EQ(listed_as, utf8_to_w(name));
  std::filesystem::remove(path);
}

// A round holds the program for seconds on a large picture: taken while a button is held it cuts
// into the stroke, and taken in the gap between two strokes the next one starts during it and
// comes out as a straight line. The copies wait for the artist to be still; the round comes again
// soon.
TEST_F(DocumentFiles, RecoveryCopiesWaitWhileAButtonIsHeldAndUntilTheArtistIsStill) {
  int step = 0;
  int held = -1, just_active = -1, still = -1, repainted = -1;
  std::vector<uint8_t> record(kRecoveryRecordBytes, 0), record_after_repaint(kRecoveryRecordBytes, 0);
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step) {
      case 0: {
        play_text("new width 20 height 20 resolution 72 width_unit 1 height_unit 1 resolution_unit 1 "
                  "paper_color red 255 green 255 blue 255\n");
        if (!current_canvas) return;
        set_document_changed(current_canvas->document_changed, true);
        // Held on the empty part of the frame, where a press starts nothing.
        RECT client{};
        GetClientRect(host_globals().clientWindow, &client);
        POINT at{client.right - 4, client.bottom - 4};
        ClientToScreen(host_globals().clientWindow, &at);
        desktop->input().at(plat::test::ms(10)).move_to(at).press(plat::test::Button::Left);
        break;
      }
      case 1:
        if (!(GetKeyState(VK_LBUTTON) & 0x8000)) return;
        as_after_a_still_moment();
        held = recovery_notification(kRecoveryWriteCopies, record.data());
        desktop->input().at(plat::test::ms(10)).release(plat::test::Button::Left);
        break;
      case 2:
        if (GetKeyState(VK_LBUTTON) & 0x8000) return;
        note_artist_input();
        just_active = recovery_notification(kRecoveryWriteCopies, record.data());
        as_after_a_still_moment();
        still = recovery_notification(kRecoveryWriteCopies, record.data());
        // A picture that redraws itself (a movie, drying paint, auto-painting) with nobody at
        // the pointer still gets its copies.
        if (BrslEditArea* area = current_canvas ? edit_area_of(current_canvas) : nullptr) {
          InvalidateRect(area->NativeWindow(), nullptr, FALSE);
          UpdateWindow(area->NativeWindow());
          repainted = recovery_notification(kRecoveryWriteCopies, record_after_repaint.data());
        }
        close_all_documents(false);
        PostMessageA(main, WM_CLOSE, 0, 0);
        break;
    }
    ++step;
  });
  run("");
  Ticker::stop();
  EXPECT_EQ(held, 0) << "no copy while a button is held";
  EXPECT_EQ(just_active, 0) << "no copy right after the artist's last move";
  ASSERT_EQ(still, 1);
  const std::vector<std::string> copies = copies_in_record(record);
  ASSERT_EQ(copies.size(), 1u);
  for (const std::string& copy : copies) std::filesystem::remove(copy);
  EXPECT_EQ(repainted, 1) << "a repaint is no artist at work";
  for (const std::string& copy : copies_in_record(record_after_repaint)) std::filesystem::remove(copy);
}

// A run killed while a movie was being painted: what the next start offers is the movie, with the
// frames its file kept and, at the frame being painted, the work of the last round, unsaved.
TEST_F(DocumentFiles, AMovieKilledWhilePaintedComesBackWithItsFramesAndThePaintedFrame) {
  constexpr uint32_t kRed = 0x00D02010, kGreen = 0x0010C020, kBlue = 0x001020E0;
  auto paint = [](canvas* c, uint32_t colour) {
    std::vector<uint32_t> row(static_cast<size_t>(c->width), colour);
    for (int16_t y = 0; y < c->height; ++y) c->plane_database(plane_colour)->pb_put(y, 0, c->width, row.data());
    set_document_changed(c->document_changed, true);
  };
  auto colour_of = [](picture* p) {
    uint32_t pixel = 0;
    if (p) p->plane_database(plane_colour)->pb_get(3, 4, 1, &pixel);
    return pixel & 0x00FFFFFF;
  };
  bool made = false;
  std::string folder, movie_path, file_at_the_kill;
  std::vector<uint8_t> record(kRecoveryRecordBytes, 0);
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || made) return;
    made = true;
    folder = recovery_folder();
    if (!folder.empty()) movie_path = (std::filesystem::path(folder).parent_path() / "Walk.frm").string();
    if (!folder.empty() && new_movie_document(3, 16, 12, 72.0, 1, 1, 1, 0x00FFFFFF, movie_path) && current_movie) {
      MovieRecord* movie = current_movie;
      paint(current_canvas, kRed);
      movie_go_to_frame(movie, 1, false);
      paint(current_canvas, kGreen);
      movie_go_to_frame(movie, 2, false);
      paint(current_canvas, kBlue);
      // A round while the artist works, and then the kill: the file is what the system holds.
      as_after_a_still_moment();
      if (recovery_notification(kRecoveryWriteCopies, record.data()) != 1) record.assign(record.size(), 0);
      std::ifstream in(movie_path, std::ios::binary);
      file_at_the_kill.assign(std::istreambuf_iterator<char>(in), {});
    }
    close_all_documents(false);
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run("");
  Ticker::stop();
  ASSERT_TRUE(made);
  ASSERT_FALSE(file_at_the_kill.empty());
  // Closing stored the painted frame; a killed run never did.
  {
    std::ofstream out(movie_path, std::ios::binary | std::ios::trunc);
    out << file_at_the_kill;
  }
  const std::vector<std::string> copies = copies_in_record(record);
  ASSERT_EQ(copies.size(), 1u);
  ASSERT_TRUE(leave_listed_as_killed(folder, copies));

  bool is_movie = false;
  std::string path;
  int16_t frame = -1;
  uint32_t frames = 0, painted = 0, before = 0;
  uint8_t changed = 0;
  ASSERT_TRUE(start_and_take_the_offer([&](canvas* c) {
    if (!c || !c->frame_stack) return;
    MovieRecord* movie = c->frame_stack;
    is_movie = true;
    path = movie->path;
    frame = movie->current_frame;
    frames = movie->header.frame_count;
    painted = colour_of(c);
    changed = c->document_changed.changed;
    before = colour_of(movie->slots[0].shown);  // the onion slot shows the frame before
  }));
  EXPECT_TRUE(is_movie) << "the copy came back as a picture of its own";
  EXPECT_EQ(path, movie_path);
  EXPECT_EQ(frames, 3u);
  EXPECT_EQ(frame, 2) << "at the frame being painted";
  EXPECT_EQ(painted, kBlue);
  EXPECT_EQ(before, kGreen);
  EXPECT_NE(changed, 0) << "the frame's work is unsaved";
  std::filesystem::remove(movie_path);
  for (const std::string& copy : copies) std::filesystem::remove(copy);
}

// A movie that cannot take its frame back (its file gone) leaves the copy to open as a picture of
// its own: the work is there either way.
TEST_F(DocumentFiles, ACopyWhoseMovieIsGoneComesBackAsAPictureOfItsOwn) {
  std::string folder, copy;
  DocumentState saved;
  ASSERT_TRUE(run_killed_with_a_copy("Gon7C01.RIF", &folder, &copy, &saved, [&] {
    std::ofstream(folder + "/Gon7C01.movie") << folder << "/../Gone.frm\n1\n";
  }));
  bool is_movie = true;
  DocumentState reopened;
  ASSERT_TRUE(start_and_take_the_offer([&](canvas* c) {
    if (!c) return;
    reopened = state_of(c);
    is_movie = c->frame_stack != nullptr;
  }));
  EXPECT_FALSE(is_movie);
  EXPECT_EQ(reopened.paper, saved.paper);
  std::filesystem::remove(copy);
  std::filesystem::remove(folder + "/Gon7C01.movie");
}

}  // namespace
