#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/files/preference_fields.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/startup.h"
#include "paint/enhanced_brush_ghost.h"
#include "scoped_override.h"
#include "tbx_dialog_answers.h"
#include "tbx_event.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"
#include "color/CMDocument.h"
#include "content/contents_manager.h"
#include "document/tree/cruiser.h"
#include "document/tree/text_cruiser.h"
#include "text/TextRecord.h"
#include "text/text_palette.h"
#include "text/text_record.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "document/compositing/redraw.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/controls/BrslDocButton.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslWinEditArea.h"
#include "windows/view_settings.h"
#include "windows/window_faults.h"
#include "tbx_port.h"
#include "windows_fixture.h"
#include "bound_layer_list.h"
#include "document/layers/CFloThumbList.h"
#include "document/layers/current_layer.h"
#include "document/tree/cruiser_group.h"

namespace {

using windowstest::MdiDocuments;
using windowstest::released_canvases;
using windowstest::WindowsTest;

// A document window without a native window of its own.
struct PlainDocWindow : BrslDocWindow {
  using BrslDocWindow::BrslDocWindow;
  void Enable(bool) override {}
};

TEST(ViewTree, ChildrenGoWithTheirParentAndFindTheirWindow) {
  struct Noted : BrslView {
    explicit Noted(int* gone) : BrslView(LongRect{0, 0, 10, 10}), gone_(gone) {}
    ~Noted() override { ++*gone_; }
    int* gone_;
  };
  int gone = 0;
  auto* loose = new Noted(&gone);
  EXPECT_EQ(loose->GetTopWindow(), nullptr);  // not in a window yet
  auto* root = new PlainDocWindow(nullptr);
  root->AddChild(loose);
  auto* inner = new Noted(&gone);
  loose->AddChild(inner);
  EXPECT_EQ(inner->GetParent(), loose);
  EXPECT_EQ(inner->GetTopWindow(), root);
  EXPECT_EQ(inner->GetDocWindow(), root);
  EXPECT_EQ(root->GetRect().right, 0);  // no window: an empty rectangle
  delete root;
  EXPECT_EQ(gone, 2);
}

TEST_F(WindowsTest, AnOpenedDocumentShowsInItsWindowCurrentAndListed) {
  canvas* c = open(300, 200, "Portrait");
  ASSERT_NE(c->window, nullptr);
  BrslEditArea* area = c->window->GetEditArea();
  EXPECT_EQ(current_canvas, c);
  EXPECT_EQ(current_edit_area(), area);
  EXPECT_EQ(front_document_window(), c->window);
  EXPECT_EQ(edit_area_for_window(c->port), area);
  EXPECT_EQ(area->GetDocWindow(), c->window);
  EXPECT_TRUE(c->port->visible);
  EXPECT_TRUE(c->port->hilited);
  EXPECT_EQ(document_of_link(document_list().next), c);
  EXPECT_EQ(window_menu_documents(), std::vector<BrslEditArea*>{area});
  EXPECT_EQ(title_of(c), L"Portrait @ 100%");
  // The view lies inside the scroll bars' room and shows the image centred.
  const ShortRect& port = c->port->port.portRect;
  EXPECT_EQ(area->ViewRect().right, port.right - 15);
  EXPECT_EQ(area->ViewRect().bottom, port.bottom - 15);
  EXPECT_EQ(c->view.docCentre, (FixedPoint{150 << 16, 100 << 16}));
}

// After a change of the document's colour management the window's button shows the new state:
// its first picture while the document is managed, its second while it is not.
// A new document has no file yet: its path is the user's content folder and its default name,
// never the folder the program happens to run from.
TEST_F(WindowsTest, ANewDocumentLiesInTheUsersContentFolderUnderItsDefaultName) {
  ASSERT_TRUE(new_document(40, 30, 72.0, 1, 1, 1, 0xFFFFFFFFu, 0, ""));
  canvas* c = current_canvas;
  ASSERT_NE(c, nullptr);
  const std::string user_folder = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).StrGet();
  ASSERT_FALSE(user_folder.empty());
  EXPECT_NE(user_folder, ContentsManager::Instance()->GetFolderPath(kProgramContentFolder).StrGet());
  EXPECT_EQ(c->folder_path(), user_folder);
  EXPECT_EQ(c->file_name.rfind("Untitled-", 0), 0u) << c->file_name;
  EXPECT_EQ(c->full_path(), user_folder + c->file_name);
  EXPECT_EQ(c->has_file, 0);
}

