// Opening and saving maps in the document: the layout a file name chooses,
// every layout read and written back byte for byte, broken and unreadable
// files, the layout warning and saves that cannot write; real files in a
// scratch folder, questions answered by the recording listener. And the file
// layer underneath, which replaces a file only by a complete new one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "document/map_document.h"
#include "map/atomic_file.h"
#include "map/map_data.h"
#include "map/map_formats.h"
#include "support/document_fixture.h"
#include "support/map_files.h"

using doc_test::RecordingListener;
using formats_test::Bytes;
using formats_test::fileBytes;
using formats_test::sourceDir;
using namespace map_files_test;

namespace {

// Fails the writes of a save after the first `allowed` bytes, as a full
// device would.
size_t bytesBeforeFailure = 0;
ssize_t failingWrite(int fd, const void* buffer, size_t count) {
  if (bytesBeforeFailure == 0) {
    errno = ENOSPC;
    return -1;
  }
  size_t n = std::min(count, bytesBeforeFailure);
  bytesBeforeFailure -= n;
  return ::write(fd, buffer, n);
}

// The program's settings with one 256 x 64-pixel sheet at 16-pixel tiles
// (16 x 4 tiles) and the file-name rules on.
DocumentSettings oneSheet() {
  DocumentSettings s;
  s.startTileSize = 16;
  s.fixedTileSize = -1;
  s.sheetCount = 1;
  s.sheet0Loaded = true;
  s.sheet0Columns = 16;
  s.sheet0Rows = 4;
  s.sheetFiles = {tiled::SheetFile{"", 256, 64, ""}};
  s.filenameBasedLayouts = true;
  s.commandLineLayout = formats::LAYOUT_WM2;
  return s;
}

class MapFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(scratch.dir.empty()); }

  std::string path(const std::string& name) { return scratch.path(name); }

  // Loads a sample map in `layout` from a file named `name`.
  void loadSample(const std::string& name, int layout, int layers = 4) {
    writeBytes(path(name), encode(layout, sampleMap(layers)));
    ASSERT_TRUE(editor->load(path(name)));
    forgetWhatWasTold();
  }
  void forgetWhatWasTold() {
    told.messages.clear();
    told.questions.clear();
    told.filesUsed.clear();
  }

  int numberAt(int x, int y, int layer) {
    int number = 0;
    bool moved = false;
    editor->getTile(x, y, layer, &number, nullptr, nullptr, &moved);
    return number;
  }

  void expectEmptyStartMap() {
    EXPECT_EQ(editor->getWidth(), 20);
    EXPECT_EQ(editor->getHeight(), 20);
    EXPECT_EQ(editor->getNumLayers(), 4);
    EXPECT_EQ(editor->layout(), formats::LAYOUT_NONE);
    EXPECT_EQ(editor->getLastSaveName(), "");
    EXPECT_EQ(editor->getOperatingFilename(), "");
    EXPECT_FALSE(editor->getChanged());
    EXPECT_TRUE(editor->getGroups().empty());
    for (int y = 0; y < 20; y++)
      for (int x = 0; x < 20; x++)
        for (int l = 0; l < 4; l++) ASSERT_EQ(numberAt(x, y, l), -1) << x << "," << y << "," << l;
  }

  // Makes the map count as changed, keeping its level type.
  void markChanged() {
    const formats::Layout type = editor->layout();
    DocumentTestAccess access{document};
    access.dirty();
    access.setLevelType(type);
    editor->getGroups().clear();
  }

  ScratchFolder scratch;
  RecordingListener told;
  MapDocument document{oneSheet(), &told};
  MapDocument* editor = &document;
  DocumentSettings& settings = document.settings();
};

