#pragma once

#include "game/GameObject.h"

#include <memory>

// A powerup lying on the board: it drops in from above its cell in a light
// beam, then spins there until a tank without an effect drives over it.
class PowerupEntity : public GameObject {
public:
    PowerupEntity(int type, int cellX, int cellY);

    void update() override;
    void draw(sf::RenderTarget& target) override;
    void save(StateWriter& out) const override;
    static std::unique_ptr<PowerupEntity> load(StateReader& in);

    int cellX;
    int cellY;
    // How far above its cell the icon is drawn.
    int dropOffset;
    int beamWidth;
    int type;
    // Ticks since the drop; also the icon's rotation in degrees.
    float age = 0.0f;
};
