// The screenshots' pilot: looks at the game's window on an X server and
// presses real keys on it (through xte), to play a round into the moments the
// README's pictures show.
//
//   brakmoor_pilot snap WINDOW OUT.png
//       saves the window as it is now;
//   brakmoor_pilot powerup WINDOW OUT.png [SECONDS]
//       drives the tank nearest to a dropped powerup onto it and saves the
//       window with that tank glowing;
//   brakmoor_pilot round-over WINDOW OUT.png [SECONDS]
//       has the tanks turn and fire until the round is decided and saves
//       the window when the result has slid into place;
//   brakmoor_pilot read - PICTURE.png
//       prints what it makes of a saved picture of a round.
//
// BRAKMOOR_PILOT_DEBUG=1 prints what it sees and does; BRAKMOOR_PILOT_FRAMES=DIR
// keeps every frame it looked at while driving.
//
// It reads the 1280 x 720 window of a round: the 600 x 600 board in the
// middle, black walls on the cell boundaries, tanks in the player colours and
// powerups as discs with a pale halo. Exit status 0 when the picture is
// saved, 1 when the moment did not come in time, 2 on a usage error.
#include "game/Tuning.h"

#include <SFML/Graphics/Image.hpp>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iomanip>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int cells = tuning::boardCells;
constexpr int cellSize = tuning::cellSize;
constexpr double pi = 3.14159265358979323846;
// Ticks run at 60 per second; a tank turns and drives this much per tick.
constexpr double turnPerSecond = tuning::tankTurnSpeed * 60.0;
constexpr double drivePerSecond = tuning::tankSpeed * 60.0;

// The player colours' hues in degrees (red, green, blue, purple).
constexpr std::array<double, 5> tankHues = {0, 5, 95, 185, 275};

struct Rgb {
    int r = 0, g = 0, b = 0;
    int max() const { return std::max({r, g, b}); }
    int min() const { return std::min({r, g, b}); }
    double saturation() const { return max() == 0 ? 0.0 : double(max() - min()) / max(); }
    double hue() const {
        const int span = max() - min();
        if (span == 0) {
            return 0;
        }
        double h;
        if (max() == r) {
            h = 60.0 * (g - b) / span;
        } else if (max() == g) {
            h = 120.0 + 60.0 * (b - r) / span;
        } else {
            h = 240.0 + 60.0 * (r - g) / span;
        }
        return h < 0 ? h + 360 : h;
    }
};

double hueDistance(double a, double b) {
    const double d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

// Walls are near black and grey; the tanks' dark shades are saturated.
bool isWall(const Rgb& c) {
    return c.max() < 70 && c.max() - c.min() < 25;
}
// A tank's darker layers, in its player's hue.
bool isTankShade(const Rgb& c, int number) {
    return c.max() >= 30 && c.max() <= 100 && c.saturation() >= 0.5 &&
           hueDistance(c.hue(), tankHues[number]) < 20;
}
// The pale halo round a powerup, and round a tank that carries one.
bool isHalo(const Rgb& c) {
    return c.max() >= 200 && c.saturation() >= 0.2 && c.saturation() <= 0.55;
}

class Frame {
public:
    Frame(unsigned width, unsigned height) : width(width), height(height), pixels(width * height) {}
    Rgb at(int x, int y) const {
        if (x < 0 || y < 0 || x >= int(width) || y >= int(height)) {
            return {255, 255, 255};
        }
        return pixels[y * width + x];
    }
    void set(int x, int y, Rgb c) { pixels[y * width + x] = c; }
    bool save(const std::string& path) const {
        sf::Image image;
        image.create(width, height);
        for (unsigned y = 0; y < height; ++y) {
            for (unsigned x = 0; x < width; ++x) {
                const Rgb& c = pixels[y * width + x];
                image.setPixel(x, y, sf::Color(c.r, c.g, c.b));
            }
        }
        return image.saveToFile(path);
    }
    const unsigned width, height;

private:
    std::vector<Rgb> pixels;
};

class GameWindow {
public:
    explicit GameWindow(unsigned long id) : display(XOpenDisplay(nullptr)), id(id) {}
    ~GameWindow() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
    bool open() const { return display != nullptr; }

    std::optional<Frame> capture() const {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, id, &attributes)) {
            return std::nullopt;
        }
        XImage* image =
            XGetImage(display, id, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return std::nullopt;
        }
        const auto channel = [](unsigned long pixel, unsigned long mask) {
            int shift = 0;
            while (mask != 0 && (mask & 1) == 0) {
                mask >>= 1;
                ++shift;
            }
            const unsigned long value = (pixel >> shift) & mask;
            return mask == 0 ? 0 : int(value * 255 / mask);
        };
        Frame frame(attributes.width, attributes.height);
        if (image->bits_per_pixel == 32 && image->red_mask == 0xff0000 &&
            image->green_mask == 0xff00 && image->blue_mask == 0xff &&
            image->byte_order == LSBFirst) {
            // The usual 24-bit visual: read the bytes straight.
            for (int y = 0; y < attributes.height; ++y) {
                const auto* row = reinterpret_cast<const unsigned char*>(image->data) +
                                  static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
                for (int x = 0; x < attributes.width; ++x) {
                    frame.set(x, y, {row[4 * x + 2], row[4 * x + 1], row[4 * x]});
                }
            }
            XDestroyImage(image);
            return frame;
        }
        for (int y = 0; y < attributes.height; ++y) {
            for (int x = 0; x < attributes.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                frame.set(x, y,
                          {channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                           channel(pixel, image->blue_mask)});
            }
        }
        XDestroyImage(image);
        return frame;
    }

