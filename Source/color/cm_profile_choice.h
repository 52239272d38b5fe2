// The answer of the dialogs asked when a document is opened or an image placed.
#pragma once

enum ProfileChoice : int {
  UseEmbedded = 0,
  UseDefault = 1,
  UseNone = 2,
  UseSelected = 3,
  UseDocument = 4,
  Cancelled = 5,
};
