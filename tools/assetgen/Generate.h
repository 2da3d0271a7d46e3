#pragma once

#include "assetgen/TrueType.h"

#include <filesystem>

// Writes the complete asset set below `res` (textures, sounds, tips, and the
// font files copied from `fontDir`), the desktop icon to `icon` and, when
// `sheet` is given, the contact sheet.
void generateAll(const std::filesystem::path& res, const std::filesystem::path& fontDir,
                 const std::filesystem::path& icon, const TrueTypeFont& font,
                 const std::filesystem::path* sheet);
