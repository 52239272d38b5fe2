#include "Framework/Controls/ImageListControl.h"

#include <cmath>

#include "Framework/Controls/AttributeReading.h"
#include "Framework/Controls/Label.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/IDrawingTraits.h"
#include "Framework/ItemFactory.h"
#include "QZStringUTF8.h"
#include "app/graphics/screen_geometry.h"

namespace Vantyr::Brisal::Framework {

namespace {

constexpr char kResponderPrefix[] = "event-responder:";
constexpr size_t kResponderPrefixLength = sizeof(kResponderPrefix) - 1;
constexpr float kSpacingFraction = 0.1f;
constexpr float kArrowDisabledOpacity = 0.25f;
constexpr float kBadgeSize = 20.0f;
constexpr int32_t kBadgeInset = 3;
constexpr int32_t kPlacementSizeToFit = 2;
constexpr int32_t kPlacementFitCentred = 3;
constexpr int32_t kCropToProportions = 1;
constexpr int32_t kCropLargestSquare = 2;
constexpr int32_t kIconic = 1;
constexpr wchar_t kArrowUpFile[] = L"IMScrollArrow_Up.png";
constexpr wchar_t kArrowDownFile[] = L"IMScrollArrow_Down.png";
constexpr wchar_t kBadgeShownFile[] = L"LayersPalette/Visible.png";
constexpr wchar_t kBadgeHiddenFile[] = L"LayersPalette/Hidden.png";

int32_t label_height() { return static_cast<int32_t>(screen_label_height(get_screen_geometry())); }

}  // namespace

ImageListControl::ImageListControl(IFrameworkObject* parent) : Object(parent) {}

ImageListControl::~ImageListControl() {
  if (IDataSource* source = dynamicEntriesListener.GetSource()) source->RemoveListener(&dynamicEntriesListener);
}

// ---- Attributes ----

void ImageListControl::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  if (const std::string& text = attribute_value(attributes, "onClick"); !text.empty()) onClick = text;
  read_attribute(attributes, "numCols", numCols);
  read_attribute(attributes, "buttonSize", buttonSize);
  read_attribute(attributes, "spacing", spacing);
  if (const std::string& text = attribute_value(attributes, "scrolling"); !text.empty()) {
    scrolling = true;
    anchorTop = has_keyword(text, "top");
  }
  if (scrolling) {
    read_attribute(attributes, "numInView", numInView);
    read_attribute(attributes, "hold-time", holdTime);
    read_attribute(attributes, "interval-time", intervalTime);
  }
  if (const std::string& crop = attribute_value(attributes, "cropThumbnails"); !crop.empty()) {
    cropToCenter = has_keyword(crop, "toCenter");
    cropLargestSquare = has_keyword(crop, "largestSquare");
  }
  // Any value that is no number ("true") turns dragging on with the default type code.
  if (const std::string& drag = attribute_value(attributes, "drag-drop"); !drag.empty()) {
    read_u32(drag, dragDropType);
    dragDropEnabled = dragDropType != 0;
  }
  showBadge = read_flag(attribute_value(attributes, "badge"));
  if (attribute_value(attributes, "badge-align") == "top-left") badgeAlign = 6;
  badgeClick = attribute_value(attributes, "badge-click");
  if (!badgeClick.empty()) showBadge = true;
  contentSourceName = attribute_value(attributes, "content-source");
}

// ---- Geometry ----

float ImageListControl::GetSpacing() {
  if (spacing != unset) return static_cast<float>(spacing);
  return static_cast<float>(width) * kSpacingFraction / static_cast<float>(numCols + 1);
}

float ImageListControl::GetButtonSize() {
  if (buttonSize != unset) return static_cast<float>(buttonSize);
  return (static_cast<float>(width) - static_cast<float>(numCols + 1) * GetSpacing()) / static_cast<float>(numCols);
}

float ImageListControl::GetContentHeight() {
  const float s = GetSpacing();
  const float b = GetButtonSize();
  if (scrolling) return static_cast<float>(numInView) * (s + b) + s + 2.0f * static_cast<float>(arrowHeight);
  return s + static_cast<float>(rowCount) * (s + b);
}

void ImageListControl::SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) {
  Object::SetBounds(new_x, new_y, new_width, new_height);
  Layout();
}

