#include "RarozOda/BLEventHandler.h"

#include <cstdio>
#include <new>

#include "RarozOda/brush_creator_state.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "RarozOda/views/BLCommonTab.h"
#include "RarozOda/views/BLRandomizer.h"
#include "RarozOda/views/BLStrokeDesigner.h"
#include "RarozOda/views/BLVerticalTab.h"
#include "RarozOda/views/BLSlider.h"
#include "RarozOda/views/BLTransposer.h"
#include "RarozOda/views/basic_controls.h"
#include "RarozOda/views/brush_creator_background.h"
#include "RarozOda/views/preview_buttons.h"
#include "RarozOda/views/brush_creator_menus.h"
#include "RarozOda/views/brush_creator_workspace.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "app/files/resource_files.h"
#include "app/graphics/interface_drawing.h"
#include "app/text/string_lists.h"
#include "commands/control_binding.h"
#include "brushes/BLBrushController.h"
#include "content/contents_manager.h"
#include "direzazida.h"
#include "document/tree/canvas.h"
#include "paint/brush_host.h"
#include "paint/clone_points.h"
#include "palettes/bars_list.h"
#include "palettes/palette_layout_record.h"
#include "palettes/window_layouts.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_theme.h"
#include "tbx_window.h"
#include "tools/tool.h"
#include "win32_user.h"
#include "tools/brush/straight_line_strokes.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "view/grid_commands.h"
#include "windows/view_toggles.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "app/dialogs/alerts.h"
#include "document/undo/tile_loss_watch.h"

namespace {

constexpr int16_t kStrings = 800;
constexpr int16_t kClearTitle = 24;
constexpr int16_t kRandomizerTitle = 28;
constexpr int16_t kTransposerTitle = 29;
constexpr int16_t kStrokeDesignerTitle = 30;
constexpr int32_t kStrokeDesignerTab = 2;
// Palette arrangements kept beside the saved state: the brush creator's own and the one in force
// before it became active.
constexpr int16_t kOwnLayout = 1;
constexpr int16_t kProgramLayout = 2;
constexpr int16_t kClearHelp = 32;
constexpr int16_t kZoomHelp = 33;
constexpr int16_t kSizeHelp = 34;
constexpr int16_t kClearGeometry = 38;
constexpr int16_t kMainPreviewStroke = 3;
constexpr UINT kWindowPlacementLength = 44;
// The tool the brush creator paints its scratch pad with.
using Vantyr::Brisal::Tools::kBrushTool;
// "Convert Selection to Shape": there is no selection to convert on the scratch pad.
constexpr int16_t kConvertSelectionToShapeControl = 393;
constexpr int16_t kRedrawBackground = -1;
constexpr int32_t kPlainMediaNote = 20, kLiquidInkNote = 21, kWatercolourNote = 22;
constexpr int32_t kWholeFringe = 0x10000;  // 1.0 in 16.16

int16_t s16(int v) { return static_cast<int16_t>(v); }

TbxWindowRecord* window_of(BrslEditArea* area) {
  BrslDocWindow* window = area != nullptr ? area->GetDocWindow() : nullptr;
  return window != nullptr ? window->window : nullptr;
}

bool watercolour_brush(const BrushVariantRecord& b) {
  if (b.dab_type >= 19 && b.dab_type <= 23) return true;
  return b.dab_type >= 0 && b.dab_type <= 4 && b.pen_type >= 22 && b.pen_type <= 24;
}

}  // namespace

BLEventHandler::BLEventHandler(BrslEditArea* a, bool f) : BLWindow(window_of(a)), area(a), ownLayout(f ? 1 : 0) {
  savedToolIndex = static_cast<int16_t>(current_tool_id() - 1);
  // Built hidden so that nothing draws until the tree is whole.
  visibility = kOffByRequest;
  BLBrushController::Instance()->AddListener(this);
  BuildViews();
  BuildTabs();
  RestoreState();
  tbx_clip_rect(&frame);
  SetVisible(true);
  // The window was activated, and its document made the current one, before its handler existed.
  const bool current = current_edit_area() == area && area != nullptr;
  if (current) SwitchWorkspace(true);
  if (window == nullptr) return;
  if (window->hilited || current) SetActive(true, false);
  // Hidden and shown once more, so that the whole window is painted with its views.
  tbx_show_window(window);
  tbx_hide_window(window);
  tbx_show_window(window);
  // It was made current, and raised, while still hidden, which activated nothing; and showing it
  // highlights it only when nothing floats in front of it. The current document's window is the
  // active one, with the active frame, from the moment it shows.
  if (current) {
    if (HWND native = tbx_get_native_window(window)) BringWindowToTop(native);
    if (BrslDocWindow* doc = area->GetDocWindow()) doc->SetHilited(true);
  }
}

