/*
 * Runs one tank: its input, movement, gun, hits, pick-ups, drawing and saved state. update turns
 * the seat's input into key flags, then updateHeld works through the tick in a fixed order: turn
 * and drive, count down, tick the effect, fire, drop a spent effect, test for bullets, pick up.
 * Effects act by changing the tank's own fields, such as speed, autoFire and cooldown, which the
 * driving and firing code then reads. Drawing queues layers in a shared batch and flushes it
 * before anything that is drawn straight to the target.
 */
#include "game/Player.h"

#include "app/AppState.h"
#include "app/Colours.h"
#include "app/SpriteBatch.h"
#include "assets/Resources.h"
#include "game/Board.h"
#include "game/Bullet.h"
#include "game/GameMaths.h"
#include "game/PowerupEntity.h"
#include "game/Round.h"
#include "game/StateCoding.h"
#include "game/TankAtlas.h"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

const std::array<const char*, 5> playerColourNames = {"", "Red", "Green", "Blue", "Purple"};

namespace {

double sign(double value) {
    return value > 0 ? 1.0 : value < 0 ? -1.0 : 0.0;
}

// The tank is drawn as a stack of layers, each lifted a pixel above the one
// below: hull layers 0 (drawn twice) to 3, turret layers 4 to 6 on top.
const double glowLifts[] = {-2.0, 0.0, 2.0, 4.0};
const double layerStep = 1.0;
const int lastHullLayer = 3;
const int firstTurretLayer = 4;
const int lastTurretLayer = 6;
// The turret sits this far above the hull's base.
const double turretLift = 4.0;
// The player's number on top of the tank when marks are on: upright
// whatever the heading, light with a dark rim to read on any colour.
const unsigned markSize = 20;
const float markOutline = 2.5f;
const sf::Color markFill(255, 255, 255);
const sf::Color markRim(20, 20, 20);

} // namespace

Player::Player(sf::Vector2i cell, int number, double angle)
    : GameObject(ObjectKind::Player), colour(playerColour(number)), number(number),
      x(tuning::cellSize * cell.x + tuning::cellSize / 2),
      y(tuning::cellSize * cell.y + tuning::cellSize / 2), angle(angle) {
    // This is the movement size; updateHeld shrinks the box for the hit and pick-up tests and then
    // restores it.
    bounds = {0.0f, 0.0f, tuning::tankBoxSize, tuning::tankBoxSize};
}

Player::Player()
    : GameObject(ObjectKind::Player), colour(sf::Color::Black), number(0), x(tuning::cellSize / 2),
      y(tuning::cellSize / 2), angle(90) {
    bounds = {0.0f, 0.0f, tuning::tankBoxSize, tuning::tankBoxSize};
}

Player::~Player() = default;

void Player::equipPowerup(std::unique_ptr<Powerup> newPowerup) {
    // The effect writes to the tank through this pointer, so it has to be set before apply().
    newPowerup->player = this;
    newPowerup->apply();
    powerup = std::move(newPowerup);
}

void Player::update() {
    leftHeld = input.holds(TankControl::Left);
    rightHeld = input.holds(TankControl::Right);
    forwardHeld = input.holds(TankControl::Forward);
    backHeld = input.holds(TankControl::Back);
    // A press pulls the trigger even if the key went up again before this
    // tick (a quick tap, or a backlog of events after a stall): the update
    // then acts as if it were still down, once.
    const bool fireDown = input.holds(TankControl::Fire);
    const bool tapReleased = input.firePressed && !fireDown;
    // With the key still down and no new press, neither branch runs and fireHeld keeps its value:
    // false after a single shot, true under rapid fire or while a press still waits for the
    // cooldown.
    if (input.firePressed) {
        fireHeld = true;
    } else if (!fireDown) {
        fireHeld = false;
    }
    input.firePressed = false;
    updateHeld();
    // A quick tap counts for this one update only. If the gun was still cooling down, the tap is
    // spent without a shot instead of waiting for the gun to be ready.
    if (tapReleased) {
        fireHeld = false;
    }
}

