// Where an installed program finds its demo tile sheets: beside its binary
// folder, wherever the installation was put, and never from a build tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "shell/user_paths.h"

namespace fs = std::filesystem;

namespace {

class InstalledTiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/orvel-prefix-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(InstalledTiles, FoundRelativeToTheProgramsFolder) {
  // Two prefixes: wherever the tree was moved, its program finds its own sheets.
  for (const char* prefix : {"usr", "opt/moved/elsewhere"}) {
    const fs::path tiles = root / prefix / "share/orvel/tiles";
    fs::create_directories(tiles);
    fs::create_directories(root / prefix / "bin");
    EXPECT_EQ(installedTilesFolder((root / prefix / "bin/orvel").string()), tiles.string())
        << prefix;
  }
}

TEST_F(InstalledTiles, NoneOutsideAnInstallation) {
  // A program in a build tree next to a folder that happens to have the
  // layout, and an installed program whose sheets were removed.
  fs::create_directories(root / "share/orvel/tiles");
  fs::create_directories(root / "build");
  fs::create_directories(root / "other/bin");
  EXPECT_EQ(installedTilesFolder((root / "build/orvel").string()), "");
  EXPECT_EQ(installedTilesFolder((root / "other/bin/orvel").string()), "");
  EXPECT_EQ(installedTilesFolder("orvel"), "");
  EXPECT_EQ(installedTilesFolder(""), "");
}

// The test program runs from the build tree: no installed sheets, so the
// current folder as before.
TEST(DefaultTilesFolder, BuildTreeUsesTheCurrentFolder) { EXPECT_EQ(defaultTilesFolder(), "."); }

}  // namespace