BLEventHandler::~BLEventHandler() {
  if (active) BLView::SetActive(false, false);
  SwitchWorkspace(false);
  SaveState();
  visibility = kOffByRequest;
  BLBrushController::Instance()->RemoveListener(this);
}

void BLEventHandler::BuildViews() {
  const int16_t t = frame.top, l = frame.left, b = frame.bottom, r = frame.right;
  if (auto* pad = new (std::nothrow) BLScratchPad(ShortRect{s16(t + 33), s16(l + 379), s16(b - 32), s16(r - 7)}, 0)) {
    pad->stretchHorizontally = pad->followHorizontally = pad->stretchVertically = pad->followVertically = 1;
    AddChild(pad);
    scratchPad = pad;
  }
  if (auto* zoom = new (std::nothrow) BLScaleSlider(ShortRect{s16(b - 24), s16(r - 191), s16(b - 8), s16(r - 19)}, area)) {
    zoom->followHorizontally = zoom->followVertically = 1;
    zoom->SetHelpText(kStrings, kZoomHelp);
    AddChild(zoom);
    zoomSlider = zoom;
  }
  if (auto* note = new (std::nothrow) BLStaticText(ShortRect{s16(t + 12), s16(l + 379), s16(t + 24), s16(r - 200)})) {
    AddChild(note);
    mediaNote = note;
    UpdateMediaNote();
  }
  if (auto* size = new (std::nothrow) BLBrushSizeSlider(ShortRect{s16(t + 11), s16(r - 190), s16(t + 27), s16(r - 9)})) {
    size->followHorizontally = 1;
    size->AddListener(this);
    size->SetMessage(kBrushChangedNotice);
    size->SetHelpText(kStrings, kSizeHelp);
    AddChild(size);
    brushSizeSlider = size;
  }
  // The themed look draws its own frame around the preview, one pixel further in.
  const bool themed = tbx_theme_active();
  if (auto* preview = new (std::nothrow) BLMainPreview(ShortRect{s16(themed ? 484 : 485), 10, s16(themed ? 574 : 575),
                                                                 s16(themed ? 367 : 369)})) {
    preview->followVertically = 1;
    AddChild(preview);
    preview->SetStroke(kMainPreviewStroke);
    mainPreview = preview;
  }
  unsigned char title[256] = {};
  get_indexed_pstring(title, kStrings, kClearTitle);
  // The button's height, width and offset from the window's foot are localised together.
  int height = 22, width = 65, offset = 6;
  unsigned char geometry[256] = {};
  if (get_indexed_pstring(geometry, kStrings, kClearGeometry)) {
    const std::string text(reinterpret_cast<const char*>(geometry + 1), geometry[0]);
    std::sscanf(text.c_str(), "%d %d %d", &height, &width, &offset);
  }
  const int top = b + offset - 34;
  if (auto* clear = new (std::nothrow) BLPushButton(ShortRect{s16(top), s16(l + 379), s16(top + height), s16(l + 379 + width)}, title)) {
    clear->followVertically = 1;
    clear->SetMessage(kClearScratchPadMessage);
    clear->AddListener(this);
    clear->SetHelpText(kStrings, kClearHelp);
    AddChild(clear);
  }
}

