// Document files through the whole program: a document of several layers (different composite
// methods and opacities, a group, a layer mask) saved in one run, then opened in the next from
// the command line and, in the same run, again through File > Open with the file dialog
// answered; every layer comes back with its pixels, attributes and place in the stack.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame/app_services.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_bounds.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "document/tree/DocFileInfo.h"
#include "document/tree/layer.h"
#include "document/tree/MaskChannel.h"
#include "files/doc_file_types.h"
#include "files/file_commands.h"
#include "files/save_flow.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "selection/layer_masks.h"
#include "tbx_dialog_answers.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;

constexpr int16_t kW = 90, kH = 70;

uint32_t pattern(int32_t x, int32_t y, uint32_t seed) {
  return (static_cast<uint32_t>(x * 7 + y * 13) * 2654435761u ^ seed * 40503u) & 0x00FFFFFF;
}

// What is compared of one item: its place, name, attributes and colour pixels.
struct ItemState {
  std::string name;
  int16_t kind = 0;
  int16_t depth = 0;
  int16_t method = 0;
  int32_t opacity = 0;
  ShortRect bounds{};
  bool hidden = false;
  bool has_mask = false;
  std::vector<uint32_t> pixels;
  bool operator==(const ItemState& o) const {
    return name == o.name && kind == o.kind && depth == o.depth && method == o.method && opacity == o.opacity &&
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
    s.bounds = item->bounds;
    if (auto* l = dynamic_cast<layer*>(item)) {
      s.method = l->composite_method;
      s.opacity = l->attributes.opacity;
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
};

DocumentState state_of(canvas* c) {
  DocumentState s;
  s.name = c->file_name;
  s.paper = pixels_of(c);
  collect(c->children, 0, s.items);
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
  c->file_info->SetType(kDocFileNative);
  *saved = state_of(c);
  const bool ok = save_document(c, 1, false, false, false) == kSaveWritten;
  release_cruiser(c);
  return ok;
}

class DocumentFiles : public ProgramRun {};

TEST_F(DocumentFiles, ASavedDocumentOpensFromTheCommandLineAndFromFileOpenAsItWasSaved) {
  const std::string folder = e2e::private_runtime_folder() + "/document-files";
  std::filesystem::create_directories(folder);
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
  ASSERT_TRUE(opened_again);
  EXPECT_EQ(from_dialog.name, "layers copy.rif");
  EXPECT_EQ(from_dialog.paper, saved.paper);
  ASSERT_EQ(from_dialog.items.size(), saved.items.size());
  for (size_t i = 0; i < saved.items.size(); ++i) EXPECT_TRUE(from_dialog.items[i] == saved.items[i]) << saved.items[i].name;
}

}  // namespace
