#pragma once

#include "assetgen/AssetWriter.h"
#include "assetgen/TrueType.h"

#include <filesystem>

// One picture with every generated texture on a neutral background, each
// under its key, and previews of the textures as the game draws them.
void writeContactSheet(const AssetWriter& assets, const TrueTypeFont& font,
                       const std::filesystem::path& path);
