/*
 * Keeps a button's look, value and pictures in step. Input methods move visualState and the latch,
 * Click publishes the value to the data source and then fires the event, and DataChanged turns the
 * source's value back into the latch. Pictures are owned copies or loaded on demand and cached, so
 * whatever replaces the main picture also drops those derived from it. UpdateGeometry follows a
 * picture change, sizing the button to its pictures where the style asks for it and placing the
 * badge.
 */
#include "Framework/Controls/Button.h"

#include <algorithm>

#include "Framework/Controls/AttributeReading.h"
#include "Framework/Controls/Badge.h"
#include "Framework/ItemFactory.h"
#include "Framework/LayoutLength.h"
#include "Framework/PaletteObjectProxy.h"
#include "QZCharset.h"
#include "QZStringUTF8.h"

namespace Vantyr::Brisal::Framework {

namespace {

// The background a state shows when the layout names none.
constexpr const wchar_t* kDefaultStateFiles[4] = {
    L"toolbox/tb-normal-othertool.png",
    L"toolbox/tb-hover-othertool.png",
    L"toolbox/tb-active-othertool.png",
    L"toolbox/tb-mousedown-othertool.png",
};
// Indexed by visual state, in the same order as kDefaultStateFiles.
constexpr const char* kStateFileAttributes[4] = {"image-up", "image-over", "image-down", "image-pushed"};
constexpr char kEnabledPrefix[] = "enabled:";
// sizeof counts the closing null as well, hence 9 - 1 = 8 characters.
constexpr size_t kEnabledPrefixLength = sizeof kEnabledPrefix - 1;
// The label layouts write after the ';' of an "enabled:" pair, before the disabled file.
constexpr size_t kDisabledLabelLength = 9;

bool valid_state(int32_t state) { return state >= 0 && state < 4; }

}  // namespace

// Keeps the vertical bits of the inherited alignment and replaces the rest with centring and an
// ellipsis.
Button::Button(IFrameworkObject* parent) : Object(parent) {
  const uint32_t vertical = static_cast<uint32_t>(textAlignment) & kAlignVerticalMask;
  textAlignment = static_cast<TextAlignment>(vertical | kAlignHCenter | kAlignEllipsis);
}

Button::~Button() {
  DeletePicture(image);
  DeletePicture(disabledImage);
  DeletePicture(overlayImage);
  DeletePicture(renderedPressedImage);
  DeletePicture(renderedHoverImage);
  DeletePicture(renderedNormalImage);
  for (NativePicture*& picture : stateImages) DeletePicture(picture);
}

// Takes the pointer by reference to null it: the getters read null as "not made yet", and a second
// call does no harm.
void Button::DeletePicture(NativePicture*& picture) {
  delete picture;
  picture = nullptr;
}

NativePicture* Button::LoadPicture(const std::wstring& path, int32_t resolution) {
  if (path.empty()) return nullptr;
  return NativePicture::CreateFromPath(TQZStringUTF8(path).StrGet(), resolution, 1);
}

// ---- Attributes ----

void Button::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  for (NativePicture*& picture : stateImages) picture = nullptr;
  commandName = attribute_value(attributes, "command");
  // The numeric id is read when there is no command name, so a layout that gives both is served by
  // the name.
  if (commandName.empty()) read_attribute(attributes, "command-id", commandId);
  onClickText = attribute_value(attributes, "onClick");

  const std::string behaviour = attribute_value(attributes, "behaviour");
  isToggle = has_keyword(behaviour, "toggle");
  isSticky = has_keyword(behaviour, "sticky");
  retainFocus = has_keyword(behaviour, "retain-focus");
  dragDrop = has_keyword(behaviour, "drag-drop");

