/*
 * Composites a map's tile layers into RGBA rows and hands them to a sink band by band, so memory
 * use follows the band size and not the picture's height. render() checks the request, starts the
 * sink, then fills each band by one of two paths: cell-sized tiles found with tileSource(), or,
 * when the request carries geometry, drawPlacedBand() for tiles that may overlap other cells. Both
 * paths undo flips with unturned() and mix pixels with blendPixel(). The finished band goes to the
 * sink directly, or through a second buffer that replicates its pixels when scaled.
 */
#include "map/tile_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace raster {

namespace {

// How a tile's pixels combine with what lies below it.
enum TileKind : uint8_t { KIND_UNKNOWN = 0, KIND_BLANK, KIND_OPAQUE, KIND_MIXED };

// Source-over of one non-premultiplied pixel, its alpha scaled by `alpha`
// (0..255), onto another.
inline void blendPixel(uint8_t* dst, const uint8_t* src, uint32_t alpha) {
  // Scaling rounds to nearest: a pixel of alpha 200 in a layer of alpha 127 gets (25400 + 127) /
  // 255 = 100.
  const uint32_t sa = alpha == 255 ? src[3] : (src[3] * alpha + 127) / 255, da = dst[3];
  // A fully covering source or an empty destination needs no mixing, so the colour is taken
  // exactly, without rounding.
  if (sa == 255 || da == 0) {
    std::memcpy(dst, src, 3);
    dst[3] = (uint8_t)sa;
    return;
  }
  if (sa == 0) return;
  // Everything in units of 1/(255*255).
  const uint32_t below = da * (255 - sa);
  // sa is 1 to 254 here, so outA255 is never zero and can divide. White at alpha 127 over opaque
  // black: below is 32640, outA255 is 65025, the colour becomes 127 and the alpha stays 255.
  const uint32_t outA255 = sa * 255 + below;
  for (int c = 0; c < 3; c++) {
    dst[c] = (uint8_t)((src[c] * sa * 255 + dst[c] * below + outA255 / 2) / outA255);
  }
  dst[3] = (uint8_t)((outA255 + 127) / 255);
}

// The pixel of the unturned tile that lands on pixel (x, y) of a tile drawn
// with `flip` as a w x h rectangle (a transposed tile is drawn with its sides
// swapped): the drawing transposes first, then flips, so the flips are undone
// first and the transpose last.
inline void unturned(uint8_t flip, int32_t w, int32_t h, int32_t x, int32_t y, int32_t* u,
                     int32_t* v) {
  if (flip & formats::TILE_FLIP_HORIZONTAL) x = w - 1 - x;
  if (flip & formats::TILE_FLIP_VERTICAL) y = h - 1 - y;
  // Must come after the flips, since w and h are the drawn sides. A 16 x 32 tile drawn transposed
  // and flipped horizontally is 32 x 16; its pixel (0, 0) becomes x 31, then swaps to u 0, v 31,
  // the tile's bottom-left pixel.
  if (flip & formats::TILE_FLIP_DIAGONAL) std::swap(x, y);
  *u = x;
  *v = y;
}

// Lives for one render() call, so a tile's pixels are classified once however many cells and bands
// show it. `pixels` points into the caller's sheets and owns nothing.
struct SheetInfo {
  const SheetPixels* pixels = nullptr;
  std::vector<uint8_t> kinds;  // per tile number within the sheet's grid
};

// Classifies a tile on first use and remembers the answer. The column and row must come from a
// successful tileSource(), because x positions are read without a bounds check. A number outside
// the cache counts as mixed, which is right for any tile because mixed tiles are blended pixel by
// pixel.
TileKind kindOf(SheetInfo& info, int32_t T, int32_t number, int32_t sheetCol, int32_t sheetRow) {
  if ((size_t)number >= info.kinds.size()) return KIND_MIXED;
  uint8_t& kind = info.kinds[(size_t)number];
  if (kind != KIND_UNKNOWN) return (TileKind)kind;
  const SheetPixels& s = *info.pixels;
  bool anyOpaque = false, anyOther = false, anyVisible = false;
  for (int32_t y = 0; y < T; y++) {
    const int32_t py = sheetRow * T + y;
    for (int32_t x = 0; x < T; x++) {
      // Rows below the sheet's end count as transparent, so a tile of a partial last row is never
      // opaque and the layers under it are still drawn.
      const uint8_t a =
          py < s.height
              ? s.rgba[((size_t)py * (size_t)s.width + (size_t)(sheetCol * T + x)) * 4 + 3]
              : 0;
      if (a == 255) anyOpaque = true;
      if (a != 255) anyOther = true;
      if (a != 0) anyVisible = true;
    }
  }
  kind = !anyVisible ? KIND_BLANK : (anyOpaque && !anyOther) ? KIND_OPAQUE : KIND_MIXED;
  return (TileKind)kind;
}

// Draws into `band` (the unscaled pixel rows [row0 * T, (row0 + bandRows) *
// T) of the picture) every tile of `layers` that reaches into it, placed by
// its sheet's geometry, turned by its flip (a transposed tile keeps its
// bottom-left corner and has its sides swapped) and blended at its layer's
// alpha (alphas[i] for layers[i]).
void drawPlacedBand(const formats::MapView& map, const std::vector<SheetPixels>& sheets,
                    const std::vector<formats::SheetGeometry>& geometry,
                    const std::vector<int32_t>& layers, const std::vector<uint8_t>& alphas,
                    int32_t T, int32_t row0, int32_t bandRows, std::vector<uint8_t>& band) {
  // How many rows above and below a band hold tiles that can reach into it:
  // tiles reaching down from the rows above, up from the rows below.
  formats::CellReach reach;
  // The widest reach over all the sheets is used for every row, so the scan may visit tiles that
  // miss the band; the clipping below drops them.
  for (const formats::SheetGeometry& g : geometry) reach.widen(g.reach(T));
  const int64_t above = reach.down, below = reach.up;
  const int64_t W = (int64_t)map.width * T;
  const int64_t y0 = (int64_t)row0 * T, y1 = y0 + (int64_t)bandRows * T;
  // With 16-pixel cells and tiles 40 pixels high without offset, reach.up is 2, so the two map
  // rows after the band are scanned as well. Without them the tops of their tiles would be cut off
  // at the band's edge.
  const int32_t firstRow = (int32_t)std::max<int64_t>(0, row0 - above);
  const int32_t endRow = (int32_t)std::min<int64_t>(map.height, row0 + bandRows + below);
  // Layers are the outer loop, so a tall tile of a lower layer cannot cover a higher layer's tile,
  // whatever their rows.
  for (size_t li = 0; li < layers.size(); li++) {
    const int32_t layer = layers[li];
    const uint32_t alpha = alphas[li];
    if (alpha == 0) continue;
    for (int32_t row = firstRow; row < endRow; row++) {
      for (int32_t col = 0; col < map.width; col++) {
        const formats::MapTile& t = map.at(col, row, layer);
        if (t.number < 0 || t.sheet < 0 || (size_t)t.sheet >= sheets.size() ||
            (size_t)t.sheet >= geometry.size())
          continue;
        const SheetPixels& s = sheets[(size_t)t.sheet];
        const formats::SheetGeometry& g = geometry[(size_t)t.sheet];
        formats::TileRect src;
        if (!g.tile(t.number, &src)) continue;
        const bool transposed = (t.flip & formats::TILE_FLIP_DIAGONAL) != 0;
        // The sides as drawn; drawY() needs this swapped height to keep the bottom-left corner in
        // place.
        const int32_t w = transposed ? src.h : src.w, h = transposed ? src.w : src.h;
        const int64_t dx = (int64_t)col * T + g.drawX();
        const int64_t dy = (int64_t)row * T + g.drawY(T, h);
        // Clips to the band and the picture's width. A tile crossing a band's edge is visited
        // again for the next band, and each visit draws only its own rows, so no pixel is blended
        // twice.
        const int64_t fromY = std::max(dy, y0), toY = std::min(dy + h, y1);
        const int64_t fromX = std::max<int64_t>(dx, 0), toX = std::min<int64_t>(dx + w, W);
        for (int64_t y = fromY; y < toY; y++) {
          for (int64_t x = fromX; x < toX; x++) {
            int32_t u = 0, v = 0;
            unturned(t.flip, w, h, (int32_t)(x - dx), (int32_t)(y - dy), &u, &v);
            const int64_t px = src.x + u, py = src.y + v;
            // A tile's rectangle may extend past the image; those pixels draw nothing.
            if (px < 0 || px >= s.width || py < 0 || py >= s.height) continue;
            blendPixel(band.data() + ((size_t)(y - y0) * (size_t)W + (size_t)x) * 4,
                       s.rgba.data() + ((size_t)py * (size_t)s.width + (size_t)px) * 4, alpha);
          }
        }
      }
    }
  }
}

}  // namespace

