// The layout attributes every element understands, read strictly in their order: a later step may
// look at what an earlier one set. Every read goes through the map's subscript, so a missing
// attribute is an empty one and the map ends up holding every name read.
#include <iterator>
#include <limits>
#include <sstream>
#include <type_traits>

#include "Framework/Controls/AttributeReading.h"
#include "Framework/LayoutLength.h"
#include "Framework/Object.h"
#include "Framework/StringTable.h"
#include "QZCharset.h"

namespace Vantyr::Brisal::Framework {

namespace {

struct FlagWord {
  const char* word;
  uint32_t flag;
};

constexpr FlagWord kAnchorWords[] = {
    {"left", kAnchorLeft},       {"top", kAnchorTop},           {"right", kAnchorRight},
    {"bottom", kAnchorBottom},   {"h-center", kAnchorHCenter},  {"v-center", kAnchorVCenter},
};
constexpr FlagWord kDockWords[] = {
    {"top", kDockTop}, {"left", kDockLeft}, {"right", kDockRight}, {"bottom", kDockBottom}};
constexpr FlagWord kFlowWords[] = {
    {"left-to-right", kFlowLeftToRight},     {"top-to-bottom", kFlowTopToBottom},
    {"counter-clockwise", kFlowCounterClockwise}, {"clockwise", kFlowClockwise},
    {"auto", kFlowAuto},                      {"equal-vertical", kFlowEqualVertical},
    {"equal-horizontal", kFlowEqualHorizontal}, {"fill", kFlowFill},
    {"right-to-left", kFlowRightToLeft},
};
// The first word found, in this order, gives the style.
constexpr FlagWord kStyleWords[] = {{"normal", kStyleNormal},
                                    {"mini", kStyleMini},
                                    {"small", kStyleSmall},
                                    {"size-to-fit", kStyleSizeToFit},
                                    {"toolbox", kStyleToolbox}};

constexpr const char* kLengthAttributes[] = {"x", "y", "width", "height", "offset-x", "offset-y"};
constexpr const char* kPadAttributes[] = {"pad-left", "pad-right", "pad-top", "pad-bottom"};

template <size_t N>
uint32_t word_set(const std::string& value, const FlagWord (&words)[N]) {
  uint32_t flags = 0;
  for (const FlagWord& w : words)
    if (value.find(w.word) != std::string::npos) flags |= w.flag;
  return flags;
}

// A number read from the start of the text the way a narrow stream reads it; false (field kept)
// when none can be read or it does not fit the field.
template <typename Field>
bool stream_number(const std::string& text, Field& field) {
  std::istringstream stream(text);
  if constexpr (std::is_floating_point_v<Field>) {
    Field value{};
    if (!(stream >> value)) return false;
    field = value;
  } else {
    long long value = 0;
    if (!(stream >> value)) return false;
    if (value < std::numeric_limits<Field>::min() || value > std::numeric_limits<Field>::max()) return false;
    field = static_cast<Field>(value);
  }
  return true;
}

std::wstring table_text(const std::string& value) { return StringTable::Instance()->LookupPath(value); }

}  // namespace

void Object::ReadAttributes(AttributeMap& attributes) {
  // 1, 2: caption and tool-tip.
  const std::string caption_value = attributes["caption"];
  if (is_data_source_reference(caption_value)) {
    captionBinding.Bind(caption_value, &caption, this, &Object::OnCaptionChanged);
  } else if (caption_value.empty()) {
    caption.clear();
  } else {
    caption = table_text(caption_value);
  }
  const std::string tip = attributes["tool-tip"];
  toolTip = tip.empty() ? std::wstring() : table_text(tip);

  // 3: lengths.
  int32_t* lengths[] = {&x, &y, &width, &height, &offsetX, &offsetY};
  for (size_t i = 0; i < std::size(kLengthAttributes); ++i) {
    const std::string value = attributes[kLengthAttributes[i]];
    if (value.empty()) continue;
    if (float number = 0; !read_float(value, number))
      report_bad_attribute(kLengthAttributes[i], value, "a number with an optional unit", "it is read as -1 pixel");
    *lengths[i] = parse_layout_length(value);
  }

  // 4: anchor.
  anchor |= word_set(attributes["anchor"], kAnchorWords);

  // 5: paddings, as references for Bind or as lengths.
  int32_t* pads[] = {&padLeft, &padRight, &padTop, &padBottom};
  for (size_t i = 0; i < 4; ++i) {
    const std::string value = attributes[kPadAttributes[i]];
    if (is_data_source_reference(value))
      padBindings[i].sourceName = value;
    else if (value.empty())
      *pads[i] = 0;
    else
      *pads[i] = parse_layout_length(value);
  }

  // 6: dock.
  const std::string dock_value = attributes["dock"];
  dock = static_cast<uint16_t>(dock | word_set(dock_value, kDockWords));
  if (dock_value == "fill") dock = kDockFill;

  // 7: weight.
  stream_number(attributes["weight"], weight);

  // 8: flow, with the ring settings for the ring flows.
  const std::string flow_value = attributes["flow"];
  bool known_flow = flow_value.empty();
  for (const FlagWord& w : kFlowWords)
    if (flow_value == w.word) {
      flow = static_cast<int32_t>(w.flag);
      known_flow = true;
    }
  if (!known_flow) report_bad_attribute("flow", flow_value, "a flow such as left-to-right or top-to-bottom");
  if (IsRing()) {
    stream_number(attributes["start-angle"], ring.startAngle);
    ring.startAngle = static_cast<int16_t>(ring.startAngle % 360);
    stream_number(attributes["divisions"], ring.divisions);
    stream_number(attributes["radius-factor"], ring.radiusFactor);
  }

  // 9, 10, 11.
  autoSizeChildren = attributes["auto-size-children"] == "true";
  if (IsRing()) autoSizeChildren = true;
  stream_number(attributes["flow-retry"], flowRetry);
  const std::string style_value = attributes["style"];
  for (const FlagWord& w : kStyleWords) {
    if (style_value.find(w.word) != std::string::npos) {
      style = static_cast<int32_t>(w.flag);
      break;
    }
  }

  // 12, 13: visible and enabled, literal or bound.
  const std::string visible = attributes["visible"];
  if (is_data_source_reference(visible))
    visibleBinding.sourceName = visible;
  else
    showOnLoad = visible == "true";
  const std::string enabled_value = attributes["enabled"];
  if (is_data_source_reference(enabled_value))
    enabledBinding.sourceName = enabled_value;
  else
    enabled = enabled_value != "false";

  // 14: names.
  updateCategory = attributes["update-category"];
  function = attributes["function"];
  dataSourceName = attributes["data-source"];
  contentSource = attributes["content-source"];
  presetID = attributes["presetID"];

  // 15: text style, merged group by group.
  const std::string text_style = attributes["text-style"];
  if (!text_style.empty()) textAlignment = merge_text_alignment(textAlignment, parse_text_alignment(mb_to_w(text_style)));

  // 16.
  keyboardFocus = attributes["keyboard-focus"] == "true";
}

}  // namespace Vantyr::Brisal::Framework
