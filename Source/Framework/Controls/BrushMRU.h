// The "brush-mru" element's platform-independent half: a narrow column of square buttons on two
// rounded areas. From the top it shows the brush variants used last (the tracker list "main",
// told through "brush-tracker-source"), from the bottom the favourites (the list "favorites",
// kept in "Favorites.xml", told through "brush-favorites-source"), and one add-and-remove button
// at the foot, whose clicks go to the "Toggle Variant Lock" command. A click on a variant makes it
// the current brush and takes the brush tool; favourites can be dragged. The element makes both
// lists, holds them in their program-wide slots and deletes them when it goes (the favourites
// written to their file first).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/Controls/Button.h"
#include "Framework/Events.h"
#include "Framework/Object.h"

class BLTrackerBuddy;

namespace Vantyr::Brisal::Framework {

class Brush_MRU;

// What a variant button shows: the list and the 1-based index in it (0: nothing).
struct TrackerItemRef : ItemRecord {
  BLTrackerBuddy* list = nullptr;
  int32_t index = 0;
};

// The listeners that rebuild the buttons whenever their list changes.
class TrackerBinding : public IDataListener {
 public:
  // Leaving its source is the listener base's part.
  explicit TrackerBinding(Brush_MRU* owner) : owner_(owner) {}
  void DataChanged(IDataSource* source) override;

 private:
  Brush_MRU* owner_;
};

class FavoritesBinding : public TrackerBinding {
 public:
  using TrackerBinding::TrackerBinding;
};

class Brush_MRU : public Object {
 public:
  static constexpr uint32_t kDefaultFill = 0x00F6F6F6;
  static constexpr uint32_t kOpenDrawerFill = 0x00FEFEFE;
  static constexpr uint32_t kOutline = 0x00D4D4D4;
  static constexpr int32_t kAddButtonFooting = 5;
  static constexpr char kToggleLockFunction[] = "Toggle Variant Lock";

  // A click on a variant button: its variant becomes current, is recorded again, and the brush
  // tool is taken.
  class ButtonEventHandler : public EventResponder {
   public:
    void OnClick(IEventSender* sender, int32_t data) override;
  };
  // Any event that reaches it is a drag of a favourite.
  class ButtonDragEventHandler : public EventResponder {
   public:
    void HandleEvent(IEvent* event, IEventSender* sender, int32_t data) override;
  };

  explicit Brush_MRU(IFrameworkObject* parent);
  // The favourites are written to their file and go, then the bindings; the tracker list is the
  // program's and stays.
  ~Brush_MRU() override;

  // The element's attributes, then "x-button-inset", "y-button-inset" and "y-button-offset",
  // then the cell layout.
  void ReadAttributes(AttributeMap& attributes) override;
  // The layout, the geometry applied, the cell layout, the buttons made and filled.
  void Relayout() override;
  // "drawer-toggle" lightens the favourites while a drawer is open; "drawer-drag" marks a drag.
  void HandleNotification(const std::string& name, const NotificationData& data) override;

  // Every default; the program's tracker list and a favourites list of its own in their slots,
  // both bound, so that they rebuild the buttons.
  void Initialize();
  // Cell size, area gap and how many buttons fit (at least 0), from the size and the insets.
  void ComputeCellLayout();
  // The variant buttons and the add-and-remove button, once.
  void CreateButtons();
  // Fills, places, shows and hides the buttons from the two lists.
  void UpdateButtons();
  // The bottom button's add or remove picture.
  void SetAddMode(bool add);
  // While a variant is dragged over the favourites, an empty item stands in the list at the row
  // where the drop would land (row = the count of favourites shown appends); any other row only
  // removes the old one. The drop lands there.
  void ShowDropPlaceholder(int32_t row);
  void HideDropPlaceholder();

  virtual bool IsInFavoritesZone(int32_t, int32_t, bool) { return false; }
  virtual int32_t FavoriteRowAt(int32_t, int32_t, bool) { return -1; }
  virtual int32_t GetContentOriginX() { return x; }
  // Before the control is placed its position is still unset; the buttons are laid out from 0.
  virtual int32_t GetContentOriginY() { return y == unset ? 0 : y; }
  virtual int32_t GetFavoritesZoneHeight();
  virtual int32_t GetTrackerZoneHeight();
  virtual void BeginButtonDrag(Button*) {}

  BLTrackerBuddy* TrackerList() const { return *trackerSlot; }
  BLTrackerBuddy* FavoritesList() const { return *favoritesSlot; }

  ObjectRect addButtonRect{0, 0, 0, 0};
  bool listsNeedLoading = false;
  Button* addButton = nullptr;
  BLTrackerBuddy** trackerSlot;
  BLTrackerBuddy** favoritesSlot;
  TrackerBinding* trackerBinding = nullptr;
  FavoritesBinding* favoritesBinding = nullptr;
  std::vector<Button*> slotButtons;
  int32_t xButtonInset = 5;
  int32_t yButtonInset = 10;
  int32_t yButtonOffset = 5;
  int32_t cellSize = 0;
  int32_t capacity = 0;
  int32_t favoritesShown = 0;
  int32_t trackerShown = 0;
  int32_t areaGap = 0;
  uint32_t trackerFill = kDefaultFill;
  uint32_t favoritesFill = kDefaultFill;
  uint32_t outline = kOutline;
  int32_t dropRow = -1;
  bool drawerOpen = false;
  bool addMode = true;
  int32_t dragState = 0;
  ButtonEventHandler clickHandler;
  ButtonDragEventHandler dragHandler;

 private:
  std::vector<TrackerItemRef*> refs_;
};

}  // namespace Vantyr::Brisal::Framework