TEST_F(MapFiles, TheFileNameChoosesTheLayoutAndItsSettings) {
  struct Case {
    const char* name;
    formats::Layout type;
    bool oneSolidsLayer, canAddAndDelete;
    int tileSize;
  };
  // Each case starts from settings that no rule gives, so untouched ones show.
  const Case cases[] = {
      {"maps/area", formats::LAYOUT_DUNE, false, true, 16},
      {"maps/x.area", formats::LAYOUT_ROOK, true, false, 16},
      {"maps/x.MAP", formats::LAYOUT_KELP, true, true, 12},
      {"maps/x.AREA", formats::LAYOUT_WM2, false, false, 99},
      {"maps.old/level", formats::LAYOUT_WM2, false, false, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentTestAccess{document}.setLayoutRules(false, false);
    document.setTileSize(99);
    EXPECT_EQ(editor->layoutForName(c.name), c.type);
    EXPECT_EQ(document.oneSolidsLayer(), c.oneSolidsLayer);
    EXPECT_EQ(document.canAddAndDeleteLayers(), c.canAddAndDelete);
    EXPECT_EQ(document.tileSize(), c.tileSize);
  }
}

TEST_F(MapFiles, WithoutFileNameRulesTheCommandLineDecidesAndAChosenTileSizeStays) {
  settings.filenameBasedLayouts = false;
  settings.commandLineLayout = formats::LAYOUT_KELP;
  EXPECT_EQ(editor->layoutForName("x.wm2"), formats::LAYOUT_KELP);
  EXPECT_EQ(document.tileSize(), 12);
  settings.fixedTileSize = 20;
  document.setTileSize(20);
  EXPECT_EQ(editor->layoutForName("area"), formats::LAYOUT_KELP);
  EXPECT_EQ(document.tileSize(), 20);
}

// A file of each layout, named so that the name chooses it, of `layers` layers.
struct LayoutCase {
  const char* name;
  int layout;
  int layers;
};
const LayoutCase LAYOUT_CASES[] = {{"a.wm2", formats::LAYOUT_WM2, 3},
                                   {"b.map", formats::LAYOUT_KELP, 2},
                                   {"c.area", formats::LAYOUT_ROOK, 4},
                                   {"area", formats::LAYOUT_DUNE, 5}};

TEST_F(MapFiles, EachLayoutLoadsIntoTheMapAndSavesBackTheSameBytes) {
  settings.fixedTileSize = 16;  // the kelp layout would otherwise bring 12-pixel tiles
  for (const LayoutCase& c : LAYOUT_CASES) {
    SCOPED_TRACE(c.name);
    const Bytes original = encode(c.layout, sampleMap(c.layers));
    writeBytes(path(c.name), original);
    editor->setLayer(1);
    told.filesUsed.clear();

    ASSERT_TRUE(editor->load(path(c.name)));
    EXPECT_TRUE(told.messages.empty() && told.questions.empty());
    EXPECT_EQ(editor->layout(), (formats::Layout)c.layout);
    EXPECT_EQ(editor->getWidth(), 3);
    EXPECT_EQ(editor->getHeight(), 2);
    EXPECT_EQ(editor->getNumLayers(), c.layers);
    EXPECT_EQ(editor->getCurrentLayer(), 0);
    EXPECT_FALSE(editor->getChanged());
    EXPECT_EQ(editor->getLastSaveName(), "") << "load(name) leaves the names to its caller";
    EXPECT_EQ(told.filesUsed, std::vector<std::string>{path(c.name)}) << "for the recent list";
    EXPECT_EQ(numberAt(0, 0, 0), 17);
    EXPECT_EQ(numberAt(2, 0, 0), 5);
    EXPECT_EQ(numberAt(1, 1, c.layers - 1), 33);
    EXPECT_EQ(numberAt(1, 0, 0), -1);
    EXPECT_EQ(editor->getGroups().size(), c.layout == formats::LAYOUT_WM2 ? 1u : 0u);

    const std::string copy = path(std::string("copy-") + c.name);
    const std::string target = c.layout == formats::LAYOUT_DUNE ? path("d/area") : copy;
    mkdir(path("d").c_str(), 0755);
    ASSERT_TRUE(editor->save(target, formats::LAYOUT_NONE));
    EXPECT_EQ(fileBytes(target), original);
    forgetWhatWasTold();
  }
}

TEST_F(MapFiles, WithoutTileSheetsOpenAndSaveGiveBackTheSameBytes) {
  // A map opened while no sheet is loaded keeps every tile through a save:
  // wm2 and kelp tiles keep their sheet positions, rook and dune tiles their
  // numbers.
  settings.sheetCount = 0;
  settings.sheet0Loaded = false;
  settings.sheet0Columns = settings.sheet0Rows = 0;
  settings.sheetFiles.clear();
  for (const LayoutCase& c : LAYOUT_CASES) {
    SCOPED_TRACE(c.name);
    formats::MapData map = sampleMap(c.layers);
    map.at(1, 0, c.layers - 1) = tile(255, 1, 0);  // last column and row of the sheet
    const Bytes original = encode(c.layout, map);
    const std::string name = c.layout == formats::LAYOUT_DUNE ? path("d/area") : path(c.name);
    mkdir(path("d").c_str(), 0755);
    writeBytes(name, original);
    ASSERT_TRUE(editor->load(name));
    ASSERT_TRUE(editor->save(name, formats::LAYOUT_NONE));
    EXPECT_EQ(fileBytes(name), original);
  }
}

TEST_F(MapFiles, EveryBrokenFileFailsWithItsMessageAndLeavesTheEmptyStartMap) {
  const std::string bad = sourceDir() + "/tests/data/bad";
  std::vector<std::string> names = folderEntries(bad);
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // The message the layout's reader gives for these bytes; the extension
    // names the layout (.dune for the dune layout).
    const std::string ext = name.substr(name.rfind('.') + 1);
    const int layout = ext == "wm2"    ? formats::LAYOUT_WM2
                       : ext == "map"  ? formats::LAYOUT_KELP
                       : ext == "area" ? formats::LAYOUT_ROOK
                                       : formats::LAYOUT_DUNE;
    const Bytes bytes = fileBytes(bad + "/" + name);
    formats::MapData ignored;
    std::string expected;
    ASSERT_FALSE(
        formats::readMap(layout, bytes.data(), bytes.size(), sheetContext(), ignored, expected));
    ASSERT_FALSE(expected.empty());

    settings.filenameBasedLayouts = true;
    loadSample("good.wm2", formats::LAYOUT_WM2);
    editor->setLastSaveName(path("good.wm2"));
    settings.filenameBasedLayouts = false;
    settings.commandLineLayout = (formats::Layout)layout;
    EXPECT_FALSE(editor->load(bad + "/" + name));
    ASSERT_EQ(told.messages.size(), 1u);
    const RecordingListener::Message& box = told.messages[0];
    EXPECT_EQ(box.title, "Load Error");
    EXPECT_EQ(box.heading, expected);
    EXPECT_EQ(box.text, "");
    EXPECT_TRUE(told.questions.empty());
    EXPECT_TRUE(told.filesUsed.empty());
    expectEmptyStartMap();
  }
}