void ImageListControl::Layout() {
  if (width == unset || height == unset || numCols == 0) return;
  const float s = GetSpacing();
  const float b = GetButtonSize();
  const float w = static_cast<float>(width);
  const float h = GetContentHeight();
  if (captionLabel) captionLabel->SetBounds(x, y, static_cast<int32_t>(w), captionHeight);
  if (entryFrame) entryFrame->SetBounds(x, y + captionHeight, static_cast<int32_t>(w), static_cast<int32_t>(h));
  if (scrolling) {
    const float m = screen_label_height(get_screen_geometry()) / 5.0f;
    const int32_t top = static_cast<int32_t>(m);
    const int32_t bottom =
        static_cast<int32_t>(static_cast<float>(top) + (h - static_cast<float>(arrowHeight) - m - m));
    const int32_t arrow_width = static_cast<int32_t>(w - m - m);
    // A list anchored at the bottom has its first entries at the bottom: the arrow toward them
    // sits there, pointing down.
    if (scrollUpButton) {
      scrollUpButton->SetBounds(top, anchorTop ? top : bottom, arrow_width, arrowHeight);
      scrollUpButton->SetImageFile(anchorTop ? kArrowUpFile : kArrowDownFile);
    }
    if (scrollDownButton) {
      scrollDownButton->SetBounds(top, anchorTop ? bottom : top, arrow_width, arrowHeight);
      scrollDownButton->SetImageFile(anchorTop ? kArrowDownFile : kArrowUpFile);
    }
  }
  if (dragSourceIndex != -1 && dropIndex != -1)
    PlaceEntriesWithDropGap(static_cast<int32_t>(s), static_cast<int32_t>(b));
  else
    PlaceEntries(static_cast<int32_t>(s), static_cast<int32_t>(b), static_cast<int32_t>(h));
}

void ImageListControl::PlaceEntries(int32_t sp, int32_t size, int32_t frame_height) {
  if (entryCount < 1) return;
  float pos_y = static_cast<float>(sp);
  int32_t rows = totalRows;
  int32_t limit = entryCount;
  if (scrolling) {
    pos_y = anchorTop ? static_cast<float>(sp + arrowHeight)
                      : static_cast<float>(sp + (frame_height - arrowHeight - size - 2 * sp));
    rows = numInView;
    limit = numInView;
  }
  if (rows < 1) return;
  const float pitch = static_cast<float>(sp + size);
  PictureList* pictures = pictureSource ? &pictureSource->MutableValue() : nullptr;
  int32_t i = 0;
  for (int32_t row = 0; row < rows; ++row) {
    float pos_x = static_cast<float>(sp);
    for (int32_t column = 0; column < numCols && i < limit; ++column, ++i, pos_x += pitch) {
      const int32_t e = scrolling ? i + firstVisible : i;
      if (e < 0 || e >= entryCount || e >= static_cast<int32_t>(entryButtons.size())) continue;
      Button* button = entryButtons[e];
      button->SetBoundsRect(ObjectRect{static_cast<int32_t>(pos_x), static_cast<int32_t>(pos_y), size, size});
      button->Show();
      if (pictures && e < static_cast<int32_t>(pictures->size()))
        if (NativePicture* picture = (*pictures)[e].GetPicture()) button->SetImage(picture);
    }
    pos_y += (scrolling && !anchorTop) ? -pitch : pitch;
  }
}

// ---- Binding and rebuilding ----

void ImageListControl::Bind() {
  Object::Bind();
  if (contentSourceName.empty()) return;
  DataSourceRegistry* registry = DataSourceRegistry::Instance();
  if (IDataSource* source = registry->Find(contentSourceName))
    source->AddListener(&dynamicEntriesListener, true);
  else
    registry->AddWaitingListener(contentSourceName, &dynamicEntriesListener);
}

void ImageListControl::DynamicEntriesListener::DataChanged(IDataSource* source) {
  auto* pictures = dynamic_cast<DataSource<PictureList>*>(source);
  if (!pictures) return;
  owner_->ReplaceEntries(pictures);
}