void BLEventHandler::BuildTabs() {
  auto* tabs = new (std::nothrow) BLTabControl(ShortRect{13, 10, 478, 369});
  if (tabs == nullptr) return;
  tabs->stretchVertically = tabs->followVertically = 1;
  AddChild(tabs);
  tabControl = tabs;
  const ShortRect page = tabs->GetContentRect();
  if (auto* randomizer = new (std::nothrow) BLRandomizer(page)) {
    randomizer->stretchVertically = randomizer->followVertically = 1;
    unsigned char title[256] = {};
    get_indexed_pstring(title, kStrings, kRandomizerTitle);
    tabs->AddTab(title, randomizer);
    randomizerPage = randomizer;
  }
  if (auto* transposer = new (std::nothrow) BLTransposer(page)) {
    transposer->stretchVertically = transposer->followVertically = 1;
    unsigned char title[256] = {};
    get_indexed_pstring(title, kStrings, kTransposerTitle);
    tabs->AddTab(title, transposer);
    transposer->RestoreDefaultEndSelection();
    transposerPage = transposer;
  }
  if (auto* designer = new (std::nothrow) BLStrokeDesigner(page)) {
    designer->stretchVertically = designer->followVertically = 1;
    unsigned char title[256] = {};
    get_indexed_pstring(title, kStrings, kStrokeDesignerTitle);
    tabs->AddTab(title, designer);
    strokeDesignerPage = designer;
  }
}

void BLEventHandler::RestoreState() {
  using L = BrushCreatorStateLayout;
  BrushCreatorState record{};
  const int16_t file = preference_resource_file();
  const bool loaded = file != kNoResourceFile &&
                      read_resource_from_file(file, static_cast<int32_t>(record.size()), record.data(),
                                              kBrushCreatorStateType, kBrushCreatorStateId, nullptr);
  if (!loaded || read_state_i32(record, L::kVersion) <= 0) {
    if (tabControl != nullptr) tabControl->SelectTab(kStrokeDesignerTab);
    return;
  }
  if (tabControl != nullptr) tabControl->SelectTab(read_state_i32(record, L::kSelectedTab));
  if (randomizerPage != nullptr) randomizerPage->RestoreState(record.data());
  if (strokeDesignerPage != nullptr) strokeDesignerPage->RestoreState(record);
  RestorePlace(record);
  set_background_color(read_state_i32(record, L::kBackgroundColor));
}

// The window opens where the artist last left it; the tree follows a change of its size.
void BLEventHandler::RestorePlace(const BrushCreatorState& record) {
  using L = BrushCreatorStateLayout;
  const RECT place{read_state_i16(record, L::kWindowRect + 2), read_state_i16(record, L::kWindowRect),
                   read_state_i16(record, L::kWindowRect + 6), read_state_i16(record, L::kWindowRect + 4)};
  // A record written before any place was kept holds an empty rectangle: the built place stays.
  HWND native = window != nullptr ? tbx_get_native_window(window) : nullptr;
  if (native == nullptr || place.right <= place.left || place.bottom <= place.top) return;
  const ShortRect before = window->port.portRect;
  WINDOWPLACEMENT wp{};
  wp.length = kWindowPlacementLength;
  wp.flags = 0;
  wp.showCmd = SW_SHOW;
  wp.rcNormalPosition = place;
  if (!SetWindowPlacement(native, &wp)) return;
  tbx_windows_changed(1);
  RECT client{};
  if (GetClientRect(native, &client)) {
    window->port.portRect = ShortRect{0, 0, s16(client.bottom - client.top), s16(client.right - client.left)};
  }
  const ShortRect& after = window->port.portRect;
  const int32_t dw = (after.right - after.left) - (before.right - before.left);
  const int32_t dh = (after.bottom - after.top) - (before.bottom - before.top);
  if (dw == 0 && dh == 0) return;
  if (BrslDocWindow* doc = area != nullptr ? area->GetDocWindow() : nullptr) doc->RectChanged();
  ResizeBy(dw, dh);
}

void BLEventHandler::SaveState() {
  using L = BrushCreatorStateLayout;
  const int16_t file = preference_resource_file();
  if (file == kNoResourceFile) return;
  // Bytes no page writes keep what the record held.
  BrushCreatorState record{};
  read_resource_from_file(file, static_cast<int32_t>(record.size()), record.data(), kBrushCreatorStateType,
                          kBrushCreatorStateId, nullptr);
  write_state_i32(record, L::kVersion, 1);
  if (tabControl != nullptr) write_state_i32(record, L::kSelectedTab, tabControl->currentTab);
  if (randomizerPage != nullptr) randomizerPage->SaveState(record.data());
  if (strokeDesignerPage != nullptr) strokeDesignerPage->SaveState(record);
  if (HWND native = window != nullptr ? tbx_get_native_window(window) : nullptr) {
    WINDOWPLACEMENT wp{};
    wp.length = kWindowPlacementLength;
    if (GetWindowPlacement(native, &wp)) {
      const RECT& r = wp.rcNormalPosition;
      write_state_i16(record, L::kWindowRect, s16(r.top));
      write_state_i16(record, L::kWindowRect + 2, s16(r.left));
      write_state_i16(record, L::kWindowRect + 4, s16(r.bottom));
      write_state_i16(record, L::kWindowRect + 6, s16(r.right));
    }
  }
  write_state_i32(record, L::kBackgroundColor, get_background_color());
  int16_t id = kBrushCreatorStateId;
  if (store_block_as_resource(file, static_cast<int32_t>(record.size()), record.data(), kBrushCreatorStateType, &id,
                              reinterpret_cast<const unsigned char*>(""), true))
    tbx_flush_resource_file(file);
}