private:
    Display* display;
    unsigned long id;
};

// Real key events, through xte (keysym names as X knows them).
void hold(const std::string& key, double seconds) {
    const long micros = std::lround(std::max(seconds, 0.0) * 1e6);
    const std::string command =
        "xte 'keydown " + key + "' 'usleep " + std::to_string(micros) + "' 'keyup " + key + "'";
    if (std::system(command.c_str()) != 0) {
        std::cerr << "pilot: xte failed: " << command << std::endl;
    }
}

void tap(const std::string& key) {
    hold(key, 0.03);
}

struct Keys {
    const char *left, *right, *forward, *back, *fire;
};
const std::array<Keys, 5> playerKeys = {{
    {"", "", "", "", ""},
    {"a", "d", "w", "s", "space"},
    {"Left", "Right", "Up", "Down", "Control_R"},
    {"j", "l", "i", "k", "h"},
    {"KP_Left", "KP_Right", "KP_Up", "KP_Begin", "KP_Insert"},
}};

struct Vec {
    double x = 0, y = 0;
};
double length(Vec v) {
    return std::hypot(v.x, v.y);
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
double degrees(Vec v) {
    return std::atan2(v.y, v.x) * 180 / pi;
}
double normalised(double angle) {
    while (angle > 180) {
        angle -= 360;
    }
    while (angle <= -180) {
        angle += 360;
    }
    return angle;
}

struct Cell {
    int x = 0, y = 0;
    bool operator==(const Cell& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Cell& o) const { return !(*this == o); }
};

// What one frame shows of a round, in board coordinates.
struct BoardView {
    int originX = 0, originY = 0;
    bool rightWall[cells][cells] = {};
    bool bottomWall[cells][cells] = {};
    std::array<std::optional<Vec>, 5> tanks;
    int haloCount[cells][cells] = {};

    Vec cellCentre(Cell c) const {
        return {c.x * cellSize + cellSize / 2.0, c.y * cellSize + cellSize / 2.0};
    }
    static Cell cellOf(Vec p) {
        return {std::clamp(int(p.x) / cellSize, 0, cells - 1),
                std::clamp(int(p.y) / cellSize, 0, cells - 1)};
    }
    bool tankNear(Vec p, double distance) const {
        for (const auto& tank : tanks) {
            if (tank && length(*tank - p) < distance) {
                return true;
            }
        }
        return false;
    }
    // Cells whose middle holds a powerup's halo with no tank on it.
    std::vector<Cell> powerups() const {
        std::vector<Cell> found;
        for (int x = 0; x < cells; ++x) {
            for (int y = 0; y < cells; ++y) {
                if (haloCount[x][y] >= 120 && !tankNear(cellCentre({x, y}), 40)) {
                    found.push_back({x, y});
                }
            }
        }
        return found;
    }
    // Halo pixels round a tank: the glow of a carried powerup.
    int glowAround(Vec p, const Frame& frame) const {
        int count = 0;
        for (int dy = -26; dy <= 26; ++dy) {
            for (int dx = -26; dx <= 26; ++dx) {
                count += isHalo(frame.at(originX + int(p.x) + dx, originY + int(p.y) + dy));
            }
        }
        return count;
    }
    // Shortest way through the maze, as the cells after `from`.
    std::vector<Cell> path(Cell from, Cell to) const {
        Cell previous[cells][cells];
        bool seen[cells][cells] = {};
        std::deque<Cell> queue{from};
        seen[from.x][from.y] = true;
        while (!queue.empty()) {
            const Cell c = queue.front();
            queue.pop_front();
            if (c == to) {
                std::vector<Cell> way;
                for (Cell at = to; at != from; at = previous[at.x][at.y]) {
                    way.insert(way.begin(), at);
                }
                return way;
            }
            const Cell next[] = {{c.x + 1, c.y}, {c.x - 1, c.y}, {c.x, c.y + 1}, {c.x, c.y - 1}};
            const bool open[] = {
                c.x < cells - 1 && !rightWall[c.x][c.y], c.x > 0 && !rightWall[c.x - 1][c.y],
                c.y < cells - 1 && !bottomWall[c.x][c.y], c.y > 0 && !bottomWall[c.x][c.y - 1]};
            for (int i = 0; i < 4; ++i) {
                if (open[i] && !seen[next[i].x][next[i].y]) {
                    seen[next[i].x][next[i].y] = true;
                    previous[next[i].x][next[i].y] = c;
                    queue.push_back(next[i]);
                }
            }
        }
        return {};
    }
};

BoardView readBoard(const Frame& frame) {
    BoardView view;
    view.originX = int(frame.width) / 2 - tuning::boardSize / 2;
    view.originY = int(frame.height) / 2 - tuning::boardSize / 2;
    const auto wallAt = [&](int x, int y) {
        for (int d = -2; d <= 2; ++d) {
            if (isWall(frame.at(x + d, y)) && isWall(frame.at(x, y + d))) {
                return true;
            }
        }
        return false;
    };
    for (int cx = 0; cx < cells; ++cx) {
        for (int cy = 0; cy < cells; ++cy) {
            int right = 0;
            int bottom = 0;
            for (int t = 10; t <= 50; t += 4) {
                right +=
                    wallAt(view.originX + (cx + 1) * cellSize, view.originY + cy * cellSize + t);
                bottom +=
                    wallAt(view.originX + cx * cellSize + t, view.originY + (cy + 1) * cellSize);
            }
            view.rightWall[cx][cy] = cx == cells - 1 || right >= 6;
            view.bottomWall[cx][cy] = cy == cells - 1 || bottom >= 6;
        }
    }
    std::array<double, 5> sumX{}, sumY{};
    std::array<int, 5> count{};
    for (int y = -20; y < tuning::boardSize + 20; ++y) {
        for (int x = -20; x < tuning::boardSize + 20; ++x) {
            const Rgb c = frame.at(view.originX + x, view.originY + y);
            if (c.saturation() < 0.2) {
                continue;
            }
            for (int number = 1; number <= 4; ++number) {
                if (isTankShade(c, number)) {
                    sumX[number] += x;
                    sumY[number] += y;
                    ++count[number];
                }
            }
            const int cx = x / cellSize;
            const int cy = y / cellSize;
            const int inX = x % cellSize;
            const int inY = y % cellSize;
            if (x >= 0 && y >= 0 && cx < cells && cy < cells && inX >= 6 && inX < 54 && inY >= 6 &&
                inY < 54 && isHalo(c)) {
                ++view.haloCount[cx][cy];
            }
        }
    }
    for (int number = 1; number <= 4; ++number) {
        if (count[number] >= 40) {
            view.tanks[number] = Vec{sumX[number] / count[number], sumY[number] / count[number]};
        }
    }
    return view;
}

// Height of the black bands the end of a round draws at the window's top.
int bandHeight(const Frame& frame) {
    int height = 0;
    while (height < int(frame.height) / 2) {
        const Rgb a = frame.at(4, height);
        const Rgb b = frame.at(int(frame.width) - 5, height);
        if (a.max() > 8 || b.max() > 8) {
            break;
        }
        ++height;
    }
    return height;
}

void describe(const BoardView& board, const Frame& frame, std::ostream& out) {
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            out << (board.bottomWall[x][y] ? "_" : " ") << (board.rightWall[x][y] ? "|" : " ");
        }
        out << "   ";
        for (int x = 0; x < cells; ++x) {
            out << ' ' << std::setw(4) << board.haloCount[x][y];
        }
        out << '\n';
    }
    for (int number = 1; number <= 4; ++number) {
        if (board.tanks[number]) {
            out << "tank " << number << " at " << board.tanks[number]->x << ", "
                << board.tanks[number]->y << ", glow "
                << board.glowAround(*board.tanks[number], frame) << '\n';
        }
    }
    for (const Cell& c : board.powerups()) {
        out << "powerup in " << c.x << ", " << c.y << '\n';
    }
    out << "bands " << bandHeight(frame) << '\n';
}

