// The slicer dialog: the four tools, a magnifier under the pointer, the current slice's
// rectangle, name, link data, format and rollovers, the slice menu, and reset and export. While
// it is up, presses and pointer movement over the document window edit the grid.
#include <algorithm>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_handler.h"
#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/packed_colours.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "Framework/Menu.h"
#include "plugins/integrated/image_slicer_dialogs.h"
#include "plugins/integrated/image_slicer_export.h"
#include "plugins/integrated/image_slicer_layer.h"
#include "plugins/integrated/image_slicer_options.h"
#include "QZCharset.h"
#include "tbx_control.h"
#include "tbx_cursor.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "tbx_picture.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "tools/delegates/event_delegate.h"
#include "windows/edit_area_registry.h"

namespace ImageSlicer {

namespace {

constexpr uint32_t kPictureType = 0x50494354;  // 'PICT'
// Indexed by the tool number less one, as DrawTool receives it.
constexpr int16_t kToolPictures[] = {15402, 15401, 15404, 15405};
constexpr int16_t kLoupeBlock = 6;

constexpr int16_t kAlertNonAscii = 6;

// The layer takes the block; one the host refused (its old block stays) is given back.
void store_block(cruiser_plugin* layer, TbxHandle block, const char* undoName) {
  const FloaterPluginGlobals& g = frame().suites;
  if (g.floater->kmwSetFloaterData(layer, block, undoName) == 0) return;
  TbxHandle kept = nullptr;
  g.floater->kmwGetFloaterData(layer, &kept);
  if (kept != block) g.block->kmwDisposeHandle(block);
}

// The grid of the block the layer holds, drawn back into its pixels. The dialog draws every edit
// into the layer as it goes, and a labelled change keeps the pixels the layer has when its block
// is replaced for Undo to give back: without this, Undo would bring back the old slicing under
// the edited grid.
void draw_stored_grid(cruiser_plugin* layer) {
  // slot refers to the global pointer itself, so assigning to it makes stored the current state
  // for the calls below.
  SlicerState*& slot = current_state();
  SlicerState* editing = slot;
  {
    SlicerState stored;
    slot = &stored;
    stored.Attach(layer);
    TbxHandle data = nullptr;
    frame().suites.floater->kmwGetFloaterData(layer, &data);
    stored.Load(data);
    if (stored.loaded) draw_slice_grid(layer, stored.bounds);
  }
  // Without this the global pointer would keep the address of stored, which is gone once the block
  // above closes. An early return added in that block would have to restore it too.
  slot = editing;
}

// text is a Pascal string: byte 0 is the length and the characters start at 1, so an empty string
// gives false.
bool has_high_byte(const unsigned char* text) {
  for (int i = 1; i <= text[0]; ++i)
    if (text[i] >= 0x80) return true;
  return false;
}

// One object is both the modal dialog and the view that slicer_globals().view points to. The
// edited slicing lives in current_state(); the fields here hold what the dialog shows, such as the
// chosen cell and tool and the pop-up values. The alt text and URL reach the cell only when
// StoreFields runs, so code that saves, exports or changes the slice calls it first.
class DlgImageSlicer final : public CDialogHandler, public SlicerView {
 public:
  DlgImageSlicer(cruiser_plugin* layer, bool isNew) : layer_(layer), new_(isNew) {}
  ~DlgImageSlicer() override {
    // The pop-ups are attached only after Init has made a dialog, so without one there is nothing
    // to release.
    if (dialog) {
      popup_release_menu(&slicePopup_);
      popup_release_menu(&formatPopup_);
      popup_release_menu(&rolloverPopup_);
    }
  }

  bool Open(TbxWindowRecord* documentWindow);