TEST_F(WindowsTest, TheColourManagementButtonFollowsTheDocumentAfterAProfileRefresh) {
  canvas* c = open(300, 200, "Portrait");
  ASSERT_NE(c->colour_document, nullptr);
  BrslColorManagementButton* button = c->window->colorManagementButton;
  ASSERT_NE(button, nullptr);
  for (const bool managed : {true, false, true}) {
    c->colour_document->SetColorManaged(managed);
    c->refresh_after_profile_change();
    EXPECT_EQ(button->currentPicture, managed ? 0 : 1) << "managed " << managed;
  }
}

// Every desktop of the run gets the edit area's own child window, of the class the pointer's
// messages are handled by, over the view's rectangle and holding the edit area.
TEST_F(WindowsTest, TheEditAreaHasItsOwnChildWindowOverTheView) {
  for (int run = 0; run < 2; ++run) {
    if (run == 1) {
      close_all_documents(false);
      UnregisterClassA(kEditAreaWindowClass, nullptr);
    }
    canvas* c = open(300, 200, "Portrait");
    auto* area = static_cast<BrslWinEditArea*>(c->window->GetEditArea());
    HWND child = area->GetChildWindow();
    ASSERT_NE(child, nullptr) << "run " << run;
    char name[64] = {};
    GetClassNameA(child, name, sizeof name);
    EXPECT_STREQ(name, kEditAreaWindowClass);
    EXPECT_EQ(GetParent(child), tbx_get_native_window(c->port));
    EXPECT_EQ(reinterpret_cast<BrslWinEditArea*>(GetWindowLongA(child, kEditAreaObjectLong)), area);
    RECT r{};
    GetClientRect(child, &r);
    EXPECT_EQ(r.right, area->GetRect().right - area->GetRect().left);
    EXPECT_EQ(r.bottom, area->GetRect().bottom - area->GetRect().top);
  }
}

TEST_F(WindowsTest, ALargeImageOpensFittedAndALongNameShortened) {
  canvas* c = open(8000, 6000, "A very long name for a document of the studio.rif");
  EXPECT_LT(c->view.zoom, 0x10000);
  const ShortRect& port = c->port->port.portRect;
  EXPECT_LE((c->width * static_cast<int64_t>(c->view.zoom)) >> 16, port.right - 15);
  // A name longer than 25 characters keeps 11 at each end around "...".
  const std::wstring title = title_of(c);
  EXPECT_EQ(title.substr(0, title.find(L" @ ")), L"A very long... studio.rif");
}

TEST_F(WindowsTest, ClosingTheFrontDocumentMakesTheOneBehindItCurrent) {
  canvas* first = open(100, 100, "First");
  canvas* second = open(100, 100, "Second");
  EXPECT_EQ(current_canvas, second);
  EXPECT_FALSE(first->port->hilited);
  ASSERT_TRUE(second->window->Close(false));
  EXPECT_EQ(released_canvases, 1);
  EXPECT_EQ(current_canvas, first);
  EXPECT_TRUE(first->port->hilited);
  EXPECT_EQ(window_menu_documents().size(), 1u);
  EXPECT_EQ(document_of_link(document_list().next), first);
  EXPECT_EQ(document_list().next->next, &document_list());
  // A changed document asks first: Cancel keeps it, and so does a save that fails.
  first->document_changed.changed = 1;
  tbxtest_push_answer(kSaveChangesCancel);
  EXPECT_FALSE(close_all_documents(true));
  EXPECT_EQ(current_canvas, first);
  tbxtest_push_answer(kSaveChangesSave);
  tbxtest_push_file_answer(2, "");  // a document without a file asks where: cancelled
  EXPECT_FALSE(close_all_documents(true));
  EXPECT_EQ(current_canvas, first);
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  tbxtest_push_answer(kSaveChangesDontSave);
  EXPECT_TRUE(close_all_documents(true));
  EXPECT_EQ(current_canvas, nullptr);
  EXPECT_EQ(current_edit_area(), nullptr);
  EXPECT_EQ(released_canvases, 2);
  EXPECT_TRUE(list_head_empty(document_list()));
}

