// Every fast path of the rasteriser must keep the picture exactly: random lists that reach all of
// them (solid and textured, opaque and translucent, tinted, mirrored, rotated, 1:1 at whole and
// fractional offsets, magnified and minified, clipped, partly filled, additive, full-row covers)
// are drawn and their bytes compared with the frames recorded from the plain per-pixel rasteriser.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Surface.h"
#include "engine/render/Texture.h"

using namespace Engine;

namespace {

// A generator of our own: the same numbers on every standard library.
struct Lcg {
    uint64_t state;
    uint32_t Next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state >> 33);
    }
    int Int(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    float Unit() { return static_cast<float>(Next() & 0xffffff) / 16777216.f; }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    bool Chance(int percent) { return Int(100) < percent; }
};

std::shared_ptr<Texture> RandomTexture(Lcg& rng, int kind = -1) {
    static const int sizes[][2] = {{1, 1}, {3, 5}, {16, 16}, {64, 64}, {40, 9}, {7, 33}};
    const auto& size = sizes[rng.Int(6)];
    const int w = size[0], h = size[1];
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    if (kind < 0) kind = rng.Int(6);
    const uint8_t base[4] = {static_cast<uint8_t>(rng.Int(256)), static_cast<uint8_t>(rng.Int(256)),
                             static_cast<uint8_t>(rng.Int(256)), static_cast<uint8_t>(rng.Int(256))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            switch (kind) {
            case 0: // opaque, flat along rows: long runs of equal texels
                p[0] = base[0], p[1] = static_cast<uint8_t>(base[1] + y * 5), p[2] = base[2], p[3] = 255;
                break;
            case 1: // opaque noise
                p[0] = static_cast<uint8_t>(rng.Int(256)), p[1] = static_cast<uint8_t>(rng.Int(256));
                p[2] = static_cast<uint8_t>(rng.Int(256)), p[3] = 255;
                break;
            case 2: { // mostly clear with faint diagonal stripes
                const bool on = ((x + y) % 9) < 3;
                p[0] = p[1] = p[2] = 255;
                p[3] = on ? static_cast<uint8_t>(20 + (x % 3) * 10) : 0;
                break;
            }
            case 3: // translucent noise, with clear and opaque texels among it
                for (int c = 0; c < 4; ++c)
                    p[c] = static_cast<uint8_t>(rng.Int(256));
                if (rng.Chance(20)) p[3] = 0;
                if (rng.Chance(20)) p[3] = 255;
                break;
            case 4: { // faint: filtered alphas round to 0 while a brightening tint keeps colour
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(rng.Int(9));
                break;
            }
            default: // an opaque core inside a soft clear border, like a sprite
                for (int c = 0; c < 3; ++c)
                    p[c] = base[c];
                const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                p[3] = edge ? static_cast<uint8_t>(rng.Int(2) * 128) : 255;
            }
        }
    return Texture::FromPixels(w, h, rgba.data());
}

Color RandomTint(Lcg& rng) {
    switch (rng.Int(5)) {
    case 0:
    case 1:
        return Color::White();
    case 2:
        return Color(1, 1, 1, rng.Unit());
    // The draws are taken last argument first, the order the recorded frames were made in (an
    // argument list has no order of its own, and compilers differ).
    case 3: {
        const float b = rng.Unit();
        const float g = rng.Unit();
        const float r = rng.Unit();
        return Color(r, g, b, 1);
    }
    default: { // out of range, as scene code sometimes brightens
        const float a = rng.Range(0.2f, 1.2f);
        const float b = rng.Range(0, 1.3f);
        const float g = rng.Range(0, 1.3f);
        const float r = rng.Range(0, 1.3f);
        return Color(r, g, b, a);
    }
    }
}

