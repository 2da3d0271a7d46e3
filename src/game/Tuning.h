#pragma once

#include <SFML/Graphics/Color.hpp>

// The numbers that tune round play. Tick counts are fixed 1/60 s updates,
// lengths are board pixels, angles are degrees.
namespace tuning {

// Board
constexpr int boardCells = 10;
constexpr int cellSize = 60;
constexpr int boardSize = boardCells * cellSize;

// Wall tests
constexpr float tankWallThickness = 4.0f;
constexpr float bulletWallThickness = 2.0f;
// Half the tank's 30 px box: keeps the tank on the board.
constexpr double tankMargin = 15.0;

// Maze: extra openings of each orientation after carving, base + rand() % range.
constexpr int extraOpeningsBase = 4;
constexpr int extraOpeningsRange = 4;

// Tank
constexpr float tankBoxSize = 30.0f;
constexpr float tankHitBoxSize = 20.0f;
constexpr float tankHitBoxInset = 4.0f;
constexpr float tankSpeed = 2.0f;
constexpr float tankTurnSpeed = 4.0f;
constexpr float tankBulletSpeed = 4.9f;
constexpr double slideStep = 0.1;
constexpr int startCooldown = 30;
constexpr int fireCooldown = 10;
constexpr float fireRecoil = 20.0f;
constexpr float recoilDecay = 0.5f;
constexpr double muzzleDistance = 10.0;
constexpr double basicMuzzleRaise = 6.0;
constexpr double largeMuzzleAngleOffset = 4.0;
constexpr float largeBulletSpeedDivisor = 3.0f;
constexpr float fireShakeMagnitude = 1.0f;
constexpr float fireShakeFrames = 30.0f;
constexpr float deathShakeMagnitude = 10.0f;
constexpr float deathShakeFrames = 30.0f;
constexpr float tankSpriteScale = 0.7f;
// The hull's pivot lies this fraction of half the sprite width from its left edge.
constexpr float tankPivotFactor = 0.8f;

// Bullets
constexpr float bulletBoxSize = 10.0f;
constexpr float largeBulletBoxSize = 20.0f;
constexpr int bulletLifetime = 450;
constexpr int bulletArmTime = 5;
constexpr int largeBulletArmTime = 30;
constexpr int largeBulletFuse = 180;
// The fuse ticks audibly on even values below this.
constexpr int fuseTickingBelow = 6;
constexpr int fragmentCount = 15;
constexpr int fragmentAngleStep = 24;
constexpr float fragmentSpeed = 5.0f;
constexpr int fragmentLifetimeBase = 90;
constexpr int fragmentLifetimeRange = 60;
constexpr float burstShakeMagnitude = 30.0f;
constexpr float burstShakeFrames = 45.0f;
constexpr float bulletSpriteScale = 0.6f;
constexpr float largeBulletSpriteScale = 1.0f;

// Lights
constexpr int lightFadeStep = 4;
const sf::Color muzzleFlashColour(200, 200, 200, 30);
constexpr int muzzleFlashFalloff = 5;
constexpr int deathFlashFalloff = 45;
const sf::Color tankLightColour(150, 150, 150, 30);
constexpr int tankLightFalloff = 8;

// Powerups
constexpr int powerupTypes = 3;
constexpr int powerupDuration = 330;
constexpr float speedBoost = 2.0f;
constexpr float turnSpeedBoost = 2.5f;
constexpr float bulletSpeedBoost = 2.0f;
constexpr int rapidFireCooldownCap = 7;
constexpr float powerupBoxInset = 22.0f;
constexpr float powerupBoxSize = 16.0f;
constexpr int powerupDropStart = 1000;
constexpr double powerupDropFactor = 0.8;
constexpr int powerupBeamWidth = 60;
constexpr double powerupBeamFactor = 0.9;
constexpr float powerupBeamTop = -970.0f;
constexpr int powerupIconLayers = 5;

// Round
constexpr int firstDropBase = 350;
constexpr int firstDropRange = 100;
constexpr int laterDropBase = 450;
constexpr int laterDropRange = 400;
constexpr int spawnMinDistanceSquared = 14;
constexpr int graceTicks = 90;
constexpr int bannerHoldTicks = 120;
constexpr int curtainGapFastStart = 130;
constexpr int curtainGapSlowStart = 230;
constexpr double curtainGapFastFactor = 0.95;
constexpr double curtainGapSlowFactor = 0.85;
constexpr int handOverGap = 11;
constexpr double cameraZoomStart = 2.0;
constexpr double cameraZoomFactor = 0.95;
constexpr double bannerOffsetStart = 1000.0;
constexpr double bannerOffsetFactor = 0.945;
constexpr int bannerBandSpan = 360;
constexpr unsigned bannerTextSize = 48;

} // namespace tuning
