// Keeps the shared level settings a test fixture changes, so its TearDown
// can put them back for the next test.
#pragma once

#include "loom/general.h"

struct SavedGeneralSettings {
  int tileSize = 16, scale = 3, startLayers = 4;
  void save() {
    tileSize = General::tileSize;
    scale = General::scale;
    startLayers = General::startLayers;
  }
  void restore() const {
    General::tileSize = tileSize;
    General::scale = scale;
    General::startLayers = startLayers;
  }
};