void ImageListControl::ReplaceEntries(DataSource<PictureList>* source) {
  // The change may come from an entry's own click: the old entries leave the view and their
  // parent now and are deleted once that event is over.
  for (Button* button : entryButtons) {
    button->Hide();
    if (IFrameworkObject* parent_object = button->GetParent()) parent_object->RemoveChild(button);
    if (IDataSource* selection = GetSource()) selection->RemoveListener(button);
    button->DestroyLater();
  }
  entryButtons.clear();
  pictureSource = source;
  RebuildEntries();
  if (IDataSource* selection = GetSource()) DataChanged(selection);
}

void ImageListControl::RebuildEntries() {
  entryCount = 0;
  if (!pictureSource) return;
  entryCount = static_cast<int32_t>(pictureSource->GetValue().size());
  if (entryCount < 1 || numCols < 1) return;
  totalRows = (entryCount + numCols - 1) / numCols;
  rowCount = scrolling ? numInView : totalRows;
  CreateCaptionLabel();
  CreateEntryFrame();
  if (scrolling) CreateScrollArrows();
  CreateEntryButtons();
  Layout();
  RefreshVisibleEntries();
  if (scrolling) UpdateScrollArrows();
}

void ImageListControl::CreateCaptionLabel() {
  if (caption.empty()) {
    captionHeight = 0;
    return;
  }
  if (captionLabel) return;
  captionHeight = label_height();
  captionLabel = ItemFactory::Instance()->CreateObject("label", parent);
  if (!captionLabel) return;
  if (auto* label = dynamic_cast<Object*>(captionLabel)) {
    label->SetCaption(caption);
    label->SetTextAlignment(static_cast<TextAlignment>(kAlignLeft | kAlignFit));
  }
  if (auto* label = dynamic_cast<Label*>(captionLabel)) label->CreateAt(caption, ObjectRect{0, 0, 1, 1});
  captionLabel->SetInLayout(false);
}

void ImageListControl::CreateEntryFrame() {
  if (entryFrame) return;
  entryFrame = ItemFactory::Instance()->CreateObject("groupbox", parent);
  if (!entryFrame) return;
  entryFrame->Bind();
  entryFrame->SetInLayout(false);
  if (dragDropEnabled)
    if (auto* area = dynamic_cast<DragDrop::IArea*>(entryFrame)) area->SetTarget(this);
}

void ImageListControl::CreateScrollArrows() {
  arrowHeight = label_height();
  if (!entryFrame) return;
  COLORREF frame_colour = 0;
  auto* traits = dynamic_cast<IDrawingTraits*>(entryFrame);
  const bool has_colour = traits && traits->GetBackgroundColor(frame_colour, 0);
  struct Arrow {
    Button*& button;
    IEventResponder* click;
    IEventResponder* hold;
  };
  Arrow arrows[] = {{scrollUpButton, &scrollUpHandler, &scrollUpHoldHandler},
                    {scrollDownButton, &scrollDownHandler, &scrollDownHoldHandler}};
  for (Arrow& arrow : arrows) {
    if (arrow.button) continue;
    arrow.button = dynamic_cast<Button*>(ItemFactory::Instance()->CreateObject("button", entryFrame));
    if (!arrow.button) continue;
    Button* button = arrow.button;
    button->Configure(ObjectRect{0, 0, 1, 1}, kIconic, nullptr);
    button->clickEvent.AddResponder(arrow.click);
    button->holdEvent.AddResponder(arrow.hold);
    button->holdTime = holdTime;
    button->intervalTime = intervalTime;
    button->SetInLayout(false);
    button->imageAlign = kPlacementFitCentred;
    button->SetDisabledOpacity(kArrowDisabledOpacity);
    button->drawBackground = false;
    if (has_colour) button->bgColor = frame_colour;
  }
}

bool ImageListControl::ResolveEntryBindings() {
  if (!onClick.empty() && !clickResponder) {
    if (onClick.find(kResponderPrefix) != std::string::npos)
      clickResponder = EventResponderRegistry::Instance()->Find(onClick.substr(kResponderPrefixLength));
  }
  if (!DataSourceName().empty() && !GetSource())
    SetSource(DataSourceRegistry::Instance()->Find(DataSourceName()));
  return GetSource() && clickResponder;
}

const ItemRecord* ImageListControl::ItemFor(const std::wstring& key) {
  std::unique_ptr<ItemRecord>& record = items[key];
  if (!record) record = std::make_unique<ItemRecord>(ItemRecord{key});
  return record.get();
}

