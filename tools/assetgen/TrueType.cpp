/*
 * Parses a TrueType font held in memory and turns text into outlines and widths. Loading finds the
 * tables by tag and keeps the raw bytes beside a few decoded arrays; glyph shapes and the
 * character map are still read from the raw bytes on each use, so a load must succeed before text
 * is measured or drawn. Text goes from UTF-8 to code points to glyph indices, while a pen advances
 * in font units and each outline is transformed to pixels and appended to one path. Measuring
 * walks the same pen without the outlines.
 */
#include "assetgen/TrueType.h"

#include <fstream>
#include <iterator>
#include <utility>

// Big-endian reads with bounds checks: a truncated file reads as zeros
// rather than past the end.
struct TrueTypeFont::Reader {
    // A reference, not a copy: a Reader is cheap to make but must not outlive the font's data or
    // see it replaced.
    const std::vector<uint8_t>& bytes;

    uint8_t u8(size_t at) const { return at < bytes.size() ? bytes[at] : 0; }
    // High byte first: the bytes 0x01 0x2C read as 300.
    uint16_t u16(size_t at) const { return static_cast<uint16_t>(u8(at) << 8 | u8(at + 1)); }
    int16_t s16(size_t at) const { return static_cast<int16_t>(u16(at)); }
    uint32_t u32(size_t at) const {
        return static_cast<uint32_t>(u16(at)) << 16 | static_cast<uint32_t>(u16(at + 2));
    }
};

namespace {

// Returns the table's offset from the start of the file, or 0 if the tag is not listed. Zero can
// stand for "absent" because the file's own header occupies that place.
uint32_t findTable(const std::vector<uint8_t>& bytes, const char* tag) {
    auto u16 = [&](size_t at) {
        return at + 1 < bytes.size() ? static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]) : 0;
    };
    auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at)) << 16 | u16(at + 2); };
    const uint16_t count = u16(4);
    for (uint16_t i = 0; i < count; ++i) {
        // The directory follows a 12-byte header in records of 16 bytes: tag, checksum, offset (at
        // +8) and length.
        const size_t record = 12 + 16 * static_cast<size_t>(i);
        if (record + 16 > bytes.size()) {
            break;
        }
        if (bytes[record] == tag[0] && bytes[record + 1] == tag[1] && bytes[record + 2] == tag[2] &&
            bytes[record + 3] == tag[3]) {
            return u32(record + 8);
        }
    }
    return 0;
}

