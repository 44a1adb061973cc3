// The document's file operations: choosing the layout of a file, loading with
// its checks and messages, and saving. The layouts themselves are the codecs
// of map/; this file moves the map between them and the document's grid, and
// the bytes between memory and disk.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "document/map_document.h"
#include "map/atomic_file.h"
#include "map/layout_rules.h"
#include "map/map_data.h"
#include "map/map_formats.h"
#include "map/tiled_import.h"

// What the codecs need to know about the tile sheets at this moment.
formats::CodecContext MapDocument::codecContext() const {
  formats::CodecContext ctx;
  ctx.sheetLoaded = settings_->sheet0Loaded;
  ctx.tilesPerRow = settings_->sheet0Columns;
  ctx.rookLayers = settings_->startLayers;
  return ctx;
}

// Hands a reader the map's own rows. start() sizes the map and gives every
// row records of its own, in the memory of the old map's rows where it can
// (faulting fresh memory in costs more than decoding a map); the reader
// writes every record.
class MapDocument::GridSink : public formats::MapSink {
 public:
  GridSink(MapDocument& editor, std::vector<Row> spare)
      : editor_(editor), spare_(std::move(spare)) {}
  void start(int32_t width, int32_t height, int32_t layers) override {
    editor_.numLayers = layers;
    editor_.size(width, height);
    editor_.cells.clear();
    for (int32_t y = 0; y < height; y++) {
      if (spare_.empty()) {
        editor_.cells.push_back(Row((size_t)width, (size_t)layers));
        continue;
      }
      Row row = std::move(spare_.back());
      spare_.pop_back();
      row.resetForOverwrite((size_t)width, (size_t)layers);
      editor_.cells.push_back(std::move(row));
    }
    spare_.clear();
  }
  formats::MapTile* row(int32_t y) override { return editor_.cells.editRow((size_t)y).data(); }
  void addGroup(const formats::MapGroup& group) override { editor_.groups.push_back(group); }

 private:
  MapDocument& editor_;
  std::vector<Row> spare_;
};

formats::Layout MapDocument::layoutForName(const std::string& name) {
  return applyLayoutChoice(
      formats::layoutForName(name, settings_->filenameBasedLayouts, settings_->commandLineLayout));
}

formats::Layout MapDocument::applyLayoutChoice(const formats::LayoutChoice& choice) {
  if (choice.setsSettings) {
    oneSolidsLayer_ = choice.oneSolidsLayer;
    canAddAndDeleteLayers_ = choice.canAddAndDeleteLayers;
    if (settings_->fixedTileSize < 0) tileSize_ = choice.tileSize;
  }
  return choice.type;
}

void MapDocument::tileSizeChangedFrom(int before) {
  if (tileSize_ != before) listener_->tileSizeChanged(tileSize_);
}

bool MapDocument::importText(const std::string& name, tiled::Format format, formats::MapData& map,
                             std::vector<formats::MapSheet>& sheets, int& tileSize,
                             tiled::ReadBack& readBack) {
  tiled::ImportOptions options;
  options.sheets = settings_->sheetFiles;
  options.imageSize = settings_->openImage;
  options.tileSize = settings_->fixedTileSize > 0 ? settings_->fixedTileSize : 0;
  tiled::Imported imported;
  std::string error;
  if (!tiled::importMapFile(format, name, options, imported, error)) {
    listener_->message("Load Error", error, "");
    return false;
  }
  map = std::move(imported.map);
  sheets = std::move(imported.sheets);
  tileSize = imported.tileSize;
  readBack = std::move(imported.readBack);
  return true;
}

