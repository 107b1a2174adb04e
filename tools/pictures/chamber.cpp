// "Chamber": a traced picture in the manner of its day. A brick chamber with a marble
// chequerboard floor, two marble columns, a chrome ball on a granite pedestal, a red lacquered
// ball, a marble ball and a wooden crate; the moon shines in through a barred window in the
// back wall. Classic recursive ray tracing: point lights with hard shadows, Phong highlights,
// mirror reflections and crisp procedural textures, four samples per pixel.
#include <array>
#include <cmath>
#include <optional>

#include "scenes.h"

namespace pictures {

namespace {

// Casts four rays for every pixel and averages the light they bring back. Radiance asks Trace for
// the nearest surface, Shade for the material at that point, and Shadowed, which traces again,
// whether each light reaches it; on mirroring surfaces it then calls itself with the reflected
// ray. Rays that leave through the window get their colour from Outside. Rays, hits and materials
// travel as arguments and results, so the rows drawn in parallel share only the image, where each
// writes its own pixels.
constexpr int width = 640, height = 480;
// x runs to the right, y up from the floor and z away from the viewer. room_x and win_x are half
// widths, as room and window are centred on x = 0.
constexpr float room_x = 4, room_y = 4, room_back = 8, room_front = -6;
constexpr float win_x = 1.1f, win_y0 = 1.5f, win_y1 = 3.3f;  // the window in the back wall

enum class Surface {
    floor,
    wall,
    ceiling,
    column,
    pedestal,
    chrome,
    lacquer,
    marble_ball,
    crate,
    bar
};

// The nearest surface so far. The shape tests replace it only with something closer, so their
// order doesn't matter; a t still at 1e30 means that nothing was hit.
struct Hit {
    float t = 1e30f;
    Vec3 n;
    Surface s = Surface::wall;
};

// The direction must have length 1: Sphere leaves out the division by its square, and Shadowed
// compares t with a distance.
struct Ray {
    Vec3 o, d;
};

// Solves the quadratic for the two crossings. From the origin along z, a ball of radius 1 at z = 5
// gives b = -5, q = 24 and disc = 1, so t is 4, or 6 for the far side.
void Sphere(const Ray& r, Vec3 c, float rad, Surface s, Hit& h) {
    const Vec3 oc = r.o - c;
    const float b = dot(oc, r.d), q = dot(oc, oc) - rad * rad, disc = b * b - q;
    if (disc < 0) return;
    const float sq = std::sqrt(disc);
    float t = -b - sq;
    // A near crossing behind the start means the ray may begin inside the ball, so the far one is
    // tried. The 1e-3 limit keeps a ray from hitting the surface it starts on.
    if (t < 1e-3f) t = -b + sq;
    if (t < 1e-3f || t >= h.t) return;
    h.t = t;
    h.n = normalize(r.o + r.d * t - c);
    h.s = s;
}

// Cuts the ray with the three pairs of parallel faces: it is inside the box from the latest entry
// t0 to the earliest exit t1, and misses when t0 is the larger.
void Box(const Ray& r, Vec3 lo, Vec3 hi, Surface s, Hit& h) {
    float t0 = -1e30f, t1 = 1e30f;
    int axis = 0;
    float sign = 1;
    const float o[3] = {r.o.x, r.o.y, r.o.z}, d[3] = {r.d.x, r.d.y, r.d.z};
    const float a[3] = {lo.x, lo.y, lo.z}, b[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to a pair of faces never crosses them: it either misses the box or this
        // axis sets no limit.
        if (std::abs(d[i]) < 1e-9f) {
            if (o[i] < a[i] || o[i] > b[i]) return;
            continue;
        }
        float ta = (a[i] - o[i]) / d[i], tb = (b[i] - o[i]) / d[i];
        // Going up the axis, the ray enters by the low face, whose normal points down it, hence
        // -1; going down it enters by the high face, and the swap makes it +1.
        float sg = -1;
        if (ta > tb) std::swap(ta, tb), sg = 1;
        if (ta > t0) t0 = ta, axis = i, sign = sg;
        t1 = std::min(t1, tb);
    }
    // A start inside the box gives a negative t0 and counts as no hit.
    if (t0 > t1 || t0 < 1e-3f || t0 >= h.t) return;
    h.t = t0;
    h.n = axis == 0 ? Vec3{sign, 0, 0} : axis == 1 ? Vec3{0, sign, 0} : Vec3{0, 0, sign};
    h.s = s;
}

// An upright cylinder, solved in x and z alone. Without y the direction is shorter than 1, so its
// square a stays in the formula. The ends need no caps, as floor and ceiling close them.
void Column(const Ray& r, float cx, float cz, float rad, Hit& h) {
    const float ox = r.o.x - cx, oz = r.o.z - cz;
    const float a = r.d.x * r.d.x + r.d.z * r.d.z, b = ox * r.d.x + oz * r.d.z;
    const float q = ox * ox + oz * oz - rad * rad, disc = b * b - a * q;
    if (a < 1e-9f || disc < 0) return;
    const float t = (-b - std::sqrt(disc)) / a;
    if (t < 1e-3f || t >= h.t) return;
    const Vec3 p = r.o + r.d * t;
    if (p.y < 0 || p.y > room_y) return;
    h.t = t;
    h.n = normalize({p.x - cx, 0, p.z - cz});
    h.s = Surface::column;
}

// Trace and Shadowed both use this test, so the hole in the wall and the patch of moonlight agree.
bool InWindow(float x, float y) {
    return std::abs(x) < win_x && y > win_y0 && y < win_y1;
}

// Everything but the world outside the window.
Hit Trace(const Ray& r) {
    Hit h;
    auto plane = [&](float t, Vec3 n, Surface s, bool hole) {
        if (t < 1e-3f || t >= h.t) return;
        const Vec3 p = r.o + r.d * t;
        if (hole && InWindow(p.x, p.y)) return;
        // The planes are endless; without this a ray that left by the window would meet the floor
        // or a side wall outside instead of the sky.
        if (p.z > room_back + 1e-3f) return;  // the room ends at its back wall
        h.t = t, h.n = n, h.s = s;
    };
    // The sign tests pick the planes the ray is heading for and keep a zero out of the division.
    if (r.d.y < 0) plane(-r.o.y / r.d.y, {0, 1, 0}, Surface::floor, false);
    if (r.d.y > 0) plane((room_y - r.o.y) / r.d.y, {0, -1, 0}, Surface::ceiling, false);
    if (r.d.x < 0) plane((-room_x - r.o.x) / r.d.x, {1, 0, 0}, Surface::wall, false);
    if (r.d.x > 0) plane((room_x - r.o.x) / r.d.x, {-1, 0, 0}, Surface::wall, false);
    if (r.d.z > 0) plane((room_back - r.o.z) / r.d.z, {0, 0, -1}, Surface::wall, true);
    if (r.d.z < 0) plane((room_front - r.o.z) / r.d.z, {0, 0, 1}, Surface::wall, false);
    for (float x : {-2.6f, 2.6f})
        for (float z : {2.5f, 6.0f}) Column(r, x, z, 0.32f, h);
    Box(r, {-0.5f, 0, 3.5f}, {0.5f, 0.8f, 4.5f}, Surface::pedestal, h);
    Box(r, {-0.6f, 0.8f, 3.4f}, {0.6f, 0.9f, 4.6f}, Surface::pedestal, h);
    // A ball's centre lies its radius above what it rests on: 0.9 + 0.55 = 1.45 on the pedestal's
    // slab, 0.5 and 0.36 on the floor. Change both together.
    Sphere(r, {0, 1.45f, 4}, 0.55f, Surface::chrome, h);
    Sphere(r, {-1.55f, 0.5f, 2.1f}, 0.5f, Surface::lacquer, h);
    Sphere(r, {1.25f, 0.36f, 1.3f}, 0.36f, Surface::marble_ball, h);
    Box(r, {1.6f, 0, 2.8f}, {2.3f, 0.7f, 3.5f}, Surface::crate, h);
    // the window's bars, just inside the wall
    Box(r, {-0.05f, win_y0, room_back - 0.1f}, {0.05f, win_y1, room_back + 0.1f}, Surface::bar, h);
    Box(r, {-win_x, 2.35f, room_back - 0.1f}, {win_x, 2.45f, room_back + 0.1f}, Surface::bar, h);
    for (float x : {-0.55f, 0.55f})
        Box(r, {x - 0.03f, win_y0, room_back - 0.08f}, {x + 0.03f, win_y1, room_back + 0.08f},
            Surface::bar, h);
    return h;
}

// Stripes from a slanted sine wave, bent by noise; the result lies between 0 and 1. The noise
// takes two coordinates, so y is mixed into the second to make upright surfaces vary too.
float Marble(Vec3 p, float scale) {
    const float n = fbm(p.x * scale + 11, p.z * scale + p.y * scale * 0.7f, 5);
    return 0.5f + 0.5f * std::sin((p.x + p.y * 0.6f + p.z * 0.4f) * scale * 1.3f + n * 9);
}

// reflect is the share of mirrored light, spec the strength of the highlight and shine its
// exponent: the higher, the smaller the spot.
struct Material {
    Vec3 colour;
    float reflect = 0, spec = 0.3f;
    float shine = 20;
};

Material Shade(Surface s, Vec3 p) {
    switch (s) {
        case Surface::floor: {
            // Rounding down before the cast keeps the tiles even across 0: x = -0.5 and z = 2.3
            // give -1 + 2 = 1, white, while x = 0.5 gives 2, dark.
            const bool white = (int(std::floor(p.x)) + int(std::floor(p.z))) & 1;
            const float m = Marble(p, 2.2f);
            const Vec3 c = white ? mix(rgb(0xb8b0a4), rgb(0xf4f0e8), m)
                                 : mix(rgb(0x0c2018), rgb(0x2e5a44), m * m);
            return {c, 0.32f, 0.5f, 60};
        }
        case Surface::wall: {
            // bricks of 0.5 by 0.2 with every other course offset, in mortar lines
            const float u =
                std::abs(p.z - room_back) < 1e-2f || std::abs(p.z - room_front) < 1e-2f ? p.x : p.z;
            const float row = std::floor(p.y / 0.2f);
            // At u = 1.3 an even course gives 2.6, an odd one 3.1. The whole part numbers the
            // brick and the fraction is the place within it.
            const float uu = u / 0.5f + (int(row) & 1) * 0.5f;
            const float fu = uu - std::floor(uu), fv = p.y / 0.2f - row;
            if (fu < 0.06f || fv < 0.12f) return {rgb(0x6a6258), 0, 0.05f, 5};
            // Hashed from the brick's number and course, so one brick has one tone throughout.
            const float k = hash2(std::floor(uu) + 40, row);
            const Vec3 c =
                mix(rgb(0x7a2e1c), rgb(0xa65030), k) * (0.9f + 0.2f * value_noise(u * 9, p.y * 9));
            return {c, 0, 0.08f, 8};
        }
        case Surface::ceiling: {
            // Distance from the middle of each 1.5 stretch, which makes beams 0.24 wide. The 100
            // keeps the operand positive, as fmod would otherwise return negative values for
            // negative z.
            const float f = std::abs(std::fmod(p.z + 100, 1.5f) - 0.75f);
            return {f < 0.12f ? rgb(0x3a2414) : rgb(0x8c8272), 0, 0.05f, 5};
        }
        case Surface::column:
            return {mix(rgb(0xa89c90), rgb(0xece4da), Marble(p, 3)), 0.1f, 0.6f, 40};
        case Surface::pedestal: {
            // Adding y and z gives specks on the top, where y is constant, as well as on the
            // front, where z is.
            const float g = hash2(std::floor(p.x * 90), std::floor((p.y + p.z) * 90));
            return {mix(rgb(0x2a2a32), rgb(0x6a6a78), g * g), 0.15f, 0.5f, 50};
        }
        case Surface::chrome:
            return {rgb(0xc8ccd8), 0.8f, 1.0f, 120};
        case Surface::lacquer:
            return {rgb(0xc01818), 0.18f, 0.9f, 90};
        case Surface::marble_ball:
            return {mix(rgb(0x1c2c70), rgb(0x9ab0f0), Marble(p * 1.7f, 4)), 0.2f, 0.8f, 80};
        case Surface::crate: {
            // Growth rings round an axis along z below the floor, so they cross the crate as arcs;
            // the noise makes them uneven.
            const float ring =
                std::sin((std::hypot(p.x - 1.9f, p.y + 0.6f) * 38) + fbm(p.z * 4, p.y * 4, 3) * 5);
            const float plank = std::abs(std::fmod(p.y + p.z * 0.0f, 0.175f) - 0.0875f);
            Vec3 c = mix(rgb(0x7a4a1e), rgb(0xb47a3c), 0.5f + 0.5f * ring);
            if (plank < 0.006f) c = rgb(0x3a200c);
            return {c, 0, 0.25f, 15};
        }
        case Surface::bar:
            return {rgb(0x202024), 0.1f, 0.6f, 30};
    }
    return {};
}

struct Light {
    Vec3 pos, colour;
};
// The order matters, as Outside takes lights[1] for the moon. A light beyond room_back counts as
// standing outdoors. Brightness does not fall off with distance.
const Light lights[] = {
    {{-0.8f, 3.7f, -2.0f}, {1.0f, 0.86f, 0.66f}},  // the lamp behind the viewer, warm
    {{0.5f, 4.6f, 11.0f}, {0.5f, 0.58f, 0.9f}},    // the moon, through the window
};

// The winter night outside the window: a sky gradient with stars and the moon.
Vec3 Outside(const Ray& r) {
    const float up = clamp01(r.d.y * 2 + 0.3f);
    Vec3 c = mix(rgb(0x2a3a78), rgb(0x060a24), up);
    // Measured from the middle of the window, so the disc stands where the moonlight comes from.
    // The limit of 0.9985 makes it about three degrees in radius.
    const Vec3 to_moon = normalize(lights[1].pos - Vec3{0, 2.4f, room_back});
    if (dot(r.d, to_moon) > 0.9985f) return rgb(0xf8f4e0);
    // Rays get here through the back wall, so d.z is above 0. The sky is cut into cells of 1/300,
    // and a cell with a high hash is a star.
    const float sx = std::floor(r.d.x / r.d.z * 300), sy = std::floor(r.d.y / r.d.z * 300);
    if (hash2(sx, sy) > 0.985f) c = rgb(0xd8e0ff);
    if (r.d.y / r.d.z < -0.08f + 0.03f * std::sin(r.d.x / r.d.z * 9)) c = rgb(0xa8b4d8);  // snow
    return c;
}

bool Shadowed(Vec3 p, const Light& l) {
    const Vec3 to = l.pos - p;
    const float dist = length(to);
    const Ray r{p, to * (1 / dist)};
    const Hit h = Trace(r);
    if (h.t < dist) return true;
    // the moon stands outside: its light must come in through the window
    if (l.pos.z > room_back) {
        // Follows the ray to the plane of the back wall. From the floor at (0, 0, 6) it crosses at
        // height 1.84, within the window; from z = -2 it crosses at 3.54, above it, and the point
        // stays dark.
        const float t = (room_back - p.z) / r.d.z;
        const Vec3 q = p + r.d * t;
        return !InWindow(q.x, q.y);
    }
    return false;
}

Vec3 Radiance(const Ray& r, int depth) {
    const Hit h = Trace(r);
    if (h.t >= 1e29f) return Outside(r);
    const Vec3 p = r.o + r.d * h.t;
    const Material m = Shade(h.s, p);
    Vec3 c = m.colour * 0.16f;  // ambient
    for (const Light& l : lights) {
        const Vec3 ld = normalize(l.pos - p);
        const float diff = dot(h.n, ld);
        // Surfaces turned away need no shadow ray. The start is lifted 2e-3 off the surface, or
        // rounding could make it shadow itself.
        if (diff <= 0 || Shadowed(p + h.n * 2e-3f, l)) continue;
        const float spec = std::pow(std::max(dot(reflect(r.d, h.n), ld), 0.0f), m.shine);
        // The highlight is white tinted by the light, not by the surface. Sums may pass 1;
        // render_chamber clamps them.
        c += (m.colour * diff + Vec3{1, 1, 1} * (m.spec * spec)) * l.colour;
    }
    // Stops after four bounces, where a mirror shows just its own colour. Chrome keeps 0.2 of that
    // and takes 0.8 from the reflection.
    if (m.reflect > 0 && depth < 4) {
        const Ray rr{p + h.n * 2e-3f, normalize(reflect(r.d, h.n))};
        c = c * (1 - m.reflect) + Radiance(rr, depth + 1) * m.reflect;
    }
    return c;
}

}  // namespace

Image render_chamber() {
    Image img(width, height);
    const Vec3 eye{0.35f, 1.55f, -3.6f}, target{0, 1.3f, 5};
    const Vec3 fwd = normalize(target - eye), right = normalize(cross(Vec3{0, 1, 0}, fwd));
    const Vec3 up = cross(fwd, right);
    // Half of the upright view angle, 54 degrees in all; the width is widened by the picture's 4:3
    // ratio.
    const float scale = std::tan(27.0f * 3.14159265f / 180);
    parallel_rows(height, [&](int y) {
        for (int x = 0; x < width; ++x) {
            Vec3 sum;
            for (int s = 0; s < 4; ++s) {
                // The two bits of s place the samples at 0.25 and 0.75 of the pixel each way.
                const float u =
                    (2 * (x + 0.25f + 0.5f * (s & 1)) / width - 1) * scale * width / height;
                // Row 0 is the top of the picture, so v falls as y grows.
                const float v = (1 - 2 * (y + 0.25f + 0.5f * (s >> 1)) / height) * scale;
                sum += Radiance({eye, normalize(fwd + right * u + up * v)}, 0);
            }
            const Vec3 c = sum * 0.25f;
            img.at(x, y) = {clamp01(c.x), clamp01(c.y), clamp01(c.z)};
        }
    });
    return img;
}

}  // namespace pictures
