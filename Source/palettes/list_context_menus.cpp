/*
 * Shows a context menu for a list palette or a tool, and runs the item picked in it. Each list
 * menu pairs two functions: one sets the items of a freshly loaded menu from the current canvas,
 * the numbered menu conditions or the tracker, the other maps an item number to an action, mostly
 * a command run by name. ListContextMenuHolder owns one menu object at a time and drives it in a
 * fixed order: build, track, run the item, remove. Asking for another list kind releases the
 * object first, since removal needs the object that built the menu.
 */
#include "palettes/list_context_menus.h"

#include <initializer_list>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/graphics/cursor_registry.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/item_texts.h"
#include "commands/menu_conditions.h"
#include "palettes/context_menus/CContextMenu.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "tbx_resource.h"
#include "tools/DocMousePoint.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "Framework/Menu.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/ChannelEntry.h"
#include "selection/floating/layer_adjuster.h"
#include "tools/DocMousePoint.h"
#include "tbx_port.h"
#include "TbxEventRecord.h"

namespace {


constexpr int16_t kPopupMenus = -1;

// Item numbers are positions in the menu counted from 1, since 0 comes back from tracking when
// nothing is chosen. The numbers skipped here, 2 and 7, are items this code neither sets nor runs.
enum LayersItem : int16_t {
  kAttributesItem = 1,
  kDragItem = 3,
  kDeleteItem = 4,
  kConvertItem = 5,
  kRevertItem = 6,
  kSelectContentItem = 8,
};
enum LayerMaskItem : int16_t { kSelectMaskItem = 1, kToggleMaskItem = 3, kDeleteMaskItem = 4, kApplyMaskItem = 5 };
enum ChannelsItem : int16_t {
  kDuplicateChannelItem = 1,
  kDeleteChannelItem = 2,
  kClearChannelItem = 4,
  kInvertChannelItem = 5,
  kFeatherChannelItem = 7,
  kChannelAttributesItem = 9,
};
enum ScriptsItem : int16_t { kCutItem = 1, kCopyItem = 2, kPasteItem = 3, kClearItem = 4, kSelectAllItem = 6, kDeselectItem = 7 };

bool holds(int16_t condition) { return query_menu_condition(condition) != 0; }
// Stops at the first condition that fails, so the later ones are not queried; an empty list holds.
bool all_hold(std::initializer_list<int16_t> conditions) {
  for (int16_t c : conditions)
    if (!holds(c)) return false;
  return true;
}
bool none_holds(std::initializer_list<int16_t> conditions) {
  for (int16_t c : conditions)
    if (holds(c)) return false;
  return true;
}

void enable(TbxMenuHandle menu, int16_t item, bool on) {
  if (on) tbx_enable_menu_item(menu, item);
  else tbx_disable_menu_item(menu, item);
}

// No document counts as an empty list, so a caller that gets false may use current_canvas without
// its own null check.
bool layer_list_empty() {
  canvas* c = current_canvas;
  return !c || list_head_empty(c->children);
}

void build_layers_menu(TbxMenuHandle menu) {
  if (layer_list_empty()) {
    for (int16_t item : {kAttributesItem, kDragItem, kDeleteItem, kConvertItem, kRevertItem, kSelectContentItem})
      enable(menu, item, false);
    return;
  }
  // The numbers are the menu dispatcher's conditions, as the Layers menu's own items use them.
  enable(menu, kAttributesItem, all_hold({4, 32}));
  enable(menu, kDragItem, all_hold({32, 120}) && none_holds({182}));
  enable(menu, kDeleteItem, all_hold({4, 32, 120}));
  enable(menu, kConvertItem, all_hold({40, 3}));
  enable(menu, kRevertItem, all_hold({2, 32, 38, 41, 78}));
  enable(menu, kSelectContentItem, all_hold({2, 32, 119}) && none_holds({46, 39, 33, 182}));
}

void build_layer_mask_menu(TbxMenuHandle menu) {
  canvas* c = current_canvas;
  // The order of the tests matters: layer_list_empty() rules out a null canvas before c is read,
  // and the layer is checked before its mask.
  const bool mask = !layer_list_empty() && c->current_layer && c->current_layer->layer_mask;
  for (int16_t item : {kSelectMaskItem, kToggleMaskItem, kDeleteMaskItem, kApplyMaskItem}) enable(menu, item, mask);
  if (!mask) return;
  std::wstring text;
  layer_mask_item_text(text, c->current_layer);
  // An empty text leaves the item with the title the menu was loaded with.
  if (!text.empty()) Vantyr::Brisal::Framework::set_menu_item_text_unicode(menu, kToggleMaskItem, text);
}

void run(const char* command) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(command, &invocation);
}