void Player::updateHeld() {
    // Flashes and the tank's light use the cell the tank started the tick in.
    const sf::Vector2i cell = cellOf(x, y);

    // fmod leaves a value between -360 and 360, so adding 360 keeps the angle positive and stops
    // it growing as the tank goes on turning: 725 becomes 365 and -10 becomes 350, both the same
    // heading as before.
    angle = std::fmod(angle, 360.0) + 360.0;
    if (leftHeld) {
        angle -= turnSpeed;
    }
    if (rightHeld) {
        angle += turnSpeed;
    }
    drive();

    // The order of these steps matters. The effect ticks after the countdown, so the rapid-fire
    // cap applies to the value tested below, and before the shot, so the large-bullet effect sees
    // the trigger before fire() clears it.
    if (cooldown > 0) {
        --cooldown;
    }
    if (powerup) {
        powerup->tick();
    }
    if (fireHeld && cooldown == 0) {
        fire(cell);
    }
    // Removal waits until after the shot, so an effect in its last tick still shapes that shot. It
    // also comes before the pick-up test, so a tank whose effect has just ended can take a new
    // powerup in the same tick.
    if (powerup && !powerup->active) {
        powerup->remove();
        powerup.reset();
    }
    // This also runs in the tick of the shot, so the turret is first drawn with a recoil already
    // reduced once.
    recoil *= tuning::recoilDecay;

    // Hit and pick-up tests use a smaller box than movement.
    bounds = {static_cast<float>(x - tuning::tankMargin + tuning::tankHitBoxInset),
              static_cast<float>(y - tuning::tankMargin + tuning::tankHitBoxInset),
              tuning::tankHitBoxSize, tuning::tankHitBoxSize};
    // A destroyed tank stops here: it picks nothing up and its light is left as it was.
    if (hitByBullet(cell)) {
        return;
    }
    pickUpPowerup();
    // The light needs `scene`, which the caller sets only after construction, so the constructor
    // cannot make it.
    if (!light) {
        light = std::make_unique<Light>(tuning::tankLightColour, cell.x, cell.y,
                                        tuning::tankLightFalloff);
        light->scene = scene;
    }
    light->cellX = cell.x;
    light->cellY = cell.y;
    // Back to the movement size, which drive() passes to tankBlocked in the next tick.
    bounds.width = tuning::tankBoxSize;
    bounds.height = tuning::tankBoxSize;
}

void Player::drive() {
    double dx = 0.0;
    double dy = 0.0;
    const double heading = toRadians(angle);
    if (forwardHeld) {
        dx = gamemaths::cos(heading) * speed;
        dy = gamemaths::sin(heading) * speed;
    }
    // Subtracting from what forward has set makes the two keys cancel out when both are held.
    if (backHeld) {
        dx -= gamemaths::cos(heading) * speed;
        dy -= gamemaths::sin(heading) * speed;
    }
    // Cut back whichever component is blocked, x first, so that a tank
    // pressed against a wall at an angle slides along it.
    const WallGrid& walls = scene->wallGrid();
    while (tankBlocked(bounds, walls, x + dx, y)) {
        dx -= sign(dx) * tuning::slideStep;
    }
    // y is tested with dx already cut back, so when this loop ends the exact position the tank
    // moves to has been found free.
    while (tankBlocked(bounds, walls, x + dx, y + dy)) {
        dy -= sign(dy) * tuning::slideStep;
    }
    x += dx;
    y += dy;
}

void Player::fire(sf::Vector2i cell) {
    // Without rapid fire the key has to be pressed again for the next shot.
    fireHeld = autoFire;
    recoil = tuning::fireRecoil;
    addObject(std::make_unique<Light>(tuning::muzzleFlashColour, cell.x, cell.y,
                                      tuning::muzzleFlashFalloff));
    const sf::Vector2<double> muzzle = muzzlePosition(x, y, angle, largeShots);
    // Drawn before the branch, so a shot takes one number from the scene here whichever kind of
    // bullet it fires.
    const int spreadDraw = scene->drawRandom();
    if (largeShots) {
        addObject(std::make_unique<LargeBullet>(
            muzzle.x, muzzle.y, angle, bulletSpeed / tuning::largeBulletSpeedDivisor, spreadDraw));
    } else {
        addObject(std::make_unique<Bullet>(muzzle.x, muzzle.y, angle, bulletSpeed, spreadDraw));
    }
    scene->startShake(tuning::fireShakeMagnitude, tuning::fireShakeFrames);
    scene->playSound("tank/bullet");
    // updateHeld counts down before it tests the trigger, so a cooldown of 3 reads 2, 1, 0 in the
    // following ticks and allows the next shot in the third.
    cooldown = tuning::fireCooldown;
}