bool tileSource(const SheetPixels& sheet, int32_t tileSize, int32_t number, int32_t* sheetCol,
                int32_t* sheetRow) {
  if (number < 0 || tileSize < 1) return false;
  const int32_t cols = sheet.width / tileSize;
  if (cols <= 0) return false;
  const int32_t row = number / cols;
  // Widened so the product cannot overflow. In a 64 x 40 sheet of 16-pixel tiles, number 11 is in
  // row 2, which starts at 32 and is drawn in part; number 12 would start at 48 and is refused.
  if ((int64_t)row * tileSize >= sheet.height) return false;
  *sheetCol = number % cols;
  *sheetRow = row;
  return true;
}

uint8_t layerAlpha(double opacity) {
  // Written as a negation so that NaN gives 0 as well.
  if (!(opacity > 0)) return 0;
  if (opacity >= 1) return 255;
  // Opacity 0.5 becomes 128 steps, and 128 * 255 >> 8 is 127, not 128.
  return (uint8_t)((std::lround(opacity * 256) * 255) >> 8);
}

bool pictureSize(const formats::MapView& map, const Request& request, uint32_t* width,
                 uint32_t* height) {
  // Negative sizes count as 0, giving an empty picture instead of a huge unsigned one.
  const uint64_t span =
      (uint64_t)std::max(request.tileSize, 0) * (uint64_t)std::max(request.scale, 0);
  const uint64_t w = (uint64_t)std::max(map.width, 0) * span;
  const uint64_t h = (uint64_t)std::max(map.height, 0) * span;
  if (w > UINT32_MAX || h > UINT32_MAX) return false;
  *width = (uint32_t)w;
  *height = (uint32_t)h;
  return true;
}

