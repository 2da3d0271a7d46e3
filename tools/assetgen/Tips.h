#pragma once

#include "assetgen/AssetWriter.h"
#include "assetgen/TrueType.h"

// The loading screen's tips, one per line. Each must fit beside the build
// stamp in a 1280 px wide window at the loading screen's text size.
void writeTips(AssetWriter& out, const TrueTypeFont& font);
