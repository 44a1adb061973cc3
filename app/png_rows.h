// A PNG writer that takes the picture a band of rows at a time, so that only
// one band is ever held in memory: 8-bit RGBA, not interlaced.
#pragma once

#include <memory>

#include "level/formats/map_data.h"
#include "level/formats/tile_raster.h"

// Encodes the rows it is handed into `out`. finish() must follow the last
// row; the PNG is whole only when it returns true. A failed write to `out`
// makes every later call return false.
class PngRowSink : public raster::RowSink {
 public:
  explicit PngRowSink(formats::ByteSink& out);
  ~PngRowSink() override;
  PngRowSink(const PngRowSink&) = delete;
  PngRowSink& operator=(const PngRowSink&) = delete;

  bool start(uint32_t width, uint32_t height) override;
  bool rows(const uint8_t* rgba, uint32_t count) override;
  bool finish();

  struct State;

 private:
  std::unique_ptr<State> state_;
};