// The text palette shows the text layer current in the document brought to the front, as it does
// when a text layer is chosen in the Layers palette.
TEST_F(WindowsTest, BringingADocumentForwardShowsItsCurrentTextLayerInTheTextPalette) {
  const TextPaletteState saved = text_palette_state();
  canvas* first = open(200, 100, "First");
  text_cruiser* t = create_text_layer(20 << 16, 50 << 16, first, &first->view.viewTransform);
  ASSERT_NE(t, nullptr);
  if (!t->text_record->font) {
    release_cruiser(t);
    GTEST_SKIP() << "no font installed";
  }
  first->append_child(t);
  t->text_record->set_point_size(48.0f);
  t->text_record->set_justification(1);
  first->current_layer = t;
  t->selected = 1;
  open(100, 100, "Second");
  text_palette_state().point_size = 24 << 16;
  text_palette_state().justification = 0;
  set_current_document(first);
  EXPECT_EQ(text_palette_state().point_size, 48 << 16);
  EXPECT_EQ(text_palette_state().justification, 1);
  text_palette_state() = saved;
}

// The Layers list shows the layers of the document brought to the front at once: left to its next
// update it would go on showing those of the document that was in front.
TEST_F(WindowsTest, BringingADocumentForwardDrawsItsLayersListAtOnce) {
  register_layers_palette_areas();
  canvas* two = open(120, 80, "Two layers");
  for (const char* name : {"a", "b"}) {
    cruiser_group* g = create_layer_group();
    g->name = name;
    two->append_child(g);
  }
  canvas* none = open(120, 80, "No layers");
  const ShortRect list{0, 0, 200, 200};
  ShortRect r = list;
  TbxWindowRecord* window =
      tbx_new_window(&r, reinterpret_cast<const unsigned char*>("\x01L"), true, kTbxPopupProc, kTbxInFront, false, 0);
  testkit::BoundLayerList bound(window, list);
  // What the window shows of the list, every third pixel.
  auto shown_list = [&](bool present) {
    if (present) tbx::present_window(window);
    desktop.run_until_idle();
    ShortRect frame, content;
    tbx_window_screen_rect(window, kTbxStructureRect, &frame);
    tbx_window_screen_rect(window, kTbxContentRect, &content);
    std::vector<uint32_t> pixels;
    for (int v = 0; v < list.bottom; v += 3)
      for (int h = 0; h < list.right; h += 3)
        pixels.push_back(desktop.window_pixel(tbx_get_native_window(window),
                                              POINT{h + content.left - frame.left, v + content.top - frame.top}) &
                         0xFFFFFF);
    return pixels;
  };
  // The document's port is current, as when a key or the Window menu brings another forward.
  tbx_set_current_port(&two->port->port);
  set_current_document(two);
  const std::vector<uint32_t> with_two = shown_list(false);
  set_current_document(none);
  const std::vector<uint32_t> with_none = shown_list(false);
  // The list drawn and shown by hand for the document now in front, as its update would.
  CFloThumbList::Instance().Draw(&window->port, list);
  EXPECT_EQ(with_none, shown_list(true));
  EXPECT_NE(with_two, with_none);
  tbx_set_current_port(nullptr);
  tbx_dispose_window(window);
}

