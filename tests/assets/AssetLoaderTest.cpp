#include "assets/AssetLoader.h"
#include "support/TestSupport.h"
#include "app/AppState.h"
#include "app/BuildInfo.h"
#include "app/Random.h"
#include "assets/LookupError.h"
#include "assets/Resources.h"
#include "menu/Menu.h"
#include "scenes/IntroScene.h"
#include "scenes/LoadingScene.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <algorithm>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using testing_support::TempWorkingDir;
using testing_support::writeFile;
using testing_support::writePng;
using testing_support::writeWav;

TEST(AssetLoader, KeysFollowThePathBelowTheKindDirectory) {
    struct Case {
        const char* path;
        std::optional<std::string> texture, sound;
    };
    const Case cases[] = {
        {"texture/tank0/layer0.png", "tank0/layer0", std::nullopt},
        {"audio/tank/bullet1.wav", std::nullopt, "tank/bullet1"},
        {"font/clean.ttf", std::nullopt, std::nullopt},
        {"tips.txt", std::nullopt, std::nullopt},
        {"texture/notes.txt", "notes", std::nullopt}, // any four characters go
        {"texture/a.jpeg", "a.", std::nullopt},
        {"misc/texture/x.png", "misc/x", std::nullopt}, // kind directory anywhere
        {"texture\\wall\\side-h.png", "wall/side-h", std::nullopt},
        {"texture/abc", "abc", std::nullopt},          // shorter than four: all of it
        {"texture/audio/odd.wav", "audio/odd", "odd"}, // both rules, one after the other
    };
    for (const Case& c : cases) {
        const AssetKeys keys = assetKeysFor(c.path);
        EXPECT_EQ(keys.texture, c.texture) << c.path;
        EXPECT_EQ(keys.sound, c.sound) << c.path;
    }
}

TEST(AssetLoader, LoadsEveryTextureAndSoundBelowTheBase) {
    TempWorkingDir dir;
    writePng("res/texture/walk/one.png", 4, 2);
    writePng("res/texture/walk/deep/two.png", 3, 3);
    writeWav("res/audio/walk/beep.wav", 20);
    writeFile("res/font/clean.ttf", "not loaded here");
    writeFile("res/tips.txt", "a tip\n");
    writeFile("res/texture/walk/notes.txt", "text");

    EXPECT_EQ(loadAssetDirectory("res/"), 6);
    EXPECT_EQ(Resources::getTexture("walk/one").getSize(), sf::Vector2u(4, 2));
    EXPECT_EQ(Resources::getTexture("walk/deep/two").getSize(), sf::Vector2u(3, 3));
    EXPECT_GT(Resources::getSoundBuffer("walk/beep").getSampleCount(), 0u);
    // notes.txt becomes the key "walk/notes" and a failed load of walk/notes.png.
    EXPECT_EQ(Resources::getTexture("walk/notes").getSize(), sf::Vector2u(0, 0));
    EXPECT_THROW(Resources::getFont("clean"), LookupError) << "fonts are not the loader's";
}

TEST(AssetLoader, PicturesDecodedOnTwoThreadsEachReachTheirOwnKey) {
    TempWorkingDir dir;
    const unsigned pictures = 40;
    for (unsigned i = 1; i <= pictures; ++i) {
        writePng("res/texture/many/p" + std::to_string(i) + ".png", i, 2 * i);
        writeWav("res/audio/many/s" + std::to_string(i) + ".wav", 10 * i);
    }
    writePng("res/texture/many/kept.png", 3, 3);
    Resources::loadTexture("many/kept");
    writePng("res/texture/many/kept.png", 9, 9);

    EXPECT_EQ(loadAssetDirectory("res/"), 2 * static_cast<int>(pictures) + 1);
    for (unsigned i = 1; i <= pictures; ++i) {
        const std::string name = std::to_string(i);
        EXPECT_EQ(Resources::getTexture("many/p" + name).getSize(), sf::Vector2u(i, 2 * i)) << i;
        EXPECT_EQ(Resources::getSoundBuffer("many/s" + name).getSampleCount(), 441u * i) << i;
    }
    EXPECT_EQ(Resources::getTexture("many/kept").getSize(), sf::Vector2u(3, 3))
        << "a key already in the store keeps its first texture";
}

