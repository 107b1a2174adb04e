// "Scehne": a lake at sunset. Layered hills fade into the evening haze, a pine shore rises on
// the left and the water mirrors it all with a rippled reflection and a glittering sun path.
// Mostly smooth gradients and flat silhouettes, which LZW packs well.
#include "scenes.h"

namespace pictures {

namespace {

constexpr int width = 640, height = 480;
constexpr float horizon = 300;  // the water line
constexpr float sun_x = 430, sun_y = 238, sun_r = 34;

Vec3 sky(float x, float y) {
    float t = clamp01(y / horizon);
    Vec3 c;
    if (t < 0.45f)
        c = mix(rgb(0x141640), rgb(0x5a2f6e), t / 0.45f);
    else if (t < 0.8f)
        c = mix(rgb(0x5a2f6e), rgb(0xd8615a), (t - 0.45f) / 0.35f);
    else
        c = mix(rgb(0xd8615a), rgb(0xffc46e), (t - 0.8f) / 0.2f);
    float d = std::hypot(x - sun_x, (y - sun_y) * 1.15f);
    c += rgb(0xff9a40) * (0.55f * std::exp(-d / 90.0f));
    c += rgb(0xffe0a0) * (0.5f * std::exp(-d / 30.0f));
    // Long streaky clouds, lit from below by the low sun.
    float band = smoothstep(40, 110, y) * (1 - smoothstep(200, 250, y));
    float n = fbm(x / 230.0f + 3.0f, y / 20.0f, 4);
    float cover = smoothstep(0.52f, 0.68f, n) * band;
    float lit = clamp01(1 - (d / 420.0f));
    Vec3 cloud = mix(rgb(0x3a2050), rgb(0xff8f70), lit * lit * 0.8f + 0.15f * (y / horizon));
    cloud += rgb(0xffd090) * (0.6f * lit * lit * lit * smoothstep(0.6f, 0.75f, n));
    c = mix(c, cloud, cover * 0.9f);
    // A few early stars in the dark top of the sky.
    float sx = std::floor(x / 3), sy = std::floor(y / 3);
    if (hash2(sx, sy) > 0.9965f) c += Vec3{0.5f, 0.5f, 0.6f} * (1 - smoothstep(20, 110, y));
    if (std::hypot(x - sun_x, y - sun_y) < sun_r) c = mix(c, rgb(0xfff4d0), 0.95f);
    return c;
}

float ridge(float x, float seed, float base, float amp, float scale) {
    return base - amp * fbm(x / scale + seed, seed * 7.1f, 5);
}

bool tree_at(float x, float y, float ground) {
    // Pines stand on the left shore; each one a jagged cone on a thin trunk.
    for (int i = 0; i < 14; ++i) {
        float tx = 12 + i * 19 + hash2(i, 3) * 14;
        float th = 60 + hash2(i, 5) * 70 - i * 2.5f;
        float base = ground - 2;
        float top = base - th;
        if (y < top || y > base || std::abs(x - tx) > th * 0.3f) continue;
        float k = (y - top) / th;
        float jag = 0.75f + 0.25f * std::fmod(k * 7.0f, 1.0f);
        if (std::abs(x - tx) < th * 0.24f * k * jag + 0.8f) return true;
    }
    return false;
}

float shore(float x) {
    // Left shore: rises from the water towards the left edge.
    float s = smoothstep(300, 40, x);
    return horizon - s * (34 + 16 * fbm(x / 60.0f, 2, 3));
}

Vec3 above_water(float x, float y) {
    Vec3 c = sky(x, y);
    const Vec3 haze = rgb(0xe38a78);
    struct Layer {
        float seed, base, amp, scale, fog;
        Vec3 colour;
    };
    const Layer layers[] = {
        {1.3f, 268, 70, 160, 0.72f, rgb(0x8a4f86)},
        {4.7f, 286, 60, 120, 0.45f, rgb(0x51306a)},
        {9.1f, 300, 46, 90, 0.18f, rgb(0x24183e)},
    };
    for (const Layer& l : layers) {
        float top = ridge(x, l.seed, l.base, l.amp, l.scale);
        if (y >= top) {
            // Haze thickens towards the foot of each ridge, as the evening mist settles.
            float mist = l.fog + (1 - l.fog) * 0.45f * smoothstep(top, horizon + 4, y);
            c = mix(l.colour, haze, mist);
        }
    }
    float ground = shore(x);
    if (y >= ground || tree_at(x, y, ground)) c = rgb(0x100c1e);
    return c;
}

}  // namespace

Image render_scehne() {
    Image img(width, height);
    parallel_rows(height, [&](int y) {
        for (int x = 0; x < width; ++x) {
            Vec3 c;
            if (y < horizon) {
                c = above_water(x + 0.5f, y + 0.5f);
            } else {
                float depth = (y - horizon) / (height - horizon);
                // Ripples grow towards the viewer; they shift the mirrored image sideways.
                float wave = std::sin(y * 0.9f / (0.25f + depth)) + 0.5f * std::sin(y * 0.37f);
                float dx = wave * (1 + 7 * depth);
                float my = 2 * horizon - y - 1 + depth * 6;
                c = above_water(std::clamp(x + dx, 0.0f, width - 1.0f), std::max(my, 0.0f));
                c = mix(c, rgb(0x1a1838), 0.25f + 0.35f * depth);
                // The sun's glitter path: short bright streaks on a column under the sun.
                float path = std::exp(-std::pow((x - sun_x) / (28 + 90 * depth), 2.0f));
                float glint = smoothstep(0.55f, 0.8f, value_noise(x / (6 + 20 * depth), y / 1.5f));
                c += rgb(0xffc070) * (path * glint * 0.9f);
            }
            img.at(x, y) = c;
        }
    });
    // Birds far away, small dark chevrons over the lake.
    const float birds[][2] = {{300, 150}, {318, 142}, {333, 156}, {520, 120}, {538, 112}};
    for (auto& b : birds)
        for (int i = -5; i <= 5; ++i) {
            int x = int(b[0]) + i, y = int(b[1] - std::abs(i) * 0.6f + (std::abs(i) > 3 ? 1 : 0));
            img.at(x, y) = mix(img.at(x, y), rgb(0x201028), 0.85f);
        }
    return img;
}

}  // namespace pictures
