// "My Spirit Lives On": the tundra at night under the northern lights, drawn with the voxel
// landscape technique of the flight games: a height map and a colour map, rendered column by
// column from near to far, each sample a vertical span above the ones before it, fading into
// the night with distance. A shaman's tent stands on the nearest hill with its fire lit.
#include <cmath>
#include <vector>

#include "scenes.h"

namespace pictures {

namespace {

constexpr int width = 640, height = 480;
constexpr int map_size = 1024;
constexpr int horizon = 212;

struct Terrain {
    std::vector<float> height;
    std::vector<Vec3> colour;
    float h(int x, int y) const { return height[Index(x, y)]; }
    const Vec3& c(int x, int y) const { return colour[Index(x, y)]; }
    static std::size_t Index(int x, int y) {
        return std::size_t(y & (map_size - 1)) * map_size + (x & (map_size - 1));
    }
};

// Where the tent stands, on the map, and the camera looking at it.
constexpr float tent_x = 470, tent_y = 600, tent_r = 6;
constexpr float cam_x = 490, cam_y = 520;

float Ground(float x, float y) {
    float h = 90 * fbm(x / 240, y / 240, 5) + 22 * fbm(x / 50 + 3, y / 50, 3);
    // the hills rise into a far range of low mountains
    const float far = clamp01((y - 800) / 180);
    h += far * far * 160 * fbm(x / 90 + 7, y / 90, 4);
    // a frozen river winding across the valley
    const float river = std::abs(y - 760 - 50 * std::sin(x / 90));
    h -= 14 * std::exp(-river * river / 300);
    // the tent's hill
    const float d = std::hypot(x - tent_x, y - tent_y);
    h += 26 * std::exp(-d * d / 5000);
    return h;
}

Terrain MakeTerrain() {
    Terrain t;
    t.height.resize(std::size_t(map_size) * map_size);
    t.colour.resize(t.height.size());
    parallel_rows(map_size, [&](int y) {
        for (int x = 0; x < map_size; ++x)
            t.height[Terrain::Index(x, y)] = Ground(float(x), float(y));
    });
    const Vec3 light = normalize({-0.7f, 0.6f, 0.3f});  // low from the left
    parallel_rows(map_size, [&](int y) {
        for (int x = 0; x < map_size; ++x) {
            const float dx = t.h(x + 1, y) - t.h(x - 1, y), dy = t.h(x, y + 1) - t.h(x, y - 1);
            const Vec3 n = normalize({-dx, 2, -dy});
            const float lit = std::max(dot(n, light), 0.0f);
            const float slope = 1 - n.y;
            Vec3 c =
                mix(rgb(0x1a2648), rgb(0xa8d4cc), lit * lit);  // snow, green in the aurora's light
            // wind-blown ridges show the dark lichen and stones through the snow
            const float bare = fbm(x / 14.0f, y / 14.0f, 3);
            if (slope > 0.12f && bare > 0.55f) c = mix(rgb(0x2a2a2a), rgb(0x6a6250), lit);
            const float river = std::abs(y - 760 - 50 * std::sin(x / 90.0f));
            if (river < 9) c = mix(rgb(0x2c5a6e), rgb(0x86c4c8), lit * 0.8f + 0.2f);  // ice
            const float d = std::hypot(x - tent_x, y - tent_y);
            if (d < tent_r) c = d < 2 ? rgb(0x201008) : mix(rgb(0x4a2c14), rgb(0x9a6a3a), lit);
            // the fire's light on the snow by the tent
            const float f = std::hypot(x - tent_x - 9, y - tent_y + 6);
            if (f < 20 && d >= tent_r) c = mix(c, rgb(0xff9838), (1 - f / 20) * 0.8f);
            if (d < tent_r && f < 20) c = mix(c, rgb(0xe08040), (1 - f / 20) * 0.6f);
            if (f < 1.6f) c = rgb(0xffe070);
            t.colour[Terrain::Index(x, y)] = c;
        }
    });
    // the tent itself: a cone of poles and hides
    for (int y = int(tent_y - tent_r); y <= int(tent_y + tent_r); ++y)
        for (int x = int(tent_x - tent_r); x <= int(tent_x + tent_r); ++x) {
            const float d = std::hypot(x - tent_x, y - tent_y);
            if (d < tent_r)
                t.height[Terrain::Index(x, y)] += 16 * (1 - d / tent_r) + (d < 1.2f ? 4 : 0);
        }
    // and its fire, a bright tongue standing up from the snow
    for (int y = int(tent_y - 9); y <= int(tent_y - 3); ++y)
        for (int x = int(tent_x + 6); x <= int(tent_x + 12); ++x)
            if (std::hypot(x - tent_x - 9, y - tent_y + 6) < 1.6f)
                t.height[Terrain::Index(x, y)] += 4;
    return t;
}

Vec3 Sky(int x, int y) {
    const float t = clamp01(float(y) / horizon);
    Vec3 c = mix(rgb(0x02030c), rgb(0x142038), t * t);
    if (hash2(float(x), float(y)) > 0.9965f)
        c = mix(c, rgb(0xe0e8ff), 0.4f + 0.6f * hash2(float(y), float(x)));
    // the aurora: curtains whose lower edge waves across the sky, rays rising from it
    const float edge = 150 + 40 * std::sin(x / 120.0f) + 16 * std::sin(x / 37.0f + 1);
    const float above = edge - y;
    if (above > -4) {
        const float rays = 0.5f + 0.5f * std::sin(x / 6.0f + 3 * std::sin(x / 50.0f));
        const float fall = std::exp(-std::max(above, 0.0f) / (50 + 40 * rays));
        const float k = (above < 0 ? (4 + above) / 4 : 1) * fall * (0.45f + 0.55f * rays);
        c = c + mix(rgb(0x20ff90), rgb(0x9040ff), clamp01(above / 160)) * (0.75f * k);
    }
    return {clamp01(c.x), clamp01(c.y), clamp01(c.z)};
}

}  // namespace

Image render_spirit() {
    const Terrain t = MakeTerrain();
    Image img(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.at(x, y) = Sky(x, y);
    const float cam_h = t.h(int(cam_x), int(cam_y)) + 44;
    const float fog_far = 760;
    const Vec3 fog = rgb(0x101a34);
    parallel_rows(width, [&](int sx) {
        // one ray per screen column, a span per sample
        const float a = (sx - width / 2.0f) / (width / 2.0f) * 0.62f;
        const float dx = std::sin(a), dy = std::cos(a);
        int ybuf = height;
        for (float z = 4; z < fog_far && ybuf > 0; z += 0.5f + z * 0.006f) {
            const float mx = cam_x + dx * z, my = cam_y + dy * z;
            const float hgt = t.h(int(mx), int(my));
            const int sy = int((cam_h - hgt) / (z * std::cos(a)) * 330 + horizon);
            if (sy >= ybuf) continue;
            const float f = clamp01(z / fog_far);
            const Vec3 c = mix(t.c(int(mx), int(my)), fog, f * f);
            for (int y = std::max(sy, 0); y < ybuf; ++y) img.at(sx, y) = c;
            ybuf = std::max(sy, 0);
        }
    });
    return img;
}

}  // namespace pictures
