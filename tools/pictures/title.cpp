// The intro picture: "ORLEK of the VyrN issue #2" over a striped sunset and a glowing grid
// floor. The letters come from a small stroke font defined below: every glyph is a few
// polylines, and a letter is everything within a stroke radius of them. The distance to the
// stroke's centre line gives a rounded profile, so the same data makes chrome, neon and gold.
#include <string>
#include <vector>

#include "scenes.h"

namespace pictures {

namespace {

constexpr int width = 320, height = 200;
constexpr float horizon = 122;

struct Point {
    float x, y;
};
using Stroke = std::vector<Point>;

struct Glyph {
    char c;
    float advance;
    std::vector<Stroke> strokes;
};

// Appends an elliptical arc from angle a0 to a1 (degrees, counter-clockwise positive, y up).
Stroke arc(Stroke s, float cx, float cy, float rx, float ry, float a0, float a1) {
    const int steps = int(std::abs(a1 - a0) / 10) + 2;
    for (int i = 0; i <= steps; ++i) {
        float a = (a0 + (a1 - a0) * i / steps) * 3.14159265f / 180;
        s.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return s;
}

Stroke then(Stroke s, std::initializer_list<Point> more) {
    s.insert(s.end(), more);
    return s;
}

// Font units: baseline at 0, capitals 10 high, lower case 6.
std::vector<Glyph> make_font() {
    return {
        {'O', 8.6f, {arc({}, 3.5f, 5, 3.5f, 5, 0, 360)}},
        {'R',
         7.6f,
         {then(arc({{0, 0}, {0, 10}, {3.2f, 10}}, 3.2f, 7.5f, 2.5f, 2.5f, 90, -90), {{0, 5}}),
          {{2.8f, 5}, {6.2f, 0}}}},
        {'L', 7.0f, {{{0, 10}, {0, 0}, {5.6f, 0}}}},
        {'E', 7.4f, {{{6, 10}, {0, 10}, {0, 0}, {6, 0}}, {{0, 5.2f}, {4.6f, 5.2f}}}},
        {'K', 7.6f, {{{0, 0}, {0, 10}}, {{6, 10}, {0, 3.6f}}, {{2.2f, 5.6f}, {6.3f, 0}}}},
        {'V', 8.4f, {{{0, 10}, {3.6f, 0}, {7.2f, 10}}}},
        {'N', 7.8f, {{{0, 0}, {0, 10}, {6.2f, 0}, {6.2f, 10}}}},
        {'o', 7.4f, {arc({}, 3, 3, 3, 3, 0, 360)}},
        {'f', 5.0f, {arc({{1.5f, 0}, {1.5f, 7.8f}}, 3.5f, 7.8f, 2, 2, 180, 30), {{0, 6}, {4, 6}}}},
        {'t',
         5.2f,
         {arc({{1.5f, 9}, {1.5f, 1.5f}}, 3, 1.5f, 1.5f, 1.5f, 180, 300), {{0, 6}, {4, 6}}}},
        {'h',
         7.4f,
         {{{0, 0}, {0, 10}}, then(arc({{0, 3.3f}}, 2.8f, 3.3f, 2.8f, 2.7f, 180, 0), {{5.6f, 0}})}},
        {'e', 7.4f, {arc({{0.1f, 3}, {6, 3}}, 3, 3, 3, 3, 0, 315)}},
        {'y', 7.0f, {{{0, 6}, {3.1f, 0.3f}}, {{6.2f, 6}, {2.2f, -2.6f}, {0.6f, -3.6f}}}},
        {'r', 5.6f, {{{0, 0}, {0, 6}}, arc({{0, 3.2f}}, 3, 3.2f, 3, 2.8f, 180, 60)}},
        {'i', 3.0f, {{{1, 0}, {1, 6}}, {{1, 8.6f}}}},
        {'s',
         6.8f,
         {arc({}, 3, 4.5f, 2.7f, 1.5f, 25, 270), arc({}, 3, 1.5f, 2.7f, 1.5f, 90, -155)}},
        {'u',
         7.4f,
         {then(arc({{0, 6}, {0, 3}}, 3, 3, 3, 3, 180, 360), {{6, 6}}), {{6, 6}, {6, 0}}}},
        {'#',
         9.2f,
         {{{2, 0.5f}, {3, 9.5f}},
          {{5, 0.5f}, {6, 9.5f}},
          {{0.4f, 3.2f}, {7.6f, 3.2f}},
          {{0.8f, 6.8f}, {8, 6.8f}}}},
        {'2', 7.6f, {then(arc({}, 3, 7, 3, 3, 160, -40), {{0, 0}, {6.5f, 0}})}},
        {' ', 3.6f, {}},
    };
}

struct Segment {
    Point a, b;
};

// One line of text laid out in pixels.
struct Text {
    std::vector<Segment> segs;
    float radius;          // stroke radius in pixels
    float top, bottom;     // capital height span, for the chrome horizon
    float x0, y0, x1, y1;  // bounds, with room for the glow
};

Text lay_out(const std::string& s, float scale, float centre_x, float baseline, float radius,
             float tracking) {
    static const std::vector<Glyph> font = make_font();
    auto find = [&](char c) -> const Glyph& {
        for (const Glyph& g : font)
            if (g.c == c) return g;
        return font.back();
    };
    float total = 0;
    for (char c : s) total += find(c).advance + tracking;
    total -= 1.5f + tracking;  // the last glyph's spacing
    Text t{{}, radius, baseline - 10 * scale, baseline, 1e9f, 1e9f, -1e9f, -1e9f};
    float pen = centre_x - total * scale / 2;
    for (char c : s) {
        const Glyph& g = find(c);
        for (const Stroke& st : g.strokes)
            for (std::size_t i = 0; i < st.size(); ++i) {
                const Point& p = st[i];
                const Point& q = st[std::min(i + 1, st.size() - 1)];
                Segment seg{{pen + p.x * scale, baseline - p.y * scale},
                            {pen + q.x * scale, baseline - q.y * scale}};
                if (st.size() == 1 || i + 1 < st.size()) t.segs.push_back(seg);
                t.x0 = std::min(t.x0, seg.a.x), t.x1 = std::max(t.x1, seg.a.x);
                t.y0 = std::min(t.y0, seg.a.y), t.y1 = std::max(t.y1, seg.a.y);
            }
        pen += (g.advance + tracking) * scale;
    }
    const float margin = radius + 14;
    t.x0 -= margin, t.y0 -= margin, t.x1 += margin, t.y1 += margin;
    return t;
}

// Distance from (x, y) to the nearest stroke centre line, with the unit direction away from it.
float distance(const Text& t, float x, float y, float& dx, float& dy) {
    float best = 1e9f;
    dx = 0, dy = 0;
    for (const Segment& s : t.segs) {
        float ex = s.b.x - s.a.x, ey = s.b.y - s.a.y;
        float len2 = ex * ex + ey * ey;
        float k = len2 > 0 ? clamp01(((x - s.a.x) * ex + (y - s.a.y) * ey) / len2) : 0;
        float px = x - s.a.x - ex * k, py = y - s.a.y - ey * k;
        float d = std::hypot(px, py);
        if (d < best) {
            best = d;
            dx = d > 1e-4f ? px / d : 0, dy = d > 1e-4f ? py / d : 0;
        }
    }
    return best;
}

struct Metal {
    Vec3 sky_high, sky_low, ground_high, ground_low;
};

// Classic chrome: the upper half of each letter mirrors the sky, the lower half the ground,
// with the horizon across the middle; the rounded edges tilt the reflection.
Vec3 metal(const Text& t, const Metal& m, float d, float dx, float dy, float y) {
    float u = clamp01((d - t.radius * 0.35f) / (t.radius * 0.65f));
    Vec3 n = normalize({dx * u, dy * u, std::sqrt(std::max(1 - u * u, 0.02f))});
    float e = (y - (t.top + t.bottom) / 2) / (t.bottom - t.top) + n.y * 0.55f;
    Vec3 c = e < 0 ? mix(m.sky_low, m.sky_high, clamp01(-e * 2.2f))
                   : mix(m.ground_high, m.ground_low, clamp01(e * 2.2f));
    Vec3 l = normalize({-0.5f, -0.7f, 0.6f});
    Vec3 h = normalize(l + Vec3{0, 0, 1});
    float shine = std::pow(std::max(dot(n, h), 0.0f), 24.0f);
    return c + Vec3{1, 1, 1} * (0.8f * shine);
}

Vec3 background(float x, float y) {
    Vec3 c;
    if (y < horizon) {
        float t = y / horizon;
        c = t < 0.6f ? mix(rgb(0x04020c), rgb(0x1c0a3c), t / 0.6f)
                     : mix(rgb(0x1c0a3c), rgb(0x8a2268), (t - 0.6f) / 0.4f);
        if (hash2(std::floor(x), std::floor(y)) > 0.992f) c += Vec3{0.6f, 0.6f, 0.7f} * (1 - t);
        // A striped sun sinking behind the grid.
        float r = std::hypot(x - 160, y - horizon + 6);
        if (r < 54) {
            float k = (y - (horizon - 60)) / 60;
            bool gap = k > 0.35f && std::fmod(y, 7.0f) < 1.2f + k * 3.5f;
            if (!gap) c = mix(rgb(0xffd060), rgb(0xff3a78), clamp01(k));
        } else {
            c += rgb(0xff4080) * (0.35f * std::exp(-(r - 54) / 14));
        }
    } else {
        // Perspective grid on a dark floor; lines thin out with distance.
        float depth = 40.0f / (y - horizon + 0.5f);
        float wx = (x - 160) * depth / 40.0f;
        float lx = std::abs(wx - std::round(wx)) / depth * 40.0f / 10.0f;
        float lz = std::abs(2 * depth - std::round(2 * depth)) / (2 * depth * depth) * 40.0f;
        float line = std::max(1 - smoothstep(0.0f, 0.9f, lx * 10), 1 - smoothstep(0.0f, 1.0f, lz));
        float fade = clamp01((y - horizon) / 60);
        c = mix(rgb(0x12052a), rgb(0x080214), fade);
        c += mix(rgb(0xff40a0), rgb(0x30e0ff), fade) * (line * (0.35f + 0.65f * fade));
        c += rgb(0xff4080) * (0.45f * std::exp(-(y - horizon) / 6));
    }
    return c;
}

}  // namespace

Image render_title() {
    const Text orlek = lay_out("ORLEK", 5.4f, 160, 76, 4.2f, 0.9f);
    const Text ofthe = lay_out("of the", 1.9f, 160, 98, 1.3f, 0.3f);
    const Text vyrn = lay_out("VyrN", 4.0f, 160, 152, 3.3f, 0.6f);
    const Text issue = lay_out("issue #2", 1.5f, 258, 188, 1.1f, 0.3f);
    const Metal chrome{rgb(0x1040a0), rgb(0xd8f0ff), rgb(0x7a4a20), rgb(0x201008)};
    const Metal sunset{rgb(0x5a0a6a), rgb(0xffe0a0), rgb(0xff5a20), rgb(0x3a0830)};
    const Metal gold{rgb(0x806020), rgb(0xfff0b0), rgb(0xc07818), rgb(0x402008)};

    Image img(width, height);
    parallel_rows(height, [&](int yi) {
        for (int xi = 0; xi < width; ++xi) {
            Vec3 sum;
            // 3x3 samples per pixel: the picture is small and the strokes are thin.
            for (int s = 0; s < 9; ++s) {
                float x = xi + (s % 3 + 0.5f) / 3, y = yi + (s / 3 + 0.5f) / 3;
                Vec3 c = background(x, y);
                float dx, dy;
                auto inside = [&](const Text& t) {
                    return x > t.x0 && x < t.x1 && y > t.y0 && y < t.y1;
                };
                // Each line: a soft shadow down and to the right, a dark rim, then the face.
                auto draw = [&](const Text& t, const Metal& m, Vec3 glow, float glow_w) {
                    if (!inside(t)) return;
                    float ds = distance(t, x - 2.5f, y - 2.5f, dx, dy);
                    c = c * (1 - 0.6f * (1 - smoothstep(t.radius, t.radius + 3, ds)));
                    float d = distance(t, x, y, dx, dy);
                    c += glow * std::exp(-std::max(d - t.radius, 0.0f) / glow_w);
                    if (d < t.radius + 1.0f) c = rgb(0x080410);
                    if (d < t.radius) c = metal(t, m, d, dx, dy, y);
                };
                draw(orlek, chrome, rgb(0x3060ff) * 0.35f, 5);
                draw(ofthe, chrome, rgb(0x30e0ff) * 0.6f, 3);
                draw(vyrn, sunset, rgb(0xff3080) * 0.5f, 5);
                draw(issue, gold, rgb(0xffa030) * 0.3f, 3);
                sum += c;
            }
            img.at(xi, yi) = sum * (1.0f / 9);
        }
    });
    return img;
}

}  // namespace pictures
