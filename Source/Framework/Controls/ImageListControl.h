// A grid of square picture buttons, one for each picture promise of a bound list, with an
// optional caption strip above it and, when it scrolls, two arrow buttons that move a window of
// entries. It draws nothing itself: the caption is a "label" and the frame a "groupbox" beside
// it under its own parent, and the entries and arrows are "button"s inside the frame, all made
// through the element factory and deleted by their parents.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/Controls/Button.h"
#include "Framework/DragDrop/DragDrop.h"
#include "Framework/Events.h"
#include "Framework/Object.h"
#include "palettes/NativePicturePromise.h"

namespace Vantyr::Brisal::Framework {

class ImageListControl : public Object, public DragDrop::ISource, public DragDrop::ITarget {
 public:
  using PictureList = std::vector<NativePicturePromise>;

  explicit ImageListControl(IFrameworkObject* parent);
  ~ImageListControl() override;

  void Bind() override;
  void ReadAttributes(AttributeMap& attributes) override;
  void SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) override;
  // The caption is the strip's, never measured as the control's own content.
  bool HasContent() override { return false; }
  // The selection changed: its entry is scrolled into view.
  void DataChanged(IDataSource* source) override;

  float GetSpacing();
  float GetButtonSize();
  float GetContentHeight();
  void Layout();
  void PlaceEntries(int32_t sp, int32_t size, int32_t frame_height);

  void PlaceEntriesWithDropGap(int32_t sp, int32_t size);
  // While an entry is dragged over a top-anchored scrolling list, an arrow near the point is held
  // so the window scrolls under it; true when one is.
  virtual bool PressArrowsAt(LongPoint point);
  int32_t DropIndexAt(LongPoint point);
  // Moves the promise of the key to the index in the bound list and tells the list's listeners.
  void MoveEntry(const std::wstring& key, int32_t index);

  // ---- Dragging entries ----
  bool StartDrag(DragDrop::IData* data, NativePicture* picture) override;
  void DragCancelled(DragDrop::IData* data) override;
  bool CanAccept(DragDrop::IData* data) override;
  bool DragOver(LongPoint point) override;
  void Drop(LongPoint point, DragDrop::IData* data) override;
  DragDrop::IData* CreateData() override;

  // What a dragged entry carries: the list's type code and the entry's key, in a little-endian
  // block of 1036 bytes (type code at 4, the key as 512 UTF-16 units at 8, the taken flag at
  // 1032; the rest is not written).
  class ImageListDragDropData : public DragDrop::IData {
   public:
    static constexpr uint32_t kBlockSize = 1036;
    static constexpr size_t kTextUnits = 512;

    explicit ImageListDragDropData(uint32_t type_code) : typeCode(type_code) {}
    uint32_t GetSize() override { return kBlockSize; }
    void WriteTo(void* buffer) override;
    void ReadFrom(const void* buffer) override;
    int32_t GetSourceId() override { return static_cast<int32_t>(typeCode); }
    void SetDropped() override { flag = 1; }
    bool IsDropped() override { return flag != 0; }
    // The key as UTF-16, cut so that a zero unit always ends it.
    void SetText(const std::wstring& key);
    std::wstring GetText() const;

    uint32_t typeCode;
    char16_t text[kTextUnits] = {};
    uint8_t flag = 0;
  };

  class ButtonDragEventHandler : public EventResponder {
   public:
    explicit ButtonDragEventHandler(ImageListControl* owner) : owner_(owner) {}
    void OnDrag(IEventSender* sender, int32_t) override;

   private:
    ImageListControl* owner_;
  };

  void RebuildEntries();
  void RefreshVisibleEntries();
  void UpdateScrollArrows();
  void ScrollUp();
  void ScrollDown();
  void ScrollToEntry(int32_t index);

  // The picture list changed: every entry is replaced.
  class DynamicEntriesListener : public IDataListener {
   public:
    explicit DynamicEntriesListener(ImageListControl* owner) : owner_(owner) {}
    void DataChanged(IDataSource* source) override;