bool render(const formats::MapView& map, const std::vector<SheetPixels>& sheets,
            const Request& request, RowSink& sink, std::string& error) {
  const int32_t T = request.tileSize, scale = request.scale;
  if (T < 1) {
    error = "the tile size must be at least 1";
    return false;
  }
  if (scale < 1 || scale > 10) {
    error = "the scale must be a whole number from 1 to 10";
    return false;
  }
  if (!map.consistent()) {
    error = "the map is not whole";
    return false;
  }
  std::vector<int32_t> layers = request.layers;
  // If no layer is visible the list stays empty, and the picture comes out fully transparent.
  if (layers.empty()) {
    for (int32_t l = 0; l < map.layers; l++)
      if (map.info(l).visible) layers.push_back(l);
  }
  // Checked before the sink starts and before these numbers index the map. A layer listed twice
  // passes and is drawn twice.
  for (int32_t l : layers) {
    if (l < 0 || l >= map.layers) {
      error = "the map has no layer " + std::to_string(l) + " (its layers are 0 to " +
              std::to_string(map.layers - 1) + ")";
      return false;
    }
  }
  uint32_t outW = 0, outH = 0;
  // Pixel rows are addressed with size_t and libpng takes 31 bits a side.
  if (!pictureSize(map, request, &outW, &outH) || outW > 0x7fffffffu / 4 || outH > 0x7fffffffu) {
    error = "the picture would be too large";
    return false;
  }
  if (!sink.start(outW, outH)) return false;
  // An empty picture is started but gets no rows. Leaving here also keeps the band size divisions
  // below from dividing by zero.
  if (outW == 0 || outH == 0) return true;
  std::vector<uint8_t> alphas;
  // Runs parallel to `layers`: both are indexed by list position, not by layer number.
  for (int32_t l : layers) alphas.push_back(layerAlpha(map.info(l).opacity));

  std::vector<SheetInfo> infos(sheets.size());
  for (size_t s = 0; s < sheets.size(); s++) {
    infos[s].pixels = &sheets[s];
    const int32_t cols = sheets[s].width / T;
    // Rounded up so that tiles of a partial last row have a cache entry too.
    const int32_t rows = (sheets[s].height + T - 1) / T;
    if (cols > 0 && rows > 0) infos[s].kinds.assign((size_t)cols * (size_t)rows, KIND_UNKNOWN);
  }

  const size_t W = (size_t)map.width * (size_t)T;  // unscaled band width in pixels
  const size_t cellRowBytes = W * 4 * (size_t)T;
  // A map 100 cells wide with 16-pixel tiles takes 102400 bytes per row of cells, so the default 4
  // MiB holds 40 rows.
  const size_t cellRowsPerBand = std::max<size_t>(1, request.bandBytes / cellRowBytes);
  std::vector<uint8_t> band;
  std::vector<uint8_t> painted((size_t)map.width);    // a cell of the current row has pixels
  std::vector<size_t> firstLayer((size_t)map.width);  // its topmost opaque tile's list index
  std::vector<uint8_t> scaled;
  const size_t outRowBytes = (size_t)outW * 4;
  // Rounded down to a multiple of the scale, so a chunk never splits the copies of one pixel row:
  // room for 1048 rows at scale 3 gives 1047.
  const size_t scaledRowsPerChunk = std::max<size_t>(
      (size_t)scale, request.bandBytes / outRowBytes / (size_t)scale * (size_t)scale);
  if (scale > 1) scaled.resize(scaledRowsPerChunk * outRowBytes);

  for (int32_t row0 = 0; row0 < map.height; row0 += (int32_t)cellRowsPerBand) {
    const int32_t bandRows =
        (int32_t)std::min<size_t>(cellRowsPerBand, (size_t)(map.height - row0));
    // Clearing to zero matters on both paths: cells without tiles stay transparent, and the first
    // blend onto a pixel sees alpha 0 and simply takes the source.
    band.assign((size_t)bandRows * cellRowBytes, 0);
    const bool placed = !request.geometry.empty();
    if (placed)
      drawPlacedBand(map, sheets, request.geometry, layers, alphas, T, row0, bandRows, band);
    for (int32_t r = 0; !placed && r < bandRows; r++) {
      const int32_t row = row0 + r;
      std::fill(painted.begin(), painted.end(), 0);
      uint8_t* cellRow = band.data() + (size_t)r * cellRowBytes;
      // A cell starts at its topmost opaque tile: what lies below is hidden.
      for (int32_t col = 0; col < map.width; col++) {
        firstLayer[(size_t)col] = 0;
        // Searches from the top and stops before index 0, which is the default start anyway. An
        // empty list ends the loop at once.
        for (size_t i = layers.size(); i-- > 1;) {
          const formats::MapTile& t = map.at(col, row, layers[i]);
          if (t.number < 0 || t.sheet < 0 || (size_t)t.sheet >= sheets.size()) continue;
          SheetInfo& info = infos[(size_t)t.sheet];
          int32_t sc = 0, sr = 0;
          if (!tileSource(*info.pixels, T, t.number, &sc, &sr)) continue;
          // Only a full-alpha layer can hide what is below. The flip is irrelevant, since an
          // opaque tile is opaque in any orientation.
          if (alphas[i] == 255 && kindOf(info, T, t.number, sc, sr) == KIND_OPAQUE) {
            firstLayer[(size_t)col] = i;
            break;
          }
        }
      }
      for (size_t li = 0; li < layers.size(); li++) {
        const int32_t layer = layers[li];
        for (int32_t col = 0; col < map.width; col++) {
          if (li < firstLayer[(size_t)col]) continue;
          const formats::MapTile& t = map.at(col, row, layer);
          if (t.number < 0 || t.sheet < 0 || (size_t)t.sheet >= sheets.size()) continue;
          SheetInfo& info = infos[(size_t)t.sheet];
          const SheetPixels& s = *info.pixels;
          int32_t sc = 0, sr = 0;
          if (!tileSource(s, T, t.number, &sc, &sr)) continue;
          const TileKind kind = kindOf(info, T, t.number, sc, sr);
          const uint32_t alpha = alphas[li];
          if (kind == KIND_BLANK || alpha == 0) continue;
          // Plain copying is exact when the tile hides everything, or when nothing has been drawn
          // in this cell yet and it is still zero. Otherwise the tile is blended.
          const bool copy = alpha == 255 && (kind == KIND_OPAQUE || !painted[(size_t)col]);
          painted[(size_t)col] = 1;
          // A turned tile's pixels are not contiguous in the sheet, so each is looked up
          // separately; unturned tiles below can copy a whole row at once.
          if (t.flip != formats::TILE_FLIP_NONE) {
            for (int32_t y = 0; y < T; y++) {
              uint8_t* dst = cellRow + ((size_t)y * W + (size_t)col * (size_t)T) * 4;
              for (int32_t x = 0; x < T; x++, dst += 4) {
                int32_t u = 0, v = 0;
                unturned(t.flip, T, T, x, y, &u, &v);
                const int32_t py = sr * T + v;
                if (py >= s.height) continue;  // below a partial last row of the sheet
                const uint8_t* src =
                    s.rgba.data() + ((size_t)py * (size_t)s.width + (size_t)(sc * T + u)) * 4;
                if (copy) {
                  std::memcpy(dst, src, 4);
                } else {
                  blendPixel(dst, src, alpha);
                }
              }
            }
            continue;
          }
          for (int32_t y = 0; y < T; y++) {
            uint8_t* dst = cellRow + ((size_t)y * W + (size_t)col * (size_t)T) * 4;
            const int32_t py = sr * T + y;
            if (py >= s.height) continue;  // below a partial last row of the sheet
            const uint8_t* src =
                s.rgba.data() + ((size_t)py * (size_t)s.width + (size_t)sc * (size_t)T) * 4;
            if (copy) {
              std::memcpy(dst, src, (size_t)T * 4);
            } else {
              for (int32_t x = 0; x < T; x++)
                blendPixel(dst + (size_t)x * 4, src + (size_t)x * 4, alpha);
            }
          }
        }
      }
    }
    const size_t pixelRows = (size_t)bandRows * (size_t)T;
    if (scale == 1) {
      if (!sink.rows(band.data(), (uint32_t)pixelRows)) return false;
      continue;
    }
    size_t filled = 0;
    for (size_t y = 0; y < pixelRows; y++) {
      uint8_t* out = scaled.data() + filled * outRowBytes;
      const uint8_t* in = band.data() + y * W * 4;
      uint8_t* o = out;
      for (size_t x = 0; x < W; x++, in += 4) {
        for (int32_t k = 0; k < scale; k++, o += 4) std::memcpy(o, in, 4);
      }
      // Repeats the widened row downwards, which completes the scale x scale block of each pixel.
      for (int32_t k = 1; k < scale; k++)
        std::memcpy(out + (size_t)k * outRowBytes, out, outRowBytes);
      filled += (size_t)scale;
      // Hands the chunk over when another widened row would not fit, and at the band's last row,
      // so nothing is carried into the next band.
      if (filled + (size_t)scale > scaledRowsPerChunk || y + 1 == pixelRows) {
        if (!sink.rows(scaled.data(), (uint32_t)filled)) return false;
        filled = 0;
      }
    }
  }
  return true;
}

}  // namespace raster