void BLEventHandler::UpdateMediaNote() {
  const BrushVariantRecord& brush = *BLBrushController::Instance()->GetCurrentBrush();
  const int32_t item = watercolour_brush(brush) ? kWatercolourNote
                       : brush.dab_type >= 14 && brush.dab_type <= 18 ? kLiquidInkNote
                                                                       : kPlainMediaNote;
  if (item == mediaNoteItem || mediaNote == nullptr) return;
  mediaNoteItem = item;
  unsigned char text[256] = {};
  get_indexed_pstring(text, kStrings, static_cast<int16_t>(item));
  mediaNote->SetText(text);
}

void BLEventHandler::ListenToMessage(int32_t message, void*) {
  switch (message) {
    case kBrushChangedNotice:
      UpdateMediaNote();
      // Which cards are dimmed follows the brush.
      if (strokeDesignerPage != nullptr && strokeDesignerPage->verticalTab != nullptr)
        strokeDesignerPage->verticalTab->Invalidate();
      if (mainPreview != nullptr) mainPreview->RequestPreview();
      if (brushSizeSlider != nullptr) brushSizeSlider->Invalidate();
      break;
    case kClearScratchPadMessage:
      ClearScratchPad();
      break;
    case kCloseBrushCreatorMessage:
      if (routingPress) throw CloseRarozOda{};
      // Outside a press nothing of the tree is on the stack.
      close_current_document(true);
      break;
    default:
      break;
  }
}

void BLEventHandler::ClearScratchPad() {
  canvas* c = area != nullptr ? area->GetCanvas() : nullptr;
  if (c == nullptr) return;
  // Wet paint the tile engine could not dry whole is left as it is, not painted over.
  if (c->wet_layer && !c->wet_layer->DryAll(c, kWholeFringe)) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  run_background_command(kRedrawBackground, c);
}

void BLEventHandler::Show(bool visible, bool) {
  shown = visible ? 1 : 0;
  SetVisible(visible);
}

// The arrangement the brush creator leaves is stored before its switching palette gathers the
// brush-control cards, and the cards are back before the arrangement it comes back to is applied:
// no stored arrangement has them out of their windows.
void BLEventHandler::Activate(bool a, bool) {
  if (!a) {
    Deactivate();
    return;
  }
  SwitchWorkspace(true);
  SetActive(true, false);
}

void BLEventHandler::Deactivate() {
  SetActive(false, false);
  SwitchWorkspace(false);
}

