#include "assetgen/Generate.h"

#include "assetgen/AssetWriter.h"
#include "assetgen/BoardArt.h"
#include "assetgen/ContactSheet.h"
#include "assetgen/IconArt.h"
#include "assetgen/ItemArt.h"
#include "assetgen/KeyArt.h"
#include "assetgen/Sounds.h"
#include "assetgen/TankArt.h"
#include "assetgen/Tips.h"
#include "assetgen/TitleArt.h"

namespace fs = std::filesystem;

void generateAll(const fs::path& res, const fs::path& fontDir, const fs::path& icon,
                 const TrueTypeFont& font, const fs::path* sheet) {
    AssetWriter out(res);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fontDir, error)) {
        if (entry.is_regular_file()) {
            out.copy(entry.path(), "font/" + entry.path().filename().string());
        }
    }
    out.text("font/README.txt",
             "clean.ttf is Open Sans Bold, digitized data copyright (c) 2010-2011 Google\n"
             "Corporation, from the Debian package fonts-open-sans. It is licensed under the\n"
             "Apache License, Version 2.0: see LICENSE-Apache-2.0.txt beside it.\n");
    writeBackground(out);
    writeBoardArt(out);
    writeTankArt(out);
    writeBulletArt(out);
    writePowerupArt(out);
    writeTitleArt(out, font);
    writeKeyArt(out, font);
    writeSounds(out);
    writeTips(out, font);
    std::error_code iconError;
    if (icon.has_parent_path()) {
        fs::create_directories(icon.parent_path(), iconError);
    }
    if (!drawIcon().toImage().saveToFile(icon.string())) {
        throw GenerationError{"cannot write " + icon.string()};
    }
    if (sheet != nullptr) {
        writeContactSheet(out, font, *sheet);
    }
}