// A selected text layer shows its frame and caret under the text tool and the point tools, not
// under the shape selection tool (in either identity) although it edits the text too: each
// change between them shows in the window at once.
TEST_F(WindowsTest, TheTextsDecorationsComeAndGoWithTheToolsThatShowThem) {
  namespace T = Vantyr::Brisal::Tools;
  canvas* c = open(200, 100, "Text");
  text_cruiser* t = create_text_layer(20 << 16, 50 << 16, c, &c->view.viewTransform);
  ASSERT_NE(t, nullptr);
  if (!t->text_record->font) {
    release_cruiser(t);
    GTEST_SKIP() << "no font installed";
  }
  c->append_child(t);
  for (char ch : std::string("Ab")) t->text_record->insert_character(static_cast<uint8_t>(ch), false);
  c->set_current_layer(t);
  t->selected = 1;
  HWND view = static_cast<BrslWinEditArea*>(edit_area_of(c))->GetChildWindow();
  RECT client{};
  GetClientRect(view, &client);
  // What the view shows, every other pixel.
  auto shown = [&] {
    desktop.run_until_idle();
    std::vector<uint32_t> pixels;
    for (LONG v = 0; v < client.bottom; v += 2)
      for (LONG h = 0; h < client.right; h += 2) pixels.push_back(desktop.window_pixel(view, POINT{h, v}) & 0xFFFFFF);
    return pixels;
  };
  switch_to_tool(T::kBrushTool);
  ASSERT_EQ(redraw_canvas_rect(c, nullptr, nullptr), 0);
  const std::vector<uint32_t> plain = shown();
  struct Case {
    int16_t tool;
    bool decorated;
  };
  for (const Case& k : {Case{T::kTextTool, true}, Case{T::kShapeSelectionTool, false}, Case{T::kAddPointTool, true},
                        Case{T::kShapeSelectionTool, false}, Case{T::kRemovePointTool, true},
                        Case{T::kShapeSelectionTool, false}, Case{T::kShapeSelectionWholeTool, false},
                        Case{T::kTextTool, true}, Case{T::kHandTool, false}}) {
    SCOPED_TRACE(k.tool);
    switch_to_tool(k.tool);
    ASSERT_EQ(current_tool_id(), k.tool);
    if (k.decorated)
      EXPECT_NE(shown(), plain);
    else
      EXPECT_EQ(shown(), plain);
  }
  switch_to_tool(T::kBrushTool);
}

// Each new window opens in front of the documents already open and takes over as the current
// one, also after the person has brought an older window forward, so that the next stroke goes
// into the document just made.
TEST_F(WindowsTest, ANewDocumentOpensInFrontAndCurrent) {
  ASSERT_NE(tbx_init_record(), nullptr);
  MdiDocuments mdi;
  const auto front_document_port = [] {
    for (TbxWindowRecord* w = tbx_front_window(); w; w = w->nextWindow)
      if (BrslEditArea* area = edit_area_for_window(w)) return area->GetToolboxWindow();
    return static_cast<TbxWindowRecord*>(nullptr);
  };
  canvas* first = open(100, 100, "First");
  canvas* second = open(100, 100, "Second");
  EXPECT_EQ(current_canvas, second);
  EXPECT_EQ(current_edit_area(), second->window->GetEditArea());
  EXPECT_EQ(front_document_port(), second->port);
  EXPECT_TRUE(second->port->hilited);
  EXPECT_FALSE(first->port->hilited);
  set_current_document(first);
  ASSERT_EQ(front_document_port(), first->port);
  canvas* third = open(100, 100, "Third");
  EXPECT_EQ(current_canvas, third);
  EXPECT_EQ(front_document_port(), third->port);
  EXPECT_TRUE(third->port->hilited);
  EXPECT_FALSE(first->port->hilited);
  EXPECT_EQ(current_edit_area(), third->window->GetEditArea());
}

// A minimised document stands at its icon; the bounds it is remembered by are those it opens at
// again.
TEST_F(WindowsTest, AMinimisedDocumentIsRememberedAtItsRestoredBounds) {
  ASSERT_NE(tbx_init_record(), nullptr);
  MdiDocuments mdi;
  canvas* c = open(300, 200, "Portrait");
  HWND native = tbx_get_native_window(c->port);
  const std::string restored = c->window_bounds_text();
  ShowWindow(native, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(native));
  RECT icon{};
  GetWindowRect(native, &icon);
  ASSERT_EQ(icon.bottom - icon.top, GetSystemMetrics(SM_CYMINIMIZED));
  EXPECT_EQ(c->window_bounds_text(), restored);
}

