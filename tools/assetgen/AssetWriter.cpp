/*
 * Saves images, sounds, text and raw bytes below one base folder. Each writer first calls prepare,
 * which resolves the path, creates missing parent folders and throws GenerationError if that
 * fails. Saved images also stay in memory under their key, so the textures must be written before
 * anything that reads them back.
 */
#include "assetgen/AssetWriter.h"

#include "assetgen/Synth.h"

#include <SFML/Audio/OutputSoundFile.hpp>
#include <fstream>

AssetWriter::AssetWriter(std::filesystem::path root) : base(std::move(root)) {}

std::filesystem::path AssetWriter::prepare(const std::string& relativePath) {
    // The path must be relative, because joining an absolute one would discard the base.
    const std::filesystem::path path = base / relativePath;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        throw GenerationError{"cannot create " + path.parent_path().string()};
    }
    return path;
}

void AssetWriter::texture(const std::string& key, const Canvas& canvas) {
    const std::filesystem::path path = prepare("texture/" + key + ".png");
    sf::Image image = canvas.toImage();
    if (!image.saveToFile(path.string())) {
        throw GenerationError{"cannot write " + path.string()};
    }
    // Reached only after a successful save. A repeated key replaces the earlier image, just as its
    // file was overwritten.
    written[key] = image;
}

void AssetWriter::sound(const std::string& key, const std::vector<float>& samples) {
    const std::filesystem::path path = prepare("audio/" + key + ".wav");
    const std::vector<sf::Int16> pcm = toPcm16(samples);
    sf::OutputSoundFile file;
    if (!file.openFromFile(path.string(), sampleRate, 1)) {
        throw GenerationError{"cannot write " + path.string()};
    }
    file.write(pcm.data(), pcm.size());
}

void AssetWriter::text(const std::string& relativePath, const std::string& content) {
    const std::filesystem::path path = prepare(relativePath);
    // Binary mode keeps line feeds from becoming CR LF on Windows. The bytes method relies on
    // this, since it sends its data through here.
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out) {
        throw GenerationError{"cannot write " + path.string()};
    }
}

void AssetWriter::bytes(const std::string& relativePath, const std::vector<uint8_t>& content) {
    text(relativePath, std::string(content.begin(), content.end()));
}

void AssetWriter::copy(const std::filesystem::path& from, const std::string& relativePath) {
    const std::filesystem::path path = prepare(relativePath);
    std::error_code error;
    // Copying a file onto itself is an error, so a source that already is the destination is left
    // alone. If the comparison itself fails it counts as different, and copy_file then sets the
    // error afresh.
    if (std::filesystem::exists(path) && std::filesystem::equivalent(from, path, error)) {
        return;
    }
    std::filesystem::copy_file(from, path, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) {
        throw GenerationError{"cannot copy " + from.string() + " to " + path.string()};
    }
}