bool Player::hitByBullet(sf::Vector2i cell) {
    // Only the first bullet in list order counts, armed or not.
    auto* bullet = static_cast<Bullet*>(findColliding(ObjectKind::Bullet));
    if (bullet == nullptr || bullet->armTime > 0) {
        return false;
    }
    // A large bullet stays in the list with its fuse cut to 1, while an ordinary one is removed at
    // once. Both are found under ObjectKind::Bullet, so the cast is what tells them apart.
    if (auto* large = dynamic_cast<LargeBullet*>(bullet)) {
        large->fuse = 1;
    } else {
        removeObject(bullet);
    }
    markDead();
    scene->startShake(tuning::deathShakeMagnitude, tuning::deathShakeFrames);
    // In the player's colour wherever the round is shown, whatever palette
    // each screen uses.
    auto flash =
        std::make_unique<Light>(sf::Color::Black, cell.x, cell.y, tuning::deathFlashFalloff);
    flash->tintOf = number;
    addObject(std::move(flash));
    scene->playSound("tank/dead");
    return true;
}

void Player::pickUpPowerup() {
    auto* found = static_cast<PowerupEntity*>(findColliding(ObjectKind::PowerupEntity));
    // A tank that already carries an effect leaves the powerup lying on the board.
    if (found == nullptr || powerup) {
        return;
    }
    // equipPowerup does not set this. The glow colour in drawBatched and the type reported by
    // carried() come from it, so it has to match the effect being equipped.
    lastPowerupType = found->type;
    equipPowerup(makePowerup(found->type));
    removeObject(found);
    scene->playSound("tank/powerup");
}

std::optional<CarriedPowerup> Player::carried() const {
    if (!powerup || dead) {
        return std::nullopt;
    }
    return CarriedPowerup{lastPowerupType, powerup->timeLeft()};
}

void Player::draw(sf::RenderTarget& target) {
    // A batch used for this tank alone lets single drawing share the batched code; the flush puts
    // out whatever is still queued at the end.
    SpriteBatch alone;
    drawBatched(target, alone);
    alone.flush(target);
}

void Player::drawBatched(sf::RenderTarget& target, SpriteBatch& batch) {
    if (light) {
        // The light goes straight to the target, so everything queued earlier has to be drawn
        // first or it would end up on top of the light.
        batch.flush(target);
        light->draw(target);
    }
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    const auto prepare = [this](sf::Sprite& sprite) {
        const sf::FloatRect local = sprite.getLocalBounds();
        // The origin is the point the picture turns about. A tankPivotFactor of 1 would be its
        // middle; another value moves the pivot along the picture's width, which lies along the
        // heading.
        sprite.setOrigin(tuning::tankPivotFactor * local.width / 2.0f, local.height / 2.0f);
        sprite.setScale(tuning::tankSpriteScale, tuning::tankSpriteScale);
        sprite.setRotation(static_cast<float>(angle));
    };

    if (powerup) {
        sf::Sprite glow(Resources::getTexture("tank0/powered"));
        prepare(glow);
        glow.setColor(powerupColour(lastPowerupType));
        for (double lift : glowLifts) {
            // y grows downwards, so a lift is subtracted: -2 puts the first glow at y + 2 and 4
            // puts the last at y - 4.
            glow.setPosition(px, static_cast<float>(y - lift));
            batch.add(target, glow);
        }
    }

    // Each layer is placed by a sprite of its own picture; the atlas, when
    // in use, gives its texels.
    const TankAtlas& atlas = tankAtlas();
    const auto queueLayer = [&](sf::Sprite& sprite, int layer) {
        sprite.setTexture(atlas.picture(layer));
        if (atlas.usable()) {
            const sf::FloatRect local = sprite.getLocalBounds();
            batch.add(target, sprite.getTransform(), {local.width, local.height}, atlas.texture(),
                      &atlas.shader(), atlas.cell(layer), sprite.getColor());
        } else {
            batch.add(target, sprite);
        }
    };

    // Layers stacked a pixel apart give the tank its height. Later layers keep
    // the first layer's texture rectangle.
    sf::Sprite body(atlas.picture(0));
    prepare(body);
    body.setColor(colour);
    body.setPosition(px, py);
    queueLayer(body, 0);
    body.setPosition(px, static_cast<float>(y - layerStep));
    queueLayer(body, 0);
    for (int layer = 1; layer <= lastHullLayer; ++layer) {
        // Layer 0 already fills y and y - 1, so layer 1 goes to y - 2 and layer 3 to y - 4.
        body.setPosition(px, static_cast<float>(y - layerStep - layer * layerStep));
        queueLayer(body, layer);
    }

    const double heading = toRadians(angle);
    // Recoil moves the turret against the heading: at heading 0 a recoil of 3 shifts it 3 to the
    // left. At rest its layers lie at y - 4, y - 5 and y - 6, the lowest level with the top of the
    // hull.
    const double turretX = x - recoil * std::cos(heading);
    const double turretY = y - recoil * std::sin(heading) - turretLift;
    sf::Sprite turret(atlas.picture(firstTurretLayer));
    prepare(turret);
    turret.setColor(colour);
    for (int layer = firstTurretLayer; layer <= lastTurretLayer; ++layer) {
        turret.setPosition(static_cast<float>(turretX),
                           static_cast<float>(turretY - (layer - firstTurretLayer) * layerStep));
        queueLayer(turret, layer);
    }

    if (powerup) {
        // The effect draws to the target directly, so the tank's queued layers must be out first
        // to lie beneath it.
        batch.flush(target);
        powerup->draw(target);
    }
    // The preview tank's number 0 gets no mark. The mark is centred on the topmost turret layer
    // and so follows the recoil.
    if (app.tankMarks && number >= 1) {
        batch.flush(target);
        drawMark(target, static_cast<float>(turretX),
                 static_cast<float>(turretY - (lastTurretLayer - firstTurretLayer) * layerStep));
    }
}