bool MapDocument::load(const std::string& name) {
  // A TMX or TMJ map is read whole before anything changes, so that a
  // refused one leaves the map as it was.
  tiled::Format textFormat = tiled::Format::TMX;
  const bool text = tiled::formatForName(name, &textFormat);
  formats::MapData importedMap;
  std::vector<formats::MapSheet> importedSheets;
  int importedTileSize = 0;
  auto readBack = std::make_shared<tiled::ReadBack>();
  if (text &&
      !importText(name, textFormat, importedMap, importedSheets, importedTileSize, *readBack))
    return false;
  setMapSheets(std::move(importedSheets));
  if (text) {
    readBack_ = std::move(readBack);
    readBackFile_ = name;
  } else {
    readBack_.reset();
  }

  // A file of a layout is read before its layout is chosen: with the
  // file-name rules its first bytes may choose it.
  std::vector<uint8_t> bytes;
  const bool opened = !text && atomic_file::read(name, bytes);

  groups.clear();
  const int oldTileSize = tileSize_;
  if (text) {
    // Not a layout of ours: it is saved back as the format it was read in.
    level_type = formats::LAYOUT_NONE;
    tileSize_ = importedTileSize;
  } else {
    level_type = applyLayoutChoice(formats::layoutForFile(name, bytes.data(), bytes.size(),
                                                          settings_->filenameBasedLayouts,
                                                          settings_->commandLineLayout));
  }
  // The reader already numbers the new map's tiles with the layout's tile
  // size; what else derives from it follows once the map is in place, loaded
  // or not.
  struct TileSizeWatch {
    MapDocument& document;
    int before;
    ~TileSizeWatch() { document.tileSizeChangedFrom(before); }
  } watch{*this, oldTileSize};

  if (text) {
    clear_undoes_redoes();
    marquee.markSnapshot.clear();
    GridSink sink(*this, cells.takeRows());
    sink.start(importedMap.width, importedMap.height, importedMap.layers);
    const size_t rowRecords = (size_t)importedMap.width * (size_t)importedMap.layers;
    for (int32_t y = 0; y < importedMap.height; y++) {
      std::copy_n(importedMap.cells.begin() + (ptrdiff_t)((size_t)y * rowRecords), rowRecords,
                  sink.row(y));
    }
    for (const formats::MapGroup& group : importedMap.groups) sink.addGroup(group);
    for (int32_t l = 0; l < importedMap.layers; l++)
      layerInfo_[(size_t)l] = formats::layerInfoAt(importedMap.layerInfo, l);
    importedMap = formats::MapData();
    listener_->mapResized();
    return loaded(name, true);
  }

  if (!opened) {
    load_error("Error opening file!", "");
    return false;
  }
  // The reader decodes straight into the map's own rows. The old map and
  // its history go first, so that their memory serves the new rows; a read
  // that fails leaves a partial or empty grid that load_error replaces.
  clear_undoes_redoes();
  marquee.markSnapshot.clear();
  std::string error;
  GridSink sink(*this, cells.takeRows());
  if (!formats::readMap(level_type, bytes.data(), bytes.size(), codecContext(), sink, error)) {
    load_error(error, "");
    return false;
  }
  bytes = std::vector<uint8_t>();
  listener_->mapResized();
  return loaded(name, false);
}

bool MapDocument::loaded(const std::string& name, bool imported) {
  clear_undoes_redoes();
  marquee.clipboardFull = false;
  marquee.marqueeMarked = false;
  marquee.marqueeFloating = false;
  resetSelection();
  selection_menu_items(false);
  menu(DocumentMenuItem::selectAll, true);
  changed = false;
  revision_++;
  listener_->fileUsed(name);
  currentLayer = 0;
  // A map read from TMX or TMJ is saved back into its own file; only one
  // recovered from an older recovery file, which kept no source, asks.
  imported_ = imported && !readBack_;
  layoutFile_ = imported ? "" : name;
  everythingChanged();
  return true;
}

void MapDocument::load_error(const std::string& heading, const std::string& text) {
  new_level(settings_->newMapSize, settings_->newMapSize);
  listener_->message("Load Error", heading, text);
}

namespace {

// True when `a` and `b` name one file: the same name, or two paths to one
// existing file.
bool sameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

const char* formatName(tiled::Format format) {
  return format == tiled::Format::TMX ? "TMX (.tmx)" : "TMJ (.tmj or .json)";
}

// A map on its own tilesets cannot go into a layout, which names the tiles
// folder's sheets by number: its tiles would mean other tiles when read back.
bool refuseOwnSheets(const MapDocument& doc, DocumentListener& listener) {
  if (!doc.onOwnSheets()) return false;
  listener.message("Save Error", "The map cannot be saved in a layout!",
                   "Its tiles come from the map's own tilesets, and the wm2, kelp, rook and dune "
                   "layouts can only name the sheets of the tiles folder: saved, its tiles would "
                   "mean other tiles. Save it under a name of its own format (.tmx, .tmj or "
                   ".json) instead. Its file is unchanged.");
  return true;
}

}  // namespace

