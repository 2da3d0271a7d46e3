// Built only with the sanitizers. Uses the graphics and sound drivers the way
// the game does, then leaks 16 bytes from our own code. The sanitizer pass
// runs it with its own suppressions and expects exactly this one leak: the
// drivers' allocations stay hidden, ours does not.
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Sleep.hpp>
#include <vector>

namespace {

__attribute__((noinline)) void leakFromGameCode() {
    int* lost = new int[4]{1, 2, 3, 4};
    // Keep the allocation from being optimised away; the pointer dies here.
    asm volatile("" : : "r"(lost) : "memory");
}

void useTheDrivers() {
    sf::RenderWindow window(sf::VideoMode(320, 200), "canary");
    window.clear();
    window.display();

    sf::RenderTexture target;
    target.create(64, 64);
    target.clear(sf::Color::Black);
    sf::RectangleShape square({16, 16});
    target.draw(square);
    target.display();
    target.getTexture().copyToImage();

    std::vector<sf::Int16> samples(2205, 0);
    sf::SoundBuffer buffer;
    buffer.loadFromSamples(samples.data(), samples.size(), 1, 22050);
    sf::Sound voice(buffer);
    voice.play();
    sf::sleep(sf::milliseconds(150));
}

} // namespace

int main() {
    useTheDrivers();
    leakFromGameCode();
    return 0;
}
