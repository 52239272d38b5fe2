// The push button of the interface layouts: the tools of the toolbox, the buttons of palettes and
// dialogs, the cells of item lists. The core keeps the configuration (command, toggle behaviour,
// pictures, click-and-hold timing), moves a small machine of visual states from the pointer input
// the platform binding hands it, fires its four events, and trades its value with its bound data
// source: buttons sharing one number source with different command numbers form a radio group,
// a toggle without a number mirrors a boolean source.
#pragma once

#include <cstdint>
#include <string>

#include "Framework/AttributeBinding.h"
#include "Framework/Events.h"
#include "Framework/Object.h"
#include "palettes/NativePicture.h"

namespace Vantyr::Brisal::Framework {

// What an item list hands a cell button: the record's first member is the item's key.
struct ItemRecord {
  std::wstring key;
};

class Badge;

class Button : public Object, public IEventSender {
 public:
  // The visual states.
  static constexpr int32_t kStateNormal = 0;
  static constexpr int32_t kStateHover = 1;
  static constexpr int32_t kStateLatched = 2;
  static constexpr int32_t kStatePressed = 3;
  // The input kinds a binding routes through DispatchInput.
  static constexpr int32_t kInputClick = 0;
  static constexpr int32_t kInputPress = 1;
  static constexpr int32_t kInputRelease = 2;
  static constexpr int32_t kInputStopHold = 3;
  static constexpr char kProxyClick[] = "proxy";

  // Centred text with ellipsis, the vertical placement as every element has it.
  explicit Button(IFrameworkObject* parent);
  // The owned pictures, then the bindings and events (members), then the element.
  ~Button() override;

  // ---- Element steps ----
  // Binds the click (and for a proxy the double-click) event to its responder, then the element.
  void Bind() override;
  void ReadAttributes(AttributeMap& attributes) override;
  int32_t GetValueKind() override;
  // A default button publishes its value when its group has loaded.
  void HandleNotification(const std::string& name, const NotificationData& data) override;
  void OnEnabledSourceChanged(IDataSource* source) override;
  void DataChanged(IDataSource* source) override;

  // ---- Pictures ----
  virtual void SetImageFromSource(IDataSource* source);
  virtual void BackgroundColorChanged(IDataSource* source);
  // The picture stays the caller's; the button keeps a copy of it.
  void SetImage(const NativePicture* picture);
  // Binds a "data-source:" picture, or loads the picture file.
  void ApplyImageFile();
  virtual void LoadImageFile();
  virtual void LoadOverlayImage();
  void SetOverlayImageFile(const std::wstring& file);
  NativePicture* GetDisabledImage();
  // The state's background file, resolved and kept (its default when the layout gives none).
  std::wstring StateImageFile(int32_t state);
  NativePicture* GetStateImage(int32_t state);
  virtual NativePicture* GetRenderedImage(int32_t state);
  NativePicture* GetRenderedNormalImage() { return renderedNormalImage; }
  // A new size asked of the picture; the state backgrounds are made again for it.
  virtual void SelectImageSize(int32_t size, bool by_width);
  // Sizes a "size-to-fit" button to its pictures and places its badge.
  virtual void UpdateGeometry();
  // Where a picture of size w, h is drawn inside the button for a placement code; see the binding.
  void PlaceImage(int32_t code, int32_t margin, float& px, float& py, float& w, float& h, float& ix, float& iy);
  // One thousandth of the primary work area's height, in pixels.
  static float FrameLineWidth();
  virtual void SetDisabledOpacity(float opacity) { disabledOpacity = opacity; }

  // ---- Input and events ----
  virtual void StartHoldTimer() = 0;
  virtual void StopHoldTimer() = 0;
  virtual void Click();
  virtual void DoubleClick();
  virtual void Press();
  virtual void Release();
  virtual void PointerEnter();
  virtual void PointerLeave();
  virtual void Drag();
  virtual void HoldTick();
  virtual void Redraw() = 0;
  // A new picture of the button's size made from the given one (caller owns it); null for null.
  virtual NativePicture* FitImage(const NativePicture* picture) = 0;
  // Replaces the three rendered pictures of an item button from its picture.
  virtual void RebuildRenderedImages() = 0;
  // Writes the button's value into its bound data source.
  virtual void PublishValue();
  // Routes an input kind (kInput...) to the operations above.
  virtual void DispatchInput(int32_t kind) = 0;
  // Deletes the button once the current message has been handled (it may be inside its event).
  virtual void DestroyLater() = 0;
  virtual void RepaintNow() { Redraw(); }
  const ItemRecord* GetItem() const { return item; }
  void SetItem(const ItemRecord* new_item) { item = new_item; }

  // Only a toggle takes a latched state from outside.
  void SetLatched(bool on);
  // Geometry (an unset width or height takes the default), picture kind and item, then Bind.
  void Configure(const ObjectRect& bounds, int32_t type, const ItemRecord* new_item);
  void MakeItemButton();
  // The picture file as the "image-file" attribute names it, applied as that attribute is.
  void SetImageFile(const std::wstring& name);
  // A "badge" child showing the source's value in a corner (a second one replaces the first as
  // the badge; the first stays a child). The badge reads the source; it is not told of changes.
  void AttachBadge(const std::wstring& true_file, const std::wstring& false_file, int32_t corner, float size_percent,
                   int32_t inset, const std::string& click_responder, const ItemRecord* row_item, IDataSource* source);
  // The settings a layout gives, onto another button, which then binds its click.
  void CopyTo(Button* target);

  // ---- Fields ----
  NativePicture* disabledImage = nullptr;
  std::string onClickText;
  std::wstring imageFile;
  std::wstring disabledImageFile;
  std::wstring overlayImageFile;
  std::wstring stateImageFiles[4];
  bool isToggle = false;
  bool isSticky = false;
  int32_t imageButtonType = 2;  // 0 push button, 1 iconic, 2 neither
  bool isLatched = false;
  int16_t commandId = -1;
  std::string commandName;
  int32_t imageFit = 0;
  bool isItem = false;
  bool defaultPushed = false;
  NativePicture* image = nullptr;
  NativePicture* overlayImage = nullptr;
  NativePicture* stateImages[4] = {};
  NativePicture* renderedPressedImage = nullptr;
  NativePicture* renderedHoverImage = nullptr;
  NativePicture* renderedNormalImage = nullptr;
  Badge* badge = nullptr;
  bool retainFocus = false;
  const ItemRecord* item = nullptr;
  int32_t imageAlign = 0;
  uint32_t bgColor = 0xFFFFFFFF;  // 0x00BBGGRR; all ones is none
  bool drawBackground = true;
  bool isInactive = false;
  int32_t holdTime = -1;
  int32_t intervalTime = 0;
  bool dragDrop = false;
  int32_t imageResolution = 0;
  float disabledOpacity = 1.0f;
  EventClick clickEvent;
  EventDoubleClick doubleClickEvent;
  EventDrag dragEvent;
  EventClickAndHold holdEvent;
  AttributeBinding<NativePicture*, Button> imageBinding;
  AttributeBinding<unsigned long, Button, uint32_t> bgColorBinding;
  int32_t visualState = kStateNormal;

 private:
  // The state a button rests in when the pointer is not on it.
  int32_t RestingState() const { return isToggle && isLatched ? kStateLatched : kStateNormal; }
  void FitToPictures();
  static void DeletePicture(NativePicture*& picture);
  static NativePicture* LoadPicture(const std::wstring& path, int32_t resolution);
};

}  // namespace Vantyr::Brisal::Framework