bool MapDocument::keepsLayoutFor(const std::string& name) const {
  return level_type != formats::LAYOUT_NONE && !layoutFile_.empty() && sameFile(name, layoutFile_);
}

MapDocument::SaveOutcome MapDocument::saveAs(const std::string& name) {
  tiled::Format textFormat;
  const bool text = tiled::formatForName(name, &textFormat);
  if (!text && refuseOwnSheets(*this, *listener_)) return SaveOutcome::failed;
  previousSaveName = lastSaveName;
  previousOperatingFilename = operatingFilename;
  setLastSaveName(name);
  // A declined layout warning is the user's cancel, not a failure: no box.
  const SaveOutcome outcome = saveTo(name, formats::LAYOUT_NONE);
  if (outcome == SaveOutcome::failed) {
    listener_->message("Save Error", "Invalid input!", "File could not be saved at this location!");
  }
  return outcome;
}

MapDocument::SaveOutcome MapDocument::saveTo(const std::string& name, formats::Layout type) {
  tiled::Format textFormat;
  if (tiled::formatForName(name, &textFormat)) return saveBack(name, textFormat);
  if (refuseOwnSheets(*this, *listener_)) return SaveOutcome::failed;
  // The file gets what the map shows: a floating selection goes into the
  // cells first, as the drop of Select None would put it there.
  anchor_marquee(true);
  // What a save that derives the layout from the name changes before it
  // writes, put back when it does not write: a file that was never written
  // must not become the map's name, layout or tile size.
  struct Before {
    formats::Layout type;
    bool oneSolidsLayer;
    bool canAddAndDelete;
    int tileSize;
    std::vector<bool> drawSolids;
  } before{level_type, oneSolidsLayer_, canAddAndDeleteLayers_, tileSize_, drawSolids_};
  const bool derived = type == formats::LAYOUT_NONE;
  bool tileSizeFollowed = false;  // the listener has seen the new tile size
  auto restore = [&] {
    const int triedTileSize = tileSize_;
    level_type = before.type;
    oneSolidsLayer_ = before.oneSolidsLayer;
    canAddAndDeleteLayers_ = before.canAddAndDelete;
    tileSize_ = before.tileSize;
    drawSolids_ = before.drawSolids;
    lastSaveName = previousSaveName;
    operatingFilename = previousOperatingFilename;
    listener_->namesChanged();
    // Tile numbers that followed the new tile size go back to the old one.
    if (tileSizeFollowed) tileSizeChangedFrom(triedTileSize);
  };
  // The map's rows as the writers read them; valid until a row is written.
  auto rowsView = [this] {
    formats::MapView view;
    view.width = getWidth();
    view.height = getHeight();
    view.layers = numLayers;
    view.rows.reserve(cells.size());
    for (const Row& row : cells) view.rows.push_back(row.data());
    view.groups = groups.data();
    view.groupCount = groups.size();
    return view;
  };
  // The map's own file keeps its layout, which brought its settings when
  // the map was read, written or recovered.
  if (derived && !keepsLayoutFor(name)) level_type = layoutForName(name);
  // One question for both losses: a change of layout, and flips the layout
  // cannot keep (the map keeps its flips; the file gets the tiles unturned,
  // so every such save asks again).
  const bool layoutChanges =
      derived && before.type != formats::LAYOUT_NONE && before.type != level_type;
  const size_t flipped = formats::flippedCells(rowsView());
  if (layoutChanges || flipped > 0) {
    std::string heading;
    if (layoutChanges)
      heading =
          "Changing the level type can cause information loss. We recommend backing up this "
          "level before proceeding.";
    if (flipped > 0) {
      const bool one = flipped == 1;
      heading += std::string(heading.empty() ? "" : " ") +
                 (one ? "1 cell holds a flipped or rotated tile"
                      : std::to_string(flipped) + " cells hold flipped or rotated tiles") +
                 ", which the " + formats::layoutOrWm2(level_type).name +
                 " layout cannot keep: " + (one ? "it is" : "they are") + " saved unturned.";
    }
    if (!listener_->confirm("Warning", heading, "Proceed anyway?")) {
      if (derived) restore();
      return SaveOutcome::declined;
    }
  }
  if (derived) {
    // The tile numbers follow the new tile size before they are written.
    tileSizeChangedFrom(before.tileSize);
    tileSizeFollowed = true;
    if (formats::layoutOrWm2(level_type).showsSolidsOnSave) {
      if (drawSolids_.size() < (size_t)numLayers) drawSolids_.resize((size_t)numLayers);
      for (int32_t i = 0; i < numLayers; i++) drawSolids_[(size_t)i] = true;
    }
  }

  // Encoded straight from the map's rows into the new file.
  const formats::MapView view = rowsView();
  const formats::CodecContext ctx = codecContext();
  const int32_t layout = level_type;
  const bool written = atomic_file::replace(
      name, [&](formats::ByteSink& sink) { return formats::writeMap(layout, view, ctx, sink); },
      settings_->fileWrite);
  if (!written) {
    if (derived) restore();
    return SaveOutcome::failed;
  }

  changed = false;
  // Only the state just written is saved: every other state in the histories
  // differs from the file, so undo or redo to one of them must count as a
  // change, even where it was saved once (or never changed) when taken.
  for (Snapshot& s : undoHistory) s.changed = true;
  for (Snapshot& s : redoHistory) s.changed = true;
  imported_ = false;
  layoutFile_ = name;
  listener_->message("Saved", "", "The map has been saved.");
  listener_->fileUsed(name);
  return SaveOutcome::written;
}

