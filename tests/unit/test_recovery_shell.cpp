// Crash recovery in the shell, without a display: the folder and the locks,
// when the editor's own file is written and removed as the map is edited
// and saved, and what start-up offers from the files of editors that are
// gone. The tests set XDG_STATE_HOME to a temporary folder of their own.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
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
    recovery_shutdown();
    delete editor;
    dialogs::set_responder(nullptr);
    loom::shutdown();
    std::error_code ignored;
    fs::remove_all(fs::path(std::getenv("XDG_STATE_HOME")), ignored);
  }
  // A fresh editor in a fresh shell, as a new run of the program.
  void start() {
    editor = new A_Leveleditor(shell().view, 4, nullptr);
    shell().widgets.levelEditor = editor;
    recovery_start(true);
  }
  void restart() {
    recovery_shutdown();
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
  // A turn of the event loop after which a write that was started is done.
  void tickAndWait() {
    recovery_tick();
    shell().recovery.writer->finish();
  }
  std::string own() const { return shell().recovery.own_path; }
  recovery::Recovered readOwn() {
    std::vector<uint8_t> bytes;
    recovery::Recovered r;
    std::string reason;
    EXPECT_TRUE(atomic_file::read(own(), bytes));
    EXPECT_EQ(recovery::decode(bytes.data(), bytes.size(), r, reason), recovery::Refusal::none)
        << reason;
    return r;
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

TEST_F(RecoveryShell, TheFileFollowsEditsAfterTwoIdleSecondsAndGoesWhenNothingIsUnsaved) {
  ASSERT_TRUE(shell().recovery.enabled);
  tickAndWait();
  EXPECT_FALSE(fs::exists(own()));  // nothing edited

  edit(1, 1);
  tickAndWait();
  clock.advance(1.5);
  tickAndWait();
  EXPECT_FALSE(fs::exists(own()));
  clock.advance(0.5);
  tickAndWait();
  ASSERT_TRUE(fs::exists(own()));
  EXPECT_EQ(readOwn().map.at(1, 1, 0).number, 5);
  recovery_tick();  // collects the finished write

  // Nothing new: no write, however long the editor waits.
  const auto written = fs::last_write_time(own());
  fs::last_write_time(own(), written - std::chrono::hours(1));
  clock.advance(100);
  tickAndWait();
  EXPECT_EQ(fs::last_write_time(own()), written - std::chrono::hours(1));

  edit(2, 2);
  tickAndWait();
  clock.advance(2);
  tickAndWait();
  EXPECT_NE(fs::last_write_time(own()), written - std::chrono::hours(1));
  EXPECT_EQ(readOwn().map.at(2, 2, 0).number, 5);

  // A save (the map has nothing unsaved) removes the file at once.
  const std::string map = fs::temp_directory_path().string() + "/orvel_rec_" +
                          std::to_string((long)::getpid()) + ".wm2";
  ASSERT_TRUE(editor->save(map, formats::LAYOUT_WM2));
  recovery_tick();
  EXPECT_FALSE(fs::exists(own()));
  std::remove(map.c_str());

  // So does discarding the changes (a new map replaces the edited one).
  edit(0, 0);
  tickAndWait();
  clock.advance(2);
  tickAndWait();
  ASSERT_TRUE(fs::exists(own()));
  editor->new_level(5, 5);
  recovery_tick();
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
  EXPECT_TRUE(editor->getChanged());
  EXPECT_TRUE(shell().recovery.recovered);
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
  shell().recovery.lock.release(false);
  ASSERT_TRUE(firstLock.take(firstLockPath));
  shell().recovery.enabled = false;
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
  EXPECT_FALSE(editor->getChanged());  // nothing was opened
}

TEST_F(RecoveryShell, AWriteThatFailsIsToldOnceInABoxAndAgainOnlyAfterOneSucceeded) {
  // The recovery file cannot replace a folder in its place.
  fs::create_directory(own());
  const auto write_after_edit = [&](int col) {
    edit(col, 0);
    tickAndWait();
    clock.advance(2);
    // The event loop's turns, until the write has finished and its result
    // was collected.
    recovery_tick();
    while (!shell().recovery.writer->idle()) recovery_tick();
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
  fs::remove(own());
  fs::create_directory(own());
  write_after_edit(3);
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

}  // namespace