  const std::wstring file = attribute_text(attributes, "image-file");
  const std::wstring enabled_prefix(kEnabledPrefix, kEnabledPrefix + kEnabledPrefixLength);
  if (file.find(enabled_prefix) == std::wstring::npos) {
    imageFile = file;
  } else if (const size_t semicolon = file.find(L';'); semicolon != std::wstring::npos) {
    // For "enabled:a.png;disabled:b.png" the semicolon is at 13, so 5 characters from 8 give
    // "a.png". The disabled file starts at 13 + 1 + 9 = 23 and is "b.png". A pair with nothing
    // after the label leaves the disabled name empty, and GetDisabledImage then fades the main
    // picture.
    imageFile = semicolon > kEnabledPrefixLength ? file.substr(kEnabledPrefixLength, semicolon - kEnabledPrefixLength)
                                                 : std::wstring();
    const size_t disabled_start = semicolon + 1 + kDisabledLabelLength;
    disabledImageFile = disabled_start < file.size() ? file.substr(disabled_start) : std::wstring();
  }
  if (!imageFile.empty()) {
    // The word's position plus one is the code PlaceImage switches on: "left" becomes 1 and
    // "size-to-fit" 2. A negative result means no such word, and the placement stays.
    if (const int32_t align = read_word_attribute(attributes, "image-align", {"left", "size-to-fit"}); align >= 0)
      imageAlign = align + 1;
    read_attribute(attributes, "image-resolution", imageResolution);
    // Without a usable resolution the pictures are loaded at the button's width.
    if (imageResolution <= 0) imageResolution = width;
  }
  overlayImageFile = attribute_text(attributes, "image-overlay");

  const std::string type = attribute_value(attributes, "image-button-type");
  // When neither word is given the type keeps its value.
  if (has_keyword(type, "iconic"))
    imageButtonType = 1;
  else if (has_keyword(type, "pushbutton"))
    imageButtonType = 0;
  drawBackground = !has_keyword(type, "no-background");
  isInactive = has_keyword(type, "inactive");

  defaultPushed = read_flag_attribute(attributes, "default-pushed");
  const std::string color = attribute_value(attributes, "bg-color");
  if (is_data_source_reference(color))
    bgColorBinding.Bind(color, &bgColor, this, &Button::BackgroundColorChanged);
  else if (!color.empty())
    read_hex_attribute(attributes, "bg-color", bgColor);
  if (isToggle) {
    // Sets the look alone. The value reaches the source later, when HandleNotification hears that
    // the group has loaded.
    isLatched = defaultPushed;
    if (isLatched) visualState = kStateLatched;
  }
  if (drawBackground)
    for (int i = 0; i < 4; ++i)
      if (const std::wstring name = attribute_text(attributes, kStateFileAttributes[i]); !name.empty())
        stateImageFiles[i] = ui_image_path(name);
  read_attribute(attributes, "hold-time", holdTime);
  read_attribute(attributes, "interval-time", intervalTime);
  // The range is tested after a successful read, so a missing attribute is not reported. A value
  // of 1.5 is reported and becomes 1.
  if (read_attribute(attributes, "disabled-opacity", disabledOpacity) &&
      (disabledOpacity < 0.0f || disabledOpacity > 1.0f)) {
    report_bad_attribute("disabled-opacity", attribute_value(attributes, "disabled-opacity"),
                         "a number from 0 to 1",
                         "the nearer end is used");
    disabledOpacity = std::clamp(disabledOpacity, 0.0f, 1.0f);
  }
}

// The name may refer to a data source instead of a file; then the picture arrives through
// SetImageFromSource, now and not from disk.
void Button::ApplyImageFile() {
  if (imageFile.empty()) return;
  const std::string text = w_to_mb(imageFile);
  if (is_data_source_reference(text))
    imageBinding.Bind(text, nullptr, this, &Button::SetImageFromSource);
  else
    LoadImageFile();
}

// ---- Binding ----

void Button::Bind() {
  // Reads onClickText, function and the command fields, so these have to be set before Configure
  // or CopyTo gets here.
  Object::Bind();
  if (onClickText == kProxyClick) {
    // A button without a command is bound by its function name, and the proxy is looked at after
    // that call. One with a command also sends its double clicks to the proxy.
    if (commandId == -1 && commandName.empty()) {
      BindFunction(function, -1, nullptr);
      if (proxy) clickEvent.AddResponder(proxy);
    } else if (proxy) {
      doubleClickEvent.AddResponder(proxy);
      clickEvent.AddResponder(proxy);
    }
  } else if (onClickText.find(kEventResponderPrefix) != std::string::npos) {
    // Layouts write the prefix first; the name is what follows its length.
    const size_t prefix = kEventResponderPrefixLength;
    // The length check keeps substr from throwing when the text is shorter than the prefix; the
    // name is then empty.
    const std::string name = onClickText.size() > prefix ? onClickText.substr(prefix) : std::string();
    if (IEventResponder* responder = EventResponderRegistry::Instance()->Find(name)) clickEvent.AddResponder(responder);
  }
}

