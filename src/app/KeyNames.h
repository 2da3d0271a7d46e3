#pragma once

#include <SFML/Window/Keyboard.hpp>
#include <optional>
#include <string>

// The name a key goes by in the bindings file: one word, as written in the
// file and read back ("A", "Space", "RControl", "Numpad4"). Unknown for a
// key outside the keyboard's range.
std::string keyFileName(sf::Keyboard::Key key);
// The key a file name stands for, compared without regard to case.
std::optional<sf::Keyboard::Key> keyFromFileName(const std::string& name);
// The name players see on screen ("Right Ctrl", "Numpad 4").
std::string keyLabel(sf::Keyboard::Key key);
