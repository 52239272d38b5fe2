// How the brush files' readers name a problem: alert 540 with a location text (a string-list
// format that takes the file's label, the line and the column, in that order) and a message.
#pragma once

#include <cstdint>
#include <string>

constexpr int16_t kBrushReadAlert = 540;
// The definition reader's location format (item 1) and messages.
constexpr int16_t kDefinitionMessageList = 502;
// The category data reader's location format (item 1) and its no-value message (item 2).
constexpr int16_t kCategoryDataMessageList = 503;
// The XML parser's error texts, by its error code.
constexpr int16_t kXmlErrorMessageList = 504;

// The location format filled in: the first %s takes the label, the integer conversions (%d, %i,
// %u, with an 'l') take the line and then the column; "%%" is a percent sign and anything else
// stays as written, so that a format from the resources can never read past its arguments.
std::string format_read_location(const std::string& format, const char* label, int64_t line, int64_t column);

// Shows alert 540 with the location made from item 1 of location_list and item message_index of
// message_list as its two texts.
void show_read_alert(int16_t location_list, const char* label, int64_t line, int64_t column,
                     int16_t message_list, int16_t message_index);