// The Channels list's rows by the kind of the current entry: the composite (or none) offers
// nothing, a mask channel everything; a layer mask is no channel to set attributes of, and any
// other entry cannot be deleted either.
void build_channels_menu(TbxMenuHandle menu) {
  const canvas* c = current_canvas;
  const ChannelEntry* entry = c ? c->current_channel : nullptr;
  const uint32_t kind = entry ? entry->kind : kChannelEntryCanvas;
  // Every item is set first and the lines after only switch some off, so the order counts: a layer
  // mask starts with six items on and loses Channel Attributes, a kind not named here loses Delete
  // too and keeps four.
  for (int16_t item : {kDuplicateChannelItem, kDeleteChannelItem, kClearChannelItem, kInvertChannelItem, kFeatherChannelItem,
                       kChannelAttributesItem})
    enable(menu, item, kind != kChannelEntryCanvas);
  if (kind == kChannelEntryCanvas || kind == kChannelEntryCanvasMask || kind == kChannelEntryLayerMaskChannel) return;
  enable(menu, kChannelAttributesItem, false);
  if (kind != kChannelEntryLayerMask) enable(menu, kDeleteChannelItem, false);
}

void run_channels_item(int16_t item, const TbxEventRecord&) {
  if (!current_canvas) return;
  switch (item) {
    case kDuplicateChannelItem: run("MenuMasksPal|Duplicate"); return;
    case kDeleteChannelItem: run("MenuMasksPal|Delete"); return;
    case kClearChannelItem: run("MenuMasksPal|Clear"); return;
    case kInvertChannelItem: run("MenuMasksPal|Invert"); return;
    case kFeatherChannelItem: run("MenuMasksPal|Feather"); return;
    case kChannelAttributesItem: run("MenuMasksPal|Channel_Attributes"); return;
    default: return;
  }
}

// The Script List's rows: the edits want a selected row (56), Paste records on the clipboard
// (57), Select All a shown script (55).
void build_scripts_menu(TbxMenuHandle menu) {
  for (int16_t item : {kCutItem, kCopyItem, kClearItem, kDeselectItem}) enable(menu, item, holds(56));
  enable(menu, kPasteItem, holds(57));
  enable(menu, kSelectAllItem, holds(55));
}

void run_scripts_item(int16_t item, const TbxEventRecord&) {
  switch (item) {
    case kCutItem: run("MenuScriptsPal|Cut"); return;
    case kCopyItem: run("MenuScriptsPal|Copy"); return;
    case kPasteItem: run("MenuScriptsPal|Paste"); return;
    case kClearItem: run("MenuScriptsPal|Clear"); return;
    case kSelectAllItem: run("MenuScriptsPal|Select_All"); return;
    case kDeselectItem: run("MenuScriptsPal|Deselect"); return;
    default: return;
  }
}

// The layer adjuster's press on the current layer, copying and without a drag: the selected
// layers are duplicated in place. The press came in a palette, so it names no point of the
// document: the point given lies outside the picture, where no pixel selection is.
void drag_current_layer_contents(const TbxEventRecord& event) {
  Vantyr::Brisal::Tools::DocMousePoint press(nullptr);
  if (!press.usable()) return;
  press.doc_h = press.doc_v = -1;
  press.modifiers = event.modifiers;
  press.ticks = event.when;
  layer_adjuster_press(press, true, true, false);
}

void run_layers_item(int16_t item, const TbxEventRecord& event) {
  if (!current_canvas) return;
  switch (item) {
    case kAttributesItem: run("MenuLayers|Layer_Attributes"); return;
    case kDragItem: drag_current_layer_contents(event); return;
    case kDeleteItem: run("MenuLayers|Delete_Layer"); return;
    case kConvertItem: run("MenuLayers|Convert_To_Default_Layer"); return;
    case kRevertItem: run("MenuLayers|Revert_to_Original"); return;
    case kSelectContentItem:
      // The item is enabled by numbered conditions, so the current layer itself is tested here
      // before the command runs.
      if (current_canvas->current_layer) run("MenuSelect|Select_Layer_Content");
      return;
    default: return;
  }
}

void run_layer_mask_item(int16_t item, const TbxEventRecord&) {
  canvas* c = current_canvas;
  if (!c) return;
  switch (item) {
    case kSelectMaskItem:
      // Selecting the mask is done directly, not through a command; when no entry is found nothing
      // happens.
      if (ChannelEntry* entry = find_channel_entry(kChannelEntryLayerMask, 1)) select_channel(c, entry);
      return;
    case kToggleMaskItem: run("MenuLayers|Enable_Layer_Mask"); return;
    case kDeleteMaskItem: run("MenuLayers|Delete_Layer_Mask"); return;
    case kApplyMaskItem: run("MenuLayers|Apply_Layer_Mask"); return;
    default: return;
  }
}