// Links within the tree are followed, each real directory once, so that a
// loop ends; a link to a folder outside the asset folder is not followed
// (one to the root would have the loader look through the whole system),
// and says so. The asset folder may itself be a link.
TEST(AssetLoader, FollowsLinkedDirectoriesOnceEach) {
    TempWorkingDir dir;
    writePng("elsewhere/fonts-and-more/far.png", 5, 5);
    writePng("assets/texture/near.png", 2, 2);
    writePng("assets/texture/sub/below.png", 3, 3);
    std::filesystem::create_directory_symlink(dir.path() / "assets", "res");
    std::filesystem::create_directory_symlink(dir.path() / "elsewhere", "res/texture/linked");
    std::filesystem::create_directory_symlink(dir.path() / "res", "res/texture/loop");
    std::filesystem::create_directory_symlink("..", "res/texture/up");
    std::filesystem::create_directory_symlink("sub", "res/texture/side");

    std::string problem;
    const std::vector<std::string> files = findAssetFiles("res/", &problem);
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(std::count(files.begin(), files.end(), "res/texture/near.png"), 1);
    EXPECT_EQ(std::count(files.begin(), files.end(), "res/texture/linked/fonts-and-more/far.png"),
              0);
    EXPECT_EQ(problem, "not following \"res/texture/linked\": it leads to \"" +
                           (dir.path() / "elsewhere").string() + "\", outside the asset folder");
    EXPECT_EQ(loadAssetDirectory("res/"), 2);
    EXPECT_EQ(Resources::getTexture("near").getSize(), sf::Vector2u(2, 2));
    EXPECT_THROW(Resources::getTexture("linked/fonts-and-more/far"), LookupError);
}

#ifndef _WIN32 // limits on open files are a POSIX matter
// A directory that cannot be opened costs only what lies below it. Running
// out of file descriptors deep in the tree is one way this happens.
TEST(AssetLoader, DirectoryThatCannotBeOpenedIsSkippedAndTheWalkGoesOn) {
    TempWorkingDir dir;
    std::string deep = "res/texture/deep";
    for (int level = 0; level < 12; ++level) {
        deep += "/d" + std::to_string(level);
    }
    writePng(deep + "/lost.png", 1, 1);
    const std::vector<std::string> siblings = {
        "res/texture/a.png",    "res/texture/deep/b.png", "res/texture/deep/d0/e.png",
        "res/texture/zz/c.png", "res/audio/d.wav",        "res/tips.txt"};
    for (const std::string& file : siblings) {
        writeFile(file, "x");
    }

    // Room for a few more open files than now: the walk runs out deep inside.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const auto open =
        static_cast<rlim_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                          std::filesystem::directory_iterator()));
    rlimit tight = saved;
    tight.rlim_cur = open + 4;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::string problem;
    const std::vector<std::string> files = findAssetFiles("res/", &problem);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    // The real cause, said once, for when a missing asset ends the game.
    EXPECT_NE(problem.find("cannot read the folder \"res/texture/deep/d"), std::string::npos)
        << problem;
    EXPECT_NE(problem.find("Too many open files"), std::string::npos) << problem;

    for (const std::string& file : siblings) {
        EXPECT_EQ(std::count(files.begin(), files.end(), file), 1) << file;
    }
    EXPECT_EQ(std::count(files.begin(), files.end(), deep + "/lost.png"), 0)
        << "the descriptors should have run out before the bottom";
    EXPECT_EQ(findAssetFiles("res/", &problem).size(), siblings.size() + 1)
        << "all of it with room";
    EXPECT_EQ(problem, "");
}

