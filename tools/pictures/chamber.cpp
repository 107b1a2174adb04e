// "Chamber": a vaulted stone hall, ray-marched. Colonnades with arches lead to a round window;
// in the middle a glowing orb hovers over a pedestal inside a golden ring, two braziers burn by
// the front pillars, and the polished floor tiles mirror it all. Soft shadows, ambient
// occlusion and a light haze that glows around every light.
#include <array>

#include "scenes.h"

namespace pictures {

namespace {

constexpr int width = 640, height = 480;

enum Material { stone, floor_tiles, orb, gold, flame, window_glass };

struct Hit {
    float d;
    Material m;
};

inline Hit closer(Hit a, Hit b) {
    return a.d < b.d ? a : b;
}

float box(Vec3 p, Vec3 b) {
    Vec3 q{std::abs(p.x) - b.x, std::abs(p.y) - b.y, std::abs(p.z) - b.z};
    Vec3 o{std::max(q.x, 0.0f), std::max(q.y, 0.0f), std::max(q.z, 0.0f)};
    return length(o) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
}

float cylinder_y(Vec3 p, float r, float y0, float y1) {
    float dr = std::hypot(p.x, p.z) - r;
    float dy = std::max(y0 - p.y, p.y - y1);
    return std::min(std::max(dr, dy), 0.0f) + std::hypot(std::max(dr, 0.0f), std::max(dy, 0.0f));
}

const Vec3 orb_pos{0, 2.15f, 3};
const Vec3 brazier_pos[2] = {{-3.7f, 2.1f, -2}, {3.7f, 2.1f, -2}};
constexpr float hall_r = 7, spring = 5;  // vault radius and the height it springs from
constexpr float pillar_x = 4.5f, bay = 4;

Hit scene(Vec3 p) {
    // The hall: floor, walls and barrel vault in one, plus the end walls.
    float hall = hall_r - std::hypot(p.x, std::max(p.y - spring, 0.0f));
    float ends = std::min(14 - p.z, p.z + 12);
    Hit h{std::min(hall, ends), stone};
    // The round window in the far wall is a recess with glowing glass and stone tracery.
    {
        Vec3 w{p.x, p.y - 6.2f, p.z - 14};
        float rr = std::hypot(w.x, w.y);
        float recess = std::max(rr - 2.4f, -(w.z + 0.35f));
        h.d = std::max(h.d, -recess);
        float spokes = 1e9f;
        for (int i = 0; i < 4; ++i) {
            float a = i * 3.14159265f / 4;
            spokes = std::min(spokes, std::abs(w.x * std::cos(a) - w.y * std::sin(a)) - 0.07f);
        }
        float ring = std::abs(rr - 1.2f) - 0.08f;
        float tracery = std::max(std::min(spokes, ring), std::abs(w.z + 0.2f) - 0.08f);
        h = closer(h, {tracery, stone});
        h = closer(h, {std::max(-w.z - 0.05f, rr - 2.45f), window_glass});
    }
    Hit floor{p.y, floor_tiles};
    h = closer(h, floor);

    // Colonnades: one pillar pair every bay, repeated along the hall.
    float zc = std::clamp(std::round((p.z + 2) / bay), -1.0f, 3.0f) * bay - 2;
    Vec3 q{std::abs(p.x) - pillar_x, p.y, p.z - zc};
    float pillar = cylinder_y(q, 0.42f, 0, 5.2f);
    pillar = std::min(pillar, box(q - Vec3{0, 0.2f, 0}, {0.7f, 0.2f, 0.7f}) - 0.03f);
    pillar = std::min(pillar, box(q - Vec3{0, 5.25f, 0}, {0.65f, 0.15f, 0.65f}) - 0.03f);
    h = closer(h, {pillar, stone});
    // Ribs across the vault over each pillar pair.
    {
        float r = std::hypot(p.x, std::max(p.y - 5.4f, 0.0f));
        float rib = std::hypot(std::max(std::abs(r - pillar_x) - 0.2f, 0.0f),
                               std::max(std::abs(p.z - zc) - 0.35f, 0.0f)) -
                    0.05f;
        if (p.y > 5.2f) h = closer(h, {rib, stone});
    }
    // Arches along each colonnade between neighbouring pillars.
    {
        float zm = std::round((p.z) / bay) * bay;  // middle of a bay
        if (zm > -6 && zm < 12) {
            float r = std::hypot(p.z - zm, std::max(p.y - 5.4f, 0.0f));
            float arch =
                std::max(std::abs(r - 2) - 0.25f, std::abs(std::abs(p.x) - pillar_x) - 0.3f);
            arch = std::max(arch, 5.4f - p.y);
            arch = std::max(arch, p.y - 7.8f);
            // Spandrel wall above the arch up to the vault.
            float wall = std::max(std::abs(std::abs(p.x) - pillar_x) - 0.3f, 2.0f - r);
            wall = std::max(wall, 5.4f - p.y);
            h = closer(h, {std::min(arch, wall), stone});
        }
    }
    // The pedestal: stepped base, a column and a shallow dish.
    {
        Vec3 c = p - Vec3{0, 0, orb_pos.z};
        float ped = cylinder_y(c, 1.5f, 0, 0.25f);
        ped = std::min(ped, cylinder_y(c, 1.1f, 0, 0.55f));
        ped = std::min(ped, cylinder_y(c, 0.38f, 0, 1.25f));
        float dish =
            std::max(cylinder_y(c, 0.75f, 1.2f, 1.4f), -(length(c - Vec3{0, 1.95f, 0}) - 0.7f));
        h = closer(h, {std::min(ped, dish) - 0.02f, stone});
        Vec3 o = p - orb_pos;
        h = closer(h, {length(o) - 0.6f, orb});
        // A tilted golden ring around the orb.
        float ca = std::cos(0.45f), sa = std::sin(0.45f);
        Vec3 t{o.x * ca - o.y * sa, o.x * sa + o.y * ca, o.z};
        float ring = std::hypot(std::hypot(t.x, t.z) - 1.1f, t.y) - 0.06f;
        h = closer(h, {ring, gold});
    }
    // Braziers: a bowl on a short stand, a ball of flame above it.
    for (const Vec3& b : brazier_pos) {
        Vec3 c = p - Vec3{b.x, 0, b.z};
        float stand = cylinder_y(c, 0.08f, 0, 1.6f);
        float bowl = std::max(length(c - Vec3{0, 1.95f, 0}) - 0.4f, c.y - 1.9f);
        h = closer(h, {std::min(stand, bowl), gold});
        h = closer(h, {length(p - b) - 0.2f, flame});
    }
    return h;
}

Vec3 normal(Vec3 p) {
    const float e = 0.002f;
    return normalize({scene(p + Vec3{e, 0, 0}).d - scene(p - Vec3{e, 0, 0}).d,
                      scene(p + Vec3{0, e, 0}).d - scene(p - Vec3{0, e, 0}).d,
                      scene(p + Vec3{0, 0, e}).d - scene(p - Vec3{0, 0, e}).d});
}

bool march(Vec3 o, Vec3 d, float& t, Hit& hit) {
    t = 0.01f;
    for (int i = 0; i < 160 && t < 60; ++i) {
        hit = scene(o + d * t);
        if (hit.d < 0.0008f * t) return true;
        t += hit.d * 0.9f;
    }
    return false;
}

float soft_shadow(Vec3 p, Vec3 to_light, float dist, bool skip_lights) {
    float res = 1, t = 0.03f;
    for (int i = 0; i < 64 && t < dist - 0.6f; ++i) {
        Hit h = scene(p + to_light * t);
        if (!(skip_lights && (h.m == orb || h.m == flame))) {
            if (h.d < 0.001f) return 0;
            res = std::min(res, 10 * h.d / t);
        }
        t += std::clamp(h.d, 0.02f, 0.5f);
    }
    return clamp01(res);
}

float occlusion(Vec3 p, Vec3 n) {
    float occ = 0, w = 1;
    for (int i = 1; i <= 5; ++i) {
        float s = 0.12f * i;
        occ += w * (s - scene(p + n * s).d);
        w *= 0.6f;
    }
    return clamp01(1 - 1.4f * occ);
}

struct Light {
    Vec3 pos, colour;
};

const std::array<Light, 3> lights = {{
    {orb_pos, Vec3{0.3f, 0.72f, 1.0f} * 4.0f},
    {brazier_pos[0] + Vec3{0, 0.1f, 0}, Vec3{1.0f, 0.45f, 0.12f} * 2.6f},
    {brazier_pos[1] + Vec3{0, 0.1f, 0}, Vec3{1.0f, 0.45f, 0.12f} * 2.6f},
}};

Vec3 emission(Material m, Vec3 p) {
    switch (m) {
        case orb:
            return Vec3{0.6f, 0.9f, 1.0f} * 3.5f;
        case flame:
            return Vec3{1.0f, 0.45f, 0.12f} * 2.4f;
        case window_glass: {
            float g = 0.7f + 0.3f * smoothstep(8.5f, 4.0f, p.y);
            return Vec3{0.4f, 0.55f, 1.0f} * (1.1f * g);
        }
        default:
            return {};
    }
}

Vec3 albedo(Material m, Vec3 p) {
    if (m == floor_tiles) {
        float tx = std::floor(p.x / 1.2f), tz = std::floor(p.z / 1.2f);
        bool dark = (int(tx) + int(tz)) & 1;
        float fx = p.x / 1.2f - tx, fz = p.z / 1.2f - tz;
        float grout = std::min(std::min(fx, 1 - fx), std::min(fz, 1 - fz));
        Vec3 c = dark ? rgb(0x2a2430) : rgb(0x9a8f80);
        return grout < 0.025f ? rgb(0x201c1c) : c;
    }
    if (m == gold) return rgb(0xd0a050);
    // Stone: faint large blotches; fine noise would only cost bytes.
    float n = fbm(p.x * 0.35f + p.z * 0.35f, p.y * 0.35f - p.z * 0.2f, 2);
    return mix(rgb(0x5a5048), rgb(0x7a6c5c), n);
}

// Light that reaches a surface point directly, plus a little ambient.
Vec3 direct(Vec3 p, Vec3 n, Vec3 v, Material m) {
    Vec3 base = albedo(m, p);
    Vec3 sum = Vec3{0.02f, 0.025f, 0.045f} * occlusion(p, n) * base;
    for (const Light& l : lights) {
        Vec3 to = l.pos - p;
        float dist = length(to);
        to = to * (1 / dist);
        float ndl = dot(n, to);
        if (ndl <= 0) continue;
        float sh = soft_shadow(p + n * 0.01f, to, dist, true);
        Vec3 li = l.colour * (ndl * sh / (1 + dist * dist * 0.5f));
        sum += base * li;
        if (m == gold || m == floor_tiles) {
            Vec3 hv = normalize(to + v);
            float shine = std::pow(std::max(dot(n, hv), 0.0f), m == gold ? 40.0f : 80.0f);
            sum += li * (shine * (m == gold ? 2.0f : 0.6f));
        }
    }
    // The window throws a cool fill light down the hall.
    sum += base * Vec3{0.05f, 0.08f, 0.18f} *
           (clamp01(-n.z * 0.6f + 0.4f) * occlusion(p, n) * smoothstep(-12, 14, p.z));
    return sum;
}

// Haze that glows around each light: the closed form of light scattered along a ray segment
// from a point source with inverse-square falloff.
Vec3 haze(Vec3 o, Vec3 d, float t_end) {
    Vec3 sum;
    auto add = [&](Vec3 pos, Vec3 colour, float k) {
        Vec3 rel = pos - o;
        float t0 = dot(rel, d);
        float h2 = std::max(dot(rel, rel) - t0 * t0, 1e-4f);
        float h = std::sqrt(h2);
        float glow = (std::atan((t_end - t0) / h) - std::atan(-t0 / h)) / h;
        sum += colour * (glow * k);
    };
    add(orb_pos, {0.35f, 0.75f, 1.0f}, 0.09f);
    for (const Vec3& b : brazier_pos) add(b, {1.0f, 0.5f, 0.15f}, 0.03f);
    add(Vec3{0, 6.2f, 13.8f}, {0.4f, 0.55f, 1.0f}, 0.025f);
    return sum;
}

Vec3 shade(Vec3 o, Vec3 d) {
    float t;
    Hit hit;
    if (!march(o, d, t, hit)) return haze(o, d, 60);
    Vec3 p = o + d * t;
    Vec3 c = emission(hit.m, p);
    if (hit.m != orb && hit.m != flame && hit.m != window_glass) {
        Vec3 n = normal(p);
        c = direct(p, n, d * -1, hit.m);
        if (hit.m == floor_tiles || hit.m == gold) {
            // One mirror bounce: the polished floor and the gold reflect the hall.
            Vec3 rd = reflect(d, n);
            float fres = hit.m == gold
                             ? 0.6f
                             : 0.12f + 0.5f * std::pow(1 - std::max(dot(n, d * -1), 0.0f), 5.0f);
            float t2;
            Hit h2;
            Vec3 ro = p + n * 0.01f;
            Vec3 rc;
            if (march(ro, rd, t2, h2)) {
                Vec3 p2 = ro + rd * t2;
                rc = emission(h2.m, p2);
                if (h2.m != orb && h2.m != flame && h2.m != window_glass)
                    rc = direct(p2, normal(p2), rd * -1, h2.m);
                rc += haze(ro, rd, t2);
            }
            Vec3 tint = hit.m == gold ? rgb(0xffd080) : Vec3{1, 1, 1};
            c = c * (1 - fres * 0.5f) + rc * tint * fres;
        }
    }
    return c + haze(o, d, t);
}

}  // namespace

Image render_chamber() {
    Image img(width, height);
    const Vec3 eye{0, 1.9f, -9.5f}, target{0, 2.6f, 6};
    const Vec3 fw = normalize(target - eye);
    const Vec3 rt = normalize(cross(Vec3{0, 1, 0}, fw));
    const Vec3 up = cross(fw, rt);
    const float zoom = 1.25f;
    parallel_rows(height, [&](int y) {
        for (int x = 0; x < width; ++x) {
            Vec3 sum;
            // Two samples per pixel on a diagonal: enough to calm the edges of the pillars.
            for (int s = 0; s < 2; ++s) {
                float sx = (x + 0.25f + 0.5f * s - width / 2.0f) / (height / 2.0f);
                float sy = -(y + 0.25f + 0.5f * s - height / 2.0f) / (height / 2.0f);
                Vec3 d = normalize(fw * zoom + rt * sx + up * sy);
                sum += shade(eye, d);
            }
            // Darken the corners a little, as an old lens would.
            float vx = (x - width / 2.0f) / width, vy = (y - height / 2.0f) / height;
            float vignette = 1 - 1.1f * (vx * vx + vy * vy);
            img.at(x, y) = tone_map(sum * (0.5f * vignette), 1.1f);
        }
    });
    return img;
}

}  // namespace pictures