// The window hears of its activation by more than one path: the workspace changes once per
// change.
void BLEventHandler::SwitchWorkspace(bool own) {
  if ((menusSwitched != 0) == own) return;
  menusSwitched = own ? 1 : 0;
  static const unsigned char kNoName[] = {0};
  if (own) {
    // The scratch pad has no path to align to.
    enable_bound_controls(false, kAlignToPathControl, false);
    // The arrangement in force comes back when the brush creator is left.
    store_palette_layout(kProgramLayout, kNoName, kBrushCreatorStateType);
    if (ownLayout == 0 || !apply_layout_resource(kBrushCreatorStateType, kOwnLayout))
      arrange_brush_creator_workspace();
    SetDocumentAidsAside();
    // The brush the artist came with is the first one the tracker keeps.
    if (BLTrackerBuddy** tracker = tracker_buddy_slot("main"); tracker != nullptr && *tracker != nullptr)
      (*tracker)->RecordCurrentVariant();
    if (savedToolIndex < 0) savedToolIndex = static_cast<int16_t>(current_tool_id() - 1);
    // The Toolbox's buttons send places in the brush creator's own set of tools while it is in
    // front, so it shows the buttons of that set.
    show_toolbox_look_page(bar(kToolboxBar), true);
    select_tool(kBrushTool);
    switch_brush_creator_menus(true, tbx::first_window());
    BLCommonTab::RefreshCommonTab(false);
    enable_bound_controls(false, kConvertSelectionToShapeControl, false);
    return;
  }
  enable_bound_controls(get_straight_line_strokes(), kAlignToPathControl, false);
  switch_brush_creator_menus(false, nullptr);
  if (ownLayout != 0) store_palette_layout(kOwnLayout, kNoName, kBrushCreatorStateType);
  apply_layout_resource(kBrushCreatorStateType, kProgramLayout);
  show_toolbox_look_page(bar(kToolboxBar), false);
  // Through the whole tool choice, so that the property bar shows the saved tool's page again
  // and not that of the tool last used on the scratch pad.
  if (savedToolIndex >= 0) select_tool(static_cast<int16_t>(savedToolIndex + 1));
  savedToolIndex = -1;
  enable_bound_controls(true, kConvertSelectionToShapeControl, false);
  BringDocumentAidsBack();
}

// The grid and tracing paper would cover the scratch pad; each comes back as it was when the
// brush creator is left. A perspective grid is put away with its own command, which the plain
// grid's command would turn into the plain grid.
void BLEventHandler::SetDocumentAidsAside() {
  gridWasOn = grid_shown() != 0 ? 1 : 0;
  perspectiveGridWasOn = gridWasOn != 0 && perspective_grid_shown() ? 1 : 0;
  if (perspectiveGridWasOn != 0) toggle_perspective_grid();
  else if (gridWasOn != 0) toggle_grid_visibility();
  tracingPaperWasOn = tracing_paper_shown != 0 ? 1 : 0;
  if (tracingPaperWasOn != 0) toggle_tracing_paper(true);
}

void BLEventHandler::BringDocumentAidsBack() {
  if (tracingPaperWasOn != 0 && tracing_paper_shown == 0) toggle_tracing_paper(true);
  // The grid comes back as the plain grid, which its perspective command then turns.
  if (gridWasOn != 0 && grid_shown() == 0) toggle_grid_visibility();
  if (perspectiveGridWasOn != 0 && !perspective_grid_shown()) toggle_perspective_grid();
  gridWasOn = perspectiveGridWasOn = tracingPaperWasOn = 0;
}

bool BLEventHandler::MouseDown(const TbxEventRecord& event) {
  if (window != nullptr) tbx_set_current_port(&window->port);
  tbx_clip_rect(&frame);
  bool taken = false;
  routingPress = 1;
  try {
    taken = BLView::MouseDown(event);
  } catch (const CloseRarozOda&) {
    routingPress = 0;
    reset_port_colors();
    tbx_reset_pen();
    // This window's document is the current one; closing it destroys this handler.
    close_current_document(true);
    return true;
  }
  routingPress = 0;
  reset_port_colors();
  tbx_reset_pen();
  return taken;
}

void BLEventHandler::Cursor(ShortPoint point) {
  TbxEventRecord event;
  event.where = point;
  MouseMoved(event);
}

void BLEventHandler::Draw(TbxRgnHandle region) {
  BrushPreviewGuard section;
  BLWindow::Draw(region);
  // The window's activation is not always reported back (a palette may hold the focus), so the
  // front document being this one counts as active too.
  if (active || current_edit_area() == area) RenderNextQueuedPreview();
}

void BLEventHandler::ResizeBy(int32_t dw, int32_t dh) { ResizeTreeBy(s16(dw), s16(dh)); }

void BLEventHandler::BeforeLayout() {}

LongRect BLEventHandler::ViewRect() const { return LongRect{frame.left, frame.top, frame.right, frame.bottom}; }

void BLEventHandler::HelpTag(ShortPoint point) {
  if (BLView* hovered = hover_view(); hovered != nullptr && hovered != this) hovered->ShowHelpTag(point);
}

LegacySlider* BLEventHandler::ZoomSlider() const { return zoomSlider != nullptr ? zoomSlider->legacySlider : nullptr; }