int32_t Button::GetValueKind() {
  if (commandId != -1) return kProxyShortValue;
  if (!commandName.empty()) return kProxyTextValue;
  return kProxyNoValue;
}

void Button::HandleNotification(const std::string& name, const NotificationData& data) {
  if (name == kGroupLoaded && defaultPushed) PublishValue();
  Object::HandleNotification(name, data);
}

void Button::OnEnabledSourceChanged(IDataSource* source) {
  Object::OnEnabledSourceChanged(source);
  // A button that has just been disabled must not go on looking hovered; its other states are
  // kept.
  if (!IsEnabled() && visualState == kStateHover) visualState = RestingState();
  Redraw();
}

void Button::BackgroundColorChanged(IDataSource*) { Redraw(); }

// ---- Value ----

void Button::PublishValue() {
  IDataSource* source = GetSource();
  if (auto* number = dynamic_cast<DataSource<short>*>(source)) {
    number->SetValue(commandId);
  } else if (auto* text = dynamic_cast<DataSource<TQZStringUTF8>*>(source)) {
    text->SetValue(TQZStringUTF8(commandName));
  } else if (auto* flag = dynamic_cast<DataSource<bool>*>(source)) {
    flag->SetValue(commandId == -1 ? isLatched : commandId != 0);
  }
}

// The mirror of PublishValue: a button latches when the source holds the value it would publish. A
// command name is compared first, then an item's key, then the id. A source whose type fits none
// of these leaves the latch alone.
void Button::DataChanged(IDataSource* source) {
  auto* text = dynamic_cast<DataSource<TQZStringUTF8>*>(source);
  if (!commandName.empty() && text) {
    SetLatched(std::string(text->GetValue().StrGet()) == commandName);
    return;
  }
  if (isItem && item && text) {
    SetLatched(std::string(text->GetValue().StrGet()) == std::string(TQZStringUTF8(item->key).StrGet()));
    return;
  }
  auto* flag = dynamic_cast<DataSource<bool>*>(source);
  if (commandId == -1) {
    if (flag) SetLatched(flag->GetValue());
    return;
  }
  if (auto* number = dynamic_cast<DataSource<short>*>(source))
    SetLatched(number->GetValue() == commandId);
  else if (flag)
    SetLatched(flag->GetValue() == (commandId != 0));
}

// Does not publish, so DataChanged can call it without writing back to the source that is
// reporting. It replaces a hover or pressed look too.
void Button::SetLatched(bool on) {
  if (!isToggle) return;
  isLatched = on;
  visualState = on ? kStateLatched : kStateNormal;
  Invalidate();
}

// ---- Input ----

void Button::Press() {
  if (!IsEnabled()) return;
  visualState = kStatePressed;
  Invalidate();
  // A negative hold time turns holding off.
  if (holdTime >= 0) StartHoldTimer();
}

// A plain toggle flips here, but not if the pointer left in the meantime, because PointerLeave has
// already taken it out of the pressed state. A sticky button that is latched stays so, as in a
// group where another choice has to release it. PublishValue reads the latch, so for a toggle on a
// boolean source Release has to come before Click for the new value to go out.
void Button::Release() {
  StopHoldTimer();
  if (IsEnabled()) {
    if (isSticky && isLatched) {
      visualState = kStatePressed;
    } else {
      if (isToggle && visualState == kStatePressed) isLatched = !isLatched;
      visualState = isToggle && isLatched ? kStateLatched : kStateHover;
    }
  }
  Invalidate();
}

void Button::PointerEnter() {
  // A latched toggle keeps its latched look under the pointer.
  if (visualState == kStateHover || (isToggle && isLatched)) return;
  if (IsEnabled()) visualState = kStateHover;
  Invalidate();
}

void Button::PointerLeave() {
  StopHoldTimer();
  if (IsEnabled()) visualState = RestingState();
  Invalidate();
}