void describeBriefly(const BoardView& board, std::ostream& out) {
    for (int number = 1; number <= 4; ++number) {
        if (board.tanks[number]) {
            out << " tank" << number << " (" << board.tanks[number]->x << ","
                << board.tanks[number]->y << ")";
        }
    }
    for (const Cell& c : board.powerups()) {
        out << " powerup (" << c.x << "," << c.y << ")";
    }
    out << std::endl;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Drives one tank, learning its heading from how it moves.
class Driver {
public:
    Driver(const GameWindow& window, int number) : window(window), number(number) {}

    // One step toward `target`; returns the tank's new place, if seen.
    std::optional<Vec> stepToward(Vec from, Vec target) {
        const Keys& keys = playerKeys[number];
        if (std::getenv("BRAKMOOR_PILOT_DEBUG") != nullptr) {
            std::cerr << "  tank " << number << " (" << from.x << "," << from.y << ") to ("
                      << target.x << "," << target.y << ")";
            if (headingKnown) {
                std::cerr << " heading " << heading;
            }
            std::cerr << std::endl;
        }
        if (!headingKnown) {
            return probe(from);
        }
        const double turn = normalised(degrees(target - from) - heading);
        if (std::fabs(turn) > 6) {
            hold(turn > 0 ? keys.right : keys.left, std::fabs(turn) / turnPerSecond);
            heading = normalised(heading + turn);
        }
        // Short legs: each ends with a look at where the tank really is.
        const double distance = std::min(length(target - from), 40.0);
        hold(keys.forward, distance / drivePerSecond);
        pause(0.05);
        const std::optional<Vec> now = look();
        if (now) {
            const Vec moved = *now - from;
            if (length(moved) >= std::max(6.0, 0.7 * distance)) {
                heading = degrees(moved);
            } else if (length(moved) < 3) {
                ++stuck;
                if (stuck >= 2) {
                    // Against a wall end: back off and look afresh.
                    hold(keys.back, 0.15);
                    headingKnown = false;
                    stuck = 0;
                }
            }
        }
        return now;
    }

    std::optional<Vec> look() const {
        const std::optional<Frame> frame = window.capture();
        if (!frame) {
            return std::nullopt;
        }
        return readBoard(*frame).tanks[number];
    }

private:
    // Drives a little forward (or back, when a wall is in front) to see
    // which way the tank points.
    std::optional<Vec> probe(Vec from) {
        const Keys& keys = playerKeys[number];
        const struct {
            const char* key;
            double sign;
        } tries[] = {{keys.forward, 1}, {keys.back, -1}};
        for (const auto& attempt : tries) {
            hold(attempt.key, 0.15);
            pause(0.05);
            const std::optional<Vec> now = look();
            if (!now) {
                return now;
            }
            const Vec moved = *now - from;
            if (length(moved) >= 8) {
                heading = degrees({moved.x * attempt.sign, moved.y * attempt.sign});
                headingKnown = true;
                return now;
            }
            from = *now;
        }
        hold(keys.right, 90 / turnPerSecond);
        return look();
    }

    const GameWindow& window;
    int number;
    double heading = 0;
    bool headingKnown = false;
    int stuck = 0;
};

int driveToPowerup(const GameWindow& window, const std::string& out, double seconds) {
    const Clock::time_point start = Clock::now();
    std::optional<int> chosen;
    std::optional<Driver> driver;
    std::optional<Vec> lastSeen;
    std::vector<Cell> seenBefore;
    // Cells where a powerup has landed and is still thought to lie.
    std::vector<Cell> known;
    while (secondsSince(start) < seconds) {
        const std::optional<Frame> frame = window.capture();
        if (!frame) {
            std::cerr << "pilot: cannot read the window" << std::endl;
            return 1;
        }
        const BoardView board = readBoard(*frame);
        if (std::getenv("BRAKMOOR_PILOT_DEBUG") != nullptr) {
            std::cerr << secondsSince(start) << " s:";
            describeBriefly(board, std::cerr);
        }
        if (const char* keep = std::getenv("BRAKMOOR_PILOT_FRAMES")) {
            static int kept = 0;
            frame->save(std::string(keep) + "/" + std::to_string(kept++) + ".png");
        }
        // A powerup counts once it has been seen in the same cell twice: a
        // falling one passes over other cells.
        const std::vector<Cell> now = board.powerups();
        for (const Cell& c : now) {
            const bool twice =
                std::find(seenBefore.begin(), seenBefore.end(), c) != seenBefore.end();
            if (twice && std::find(known.begin(), known.end(), c) == known.end()) {
                known.push_back(c);
            }
        }
        seenBefore = now;
        known.erase(std::remove_if(known.begin(), known.end(),
                                   [&](const Cell& c) {
                                       return board.haloCount[c.x][c.y] < 40 &&
                                              !board.tankNear(board.cellCentre(c), 40);
                                   }),
                    known.end());

        // Powerups are drawn over the tanks: a tank seen on a powerup's
        // place has taken it, and glows from the next frame on.
        if (chosen && board.tanks[*chosen]) {
            const Vec tank = *board.tanks[*chosen];
            for (const Cell& c : known) {
                if (length(tank - board.cellCentre(c)) >= 20) {
                    continue;
                }
                pause(0.2);
                const std::optional<Frame> shot = window.capture();
                if (!shot) {
                    return 1;
                }
                // Seen glowing in the picture itself, or not taken after all.
                const BoardView seen = readBoard(*shot);
                if (!seen.tanks[*chosen] || seen.glowAround(*seen.tanks[*chosen], *shot) < 150) {
                    break;
                }
                if (!shot->save(out)) {
                    return 1;
                }
                std::cout << "pilot: tank " << *chosen << " took a powerup (" << secondsSince(start)
                          << " s)" << std::endl;
                return 0;
            }
        }

        // The tank with the shortest way to a powerup drives; once chosen it
        // keeps driving, since it has learnt its heading, to whichever
        // powerup is nearest to it.
        std::optional<Cell> target;
        std::optional<std::size_t> shortest;
        for (int number = 1; number <= 4; ++number) {
            const std::optional<Vec> place = chosen && number == *chosen && !board.tanks[number]
                                                 ? lastSeen
                                                 : board.tanks[number];
            if (!place || (chosen && number != *chosen)) {
                continue;
            }
            const Cell from = BoardView::cellOf(*place);
            for (const Cell& c : known) {
                const std::vector<Cell> way = board.path(from, c);
                if ((way.empty() && from != c) || (shortest && way.size() >= *shortest)) {
                    continue;
                }
                shortest = way.size();
                target = c;
                chosen = number;
            }
        }
        if (!chosen || !target) {
            pause(0.2);
            continue;
        }
        if (board.tanks[*chosen]) {
            lastSeen = board.tanks[*chosen];
        }
        if (!lastSeen) {
            pause(0.2);
            continue;
        }
        if (!driver) {
            driver.emplace(window, *chosen);
        }
        // Hidden under a powerup the tank is not seen: it drives on from
        // where it was last seen.
        const Vec tank = *lastSeen;
        const Cell here = BoardView::cellOf(tank);
        const std::vector<Cell> way = board.path(here, *target);
        Vec aim = board.cellCentre(*target);
        if (!way.empty()) {
            // Through the middle of each cell: off the line between this
            // cell's middle and the next, first back to the middle.
            const Vec centre = board.cellCentre(here);
            const Vec next = board.cellCentre(way.front());
            const bool alongX = way.front().y == here.y;
            const double off = alongX ? std::fabs(tank.y - centre.y) : std::fabs(tank.x - centre.x);
            aim = off > 9 ? centre : next;
        }
        if (const std::optional<Vec> moved = driver->stepToward(tank, aim)) {
            lastSeen = moved;
        }
    }
    std::cerr << "pilot: no tank reached a powerup in " << seconds << " s" << std::endl;
    return 1;
}

int fightToTheEnd(const GameWindow& window, const std::string& out, double seconds) {
    const Clock::time_point start = Clock::now();
    std::optional<Clock::time_point> bandsFull;
    int round = 0;
    while (secondsSince(start) < seconds) {
        const std::optional<Frame> frame = window.capture();
        if (!frame) {
            std::cerr << "pilot: cannot read the window" << std::endl;
            return 1;
        }
        // The bands grow to 130 px in under a second, stay while the result
        // slides in from the side, then close over the screen: the result
        // is in place a little before they start to close.
        const int band = bandHeight(*frame);
        if (band >= 128) {
            if (!bandsFull) {
                bandsFull = Clock::now();
            }
            if (secondsSince(*bandsFull) >= 0.75) {
                if (band > 140) {
                    std::cerr << "pilot: the bands were already closing" << std::endl;
                    return 1;
                }
                std::cout << "pilot: the round is over (" << secondsSince(start) << " s)"
                          << std::endl;
                return frame->save(out) ? 0 : 1;
            }
            pause(0.02);
            continue;
        }
        if (band > 0) {
            pause(0.02);
            continue;
        }
        // The tanks turn a little and fire; the bullets rebound through the
        // maze. The first tank standing holds its fire, so that it usually
        // outlives the others and the banner names a winner.
        const BoardView board = readBoard(*frame);
        std::vector<int> standing;
        for (int number = 1; number <= 4; ++number) {
            if (board.tanks[number]) {
                standing.push_back(number);
            }
        }
        for (int number : standing) {
            if (number == standing.front()) {
                continue;
            }
            hold(round % 3 == 0 ? playerKeys[number].right : playerKeys[number].forward, 0.12);
            tap(playerKeys[number].fire);
        }
        ++round;
    }
    std::cerr << "pilot: the round was not decided in " << seconds << " s" << std::endl;
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    if (args.size() < 3 || args.size() > 4) {
        std::cerr << "usage: brakmoor_pilot snap|powerup|round-over WINDOW OUT.png [SECONDS]\n"
                     "       brakmoor_pilot read - PICTURE.png"
                  << std::endl;
        return 2;
    }
    if (args[0] == "read") {
        // What the pilot makes of a saved picture (WINDOW is not used).
        sf::Image image;
        if (!image.loadFromFile(args[2])) {
            return 1;
        }
        Frame frame(image.getSize().x, image.getSize().y);
        for (unsigned y = 0; y < frame.height; ++y) {
            for (unsigned x = 0; x < frame.width; ++x) {
                const sf::Color c = image.getPixel(x, y);
                frame.set(x, y, {c.r, c.g, c.b});
            }
        }
        describe(readBoard(frame), frame, std::cout);
        return 0;
    }
    const GameWindow window(std::strtoul(args[1].c_str(), nullptr, 0));
    if (!window.open()) {
        std::cerr << "pilot: no display" << std::endl;
        return 1;
    }
    const double seconds = args.size() == 4 ? std::atof(args[3].c_str()) : 120.0;
    if (args[0] == "snap") {
        const std::optional<Frame> frame = window.capture();
        return frame && frame->save(args[2]) ? 0 : 1;
    }
    if (args[0] == "powerup") {
        return driveToPowerup(window, args[2], seconds);
    }
    if (args[0] == "round-over") {
        return fightToTheEnd(window, args[2], seconds);
    }
    std::cerr << "pilot: unknown command " << args[0] << std::endl;
    return 2;
}