DrawList RandomList(uint32_t seed, int width, int height) {
    Lcg rng{seed * 2654435761ULL + 1};
    DrawList list;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const int count = 30 + rng.Int(30);
    for (int i = 0; i < count; ++i) {
        DrawCommand c;
        // Covers come early, or they would hide most of what the list draws.
        int shape = rng.Int(10);
        if (shape <= 1 && i > count / 3) shape = 5;
        std::shared_ptr<Texture> tex = rng.Chance(80) ? RandomTexture(rng) : nullptr;
        if (shape == 0) { // full-width tile rows, like the shaft's blocks
            const float tileH = rng.Range(20, h / 2);
            c = DrawCommand::FromRect({-rng.Range(0, 40), rng.Range(-20, h), w + rng.Range(0, 90), tileH});
        } else if (shape == 1) { // a full-screen cover
            c = DrawCommand::FromRect({-rng.Range(0, 3), -rng.Range(0, 3), w + 6, h + 6});
        } else if (shape == 2 && tex) { // 1:1, at whole or fractional offsets
            const bool whole = rng.Chance(50);
            Rect uv{0, 0, 1, 1};
            if (rng.Chance(40) && tex->Width() > 2) uv = {1.f / tex->Width(), 0, 1.f - 2.f / tex->Width(), 1};
            const float x = whole ? static_cast<float>(rng.Int(width)) - 10 : rng.Range(-10, w);
            const float y = whole ? static_cast<float>(rng.Int(height)) - 10 : rng.Range(-10, h);
            c = DrawCommand::FromRect({x, y, uv.width * tex->Width(), uv.height * tex->Height()});
            c.uv = uv;
        } else if (shape == 3) { // rotated; the last argument drawn first, as in RandomTint
            const float angle = rng.Range(-180, 180);
            const Vector2 size{rng.Range(2, w), rng.Range(2, h)};
            const Vector2 centre{rng.Range(0, w), rng.Range(0, h)};
            c = DrawCommand::Centered(centre, size, angle);
        } else { // axis aligned, magnified or minified, sometimes mirrored
            const float sw = rng.Chance(20) ? rng.Range(1, 20) : rng.Range(10, w * 1.2f);
            const float sh = rng.Chance(20) ? rng.Range(1, 20) : rng.Range(10, h * 1.2f);
            c = DrawCommand::FromRect({rng.Range(-sw / 2, w), rng.Range(-sh / 2, h), sw, sh});
            if (rng.Chance(30)) {
                c.origin.x += c.axisX.x;
                c.axisX = -c.axisX;
            }
            if (rng.Chance(15)) {
                c.origin.y += c.axisY.y;
                c.axisY = -c.axisY;
            }
            if (tex && rng.Chance(25)) { // a slice of the image, as nine-slice panels draw
                const float u0 = rng.Range(0, 0.6f), v0 = rng.Range(0, 0.6f);
                c.uv = {u0, v0, rng.Range(0.02f, 1 - u0), rng.Range(0.02f, 1 - v0)};
            }
        }
        c.texture = tex;
        c.color = RandomTint(rng);
        if (rng.Chance(12)) c.blend = BlendMode::Additive;
        if (rng.Chance(12)) {
            c.fill.method = static_cast<FillMethod>(1 + rng.Int(3));
            c.fill.amount = rng.Range(-0.1f, 1.1f);
            c.fill.clockwise = rng.Chance(50);
            c.fill.fromEnd = rng.Chance(50);
        }
        if (rng.Chance(15)) {
            c.clip = true;
            c.clipRect = {rng.Range(-10, w), rng.Range(-10, h), rng.Range(0, w), rng.Range(0, h)};
        }
        list.Add(c);
    }
    // The corner where the blends part most easily: a faint image under a brightening tint, whose
    // filtered alpha rounds to 0 while some colour stays, rotated and axis-aligned.
    for (float rotation : {0.f, 33.f}) {
        DrawCommand c = DrawCommand::Centered({w / 2, h / 2}, {w * 0.7f, h * 0.6f}, rotation);
        c.texture = RandomTexture(rng, 4);
        c.color = Color(1.3f, 1.25f, 1.2f, 0.3f);
        list.Add(c);
    }
    return list;
}

uint64_t Fnv1a(const std::vector<uint32_t>& pixels) {
    uint64_t hash = 1469598103934665603ULL;
    for (uint32_t p : pixels)
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (p >> shift) & 0xff;
            hash *= 1099511628211ULL;
        }
    return hash;
}

// The SSE2 filter and the scalar one (other targets, the browser) round a few blends apart, so each
// frame has one hash for each.
struct GoldenFrame {
    int width, height;
    uint32_t seed;
    uint64_t sse2, scalar;
};

TEST(RasterGolden, RandomListsDrawTheRecordedPixelsOnAnyNumberOfThreads) {
    const GoldenFrame frames[] = {
#include "RasterGoldenFrames.inc"
    };
    const int before = Rasterizer::ThreadCount();
    // PLUSHKO_RECORD_GOLDEN=file writes this build's hashes (its column of the table) instead.
    const char* record = std::getenv("PLUSHKO_RECORD_GOLDEN");
    std::ofstream out;
    if (record) out.open(record);
    const Rasterizer::Kernels kernelsBefore = Rasterizer::ActiveKernels();
    // Every kernel set this machine offers draws the baseline's pixels.
    std::vector<Rasterizer::Kernels> kernelSets{Rasterizer::Kernels::Baseline};
    if (Rasterizer::SetKernels(Rasterizer::Kernels::Avx2)) kernelSets.push_back(Rasterizer::Kernels::Avx2);
    for (const GoldenFrame& f : frames)
        for (Rasterizer::Kernels kernels : kernelSets) {
            ASSERT_TRUE(Rasterizer::SetKernels(kernels));
            const DrawList list = RandomList(f.seed, f.width, f.height);
            for (int threads : {1, 2, 5}) {
                if (record && kernels != Rasterizer::Kernels::Baseline) continue;
                Rasterizer::SetThreadCount(threads);
                Surface surface(f.width, f.height);
                Rasterizer::Draw(surface, list, Color(0.1f, 0.2f, 0.3f, 1));
                const uint64_t hash = Fnv1a(surface.Pixels());
                if (record) {
                    if (threads == 1)
                        out << f.width << "x" << f.height << " seed " << f.seed << ": 0x" << std::hex << hash
                            << std::dec << "\n";
                    continue;
                }
#if defined(__SSE2__)
                const uint64_t expected = f.sse2;
#else
                const uint64_t expected = f.scalar;
#endif
                EXPECT_EQ(hash, expected)
                    << f.width << "x" << f.height << " seed " << f.seed << " threads " << threads
                    << (kernels == Rasterizer::Kernels::Avx2 ? " AVX2" : " baseline");
            }
        }
    Rasterizer::SetThreadCount(before);
    Rasterizer::SetKernels(kernelsBefore);
}

} // namespace