// A pipe or a device among the assets would block the loader for good (no
// one ever writes to the pipe) or feed it without end: only regular files
// and folders are walked, and a pipe where the font should be is no font.
TEST(AssetLoader, PipesAndDevicesAreNotAssets) {
    TempWorkingDir dir;
    writePng("res/texture/real.png", 2, 2);
    std::filesystem::create_directories("res/font");
    ASSERT_EQ(mkfifo("res/texture/stuck.png", 0600), 0);
    ASSERT_EQ(mkfifo("res/font/piped.ttf", 0600), 0);
    std::filesystem::create_symlink("/dev/zero", "res/texture/endless.png");
    EXPECT_EQ(findAssetFiles("res/"), std::vector<std::string>{"res/texture/real.png"});
    EXPECT_EQ(loadAssetDirectory("res/"), 1);
    EXPECT_EQ(Resources::getTexture("real").getSize(), sf::Vector2u(2, 2));
    EXPECT_THROW(Resources::getTexture("stuck"), LookupError);
    Resources::loadFont("piped");
    EXPECT_EQ(Resources::getFont("piped").getInfo().family, "") << "an empty font, not a hang";
}
#endif

// A font whose outlines are lost (here: its glyph table zeroed, the rest
// intact) loads without a word from SFML and draws every text as dots; the
// game says so once. A whole font says nothing.
TEST(AssetLoader, AFontThatCannotDrawLettersIsSaidOnce) {
    TempWorkingDir dir;
    std::filesystem::create_directories("res/font");
    std::filesystem::copy_file(BRAKMOOR_SOURCE_DIR "/res/font/clean.ttf", "res/font/whole.ttf");
    std::ifstream in("res/font/whole.ttf", std::ios::binary);
    std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto bigEndian = [&font](std::size_t at, int bytes) {
        std::size_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            value = value << 8 | static_cast<unsigned char>(font[at + i]);
        }
        return value;
    };
    bool zeroed = false;
    for (std::size_t table = 0; table < bigEndian(4, 2); ++table) {
        const std::size_t entry = 12 + 16 * table;
        if (font.compare(entry, 4, "glyf") == 0) {
            std::fill_n(font.begin() + bigEndian(entry + 8, 4), bigEndian(entry + 12, 4), '\0');
            zeroed = true;
        }
    }
    ASSERT_TRUE(zeroed) << "the shipped font has no glyph table";
    writeFile("res/font/damaged.ttf", font);

    testing::internal::CaptureStderr();
    Resources::loadFont("whole");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    Resources::loadFont("damaged");
    Resources::loadFont("damaged");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("the font \"damaged\" cannot draw letters"), std::string::npos) << said;
}

TEST(AssetLoader, MissingDirectoryLoadsNothing) {
    TempWorkingDir dir;
    EXPECT_EQ(loadAssetDirectory("res/"), 0);
}

