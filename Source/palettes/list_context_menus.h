// The context menus of the list palettes, shown at a Control-click in a list: the Layers list's
// menu (list kind 0, menu 1513), the Script List's (list kind 2, menu 1515), the
// Channels list's (list kind 1, menu 1514), the menu of the layers' mask column (list kind 3,
// menu 1517) and the brush tracker's (list kind 4, menu 1518).
// The menu is loaded on first use, its items enabled for the document's state, and the item
// chosen runs its command.
#pragma once

#include <cstdint>
#include <memory>

#include "tbx_menu.h"

struct TbxEventRecord;

namespace Vantyr::Brisal::Palettes {
class CContextMenu;
}
namespace Vantyr::Brisal::Tools {
struct DocMousePoint;
}

constexpr int16_t kLayersListContextKind = 0;
constexpr int16_t kChannelsListContextKind = 1;
constexpr int16_t kScriptsListContextKind = 2;
constexpr int16_t kLayerMaskContextKind = 3;
constexpr int16_t kTrackerListContextKind = 4;
constexpr int16_t kLayersListContextMenu = 1513;
constexpr int16_t kChannelsListContextMenu = 1514;
constexpr int16_t kScriptsListContextMenu = 1515;
constexpr int16_t kLayerMaskContextMenu = 1517;
constexpr int16_t kTrackerListContextMenu = 1518;
constexpr int16_t kNoContextMenuAlert = 632;
constexpr int16_t kContextMenuCursor = 406;

class ListContextMenuHolder {
 public:
  ListContextMenuHolder();
  ~ListContextMenuHolder();
  ListContextMenuHolder(const ListContextMenuHolder&) = delete;
  ListContextMenuHolder& operator=(const ListContextMenuHolder&) = delete;

  // Makes the kind's menu object when the holder has none, builds the menu with its items set,
  // pops it up at the event's point (local to the current port) and, when track is set, runs the
  // item chosen; the menu is removed again afterwards. A kind without a menu shows nothing.
  void Popup(const TbxEventRecord& event, int16_t kind, bool track);
  // The current tool's menu at the right-click's point: made on first use (a tool without one
  // shows nothing), built for the state now, the item chosen last placed under the pointer, the
  // item chosen run; alert 632 when the menu cannot be loaded.
  void PopupToolMenu(const Vantyr::Brisal::Tools::DocMousePoint& point, int16_t tool_id);
  // The menu goes (the tool menu object with it); the next pop-up makes it again.
  void Release();
  // The menu of a tool (its toolbox id); null for a tool without one.
  static std::unique_ptr<Vantyr::Brisal::Palettes::CContextMenu> CreateToolMenu(int16_t tool_id);
  // Builds the kind's menu with its items set for the document as it stands, without popping it
  // up; it stays installed until the next build or the release. Null when its resource is
  // missing.
  TbxMenuHandle BuildMenu(int16_t kind);

  TbxMenuHandle menu = nullptr;  // the menu BuildMenu left installed
  int16_t kind = -1;
  int16_t last_item = 0;
  std::unique_ptr<Vantyr::Brisal::Palettes::CContextMenu> context_menu;

 private:
  // Takes the built menu out of the menu list and frees it, or lets its resource go.
  void RemoveBuiltMenu(TbxMenuHandle built);
};