enum TrackerItem : int16_t { kClearSelectedItem = 1, kLockItem = 3, kSaveTrackedItem = 4 };

// The tracker's rows want a selected entry; the lock item says whether it locks or unlocks.
void build_tracker_menu(TbxMenuHandle menu) {
  BLTrackerBuddy* tracker = *tracker_buddy_slot("main");
  if (!tracker) return;
  // The selection counts from 1: with three entries, 1 to 3 are valid, and 0 or 4 turns all the
  // items off. A valid selection leaves them as loaded, and the lock text is updated in both
  // cases.
  const size_t selected = tracker->Selected();
  if (selected == 0 || selected > tracker->Count())
    for (int16_t item : {kClearSelectedItem, kLockItem, kSaveTrackedItem}) enable(menu, item, false);
  tracker->UpdateLockMenuText(menu, kLockItem);
}

void run_tracker_item(int16_t item, const TbxEventRecord&) {
  switch (item) {
    case kClearSelectedItem: run("MenuTrackerPal|Clear_Selected"); return;
    case kLockItem: run("MenuTrackerPal|Lock_Variant"); return;
    case kSaveTrackedItem: run("MenuTrackerPal|Save_Variant"); return;
    default: return;
  }
}

// A list palette's menu: loaded afresh at every build, installed among the pop-up menus, its
// items set for the document as it stands; the item chosen runs for the list's click.
class CListPContextMenu : public Vantyr::Brisal::Palettes::CContextMenu {
 public:
  using Adjust = void (*)(TbxMenuHandle);
  using Run = void (*)(int16_t item, const TbxEventRecord& event);
  CListPContextMenu(int16_t id, Adjust adjust, Run run) : id_(id), adjust_(adjust), run_(run) {}
  TbxMenuHandle BuildMenu(const TbxEventRecord&) override {
    // A failed load returns before anything is installed, so the caller has nothing to remove.
    TbxMenuHandle menu = tbx_load_menu(id_);
    if (!menu) return nullptr;
    tbx_install_menu(menu, kPopupMenus);
    adjust_(menu);
    return menu;
  }
  // Must be the id the menu was installed under, since the holder uninstalls by it.
  int16_t MenuId() override { return id_; }
  void RunItem(const TbxEventRecord& event, int16_t item) override { run_(item, event); }

 private:
  int16_t id_;
  Adjust adjust_;
  Run run_;
};

class CLayerListPContextMenu : public CListPContextMenu {
 public:
  CLayerListPContextMenu() : CListPContextMenu(kLayersListContextMenu, build_layers_menu, run_layers_item) {}
  TbxMenuHandle BuildMenu(const TbxEventRecord& event) override {
    menu = CListPContextMenu::BuildMenu(event);
    return menu;
  }

  // The handle of the latest build, null after a failed one; it is not owned, and is good only
  // until the holder removes the menu.
  TbxMenuHandle menu = nullptr;
};

class CMaskListPContextMenu : public CListPContextMenu {
 public:
  CMaskListPContextMenu() : CListPContextMenu(kChannelsListContextMenu, build_channels_menu, run_channels_item) {}
};

class CScriptListPContextMenu : public CListPContextMenu {
 public:
  CScriptListPContextMenu() : CListPContextMenu(kScriptsListContextMenu, build_scripts_menu, run_scripts_item) {}
};

// Made for the layers list's mask column; the list it acts on is the holder's.
class CLayerListPLayerMaskContextMenu : public CListPContextMenu {
 public:
  CLayerListPLayerMaskContextMenu()
      : CListPContextMenu(kLayerMaskContextMenu, build_layer_mask_menu, run_layer_mask_item) {}
};

class CTrackerListPContextMenu : public CListPContextMenu {
 public:
  CTrackerListPContextMenu() : CListPContextMenu(kTrackerListContextMenu, build_tracker_menu, run_tracker_item) {}
};

std::unique_ptr<Vantyr::Brisal::Palettes::CContextMenu> create_list_menu(int16_t kind) {
  switch (kind) {
    case kLayersListContextKind: return std::make_unique<CLayerListPContextMenu>();
    case kChannelsListContextKind: return std::make_unique<CMaskListPContextMenu>();
    case kScriptsListContextKind: return std::make_unique<CScriptListPContextMenu>();
    case kLayerMaskContextKind: return std::make_unique<CLayerListPLayerMaskContextMenu>();
    case kTrackerListContextKind: return std::make_unique<CTrackerListPContextMenu>();
    default: return nullptr;
  }
}

}  // namespace