void ImageListControl::CreateEntryButtons() {
  if (!entryButtons.empty() || !pictureSource || !entryFrame) return;
  if (!ResolveEntryBindings()) return;
  IDataSource* selection = GetSource();
  PictureList& pictures = pictureSource->MutableValue();
  for (int32_t i = 0; i < entryCount && i < static_cast<int32_t>(pictures.size()); ++i) {
    NativePicturePromise& promise = pictures[i];
    auto* button = dynamic_cast<Button*>(ItemFactory::Instance()->CreateObject("button", entryFrame));
    if (!button) continue;
    button->Configure(ObjectRect{0, 0, 1, 1}, kIconic, ItemFor(promise.Key()));
    button->MakeItemButton();
    if (cropLargestSquare)
      button->imageFit = kCropLargestSquare;
    else if (cropToCenter)
      button->imageFit = kCropToProportions;
    else
      button->imageAlign = kPlacementSizeToFit;
    button->clickEvent.AddResponder(clickResponder);
    if (dragDropEnabled) {
      button->dragDrop = true;
      button->dragEvent.AddResponder(&buttonDragHandler);
    }
    selection->AddListener(button, true);
    button->drawBackground = false;
    button->SetInLayout(false);
    if (NativePicturePromiseKeeper* keeper = promise.Keeper()) button->SetToolTip(keeper->GetKeyText(promise.Key()));
    if (showBadge)
      button->AttachBadge(kBadgeShownFile, kBadgeHiddenFile, badgeAlign, kBadgeSize, kBadgeInset, badgeClick,
                          button->GetItem(), nullptr);
    entryButtons.push_back(button);
  }
  selection->AddListener(this, true);
}

// ---- The scroll window ----

void ImageListControl::RefreshVisibleEntries() {
  if (scrolling)
    for (Button* button : entryButtons) button->Hide();
  shownCount = 0;
  const int32_t n = scrolling ? numInView : entryCount;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t e = scrolling ? firstVisible + i : i;
    if (e < 0 || e >= entryCount || e >= static_cast<int32_t>(entryButtons.size())) continue;
    entryButtons[e]->Show();
    entryButtons[e]->Invalidate();
    ++shownCount;
  }
}

void ImageListControl::UpdateScrollArrows() {
  bool up_disabled = true;
  bool down_disabled = true;
  if (!(numInView >= entryCount && shownCount == entryCount)) {
    up_disabled = firstVisible == 0;
    down_disabled = firstVisible == entryCount - numInView || shownCount < numInView;
  }
  if (scrollUpButton) up_disabled ? scrollUpButton->Disable() : scrollUpButton->Enable();
  if (scrollDownButton) down_disabled ? scrollDownButton->Disable() : scrollDownButton->Enable();
}

void ImageListControl::ScrollUp() {
  // No clamp: the arrow that would leave the range is disabled, and entries outside it are
  // never shown.
  --firstVisible;
  Layout();
  RefreshVisibleEntries();
  UpdateScrollArrows();
}

void ImageListControl::ScrollDown() {
  ++firstVisible;
  Layout();
  RefreshVisibleEntries();
  UpdateScrollArrows();
}

void ImageListControl::DataChanged(IDataSource* source) {
  auto* selection = dynamic_cast<DataSource<TQZStringUTF8>*>(source);
  if (!selection) return;
  const std::wstring value = selection->GetValue().GetWide();
  int32_t index = -1;
  for (int32_t i = 0; i < entryCount && i < static_cast<int32_t>(entryButtons.size()); ++i)
    if (const ItemRecord* item = entryButtons[i]->GetItem(); item && item->key == value) index = i;
  ScrollToEntry(index);
}

void ImageListControl::ScrollToEntry(int32_t index) {
  if (!scrolling || index < 0 || index >= entryCount || dragInProgress) return;
  if (index >= firstVisible && index < firstVisible + numInView) return;
  firstVisible = index < firstVisible ? index : index - numInView + 1;
  Layout();
  RefreshVisibleEntries();
  UpdateScrollArrows();
}

namespace {

ObjectCreator<ImageListControl> image_list_creator;

[[maybe_unused]] const bool registered = [] {
  ItemFactory::Instance()->Register("imagelist", &image_list_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework
