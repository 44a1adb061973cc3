// Screenshot files: numbering with gaps filled first, existing files never
// overwritten, and a message for every way a screenshot can fail.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "shell/screenshot.h"
#include "support/shell_globals_guard.h"
#include "ui/widgets/dialogs.h"

namespace fs = std::filesystem;

namespace {

// These tests point HOME at a temporary folder, replace the picture encoder with a stub that
// writes "PNG", and check both the files left behind and the dialog boxes recorded. The fixture
// redirects HOME, the dialog responder and the writer before a test and puts them back afterwards,
// so a test may change HOME or the writer itself. Most tests go through screenshot(state); one
// calls claim_screenshot_file directly to look at the path it picks.
std::string name(int i) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "Orvel-Screenshot-%04d.png", i);
  return buf;
}

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Screenshots : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/orvel-shots-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    const char* home = std::getenv("HOME");
    oldHome = home ? home : "";
    setenv("HOME", dir.c_str(), 1);
    dialogs::set_responder(&responder);
    dialogs::clear_shown();
    set_screenshot_writer_for_testing(state, [](formats::ByteSink& out, std::string&) {
      return out.write((const uint8_t*)"PNG", 3);
    });
  }
  void TearDown() override {
    set_screenshot_writer_for_testing(state, nullptr);
    dialogs::set_responder(nullptr);
    setenv("HOME", oldHome.c_str(), 1);
    fs::remove_all(dir);
  }
  void touch(int i, const std::string& text = "old") { std::ofstream(dir / name(i)) << text; }
  void expectFailure(const std::string& reasonStart) {
    // More than one box fails too, so a test that takes a second screenshot must call
    // clear_shown() first. The ASSERT also guards the index below, but it leaves only this helper,
    // not the calling test.
    ASSERT_EQ(dialogs::shown().size(), 1u);
    const dialogs::Shown& box = dialogs::shown()[0];
    EXPECT_EQ(box.title, "Screenshot Error");
    EXPECT_EQ(box.heading, "The screenshot could not be saved!");
    // rfind from position 0 can match only at the start, so the message may go on after
    // reasonStart.
    EXPECT_EQ(box.text.rfind(reasonStart, 0), 0u) << box.text;
  }
  fs::path dir;
  std::string oldHome;
  dialogs::ScriptedResponder responder;
  // Must stay declared before state, which is bound from it during construction.
  ShellGlobalsGuard globals;
  Shell& state = globals.state();
};

TEST_F(Screenshots, GoToHomeWithTheFirstFreeNumberAndSayWhere) {
  EXPECT_EQ(screenshot_folder(), dir.string());
  touch(0);
  touch(1);
  screenshot(state);
  EXPECT_EQ(contents(dir / name(2)), "PNG");
  ASSERT_EQ(dialogs::shown().size(), 1u);
  const dialogs::Shown& box = dialogs::shown()[0];
  EXPECT_EQ(box.title, "Screenshot Saved");
  EXPECT_EQ(box.heading, "A screenshot has been saved!");
  EXPECT_EQ(box.text, "(" + (dir / name(2)).string() + ")");
  EXPECT_EQ(box.flags, 0);

  // A gap at 0000 is filled first; the files around it stay as they were.
  fs::remove(dir / name(0));
  screenshot(state);
  EXPECT_EQ(contents(dir / name(0)), "PNG");
  EXPECT_EQ(contents(dir / name(1)), "old");
  EXPECT_EQ(contents(dir / name(2)), "PNG");
}

TEST_F(Screenshots, AnExistingFileIsNeverOverwrittenEvenAFolderOrALink) {
  fs::create_directory(dir / name(0));
  touch(5, "target");
  // Number 0000 is a folder and 0001 a link to an existing file, so the first free number is 0002.
  fs::create_symlink(dir / name(5), dir / name(1));  // 0001 names 0005
  std::string path, error;
  // On success the caller owns the open descriptor and has to close it.
  const int fd = claim_screenshot_file(dir.string(), path, error);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(path, (dir / name(2)).string());
  EXPECT_EQ(contents(dir / name(5)), "target");
}

TEST_F(Screenshots, EveryNumberTakenIsReportedAndWritesNothing) {
  // Fills 0000 to 9998, the whole range in use; 9999 must stay unused even when nothing else is
  // free.
  for (int i = 0; i <= 9998; i++) touch(i, "");
  screenshot(state);
  expectFailure("Every name from Orvel-Screenshot-0000.png to Orvel-Screenshot-9998.png is taken");
  EXPECT_FALSE(fs::exists(dir / name(9999)));
}

TEST_F(Screenshots, AFolderThatTakesNoFileIsReported) {
  setenv("HOME", (dir / "missing").c_str(), 1);
  screenshot(state);
  expectFailure("No file can be created in " + (dir / "missing").string());
}

TEST_F(Screenshots, AFailedPictureLeavesNoFileAndIsReported) {
  set_screenshot_writer_for_testing(state, [](formats::ByteSink& out, std::string& error) {
    // Two bytes go out before the failure, so the check for an empty folder also covers a partly
    // written file.
    out.write((const uint8_t*)"PN", 2);
    error = "The map is too large for a picture.";
    return false;
  });
  screenshot(state);
  expectFailure("The map is too large for a picture.");
  EXPECT_TRUE(fs::is_empty(dir));

  dialogs::clear_shown();
  set_screenshot_writer_for_testing(
      state, [](formats::ByteSink&, std::string&) -> bool { throw std::bad_alloc(); });
  screenshot(state);
  expectFailure("There is not enough memory for the picture.");
  EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
