#pragma once

#include <cstdint>
#include <string>

// What an asset file's header promises, checked before the file is decoded:
// the decoders set aside room for what the header declares, so a damaged or
// hostile header (a 1 KB sound declaring 4 GB of samples) would otherwise
// claim that memory. Each returns why the file must not be decoded, as one
// line's worth of text, or nothing when it may be.

// Bounds of what any asset of ours needs, far beyond the shipped ones.
inline constexpr std::uint64_t mostSoundBytes = 256ull << 20;
inline constexpr std::uint32_t mostPictureSide = 16384;
inline constexpr std::uint64_t mostPicturePixels = 8192ull * 8192ull;
inline constexpr std::uint64_t mostFontBytes = 256ull << 20;

// A RIFF WAVE file's sample data beyond what the file holds or the bound.
// Other formats are left to soundSampleProblem once they are opened.
std::string soundHeaderProblem(const std::string& path);
// A sound of any format that declares more samples than the bound allows.
std::string soundSampleProblem(const std::string& path, std::uint64_t sampleCount);
// A picture (PNG, JPEG, BMP, GIF) whose declared size is beyond the bounds.
std::string pictureHeaderProblem(const std::string& path);
// A font (TrueType/OpenType) larger than the bound, or whose tables lie
// beyond the end of its file.
std::string fontHeaderProblem(const std::string& path);
