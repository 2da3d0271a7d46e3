/*
 * Holds the screen until the asset loader raises `assetsLoaded`, then fades to a plain colour and
 * hands over to the first real scene. The constructor loads the one font that drawing needs, picks
 * a tip and starts the loader. From then on update() and draw() both watch the flag: one checks
 * the sounds and advances `fadeAlpha`, the other paints the cover with it. The next scene is made
 * only once the cover is opaque.
 */
#include "scenes/LoadingScene.h"

#include "app/AppState.h"
#include "app/BuildInfo.h"
#include "app/Random.h"
#include "assets/AssetLoader.h"
#include "assets/Files.h"
#include "assets/Resources.h"
#include "scenes/IntroScene.h"
#include "scenes/MenuActions.h"
#include "scenes/OnlineStart.h"
#include "scenes/ReplayScene.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace {

// Far more than any list of tips; a file linked to an endless device stops here.
const std::size_t tipsLimit = 1 << 20;

const sf::Color backdropColour(20, 20, 20, 255);
const sf::Color fadeColour(30, 30, 30);
const int fadeStep = 10;
const int fadeOpaque = 255;

const unsigned titleSize = 96;
const double bobAmplitude = 15;
const unsigned footerSize = 24;
const float footerMargin = 32;
// The build stamp is anchored by fixed numbers, not by its measured width.
const sf::Vector2f stampOrigin(200, 24);

// The title bobs on whole 3 ms steps of the wall clock (counted in 100 ns
// units), a hundred steps to the radian: one bob takes about 1.9 s.
const long long bobStepTicks = 30000;
const double bobStepsPerRadian = 100;

// Taken from the clock rather than counted in ticks, so the bob keeps its pace when frames come
// late.
double bobPhase() {
    using namespace std::chrono;
    const auto hundredNanoseconds = duration_cast<duration<long long, std::ratio<1, 10000000>>>(
        system_clock::now().time_since_epoch());
    const long long steps = hundredNanoseconds.count() / bobStepTicks;
    return static_cast<double>(steps) / bobStepsPerRadian;
}

} // namespace

std::vector<std::string> readTips(const std::string& path) {
    std::vector<std::string> lines;
    // A file that cannot be read becomes an empty stream and so gives no lines.
    std::istringstream in(readRegularFile(path, tipsLimit).value_or(""));
    std::string line;
    while (std::getline(in, line)) {
        // getline removes only the newline, so a file with Windows line ends would leave a
        // carriage return on each tip. Blank lines are kept and can be drawn as a tip.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

const std::vector<std::string>& gameSounds() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> names = {
        "menu/activate", "menu/deactivate", "menu/round_switch", "tank/bullet", "tank/dead",
        "tank/powerup",  "powerup-land!",   "round-end",         "round-end-d", "match-end"};
    return names;
}

LoadingScene::LoadingScene(std::vector<std::string> soundsToCheck)
    : soundsToCheck(std::move(soundsToCheck)) {
    escapeAction = "null";
    // Needed at once: draw() asks for this font from the first frame, long before the loader is
    // done.
    Resources::loadFont("clean");
    const std::vector<std::string> tips = readTips(Resources::assetBaseDirectory() + "tips.txt");
    // Drawn even when there are no tips, so later presentation numbers do not depend on the file.
    const int draw = nextPresentationRandom();
    // Without a tips file the screen simply shows no tip.
    if (!tips.empty()) {
        // A draw of 17 with 5 tips picks index 2; the test above also prevents a remainder by
        // zero.
        tip = tips[static_cast<std::size_t>(draw) % tips.size()];
    }
    startAssetLoader(
        {buildMenusAndActions, [] { app.showBackground.store(true, std::memory_order_release); }});
}

void LoadingScene::update() {
    if (!assetsLoaded.load(std::memory_order_acquire)) {
        return;
    }
    // Here, not when a tank first dies: a missing sound must not end a
    // round or a match half played.
    if (!soundsChecked) {
        soundsChecked = true;
        Resources::requireSounds(soundsToCheck);
    }
    if (fadeAlpha >= fadeOpaque) {
        if (!firstSceneMade) {
            firstSceneMade = true;
            changeScene(firstScene());
        }
    } else {
        // The cap matters because draw() narrows the value to 8 bits: 25 steps reach 250, and an
        // uncapped 260 would wrap to 4, nearly transparent.
        fadeAlpha = std::min(fadeAlpha + fadeStep, fadeOpaque);
    }
}

// The first request that is set wins: hosting, then joining, then a replay. The fields must be
// filled in before the fade ends.
std::unique_ptr<Scene> LoadingScene::firstScene() const {
    if (hostOnPort) {
        return hostOnlineGame(*hostOnPort);
    }
    if (!addressToJoin.empty()) {
        return joinOnlineGame(addressToJoin, JoinAs{watchOnly, 0});
    }
    if (!replayToWatch.empty()) {
        return watchReplayFile(replayToWatch, "menu");
    }
    return std::make_unique<IntroScene>();
}

void LoadingScene::draw(sf::RenderTarget& target) {
    const sf::Vector2u size = target.getSize();
    const sf::Font& font = Resources::getFont("clean");

    sf::RectangleShape backdrop{sf::Vector2f(size)};
    backdrop.setFillColor(backdropColour);
    target.draw(backdrop);

    sf::Text title("Loading...", font, titleSize);
    const sf::FloatRect titleBounds = title.getLocalBounds();
    title.setOrigin(0.5f * titleBounds.width, titleBounds.height);
    title.setPosition(static_cast<float>(size.x / 2),
                      static_cast<float>(size.y / 2 + bobAmplitude * std::sin(bobPhase())));
    target.draw(title);

    sf::Text tipText(sf::String(tip), font, footerSize);
    // Lifts the text by its own size, so tip and stamp share one line: in a window 768 high both
    // start at 712.
    tipText.setOrigin(0, footerSize);
    tipText.setPosition(footerMargin, size.y - footerMargin);
    target.draw(tipText);

    sf::Text stamp(std::string("Built on ") + buildDate(), font, footerSize);
    stamp.setOrigin(stampOrigin);
    stamp.setPosition(size.x - footerMargin, size.y - footerMargin);
    target.draw(stamp);

    // Drawn last to cover everything, starting fully transparent.
    if (assetsLoaded.load(std::memory_order_acquire)) {
        sf::RectangleShape cover{sf::Vector2f(size)};
        cover.setFillColor(
            sf::Color(fadeColour.r, fadeColour.g, fadeColour.b, static_cast<sf::Uint8>(fadeAlpha)));
        target.draw(cover);
    }
}