TEST_F(MapFiles, AFileThatCannotBeOpenedIsAnOpeningError) {
  mkdir(path("folder.wm2").c_str(), 0755);
  mkfifo(path("pipe.wm2").c_str(), 0644);  // must not wait for a writer
  for (const char* name : {"missing.wm2", "folder.wm2", "pipe.wm2"}) {
    SCOPED_TRACE(name);
    forgetWhatWasTold();
    EXPECT_FALSE(editor->load(path(name)));
    ASSERT_EQ(told.messages.size(), 1u);
    EXPECT_EQ(told.messages[0].title, "Load Error");
    EXPECT_EQ(told.messages[0].heading, "Error opening file!");
    expectEmptyStartMap();
  }
}

TEST_F(MapFiles, DecliningTheLevelTypeWarningRestoresNamesTypeAndSettings) {
  loadSample("level.wm2", formats::LAYOUT_WM2);
  editor->setLastSaveName(path("level.wm2"));
  const Bytes before = fileBytes(path("level.wm2"));
  document.drawSolids().assign(4, false);
  ASSERT_EQ(document.tileSize(), 16);

  told.answer = false;  // No
  EXPECT_EQ(editor->saveAs(path("level.map")), MapDocument::SaveOutcome::declined);
  // No is the user's cancel: nothing failed, so no "Save Error" follows.
  EXPECT_TRUE(told.messages.empty());
  ASSERT_EQ(told.questions.size(), 1u);
  const RecordingListener::Message& warning = told.questions[0];
  EXPECT_EQ(warning.title, "Warning");
  EXPECT_EQ(warning.heading,
            "Changing the level type can cause information loss. We recommend backing up this "
            "level before proceeding.");
  EXPECT_EQ(warning.text, "Proceed anyway?");

  EXPECT_EQ(editor->getLastSaveName(), path("level.wm2"));
  EXPECT_EQ(editor->getOperatingFilename(), "level.wm2");
  EXPECT_EQ(editor->layout(), formats::LAYOUT_WM2);
  EXPECT_EQ(document.tileSize(), 16);
  EXPECT_TRUE(document.oneSolidsLayer());
  EXPECT_EQ(document.drawSolids(), std::vector<bool>(4, false));
  EXPECT_FALSE(access(path("level.map").c_str(), F_OK) == 0);
  EXPECT_EQ(fileBytes(path("level.wm2")), before);

  // Yes writes the kelp layout and switches every layer's solids on.
  forgetWhatWasTold();
  told.answer = true;
  EXPECT_EQ(editor->saveAs(path("level.map")), MapDocument::SaveOutcome::written);
  EXPECT_EQ(editor->layout(), formats::LAYOUT_KELP);
  EXPECT_EQ(document.tileSize(), 12);
  EXPECT_EQ(document.drawSolids(), std::vector<bool>(4, true));
  EXPECT_EQ(fileBytes(path("level.map")).size(), 5u + 2u * 3 * 2 * 4);
}