void Player::drawMark(sf::RenderTarget& target, float centreX, float centreY) const {
    sf::Text mark(std::to_string(number), Resources::getFont("clean"), markSize);
    mark.setFillColor(markFill);
    mark.setOutlineColor(markRim);
    mark.setOutlineThickness(markOutline);
    const sf::FloatRect box = mark.getLocalBounds();
    // A text's local bounds need not begin at 0, so left and top are part of the origin; without
    // them the digit would sit off centre.
    mark.setOrigin(box.left + box.width / 2, box.top + box.height / 2);
    mark.setPosition(std::round(centreX), std::round(centreY));
    target.draw(mark);
}

// load() reads the values back by position, so a value added, dropped or moved here needs the same
// change there. The colour is not written, as load() derives it from the number.
void Player::save(StateWriter& out) const {
    saveCommon(out);
    out.field("tank.number");
    out.i32(number);
    out.field("tank.position");
    out.f64(x);
    out.f64(y);
    out.f64(angle);
    out.field("tank.speeds");
    out.f32(speed);
    out.f32(turnSpeed);
    out.f32(bulletSpeed);
    out.f32(recoil);
    out.field("tank.controls");
    out.u8(input.held);
    out.boolean(input.firePressed);
    out.boolean(forwardHeld);
    out.boolean(backHeld);
    out.boolean(leftHeld);
    out.boolean(rightHeld);
    out.boolean(fireHeld);
    out.field("tank.gun");
    out.i32(cooldown);
    out.boolean(autoFire);
    out.boolean(largeShots);
    out.i32(lastPowerupType);
    out.field("tank.powerup");
    // The flag goes first so that load() knows whether an effect follows; the light below works
    // the same way.
    out.boolean(powerup != nullptr);
    if (powerup) {
        powerup->save(out);
    }
    out.field("tank.light");
    out.boolean(light != nullptr);
    if (light) {
        light->save(out);
    }
}

std::unique_ptr<Player> Player::load(StateReader& in) {
    // The cell and number passed here only satisfy the constructor; the values read below replace
    // them.
    auto tank = std::make_unique<Player>(sf::Vector2i(0, 0), 1);
    tank->loadCommon(in);
    tank->number = in.within(1, 4);
    tank->colour = playerColour(tank->number);
    tank->x = in.f64();
    tank->y = in.f64();
    tank->angle = in.f64();
    tank->speed = in.f32();
    tank->turnSpeed = in.f32();
    tank->bulletSpeed = in.f32();
    tank->recoil = in.f32();
    tank->input.held = in.u8();
    tank->input.firePressed = in.boolean();
    tank->forwardHeld = in.boolean();
    tank->backHeld = in.boolean();
    tank->leftHeld = in.boolean();
    tank->rightHeld = in.boolean();
    tank->fireHeld = in.boolean();
    tank->cooldown = in.i32();
    tank->autoFire = in.boolean();
    tank->largeShots = in.boolean();
    tank->lastPowerupType = in.within(0, tuning::powerupTypes - 1);
    if (in.boolean()) {
        // Set directly and not through equipPowerup: the saved speeds and flags already include
        // the effect, so apply() would add a speed boost twice and remove() would take only one
        // off again.
        tank->powerup = Powerup::load(in);
        tank->powerup->player = tank.get();
    }
    if (in.boolean()) {
        tank->light = Light::load(in);
    }
    return tank;
}
