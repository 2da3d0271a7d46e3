/*
 * Judges sound, picture and font files by the sizes their first bytes declare, without decoding
 * them. The header checks open the file themselves, fetch small pieces through readAt, recognise
 * the format with startsWith or a magic number, and only then turn bytes into integers. A
 * non-empty result is the refusal text; an empty one means no objection, which also covers files
 * that cannot be opened and formats not recognised here. soundSampleProblem opens nothing and
 * judges a count its caller got from the opened sound. No state is kept between calls.
 */
#include "assets/DeclaredSize.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace {

// Enough of a file's start for any header checked here but JPEG's, whose
// size comes after its other segments.
const std::size_t headerBytes = 64;
// The segments before a JPEG's frame header are few; a file that holds
// nothing but segments is not read to its end.
const int mostJpegSegments = 256;
// RIFF files hold a handful of chunks before their sound data.
const int mostWaveChunks = 64;
const std::uint16_t mostFontTables = 256;
// Table lengths in a font leave out the padding to a multiple of four, which is at most three
// bytes.
const std::uint64_t tablePadding = 3;

std::optional<std::uint64_t> fileSize(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return std::nullopt;
    }
    return size;
}

// Returns fewer than `count` bytes, possibly none, when the file ends early, so callers must check
// the size before indexing. The stream state is cleared first because an earlier short read leaves
// it failed, and the seek would then do nothing.
std::vector<unsigned char> readAt(std::ifstream& in, std::uint64_t offset, std::size_t count) {
    std::vector<unsigned char> bytes(count);
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Does no bounds check: the caller must know that `at + bytes` lies within `b`. The bytes 10 02
// (hex) give 0x0210 here and 0x1002 in bigEndian.
std::uint32_t littleEndian(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | b[at + i];
    }
    return value;
}

std::uint32_t bigEndian(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = (value << 8) | b[at + i];
    }
    return value;
}

// False when `b` is too short, so a match also proves that those bytes are there.
bool startsWith(const std::vector<unsigned char>& b, std::size_t at, const std::string& text) {
    if (b.size() < at + text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (b[at + i] != static_cast<unsigned char>(text[i])) {
            return false;
        }
    }
    return true;
}

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

std::string pictureSizeProblem(const std::string& path, std::uint64_t width, std::uint64_t height) {
    // Both sides can be within bounds and the area still too large: 16384 x 4096 is exactly the
    // most pixels allowed, 16384 x 4097 is refused.
    if (width > mostPictureSide || height > mostPictureSide || width * height > mostPicturePixels) {
        return quoted(path) + " declares a picture of " + std::to_string(width) + " x " +
               std::to_string(height) + " pixels, more than any picture of the game may have";
    }
    return "";
}

// A JPEG's size stands in its frame header, after any number of segments.
std::string jpegProblem(std::ifstream& in, const std::string& path) {
    // Skips the two-byte start marker that pictureHeaderProblem has already matched.
    std::uint64_t at = 2;
    for (int segment = 0; segment < mostJpegSegments; ++segment) {
        // Nine bytes reach through a frame header's height (at 5) and width (at 7); any other
        // segment needs just the first four.
        const std::vector<unsigned char> b = readAt(in, at, 9);
        if (b.size() < 4 || b[0] != 0xFF) {
            return "";
        }
        const unsigned marker = b[1];
        // C4, C8 and CC lie in the same range but are not frame headers, so their bytes must not
        // be read as a size.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            return b.size() < 9 ? ""
                                : pictureSizeProblem(path, bigEndian(b, 7, 2), bigEndian(b, 5, 2));
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // puts the next one at 20.
        at += 2 + bigEndian(b, 2, 2);
    }
    return "";
}

} // namespace

std::string soundHeaderProblem(const std::string& path) {
    const std::optional<std::uint64_t> size = fileSize(path);
    std::ifstream in(path, std::ios::binary);
    if (!size || !in) {
        return "";
    }
    const std::vector<unsigned char> start = readAt(in, 0, 12);
    if (!startsWith(start, 0, "RIFF") || !startsWith(start, 8, "WAVE")) {
        return "";
    }
    std::uint64_t at = 12;
    // Requiring a whole chunk header inside the file also keeps `holds` below from wrapping under
    // zero. With a 16-byte first chunk at 12, the next header is at 36 and its contents start at
    // 44.
    for (int chunk = 0; chunk < mostWaveChunks && at + 8 <= *size; ++chunk) {
        const std::vector<unsigned char> head = readAt(in, at, 8);
        if (head.size() < 8) {
            return "";
        }
        const std::uint64_t declared = littleEndian(head, 4, 4);
        if (startsWith(head, 0, "data")) {
            const std::uint64_t holds = *size - (at + 8);
            if (declared > holds || declared > mostSoundBytes) {
                return quoted(path) + " declares " + std::to_string(declared) +
                       " bytes of sound but " +
                       (declared > holds ? "holds " + std::to_string(holds)
                                         : "no sound of the game needs that many");
            }
            return "";
        }
        // Chunks are padded to an even length.
        at += 8 + declared + (declared & 1);
    }
    return "";
}