// The layouts cannot keep flips: a save of a map with flipped tiles asks
// first, counting the cells, in the one question that also warns of a
// change of layout; No leaves the map and the file as they were, Yes writes
// the tiles unturned and the map keeps its flips.
TEST_F(MapFiles, SavingFlippedTilesIntoALayoutAsksFirst) {
  loadSample("level.wm2", formats::LAYOUT_WM2);
  const Bytes before = fileBytes(path("level.wm2"));
  {
    DocumentTestAccess access{document};
    auto cells = access.cells();
    cells[0][0][0] = doc_test::tile(3);
    cells[0][0][0].flip = formats::TILE_FLIP_HORIZONTAL;
    cells[0][0][1] = doc_test::tile(4);
    cells[0][0][1].flip = formats::TILE_FLIP_ALL;  // the same cell: counted once
    cells[1][2][0] = doc_test::tile(5);
    cells[1][2][0].flip = formats::TILE_FLIP_DIAGONAL;
  }
  const std::string flips =
      "2 cells hold flipped or rotated tiles, which the wm2 layout cannot keep: they are saved "
      "unturned.";

  told.answer = false;
  EXPECT_EQ(editor->saveAs(path("level.wm2")), MapDocument::SaveOutcome::declined);
  ASSERT_EQ(told.questions.size(), 1u);
  EXPECT_EQ(told.questions[0].title, "Warning");
  EXPECT_EQ(told.questions[0].heading, flips);
  EXPECT_EQ(told.questions[0].text, "Proceed anyway?");
  EXPECT_TRUE(told.messages.empty());
  EXPECT_EQ(fileBytes(path("level.wm2")), before);
  EXPECT_EQ(editor->at(0, 0, 1).flip, formats::TILE_FLIP_ALL);

  forgetWhatWasTold();
  told.answer = true;
  EXPECT_EQ(editor->saveAs(path("level.wm2")), MapDocument::SaveOutcome::written);
  EXPECT_EQ(told.questions.size(), 1u);
  const Bytes written = fileBytes(path("level.wm2"));
  formats::MapData read;
  std::string error;
  ASSERT_TRUE(formats::readMap(formats::LAYOUT_WM2, written.data(), written.size(), sheetContext(),
                               read, error))
      << error;
  EXPECT_EQ(read.at(0, 0, 1).number, 4);
  EXPECT_EQ(read.at(2, 1, 0).number, 5);
  EXPECT_EQ(formats::flippedCells(formats::MapView::of(read)), 0u);
  EXPECT_EQ(editor->at(2, 1, 0).flip, formats::TILE_FLIP_DIAGONAL);

  // With a change of layout: one question with both warnings.
  DocumentTestAccess{document}.cells()[0][0][0].flip = 0;
  DocumentTestAccess{document}.cells()[0][0][1].flip = 0;
  forgetWhatWasTold();
  told.answer = false;
  EXPECT_EQ(editor->saveAs(path("level.map")), MapDocument::SaveOutcome::declined);
  ASSERT_EQ(told.questions.size(), 1u);
  EXPECT_EQ(told.questions[0].heading,
            "Changing the level type can cause information loss. We recommend backing up this "
            "level before proceeding. 1 cell holds a flipped or rotated tile, which the kelp "
            "layout cannot keep: it is saved unturned.");
  EXPECT_EQ(editor->layout(), formats::LAYOUT_WM2);
  EXPECT_EQ(editor->getLastSaveName(), path("level.wm2"));
  EXPECT_FALSE(access(path("level.map").c_str(), F_OK) == 0);
}