// A press on a document's icon makes it current where it stands, so that the icon's own boxes
// can be used; the program choosing a minimised document still brings it back.
TEST_F(WindowsTest, APressOnADocumentsIconMakesItCurrentAndLeavesItAnIcon) {
  ASSERT_NE(tbx_init_record(), nullptr);
  MdiDocuments mdi;
  canvas* first = open(300, 200, "First");
  canvas* second = open(300, 200, "Second");
  HWND icon = tbx_get_native_window(first->port);
  ShowWindow(icon, SW_MINIMIZE);
  RECT slot{};
  GetWindowRect(icon, &slot);
  // What the client does with a press on a child that is not the active one.
  SendMessageA(mdi.client(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(icon), 0);
  EXPECT_EQ(current_canvas, first);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(mdi.client(), WM_MDIGETACTIVE, 0, 0)), icon);
  EXPECT_TRUE(IsIconic(icon));
  RECT still{};
  GetWindowRect(icon, &still);
  EXPECT_TRUE(EqualRect(&slot, &still));
  // Its maximise box reaches it as an icon.
  SendMessageA(icon, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(icon));
  open_windows_maximised() = 0;

  HWND other = tbx_get_native_window(second->port);
  ShowWindow(other, SW_MINIMIZE);
  set_current_document(second);
  EXPECT_EQ(current_canvas, second);
  EXPECT_FALSE(IsIconic(other));
}

// A title that grows while its document is minimised widens the window the document comes back
// as, by the same rule as an open one's, and leaves the icon at its slot.
TEST_F(WindowsTest, ATitleWidenedWhileMinimisedWidensTheRestoredWindowNotTheIcon) {
  ASSERT_NE(tbx_init_record(), nullptr);
  MdiDocuments mdi;
  canvas* open_one = open(40, 40, "Shown");
  HWND shown = tbx_get_native_window(open_one->port);
  canvas* c = open(40, 40, "Minimised");
  HWND minimised = tbx_get_native_window(c->port);
  const auto width_of = [](HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r.right - r.left;
  };
  const int before = width_of(shown), before_minimised = width_of(minimised);
  const wchar_t* title = L"A title far longer than a small picture's window gives room for.png";
  SetWindowTextW(shown, title);
  SetWindowTextW(minimised, title);
  ShowWindow(minimised, SW_MINIMIZE);
  RECT slot{};
  GetWindowRect(minimised, &slot);

  ASSERT_TRUE(widen_document_window_for_title(open_one->port));
  EXPECT_GT(width_of(shown), before);
  EXPECT_TRUE(widen_document_window_for_title(c->port));
  RECT icon{};
  GetWindowRect(minimised, &icon);
  EXPECT_TRUE(IsIconic(minimised));
  EXPECT_TRUE(EqualRect(&slot, &icon));
  ShowWindow(minimised, SW_RESTORE);
  EXPECT_GT(width_of(minimised), before_minimised);
  EXPECT_EQ(width_of(minimised), width_of(shown));
}

// A document made current behind another leaves none current once it closes; closing every
// document still closes (and offers to save) the one in front.
TEST_F(WindowsTest, ClosingEveryDocumentAlsoClosesThoseInFrontOfTheCurrentOne) {
  canvas* first = open(100, 100, "First");
  canvas* second = open(100, 100, "Second");
  make_canvas_current(first);
  first->document_changed.changed = 1;
  second->document_changed.changed = 1;
  tbxtest_push_answer(kSaveChangesDontSave);
  tbxtest_push_answer(kSaveChangesDontSave);
  EXPECT_TRUE(close_all_documents(true));
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  EXPECT_EQ(released_canvases, 2);
  EXPECT_TRUE(window_menu_documents().empty());
  EXPECT_TRUE(list_head_empty(document_list()));
  EXPECT_EQ(current_edit_area(), nullptr);
}

