// Moving an image layer out of the document into the image portfolio under a name the user gives
// in a small dialog.
#pragma once

#include <cstdint>

class canvas;
class cruiser;

constexpr int16_t kPortfolioNameDialog = 126;
constexpr int16_t kPortfolioReplaceAlert = 131;
constexpr int16_t kPortfolioNameLimit = 32;  // names of this many characters or more are refused

enum : int16_t { kPortfolioNothingDone = 0, kPortfolioLayerAdded = 1, kPortfolioAddFailed = 2 };

// Asks for a name (the canvas's current layer's name proposed) and, on OK, takes the layer out
// of its list and stores it in the image portfolio. Only image layers can go: a selection holding
// a dynamic layer shows alert 570, any other item that is not an image layer 540. The caller puts
// the layer back, keeps it for undo or releases it by the answer: 0 nothing done (refused or
// cancelled, the layer still in its list), 1 added, 2 taken out but the portfolio failed to store
// it.
int16_t add_layer_to_image_portfolio(canvas* c, cruiser* item);