MapDocument::SaveOutcome MapDocument::saveBack(const std::string& name, tiled::Format format) {
  const auto refuse = [&](const std::string& heading, const std::string& text) {
    listener_->message("Save Error", heading, text);
    lastSaveName = previousSaveName;
    operatingFilename = previousOperatingFilename;
    listener_->namesChanged();
    return SaveOutcome::declined;
  };
  if (!readBack_) {
    return refuse("The map cannot be saved as TMX or TMJ!",
                  "Only a map read from a TMX or TMJ file is saved back into its format; this "
                  "one is saved in the wm2, kelp, rook or dune layout: choose a name without "
                  ".tmx, .tmj or .json (orvel --convert --to tmx|tmj writes TMX and TMJ).");
  }
  if (readBack_->format != format) {
    return refuse(std::string("The map is saved as ") + formatName(readBack_->format) + "!",
                  std::string("It was read from ") + formatName(readBack_->format) +
                      ", and it is written back into that format alone: choose a name that "
                      "ends so.");
  }
  // The tilesets, images and templates the file names are relative to its
  // folder; in another folder they would name other files or none.
  const std::filesystem::path from = std::filesystem::path(readBackFile_).parent_path();
  const std::filesystem::path to = std::filesystem::path(name).parent_path();
  if (!sameFile(from.empty() ? "." : from.string(), to.empty() ? "." : to.string())) {
    return refuse("The map cannot be saved in another folder!",
                  "The files it names (tilesets and images) are found relative to the folder "
                  "of the file it was read from, " +
                      (from.empty() ? std::string(".") : from.string()) +
                      ": save it there, under any name.");
  }
  anchor_marquee(true);
  formats::MapView view;
  view.width = getWidth();
  view.height = getHeight();
  view.layers = numLayers;
  for (const Row& row : cells) view.rows.push_back(row.data());
  view.groups = groups.data();
  view.groupCount = groups.size();
  view.layerInfo = &layerInfo_;
  std::string text, error;
  if (!tiled::writeBack(*readBack_, view, tileSize_, text, error)) {
    return refuse("The map could not be written!", "The map could not be written as " +
                                                       std::string(formatName(format)) + ": " +
                                                       error + ". Its file is unchanged.");
  }
  const bool written = atomic_file::replace(
      name,
      [&](formats::ByteSink& sink) { return sink.write((const uint8_t*)text.data(), text.size()); },
      settings_->fileWrite);
  if (!written) {
    lastSaveName = previousSaveName;
    operatingFilename = previousOperatingFilename;
    listener_->namesChanged();
    return SaveOutcome::failed;
  }
  changed = false;
  for (Snapshot& s : undoHistory) s.changed = true;
  for (Snapshot& s : redoHistory) s.changed = true;
  imported_ = false;
  listener_->message("Saved", "", "The map has been saved.");
  listener_->fileUsed(name);
  return SaveOutcome::written;
}

