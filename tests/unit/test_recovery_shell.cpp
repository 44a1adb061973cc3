// Crash recovery in the shell, without a display: the folder and the locks,
// the journal that keeps the editor's own file in step with every edit
// (frames, fresh snapshots, a floating block), its removal once the map is
// saved, and what start-up offers from the files of editors that are gone.
// The tests set XDG_STATE_HOME to a temporary folder of their own.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "document/recovery_file.h"
#include "document/tool.h"
#include "map/atomic_file.h"
#include "shell/recovery.h"
#include "shell/recovery_store.h"
#include "shell/shell.h"
#include "support/fake_clock.h"
#include "support/shell_globals_guard.h"
#include "ui/loom/loom2.h"
#include "ui/widgets/dialogs.h"
#include "view/A_Leveleditor.h"

namespace fs = std::filesystem;

namespace {

std::string folder() {
  return recovery_store::folder_for(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

std::vector<std::string> files(const std::string& suffix) {
  std::vector<std::string> out;
  std::error_code ignored;
  for (const auto& e : fs::directory_iterator(folder(), ignored)) {
    const std::string name = e.path().filename().string();
    if (name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      out.push_back(e.path().string());
  }
  return out;
}

TEST(RecoveryStore, FolderFollowsXdgStateHomeThenHome) {
  struct Case {
    const char* state;
    const char* home;
    const char* folder;
  };
  const Case cases[] = {
      {"/st", "/h", "/st/Quillmoor/Orvel/recovery"},
      {"/st/", "/h", "/st/Quillmoor/Orvel/recovery"},
      {"relative", "/h", "/h/.local/state/Quillmoor/Orvel/recovery"},  // not absolute: ignored
      {"", "/h", "/h/.local/state/Quillmoor/Orvel/recovery"},
      {nullptr, "/h", "/h/.local/state/Quillmoor/Orvel/recovery"},
      {nullptr, nullptr, ""},
      {nullptr, "h", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(recovery_store::folder_for(c.state, c.home), c.folder)
        << (c.state ? c.state : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

TEST(RecoveryStore, FoldersAreMadePrivateAndAFileInTheWayIsAnError) {
  const std::string base =
      fs::temp_directory_path().string() + "/orvel_rec_" + std::to_string((long)::getpid());
  fs::remove_all(base);
  std::string error;
  ASSERT_TRUE(recovery_store::make_folder(base + "/a/b", error)) << error;
  for (const std::string& f : {base, base + "/a", base + "/a/b"}) {
    struct stat st;
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << f;
  }
  EXPECT_TRUE(recovery_store::make_folder(base + "/a/b", error));  // already there

  std::ofstream(base + "/file") << "x";
  EXPECT_FALSE(recovery_store::make_folder(base + "/file/sub", error));
  EXPECT_NE(error.find(base + "/file"), std::string::npos) << error;
  fs::remove_all(base);
}

TEST(RecoveryStore, ALockIsHeldByOneHolderAndRemovedOnlyByIt) {
  const std::string path =
      fs::temp_directory_path().string() + "/orvel_lock_" + std::to_string((long)::getpid());
  recovery_store::Lock first, second;
  ASSERT_TRUE(first.take(path));
  EXPECT_FALSE(second.take(path));  // a second open file description is refused
  first.release(false);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_TRUE(second.take(path));
  second.release(true);
  EXPECT_FALSE(fs::exists(path));
}

struct RecoveryShellFileReader {
  static recovery::Recovered read(const std::string& path) {
    std::vector<uint8_t> bytes;
    recovery::Recovered r;
    std::string reason;
    EXPECT_TRUE(atomic_file::read(path, bytes));
    EXPECT_EQ(recovery::decode(bytes.data(), bytes.size(), r, reason), recovery::Refusal::none)
        << reason;
    return r;
  }
};

class RecoveryShell : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of this test's own, whatever the environment says: the
    // fixture empties it.
    ::setenv(
        "XDG_STATE_HOME",
        (fs::temp_directory_path() / ("orvel_recovery_state_" + std::to_string((long)::getpid())))
            .c_str(),
        1);
    ASSERT_TRUE(al_init());
    loom::init(nullptr);
    dialogs::set_responder(&responder);
    std::error_code ignored;
    fs::remove_all(folder(), ignored);
    start();
  }
  void TearDown() override {
    recovery_shutdown(state().recovery);
    delete editor;
    dialogs::set_responder(nullptr);
    loom::shutdown();
    std::error_code ignored;
    fs::remove_all(fs::path(std::getenv("XDG_STATE_HOME")), ignored);
  }
  // The shell state of this run: the fresh one after a restart.
  Shell& state() { return fresh ? fresh->state() : globals.state(); }
  // A fresh editor in a fresh shell, as a new run of the program.
  void start() {
    editor = new A_Leveleditor(state().view, nullptr);
    state().widgets.levelEditor = editor;
    recovery_start(state(), true);
  }
  void restart() {
    recovery_shutdown(state().recovery);
    delete editor;
    editor = nullptr;
    fresh.reset();  // scopes end in the order they began
    fresh = std::make_unique<ShellGlobalsGuard>();
    start();
  }
  // An edit of the map, as a tool makes it.
  void edit(int col, int row) {
    MapDocument& doc = editor->document();
    doc.settings().sheetCount = 1;
    doc.settings().sheet0Loaded = true;
    doc.settings().sheet0Columns = 4;
    doc.settings().sheet0Rows = 4;
    doc.settings().blank.assign(4, 4, 1, false);
    doc.use_tool(TOOL_PENCIL, col, row, 0, 5, 0, 1, 1, 1, 1, Modifiers{});
  }
  // A turn of the event loop after which what it posted is on the disk.
  void tickAndWait() {
    recovery_tick(state());
    ASSERT_TRUE(state().recovery.journal->finish());
  }
  std::string own() { return state().recovery.own_path; }
  recovery::Recovered readOwn() { return readFile(own()); }
  static recovery::Recovered readFile(const std::string& path) {
    return RecoveryShellFileReader::read(path);
  }
  // A file left by an editor that is gone, holding a 3 x 2 map named `path`
  // with tile 7 at (1, 1), written `at`.
  std::string leave(const std::string& stem, const std::string& path, int64_t at) {
    MapDocument doc{DocumentSettings{}};
    recovery::Recovered r;
    r.map = formats::MapData::empty(3, 2, 2);
    r.map.at(1, 1, 0).number = 7;
    r.map.at(1, 1, 0).sheet = 0;
    r.visibility = {true, true};
    r.layout = formats::LAYOUT_WM2;
    r.path = path;
    doc.adoptRecovered(r);
    recovery::Snapshot s = doc.recoverySnapshot();
    s.writtenAt = at;
    const std::string file = folder() + "/" + stem + recovery_store::FILE_SUFFIX;
    EXPECT_TRUE(atomic_file::replace(file, recovery::encode(s)));
    return file;
  }

  FakeClock clock{1000};
  dialogs::ScriptedResponder responder;
  A_Leveleditor* editor = nullptr;
  ShellGlobalsGuard globals;
  std::unique_ptr<ShellGlobalsGuard> fresh;
};

TEST_F(RecoveryShell, EveryEditIsOnTheDiskAfterItsTurnAndTheFileGoesWhenNothingIsUnsaved) {
  ASSERT_TRUE(state().recovery.enabled);
  tickAndWait();
  EXPECT_FALSE(fs::exists(own()));  // nothing edited

  // No waiting for the map to be left alone: the turn of the edit posts it.
  edit(1, 1);
  tickAndWait();
  ASSERT_TRUE(fs::exists(own()));
  EXPECT_EQ(readOwn().map.at(1, 1, 0).number, 5);
  const auto size = fs::file_size(own());
  edit(2, 2);
  tickAndWait();
  EXPECT_EQ(readOwn().map.at(2, 2, 0).number, 5);
  EXPECT_GT(fs::file_size(own()), size);  // a frame was appended
  EXPECT_LT(fs::file_size(own()), size + 200);

  // Nothing new: no write, however long the editor waits.
  const auto written = fs::file_size(own());
  clock.advance(100);
  tickAndWait();
  EXPECT_EQ(fs::file_size(own()), written);

  // A save (the map has nothing unsaved) removes the file at once.
  const std::string map = fs::temp_directory_path().string() + "/orvel_rec_" +
                          std::to_string((long)::getpid()) + ".wm2";
  ASSERT_TRUE(editor->document().save(map, formats::LAYOUT_WM2));
  recovery_tick(state());
  EXPECT_FALSE(fs::exists(own()));
  std::remove(map.c_str());

  // So does discarding the changes (a new map replaces the edited one).
  edit(0, 0);
  tickAndWait();
  ASSERT_TRUE(fs::exists(own()));
  editor->document().new_level(5, 5);
  recovery_tick(state());
  EXPECT_FALSE(fs::exists(own()));
  EXPECT_EQ(files(recovery_store::FILE_SUFFIX).size(), 0u);
}

TEST_F(RecoveryShell, StartUpOffersTheNewestFileFirstAndYesOpensItAsNotSaved) {
  const std::string older = leave("100-1", "/maps/old.wm2", 1000);
  const std::string newer = leave("101-1", "", 2000);
  // Boxes closed without an answer keep both files.
  dialogs::clear_shown();
  restart();
  EXPECT_EQ(dialogs::shown().size(), 2u);
  EXPECT_TRUE(fs::exists(older));
  EXPECT_TRUE(fs::exists(newer));

  dialogs::clear_shown();
  responder.answers = {1};
  restart();
  ASSERT_EQ(dialogs::shown().size(), 1u);
  const dialogs::Shown& box = dialogs::shown()[0];
  EXPECT_EQ(box.title, "Recover");
  EXPECT_EQ(box.heading.rfind("Unsaved changes of a new map, last written on ", 0), 0u)
      << box.heading;
  EXPECT_EQ(box.text, "Recover the unsaved changes?");
  // Return picks the first button, so it keeps the work; only the second,
  // worded so that it cannot be mistaken, deletes it.
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"Recover", "Delete the Unsaved Changes"}));
  EXPECT_EQ(editor->document().at(1, 1, 0).number, 7);
  EXPECT_TRUE(editor->document().getChanged());
  EXPECT_TRUE(state().recovery.recovered);
  // The file became this editor's; the older one waits for the next start.
  EXPECT_FALSE(fs::exists(newer));
  EXPECT_TRUE(fs::exists(own()));
  EXPECT_TRUE(fs::exists(older));

  // A second editor now: the first one's file is locked and not offered;
  // No removes the older one.
  const std::string first = own();
  const std::string firstLockPath =
      first.substr(0, first.size() - std::string(recovery_store::FILE_SUFFIX).size()) +
      recovery_store::LOCK_SUFFIX;
  // The first editor keeps running: its lock moves to the test, and nothing
  // of it ends when the second one starts.
  recovery_store::Lock firstLock;
  state().recovery.lock.release(false);
  ASSERT_TRUE(firstLock.take(firstLockPath));
  state().recovery.enabled = false;
  dialogs::clear_shown();
  responder.answers = {2};
  restart();
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_NE(dialogs::shown()[0].heading.find("old.wm2"), std::string::npos);
  EXPECT_FALSE(fs::exists(older));
  EXPECT_TRUE(fs::exists(first));
}

TEST_F(RecoveryShell, ADamagedFileIsReportedAndKeptAsDamaged) {
  const std::string file = leave("102-1", "/maps/broken.wm2", 1000);
  {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(80);
    f.put('\x55');
  }
  responder.answers = {1};
  dialogs::clear_shown();
  restart();
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].title, "Recover");
  EXPECT_EQ(dialogs::shown()[0].heading,
            "The recovery file of broken.wm2 is damaged; it was kept as " + file + ".damaged.");
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(fs::exists(file + ".damaged"));
  EXPECT_FALSE(editor->document().getChanged());  // nothing was opened
}

TEST_F(RecoveryShell, AWriteThatFailsIsToldOnceInABoxAndAgainOnlyAfterOneSucceeded) {
  // The recovery file cannot replace a folder in its place.
  fs::create_directory(own());
  const auto write_after_edit = [&](int col) {
    edit(col, 0);
    recovery_tick(state());  // the turn of the edit posts it
    state().recovery.journal->settle();
    recovery_tick(state());  // the next turn hears how the write went
  };
  const auto failure_boxes = [] {
    int n = 0;
    for (const dialogs::Shown& box : dialogs::shown())
      n += box.title == "Crash Recovery" &&
           box.heading == "Unsaved changes are not kept for crash recovery.";
    return n;
  };
  dialogs::clear_shown();
  write_after_edit(0);
  EXPECT_EQ(failure_boxes(), 1);
  write_after_edit(1);
  EXPECT_EQ(failure_boxes(), 1);  // still failing: not told again

  fs::remove(own());
  write_after_edit(2);
  EXPECT_TRUE(fs::is_regular_file(own()));
  EXPECT_EQ(failure_boxes(), 1);
  // A new column needs a whole new file, which cannot replace the folder.
  fs::remove(own());
  fs::create_directory(own());
  editor->document().insertColumn(0);
  recovery_tick(state());
  state().recovery.journal->settle();
  recovery_tick(state());
  EXPECT_EQ(failure_boxes(), 2);  // it worked in between, so the new failure is told
}

TEST_F(RecoveryShell, StartUpSweepsWhatGoneEditorsLeftButNotWhatRunningOnesUse) {
  const std::string dir = folder();
  std::ofstream(dir + "/.200-1.orvrec.tmp-abcdefgh") << "cut short";  // its editor is gone
  std::ofstream(dir + "/200-1.lock");
  std::ofstream(dir + "/201-1.lock");  // gone, without a recovery file
  std::ofstream(dir + "/.202-1.orvrec.tmp-abcdefgh") << "being written";
  recovery_store::Lock running;  // editor 202 runs
  ASSERT_TRUE(running.take(dir + "/202-1.lock"));
  const std::string left = leave("203-1", "/maps/kept.wm2", 1000);  // a recovery file stays
  restart();
  EXPECT_FALSE(fs::exists(dir + "/.200-1.orvrec.tmp-abcdefgh"));
  EXPECT_FALSE(fs::exists(dir + "/200-1.lock"));
  EXPECT_FALSE(fs::exists(dir + "/201-1.lock"));
  EXPECT_TRUE(fs::exists(dir + "/.202-1.orvrec.tmp-abcdefgh"));
  EXPECT_TRUE(fs::exists(dir + "/202-1.lock"));
  EXPECT_TRUE(fs::exists(left));  // the box was closed without an answer
  EXPECT_TRUE(fs::exists(own().substr(0, own().size() - 7) + recovery_store::LOCK_SUFFIX));
}

// What a dead editor leaves is what this one held at the end of its last
// turn: the map with a floating block dropped in place, after fills, an
// undo, inserted rows and a column (which takes a fresh snapshot).
TEST_F(RecoveryShell, AKillAfterAnyEditLeavesTheMapAsItWasSeen) {
  MapDocument& doc = editor->document();
  auto seen = [&] {
    recovery::Snapshot s = doc.recoverySnapshot();
    recovery::settle(s);
    return s;
  };
  auto expectOnDisk = [&](const char* what) {
    SCOPED_TRACE(what);
    tickAndWait();
    const recovery::Recovered r = readOwn();
    const recovery::Snapshot s = seen();
    ASSERT_EQ(r.map.height, s.height);
    ASSERT_EQ(r.map.width, s.width);
    ASSERT_EQ(r.map.layers, s.layers);
    for (int y = 0; y < s.height; y++)
      for (int x = 0; x < s.width; x++)
        for (int l = 0; l < s.layers; l++)
          ASSERT_EQ(r.map.at(x, y, l).number, s.cells[(size_t)y][(size_t)x][(size_t)l].number)
              << x << "," << y << "," << l;
    EXPECT_EQ(r.revision, doc.revision());
    EXPECT_EQ(r.droppedBytes, 0u);
  };
  edit(0, 0);
  expectOnDisk("a cell");
  doc.use_tool(TOOL_FILL, 2, 2, 1, 6, 0, 2, 1, 1, 1, Modifiers{});
  expectOnDisk("a fill");
  doc.insertRow(1);
  expectOnDisk("a row");
  doc.doUndo();
  expectOnDisk("an undo");
  doc.doRedo();
  expectOnDisk("a redo");
  doc.insertColumn(0);
  expectOnDisk("a column");
  doc.selectAll();
  doc.copy_cut(false, true);
  doc.pasteAt(1, 2);
  ASSERT_TRUE(doc.is_marquee_floating());
  expectOnDisk("a floating block");
  // The pencil cell (moved to column 1 by the new column) floats one
  // column right and two rows down of it.
  const int floatingTile = seen().cells[2][2][0].number;
  EXPECT_EQ(floatingTile, 5);
  EXPECT_EQ(doc.at(2, 2, 0).number, -1);

  // The file as the kill leaves it, under the name of an editor that is
  // gone: the next start recovers the block where it floated.
  const int width = doc.getWidth();
  fs::rename(own(), folder() + "/300-1" + recovery_store::FILE_SUFFIX);
  state().recovery.file_may_exist = false;
  responder.answers = {1};
  restart();
  ASSERT_TRUE(state().recovery.recovered);
  EXPECT_EQ(editor->document().at(2, 2, 0).number, floatingTile);
  EXPECT_EQ(editor->document().getWidth(), width);
}

// A recovery file whose last frame was torn by the crash is not damaged:
// the frames before it come back, without a word about damage.
TEST_F(RecoveryShell, ATornLastFrameIsDroppedAndTheRestRecovered) {
  edit(1, 1);
  tickAndWait();
  edit(2, 2);
  tickAndWait();
  const auto whole = fs::file_size(own());
  edit(3, 3);
  tickAndWait();
  const std::string left = folder() + "/301-1" + recovery_store::FILE_SUFFIX;
  const auto all = fs::file_size(own());
  fs::rename(own(), left);
  fs::resize_file(left, whole + (all - whole) / 2);
  state().recovery.file_may_exist = false;
  dialogs::clear_shown();
  responder.answers = {1};
  restart();
  ASSERT_EQ(dialogs::shown().size(), 1u);
  EXPECT_EQ(dialogs::shown()[0].text, "Recover the unsaved changes?");
  EXPECT_EQ(editor->document().at(2, 2, 0).number, 5);
  EXPECT_EQ(editor->document().at(3, 3, 0).number, -1);
}

// The journal's thread on its own: states posted faster than it writes,
// frames that grow past a snapshot's size, and a change of columns. A
// reader beside it finds the file whole at every moment (a frame being
// appended may be cut short, never the snapshot) and never going back.
TEST(RecoveryJournalThread, TheFileIsWholeAndCurrentWhateverTheWritesOverlap) {
  const std::string dir =
      fs::temp_directory_path().string() + "/orvel_journal_" + std::to_string((long)::getpid());
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = dir + "/1-1" + recovery_store::FILE_SUFFIX;
  DocumentSettings settings;
  settings.newMapSize = 64;
  settings.sheetCount = 1;
  settings.sheet0Loaded = true;
  settings.sheet0Columns = 4;
  settings.sheet0Rows = 4;
  settings.blank.assign(4, 4, 1, false);
  MapDocument doc{settings};
  doc.setSheet(0);  // the fills' sheet
  std::atomic<uint64_t> durable{0};
  recovery_store::Journal journal(path, [&](const recovery::Snapshot& s) { durable = s.revision; });

  std::atomic<bool> done{false};
  std::atomic<int> reads{0}, refused{0}, backwards{0};
  std::thread reader([&] {
    uint64_t last = 0;
    while (!done) {
      std::vector<uint8_t> bytes;
      if (!atomic_file::read(path, bytes)) continue;  // not written yet
      recovery::Recovered r;
      std::string reason;
      if (recovery::decode(bytes.data(), bytes.size(), r, reason) != recovery::Refusal::none) {
        refused++;
        continue;
      }
      if (r.revision < last) backwards++;
      last = r.revision;
      reads++;
    }
  });
  for (int i = 0; i < 400; i++) {
    if (i % 10 == 0) {
      // A fill of a whole layer: 64 rows in one frame.
      doc.use_tool(TOOL_FILL, 0, 0, i / 10 % 4, i / 10 % 16, 0, i / 10 % 4, i / 40 % 4, 1, 1,
                   Modifiers{});
    } else {
      doc.use_tool(TOOL_PENCIL, i % 64, i * 7 % 64, 0, i % 16, 0, i % 4, i / 4 % 4, 1, 1,
                   Modifiers{});
    }
    if (i == 200) doc.insertColumn(3);
    journal.post(std::make_unique<recovery::Snapshot>(doc.recoverySnapshot()));
    journal.collect();
  }
  ASSERT_TRUE(journal.finish());
  done = true;
  reader.join();
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(backwards, 0);
  EXPECT_GT(reads, 0);
  EXPECT_EQ(durable, doc.revision());
  const recovery::Recovered r = RecoveryShellFileReader::read(path);
  ASSERT_EQ(r.map.width, 65);
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 65; x++)
      for (int l = 0; l < 4; l++)
        ASSERT_EQ(r.map.at(x, y, l).number, doc.at(x, y, l).number) << x << "," << y << "," << l;
  // Frames one at a time, each of 64 whole rows: folded into fresh
  // snapshots once they pass a megabyte, not one ever-growing journal.
  doc.new_level(64, 64);
  journal.post(std::make_unique<recovery::Snapshot>(doc.recoverySnapshot()));
  ASSERT_TRUE(journal.finish());
  const uint64_t snapshots = journal.counts().snapshots;
  for (int i = 0; i < 24; i++) {
    doc.use_tool(TOOL_FILL, 0, 0, 1, i % 2 ? 1 : 2, 0, i % 2 ? 1 : 2, 0, 1, 1, Modifiers{});
    journal.post(std::make_unique<recovery::Snapshot>(doc.recoverySnapshot()));
    ASSERT_TRUE(journal.finish());
  }
  EXPECT_GE(journal.counts().snapshots, snapshots + 2);
  EXPECT_LT(fs::file_size(path), 2u << 20);
  EXPECT_EQ(RecoveryShellFileReader::read(path).map.at(5, 5, 1).number, doc.at(5, 5, 1).number);
  fs::remove_all(dir);
}

}  // namespace