// Decodes UTF-8 into code points; malformed bytes are passed through as
// single code points.
std::vector<uint32_t> codepoints(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        uint32_t cp = c;
        // The lead byte tells how many continuation bytes follow, and its remaining bits start the
        // value. For 0xC3 0xA9, extra is 1 and cp starts as 3; the loop below makes it 3 * 64 +
        // 0x29 = 0xE9.
        if (c >= 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else if (c >= 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        }
        // A sequence cut off by the end of the text yields its lead byte alone, so the loop below
        // cannot read past the end.
        if (i + extra >= text.size()) {
            out.push_back(c);
            ++i;
            continue;
        }
        for (int k = 1; k <= extra; ++k) {
            cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

} // namespace

bool TrueTypeFont::loadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    return loadFromMemory(
        std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// Takes over the bytes and decodes what is needed often. Returns false if a required table or a
// usable character map is absent; kerning and the OS/2 table are optional.
bool TrueTypeFont::loadFromMemory(std::vector<uint8_t> bytes) {
    data = std::move(bytes);
    // Made after the move, since it refers to the member and not to the parameter.
    const Reader r{data};
    const uint32_t head = findTable(data, "head");
    const uint32_t maxp = findTable(data, "maxp");
    const uint32_t hhea = findTable(data, "hhea");
    const uint32_t hmtx = findTable(data, "hmtx");
    const uint32_t loca = findTable(data, "loca");
    glyfOffset = findTable(data, "glyf");
    if (head == 0 || maxp == 0 || hhea == 0 || hmtx == 0 || loca == 0 || glyfOffset == 0) {
        return false;
    }
    unitsPerEm = r.u16(head + 18);
    const bool longOffsets = r.s16(head + 50) != 0;
    const uint16_t glyphCount = r.u16(maxp + 4);
    // One entry more than there are glyphs: a glyph's data ends where the next one's begins, so
    // the last glyph needs an end too.
    glyphOffsets.resize(glyphCount + 1u);
    for (uint32_t g = 0; g <= glyphCount; ++g) {
        // The short format stores half the offset in 16 bits, hence the doubling: a stored 150
        // means byte 300.
        glyphOffsets[g] = longOffsets ? r.u32(loca + 4 * g) : 2u * r.u16(loca + 2 * g);
    }
    const uint16_t metricCount = r.u16(hhea + 34);
    advances.resize(glyphCount);
    for (uint32_t g = 0; g < glyphCount; ++g) {
        // Glyphs beyond the metric list share its last advance, as in fixed-width fonts: with 3
        // metrics, glyph 7 uses entry 2.
        const uint32_t m = g < metricCount ? g : metricCount - 1u;
        advances[g] = r.u16(hmtx + 4 * m);
    }

    cmapOffset = 0;
    if (const uint32_t cmap = findTable(data, "cmap")) {
        const uint16_t subtables = r.u16(cmap + 2);
        for (uint16_t i = 0; i < subtables; ++i) {
            const uint16_t platform = r.u16(cmap + 4 + 8 * i);
            const uint16_t encoding = r.u16(cmap + 6 + 8 * i);
            const uint32_t offset = cmap + r.u32(cmap + 8 + 8 * i);
            // Only format 4 is accepted, as it is the one glyphIndex() can read, and only with
            // Unicode keys: Windows Unicode (3, 1) or the Unicode platform (0). The first match
            // wins.
            if (r.u16(offset) == 4 && ((platform == 3 && encoding == 1) || platform == 0)) {
                cmapOffset = offset;
                break;
            }
        }
    }
    if (cmapOffset == 0) {
        return false;
    }

    kernPairs.clear();
    if (const uint32_t kern = findTable(data, "kern")) {
        const uint16_t subtables = r.u16(kern + 2);
        uint32_t at = kern + 4;
        for (uint16_t i = 0; i < subtables; ++i) {
            const uint16_t length = r.u16(at + 2);
            const uint16_t coverage = r.u16(at + 4);
            // Format 0, horizontal, plain kerning values.
            if ((coverage >> 8) == 0 && (coverage & 0x7) == 0x1) {
                const uint16_t pairs = r.u16(at + 6);
                for (uint32_t p = 0; p < pairs; ++p) {
                    const uint32_t entry = at + 14 + 6 * p;
                    // Left glyph in the high half, right glyph in the low half, the same key that
                    // kerning() builds: the pair 5, 9 becomes 0x00050009. If a pair occurs again,
                    // the later value replaces the earlier.
                    kernPairs[static_cast<uint32_t>(r.u16(entry)) << 16 | r.u16(entry + 2)] =
                        r.s16(entry + 4);
                }
            }
            at += length;
        }
    }

    // A guess of 0.7 em stands unless the OS/2 table is version 2 or later, where the cap height
    // field exists, and holds a positive value.
    capUnits = unitsPerEm * 0.7f;
    if (const uint32_t os2 = findTable(data, "OS/2")) {
        if (r.u16(os2) >= 2 && r.s16(os2 + 88) > 0) {
            capUnits = r.s16(os2 + 88);
        }
    }
    return true;
}

// Looks a code point up in the format 4 map, which covers 16-bit values only. The result 0 means
// "no glyph", and callers skip such characters.
uint16_t TrueTypeFont::glyphIndex(uint32_t codepoint) const {
    if (cmapOffset == 0 || codepoint > 0xFFFF) {
        return 0;
    }
    const Reader r{data};
    const uint16_t segCount = r.u16(cmapOffset + 6) / 2;
    const uint32_t ends = cmapOffset + 14;
    // Four parallel arrays of segCount 16-bit entries follow each other; the extra 2 steps over a
    // padding word after the end codes.
    const uint32_t starts = ends + 2u * segCount + 2;
    const uint32_t deltas = starts + 2u * segCount;
    const uint32_t rangeOffsets = deltas + 2u * segCount;
    for (uint16_t s = 0; s < segCount; ++s) {
        // Segments are sorted by end code, so the first one that ends at or after the code point
        // is the only one that can hold it. If it starts later, the code point lies in a gap.
        if (codepoint > r.u16(ends + 2 * s)) {
            continue;
        }
        const uint16_t start = r.u16(starts + 2 * s);
        if (codepoint < start) {
            return 0;
        }
        const uint16_t delta = r.u16(deltas + 2 * s);
        const uint16_t rangeOffset = r.u16(rangeOffsets + 2 * s);
        if (rangeOffset == 0) {
            // The sum wraps at 65536, which lets a delta act as negative: code point 65 with delta
            // 65508 gives 65573 - 65536 = 37.
            return static_cast<uint16_t>(codepoint + delta);
        }
        // The range offset counts from the position of its own entry, not from the start of the
        // table, so that position is part of the sum.
        const uint32_t at = rangeOffsets + 2 * s + rangeOffset + 2 * (codepoint - start);
        const uint16_t glyph = r.u16(at);
        return glyph == 0 ? 0 : static_cast<uint16_t>(glyph + delta);
    }
    return 0;
}

float TrueTypeFont::advance(uint16_t glyph) const {
    return glyph < advances.size() ? advances[glyph] : 0.0f;
}

float TrueTypeFont::kerning(uint16_t left, uint16_t right) const {
    const auto found = kernPairs.find(static_cast<uint32_t>(left) << 16 | right);
    return found == kernPairs.end() ? 0.0f : found->second;
}

// Appends one glyph's contours to the path, calling itself for the parts of a composite. The depth
// limit ends the recursion if components refer to each other in a circle.
void TrueTypeFont::appendGlyph(Path& out, uint16_t glyph, const Affine& toPixels, int depth) const {
    if (glyph + 1u >= glyphOffsets.size() || depth > 4) {
        return;
    }
    const uint32_t start = glyphOffsets[glyph];
    if (glyphOffsets[glyph + 1] <= start) {
        return; // an empty glyph such as the space
    }
    const Reader r{data};
    const uint32_t g = glyfOffset + start;
    const int16_t contourCount = r.s16(g);

    if (contourCount < 0) {
        // Composite: components placed by offsets and an optional scale.
        uint32_t at = g + 10;
        // Each component record has a variable length set by its flags, so `at` must advance past
        // every field present, even an unused one, to find the next record. Flag 0x0020 says that
        // another follows.
        for (;;) {
            const uint16_t flags = r.u16(at);
            const uint16_t component = r.u16(at + 2);
            at += 4;
            float dx = 0;
            float dy = 0;
            if (flags & 0x0001) {
                dx = r.s16(at);
                dy = r.s16(at + 2);
                at += 4;
            } else {
                dx = static_cast<int8_t>(r.u8(at));
                dy = static_cast<int8_t>(r.u8(at + 1));
                at += 2;
            }
            if (!(flags & 0x0002)) {
                dx = dy = 0; // point matching is not supported; never used by text fonts here
            }
            Affine local;
            // Signed fixed point with 14 fraction bits: 0x4000 is 1.0, 0x2000 is 0.5 and 0xC000 is
            // -1.0.
            auto f2dot14 = [&](uint32_t p) { return r.s16(p) / 16384.0f; };
            if (flags & 0x0008) {
                local.a = local.e = f2dot14(at);
                at += 2;
            } else if (flags & 0x0040) {
                local.a = f2dot14(at);
                local.e = f2dot14(at + 2);
                at += 4;
            } else if (flags & 0x0080) {
                local.a = f2dot14(at);
                local.d = f2dot14(at + 2);
                local.b = f2dot14(at + 4);
                local.e = f2dot14(at + 6);
                at += 8;
            }
            local.c = dx;
            local.f = dy;
            // The component's own placement comes first, in font units, and the parent's transform
            // after it, so nested components accumulate their placements.
            appendGlyph(out, component, local.then(toPixels), depth + 1);
            if (!(flags & 0x0020)) {
                break;
            }
        }
        return;
    }

    std::vector<uint16_t> contourEnds(contourCount);
    for (int i = 0; i < contourCount; ++i) {
        contourEnds[i] = r.u16(g + 10 + 2 * i);
    }
    // The entries are inclusive indices of each contour's last point: ends of 3 and 7 mean two
    // contours and 8 points.
    const size_t pointCount = contourCount == 0 ? 0 : contourEnds.back() + 1u;
    uint32_t at = g + 10 + 2 * contourCount;
    at += 2 + r.u16(at); // skip the hinting instructions

    std::vector<uint8_t> flags;
    flags.reserve(pointCount);
    // Flags are run-length coded: bit 0x08 says the next byte counts further copies. Each pass
    // adds at least one flag, so the loop ends even when reads past the data give zeros.
    while (flags.size() < pointCount) {
        const uint8_t flag = r.u8(at++);
        flags.push_back(flag);
        if (flag & 0x08) {
            const uint8_t repeat = r.u8(at++);
            for (int k = 0; k < repeat && flags.size() < pointCount; ++k) {
                flags.push_back(flag);
            }
        }
    }
    std::vector<Vec2> points(pointCount);
    float value = 0;
    for (size_t i = 0; i < pointCount; ++i) {
        // Coordinates are stored as differences from the previous point. With 0x02 the step is one
        // byte and 0x10 gives its sign; without 0x02, 0x10 means "unchanged" and takes no bytes,
        // otherwise a signed 16-bit step follows. A byte of 50 thus adds 50 under flags 0x12 and
        // subtracts 50 under 0x02.
        if (flags[i] & 0x02) {
            const uint8_t step = r.u8(at++);
            value += (flags[i] & 0x10) ? step : -static_cast<float>(step);
        } else if (!(flags[i] & 0x10)) {
            value += r.s16(at);
            at += 2;
        }
        points[i].x = value;
    }
    // The y values follow after all the x values, coded the same way with flags 0x04 and 0x20, and
    // start again from zero.
    value = 0;
    for (size_t i = 0; i < pointCount; ++i) {
        if (flags[i] & 0x04) {
            const uint8_t step = r.u8(at++);
            value += (flags[i] & 0x20) ? step : -static_cast<float>(step);
        } else if (!(flags[i] & 0x20)) {
            value += r.s16(at);
            at += 2;
        }
        points[i].y = value;
    }

    size_t first = 0;
    for (int c = 0; c < contourCount; ++c) {
        const size_t last = contourEnds[c];
        const size_t n = last + 1 - first;
        if (last < first || n < 2) {
            first = last + 1;
            continue;
        }
        // Indices wrap around the contour, so the walk below can start at any point and run past
        // the last one.
        auto pointAt = [&](size_t k) { return toPixels.apply(points[first + k % n]); };
        auto onCurve = [&](size_t k) { return (flags[first + k % n] & 0x01) != 0; };
        // Start at an on-curve point, or between two off-curve ones.
        size_t begin = 0;
        while (begin < n && !onCurve(begin)) {
            ++begin;
        }
        Vec2 startPoint;
        if (begin == n) {
            // With no on-curve point at all, the contour starts at the implied point midway
            // between points 0 and 1, and the walk then begins with point 1.
            const Vec2 a = pointAt(0);
            const Vec2 b = pointAt(1);
            startPoint = {(a.x + b.x) / 2, (a.y + b.y) / 2};
            begin = 0;
        } else {
            startPoint = pointAt(begin);
        }
        out.moveTo(startPoint.x, startPoint.y);
        bool haveControl = false;
        Vec2 control;
        for (size_t k = 1; k <= n; ++k) {
            const size_t index = begin + k;
            const Vec2 p = pointAt(index);
            if (onCurve(index)) {
                if (haveControl) {
                    out.quadTo(control.x, control.y, p.x, p.y);
                    haveControl = false;
                } else {
                    out.lineTo(p.x, p.y);
                }
            } else {
                if (haveControl) {
                    // Two off-curve points in a row imply an on-curve point halfway between them:
                    // controls (0, 0) and (10, 4) join at (5, 2).
                    const Vec2 mid{(control.x + p.x) / 2, (control.y + p.y) / 2};
                    out.quadTo(control.x, control.y, mid.x, mid.y);
                }
                control = p;
                haveControl = true;
            }
        }
        // Only a contour without on-curve points still has a control pending here; any other has
        // returned to its starting point at k == n, which used it up.
        if (haveControl) {
            out.quadTo(control.x, control.y, startPoint.x, startPoint.y);
        }
        first = last + 1;
    }
}

// Builds the outline of the whole text in pixels. The pen stays in font units and is scaled only
// when a glyph is placed, so a pen of 500 at size 24 with 1000 units per em is 12 px.
Path TrueTypeFont::textPath(const std::string& text, float size, float x, float baseline) const {
    const float scale = size / unitsPerEm;
    Path out;
    float pen = 0;
    uint16_t previous = 0;
    for (uint32_t cp : codepoints(text)) {
        const uint16_t glyph = glyphIndex(cp);
        if (glyph == 0) {
            // A skipped character leaves `previous` alone, so its neighbours are kerned as if they
            // stood side by side.
            continue;
        }
        if (previous != 0) {
            pen += kerning(previous, glyph);
        }
        // Font units have y upwards; pixels have y downwards.
        const Affine toPixels =
            Affine::scaling(scale, -scale).then(Affine::translation(x + pen * scale, baseline));
        appendGlyph(out, glyph, toPixels, 0);
        pen += advance(glyph);
        previous = glyph;
    }
    return out;
}

// Must keep the same kerning, skipping and advance rules as textPath(), or centred text and width
// limits would no longer match what is drawn. The last glyph's full advance is included.
float TrueTypeFont::textWidth(const std::string& text, float size) const {
    float pen = 0;
    uint16_t previous = 0;
    for (uint32_t cp : codepoints(text)) {
        const uint16_t glyph = glyphIndex(cp);
        if (glyph == 0) {
            continue;
        }
        if (previous != 0) {
            pen += kerning(previous, glyph);
        }
        pen += advance(glyph);
        previous = glyph;
    }
    return pen * size / unitsPerEm;
}

// With capUnits at 700 of 1000 units per em, size 20 gives 14 px.
float TrueTypeFont::capHeight(float size) const {
    return capUnits * size / unitsPerEm;
}