TEST(LoadingScreen, TipsAreReadLineByLine) {
    TempWorkingDir dir;
    struct Case {
        const char* content;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"only one", {"only one"}},
        {"first\nlast without ending", {"first", "last without ending"}},
        {"first\nsecond\n", {"first", "second"}},
        {"first\n\nthird\n", {"first", "", "third"}},
        {"windows\r\nlines\r\n", {"windows", "lines"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        writeFile("tips.txt", c.content);
        EXPECT_EQ(readTips("tips.txt"), c.lines) << c.content;
    }
    EXPECT_TRUE(readTips("missing.txt").empty());

    // A tips file fed by a device or a pipe shows no tip rather than hang
    // or fill the memory; a huge one is read only in its first mebibyte.
#ifndef _WIN32
    std::filesystem::create_symlink("/dev/zero", "zero.txt");
    EXPECT_TRUE(readTips("zero.txt").empty());
    ASSERT_EQ(mkfifo("pipe.txt", 0600), 0);
    EXPECT_TRUE(readTips("pipe.txt").empty());
#endif
    writeFile("huge.txt", std::string(3 << 20, 'x') + "\nlast\n");
    const std::vector<std::string> huge = readTips("huge.txt");
    ASSERT_EQ(huge.size(), 1u);
    EXPECT_EQ(huge[0].size(), 1u << 20);
}

// Runs the real loader over a small asset directory.
class LoadingFlow : public ::testing::Test {
protected:
    // The directories here hold no sounds, and the scene is to ask for none.
    const std::vector<std::string> noSounds;
    void TearDown() override {
        stopAssetLoader();
        app.nextScene.reset();
    }
    TempWorkingDir dir;
};

TEST_F(LoadingFlow, ShowsARandomTipAndHandsOverAfterTheFade) {
    writeFile("res/tips.txt", "alpha\nbeta\ngamma\n");
    seedPresentationRandom(11);
    const std::string expected[] = {"alpha", "beta", "gamma"};
    const int draw = nextPresentationRandom();
    seedPresentationRandom(11);
    LoadingScene scene(noSounds);
    EXPECT_EQ(scene.tip, expected[draw % 3]);
    EXPECT_EQ(scene.escapeAction, "null");

    // Finishing early skips the loader's one-second pause.
    stopAssetLoader();
    ASSERT_TRUE(assetsLoaded.load());
    ASSERT_TRUE(app.showBackground.load());
    EXPECT_NO_THROW(getMenu("main")) << "the loader builds the menus";
    int updates = 0;
    while (!app.nextScene && updates < 100) {
        scene.update();
        ++updates;
        if (updates == 26) {
            EXPECT_EQ(scene.fadeAlpha, 255);
        }
    }
    EXPECT_EQ(updates, 27);
    EXPECT_NE(dynamic_cast<IntroScene*>(app.nextScene.get()), nullptr);
}

// Closing the window must end the game promptly even when the loader is
// stuck on something that never answers: it is let go after a moment.
TEST_F(LoadingFlow, ALoaderThatDoesNotStopIsLetGo) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    startAssetLoader({[released] { released.wait(); }, nullptr});
    EXPECT_FALSE(stopAssetLoader(std::chrono::milliseconds(50)));
    release.set_value();
    EXPECT_TRUE(stopAssetLoader()) << "once it is done, a stop finds it finished";
    EXPECT_TRUE(assetsLoaded.load());
}

// A library that gives up calls exit() while the loader runs (Xlib does when
// the display goes): the process ends with that status, not an abort.
TEST(LoadingFlowDeathTest, ExitWhileTheLoaderRunsDoesNotAbort) {
    TempWorkingDir dir;
    EXPECT_EXIT(
        {
            startAssetLoader({[] { std::this_thread::sleep_for(std::chrono::hours(1)); }, nullptr});
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
}

TEST_F(LoadingFlow, WithoutTipsTheScreenShowsNone) {
    LoadingScene scene;
    EXPECT_EQ(scene.tip, "");
}

TEST(LoadingScreen, BuildDateIsYearMonthDay) {
    const std::string date = buildDate();
    ASSERT_EQ(date.size(), 10u) << date;
    for (std::size_t i = 0; i < date.size(); ++i) {
        if (i == 4 || i == 7) {
            EXPECT_EQ(date[i], '-') << date;
        } else {
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(date[i]))) << date;
        }
    }
}

TEST_F(LoadingFlow, DrawsTheDarkScreenThenTheFade) {
    std::filesystem::create_directories("res/font");
    std::filesystem::copy_file(BRAKMOOR_SOURCE_DIR "/res/font/clean.ttf", "res/font/clean.ttf");
    writeFile("res/tips.txt", "Bullets rebound from walls.\n");
    LoadingScene scene(noSounds);
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(1280, 720));

    const auto render = [&] {
        target.clear(sf::Color::Magenta);
        scene.draw(target);
        target.display();
        return target.getTexture().copyToImage();
    };
    if (!assetsLoaded.load()) {
        const sf::Image loading = render();
        EXPECT_EQ(loading.getPixel(2, 2), sf::Color(20, 20, 20));
        // Some of the white title stands around the window's centre.
        int bright = 0;
        for (unsigned x = 440; x < 840; ++x) {
            for (unsigned y = 250; y < 400; ++y) {
                bright += loading.getPixel(x, y).r > 200;
            }
        }
        EXPECT_GT(bright, 500);
    }
    stopAssetLoader();
    for (int i = 0; i < 26; ++i) {
        scene.update();
    }
    EXPECT_EQ(render().getPixel(2, 2), sf::Color(30, 30, 30)) << "the fade covers everything";
}