TEST_F(MapFiles, ASaveAsThatCannotWriteKeepsTheNamesLayoutAndTileSize) {
  loadSample("level.wm2", formats::LAYOUT_WM2);
  editor->setLastSaveName(path("level.wm2"));
  markChanged();
  document.drawSolids().assign(4, false);
  told.tileSizes.clear();

  // A kelp name (12-pixel tiles) where no file can be created; Yes to the
  // layout warning, so the tile size is 12 for a moment and then 16 again.
  told.answer = true;
  EXPECT_EQ(editor->saveAs("/proc/x.map"), MapDocument::SaveOutcome::failed);
  ASSERT_EQ(told.questions.size(), 1u);
  EXPECT_EQ(told.questions[0].title, "Warning");
  ASSERT_EQ(told.messages.size(), 1u);
  EXPECT_EQ(told.messages[0].title, "Save Error");
  EXPECT_EQ(told.messages[0].heading, "Invalid input!");
  EXPECT_EQ(told.tileSizes, (std::vector<int>{12, 16}));

  EXPECT_EQ(editor->getLastSaveName(), path("level.wm2"));
  EXPECT_EQ(editor->getOperatingFilename(), "level.wm2");
  EXPECT_EQ(editor->layout(), formats::LAYOUT_WM2);
  EXPECT_TRUE(editor->getChanged());
  EXPECT_EQ(document.tileSize(), 16);
  EXPECT_TRUE(document.oneSolidsLayer());
  EXPECT_TRUE(document.canAddAndDeleteLayers());
  EXPECT_EQ(document.drawSolids(), std::vector<bool>(4, false));
  EXPECT_EQ(numberAt(0, 0, 0), 17);
  EXPECT_EQ(numberAt(1, 1, 3), 33);

  // A save to the map's own file goes there again, in its own layout.
  forgetWhatWasTold();
  EXPECT_EQ(editor->saveAs(editor->getLastSaveName()), MapDocument::SaveOutcome::written);
  EXPECT_TRUE(told.questions.empty());
  ASSERT_EQ(told.messages.size(), 1u);
  EXPECT_EQ(told.messages[0].title, "Saved");
  formats::MapData saved = sampleMap(4);
  saved.groups.clear();  // markChanged() took them
  EXPECT_EQ(fileBytes(path("level.wm2")), encode(formats::LAYOUT_WM2, saved));
}

