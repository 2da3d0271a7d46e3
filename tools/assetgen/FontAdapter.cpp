/*
 * Rebuilds a TrueType font with a changed em size and new names. scaledFont cuts the file into
 * tables by tag, patches head, has renamed build a new name table and drops tables that no longer
 * fit. It then writes a fresh directory, the padded tables and new checksums. Glyph outlines are
 * left alone, since a smaller em square makes the same coordinates render larger. Numbers are
 * big-endian throughout, and reading one past the end of the data throws.
 */
#include "assetgen/FontAdapter.h"

#include "assetgen/AssetWriter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

using Bytes = std::vector<uint8_t>;

uint16_t read16(const Bytes& b, size_t at) {
    if (at + 2 > b.size()) {
        throw GenerationError{"the font file is truncated"};
    }
    return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}

uint32_t read32(const Bytes& b, size_t at) {
    // Going through read16 gives both halves its bounds check.
    return static_cast<uint32_t>(read16(b, at)) << 16 | read16(b, at + 2);
}

void put16(Bytes& b, size_t at, uint16_t v) {
    // Overwrites bytes that must already exist; append16 is the one that makes the buffer grow.
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}

void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, static_cast<uint16_t>(v >> 16));
    put16(b, at + 2, static_cast<uint16_t>(v));
}

void append16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

// The sum of the data as big-endian 32-bit words, zero padded.
uint32_t checksum(const Bytes& b) {
    uint32_t sum = 0;
    for (size_t i = 0; i < b.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k) {
            // Bytes past the end count as zero, so the five bytes 1, 2, 3, 4, 5 are summed as
            // 0x01020304 + 0x05000000. The sum wraps at 32 bits, as the format expects.
            word = word << 8 | (i + k < b.size() ? b[i + k] : 0u);
        }
        sum += word;
    }
    return sum;
}

struct NameRecord {
    uint16_t platform, encoding, language, id;
    Bytes text; // as stored: UTF-16BE for platforms 0 and 3, Mac Roman for 1

    bool operator<(const NameRecord& o) const {
        // The format requires name records in exactly this order.
        return std::tie(platform, encoding, language, id) <
               std::tie(o.platform, o.encoding, o.language, o.id);
    }
};

Bytes encodeName(uint16_t platform, const std::string& ascii) {
    Bytes out;
    for (const char c : ascii) {
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) {
            throw GenerationError{"a font name must be plain printable ASCII: " + ascii};
        }
        // Printable ASCII has the same codes in Mac Roman and in the low byte of UTF-16BE, so one
        // string serves every platform. The letter A becomes 65 on platform 1 and 0, 65 elsewhere.
        if (platform != 1) {
            out.push_back(0); // UTF-16BE
        }
        out.push_back(static_cast<uint8_t>(c));
    }
    return out;
}

// The name table with the new names and the notice, in every platform and
// language the original names itself in.
Bytes renamed(const Bytes& name, const FontNaming& naming) {
    const uint16_t count = read16(name, 2);
    const uint16_t storage = read16(name, 4);
    std::vector<NameRecord> records;
    for (uint16_t i = 0; i < count; ++i) {
        // Records of 12 bytes follow a 6-byte header, so record 2 starts at 30. The text's length
        // is at offset 8 and its position, counted from the string storage, at offset 10.
        const size_t r = 6 + 12u * i;
        NameRecord record{
            read16(name, r), read16(name, r + 2), read16(name, r + 4), read16(name, r + 6), {}};
        const size_t from = storage + static_cast<size_t>(read16(name, r + 10));
        const size_t length = read16(name, r + 8);
        if (from + length > name.size()) {
            throw GenerationError{"the font's name table is truncated"};
        }
        record.text.assign(name.begin() + from, name.begin() + from + length);
        records.push_back(record);
    }
    // The keys are the format's name ids. Id 10 is the description, which carries the notice here.
    const std::map<uint16_t, std::string> replaced = {{1, naming.family},
                                                      {3, naming.uniqueId},
                                                      {4, naming.fullName},
                                                      {6, naming.postScriptName},
                                                      {10, naming.notice}};
    std::vector<NameRecord> out;
    std::vector<std::tuple<uint16_t, uint16_t, uint16_t>> languages;
    for (const NameRecord& r : records) {
        // Noted even if the record itself is dropped next, so a language that held only replaced
        // names still gets the new ones.
        const auto language = std::make_tuple(r.platform, r.encoding, r.language);
        if (std::find(languages.begin(), languages.end(), language) == languages.end()) {
            languages.push_back(language);
        }
        if (replaced.count(r.id) == 0) {
            out.push_back(r);
        }
    }
    for (const auto& [platform, encoding, language] : languages) {
        for (const auto& [id, text] : replaced) {
            out.push_back({platform, encoding, language, id, encodeName(platform, text)});
        }
    }
    // The new records were added behind the kept ones, so the order must be restored before the
    // table is written.
    std::sort(out.begin(), out.end());

    Bytes table;
    append16(table, 0);
    append16(table, static_cast<uint16_t>(out.size()));
    // Where the strings begin, right after the records: with 10 records this is 6 + 120 = 126.
    append16(table, static_cast<uint16_t>(6 + 12 * out.size()));
    Bytes strings;
    for (const NameRecord& r : out) {
        append16(table, r.platform);
        append16(table, r.encoding);
        append16(table, r.language);
        append16(table, r.id);
        append16(table, static_cast<uint16_t>(r.text.size()));
        // Taken before the text is appended, so it is the offset at which this text will start.
        append16(table, static_cast<uint16_t>(strings.size()));
        strings.insert(strings.end(), r.text.begin(), r.text.end());
    }
    table.insert(table.end(), strings.begin(), strings.end());
    return table;
}

} // namespace