   private:
    ImageListControl* owner_;
  };

  // The arrows' responders: a click or each click-and-hold repetition moves the window by one.
  class ScrollUpButtonEventHandler : public EventResponder {
   public:
    explicit ScrollUpButtonEventHandler(ImageListControl* owner) : owner_(owner) {}
    void OnClick(IEventSender*, int32_t) override { owner_->ScrollUp(); }

   private:
    ImageListControl* owner_;
  };
  class ScrollUpHoldButtonEventHandler : public EventResponder {
   public:
    explicit ScrollUpHoldButtonEventHandler(ImageListControl* owner) : owner_(owner) {}
    void OnClickAndHold(IEventSender*, int32_t) override { owner_->ScrollUp(); }

   private:
    ImageListControl* owner_;
  };
  class ScrollDownButtonEventHandler : public EventResponder {
   public:
    explicit ScrollDownButtonEventHandler(ImageListControl* owner) : owner_(owner) {}
    void OnClick(IEventSender*, int32_t) override { owner_->ScrollDown(); }

   private:
    ImageListControl* owner_;
  };
  class ScrollDownHoldButtonEventHandler : public EventResponder {
   public:
    explicit ScrollDownHoldButtonEventHandler(ImageListControl* owner) : owner_(owner) {}
    void OnClickAndHold(IEventSender*, int32_t) override { owner_->ScrollDown(); }

   private:
    ImageListControl* owner_;
  };

  // ---- Fields ----
  std::string onClick = "0";
  int32_t numCols = 0;
  int32_t rowCount = 0;
  int32_t buttonSize = unset;
  bool cropToCenter = false;
  bool cropLargestSquare = false;
  bool dragDropEnabled = false;
  int32_t spacing = unset;
  bool scrolling = false;
  bool anchorTop = false;
  int32_t numInView = 0;
  bool showBadge = false;
  int32_t badgeAlign = 5;
  std::string badgeClick;
  int32_t holdTime = 500;
  int32_t intervalTime = 250;
  uint32_t dragDropType = 0x696C6464;  // "ildd"
  int32_t dragSourceIndex = -1;
  int32_t dropIndex = -1;
  bool dragInProgress = false;
  int32_t totalRows = 0;
  int32_t entryCount = 0;
  int32_t captionHeight = 0;
  int32_t arrowHeight = 0;
  int32_t firstVisible = 0;
  IEventResponder* clickResponder = nullptr;
  int32_t shownCount = 0;
  IFrameworkObject* captionLabel = nullptr;
  IFrameworkObject* entryFrame = nullptr;
  std::vector<Button*> entryButtons;
  Button* scrollUpButton = nullptr;
  Button* scrollDownButton = nullptr;
  DataSource<PictureList>* pictureSource = nullptr;
  DynamicEntriesListener dynamicEntriesListener{this};
  ScrollUpButtonEventHandler scrollUpHandler{this};
  ScrollUpHoldButtonEventHandler scrollUpHoldHandler{this};
  ScrollDownButtonEventHandler scrollDownHandler{this};
  ScrollDownHoldButtonEventHandler scrollDownHoldHandler{this};
  ButtonDragEventHandler buttonDragHandler{this};

 private:
  void CreateCaptionLabel();
  void CreateEntryFrame();
  void CreateScrollArrows();
  void CreateEntryButtons();
  bool ResolveEntryBindings();
  void ReplaceEntries(DataSource<PictureList>* source);
  const ItemRecord* ItemFor(const std::wstring& key);

  std::string contentSourceName;
  // A button's item is read by the button until it is gone, which for a replaced entry is after
  // the rebuild: one record per key lives as long as the control.
  std::map<std::wstring, std::unique_ptr<ItemRecord>> items;
};

}  // namespace Vantyr::Brisal::Framework
