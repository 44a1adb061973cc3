/*
 * Writes a map as TMX or TMJ text in one pass over the output string, after settling everything
 * that the header needs. exportMap first scans the cells to find which sheets are drawn from and
 * which layers hold solid flags, then hands out consecutive global id ranges to the used sheets,
 * escapes every name, and only then appends the header, the tilesets, the layers and the groups.
 * The same localId test decides both which sheets count as used and which cells are written, so no
 * cell can refer to a sheet without a tileset. Failures are found before the first byte is
 * appended.
 */
#include "map/tiled_export.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace tiled {

namespace {

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when it is
// malformed (overlong forms, surrogates and values beyond U+10FFFF included).
size_t utf8Length(const std::string& text, size_t i, uint32_t* codePoint) {
  // The cast makes bytes of 0x80 and above positive, since plain char may be signed. The caller
  // must pass i < text.size(), because the first byte is read without a check.
  const auto byte = [&](size_t k) { return (uint8_t)text[k]; };
  const uint8_t b0 = byte(i);
  size_t n = 0;
  uint32_t cp = 0;
  if (b0 < 0x80) return *codePoint = b0, 1;
  if ((b0 & 0xe0) == 0xc0)
    n = 2, cp = b0 & 0x1f;
  else if ((b0 & 0xf0) == 0xe0)
    n = 3, cp = b0 & 0x0f;
  else if ((b0 & 0xf8) == 0xf0)
    n = 4, cp = b0 & 0x07;
  else
    return 0;
  // Checked before the loop, so a sequence cut off by the end of the text is refused rather than
  // read past it.
  if (i + n > text.size()) return 0;
  for (size_t k = 1; k < n; k++) {
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
    // Each continuation byte adds six bits: 0xC3 0xA9 starts as 3 and becomes 3 * 64 + 0x29 =
    // 0xE9.
    cp = (cp << 6) | (byte(i + k) & 0x3f);
  }
  // Indexed by the sequence length. The smallest value allowed for each length is what catches
  // overlong forms: 0xC0 0xAF decodes to 0x2F, which is below 0x80 and so should have been one
  // byte.
  static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  *codePoint = cp;
  return n;
}

// Runs `escape` on each character: it appends the escaped form of an ASCII
// character, appends nothing for any other (whose bytes are then copied), or
// refuses the character.
template <typename Escape>
bool escapeWith(const std::string& text, std::string& out, Escape escape) {
  // `out` must not be the same string as `text`, because clearing it would empty the input before
  // the loop reads it.
  out.clear();
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    const size_t n = utf8Length(text, i, &cp);
    if (n == 0 || !escape(cp, out)) return false;
    // Characters beyond ASCII are copied as their original bytes, so the callback only judges
    // them. If it appended one as well, the character would appear twice.
    if (cp >= 0x80) out.append(text, i, n);
    i += n;
  }
  return true;
}

void appendInt(std::string& out, long long v) { out += std::to_string(v); }

// The shortest text that reads back as `v` ("0.49", "1"), so that a value
// read from a file is written as the file had it.
std::string numberText(double v) {
  char text[32];
  // std::to_chars does not depend on the locale, so the decimal separator stays a point. The
  // longest shortest form of a double has 24 characters, so 32 bytes always suffice and the error
  // code need not be tested.
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

// A used sheet as it appears in the file. Its global ids run from firstGid to firstGid + tileCount
// - 1, and the next tileset starts right after them.
struct Tileset {
  size_t sheet = 0;
  int32_t firstGid = 1;
  int32_t columns = 0;
  int32_t tileCount = 0;
};

}  // namespace

bool escapeXml(const std::string& text, std::string& out) {
  return escapeWith(text, out, [](uint32_t cp, std::string& o) {
    switch (cp) {
      case '&':
        o += "&amp;";
        return true;
      case '<':
        o += "&lt;";
        return true;
      case '>':
        o += "&gt;";
        return true;
      case '"':
        o += "&quot;";
        return true;
      case '\'':
        o += "&apos;";
        return true;
      // Tab and line breaks become character references because an XML parser turns the raw
      // characters into spaces inside an attribute value, and names are written as attributes.
      case '\t':
        o += "&#9;";
        return true;
      case '\n':
        o += "&#10;";
        return true;
      case '\r':
        o += "&#13;";
        return true;
      default:
        break;
    }
    // Code points that XML 1.0 does not allow even as references, so the whole text is refused
    // instead of the character being dropped.
    if (cp < 0x20 || cp == 0xfffe || cp == 0xffff) return false;
    if (cp < 0x80) o += (char)cp;
    return true;
  });
}