  int32_t DrawItem(int16_t item) override;
  int32_t ItemHit(int16_t item, TbxEventRecord* event) override;
  int32_t HandleEvent(TbxEventRecord* event) override;
  void ClickInOwner(TbxEventRecord* event, ShortPoint local) override { MouseDown(event, local); }
  void TrackInOwner(TbxEventRecord* event, ShortPoint local) override { MouseIdle(event, local); }
  void Update() override;
  bool Accept() override { return Validate(); }
  void Cancel() override { Revert(); }
  void Idle(TbxEventRecord* event) override;

  void MouseDown(TbxEventRecord* event, ShortPoint local);
  void MouseIdle(TbxEventRecord* event, ShortPoint local);
  bool Validate();
  void Revert();

  void ShowPointer(int16_t x, int16_t y) override;
  void ShowSliceInfo() override;
  void SelectSlice(int16_t cell) override;
  void RebuildSliceMenu(bool force) override;
  void DrawLoupe(int16_t x, int16_t y) override;
  void DrawTools();
  void DrawTool(int16_t k);
  void SetHighlight(bool on);
  void LoadFields();
  void StoreFields();

  int16_t CurrentCell() const { return cell_; }
  int16_t CurrentTool() const { return tool_; }

 private:
  SliceCell* cell() const { return current_state()->Cell(cell_); }
  void SetTool(int16_t tool, bool horizontal, bool vertical);
  void set_number(int16_t item, int32_t value) { SetItemNumber(item, value); }

