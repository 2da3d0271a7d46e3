// brakmoor_assetgen: makes the game's whole asset set from code.
//
//   brakmoor_assetgen [--out DIR] [--icon FILE] [--sheet FILE] [--font-dir DIR]
//       writes the asset set to DIR (default: res/ of the source tree), the
//       desktop icon and the contact sheet.
//   brakmoor_assetgen --verify [DIR] [--icon FILE] [--font-dir DIR]
//       generates into a scratch directory and checks that every file is
//       byte for byte the same as in DIR (default: res/ of the source tree)
//       and the icon; exit status 1 and a list of differences otherwise.

#include "assetgen/AssetWriter.h"
#include "assetgen/ContactSheet.h"
#include "assetgen/Generate.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;

namespace {

struct Options {
    fs::path out = fs::path(BRAKMOOR_SOURCE_DIR) / "res";
    fs::path icon = fs::path(BRAKMOOR_SOURCE_DIR) / "packaging" / "brakmoor.png";
    fs::path sheet = fs::path("build") / "contact-sheet.png";
    // The original font and its licence, from which res/font/ is made.
    fs::path fontDir = fs::path(BRAKMOOR_SOURCE_DIR) / "tools" / "assetgen" / "font";
    bool verify = false;
};

void usage() {
    std::cerr << "usage: brakmoor_assetgen [--out DIR] [--icon FILE] [--sheet FILE] "
                 "[--font-dir DIR]\n"
                 "       brakmoor_assetgen --verify [DIR] [--icon FILE] [--font-dir DIR]\n";
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](fs::path& into) {
            if (i + 1 >= argc) {
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (arg == "--out") {
            if (!value(options.out)) {
                return false;
            }
        } else if (arg == "--icon") {
            if (!value(options.icon)) {
                return false;
            }
        } else if (arg == "--sheet") {
            if (!value(options.sheet)) {
                return false;
            }
        } else if (arg == "--font-dir") {
            if (!value(options.fontDir)) {
                return false;
            }
        } else if (arg == "--verify") {
            options.verify = true;
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) {
                options.out = argv[++i];
            }
        } else {
            return false;
        }
    }
    return true;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> filesBelow(const fs::path& root) {
    std::set<std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file()) {
            files.insert(fs::relative(it->path(), root).generic_string());
        }
    }
    return files;
}

// Lists every difference between the expected and the fresh tree; true when
// there is none.
bool compareTrees(const fs::path& expected, const fs::path& fresh) {
    const std::set<std::string> expectedFiles = filesBelow(expected);
    const std::set<std::string> freshFiles = filesBelow(fresh);
    bool same = true;
    for (const std::string& file : freshFiles) {
        if (expectedFiles.count(file) == 0) {
            std::cerr << "missing from " << expected.string() << ": " << file << "\n";
            same = false;
        } else if (readAll(expected / file) != readAll(fresh / file)) {
            std::cerr << "differs from the generator's output: " << (expected / file).string()
                      << "\n";
            same = false;
        }
    }
    for (const std::string& file : expectedFiles) {
        if (freshFiles.count(file) == 0) {
            std::cerr << "not made by the generator: " << (expected / file).string() << "\n";
            same = false;
        }
    }
    return same;
}

int verify(const Options& options) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path scratch =
        fs::temp_directory_path() / ("brakmoor-assetgen-" + std::to_string(stamp));
    const fs::path freshRes = scratch / "res";
    const fs::path freshIcon = scratch / "brakmoor.png";
    generateAll(freshRes, options.fontDir, freshIcon, nullptr);

    bool same = compareTrees(options.out, freshRes);
    if (readAll(options.icon) != readAll(freshIcon)) {
        std::cerr << "differs from the generator's output: " << options.icon.string() << "\n";
        same = false;
    }
    std::error_code error;
    fs::remove_all(scratch, error);
    if (!same) {
        std::cerr << "The committed assets are not what the generator makes: run "
                     "scripts/generate-assets and commit the result.\n";
        return 1;
    }
    std::cout << "The asset set in " << options.out.string()
              << " matches the generator's output byte for byte.\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return 2;
    }
    try {
        if (options.verify) {
            return verify(options);
        }
        const fs::path sheet = options.sheet;
        generateAll(options.out, options.fontDir, options.icon, &sheet);
        std::cout << "Wrote the asset set to " << options.out.string() << ", the icon to "
                  << options.icon.string() << " and the contact sheet to " << sheet.string()
                  << "\n";
    } catch (const GenerationError& error) {
        std::cerr << "brakmoor_assetgen: " << error.message << "\n";
        return 1;
    }
    return 0;
}