void Button::Click() {
  if (!IsEnabled()) return;
  // Published before the event fires, so that responders find the new value in the source.
  PublishValue();
  clickEvent.Fire(this);
}

// Writes to number and text sources but not to a boolean one, so a double click does not publish
// the latch.
void Button::DoubleClick() {
  if (!IsEnabled()) return;
  IDataSource* source = GetSource();
  if (auto* number = dynamic_cast<DataSource<short>*>(source)) number->SetValue(commandId);
  if (auto* text = dynamic_cast<DataSource<TQZStringUTF8>*>(source)) text->SetValue(TQZStringUTF8(commandName));
  doubleClickEvent.Fire(this);
}

void Button::Drag() { dragEvent.Fire(this); }

void Button::HoldTick() {
  // An interval of 0 means a single hold event: the timer is stopped before the first one fires.
  // Otherwise it keeps running and each tick fires again.
  if (intervalTime == 0) StopHoldTimer();
  holdEvent.Fire(this);
}

// ---- Configuration by code ----

void Button::Configure(const ObjectRect& bounds, int32_t type, const ItemRecord* new_item) {
  x = bounds.x;
  y = bounds.y;
  width = bounds.width == unset ? GetDefaultWidth() : bounds.width;
  height = bounds.height == unset ? GetDefaultHeight() : bounds.height;
  imageButtonType = type;
  // The record is borrowed, not copied, so it has to outlive its use by the button.
  item = new_item;
  Bind();
}

void Button::SetImageFile(const std::wstring& name) {
  // The same name is skipped once its picture is there; without a picture the load is tried again.
  if (name == imageFile && image) return;
  imageFile = name;
  ApplyImageFile();
  Invalidate();
}

// Makes DataChanged compare a text source with the item's key, and SetImage rebuild the rendered
// pictures. Being sticky, a chosen item is not released by a second press.
void Button::MakeItemButton() {
  isItem = true;
  isToggle = true;
  isSticky = true;
}

void Button::AttachBadge(const std::wstring& true_file, const std::wstring& false_file, int32_t corner,
                         float size_percent, int32_t inset, const std::string& click_responder,
                         const ItemRecord* row_item, IDataSource* source) {
  auto* made = dynamic_cast<Badge*>(ItemFactory::Instance()->CreateObject("badge", this));
  if (!made) return;
  badge = made;
  // Loads the pictures and connects the click; the badge's size, place and shown picture come from
  // UpdateGeometry.
  badge->Setup(true_file, false_file, corner, size_percent, inset, click_responder, row_item);
  badge->SetSource(source);
}

void Button::CopyTo(Button* target) {
  if (!target) return;
  target->anchor = anchor;
  target->dock = dock;
  target->caption = caption;
  target->toolTip = toolTip;
  target->shown = shown;
  target->showOnLoad = showOnLoad;
  target->updateCategory = updateCategory;
  target->function = function;
  target->dataSourceName = dataSourceName;
  target->onClickText = onClickText;
  for (int i = 0; i < 4; ++i) target->stateImageFiles[i] = stateImageFiles[i];
  target->isToggle = isToggle;
  target->isSticky = isSticky;
  target->imageButtonType = imageButtonType;
  target->isLatched = isLatched;
  target->commandId = commandId;
  target->commandName = commandName;
  target->defaultPushed = defaultPushed;
  // SetImage copies the picture, so the two buttons do not share ownership and either may go
  // first.
  target->SetImage(image);
  target->retainFocus = retainFocus;
  target->imageAlign = imageAlign;
  target->bgColor = bgColor;
  target->drawBackground = drawBackground;
  // Comes last because it reads the fields copied above. The qualified call runs this class's Bind
  // even where the target's class overrides it.
  target->Button::Bind();
}

// ---- Pictures ----

void Button::SetImage(const NativePicture* picture) {
  // Also protects the copy below: given its own picture, the button would delete it before copying
  // from it.
  if (picture == image) return;
  DeletePicture(image);
  DeletePicture(disabledImage);
  if (picture) image = NativePicture::ConstructCopy(picture);
  if (isItem && image) RebuildRenderedImages();
  // State pictures may be tints of the old picture, so they are dropped and GetStateImage makes
  // them again when asked.
  if (image)
    for (NativePicture*& state : stateImages) DeletePicture(state);
  Redraw();
  UpdateGeometry();
}