  cruiser_plugin* layer_;
  bool new_;
  // cell_ is a position in the whole cell list, while slice_ counts only the cells that are
  // slices, as the slice menu does. The pop-up writes slice_ directly, and SelectSlice then brings
  // cell_ in line.
  int16_t cell_ = 1;
  int16_t slice_ = 1;
  // Tool 1 makes horizontal cuts, 2 vertical cuts, 3 both, and 4 selects or dissolves slices.
  int16_t tool_ = 4;
  bool highlight_ = false;
  bool tracking_ = false;
  // Chosen at the press and kept until the release, so letting go of a modifier key during a drag
  // does not change the operation.
  int16_t interaction_ = kNewCut;
  bool menuDirty_ = true;
  HandlerPopup slicePopup_;
  HandlerPopup formatPopup_;
  HandlerPopup rolloverPopup_;
  TbxMenuHandle sliceMenu_ = nullptr;
  int16_t formatValue_ = kGif;
  // A menu position, one more than the cell's rollovers value.
  int16_t rolloverValue_ = 1;
  int16_t shownX_ = -1, shownY_ = -1;
  bool warned_ = false;
};

bool DlgImageSlicer::Open(TbxWindowRecord* documentWindow) {
  Init(kSlicerDialog, documentWindow, nullptr, nullptr);
  if (!dialog) return false;
  tbx_set_current_port(&dialog->port);
  sliceMenu_ = tbx_load_menu(kSliceMenu);
  // The menu outlives this object: run_slicer_dialog frees it once the destructor has released the
  // pop-up that uses it.
  if (sliceMenu_) tbx_install_menu(sliceMenu_, -1);
  slice_ = 1;
  AttachHandlerPopup(&slicePopup_, tbx_selected_resource_file(), dialog, 0, kSliceMenuItem, -1, -1, sliceMenu_, &slice_,
                     nullptr, 1, 0);
  AttachHandlerPopup(&formatPopup_, tbx_selected_resource_file(), dialog, 0, kFormatItem, -1, kFormatMenu, nullptr,
                     &formatValue_, nullptr, 1, 0);
  AttachHandlerPopup(&rolloverPopup_, tbx_selected_resource_file(), dialog, 0, kRolloverItem, -1, kRolloverMenu,
                     nullptr, &rolloverValue_, nullptr, 1, 0);
  // This comes before LoadFields because it gives a default name to cells that have none, and the
  // name field should show it.
  RebuildSliceMenu(true);
  for (int16_t item : {kToolsTitle, kSliceTitle, kLinkTitle}) HideItem(item);
  for (int16_t item = kFirstToolItem; item < kFirstToolItem + 4; ++item) InstallItemDrawing(item);
  InstallItemDrawing(kLoupeItem);
  LoadFields();
  ShowSliceInfo();
  SetHighlight(true);
  return true;
}

void DlgImageSlicer::SetTool(int16_t tool, bool horizontal, bool vertical) {
  SlicerGlobals& g = slicer_globals();
  tool_ = tool;
  // The select tool keeps the cut directions of the tool used before it, and the magnifier goes on
  // drawing its lines by them.
  if (tool != 4) {
    g.horizontalCuts = horizontal;
    g.verticalCuts = vertical;
  }
  // Drawing from an item hit does not always reach the screen; the update draws the buttons.
  tbx_set_current_port(&dialog->port);
  for (int16_t item = kFirstToolItem; item < kFirstToolItem + 4; ++item) {
    const ShortRect r = dialog_item_rect(dialog, item);
    tbx_request_redraw_rect(&r);
  }
}

int32_t DlgImageSlicer::DrawItem(int16_t item) {
  if (item >= kFirstToolItem && item < kFirstToolItem + 4) {
    DrawTool(static_cast<int16_t>(item - kFirstToolItem));
    return 1;
  }
  return CDialogHandler::DrawItem(item);
}

int32_t DlgImageSlicer::ItemHit(int16_t item, TbxEventRecord*) {
  SlicerState* s = current_state();
  switch (item) {
    case kResetItem:
      // The highlight must go while cell_ and the grid are still the ones it was drawn with,
      // because the next lines change both.
      SetHighlight(false);
      s->Reset();
      cell_ = slice_ = 1;
      draw_slice_grid(layer_, s->bounds);
      frame().suites.floater->kmwInvalidateFloaterRect(layer_, &s->bounds);
      LoadFields();
      RebuildSliceMenu(true);
      Update();
      SetHighlight(true);
      break;
    case kExportItem:
      // The export writes what the fields say now.
      StoreFields();
      SetHighlight(false);
      run_export_dialog(slicer_globals().documentWindow);
      SetHighlight(true);
      break;
    case kFirstToolItem:
      SetTool(1, true, false);
      break;
    case kFirstToolItem + 1:
      SetTool(2, false, true);
      break;
    case kFirstToolItem + 2:
      SetTool(3, true, true);
      break;
    case kFirstToolItem + 3:
      SetTool(4, false, false);
      break;
    case kSliceMenuItem: {
      // StoreFields marks the menu as out of date, so the rebuild after it lists the current names
      // before the menu opens.
      StoreFields();
      RebuildSliceMenu(false);
      SetHighlight(false);
      // The pop-up leaves a menu position in slice_, which is not always the cell index: if cell 2
      // is not a slice, position 2 is cell 3.
      if (popup_track_click(&slicePopup_)) SelectSlice(s->CellOfSlice(slice_));
      SetHighlight(true);
      ShowSliceInfo();
      break;
    }
    case kNameItem:
      if (SliceCell* c = cell()) {
        c->defaultName = 0;
        // The slice pop-up names the slice from the cell: it takes the name as it is typed, so
        // that it never shows the name the field no longer holds.
        GetItemText(kNameItem, *reinterpret_cast<PStr255*>(c->name));
      }
      SetControlValue(kDefaultNameItem, 0);
      menuDirty_ = true;
      RebuildSliceMenu(false);
      break;
    case kDefaultNameItem:
      if (SliceCell* c = cell()) {
        // Switching the default on replaces the typed name with the one made from the cell's
        // number. Switching it off keeps the text and just clears the flag.
        c->defaultName = c->defaultName ? 0 : 1;
        if (c->defaultName) {
          c->SetNumber(c->number);
          SetItemText(kNameItem, *reinterpret_cast<PStr255*>(c->name));
        }
      }
      menuDirty_ = true;
      ShowSliceInfo();
      break;
    case kFormatItem:
      if (popup_track_click(&formatPopup_))
        if (SliceCell* c = cell()) c->SetFormat(formatValue_);
      // This runs even when nothing was picked. It sets formatValue_ from the cell again and
      // enables the options button for JPEG and GIF only.
      ShowSliceInfo();
      break;
    case kFormatOptionsItem:
      run_slice_options_dialog(layer_, cell_, slicer_globals().documentWindow);
      break;
    case kRolloverItem:
      // Menu positions start at 1 and rollovers at 0, so the third item stores 2. The slice menu
      // is only marked here; the next RebuildSliceMenu call brings its suffixes up to date.
      if (popup_track_click(&rolloverPopup_))
        if (SliceCell* c = cell(); c && c->rollovers != rolloverValue_ - 1) {
          c->rollovers = static_cast<int16_t>(rolloverValue_ - 1);
          menuDirty_ = true;
        }
      break;
    default:
      break;
  }
  return 0;
}

int32_t DlgImageSlicer::HandleEvent(TbxEventRecord* event) {
  int16_t command = 0;
  int32_t flags = 0;
  const FloaterPluginGlobals& g = frame().suites;
  g.user->kmwHandleDialogEventEx(event, dialog, &command, &flags);
  if (command == 1) g.picture->kmwUndo();
  if (command == 2) g.picture->kmwRedo();
  return 0;
}

void DlgImageSlicer::Update() {
  for (int16_t item : {kToolsFrame, kSliceFrame, kLinkFrame}) DrawItemFrame(item, true);
  DrawTools();
  ShowSliceInfo();
}

void DlgImageSlicer::Idle(TbxEventRecord* event) {
  // The button comes up outside the document window too; the interaction ends there as well.
  if (tracking_ && !tbx_mouse_button_held()) MouseIdle(event, ShortPoint{});
}

// Starts an interaction that MouseIdle carries on and ends. The highlight goes off before a press
// routine runs, since an edit can change the cell or the cuts its rectangle comes from, and it
// comes back at the release.
void DlgImageSlicer::MouseDown(TbxEventRecord* event, ShortPoint local) {
  Update();
  tracking_ = true;
  SetHighlight(false);
  // This must come before the choice below, because the test for a nearby cut reads g.x and g.y.
  slicer_point_from_event(local);
  SlicerGlobals& g = slicer_globals();
  const bool command = (event->modifiers & kTbxCmdKey) != 0, shift = (event->modifiers & kTbxShiftKey) != 0;
  if (tool_ == 4) {
    interaction_ = shift ? kDissolve : kSelect;
    select_tool_press(shift);
  } else if (tool_ == 3) {
    interaction_ = kNewCut;
    new_cut_press();
  } else if (command) {
    interaction_ = kRemoveCut;
    remove_cut_press();
  } else if (shift || slicer_cut_near_point(g.x, g.y)) {
    interaction_ = kMoveCut;
    move_cut_press();
  } else {
    interaction_ = kNewCut;
    new_cut_press();
  }
}

// Serves dragging, the release and plain hovering, told apart by tracking_ and the mouse button.
// The first two return early, so the pointer position, magnifier and cursor code at the end runs
// only while hovering.
void DlgImageSlicer::MouseIdle(TbxEventRecord* event, ShortPoint local) {
  SlicerGlobals& g = slicer_globals();
  if (tracking_ && tbx_mouse_button_held()) {
    slicer_point_from_event(local);
    if (interaction_ == kNewCut) new_cut_drag();
    if (interaction_ == kMoveCut) move_cut_drag();
    if (interaction_ == kSelect || interaction_ == kDissolve) select_tool_drag();
    return;
  }
  if (tracking_) {
    // Cleared before the release routine runs, so an Idle call during it cannot end the same
    // interaction again.
    tracking_ = false;
    if (interaction_ == kNewCut) new_cut_release();
    if (interaction_ == kMoveCut) move_cut_release();
    if (interaction_ == kRemoveCut) remove_cut_release();
    if (interaction_ == kSelect || interaction_ == kDissolve) select_tool_release();
    SetHighlight(true);
    return;
  }
  slicer_point_from_event(local);
  ShowPointer(g.x, g.y);
  DrawLoupe(g.x, g.y);
  const bool command = (event->modifiers & kTbxCmdKey) != 0, shift = (event->modifiers & kTbxShiftKey) != 0;
  // The tests follow the order used in MouseDown, so the cursor shows what a press at this point
  // would do. A change to one needs the same change in the other.
  const bool near = shift || slicer_cut_near_point(g.x, g.y);
  int32_t cursor = 15409;
  if (tool_ == 3) cursor = 15402;
  if (tool_ == 1) cursor = command ? 15404 : near ? 15405 : 15403;
  if (tool_ == 2) cursor = command ? 15407 : near ? 15408 : 15406;
  if (tool_ == 4) cursor = shift ? 15410 : 15409;
  set_cursor_by_id(cursor, 1);
}

bool DlgImageSlicer::Validate() {
  SlicerState* s = current_state();
  StoreFields();
  // Between StoreFields and Save, this turns a name that was left empty into the default name, so
  // the stored block has no unnamed cells.
  RebuildSliceMenu(true);
  // The highlight goes first: the pixels the change keeps must not hold it.
  SetHighlight(false);
  if (TbxHandle block = s->Save()) {
    if (new_) {
      store_block(layer_, block, nullptr);
    } else {
      draw_stored_grid(layer_);
      store_block(layer_, block, indexed_string(kLayerStrings, kLayerNameItem).c_str());
      // The pixels show the old grid since draw_stored_grid, so the edited one has to be drawn
      // again once the block is in.
      draw_slice_grid(layer_, s->bounds);
      frame().suites.floater->kmwInvalidateFloaterRect(layer_, &s->bounds);
    }
  }
  return true;
}

void DlgImageSlicer::Revert() {
  SlicerState* s = current_state();
  SetHighlight(false);
  cell_ = slice_ = 1;
  RebuildSliceMenu(true);
  if (new_) {
    s->Reset();
    if (TbxHandle block = s->Save()) store_block(layer_, block, nullptr);
  } else {
    // The flag is carried across Clear, because the dialog is still up while the state is read
    // again from the layer's block.
    const uint8_t open = s->dialogOpen;
    s->ReleaseContents();
    s->Clear();
    s->Attach(layer_);
    s->dialogOpen = open;
    TbxHandle data = nullptr;
    frame().suites.floater->kmwGetFloaterData(layer_, &data);
    s->Load(data);
  }
  draw_slice_grid(layer_, s->bounds);
  frame().suites.floater->kmwInvalidateFloaterRect(layer_, &s->bounds);
}

// A number is rewritten only when it has changed. The starting values of -1 make the first
// position from 0 upwards count as a change.
void DlgImageSlicer::ShowPointer(int16_t x, int16_t y) {
  if (x != shownX_) set_number(kPointerXItem, x);
  if (y != shownY_) set_number(kPointerYItem, y);
  shownX_ = x;
  shownY_ = y;
}

// Refreshes what follows from the cell but leaves the name, alt text and URL fields alone, so text
// being typed is not replaced. LoadFields fills those three.
void DlgImageSlicer::ShowSliceInfo() {
  SlicerState* s = current_state();
  const SliceCell* c = cell();
  if (!c) return;
  const ShortRect r = s->SliceRect(cell_);
  set_number(kTopItem, r.top);
  set_number(kBottomItem, r.bottom);
  set_number(kLeftItem, r.left);
  set_number(kRightItem, r.right);
  // The rectangle includes its right and bottom edges: left 0 and right 99 make a width of 100.
  set_number(kWidthItem, r.right - r.left + 1);
  set_number(kHeightItem, r.bottom - r.top + 1);
  SetControlValue(kDefaultNameItem, c->defaultName ? 1 : 0);
  formatValue_ = c->format;
  if (c->format == kJpeg || c->format == kGif) ActivateControl(kFormatOptionsItem);
  else DeactivateControl(kFormatOptionsItem);
  rolloverValue_ = static_cast<int16_t>(c->rollovers + 1);
  popup_sync_marks(&formatPopup_, 1);
  popup_sync_marks(&rolloverPopup_, 1);
  RebuildSliceMenu(false);
}

void DlgImageSlicer::SelectSlice(int16_t cellIndex) {
  if (cellIndex == cell_ || cellIndex < 1) return;
  // StoreFields writes to the cell that cell_ points at, so it must run before cell_ moves on, or
  // the typed text would land in the new slice. The highlight should be off by now for the same
  // reason.
  StoreFields();
  cell_ = cellIndex;
  slice_ = current_state()->SliceOrdinal(cellIndex);
  LoadFields();
}

void DlgImageSlicer::RebuildSliceMenu(bool force) {
  SlicerState* s = current_state();
  // force is for callers whose cells may have changed without menuDirty_ being set. Otherwise a
  // clean menu only gets its marks refreshed.
  if (!sliceMenu_ || (!force && !menuDirty_)) {
    popup_sync_marks(&slicePopup_, 1);
    return;
  }
  while (tbx_count_menu_items(sliceMenu_) > 0) tbx_delete_menu_item(sliceMenu_, 1);
  for (int32_t i = 1; i <= s->cells->Count(); ++i) {
    SliceCell* c = s->cells->At(i);
    if (c->name[0] == 0) {
      c->defaultName = 1;
      c->SetNumber(c->number);
    }
    // Cells that are not slices are skipped after the naming step, so they get default names too,
    // but the menu positions count slices only.
    if (!c->IsSlice()) continue;
    std::string text = pstr_bytes(c->name);
    if (c->rollovers == 1) text += indexed_string(kSlicerMessages, 4);
    if (c->rollovers == 2) text += indexed_string(kSlicerMessages, 5);
    unsigned char pascal[256];
    pstr_from_bytes(text, pascal);
    tbx_append_literal_menu_item(sliceMenu_, pascal);
    // The item just added is the last one, so the count is its position. Its text is set a second
    // time in wide characters.
    Vantyr::Brisal::Framework::set_menu_item_text_unicode(sliceMenu_, static_cast<uint16_t>(tbx_count_menu_items(sliceMenu_)),
                               mb_to_w(text));
  }
  slicePopup_.menu_item_count = tbx_count_menu_items(sliceMenu_);
  popup_sync_marks(&slicePopup_, 1);
  menuDirty_ = false;
}

void DlgImageSlicer::DrawLoupe(int16_t x, int16_t y) {
  SlicerState* s = current_state();
  const ShortRect r = dialog_item_rect(dialog, kLoupeItem);
  const int16_t w = static_cast<int16_t>(r.right - r.left), h = static_cast<int16_t>(r.bottom - r.top);
  const int16_t across = static_cast<int16_t>(w / kLoupeBlock), down = static_cast<int16_t>(h / kLoupeBlock);
  if (across < 1 || down < 1) return;
  // w / 12 is about half the number of blocks, which puts x in the middle. With w = 96 there are
  // 16 blocks, left is x - 8, and the block of x starts at 48, where the vertical line goes. Near
  // the top and left edges the view stops at 0.
  const auto left = static_cast<int16_t>(std::max(0, x - w / 12)), top = static_cast<int16_t>(std::max(0, y - h / 12));
  std::string buffer(static_cast<size_t>(across) * sizeof(uint32_t), '\0');
  auto* row = reinterpret_cast<uint32_t*>(buffer.data());
  tbx_set_current_port(&dialog->port);
  for (int16_t j = 0; j < down; ++j) {
    // The row starts out white, so pixels the host leaves unwritten show as white and not as the
    // row before.
    std::fill(row, row + across, 0x00FFFFFFu);
    frame().suites.picture->kmwGetCompositeRow(s->layer, static_cast<int16_t>(top + j), left, across, row);
    for (int16_t i = 0; i < across; ++i) {
      set_fore_color_packed(row[i] & 0x00FFFFFFu);
      const ShortRect block{static_cast<int16_t>(r.top + j * kLoupeBlock), static_cast<int16_t>(r.left + i * kLoupeBlock),
                            static_cast<int16_t>(r.top + (j + 1) * kLoupeBlock),
                            static_cast<int16_t>(r.left + (i + 1) * kLoupeBlock)};
      tbx_fill_rect(&block);
    }
  }
  set_fore_color_packed(0);
  SlicerGlobals& g = slicer_globals();
  // The blocks were repainted just above, so inverting adds a fresh line and does not cancel the
  // one from the last call.
  if (g.verticalCuts) {
    const ShortRect line{r.top, static_cast<int16_t>(r.left + w / 2), r.bottom, static_cast<int16_t>(r.left + w / 2 + 1)};
    tbx_invert_rect(&line);
  }
  if (g.horizontalCuts) {
    const ShortRect line{static_cast<int16_t>(r.top + h / 2), r.left, static_cast<int16_t>(r.top + h / 2 + 1), r.right};
    tbx_invert_rect(&line);
  }
}

void DlgImageSlicer::DrawTools() {
  for (int16_t k = 0; k < 4; ++k) DrawTool(k);
}

void DlgImageSlicer::DrawTool(int16_t k) {
  tbx_set_current_port(&dialog->port);
  const auto item = static_cast<int16_t>(kFirstToolItem + k);
  const ShortRect r = dialog_item_rect(dialog, item);
  ShortRect inner = r;
  tbx_inset_rect(&inner, 2, 2);
  if (TbxHandle picture = tbx_find_resource(kPictureType, kToolPictures[k])) {
    // Locked so that the picture data cannot move in memory while it is being drawn.
    tbx_lock_handle(picture);
    tbx_draw_picture_in_rect(picture, &inner);
    tbx_unlock_handle(picture);
  }
  // k counts from 0 and tool_ from 1. The white frame of the other tools also paints over the red
  // one of the tool chosen before.
  set_fore_color_packed(k + 1 == tool_ ? 0xFF0000u : 0xFFFFFFu);
  const ShortRect strips[] = {{r.top, r.left, static_cast<int16_t>(r.top + 2), r.right},
                              {static_cast<int16_t>(r.bottom - 2), r.left, r.bottom, r.right},
                              {r.top, r.left, r.bottom, static_cast<int16_t>(r.left + 2)},
                              {r.top, static_cast<int16_t>(r.right - 2), r.bottom, r.right}};
  for (const ShortRect& strip : strips) tbx_fill_rect(&strip);
  set_fore_color_packed(0);
}

// The frame is drawn by XOR, so drawing it a second time over the same rectangle removes it. cell_
// and the edges of its slice must therefore stay the same while it is on: switch it off, make the
// change, then switch it on. A repeated request does nothing, since a second drawing would flip
// the frame.
void DlgImageSlicer::SetHighlight(bool on) {
  if (on == highlight_) return;
  highlight_ = on;
  xor_layer_frame(current_state()->SliceInnerRect(cell_), kHighlight);
}

void DlgImageSlicer::LoadFields() {
  const SliceCell* c = cell();
  if (!c) return;
  SetItemText(kNameItem, *reinterpret_cast<const PStr255*>(c->name));
  SetItemText(kAltItem, *reinterpret_cast<const PStr255*>(c->altText));
  SetItemText(kUrlItem, *reinterpret_cast<const PStr255*>(c->url));
}

void DlgImageSlicer::StoreFields() {
  SliceCell* c = cell();
  if (!c) return;
  GetItemText(kNameItem, *reinterpret_cast<PStr255*>(c->name));
  GetItemText(kAltItem, *reinterpret_cast<PStr255*>(c->altText));
  GetItemText(kUrlItem, *reinterpret_cast<PStr255*>(c->url));
  // The alert comes at most once per dialog. Only the name and the URL are checked, and the name
  // is the one shown when both have such bytes.
  if (!warned_) {
    const unsigned char* odd = has_high_byte(c->name) ? c->name : has_high_byte(c->url) ? c->url : nullptr;
    if (odd) {
      warned_ = true;
      alert_message_text(filled_message(kSlicerMessages, kAlertNonAscii, pstr_bytes(odd).c_str()).c_str());
    }
  }
  menuDirty_ = true;
}

}  // namespace

namespace {

// A press on the canvas goes to the canvas's view, not to the dialog's event loop: while the
// dialog is up, its view hands the press to the dialog as a press in the document window, so
// that the current tool of the program does not move or paint the layer meanwhile.
class SlicerCanvasDelegate final : public IEventDelegate {
 public:
  explicit SlicerCanvasDelegate(CDialogHandler* dialog) : dialog_(dialog) {}
  int32_t MouseDown(Vantyr::Brisal::Tools::DocMousePoint& point) override {
    if (HandleSpaceBar(point)) return 0;
    TbxEventRecord event{};
    point.ToEventRecord(event, false);
    event.what = kTbxMouseDown;
    TbxEventRecord local{};
    point.ToEventRecord(local, true);
    // The event is built in two coordinate forms: the first goes on as the event, and the second
    // only lends its position.
    dialog_->ClickInOwner(&event, local.where);
    // The click redraws the tool buttons, which makes the dialog's port current, so the port is
    // put back afterwards.
    RestoreOwnerPort();
    return 0;
  }

 private:
  CDialogHandler* dialog_;
};

}  // namespace

// Returns 0 only for an accepted dialog. A cancelled one and one that could not be opened both
// give kPluginStopped.
int32_t run_slicer_dialog(cruiser_plugin* layer, bool isNew) {
  SlicerState* s = current_state();
  SlicerGlobals& g = slicer_globals();
  if (!s) return kPluginErrorParameter;
  g.horizontalCuts = g.verticalCuts = true;
  g.documentWindow = nullptr;
  frame().suites.picture->kmwGetEditAreaWindow(&g.documentWindow);
  s->layer = layer;
  if (isNew) {
    s->InitEmpty();
  } else {
    s->Attach(layer);
    TbxHandle data = nullptr;
    frame().suites.floater->kmwGetFloaterData(layer, &data);
    s->Load(data);
    // A layer stored without a slicing still gets a grid to edit.
    if (!s->loaded) s->InitEmpty();
  }
  // The grid must be in the layer before Open, which draws the highlight on top of it.
  draw_slice_grid(layer, s->bounds);
  tbx_show_arrow_cursor();
  bool accepted = false;
  {
    DlgImageSlicer dlg(layer, isNew);
    // The pointer is set before Open and cleared before dlg goes out of scope, so it does not
    // outlast the dialog.
    g.view = &dlg;
    // Declared after dlg and therefore destroyed before it, because it keeps a plain pointer to
    // the dialog.
    SlicerCanvasDelegate delegate(&dlg);
    if (dlg.Open(g.documentWindow)) {
      if (BrslEditArea* area = current_edit_area()) delegate.Attach(area, dlg.dialog);
      accepted = dlg.RunModal(true);
    }
    g.view = nullptr;
  }
  if (TbxMenuHandle menu = tbx_find_menu(kSliceMenu)) {
    tbx_uninstall_menu(kSliceMenu);
    tbx_free_menu(menu);
  }
  return accepted ? 0 : kPluginStopped;
}

}  // namespace ImageSlicer