Bytes scaledFont(const Bytes& original, float scale, const FontNaming& naming) {
    const uint32_t version = read32(original, 0);
    // This value marks TrueType outlines. Fonts with CFF outlines start with the tag OTTO and are
    // refused here.
    if (version != 0x00010000u) {
        throw GenerationError{"the font is not a TrueType outline font"};
    }
    std::map<std::string, Bytes> tables; // ordered by tag, as the directory must be
    const uint16_t count = read16(original, 4);
    for (uint16_t i = 0; i < count; ++i) {
        // Directory entries of 16 bytes follow a 12-byte header and hold tag, checksum, offset and
        // length. The old checksum is not read, because all of them are computed anew.
        const size_t r = 12 + 16u * i;
        const std::string tag(original.begin() + r, original.begin() + r + 4);
        const uint32_t offset = read32(original, r + 8);
        const uint32_t length = read32(original, r + 12);
        // Widened before adding, so that where size_t has 64 bits a huge offset cannot wrap around
        // and pass the check.
        if (static_cast<size_t>(offset) + length > original.size()) {
            throw GenerationError{"the font's table " + tag + " is truncated"};
        }
        tables[tag] = Bytes(original.begin() + offset, original.begin() + offset + length);
    }
    for (const char* needed : {"head", "name", "glyf"}) {
        if (tables.count(needed) == 0) {
            throw GenerationError{std::string("the font has no ") + needed + " table"};
        }
    }
    // A signature of the original bytes would be false for these.
    tables.erase("DSIG");
    // Tables of ready-made metrics for particular pixel sizes would be wrong
    // for the larger em square.
    for (const char* device : {"hdmx", "LTSH", "VDMX"}) {
        tables.erase(device);
    }

    Bytes& head = tables["head"];
    const uint16_t unitsPerEm = read16(head, 18);
    // Dividing enlarges the text for a scale above 1: 1000 units at scale 1.25 become 800, so a
    // glyph 400 units tall grows from 0.4 to 0.5 em. The format allows 16 to 16384 units.
    const long scaledUnits = std::lround(unitsPerEm / static_cast<double>(scale));
    if (scaledUnits < 16 || scaledUnits > 16384) {
        throw GenerationError{"the font's scaled em square is out of range"};
    }
    put16(head, 18, static_cast<uint16_t>(scaledUnits));
    put32(head, 8, 0); // checkSumAdjustment, set once the whole file is laid out
    tables["name"] = renamed(tables["name"], naming);

    const uint16_t tableCount = static_cast<uint16_t>(tables.size());
    uint16_t searchRange = 1;
    uint16_t entrySelector = 0;
    // Finds the largest power of two that is not above the table count, and its exponent. For 13
    // tables these are 8 and 3, so searchRange becomes 128 and the last header field 13 * 16 - 128
    // = 80.
    while (searchRange * 2 <= tableCount) {
        searchRange = static_cast<uint16_t>(searchRange * 2);
        ++entrySelector;
    }
    searchRange = static_cast<uint16_t>(searchRange * 16);

    // Header and directory get their full size first, so the offset of each table is final when
    // its data is appended.
    Bytes out(12 + 16u * tableCount, 0);
    put32(out, 0, version);
    put16(out, 4, tableCount);
    put16(out, 6, searchRange);
    put16(out, 8, entrySelector);
    put16(out, 10, static_cast<uint16_t>(tableCount * 16 - searchRange));
    size_t record = 12;
    size_t headOffset = 0;
    for (const auto& [tag, data] : tables) {
        const size_t offset = out.size();
        std::copy(tag.begin(), tag.end(), out.begin() + record);
        // Must see the patched data, with the adjustment field in head still zero. Filling that
        // field in at the end does not alter this entry, as the format expects.
        put32(out, record + 4, checksum(data));
        put32(out, record + 8, static_cast<uint32_t>(offset));
        put32(out, record + 12, static_cast<uint32_t>(data.size()));
        if (tag == "head") {
            headOffset = offset;
        }
        out.insert(out.end(), data.begin(), data.end());
        // The padding is not part of the recorded length: a 5-byte table takes up 8 bytes but is
        // listed with 5.
        out.resize((out.size() + 3) / 4 * 4, 0); // tables start on 4-byte boundaries
        record += 16;
    }
    // Has to be the last write, because the sum covers the whole file, directory included. The
    // constant is fixed by the format, and with this value in place the finished file sums to it.
    put32(out, headOffset + 8, 0xB1B0AFBAu - checksum(out));
    return out;
}