std::string soundSampleProblem(const std::string& path, std::uint64_t sampleCount) {
    // Samples are decoded to two bytes each, so the byte bound allows half as many, 134217728.
    // Dividing the bound avoids an overflow from doubling the count.
    if (sampleCount > mostSoundBytes / 2) {
        return quoted(path) + " declares " + std::to_string(sampleCount) +
               " samples, more than any sound of the game may have";
    }
    return "";
}

std::string pictureHeaderProblem(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "";
    }
    const std::vector<unsigned char> b = readAt(in, 0, headerBytes);
    if (startsWith(b, 0, "\x89PNG\r\n\x1a\n") && startsWith(b, 12, "IHDR") && b.size() >= 24) {
        return pictureSizeProblem(path, bigEndian(b, 16, 4), bigEndian(b, 20, 4));
    }
    if ((startsWith(b, 0, "GIF87a") || startsWith(b, 0, "GIF89a")) && b.size() >= 10) {
        return pictureSizeProblem(path, littleEndian(b, 6, 2), littleEndian(b, 8, 2));
    }
    if (startsWith(b, 0, "BM") && b.size() >= 26) {
        // The height is negative for a picture stored top row first.
        const auto height = static_cast<std::int32_t>(littleEndian(b, 22, 4));
        // Widened before negating, since the lowest 32-bit value has no positive counterpart in 32
        // bits.
        const std::uint64_t rows = height < 0 ? 0 - static_cast<std::int64_t>(height) : height;
        // The width is taken as unsigned, so a negative one becomes huge and is refused.
        return pictureSizeProblem(path, littleEndian(b, 18, 4), rows);
    }
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xD8) {
        return jpegProblem(in, path);
    }
    return "";
}

std::string fontHeaderProblem(const std::string& path) {
    const std::optional<std::uint64_t> size = fileSize(path);
    std::ifstream in(path, std::ios::binary);
    if (!size || !in) {
        return "";
    }
    if (*size > mostFontBytes) {
        return quoted(path) + " holds " + std::to_string(*size) +
               " bytes, more than any font of the game may have";
    }
    const std::vector<unsigned char> b = readAt(in, 0, 12);
    const bool sfnt = b.size() == 12 && (bigEndian(b, 0, 4) == 0x00010000 ||
                                         startsWith(b, 0, "OTTO") || startsWith(b, 0, "true"));
    if (!sfnt) {
        return "";
    }
    const std::uint16_t tables = static_cast<std::uint16_t>(bigEndian(b, 4, 2));
    // The count is capped before reading, so at most 4096 bytes are asked for whatever the header
    // says.
    const std::vector<unsigned char> records =
        readAt(in, 12, static_cast<std::size_t>(std::min(tables, mostFontTables)) * 16);
    if (tables > mostFontTables || records.size() < std::size_t{tables} * 16) {
        return quoted(path) + " declares " + std::to_string(tables) +
               " tables, more than its file holds";
    }
    for (std::size_t i = 0; i < tables; ++i) {
        // Each 16-byte record holds tag, checksum, offset and length. The last two are kept in 64
        // bits so that their sum cannot wrap round to a small number and pass.
        const std::uint64_t offset = bigEndian(records, i * 16 + 8, 4);
        const std::uint64_t length = bigEndian(records, i * 16 + 12, 4);
        // The last table may leave out the padding after it.
        if (offset + length > *size + tablePadding) {
            // The tag comes straight from the file; unprintable bytes become question marks to
            // keep the message to one readable line.
            std::string tag;
            for (std::size_t c = 0; c < 4; ++c) {
                const unsigned char letter = records[i * 16 + c];
                tag += letter >= 0x20 && letter < 0x7F ? static_cast<char>(letter) : '?';
            }
            return quoted(path) + " declares its table \"" + tag + "\" to end at byte " +
                   std::to_string(offset + length) + " but holds " + std::to_string(*size);
        }
    }
    return "";
}