// Defined here, where CContextMenu is complete: the header only declares it, and unique_ptr needs
// the full type to destroy it.
ListContextMenuHolder::ListContextMenuHolder() = default;

// Destroying the unique_ptr alone would leave a menu from BuildMenu installed.
ListContextMenuHolder::~ListContextMenuHolder() { Release(); }

void ListContextMenuHolder::PopupToolMenu(const Vantyr::Brisal::Tools::DocMousePoint& point, int16_t tool_id) {
  // tool_id counts only while the holder has no menu object, so a change of tool needs Release()
  // first.
  if (!context_menu) context_menu = CreateToolMenu(tool_id);
  if (!context_menu) return;
  TbxMenuHandle built = context_menu->BuildMenu(point);
  if (!built) {
    alert_message_number(kNoContextMenuAlert);
    return;
  }
  set_cursor_by_id(kContextMenuCursor, 1);
  const int32_t chosen = tbx_track_popup_menu(built, static_cast<int16_t>(point.global_v), static_cast<int16_t>(point.global_h), last_item);
  // The item number is in the low 16 bits: 0x05E90003 gives 3. Zero means nothing was chosen, and
  // last_item then keeps its value.
  const auto item = static_cast<int16_t>(chosen & 0xFFFF);
  if (item != 0) {
    last_item = item;
    context_menu->RunItem(point, item);
  }
  RemoveBuiltMenu(built);
}

void ListContextMenuHolder::RemoveBuiltMenu(TbxMenuHandle built) {
  // Forgetting the handle here keeps a later build or Release() from removing the same menu twice.
  if (built == menu) menu = nullptr;
  const int16_t id = context_menu->MenuId();
  // An id of -1 marks a menu that is neither uninstalled nor freed here.
  if (id == -1) return;
  tbx_uninstall_menu(id);
  int16_t resource_id = 0;
  uint32_t type = 0;
  unsigned char name[256];
  // Whether the handle belongs to a resource is learned from this call's result, which must be
  // read before another resource call changes it. A resource handle is released as one; any other
  // is freed as a menu unless the menu object keeps it.
  tbx_read_resource_info(built, &resource_id, &type, name);
  if (tbx_last_resource_result() == 0) tbx_release_resource_memory(built);
  else if (!context_menu->KeepsMenu()) tbx_free_menu(built);
}

TbxMenuHandle ListContextMenuHolder::BuildMenu(int16_t wanted) {
  // With the same kind the object is reused and only its menu is rebuilt. Going from kind 0 to 1
  // drops the old object, which sets kind to -1 until the new one is made.
  if (context_menu && kind != wanted) Release();
  if (!context_menu) context_menu = create_list_menu(wanted);
  if (!context_menu) return nullptr;
  kind = wanted;
  // The old menu goes before the new one is installed, as both would carry the same id.
  if (menu) RemoveBuiltMenu(menu);
  // There is no click here, so a blank event is passed; the list menus ignore it when building.
  menu = context_menu->BuildMenu(TbxEventRecord{});
  return menu;
}

void ListContextMenuHolder::Popup(const TbxEventRecord& event, int16_t wanted, bool track) {
  if (context_menu && kind != wanted) Release();
  if (!context_menu) context_menu = create_list_menu(wanted);
  if (!context_menu) return;
  kind = wanted;
  if (menu) RemoveBuiltMenu(menu);
  TbxMenuHandle built = context_menu->BuildMenu(event);
  if (!built) {
    alert_message_number(kNoContextMenuAlert);
    return;
  }
  set_cursor_by_id(kContextMenuCursor, 1);
  // Converted in a copy, so RunItem still gets the event with its local point.
  ShortPoint at = event.where;
  tbx_port_to_screen_point(&at);
  if (track) {
    const int32_t chosen = tbx_track_popup_menu(built, at.v, at.h, last_item);
    const auto item = static_cast<int16_t>(chosen & 0xFFFF);
    if (item != 0) {
      last_item = item;
      context_menu->RunItem(event, item);
    }
  }
  RemoveBuiltMenu(built);
}

void ListContextMenuHolder::Release() {
  // Must come before the reset, because RemoveBuiltMenu asks the object for its id and whether it
  // keeps the menu. last_item is left as it is, so the next menu starts from it.
  if (context_menu && menu) RemoveBuiltMenu(menu);
  menu = nullptr;
  context_menu.reset();
  kind = -1;
}