void Button::SetImageFromSource(IDataSource* source) {
  if (auto* pictures = dynamic_cast<DataSource<NativePicture*>*>(source)) SetImage(pictures->GetValue());
}

// Leaves redrawing and geometry to the caller, unlike SetImage.
void Button::LoadImageFile() {
  DeletePicture(image);
  DeletePicture(disabledImage);
  image = LoadPicture(ui_image_path(imageFile), imageResolution);
}

void Button::LoadOverlayImage() {
  DeletePicture(overlayImage);
  overlayImage = LoadPicture(ui_image_path(overlayImageFile), imageResolution);
}

void Button::SetOverlayImageFile(const std::wstring& file) {
  overlayImageFile = file;
  LoadOverlayImage();
  Redraw();
  UpdateGeometry();
}

// The result is cached and stays the button's. SetImage and LoadImageFile clear the cache, as a
// faded copy would otherwise still show the old picture.
NativePicture* Button::GetDisabledImage() {
  if (disabledImage) return disabledImage;
  // Without a file of its own the disabled look is the picture faded.
  if (disabledImageFile.empty()) {
    if (image) disabledImage = image->CreateTranslucentCopy(disabledOpacity);
    return disabledImage;
  }
  disabledImage = LoadPicture(ui_image_path(disabledImageFile), imageResolution);
  return disabledImage;
}

std::wstring Button::StateImageFile(int32_t state) {
  if (!valid_state(state)) return {};
  // The default path is stored on first use, so a later call returns it directly.
  if (stateImageFiles[state].empty()) stateImageFiles[state] = ui_image_path(kDefaultStateFiles[state]);
  return stateImageFiles[state];
}

NativePicture* Button::GetStateImage(int32_t state) {
  if (!valid_state(state)) return nullptr;
  if (!stateImages[state]) stateImages[state] = LoadPicture(StateImageFile(state), imageResolution);
  // Without a background file the hover look is the picture tinted orange, latched and pressed
  // blue; the normal state has none.
  if (!stateImages[state] && image && state != kStateNormal)
    stateImages[state] = state == kStateHover ? image->CreateOrangeGlow() : image->CreateBlueGlow();
  return stateImages[state];
}

NativePicture* Button::GetRenderedImage(int32_t state) {
  if (state == kStateHover) return renderedHoverImage;
  if (state == kStateLatched || state == kStatePressed) return renderedPressedImage;
  return renderedNormalImage;
}

void Button::SelectImageSize(int32_t size, bool) {
  imageResolution = size;
  // These were loaded at the old resolution and are fetched anew on demand. The main picture stays
  // as it is until it is loaded again.
  for (NativePicture*& state : stateImages) DeletePicture(state);
}

void Button::UpdateGeometry() {
  // Placement 2 scales the picture to the button, so the button cannot take its size from the
  // picture as well.
  if (style == kStyleSizeToFit && imageAlign != 2) FitToPictures();
  if (!badge) return;
  const float w = static_cast<float>(width == unset ? 0 : width);
  const float h = static_cast<float>(height == unset ? 0 : height);
  // On a 100 by 50 button at 0, 0 with 20 percent and an inset of 2, the badge is 20 by 10 and
  // lies at 38, 18: centred, then moved left and up by the inset.
  const float bw = w * badge->sizePercent / 100.0f;
  const float bh = h * badge->sizePercent / 100.0f;
  const float inset = static_cast<float>(badge->cornerInset);
  const float left = static_cast<float>(x == unset ? 0 : x);
  const float top = static_cast<float>(y == unset ? 0 : y);
  badge->SetBounds(static_cast<int32_t>(left + (w - bw) * 0.5f - inset), static_cast<int32_t>(top + (h - bh) * 0.5f - inset),
                   static_cast<int32_t>(bw), static_cast<int32_t>(bh));
  badge->SelectImageSize(static_cast<int32_t>(bw), true);
  NativePicture* picture = badge->GetCurrentPicture();
  if (!picture) {
    badge->SelectImageSize(static_cast<int32_t>(bw), true);
    badge->LoadImageFile();
    picture = badge->GetCurrentPicture();
  }
  // A null picture is ignored there, so the badge keeps the image it had.
  badge->ApplyPicture(picture);
}