bool escapeJson(const std::string& text, std::string& out) {
  return escapeWith(text, out, [](uint32_t cp, std::string& o) {
    switch (cp) {
      case '"':
        o += "\\\"";
        return true;
      case '\\':
        o += "\\\\";
        return true;
      case '\n':
        o += "\\n";
        return true;
      case '\r':
        o += "\\r";
        return true;
      case '\t':
        o += "\\t";
        return true;
      default:
        break;
    }
    if (cp < 0x20) {
      // Room for any unsigned value, so the compiler can see nothing is cut.
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", (unsigned)cp);
      o += buffer;
    } else if (cp < 0x80) {
      o += (char)cp;
    }
    return true;
  });
}

bool exportMap(Format format, const formats::MapView& map, const std::vector<SheetRef>& sheets,
               int32_t tileSize, std::string& out, std::string& error) {
  out.clear();
  if (!map.consistent() || tileSize < 1) {
    error = "the map is not whole";
    return false;
  }
  const int32_t T = tileSize;
  // Whole tiles of each sheet; a tile outside them is written empty.
  std::vector<int32_t> columns(sheets.size()), tileCount(sheets.size());
  // Partial columns and rows are dropped by the integer division. With 32-pixel tiles a 130 x 70
  // sheet has 4 columns and 2 rows, so 8 tiles. Negative sizes count as 0, which leaves the sheet
  // without a tile that localId would accept.
  for (size_t s = 0; s < sheets.size(); s++) {
    columns[s] = std::max(sheets[s].width, 0) / T;
    tileCount[s] = columns[s] * (std::max(sheets[s].height, 0) / T);
  }
  const auto localId = [&](const formats::MapTile& t) -> int32_t {
    if (t.number < 0 || t.sheet < 0 || (size_t)t.sheet >= sheets.size()) return -1;
    return t.number < tileCount[(size_t)t.sheet] ? t.number : -1;
  };

  // First pass over the cells. The tilesets and the list of layers stand in the file before the
  // cell data, so both have to be known before anything is written.
  std::vector<uint8_t> used(sheets.size(), 0);
  std::vector<uint8_t> solidLayer((size_t)map.layers, 0);
  for (int32_t row = 0; row < map.height; row++) {
    for (int32_t col = 0; col < map.width; col++) {
      for (int32_t l = 0; l < map.layers; l++) {
        const formats::MapTile& t = map.at(col, row, l);
        if (localId(t) >= 0) used[(size_t)t.sheet] = 1;
        if (t.solid) solidLayer[(size_t)l] = 1;
      }
    }
  }
  const bool anySolid = std::find(solidLayer.begin(), solidLayer.end(), 1) != solidLayer.end();
  // Solid cells are written as a tile, so some tileset must exist. When no drawn tile brings one
  // in, sheet 0 is marked as used, provided that it has at least one whole tile.
  if (anySolid && std::find(used.begin(), used.end(), 1) == used.end()) {
    if (sheets.empty() || tileCount[0] < 1) {
      error =
          "marking the solid cells needs tile sheet 0 to hold at least one "
          "tile";
      return false;
    }
    used[0] = 1;
  }
  std::vector<Tileset> tilesets;
  std::vector<int32_t> firstGid(sheets.size(), 0);
  int32_t nextGid = 1;
  // Ids start at 1 because 0 means an empty cell. If sheets 1 and 2 are used with 8 tiles each,
  // they get the first ids 1 and 9. A used sheet has at least one tile, so no two tilesets start
  // at the same id.
  for (size_t s = 0; s < sheets.size(); s++) {
    if (!used[s]) continue;
    tilesets.push_back({s, nextGid, columns[s], tileCount[s]});
    firstGid[s] = nextGid;
    nextGid += tileCount[s];
  }
  const int32_t solidGid = tilesets.empty() ? 0 : tilesets[0].firstGid;

  // Both lists run parallel to `tilesets`. Escaping here lets a bad name fail the export before
  // any output exists.
  std::vector<std::string> images, names;
  for (const Tileset& ts : tilesets) {
    std::string image, name;
    const SheetRef& ref = sheets[ts.sheet];
    const bool ok = format == Format::TMX
                        ? escapeXml(ref.image, image) && escapeXml(ref.name, name)
                        : escapeJson(ref.image, image) && escapeJson(ref.name, name);
    if (!ok) {
      error = "the name of tile sheet " + std::to_string(ts.sheet) +
              " is not text that the file can hold";
      return false;
    }
    images.push_back(image);
    names.push_back(name);
  }

  const bool xml = format == Format::TMX;
  // The layers in file order: map layers, then the solid layers. Names are
  // escaped for the format.
  struct Layer {
    std::string name;
    int32_t mapLayer;
    bool solids;
    bool visible;
    double opacity;
  };
  std::vector<Layer> layers;
  for (int32_t l = 0; l < map.layers; l++) {
    const formats::LayerInfo& info = map.info(l);
    std::string name;
    const std::string title = formats::layerTitle(info, l);
    if (!(xml ? escapeXml(title, name) : escapeJson(title, name))) {
      error = "the name of layer " + std::to_string(l) + " is not text that the file can hold";
      return false;
    }
    layers.push_back({name, l, false, info.visible, info.opacity});
  }
  // Solid layers follow all map layers, hidden and named by their layer's number. The importer
  // recognises them by exactly these two marks, so a change of either has to be made on both
  // sides.
  for (int32_t l = 0; l < map.layers; l++) {
    if (solidLayer[(size_t)l]) layers.push_back({"Solids " + std::to_string(l), l, true, false, 1});
  }
  const bool withGroups = map.groupCount > 0;
  // Layer ids run from 1 in file order and the group layer takes the one after the last. Two map
  // layers, one solid layer and groups use the ids 1 to 4, so the next free id is 5.
  const int32_t nextLayerId = (int32_t)layers.size() + (withGroups ? 1 : 0) + 1;
  const int32_t nextObjectId = (int32_t)map.groupCount + 1;

  const size_t cellCount = (size_t)map.width * (size_t)map.height;
  // Only an estimate of three bytes for each cell of each layer, to save reallocations; longer ids
  // still fit because the string grows.
  out.reserve(1024 + cellCount * layers.size() * 3);
  if (xml) {
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out +=
        "<map version=\"1.8\" tiledversion=\"1.8.2\" "
        "orientation=\"orthogonal\" "
        "renderorder=\"right-down\" width=\"";
    appendInt(out, map.width);
    out += "\" height=\"";
    appendInt(out, map.height);
    out += "\" tilewidth=\"";
    appendInt(out, T);
    out += "\" tileheight=\"";
    appendInt(out, T);
    out += "\" infinite=\"0\" nextlayerid=\"";
    appendInt(out, nextLayerId);
    out += "\" nextobjectid=\"";
    appendInt(out, nextObjectId);
    out += "\">\n";
    for (size_t i = 0; i < tilesets.size(); i++) {
      const Tileset& ts = tilesets[i];
      const SheetRef& ref = sheets[ts.sheet];
      out += " <tileset firstgid=\"" + std::to_string(ts.firstGid) + "\" name=\"" + names[i] +
             "\" tilewidth=\"" + std::to_string(T) + "\" tileheight=\"" + std::to_string(T) +
             "\" tilecount=\"" + std::to_string(ts.tileCount) + "\" columns=\"" +
             std::to_string(ts.columns) + "\">\n";
      out += "  <image source=\"" + images[i] + "\" trans=\"ff00ff\" width=\"" +
             std::to_string(ref.width) + "\" height=\"" + std::to_string(ref.height) + "\"/>\n";
      out += " </tileset>\n";
    }
  } else {
    out +=
        "{ \"type\":\"map\", \"version\":\"1.8\", "
        "\"tiledversion\":\"1.8.2\",\n";
    out +=
        "  \"orientation\":\"orthogonal\", \"renderorder\":\"right-down\", "
        "\"infinite\":false,\n";
    out += "  \"width\":" + std::to_string(map.width) +
           ", \"height\":" + std::to_string(map.height) + ", \"tilewidth\":" + std::to_string(T) +
           ", \"tileheight\":" + std::to_string(T) + ",\n";
    out += "  \"nextlayerid\":" + std::to_string(nextLayerId) +
           ", \"nextobjectid\":" + std::to_string(nextObjectId) + ",\n";
    out += "  \"tilesets\":[";
    for (size_t i = 0; i < tilesets.size(); i++) {
      const Tileset& ts = tilesets[i];
      const SheetRef& ref = sheets[ts.sheet];
      out += i ? ",\n" : "\n";
      out += "   { \"firstgid\":" + std::to_string(ts.firstGid) + ", \"name\":\"" + names[i] +
             "\", \"tilewidth\":" + std::to_string(T) + ", \"tileheight\":" + std::to_string(T) +
             ", \"tilecount\":" + std::to_string(ts.tileCount) +
             ", \"columns\":" + std::to_string(ts.columns) +
             ", \"margin\":0, \"spacing\":0, \"image\":\"" + images[i] +
             "\", \"imagewidth\":" + std::to_string(ref.width) +
             ", \"imageheight\":" + std::to_string(ref.height) +
             ", \"transparentcolor\":\"#ff00ff\" }";
    }
    out += "],\n  \"layers\":[";
  }

  int32_t layerId = 1;
  for (size_t li = 0; li < layers.size(); li++, layerId++) {
    const Layer& layer = layers[li];
    if (xml) {
      out += " <layer id=\"" + std::to_string(layerId) + "\" name=\"" + layer.name + "\" width=\"" +
             std::to_string(map.width) + "\" height=\"" + std::to_string(map.height) + "\"" +
             (layer.visible ? "" : " visible=\"0\"") +
             (layer.opacity == 1 ? "" : " opacity=\"" + numberText(layer.opacity) + "\"") + ">\n";
      out += "  <data encoding=\"csv\">\n";
    } else {
      out += li ? ",\n" : "\n";
      out += "   { \"type\":\"tilelayer\", \"id\":" + std::to_string(layerId) + ", \"name\":\"" +
             layer.name + "\", \"x\":0, \"y\":0, \"width\":" + std::to_string(map.width) +
             ", \"height\":" + std::to_string(map.height) +
             ", \"opacity\":" + numberText(layer.opacity) +
             ", \"visible\":" + (layer.visible ? "true" : "false") + ",\n    \"data\":[";
    }
    for (int32_t row = 0; row < map.height; row++) {
      for (int32_t col = 0; col < map.width; col++) {
        const formats::MapTile& t = map.at(col, row, layer.mapLayer);
        uint32_t gid = 0;
        if (layer.solids) {
          gid = t.solid ? (uint32_t)solidGid : 0;
        } else {
          const int32_t id = localId(t);
          // The flip bits are added with OR after the sum, so they stay apart from the id. An
          // empty cell keeps gid 0 without any flip.
          if (id >= 0)
            gid = (uint32_t)(firstGid[(size_t)t.sheet] + id) | formats::gidFlipBits(t.flip);
        }
        appendInt(out, gid);
        const bool last = row + 1 == map.height && col + 1 == map.width;
        // No comma after the very last cell: JSON forbids it and the CSV reader of the importer
        // refuses it.
        if (!last) out += ',';
      }
      if (xml || row + 1 < map.height) out += '\n';
    }
    out += xml ? "  </data>\n </layer>\n" : "] }";
  }
  if (withGroups) {
    if (xml) {
      out += " <objectgroup id=\"" + std::to_string(layerId) + "\" name=\"Groups\">\n";
    } else {
      out += layers.empty() ? "\n" : ",\n";
      out += "   { \"type\":\"objectgroup\", \"id\":" + std::to_string(layerId) +
             ", \"name\":\"Groups\", \"x\":0, \"y\":0, \"opacity\":1, "
             "\"visible\":true, "
             "\"draworder\":\"topdown\",\n    \"objects\":[";
    }
    for (size_t g = 0; g < map.groupCount; g++) {
      const formats::MapGroup& group = map.groups[g];
      const std::string id = std::to_string(g + 1);
      // Cells become pixels in 64 bits, since a position times the tile size may not fit in 32.
      const std::string x = std::to_string((long long)group.x * T);
      const std::string y = std::to_string((long long)group.y * T);
      const std::string w = std::to_string((long long)group.width * T);
      const std::string h = std::to_string((long long)group.height * T);
      const std::string type = std::to_string(group.type);
      const std::string onLayer = std::to_string(group.layer);
      if (xml) {
        out += "  <object id=\"" + id + "\" x=\"" + x + "\" y=\"" + y + "\" width=\"" + w +
               "\" height=\"" + h +
               "\">\n   <properties>\n    <property name=\"type\" "
               "type=\"int\" value=\"" +
               type +
               "\"/>\n    <property name=\"layer\" "
               "type=\"int\" value=\"" +
               onLayer + "\"/>\n   </properties>\n  </object>\n";
      } else {
        out += g ? ",\n" : "\n";
        out += "     { \"id\":" + id + ", \"name\":\"\", \"type\":\"\", \"x\":" + x +
               ", \"y\":" + y + ", \"width\":" + w + ", \"height\":" + h +
               ", \"rotation\":0, \"visible\":true, \"properties\":[{ "
               "\"name\":\"type\", "
               "\"type\":\"int\", \"value\":" +
               type +
               " }, { \"name\":\"layer\", "
               "\"type\":\"int\", \"value\":" +
               onLayer + " }] }";
      }
    }
    out += xml ? " </objectgroup>\n" : "] }";
  }
  out += xml ? "</map>\n" : "]\n}\n";
  return true;
}

}  // namespace tiled
