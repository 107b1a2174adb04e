// "My Spirit Lives On": a fractal landscape the way the landscape generators of the early
// nineties made them. The land is a height field by midpoint displacement (diamond-square),
// shaped into a lake valley under a mountain range; every map cell is one flat-shaded polygon
// coloured by its height and slope (water, shore, grass, forest, rock, snow); the air hazes
// the distance, and the sky is a gradient cut into plain bands, as a 256-colour renderer kept
// its sky to a handful of palette entries.
#include <cmath>
#include <cstdint>
#include <vector>

#include "scenes.h"

namespace pictures {

namespace {

constexpr int width = 640, height = 480;
constexpr int map_size = 512;  // the map wraps, so the far land goes on without an edge
constexpr int horizon = 150;   // the screen row of the horizon (the camera looks level)
constexpr float water_level = 0;

struct Random {
    std::uint32_t s = 0x2f6b1d35u;
    float Next() {  // -1 .. 1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(s & 0xffffff) / 8388608.0f - 1;
    }
};

struct Map {
    std::vector<float> h;
    float& at(int x, int y) {
        return h[std::size_t(y & (map_size - 1)) * map_size + std::size_t(x & (map_size - 1))];
    }
    float get(int x, int y) const {
        return h[std::size_t(y & (map_size - 1)) * map_size + std::size_t(x & (map_size - 1))];
    }
};

// Diamond-square: each pass sets the centres of the squares, then the centres of the
// diamonds, each the mean of its four corners plus a random offset that halves (times the
// roughness) from one pass to the next.
Map Fractal() {
    Map m;
    m.h.assign(std::size_t(map_size) * map_size, 0);
    Random rnd;
    float amp = 140;
    for (int step = map_size; step > 1; step /= 2, amp *= 0.52f) {
        const int half = step / 2;
        for (int y = 0; y < map_size; y += step)
            for (int x = 0; x < map_size; x += step)
                m.at(x + half, y + half) = (m.get(x, y) + m.get(x + step, y) + m.get(x, y + step) +
                                            m.get(x + step, y + step)) /
                                               4 +
                                           amp * rnd.Next();
        for (int y = 0; y < map_size; y += half)
            for (int x = (y / half % 2 == 0) ? half : 0; x < map_size; x += step)
                m.at(x, y) = (m.get(x - half, y) + m.get(x + half, y) + m.get(x, y - half) +
                              m.get(x, y + half)) /
                                 4 +
                             amp * rnd.Next();
    }
    return m;
}

// The camera stands on the near shore and looks north across the lake to the range.
constexpr float cam_x = 300, cam_y = 0, cam_h = 34;

// Shapes the raw fractal: a basin for the lake ahead of the camera, the mountains rising
// with the distance, a low shore under the camera.
void Shape(Map& m) {
    float lo = 1e9f, hi = -1e9f;
    for (float v : m.h) lo = std::min(lo, v), hi = std::max(hi, v);
    for (int y = 0; y < map_size; ++y)
        for (int x = 0; x < map_size; ++x) {
            float v = (m.get(x, y) - lo) / (hi - lo);  // 0 .. 1
            const float d = float(y);                  // distance from the camera's row
            const float range = clamp01((d - 150) / 220);
            const float dx = (x - cam_x) / 150, dy = (d - 175) / 60;
            const float basin = std::exp(-(dx * dx + dy * dy));
            float h = 30 * v - 12 + range * range * 150 * v * v - 26 * basin;
            if (d < 110) h = mix(h, 2 + 9 * v * v, clamp01((110 - d) / 40));
            m.at(x, y) = h;
        }
}

float Height(const Map& m, float x, float y) {
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const float fx = x - ix, fy = y - iy;
    const float a = m.get(ix, iy), b = m.get(ix + 1, iy), c = m.get(ix, iy + 1),
                d = m.get(ix + 1, iy + 1);
    return mix(mix(a, b, fx), mix(c, d, fx), fy);
}

const Vec3 sky_top = rgb(0x1a3c9c), sky_low = rgb(0x9cc4ec), haze = rgb(0xb4cce4);

// The colour of one map cell as a flat polygon: its material from height and slope, lit by
// the sun from the upper left.
Vec3 CellColour(const Map& m, int x, int y) {
    const float a = m.get(x, y), b = m.get(x + 1, y), c = m.get(x, y + 1), d = m.get(x + 1, y + 1);
    const Vec3 n = normalize({(a - b + c - d) / 2, 2, (a + b - c - d) / 2});
    const float h = (a + b + c + d) / 4, slope = 1 - n.y;
    const Vec3 sun = normalize({-0.6f, 0.7f, -0.4f});
    const float lit = 0.35f + 0.75f * std::max(dot(n, sun), 0.0f);
    const float speck = hash2(float(x), float(y));
    Vec3 base;
    if (h < water_level + 1.2f)
        base = rgb(0xc8b482);  // shore sand
    else if (slope > 0.42f)
        base = mix(rgb(0x6c6458), rgb(0x8a8070), speck);  // bare rock
    else if (h > 78 + 24 * speck)
        base = rgb(0xf4f8ff);  // snow
    else if (h > 58)
        base = mix(rgb(0x7a7262), rgb(0x948a74), speck);  // scree above the trees
    else if (h > 12 && speck < 0.75f)
        base = mix(rgb(0x1c541c), rgb(0x2a6a22), speck);  // forest, tree by tree
    else
        base = mix(rgb(0x58922e), rgb(0x64a034), speck);  // grass
    return base * lit;
}

Vec3 SkyColour(int y) {
    // fourteen bands from the zenith to the horizon, no dithering between them
    const float t = clamp01(float(y) / horizon);
    const float band = std::floor(t * 14) / 13;
    return mix(sky_top, sky_low, band * band * 0.7f + band * 0.3f);
}

}  // namespace

Image render_spirit() {
    Map m = Fractal();
    Shape(m);
    Image img(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.at(x, y) = SkyColour(std::min(y, horizon));
    const float focal = 560;  // pixels; about 60 degrees across
    parallel_rows(width, [&](int sx) {
        const float dir = (sx - width / 2 + 0.5f) / focal;
        int lowest = height;  // the topmost row drawn so far in this column
        for (float z = 1; z < 470 && lowest > 0; z += 0.25f + z * 0.004f) {
            const float wx = cam_x + dir * z, wy = cam_y + z;
            float h = Height(m, wx, wy);
            const bool water = h < water_level;
            if (water) h = water_level;
            const int top = int(horizon - (h - cam_h) * focal / z);
            if (top >= lowest) continue;
            Vec3 c;
            if (water) {
                // the lake mirrors the sky, darker close by, broken by ripples
                const float ripple = hash2(std::floor(wx * 0.7f), std::floor(wy * 3));
                c = mix(rgb(0x1c3a78), SkyColour(int(horizon * (1 - 30 / (z + 30)))),
                        clamp01(z / 260) * 0.8f + 0.1f * ripple);
            } else {
                c = CellColour(m, int(std::floor(wx)), int(std::floor(wy)));
            }
            c = mix(c, haze, clamp01((z - 110) / 650));
            for (int y = std::max(top, 0); y < lowest; ++y) img.at(sx, y) = c;
            lowest = std::max(top, 0);
        }
    });
    return img;
}

}  // namespace pictures
