// The map document's contract with whoever shows it: settings come in as
// values, modifiers with each operation, and what changed goes out through
// the listener (menu states, layer count, messages, palette, tile size,
// files). No display, no toolkit, no globals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/recovery_file.h"
#include "map/map_formats.h"
#include "support/document_fixture.h"

using namespace doc_test;

namespace {

class Document : public DocumentTest {};

TEST_F(Document, PressesDoNothingWithoutSheetsAndPaintOnlyTilesTheSettingsAllow) {
  document.settings().sheetCount = 0;
  chooseTile(5);
  stroke({{1, 1}});
  EXPECT_EQ(cell(1, 1).number, -1);
  EXPECT_FALSE(document.getChanged());

  document.settings().sheetCount = 1;
  chooseTile(BLANK_TILE);  // transparent in the settings' table
  stroke({{1, 1}});
  EXPECT_EQ(cell(1, 1).number, -1);

  // The tile's number follows sheet 0's grid as the settings give it.
  document.settings().sheet0Columns = 5;
  document.settings().blank.assign(5, 8, 1, false);
  document.setPaletteSelection(PaletteSelection{2, 1, 1, 1});
  document.setTile(7);
  stroke({{2, 2}});
  EXPECT_EQ(cell(2, 2).number, 7);
  EXPECT_EQ(cell(2, 2).sheetX, 2);
  EXPECT_EQ(cell(2, 2).sheetY, 1);
}

TEST_F(Document, ModifiersComeWithEachOperation) {
  auto cells = access().cells();
  for (int l = 0; l < 4; l++) cells[3][3][l] = cells[3][4][l] = tile(l + 1);
  editor->setTool(TOOL_CLEAR);
  clickWith(3, 3, Modifiers());
  EXPECT_EQ(cell(3, 3, 0).number, -1);
  EXPECT_EQ(cell(3, 3, 1).number, 2);
  clickWith(4, 3, shift());  // every layer
  for (int l = 0; l < 4; l++) EXPECT_EQ(cell(4, 3, l).number, -1) << l;

  // Marquee: a plain press starts a selection, Shift adds, Alt drags away.
  editor->setTool(TOOL_MARQUEE);
  stroke({{0, 0}, {2, 0}});
  EXPECT_EQ(document.getMarkedCount(), 3);
  clickWith(5, 5, shift());
  EXPECT_EQ(document.getMarkedCount(), 4);
  held = alt();
  stroke({{0, 0}, {1, 0}});
  held = Modifiers();
  EXPECT_EQ(document.getMarkedCount(), 2);
  EXPECT_TRUE(document.isSelected(2, 0));
  EXPECT_TRUE(document.isSelected(5, 5));
}

TEST_F(Document, MenuStatesFollowTheSelectionTheClipboardAndTheHistories) {
  document.new_level(3, 2);
  EXPECT_TRUE(told.enabled(DocumentMenuItem::selectAll));
  EXPECT_FALSE(told.enabled(DocumentMenuItem::copy));
  EXPECT_FALSE(told.enabled(DocumentMenuItem::undo));

  document.selectAll();
  EXPECT_FALSE(told.enabled(DocumentMenuItem::selectAll));  // everything is selected
  for (DocumentMenuItem item : {DocumentMenuItem::copy, DocumentMenuItem::cutAll,
                                DocumentMenuItem::remove, DocumentMenuItem::selectNone})
    EXPECT_TRUE(told.enabled(item)) << (int)item;
  EXPECT_TRUE(told.enabled(DocumentMenuItem::undo));
  EXPECT_EQ(told.selectionsStarted, 1);

  EXPECT_FALSE(told.enabled(DocumentMenuItem::paste));
  document.copy_cut(false, true);
  EXPECT_TRUE(told.enabled(DocumentMenuItem::paste));

  document.doUndo();
  EXPECT_TRUE(told.enabled(DocumentMenuItem::redo));
  EXPECT_FALSE(told.enabled(DocumentMenuItem::undo));
  EXPECT_TRUE(told.enabled(DocumentMenuItem::selectAll));
  EXPECT_FALSE(told.enabled(DocumentMenuItem::copy));
}

TEST_F(Document, LayerEditsAndUndoTellTheLayerCountAndLimitsGiveMessages) {
  document.setLayer(2);
  document.insertLayer(-1);
  EXPECT_EQ(told.layerCount, 5);
  EXPECT_EQ(told.layerCurrent, 4);
  EXPECT_EQ(document.drawSolids().size(), 5u);
  document.doUndo();
  EXPECT_EQ(told.layerCount, 4);
  EXPECT_EQ(told.layerCurrent, 2);
  EXPECT_EQ(document.drawSolids().size(), 4u);

  struct Case {
    const char* what;
    void (*edit)(MapDocument&);
    const char* text;
  } cases[] = {
      {"the only row", [](MapDocument& d) { d.deleteRow(0); }, "Cannot delete the only row!"},
      {"the only column", [](MapDocument& d) { d.deleteColumn(0); },
       "Cannot delete the only column!"},
      {"the only layer", [](MapDocument& d) { d.deleteLayer(0); }, "Cannot delete the only layer!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    document.settings().startLayers = 1;
    document.new_level(1, 1);
    told.messages.clear();
    c.edit(document);
    ASSERT_EQ(told.messages.size(), 1u);
    EXPECT_EQ(told.messages[0].title, "Error");
    EXPECT_EQ(told.messages[0].text, c.text);
    EXPECT_EQ(document.getWidth() * document.getHeight() * document.getNumLayers(), 1);
  }
  document.settings().startLayers = 4;
  document.new_level(MapDocument::MAX_COLUMNS, 1);
  told.messages.clear();
  document.insertColumn(0);
  ASSERT_EQ(told.messages.size(), 1u);
  EXPECT_EQ(told.messages[0].text, "Maps cannot be more than 256 columns wide!");
  EXPECT_EQ(document.getWidth(), MapDocument::MAX_COLUMNS);
}

TEST_F(Document, ThePickAndTheCloneMoveThePaletteThroughTheListener) {
  access().cells()[2][2][1] = tile(23);
  stroke({{2, 2}}, 2);  // Pencil, right button: pick the top visible tile
  ASSERT_EQ(told.palettes.size(), 1u);
  EXPECT_TRUE(told.palettes[0] == (PaletteSelection{3, 2, 1, 1}));
  EXPECT_EQ(document.takePickedSheet(), 0);
  EXPECT_EQ(document.takePickedSheet(), -1);

  editor->setTool(TOOL_CLONE);
  choose(8, 0);
  told.palettes.clear();
  // Each cell the stroke moves to moves the palette by its offset from the
  // press, wrapping at the sheet's last column.
  stroke({{5, 5}, {6, 5}, {7, 5}});
  ASSERT_EQ(told.palettes.size(), 2u);
  EXPECT_TRUE(told.palettes[0] == (PaletteSelection{9, 0, 1, 1}));
  EXPECT_TRUE(told.palettes[1] == (PaletteSelection{0, 0, 1, 1}));
  EXPECT_EQ(cell(5, 5).number, 8);
  EXPECT_EQ(cell(6, 5).number, 9);
  EXPECT_EQ(cell(7, 5).number, 0);
}

TEST_F(Document, EditsTellWhichCellsChanged) {
  struct Case {
    const char* what;
    void (*edit)(DocumentTest&);
    CellRect rect;
    int layer;
  } cases[] = {
      {"a pencil cell",
       [](DocumentTest& t) {
         t.stroke({{3, 4}});
       },
       {3, 4, 1, 1},
       0},
      {"Solids: the cell on every layer",
       [](DocumentTest& t) {
         t.editor->setTool(TOOL_SOLIDS);
         t.stroke({{5, 6}});
       },
       {5, 6, 1, 1},
       -1},
      {"a fill: the map on the layer",
       [](DocumentTest& t) {
         t.editor->setTool(TOOL_FILL);
         t.stroke({{0, 0}});
       },
       {0, 0, 20, 20},
       0},
      {"an undo: everything", [](DocumentTest& t) { t.editor->doUndo(); }, {0, 0, 20, 20}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chooseTile(2);
    document.push_undo(true);
    told.changes.clear();
    c.edit(*this);
    ASSERT_FALSE(told.changes.empty());
    const auto& [rect, layer] = told.changes.back();
    EXPECT_EQ(std::vector<int>({rect.col, rect.row, rect.cols, rect.rows, layer}),
              std::vector<int>({c.rect.col, c.rect.row, c.rect.cols, c.rect.rows, c.layer}));
  }
}

TEST_F(Document, StatusFactsNameTheGroupWhoseBoxIsTheSelectionsBox) {
  document.getGroups().push_back({0x10, 0, 2, 1, 3, 2});  // columns 2-4, rows 1-2
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> drag;  // a Marquee drag; empty: no selection
    bool hasGroup;
  } cases[] = {
      {"no selection: an empty box covers no group", {}, false},
      {"the group's box exactly", {{2, 1}, {4, 2}}, true},
      {"one column more", {{2, 1}, {5, 2}}, false},
  };
  editor->setTool(TOOL_MARQUEE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.drag.empty())
      document.selectNone();
    else
      stroke(c.drag);
    const MapDocument::StatusFacts facts = document.statusFacts();
    EXPECT_EQ(facts.hasGroup, c.hasGroup);
    EXPECT_EQ(facts.groupType, c.hasGroup ? 0x10 : 0);
    EXPECT_EQ(facts.tool, TOOL_MARQUEE);
    EXPECT_EQ(facts.width, 20);
  }
}

// Files in a folder of their own under the test's HOME (each test program
// has one under the build tree), or the temporary folder.
class DocumentFiles : public DocumentTest {
 protected:
  std::string path(const std::string& name) { return folder + "/" + name; }
  void SetUp() override {
    const char* home = std::getenv("HOME");
    folder = (home ? std::string(home) + "/" : ::testing::TempDir()) + "document_files_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::remove(path("a.wm2").c_str());
    std::remove(path("a.map").c_str());
    std::remove(folder.c_str());
    ASSERT_EQ(std::system(("mkdir -p " + folder).c_str()), 0);
  }
  void TearDown() override {
    std::remove(path("a.wm2").c_str());
    std::remove(path("a.map").c_str());
    std::remove(folder.c_str());
  }
  bool exists(const std::string& p) { return std::ifstream(p).good(); }
  std::string folder;
};

TEST_F(DocumentFiles, SaveAndLoadRoundTripAndTellTheirMessagesAndFiles) {
  document.settings().filenameBasedLayouts = true;
  access().cells()[1][2][3] = tile(17, 0, 1);
  document.getGroups().push_back({4, 1, 1, 2, 3, 2});
  ASSERT_EQ(document.saveAs(path("a.wm2")), MapDocument::SaveOutcome::written);
  EXPECT_EQ(document.getOperatingFilename(), "a.wm2");
  ASSERT_EQ(told.messages.size(), 1u);
  EXPECT_EQ(told.messages[0].title, "Saved");
  EXPECT_EQ(told.filesUsed, std::vector<std::string>({path("a.wm2")}));
  EXPECT_FALSE(document.getChanged());

  document.new_level(3, 3);
  EXPECT_TRUE(document.load(path("a.wm2")));
  EXPECT_EQ(document.getWidth(), 20);
  EXPECT_EQ(cell(2, 1, 3).number, 17);
  EXPECT_EQ(cell(2, 1, 0).solid, 1);
  ASSERT_EQ(document.getGroups().size(), 1u);
  EXPECT_EQ(document.getGroups()[0].type, 4);
  EXPECT_GE(told.resized, 1);
  EXPECT_EQ(told.filesUsed.size(), 2u);

  told.messages.clear();
  EXPECT_FALSE(document.load(path("missing.wm2")));
  ASSERT_EQ(told.messages.size(), 1u);
  EXPECT_EQ(told.messages[0].title, "Load Error");
  EXPECT_EQ(document.getWidth(), 20);
  EXPECT_EQ(document.grid()[0][0][0].number, -1);
}

TEST_F(DocumentFiles, ALayoutChangeAsksAndADeclineOrAFailureKeepsNamesLayoutAndTileSize) {
  document.settings().filenameBasedLayouts = true;
  ASSERT_EQ(document.saveAs(path("a.wm2")), MapDocument::SaveOutcome::written);
  ASSERT_EQ(document.layout(), formats::LAYOUT_WM2);

  told.answer = false;  // keep wm2
  told.tileSizes.clear();
  EXPECT_EQ(document.saveAs(path("a.map")), MapDocument::SaveOutcome::declined);
  ASSERT_EQ(told.questions.size(), 1u);
  EXPECT_EQ(told.questions[0].text, "Proceed anyway?");
  EXPECT_FALSE(exists(path("a.map")));
  EXPECT_EQ(document.getLastSaveName(), path("a.wm2"));
  EXPECT_EQ(document.layout(), formats::LAYOUT_WM2);
  EXPECT_EQ(document.tileSize(), 16);
  EXPECT_TRUE(told.tileSizes.empty());

  // A folder that does not exist: the kelp tile size was told, then put back.
  told.answer = true;
  told.messages.clear();
  EXPECT_EQ(document.saveAs(folder + "/no/such/a.map"), MapDocument::SaveOutcome::failed);
  ASSERT_EQ(told.messages.size(), 1u);
  EXPECT_EQ(told.messages[0].title, "Save Error");
  EXPECT_EQ(told.tileSizes, std::vector<int>({12, 16}));
  EXPECT_EQ(document.getLastSaveName(), path("a.wm2"));
  EXPECT_EQ(document.layout(), formats::LAYOUT_WM2);

  // Proceeding writes kelp at its tile size.
  EXPECT_EQ(document.saveAs(path("a.map")), MapDocument::SaveOutcome::written);
  EXPECT_EQ(document.layout(), formats::LAYOUT_KELP);
  EXPECT_EQ(document.tileSize(), 12);

  // A tile size the user fixed stays.
  document.settings().fixedTileSize = 20;
  document.setTileSize(20);
  EXPECT_EQ(document.layoutForName("b.wm2"), formats::LAYOUT_WM2);
  EXPECT_EQ(document.tileSize(), 20);
}

// A map keeps the layout it was recovered with, or read in from a file whose
// first bytes chose it, for every save to its own file: no layout warning,
// whatever the command line and the name say. Save As to another name lets
// the usual rules choose again.
TEST_F(DocumentFiles, AMapKeepsItsOwnLayoutForSavesToItsOwnFile) {
  formats::CodecContext ctx;
  ctx.sheetLoaded = true;
  ctx.tilesPerRow = COLS;
  ctx.rookLayers = 4;
  formats::MapData map = formats::MapData::empty(3, 2, 4);
  map.at(0, 0, 0) = tile(17, 0, 1);
  map.at(2, 1, 3) = tile(5, 1, 0);
  map.groups.push_back({5, 0, 1, 0, 2, 1});
  const auto bytesOf = [&](formats::Layout layout, const formats::MapData& m) {
    std::vector<uint8_t> out;
    EXPECT_TRUE(formats::writeMap(layout, m, ctx, out));
    return out;
  };
  const auto fileBytes = [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  for (const char* name : {"level", "level.kelp", "level.map", "w.map", "other.map"})
    std::remove(path(name).c_str());

  struct Case {
    const char* what;
    bool rules;  // -use-filename-based-level-types
    formats::Layout commandLine;
    formats::Layout recorded;
    const char* recordedFile;
    const char* saveTo;
  } cases[] = {
      {"a dune map, the editor started without -dune", false, formats::LAYOUT_WM2,
       formats::LAYOUT_DUNE, "level", "level"},
      {"a kelp map, the editor started with -rook", false, formats::LAYOUT_ROOK,
       formats::LAYOUT_KELP, "level.kelp", "level.kelp"},
      {"a dune map whose name the rules take for kelp", true, formats::LAYOUT_WM2,
       formats::LAYOUT_DUNE, "level.map", "level.map"},
      {"the same, saved through another path to its file", true, formats::LAYOUT_WM2,
       formats::LAYOUT_DUNE, "level.map", "./level.map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    document.settings().filenameBasedLayouts = c.rules;
    document.settings().commandLineLayout = c.commandLine;
    recovery::Recovered r;
    r.map = map;
    r.visibility.assign(4, true);
    r.layout = c.recorded;
    r.path = path(c.recordedFile);
    document.adoptRecovered(r);
    told.questions.clear();
    EXPECT_EQ(document.saveAs(path(c.saveTo)), MapDocument::SaveOutcome::written);
    EXPECT_TRUE(told.questions.empty());
    EXPECT_EQ(document.layout(), c.recorded);
    EXPECT_EQ(fileBytes(path(c.recordedFile)), bytesOf(c.recorded, map));
  }

  // Save As another name: the rules choose kelp, after the warning.
  told.answer = true;
  EXPECT_EQ(document.saveAs(path("other.map")), MapDocument::SaveOutcome::written);
  EXPECT_EQ(told.questions.size(), 1u);
  EXPECT_EQ(document.layout(), formats::LAYOUT_KELP);
  EXPECT_EQ(document.tileSize(), 12);
  EXPECT_EQ(fileBytes(path("other.map")).size(), 5u + 2u * 3 * 2 * 4);

  // A wm2 file named .map, read with the file-name rules: wm2 with wm2's
  // tile size and its groups, and Save writes wm2 back.
  document.settings().filenameBasedLayouts = true;
  document.settings().commandLineLayout = formats::LAYOUT_WM2;
  {
    std::ofstream out(path("w.map"), std::ios::binary);
    const std::vector<uint8_t> wm2 = bytesOf(formats::LAYOUT_WM2, map);
    out.write((const char*)wm2.data(), (std::streamsize)wm2.size());
  }
  ASSERT_TRUE(document.load(path("w.map"))) << told.messages.back().heading;
  EXPECT_EQ(document.layout(), formats::LAYOUT_WM2);
  EXPECT_EQ(document.tileSize(), 16);
  EXPECT_EQ(document.getGroups().size(), 1u);
  access().cells()[1][1][2] = tile(3);
  formats::MapData painted = map;
  painted.at(1, 1, 2) = tile(3);
  told.questions.clear();
  told.answer = false;
  EXPECT_EQ(document.saveAs(path("w.map")), MapDocument::SaveOutcome::written);
  EXPECT_TRUE(told.questions.empty());
  EXPECT_EQ(fileBytes(path("w.map")), bytesOf(formats::LAYOUT_WM2, painted));
  // Another .map name is kelp: the warning, and No keeps wm2 for its own file.
  EXPECT_EQ(document.saveAs(path("other.map")), MapDocument::SaveOutcome::declined);
  EXPECT_EQ(told.questions.size(), 1u);
  EXPECT_EQ(document.saveAs(path("w.map")), MapDocument::SaveOutcome::written);
  EXPECT_EQ(told.questions.size(), 1u);
  EXPECT_EQ(document.layout(), formats::LAYOUT_WM2);

  for (const char* name : {"level", "level.kelp", "level.map", "w.map", "other.map"})
    std::remove(path(name).c_str());
}

// A TMX map: read against the settings' sheet files at its own tile size,
// which becomes the document's; a refused one changes nothing; a map read
// from TMX has no layout until a save gives it one.
namespace {
std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

TEST_F(DocumentFiles, TmxMapsAreReadWholeOrNotAtAll) {
  document.settings().sheetFiles = {{"tiles0.png", 64, 48, ""}, {"tiles1.png", 32, 64, ""}};
  const auto write = [&](const std::string& name, const std::string& gids) {
    std::ofstream(path(name))
        << "<map orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"8\" "
           "tileheight=\"8\">\n<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" "
           "tileheight=\"8\" columns=\"4\" tilecount=\"24\"><image "
           "source=\"sheets/tiles1.png\"/></tileset>\n<layer name=\"a\" width=\"2\" "
           "height=\"1\"><data encoding=\"csv\">"
        << gids << "</data></layer></map>";
  };
  write("ok.tmx", "0,24");
  write("bad.tmx", "0,25");

  // Something to keep: a painted cell, its undo step, a name.
  access().cells()[1][2][3] = tile(17, 0, 1);
  document.push_undo(true);
  document.setLastSaveName(path("kept.wm2"));
  told.messages.clear();
  EXPECT_FALSE(document.load(path("bad.tmx")));
  ASSERT_EQ(told.messages.size(), 1u);
  EXPECT_EQ(told.messages[0].title, "Load Error");
  // The box names the file it is about.
  EXPECT_EQ(told.messages[0].heading,
            path("bad.tmx") +
                ": line 3: layer \"a\", column 1, row 0: the tile id 25 belongs to no tileset");
  EXPECT_EQ(cell(2, 1, 3).number, 17);
  EXPECT_TRUE(told.enabled(DocumentMenuItem::undo));
  EXPECT_EQ(document.getLastSaveName(), path("kept.wm2"));
  EXPECT_EQ(document.getWidth(), 20);

  told.tileSizes.clear();
  ASSERT_TRUE(document.load(path("ok.tmx")));
  EXPECT_EQ(document.getWidth(), 2);
  EXPECT_EQ(document.getNumLayers(), 1);
  // Tile 23 of the 4 x 8 tileset is the last of sheet 1 (4 x 8 tiles at 8
  // pixels); its sheet position follows sheet 0's 8 columns at 8 pixels.
  EXPECT_EQ(cell(1, 0, 0).number, 23);
  EXPECT_EQ(cell(1, 0, 0).sheet, 1);
  EXPECT_EQ(cell(1, 0, 0).sheetX, 7);
  EXPECT_EQ(cell(1, 0, 0).sheetY, 2);
  EXPECT_EQ(document.tileSize(), 8);
  EXPECT_EQ(told.tileSizes, std::vector<int>({8}));
  // Read from TMX, it is saved back into its own file: nothing asks.
  EXPECT_FALSE(document.imported());
  ASSERT_TRUE(document.readBack());
  document.setLastSaveName(path("ok.tmx"));  // as the shell names a map it opened
  EXPECT_EQ(document.layout(), formats::LAYOUT_NONE);
  EXPECT_FALSE(told.enabled(DocumentMenuItem::undo));

  // Its recovery copy, taken back after a crash, is still that map read from
  // TMX, saved back into its file.
  {
    const std::vector<uint8_t> bytes = recovery::encode(document.recoverySnapshot());
    recovery::Recovered back;
    std::string reason;
    ASSERT_EQ(recovery::decode(bytes.data(), bytes.size(), back, reason), recovery::Refusal::none)
        << reason;
    const std::string name = document.getLastSaveName();
    document.new_level(4, 4);
    ASSERT_FALSE(document.readBack());
    document.adoptRecovered(back);
    EXPECT_FALSE(document.imported());
    ASSERT_TRUE(document.readBack());
    EXPECT_EQ(document.readBack()->text, readFile(path("ok.tmx")));
    EXPECT_EQ(document.getLastSaveName(), name);
    EXPECT_EQ(document.layout(), formats::LAYOUT_NONE);
    EXPECT_EQ(document.layerInfo()[0].name, "a");
  }

  // A fixed tile size other than the map's refuses it.
  document.settings().fixedTileSize = 16;
  document.setTileSize(16);
  EXPECT_FALSE(document.load(path("ok.tmx")));
  EXPECT_EQ(told.messages.back().heading,
            path("ok.tmx") + ": the map's tiles are 8 pixels, but the tile size in use is 16");
  document.settings().fixedTileSize = -1;
  document.setTileSize(8);

  // Read from TMX, it is not written as TMJ: refused, the names kept.
  const std::string name = document.getLastSaveName();
  for (const char* bad : {"a.tmj", "a.JSON"}) {
    std::remove(path(bad).c_str());
    told.messages.clear();
    EXPECT_NE(document.saveAs(path(bad)), MapDocument::SaveOutcome::written);
    ASSERT_EQ(told.messages.size(), 1u);
    EXPECT_EQ(told.messages[0].title, "Save Error");
    EXPECT_EQ(told.messages[0].heading, "The map is saved as TMX (.tmx)!");
    EXPECT_FALSE(exists(path(bad)));
    EXPECT_EQ(document.getLastSaveName(), name);
  }
  // Nor into another folder, where the files it names are not.
  told.messages.clear();
  EXPECT_NE(document.saveAs(path("sub/a.tmx")), MapDocument::SaveOutcome::written);
  ASSERT_EQ(told.messages.size(), 1u);
  EXPECT_EQ(told.messages[0].heading, "The map cannot be saved in another folder!");
  EXPECT_EQ(document.getLastSaveName(), name);
  // As TMX, under another name in its folder, it is written.
  std::remove(path("a.tmx").c_str());
  ASSERT_EQ(document.saveAs(path("a.tmx")), MapDocument::SaveOutcome::written);
  EXPECT_NE(readFile(path("a.tmx"))
                .find("<layer name=\"a\" width=\"2\" height=\"1\"><data "
                      "encoding=\"csv\">0,24</data></layer>"),
            std::string::npos)
      << readFile(path("a.tmx"));
  EXPECT_EQ(document.getLastSaveName(), path("a.tmx"));

  // A save into a layout gives the map that layout.
  ASSERT_EQ(document.saveAs(path("a.wm2")), MapDocument::SaveOutcome::written);
  EXPECT_TRUE(told.questions.empty());  // no layout to lose
  EXPECT_FALSE(document.imported());
  EXPECT_EQ(document.layout(), formats::LAYOUT_WM2);
  std::remove(path("ok.tmx").c_str());
  std::remove(path("bad.tmx").c_str());
}

// A floating selection is part of what the map shows: saving drops it where
// it lies first, as an edit of its own, and while it floats the map has
// something unsaved.
TEST_F(DocumentFiles, OnlyTheStateLastSavedCountsAsUnchangedThroughUndoAndRedo) {
  document.settings().filenameBasedLayouts = true;
  ASSERT_EQ(document.saveAs(path("a.wm2")), MapDocument::SaveOutcome::written);
  stroke({{1, 1}});
  ASSERT_EQ(document.saveAs(path("a.wm2")), MapDocument::SaveOutcome::written);
  stroke({{2, 2}});
  struct Step {
    const char* what;
    void (*act)(MapDocument&);
    bool changed;
  } steps[] = {
      {"the second stroke undone: as last saved", [](MapDocument& d) { d.doUndo(); }, false},
      {"the first stroke undone: as saved once, not now", [](MapDocument& d) { d.doUndo(); }, true},
      {"the first stroke redone: as last saved", [](MapDocument& d) { d.doRedo(); }, false},
      {"the second stroke redone", [](MapDocument& d) { d.doRedo(); }, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act(document);
    EXPECT_EQ(document.getChanged(), s.changed);
  }
}

class FloatingSaves : public DocumentFiles {
 protected:
  // Tile 3 on the block of columns 1-2, rows 1-2 (layer 0) of a map saved
  // as a.wm2; the block is copied or cut, pasted and dragged by its
  // top-left cell to (5, 6).
  void floatMovedBlock(bool cut) {
    document.new_level(20, 20);
    document.settings().filenameBasedLayouts = true;
    auto cells = access().cells();
    for (int y = 1; y <= 2; y++)
      for (int x = 1; x <= 2; x++) cells[(size_t)y][(size_t)x][0] = tile(3);
    ASSERT_EQ(document.saveAs(path("a.wm2")), MapDocument::SaveOutcome::written);
    editor->setTool(TOOL_MARQUEE);
    stroke({{1, 1}, {2, 2}});
    document.copy_cut(cut, false);
    document.paste();
    stroke({{1, 1}, {5, 6}});
    ASSERT_TRUE(document.is_marquee_floating());
    ASSERT_EQ(document.floatCol(), 5);
    ASSERT_EQ(document.floatRow(), 6);
    told.messages.clear();
  }
  // Tile 3 at the block's place (5, 6) and at its source when `atSource`,
  // every other record of every layer empty.
  static void expectBlock(const MapDocument& map, bool atSource) {
    for (int y = 0; y < map.getHeight(); y++)
      for (int x = 0; x < map.getWidth(); x++)
        for (int layer = 0; layer < map.getNumLayers(); layer++) {
          const bool dropped = layer == 0 && x >= 5 && x <= 6 && y >= 6 && y <= 7;
          const bool source = atSource && layer == 0 && x >= 1 && x <= 2 && y >= 1 && y <= 2;
          ASSERT_EQ(map.at(x, y, layer).number, dropped || source ? 3 : -1)
              << "cell (" << x << ", " << y << ") layer " << layer;
        }
  }
  // Undo gives the selection back floating at (5, 6) over the map as it was
  // before the drop.
  void expectUndoFloatsAgain(bool cut) {
    document.doUndo();
    EXPECT_TRUE(document.is_marquee_floating());
    EXPECT_EQ(document.floatCol(), 5);
    EXPECT_EQ(document.floatRow(), 6);
    EXPECT_EQ(cell(5, 6).number, -1);
    EXPECT_EQ(cell(1, 1).number, cut ? -1 : 3);
    EXPECT_TRUE(document.getChanged());
  }
};

TEST_F(FloatingSaves, SavingWritesTheBlockWhereItWasDroppedAndTheDropUndoes) {
  struct Case {
    const char* what;
    bool cut;
    bool saveAs;  // else saved under its name, the layout following it
  } cases[] = {{"cut, Save As", true, true}, {"copy, saved under its name", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    floatMovedBlock(c.cut);
    if (c.saveAs)
      ASSERT_EQ(document.saveAs(path("a.wm2")), MapDocument::SaveOutcome::written);
    else
      ASSERT_TRUE(document.save(path("a.wm2"), formats::LAYOUT_NONE));
    EXPECT_FALSE(document.is_marquee_floating());
    EXPECT_FALSE(document.getChanged());
    ASSERT_EQ(told.messages.size(), 1u);
    EXPECT_EQ(told.messages[0].text, "The map has been saved.");
    expectBlock(document, !c.cut);
    {
      MapDocument back(fixtureSettings());
      back.settings().filenameBasedLayouts = true;
      ASSERT_TRUE(back.load(path("a.wm2")));
      expectBlock(back, !c.cut);
    }
    expectUndoFloatsAgain(c.cut);
    // Redo is the state that was written.
    document.doRedo();
    EXPECT_FALSE(document.is_marquee_floating());
    EXPECT_FALSE(document.getChanged());
    expectBlock(document, !c.cut);
  }
}

TEST_F(FloatingSaves, ADeclinedOrFailedSaveKeepsTheDroppedBlockWhichUndoes) {
  struct Case {
    const char* what;
    const char* name;  // under the test's folder
    MapDocument::SaveOutcome outcome;
  } cases[] = {
      {"the layout warning declined", "a.map", MapDocument::SaveOutcome::declined},
      {"a folder that does not exist", "no/such/a.wm2", MapDocument::SaveOutcome::failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    floatMovedBlock(true);
    told.answer = false;
    EXPECT_EQ(document.saveAs(path(c.name)), c.outcome);
    EXPECT_FALSE(exists(path(c.name)));
    EXPECT_FALSE(document.is_marquee_floating());
    EXPECT_TRUE(document.getChanged());
    expectBlock(document, false);
    expectUndoFloatsAgain(true);
  }
}

TEST_F(FloatingSaves, TheMapCountsAsChangedExactlyWhileAFloatOrAnEditIsUnsaved) {
  floatMovedBlock(false);  // a copy: nothing but the float differs from the file
  EXPECT_TRUE(document.getChanged());
  struct Step {
    const char* what;
    void (*act)(MapDocument&);
    bool floating, changed;
  } steps[] = {
      {"the drag undone: still floating", [](MapDocument& d) { d.doUndo(); }, true, true},
      {"the paste undone: as saved", [](MapDocument& d) { d.doUndo(); }, false, false},
      {"the paste redone", [](MapDocument& d) { d.doRedo(); }, true, true},
      {"dropped with Select None: an edit", [](MapDocument& d) { d.anchor_marquee(false); }, false,
       true},
      {"the drop undone", [](MapDocument& d) { d.doUndo(); }, true, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act(document);
    EXPECT_EQ(document.is_marquee_floating(), s.floating);
    EXPECT_EQ(document.getChanged(), s.changed);
  }
}

}  // namespace