recovery::Snapshot MapDocument::recoverySnapshot() const {
  recovery::Snapshot s;
  s.cells = cells;
  s.width = getWidth();
  s.height = getHeight();
  s.layers = numLayers;
  s.groups = groups;
  for (const formats::LayerInfo& info : layerInfo_) s.visibility.push_back(info.visible);
  s.layerInfo = layerInfo_;
  s.source = readBack_;
  if (readBack_) s.sourceFile = readBackFile_;
  s.layout = level_type;
  s.tileSize = tileSize_;
  s.path = lastSaveName;
  s.revision = revision_;
  if (marquee.marqueeFloating) s.floating = floatingDrop();
  return s;
}

void MapDocument::adoptRecovered(recovery::Recovered& from) {
  const int oldTileSize = tileSize_;
  const formats::MapData& map = from.map;
  clear_undoes_redoes();
  marquee.markSnapshot.clear();
  marquee.clipboardFull = false;
  marquee.marqueeMarked = false;
  marquee.marqueeFloating = false;
  currentLayer = 0;
  numLayers = map.layers;
  size(map.width, map.height);
  const size_t rowRecords = (size_t)map.width * (size_t)map.layers;
  for (int32_t y = 0; y < map.height; y++) {
    const formats::MapTile* first = map.cells.data() + (size_t)y * rowRecords;
    std::copy(first, first + rowRecords, cells.editRow((size_t)y).data());
  }
  groups = std::move(from.map.groups);
  for (size_t l = 0; l < layerInfo_.size(); l++) {
    layerInfo_[l] = formats::layerInfoAt(from.layerInfo, (int32_t)l);
    if (l < from.visibility.size()) layerInfo_[l].visible = from.visibility[l];
  }
  // A map read from TMX or TMJ comes back with its source and its own
  // sheets, read again from the text kept (its tilesets' files and images
  // as they are now).
  readBack_ = from.source;
  readBackFile_ = from.sourceFile;
  std::vector<formats::MapSheet> sheets;
  if (readBack_) {
    tiled::ImportOptions options;
    options.sheets = settings_->sheetFiles;
    options.imageSize = settings_->openImage;
    tiled::Imported again;
    std::string error;
    if (tiled::importMapText(readBack_->format, readBack_->text, readBackFile_, options, again,
                             error)) {
      sheets = std::move(again.sheets);
    } else {
      listener_->message("Recovery", readBackFile_ + ": " + error,
                         "The map's tilesets could not be read again: its tiles are shown on "
                         "the tile folder's sheets.");
    }
  }
  setMapSheets(std::move(sheets));
  level_type = from.layout;
  if (const formats::LayoutInfo* info = formats::findLayout(level_type)) {
    oneSolidsLayer_ = info->oneSolidsLayer;
    canAddAndDeleteLayers_ = info->canAddAndDeleteLayers;
  }
  tileSize_ = from.tileSize;
  setLastSaveName(from.path);
  layoutFile_ = formats::findLayout(level_type) ? from.path : "";
  // A named map with no layout of ours was read from TMX or TMJ and not saved
  // since: its first save asks for a name and a layout, as before the crash.
  imported_ = level_type == formats::LAYOUT_NONE && !from.path.empty() && !readBack_;
  selection_menu_items(false);
  menu(DocumentMenuItem::selectAll, true);
  markChanged();
  listener_->mapResized();
  layersChanged();
  everythingChanged();
  tileSizeChangedFrom(oldTileSize);
}
