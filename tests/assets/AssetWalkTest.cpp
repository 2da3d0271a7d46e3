// The loader's walk over the asset folder meets a link to the root of the
// file system, or a folder of far more files than any set of assets: it
// neither looks through the whole system nor without end.

#include "support/TestSupport.h"
#include "assets/AssetLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using testing_support::TempWorkingDir;
using testing_support::writeFile;

namespace {

int lineCount(const std::string& text) {
    return text.empty() ? 0 : static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

} // namespace

TEST(AssetWalk, ALinkToTheRootIsNotFollowed) {
    TempWorkingDir dir;
    writeFile("res/texture/a.png", "x");
    writeFile("res/audio/b.wav", "x");
    std::filesystem::create_directory_symlink("/", "res/texture/everything");
    std::filesystem::create_directory_symlink("../../..", "res/audio/up-and-out");
    std::string problem;
    const std::vector<std::string> files = findAssetFiles("res/", &problem);
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(lineCount(problem), 2) << problem;
    EXPECT_NE(problem.find("not following \"res/texture/everything\": it leads to \"/\""),
              std::string::npos)
        << problem;
    EXPECT_NE(problem.find("not following \"res/audio/up-and-out\""), std::string::npos) << problem;
}

TEST(AssetWalk, LooksAtABoundedNumberOfEntries) {
    TempWorkingDir dir;
    writeFile("res/tips.txt", "x");
    std::filesystem::create_directories("res/texture/heap");
    for (int i = 0; i < 20500; ++i) {
        std::ofstream("res/texture/heap/" + std::to_string(i) + ".png");
    }
    std::string problem;
    const std::vector<std::string> files = findAssetFiles("res/", &problem);
    EXPECT_LT(files.size(), 20000u);
    EXPECT_GT(files.size(), 19000u);
    EXPECT_EQ(problem, "stopped looking for assets after 20000 files and folders");
}