// The run loop walks the window handler records on every idle step: a closed document's record
// must not stay behind naming its window.
TEST_F(WindowsTest, AClosedDocumentLeavesNoHandlerRecordBehind) {
  auto records = [] {
    int count = 0;
    WindowHandlerRecord* head = background_record();
    for (WindowHandlerRecord* r = head->next; r && r != head; r = r->next) ++count;
    return count;
  };
  const int before = records();
  canvas* c = open(100, 100, "Closed");
  TbxWindowRecord* window = c->port;
  EXPECT_EQ(records(), before + 1);
  ASSERT_TRUE(c->window->Close(false));
  EXPECT_EQ(records(), before);
  WindowHandlerRecord* head = background_record();
  for (WindowHandlerRecord* r = head->next; r && r != head; r = r->next) EXPECT_NE(r->window, window);
}

TEST_F(WindowsTest, APrivateCopyBehindIsNeverMadeCurrent) {
  canvas* shown = open(100, 100, "Shown");
  auto* copy = new windowstest::NotedCanvas(100, 100, "Clone");
  copy->flags |= kCloneSourceFlag;
  BrslWinDocWindow* hidden = new_hidden_doc_window(copy);
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->GetToolboxWindow()->visible);
  EXPECT_FALSE(hidden->GetEditArea()->AllowsRecoveryCopy());
  // The private copy's window lies in front of the shown one, but is passed over.
  shown->window->Close(false);
  EXPECT_EQ(current_canvas, nullptr);
  EXPECT_EQ(released_canvases, 1);
  hidden->Close(false);
  EXPECT_EQ(released_canvases, 2);
}

TEST_F(WindowsTest, AWindowThatCannotBeMadeDropsTheDocument) {
  testkit::ScopedOverride refuse(window_faults().new_window,
                                 [](const ShortRect*, const unsigned char*, bool, int16_t, TbxWindowRecord*, bool,
                                    int32_t) -> TbxWindowRecord* { return nullptr; });
  EXPECT_FALSE(open_document_window(new windowstest::NotedCanvas(10, 10, "x"), false, ""));
  EXPECT_EQ(released_canvases, 1);
  // A hidden window that cannot be made leaves its document with the caller.
  auto* hidden = new windowstest::NotedCanvas(10, 10, "y");
  EXPECT_EQ(new_hidden_doc_window(hidden), nullptr);
  EXPECT_EQ(current_canvas, nullptr);
  EXPECT_EQ(released_canvases, 1);
  release_cruiser(hidden);
}

TEST_F(WindowsTest, SwitchingByNameAndRepaintingEveryDocument) {
  canvas* a = open(100, 100, "Alpha.rif");
  canvas* b = open(100, 100, "Beta.rif");
  EXPECT_TRUE(make_document_current_by_name(tbxtest::PStr("Alpha.rif")));
  EXPECT_EQ(current_canvas, a);
  EXPECT_FALSE(make_document_current_by_name(tbxtest::PStr("Gamma.rif")));
  EXPECT_EQ(current_canvas, a);
  desktop.run_until_idle();
  for (canvas* c : {a, b}) ValidateRect(tbx_get_native_window(c->port), nullptr);
  redraw_all_documents();
  RECT r{};
  for (canvas* c : {a, b}) EXPECT_TRUE(GetUpdateRect(tbx_get_native_window(c->port), &r, FALSE));
}

TEST_F(WindowsTest, NewWindowsTakeTheLargestFractionOfTheImageThatFits) {
  windowstest::NotedCanvas small(50, 40, "small"), wide(30000, 300, "wide");
  const ShortRect s = default_document_window_rect(&small, false);
  EXPECT_EQ(s.right - s.left, 100);  // at least 100 pixels each way
  EXPECT_EQ(s.bottom - s.top, 100);
  windowstest::NotedCanvas mid(400, 300, "mid");
  const ShortRect m = default_document_window_rect(&mid, false);
  EXPECT_EQ(m.right - m.left, 415);  // the whole image and the scroll bars
  EXPECT_EQ(m.bottom - m.top, 315);
  const ShortRect w = default_document_window_rect(&wide, false);
  EXPECT_LT(w.right - w.left, 30000);  // a fraction of it
  const ShortRect creator = default_document_window_rect(&mid, true);
  EXPECT_EQ(creator.right - creator.left, 400 + 15 + 380 + 9);
  EXPECT_EQ(creator.bottom - creator.top, 300 + 15 + 34 + 34);
}

