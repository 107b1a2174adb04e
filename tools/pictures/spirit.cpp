// "My Spirit Lives On": on a dark hill inside a broken ring of standing stones, a figure of light
// rises with its arms raised. Feathered wings of light fan out from its shoulders, a halo and a
// great ring stand behind it, sparks spiral upwards, and a violet nebula fills the night.
// All light is added into one buffer and blurred twice for the bloom.
#include "scenes.h"

namespace pictures {

namespace {

constexpr int width = 640, height = 480;
constexpr float cx = 320;
const Vec3 core{1.0f, 0.93f, 0.75f};
const Vec3 aura{0.45f, 0.75f, 1.0f};
const Vec3 violet{0.7f, 0.35f, 1.0f};

// Palette colours are picked by eye in display values; the light adds up in linear values.
Vec3 lin(int hex) {
    Vec3 c = rgb(hex);
    return {std::pow(c.x, 2.2f), std::pow(c.y, 2.2f), std::pow(c.z, 2.2f)};
}

float segment(float px, float py, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    float t = clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
    return std::hypot(px - ax - dx * t, py - ay - dy * t);
}

// Signed distance to the figure, in pixels.
float figure(float x, float y) {
    float ax = std::abs(x - cx);  // the figure is symmetric
    float d = std::hypot(ax, y - 178) - 13;
    d = std::min(d, segment(ax, y, 0, 196, 0, 262) - 15);
    d = std::min(d, segment(ax, y, 14, 206, 44, 160) - 6);
    d = std::min(d, segment(ax, y, 44, 160, 58, 112) - 5);
    d = std::min(d, std::hypot(ax - 60, y - 106) - 6);
    // The robe widens downwards and thins into the air instead of ending in feet.
    if (y > 240 && y < 400) {
        float k = (y - 240) / 160;
        float half = 16 + 34 * k + 4 * std::sin(y * 0.08f);
        d = std::min(d, std::max(ax - half, 240 - y) + k * k * 30);
    }
    return d;
}

void splat(Image& light, float x, float y, float r, Vec3 c) {
    int x0 = int(x - 2 * r), x1 = int(x + 2 * r) + 1, y0 = int(y - 2 * r), y1 = int(y + 2 * r) + 1;
    for (int py = std::max(y0, 0); py <= std::min(y1, height - 1); ++py)
        for (int px = std::max(x0, 0); px <= std::min(x1, width - 1); ++px) {
            float d2 = (px + 0.5f - x) * (px + 0.5f - x) + (py + 0.5f - y) * (py + 0.5f - y);
            light.at(px, py) += c * std::exp(-d2 / (r * r));
        }
}

void draw_wings(Image& light) {
    // Each feather is a curve leaving the shoulder, bending upwards as it goes out.
    for (int side = -1; side <= 1; side += 2)
        for (int f = 0; f < 22; ++f) {
            float a0 = 0.15f + f * 0.085f;  // start angle below the horizontal, radians
            float len = 230 - f * 7.0f;
            float x = cx + side * 18, y = 214;
            float a = -0.35f + a0;
            for (int s = 0; s < 240; ++s) {
                float k = s / 240.0f;
                a -= 0.0045f * (1.2f - k);
                x += side * std::cos(a) * len / 240;
                y += std::sin(a) * len / 240 - 0.25f;
                float fade = std::sin(3.14159f * std::min(k * 1.3f, 1.0f)) * (1 - k * 0.6f);
                Vec3 c = mix(core, f % 3 ? aura : violet, std::min(k * 1.6f, 1.0f));
                splat(light, x, y, 1.6f, c * (0.13f * fade));
            }
        }
}

void draw_sparks(Image& light) {
    // Sparks on rising spirals around the figure.
    for (int i = 0; i < 420; ++i) {
        float h = hash2(i, 11), r0 = hash2(i, 12), ph = hash2(i, 13) * 6.2832f;
        float rise = h * 380;
        float r = 30 + r0 * r0 * 170 + rise * 0.15f;
        float a = ph + rise / 60;
        float x = cx + std::cos(a) * r;
        float y = 410 - rise + std::sin(a) * r * 0.22f;
        float b = (0.3f + 0.7f * hash2(i, 14)) * (1 - h * 0.7f);
        splat(light, x, y, 1.0f + hash2(i, 15), mix(aura, core, hash2(i, 16)) * (0.6f * b));
    }
}

Vec3 sky(float x, float y) {
    float t = y / height;
    Vec3 c = mix(lin(0x0a0616), lin(0x2a1850), t);
    // Nebula: warped noise, faint violet with teal where it is thin.
    float wx = fbm(x / 260.0f, y / 260.0f, 3), wy = fbm(x / 260.0f + 5, y / 260.0f + 9, 3);
    float n = fbm(x / 170.0f + 2.5f * wx, y / 170.0f + 2.5f * wy, 4);
    float neb = smoothstep(0.35f, 0.75f, n);
    c += mix(lin(0x2c5a88), lin(0x7a3aa0), neb) * (0.5f * neb);
    float sx = std::floor(x / 2), sy = std::floor(y / 2);
    float star = hash2(sx, sy);
    if (star > 0.996f) c += Vec3{0.7f, 0.7f, 0.85f} * ((star - 0.996f) / 0.004f);
    return c;
}

// The hill and the stones, as a mask: 1 inside the dark silhouette.
bool ground(float x, float y) {
    float hill = 418 - 34 * std::exp(-std::pow((x - cx) / 230, 2.0f)) + 10 * fbm(x / 70, 1, 3);
    if (y > hill) return true;
    const float stones[][4] = {// centre x, foot y, half width, height
                               {92, 418, 22, 120},  {178, 404, 16, 84}, {462, 404, 17, 92},
                               {548, 418, 24, 132}, {30, 428, 15, 60},  {612, 428, 18, 70}};
    for (auto& s : stones) {
        float k = (s[1] - y) / s[3];
        if (k < 0 || k > 1) continue;
        float half = s[2] * (1 - 0.25f * k) - (k > 0.85f ? (k - 0.85f) * 40 : 0);
        if (std::abs(x - s[0] - 6 * k) < half) return true;
    }
    return false;
}

}  // namespace

Image render_spirit() {
    Image light(width, height);
    parallel_rows(height, [&](int y) {
        for (int x = 0; x < width; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            float d = figure(fx, fy);
            Vec3 body = mix(core, rgb(0xffc060), smoothstep(-9, 0, d) * 0.7f);
            Vec3 c = body * (1.3f * (1 - smoothstep(-2, 1, d)));
            c += mix(core, aura, 0.5f) * (0.5f * std::exp(-std::max(d, 0.0f) / 9));
            // Halo around the head and a great ring behind the figure.
            float rh = std::hypot(fx - cx, fy - 178);
            c += core * (0.8f * std::exp(-std::pow((rh - 28) / 2.0f, 2.0f)));
            float rb = std::hypot(fx - cx, (fy - 236) * 1.05f);
            c += aura * (0.35f * std::exp(-std::pow((rb - 175) / 2.5f, 2.0f)));
            c += violet * (0.25f * std::exp(-std::pow((rb - 188) / 1.5f, 2.0f)));
            // Soft rays from the head, sixteen of them.
            float a = std::atan2(fy - 178, fx - cx);
            float ray = std::pow(0.5f + 0.5f * std::cos(16 * a), 6.0f);
            c += mix(aura, core, 0.3f) * (0.08f * ray * std::exp(-rh / 120));
            light.at(x, y) = c;
        }
    });
    draw_wings(light);
    draw_sparks(light);

    Image near = blur(light, 4), far = blur(light, 22);
    Image img(width, height);
    parallel_rows(height, [&](int y) {
        for (int x = 0; x < width; ++x) {
            Vec3 glow = light.at(x, y) + near.at(x, y) * 0.4f + far.at(x, y) * 0.45f;
            Vec3 c = sky(x + 0.5f, y + 0.5f);
            if (ground(x + 0.5f, y + 0.5f)) {
                // Silhouettes take a little of the glow, more the nearer they face the light.
                c = lin(0x0a0812) + far.at(x, y) * 0.08f;
            } else {
                c += glow;
            }
            img.at(x, y) = tone_map(c, 1.1f);
        }
    });
    return img;
}

}  // namespace pictures