TEST_F(MapFiles, AFailedSaveKeepsTheOldFileWholeAndTheMapChanged) {
  struct Case {
    const char* what;
    std::string target;
    size_t writeFailsAfter;  // SIZE_MAX: writes succeed
  };
  mkdir(path("folder.wm2").c_str(), 0755);
  const Bytes old = encode(formats::LAYOUT_WM2, sampleMap(4));  // what loadSample writes
  const Case cases[] = {
      {"folder missing", path("nowhere/x.wm2"), SIZE_MAX},
      {"target is a folder", path("folder.wm2"), SIZE_MAX},
      {"device full before the first byte", path("old.wm2"), 0},
      {"device full part-way", path("old.wm2"), 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadSample("old.wm2", formats::LAYOUT_WM2);
    editor->setLastSaveName(c.target);
    markChanged();
    ASSERT_TRUE(editor->getChanged());
    const std::vector<std::string> entries = folderEntries(scratch.dir);
    bytesBeforeFailure = c.writeFailsAfter;
    if (c.writeFailsAfter != SIZE_MAX) settings.fileWrite = failingWrite;

    // File > Save of a named map saves it under its name.
    EXPECT_EQ(editor->saveAs(editor->getLastSaveName()), MapDocument::SaveOutcome::failed);
    settings.fileWrite = nullptr;
    ASSERT_EQ(told.messages.size(), 1u);
    EXPECT_EQ(told.messages[0].title, "Save Error");
    EXPECT_EQ(told.messages[0].heading, "Invalid input!");
    EXPECT_EQ(told.messages[0].text, "File could not be saved at this location!");
    EXPECT_TRUE(told.questions.empty());
    EXPECT_TRUE(editor->getChanged());
    EXPECT_EQ(editor->getLastSaveName(), c.target);
    EXPECT_EQ(fileBytes(path("old.wm2")), old);
    EXPECT_EQ(folderEntries(scratch.dir), entries) << "a temporary file was left behind";
    forgetWhatWasTold();
  }
}

// ---- The file layer underneath ----

TEST_F(MapFiles, ReplacingKeepsPermissionBitsAndWritesThroughALink) {
  writeBytes(path("real.wm2"), Bytes{1, 2, 3});
  chmod(path("real.wm2").c_str(), 0640);
  ASSERT_EQ(symlink("real.wm2", path("link.wm2").c_str()), 0);
  ASSERT_TRUE(atomic_file::replace(path("link.wm2"), Bytes{4, 5}));
  struct stat st;
  ASSERT_EQ(lstat(path("link.wm2").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(path("real.wm2").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(fileBytes(path("real.wm2")), (Bytes{4, 5}));
  EXPECT_EQ(folderEntries(scratch.dir).size(), 2u);
}

TEST_F(MapFiles, ReplacingRefusesALoopOfLinksAndAFolderPath) {
  ASSERT_EQ(symlink("b", path("a").c_str()), 0);
  ASSERT_EQ(symlink("a", path("b").c_str()), 0);
  EXPECT_FALSE(atomic_file::replace(path("a"), Bytes{1}));
  EXPECT_FALSE(atomic_file::replace(scratch.dir + "/", Bytes{1}));
  EXPECT_FALSE(atomic_file::replace("", Bytes{1}));
  EXPECT_EQ(folderEntries(scratch.dir).size(), 2u);
}

// The descriptors this process has open (entries of /proc/self/fd).
size_t openDescriptors() { return folderEntries("/proc/self/fd").size(); }

TEST_F(MapFiles, AProducerThatThrowsLeavesNoTemporaryFileNoDescriptorAndTheOldFile) {
  writeBytes(path("old.wm2"), Bytes{1, 2, 3});
  const size_t descriptors = openDescriptors();
  // Half a picture written, then the memory for the next band runs out.
  EXPECT_THROW(atomic_file::replace(path("old.wm2"),
                                    [](formats::ByteSink& sink) -> bool {
                                      const uint8_t band[] = {9, 9, 9, 9};
                                      sink.write(band, sizeof band);
                                      throw std::bad_alloc();
                                    }),
               std::bad_alloc);
  EXPECT_EQ(folderEntries(scratch.dir), std::vector<std::string>{"old.wm2"});
  EXPECT_EQ(fileBytes(path("old.wm2")), (Bytes{1, 2, 3}));
  EXPECT_EQ(openDescriptors(), descriptors);
}

}  // namespace