TEST_F(WindowsTest, TheEditAreaHandsOutAGhostOfTheKindThePreferencesAsk) {
  canvas* c = open(100, 100, "Ghost");
  BrslEditArea* area = c->window->GetEditArea();
  CBrushGhost* plain = area->GetBrushGhost();
  ASSERT_NE(dynamic_cast<CWinBrushGhost*>(plain), nullptr);
  EXPECT_EQ(plain->owner, &area->GetView());
  brush_ghost_preferences().enhanced = 1;
  EXPECT_NE(dynamic_cast<CWinEnhancedBrushGhost*>(area->GetBrushGhost()), nullptr);
  brush_ghost_preferences() = BrushGhostPreferences{};
}

TEST_F(WindowsTest, TheRegistryKeepsOneEditAreaPerWindow) {
  TbxWindowRecord window;
  windowstest::NotedCanvas c(10, 10, "c");
  auto* first = new BrslWinEditArea(LongRect{}, &c, &window, false);
  auto* second = new BrslWinEditArea(LongRect{}, &c, &window, false);
  EXPECT_EQ(edit_area_for_window(&window), second);
  delete first;  // either one's end takes the window's entry
  EXPECT_EQ(edit_area_for_window(&window), nullptr);
  delete second;
}

// The held-press buttons (tracing paper opacity, colour management) poll the Toolbox layer
// for the button while their press runs: the press must be known to it by then.
TEST_F(WindowsTest, APressOnADocumentButtonIsHeldForItsTracker) {
  struct Recording : BrslDocButton {
    using BrslDocButton::BrslDocButton;
    void Click(DocMousePoint*) override {
      held = tbx_mouse_button_down();
      tbx_mouse_position(&at);
    }
    bool held = false;
    ShortPoint at{};
  };
  Recording button(LongRect{0, 0, 14, 14});
  HWND native = CreateWindowExA(0, "static", "", WS_VISIBLE, 30, 40, 14, 14, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(native);
  SetWindowLongA(native, GWL_USERDATA, &button);
  tbx_note_mouse_message(nullptr, WM_LBUTTONUP, 0);
  BrslDocButton::WindowProc(native, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
  EXPECT_TRUE(button.held);
  BrslDocButton::WindowProc(native, WM_LBUTTONUP, 0, MAKELPARAM(5, 6));
  EXPECT_FALSE(tbx_mouse_button_down());
  DestroyWindow(native);
}

TEST(ViewSettings, TheSurroundIsGreyAndRedrawIsOnUntilTheyAreChanged) {
  EXPECT_EQ(surround_color(), 0x606060u);
  EXPECT_TRUE(document_redraw_enabled());
  set_document_redraw_enabled(false);
  EXPECT_FALSE(document_redraw_enabled());
  set_document_redraw_enabled(true);
}

}  // namespace

// A document closed and opened again from its remembered place comes back with its window where
// and as large as it was, frame and title bar included.
TEST_F(WindowsTest, AWindowOpenedAtItsRememberedPlaceKeepsThatPlaceExactly) {
  // The title bar as start-up measures it: the sizing frame and the caption.
  testkit::ScopedOverride title_bar(frame_metrics()[17], GetSystemMetrics(33) + GetSystemMetrics(4));
  auto* first = new windowstest::NotedCanvas(300, 200, "Placed");
  ASSERT_TRUE(open_document_window(first, false, "140 90 560 430"));
  const std::string placed = first->window_bounds_text();
  EXPECT_EQ(placed, "140 90 560 430");
  close_all_documents(false);
  auto* again = new windowstest::NotedCanvas(300, 200, "Placed");
  ASSERT_TRUE(open_document_window(again, false, placed));
  EXPECT_EQ(again->window_bounds_text(), placed);
}
