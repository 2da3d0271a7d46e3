#pragma once

#include <filesystem>

// Writes the complete asset set below `res` (textures, sounds, tips, and the
// game's font adapted from the original in `fontDir`, with its licence), the
// desktop icon to `icon` and, when `sheet` is given, the contact sheet.
// Throws GenerationError when something cannot be read or written.
void generateAll(const std::filesystem::path& res, const std::filesystem::path& fontDir,
                 const std::filesystem::path& icon, const std::filesystem::path* sheet);
