/*
 * Checks how game objects search, extend and mark the round's object list, whose order decides
 * which of several overlapping objects is found. Minimal objects with a fixed kind and box are
 * appended at the back through the fixture, and the tests then call the base class's own methods
 * on them. Additions go to the front, while removal sets a flag and leaves the object listed.
 */
#include "game/GameObject.h"
#include "scenes/GameScene.h"
#include "support/GameTestSupport.h"

#include <gtest/gtest.h>

namespace {

class Probe : public GameObject {
public:
    Probe(ObjectKind kind, sf::FloatRect box) : GameObject(kind) { bounds = box; }
    void update() override {}
    void draw(sf::RenderTarget&) override {}
    void save(StateWriter&) const override {}
};

struct ListFixture : ::testing::Test {
    testsupport::TestRound scene;
    // Appends behind everything listed so far and links the object to the simulation. The list
    // owns the object; the returned pointer only observes it.
    GameObject* append(ObjectKind kind, sf::FloatRect box) {
        scene.sim.list(std::make_unique<Probe>(kind, box));
        scene.sim.objects.back()->scene = &scene.sim;
        return scene.sim.objects.back().get();
    }
};

} // namespace

TEST_F(ListFixture, FindCollidingReturnsTheFirstOverlapFromTheFront) {
    GameObject* seeker = append(ObjectKind::Player, {0, 0, 30, 30});
    append(ObjectKind::Bullet, {100, 100, 10, 10}); // too far
    append(ObjectKind::Light, {5, 5, 10, 10});      // wrong kind
    GameObject* first = append(ObjectKind::Bullet, {20, 20, 10, 10});
    append(ObjectKind::Bullet, {5, 5, 10, 10}); // overlaps too, but behind

    EXPECT_EQ(seeker->findColliding(ObjectKind::Bullet), first);
    // Marked dead but still listed: still found.
    seeker->removeObject(first);
    EXPECT_TRUE(first->dead);
    EXPECT_EQ(seeker->findColliding(ObjectKind::Bullet), first);
    // Something added later lies in front of everything.
    seeker->addObject(std::make_unique<Probe>(ObjectKind::Bullet, sf::FloatRect(10, 10, 1, 1)));
    GameObject* added = scene.sim.objects.front().get();
    EXPECT_EQ(added->scene, &scene.sim);
    // The 1 by 1 box at (10, 10) lies inside the seeker's 30 by 30 box, and being at the front it
    // wins over the earlier match.
    EXPECT_EQ(seeker->findColliding(ObjectKind::Bullet), added);
    EXPECT_EQ(seeker->findColliding(ObjectKind::PowerupEntity), nullptr);
}

TEST_F(ListFixture, AddObjectPutsNewObjectsInFrontInOrderOfAdding) {
    GameObject* tank = append(ObjectKind::Player, {0, 0, 30, 30});
    GameObject* other = append(ObjectKind::PowerupEntity, {0, 0, 1, 1});
    auto a = std::make_unique<Probe>(ObjectKind::Light, sf::FloatRect());
    auto b = std::make_unique<Probe>(ObjectKind::Bullet, sf::FloatRect());
    // The raw pointers are taken first, since moving from a unique_ptr leaves it null.
    GameObject* aRaw = a.get();
    GameObject* bRaw = b.get();
    tank->addObject(std::move(a));
    tank->addObject(std::move(b));
    ASSERT_EQ(scene.sim.objects.size(), 4u);
    EXPECT_EQ(scene.sim.objects[0].get(), bRaw);
    EXPECT_EQ(scene.sim.objects[1].get(), aRaw);
    EXPECT_EQ(scene.sim.objects[2].get(), tank);
    EXPECT_EQ(scene.sim.objects[3].get(), other);
}

TEST_F(ListFixture, MarkingDeadOnlyAffectsListedObjects) {
    GameObject* listed = append(ObjectKind::Player, {0, 0, 30, 30});
    // Has a scene but no place in its list, so both ways of marking must leave it alone.
    Probe unlisted(ObjectKind::Light, {});
    unlisted.scene = &scene.sim;
    unlisted.markDead();
    EXPECT_FALSE(unlisted.dead);
    listed->removeObject(&unlisted);
    EXPECT_FALSE(unlisted.dead);
    listed->markDead();
    EXPECT_TRUE(listed->dead);
    EXPECT_EQ(scene.sim.objects.size(), 1u) << "marking never erases";
}