void Button::FitToPictures() {
  int32_t w = width == unset ? 0 : width;
  int32_t h = height == unset ? 0 : height;
  // The main picture sets the starting size, even a smaller one than now; the others can but
  // enlarge it. A 24 by 24 picture with a 30 by 16 overlay makes the button 30 by 24.
  if (image) {
    w = image->GetWidth();
    h = image->GetHeight();
  }
  auto grow = [&](const NativePicture* picture) {
    if (!picture || !picture->GetBitmap()) return;
    w = std::max(w, picture->GetWidth());
    h = std::max(h, picture->GetHeight());
  };
  grow(overlayImage);
  if (drawBackground)
    for (int32_t state = 0; state < 4; ++state) grow(GetStateImage(state));
  width = w;
  height = h;
}

// Takes the picture's size in w and h and may change it; px and py return the place in the button,
// ix and iy an extra offset for the image.
void Button::PlaceImage(int32_t code, int32_t margin, float& px, float& py, float& w, float& h, float& ix,
                        float& iy) {
  const float bw = static_cast<float>(width == unset ? 0 : width);
  const float bh = static_cast<float>(height == unset ? 0 : height);
  const float given_w = w;
  const float given_h = h;
  px = py = ix = iy = 0;
  auto fit = [&] {
    const float aspect = h != 0 ? w / h : 0;
    // Compares the shapes to find the limiting side, testing for zero height before it divides. A
    // 40 by 40 picture in a 100 by 50 button is limited by height: 50 by 50 at 25, 0. A 40 by 20
    // one in a 50 by 100 button is limited by width: 50 by 25 at 0, 37.5.
    if (bh == 0 || h == 0 || bw / bh >= aspect) {
      h = bh;
      w = aspect * bh;
    } else {
      w = bw;
      h = aspect != 0 ? bw / aspect : 0;
    }
    px = (bw - w) * 0.5f;
    py = (bh - h) * 0.5f;
  };
  switch (code) {
    case 0:
      px = (bw - w) * 0.5f;
      py = (bh - h) * 0.5f;
      break;
    case 2:
      fit();
      break;
    case 3:
      fit();
      if (image && image->GetBitmap() && image->GetWidth() > 0 && image->GetHeight() > 0) {
        const float iw = static_cast<float>(image->GetWidth());
        const float ih = static_cast<float>(image->GetHeight());
        // Uses the size as given, because fit has overwritten w and h. For a given 40 by 40, a 20
        // by 20 image and a 100 by 50 button, ix is 5 * 10 = 50 and iy is 2.5 * 10 = 25.
        ix = (bw / iw) * ((given_w - iw) * 0.5f);
        iy = (bh / ih) * ((given_h - ih) * 0.5f);
      }
      break;
    // Codes 4 to 6 are the ones Badge::Contains tests. With a width of 100, a margin of 2 and a
    // picture 16 wide, px is 82 here.
    case 4:
      px = bw - static_cast<float>(margin) - w;
      py = (bh - h) * 0.5f;
      break;
    case 5:
      px = bw - static_cast<float>(margin) - w;
      py = static_cast<float>(margin);
      break;
    case 6:
      px = static_cast<float>(margin);
      py = static_cast<float>(margin);
      break;
    default:
      py = (bh - h) * 0.5f;
      break;
  }
  if (drawBackground && image && image->GetBitmap())
    if (auto* up = dynamic_cast<Object*>(GetParent()); up && up->IsRing()) {
      // Both axes move by a twentieth of the final width, 2 for a picture 40 wide.
      ix -= w / 20;
      iy -= w / 20;
    }
}

// A thousandth of the work area's height, so lines grow with the screen: 1.08 for a height of
// 1080.
float Button::FrameLineWidth() {
  const ShortRect area = primary_work_area();
  return static_cast<float>(area.bottom - area.top) * 0.001f;
}

}  // namespace Vantyr::Brisal::Framework
