// "Scehne": a winter night in Gnilovsk as a pixel artist draws it. Panel blocks with their
// windows lit, the old church on the hill, the factory chimneys, wooden houses and firs in the
// snow under a full moon. Drawn straight into a palette of hand-built ramps (see pixelart.h):
// flat shapes, hand-placed edge pixels, and dithering only in the sky and the snow.
#include <cmath>

#include "pixelart.h"
#include "scenes.h"

namespace pictures {

namespace {

constexpr int width = 640, height = 480;
// Reference row for the layers behind the snow: the sky gradient ends here, and both the panel
// blocks' bottom and the top of Ground are set 24 rows below, at 354.
constexpr int horizon = 330;

// Each ramp runs from dark at index 0 to light. Literal indexes must stay below the number of
// colours MakeRamps gives it, for example 3 for red and smoke but 8 for snow.
struct Ramps {
    Ramp sky, snow, moon, wood, window, panel, fir, gold, red, smoke;
};

Ramps MakeRamps(Canvas& c) {
    Ramps r;
    r.sky =
        c.AddRamp({0x04051a, 0x090c2a, 0x10163c, 0x181f4e, 0x222a60, 0x2e346e, 0x3c3e7a, 0x4c4684});
    r.snow =
        c.AddRamp({0x1a2244, 0x2a3660, 0x40527e, 0x5e72a0, 0x8294c0, 0xaabcdc, 0xd2def0, 0xf4f8ff});
    r.moon = c.AddRamp({0x6e7088, 0x9c9eae, 0xc4c4c4, 0xe2e0d4, 0xfcfaec});
    r.wood = c.AddRamp({0x1e0e08, 0x3c200e, 0x5e3416, 0x844e24, 0xa86c36});
    r.window = c.AddRamp({0x3a2408, 0x8a5610, 0xd49420, 0xf6cc4c, 0xfff2b4});
    r.panel = c.AddRamp({0x14161f, 0x242838, 0x363c50, 0x4c5468, 0x667088});
    r.fir = c.AddRamp({0x04100c, 0x0a2016, 0x123020, 0x1c422c, 0x285638});
    r.gold = c.AddRamp({0x4a3006, 0x8c5c0e, 0xcc9828, 0xf6d868});
    r.red = c.AddRamp({0x3c0606, 0x9a1414, 0xff4a30});
    r.smoke = c.AddRamp({0x262c48, 0x363e5e, 0x4a5272});
    return r;
}

// Repeatable yes/no for a pixel: the same x, y gives the same hash, so callers add offsets such as
// 1000 or 77 to get unrelated patterns at the same place.
bool Chance(int x, int y, float p) {
    return hash2(float(x), float(y)) < p;
}

void Sky(Canvas& c, const Ramps& r) {
    c.Gradient(0, 0, width - 1, horizon, r.sky, 0, 7);
    // Stars stop at row 289, short of the horizon. At 0.0035 over 640 by 290 pixels that makes
    // roughly 650 of them.
    for (int y = 0; y < horizon - 40; ++y)
        for (int x = 0; x < width; ++x) {
            if (!Chance(x, y + 1000, 0.0035f)) continue;
            const bool bright = Chance(x + 7, y, 0.25f);
            c.Set(x, y, bright ? r.snow[7] : r.snow[4]);
            // The cross needs both tests, 0.25 and then 0.3, so about 7.5 percent of the stars get
            // one.
            if (bright && Chance(x, y + 77, 0.3f)) {  // a few big ones get their cross
                c.Set(x - 1, y, r.snow[3]), c.Set(x + 1, y, r.snow[3]);
                c.Set(x, y - 1, r.snow[3]), c.Set(x, y + 1, r.snow[3]);
            }
        }
}

void Moon(Canvas& c, const Ramps& r) {
    const float cx = 506, cy = 92, rad = 40;
    c.Disc(cx, cy, rad, rad, r.moon[3], r.moon[0]);
    // the lit side to the upper left, a terminator of darker grey on the lower right
    c.Disc(cx - 5, cy - 5, rad - 6, rad - 6, r.moon[4], r.moon[4]);
    // Has to follow the lit disc, which reaches into this area. u + v > 30 selects what lies more
    // than about 21 pixels from the centre towards the lower right, and rad - 1 spares the moon's
    // rim.
    for (int y = int(cy - rad); y <= int(cy + rad); ++y)
        for (int x = int(cx - rad); x <= int(cx + rad); ++x) {
            const float u = x - cx, v = y - cy;
            if (u * u + v * v < (rad - 1) * (rad - 1) && u + v > 30) c.Set(x, y, r.moon[2]);
        }
    // Offset from the moon's centre in x and y, then radius. The radius must stay above 2, because
    // the inner disc is 2 smaller.
    const float craters[][3] = {{-12, -8, 9}, {10, 6, 6}, {-4, 16, 7}, {14, -16, 4}, {-20, 8, 3}};
    for (auto& k : craters) {
        c.Disc(cx + k[0], cy + k[1], k[2], k[2], r.moon[2], r.moon[3]);
        // One pixel down and right is a shift of about 1.4, less than the 2 taken off the radius,
        // so the dark floor stays inside the crater and the rim looks thicker on the upper left.
        c.Disc(cx + k[0] + 1, cy + k[1] + 1, k[2] - 2, k[2] - 2, r.moon[1], r.moon[2]);
    }
}

void Hills(Canvas& c, const Ramps& r) {
    // Points are flat x, y pairs. The outline starts and ends at row 350, below the ridge, which
    // swings between rows 282 and 342; 640 is a multiple of 16, so the ridge ends exactly at the
    // right border.
    std::vector<float> far = {0, float(horizon + 20)};
    for (int x = 0; x <= width; x += 16)
        far.insert(far.end(), {float(x), horizon - 18 - 22 * std::sin(x * 0.009f + 1) -
                                             8 * std::sin(x * 0.031f)});
    far.insert(far.end(), {float(width), float(horizon + 20)});
    c.PolygonAA(far, r.snow[1], r.sky[6]);
    // the church hill in front of them
    std::vector<float> hill = {-10, float(horizon + 30)};
    for (int x = -10; x <= 250; x += 10) {
        const float t = (x - 80) / 170.0f;
        // A parabola with its crest at x = 80, row 292. At x = 36 and x = 120, the ends of the
        // nave, it has dropped to about row 296, the ground row in Church, so moving either one
        // means moving the other.
        hill.insert(hill.end(), {float(x), horizon - 38 + 70 * t * t});
    }
    hill.insert(hill.end(), {250, float(horizon + 30)});
    c.PolygonAA(hill, r.snow[3], r.snow[1]);
}

// Builds upwards from base, with only the drum hanging below it. For the tower, base 184 and size
// 20 give a drum down to row 202, a spire tip at 152 and a cross from there up to 138, its bar at
// 143.
void OnionDome(Canvas& c, const Ramps& r, float cx, float base, float size) {
    c.Rect(int(cx - size * 0.45f), int(base), int(cx + size * 0.45f), int(base + size * 0.9f),
           r.snow[6]);
    c.Rect(int(cx + size * 0.1f), int(base), int(cx + size * 0.45f), int(base + size * 0.9f),
           r.snow[4]);
    c.Disc(cx, base - size * 0.45f, size * 0.62f, size * 0.55f, r.gold[2], r.gold[1]);
    // The spire's foot lies inside the top of the disc, so the two gold shapes join without a gap.
    c.PolygonAA({cx - size * 0.3f, base - size * 0.8f, cx, base - size * 1.6f, cx + size * 0.3f,
                 base - size * 0.8f},
                r.gold[2], r.gold[1]);
    c.Disc(cx - size * 0.22f, base - size * 0.6f, size * 0.14f, size * 0.2f, r.gold[3], r.gold[3]);
    c.Disc(cx + size * 0.3f, base - size * 0.35f, size * 0.2f, size * 0.3f, r.gold[1], r.gold[1]);
    const int top = int(base - size * 1.6f);
    c.Rect(int(cx), top - int(size * 0.7f), int(cx), top, r.gold[3]);
    c.HLine(int(cx - size * 0.22f), int(cx + size * 0.22f), top - int(size * 0.45f), r.gold[3]);
}

void Church(Canvas& c, const Ramps& r) {
    const int x0 = 36, ground = horizon - 34;
    c.Rect(x0, ground - 50, x0 + 84, ground, r.snow[6]);       // the nave
    c.Rect(x0 + 60, ground - 50, x0 + 84, ground, r.snow[4]);  // its shaded side
    c.PolygonAA({float(x0 - 4), float(ground - 50), float(x0 + 42), float(ground - 66),
                 float(x0 + 88), float(ground - 50)},
                r.snow[7], r.snow[5]);
    for (int i = 0; i < 3; ++i) {
        const int wx = x0 + 12 + i * 22;
        c.Rect(wx, ground - 38, wx + 7, ground - 16, r.window[i == 1 ? 2 : 1]);
        c.Disc(wx + 3.5f, ground - 38, 4, 4, r.window[i == 1 ? 2 : 1], r.snow[5]);
    }
    // Comes after the nave and its roof because the tower covers the middle of the gable, peak
    // included.
    c.Rect(x0 + 30, ground - 110, x0 + 54, ground - 50, r.snow[6]);  // the bell tower
    c.Rect(x0 + 46, ground - 110, x0 + 54, ground - 50, r.snow[4]);
    c.Rect(x0 + 36, ground - 100, x0 + 46, ground - 84, r.panel[0]);
    c.Disc(x0 + 41, ground - 100, 5, 5, r.panel[0], r.snow[5]);
    // Each drum reaches below the wall top it stands on, so the domes are drawn after the walls.
    // Here the drum overlaps the tower by 16 rows.
    OnionDome(c, r, x0 + 42, ground - 112, 20);
    OnionDome(c, r, x0 + 12, ground - 52, 10);
    OnionDome(c, r, x0 + 74, ground - 52, 10);
}

// Runs before PanelBlock so that the rightmost block, from x = 500 and row 244, hides the feet of
// both stacks.
void Chimneys(Canvas& c, const Ramps& r) {
    const int xs[] = {560, 594};
    const int tops[] = {170, 200};
    for (int i = 0; i < 2; ++i) {
        const int x = xs[i], top = tops[i];
        for (int y = top; y < horizon; ++y) {
            // Integer division widens the stack by one pixel per side every 22 rows: the first one
            // goes from a half-width of 7 at row 170 to 14 at row 329.
            const int w = 7 + (y - top) / 22;
            c.HLine(x - w, x + w, y, r.panel[1]);
            c.HLine(x + w / 2, x + w, y, r.panel[0]);
            // A red band five rows high every 26 rows, two lighter rows above three darker ones.
            // It is drawn last and so replaces the shading on those rows.
            if ((y - top) % 26 < 5)
                c.HLine(x - w, x + w, y, (y - top) % 26 < 2 ? r.red[1] : r.red[0]);
        }
        c.Set(x, top - 2, r.red[2]), c.Set(x - 1, top - 2, r.red[1]),
            c.Set(x + 1, top - 2, r.red[1]);
        // smoke drifting east in flat puffs
        for (int k = 0; k < 9; ++k) {
            // The k * k term spreads the puffs further apart sideways while they rise a steady 7
            // rows each, which bends the trail over. Puff 4 of the first stack is centred near x =
            // 621.6, y = 132.
            const float px = x + 8 + k * 11.0f + 3 * k * k * 0.2f, py = top - 10 - k * 7.0f;
            const float s = 7 + k * 1.6f;
            c.Disc(px, py, s * 1.3f, s * 0.8f, r.smoke[k < 4 ? 2 : 1], r.smoke[k < 4 ? 1 : 0]);
            c.Disc(px - 2, py + 2, s * 0.8f, s * 0.45f, r.smoke[k < 4 ? 1 : 0], r.smoke[0]);
        }
    }
}

// The seed picks the lit windows and the roof's snow crumbs; the size comes from x0, x1 and top.
// The bottom is shared by the blocks and meets the first row of Ground, which is painted later.
void PanelBlock(Canvas& c, const Ramps& r, int x0, int x1, int top, int seed) {
    const int bottom = horizon + 24;
    c.Rect(x0, top, x1, bottom, r.panel[2]);
    c.Rect(x1 - 10, top, x1, bottom, r.panel[1]);  // the end wall in shadow
    // the seams of the concrete panels
    for (int y = top + 14; y < bottom; y += 18) c.HLine(x0, x1 - 11, y, r.panel[1]);
    for (int x = x0 + 24; x < x1 - 10; x += 24) c.Rect(x, top + 2, x, bottom, r.panel[1]);
    // snow on the flat roof, hanging over a little
    c.Rect(x0 - 2, top - 4, x1 + 2, top, r.snow[6]);
    c.HLine(x0 - 1, x1 + 1, top - 5, r.snow[7]);
    for (int x = x0; x <= x1; x += 3)
        if (Chance(x, seed, 0.4f)) c.Set(x, top + 1, r.snow[5]);
    int row = 0;
    // The 18-row step matches the panel seams: glass at top + 4 to top + 12, sill at top + 13,
    // seam at top + 14. Changing one step without the other would run seams through the windows.
    // The block with top 196 gets 9 rows.
    for (int y = top + 4; y + 9 < bottom; y += 18, ++row) {
        int col = 0;
        for (int x = x0 + 5; x + 12 < x1 - 10; x += 12, ++col) {
            // Seeds are 31 columns apart in the hash, more than a block here has windows across,
            // so neighbouring blocks do not repeat each other's pattern.
            const float h = hash2(float(col + seed * 31), float(row + seed));
            std::uint8_t glass = r.panel[0];
            // The thresholds are cumulative: 30 percent bright, 12 dimmer, 8 blue, and the other
            // half dark.
            if (h < 0.30f)
                glass = r.window[3];
            else if (h < 0.42f)
                glass = r.window[2];
            else if (h < 0.50f)
                glass = r.snow[4];  // a television's blue
            c.Rect(x, y, x + 7, y + 8, glass);
            if (glass != r.panel[0]) {
                c.Rect(x + 3, y, x + 3, y + 8, r.window[1]);  // the frame's cross
                c.HLine(x, x + 7, y + 3, r.window[1]);
                // h below 0.15 lies within the bright range, so about half of the bright windows
                // get a curtain and the dimmer and blue ones do not.
                if (h < 0.15f) c.Rect(x, y, x + 1, y + 8, r.window[1]);  // a curtain drawn
            }
            c.HLine(x - 1, x + 8, y + 9, r.snow[5]);  // snow on the sill
        }
    }
}

void Ground(Canvas& c, const Ramps& r) {
    c.Gradient(0, horizon + 24, width - 1, height - 1, r.snow, 3.2f, 6.4f);
    // a trodden path winding towards the blocks, in the snow's shadow tones
    for (int y = horizon + 30; y < height; ++y) {
        // Runs from 0 at row 360 to almost 1 at the bottom. Squaring it for the width gives
        // perspective: the half-width is 6 at the far end, 17.5 at row 420 and about 52 in front.
        const float t = (y - horizon - 30) / float(height - horizon - 30);
        const float cx = 380 + 60 * std::sin(t * 3.2f) - 40 * t, w = 6 + 46 * t * t;
        for (int x = int(cx - w); x <= int(cx + w); ++x) {
            const bool rim = x < cx - w + 2 || x > cx + w - 2;
            c.Set(x, y, rim ? r.snow[4] : Canvas::Dither(r.snow, 3.4f + 1.6f * t, x, y));
        }
    }
}

void Lamp(Canvas& c, const Ramps& r, int x, int ground) {
    // the pool of light on the snow: a gradient, so it is dithered, but it has no halo
    for (int y = ground - 14; y <= ground + 14; ++y)
        for (int px = x - 60; px <= x + 60; ++px) {
            // Squared distance in an ellipse 60 wide and 14 high each way, 1 on its edge. The ramp
            // position falls from 7 at the post's foot to 4.8 there, so the pool fades out towards
            // the snow.
            const float u = (px - x) / 60.0f, v = (y - ground) / 14.0f, d = u * u + v * v;
            if (d < 1) c.Set(px, y, Canvas::Dither(r.snow, 7.0f - 2.2f * d, px, y));
        }
    c.Rect(x - 1, ground - 90, x + 1, ground, r.panel[0]);
    c.HLine(x - 1, x + 14, ground - 90, r.panel[0]);
    c.Rect(x + 10, ground - 89, x + 16, ground - 87, r.panel[1]);
    c.HLine(x + 11, x + 15, ground - 86, r.window[4]);
    c.HLine(x, x + 16, ground - 91, r.snow[6]);
}

void WoodenHouse(Canvas& c, const Ramps& r, int x0, int w, int ground) {
    // Multiplying before dividing keeps the integer wall height close: a width of 132 gives 79,
    // and with ground at 414 the wall starts at row 335.
    const int wall_h = w * 6 / 10, top = ground - wall_h;
    c.Rect(x0, top, x0 + w, ground, r.wood[2]);
    for (int y = top + 3; y <= ground; y += 6) {  // logs
        c.HLine(x0, x0 + w, y, r.wood[1]);
        c.HLine(x0, x0 + w, y - 2, r.wood[3]);
        c.Set(x0 - 1, y - 1, r.wood[3]), c.Set(x0 + w + 1, y - 1, r.wood[1]);  // log ends
    }
    // the roof, and the thick snow on it
    const float ridge = top - w * 0.45f;
    c.PolygonAA({float(x0 - 10), float(top + 2), float(x0 + w / 2), ridge, float(x0 + w + 10),
                 float(top + 2)},
                r.wood[1], r.wood[0]);
    // Goes over the ridge along the top of the snow and back along its underside, leaving a bent
    // band 8 rows thick at the ridge and 5 at the eaves.
    c.PolygonAA({float(x0 - 12), float(top - 2), float(x0 + w / 2), ridge - 6, float(x0 + w + 12),
                 float(top - 2), float(x0 + w + 8), float(top + 3), float(x0 + w / 2), ridge + 2,
                 float(x0 - 8), float(top + 3)},
                r.snow[7], r.snow[5]);
    // The right half of the same band in shade. Its four corners repeat those above and must
    // change together with them.
    c.PolygonAA({float(x0 + w / 2), ridge - 6, float(x0 + w + 12), float(top - 2),
                 float(x0 + w + 8), float(top + 3), float(x0 + w / 2), ridge + 2},
                r.snow[5], r.snow[4]);
    // the carved gable window and two lit windows with blue shutters
    c.Disc(x0 + w / 2.0f, ridge + (top - ridge) * 0.6f, 5, 6, r.window[2], r.wood[1]);
    for (int i = 0; i < 2; ++i) {
        // Centres the 16-pixel windows at one and three quarters of the width, here x = 175 and
        // 241. The shutters leave one pixel of wall on either side of the glass.
        const int wx = x0 + w / 4 + i * w / 2 - 8, wy = top + wall_h / 3;
        c.Rect(wx, wy, wx + 15, wy + 17, r.window[3]);
        c.Rect(wx + 7, wy, wx + 8, wy + 17, r.wood[0]);
        c.HLine(wx, wx + 15, wy + 7, r.wood[0]);
        c.Rect(wx - 6, wy, wx - 2, wy + 17, r.snow[2]);
        c.Rect(wx + 17, wy, wx + 21, wy + 17, r.snow[2]);
        c.HLine(wx - 3, wx + 18, wy - 2, r.wood[4]);
        c.HLine(wx - 4, wx + 19, wy + 19, r.snow[7]);
    }
    // a chimney with its smoke
    const int cx = x0 + w * 3 / 4;
    c.Rect(cx, int(ridge) + 4, cx + 8, top - 4, r.red[0]);
    c.HLine(cx - 1, cx + 9, int(ridge) + 2, r.snow[7]);
    c.HLine(cx - 1, cx + 9, int(ridge) + 3, r.snow[6]);
    // The divisions step the smoke darker: 2, 2, 1, 1, 0 for the first colour and 1, 1, 1, 0, 0
    // for the second. A seventh puff would make both indexes negative.
    for (int k = 0; k < 5; ++k)
        c.Disc(cx + 4 - k * 5.0f, ridge - 6 - k * 8.0f, 5 + k, 3 + k * 0.6f, r.smoke[2 - k / 2],
               r.smoke[1 - k / 3]);
    // a drift against the wall
    c.Disc(x0 + w * 0.3f, float(ground), w * 0.35f, 8, r.snow[6], r.snow[5]);
}

// A fir of stacked tiers, each tier with its own snow on the upper edge. Heights, widths and
// the snow vary with the seed, so no two trees are alike.
void Fir(Canvas& c, const Ramps& r, float x, float ground, float h, int seed) {
    c.Rect(int(x) - 2, int(ground - h * 0.12f), int(x) + 2, int(ground), r.wood[1]);
    const int tiers = 4 + seed % 3;
    // From the tip down, each tier painted over the foot of the one above. With h = 96, ground 354
    // and 5 tiers, the first spans rows 258 to about 291 and the second starts near 274, so no sky
    // shows between them.
    for (int t = 0; t < tiers; ++t) {
        const float k = float(t) / tiers;
        const float top = ground - h * (1 - k * 0.85f) - (t ? 0 : 0);
        const float bottom = ground - h * 0.1f - (tiers - 1 - t) * h * 0.14f;
        // Before the random factor of 0.85 to 1.15, the half-width grows to 0.32 of the height at
        // the lowest tier.
        const float half =
            h * (0.12f + 0.2f * (t + 1) / tiers) * (0.85f + 0.3f * hash2(float(seed), float(t)));
        const float tilt = (hash2(float(t), float(seed + 5)) - 0.5f) * 6;
        c.PolygonAA({x, top, x + half + tilt, bottom, x - half + tilt, bottom}, r.fir[2], r.fir[0]);
        c.PolygonAA({x, top, x + half + tilt, bottom, x + tilt * 0.5f, bottom - 2}, r.fir[1],
                    r.fir[0]);
        // snow lies on the left slope of each tier, in clumps
        for (float s = 0.15f; s < 0.95f; s += 0.05f) {
            // Walks from the tier's tip towards its lower left corner, including the tilt, so the
            // snow follows the edge of the triangle.
            const float sx = x + (-half + tilt - 0) * s, sy = top + (bottom - top) * s;
            // hash2 drops fractions, so s is scaled by 100; unscaled, each step would hash as 0
            // and a tier would be all snow or none. A tree has at most 6 tiers, so seed * 7 + t
            // differs between trees with different seeds.
            if (hash2(s * 100, float(seed * 7 + t)) < 0.7f) {
                c.Set(int(sx), int(sy) - 1, r.snow[7]);
                c.Set(int(sx) + 1, int(sy), r.snow[6]);
                c.Set(int(sx) + 2, int(sy), r.snow[5]);
            }
        }
        c.HLine(int(x - half * 0.6f + tilt), int(x - half * 0.1f + tilt), int(bottom), r.snow[5]);
    }
}

void Fence(Canvas& c, const Ramps& r, int x0, int x1, int ground) {
    c.HLine(x0, x1, ground - 14, r.wood[1]);
    c.HLine(x0, x1, ground - 26, r.wood[1]);
    for (int x = x0; x <= x1; x += 9) {
        // Heights vary from 32 to 36, which keeps both rails, at 14 and 26, below the shortest
        // picket.
        const int h = 32 + int(hash2(float(x), 3) * 5);
        c.Rect(x, ground - h, x + 4, ground, r.wood[2]);
        c.Rect(x + 3, ground - h, x + 4, ground, r.wood[1]);
        c.HLine(x, x + 4, ground - h - 1, r.snow[7]);
        c.HLine(x + 1, x + 3, ground - h - 2, r.snow[7]);
    }
    // Comes last to bury the picket feet. The last picket may start at x1 and is 5 wide, hence x1
    // + 4.
    c.Gradient(x0 - 4, ground - 6, x1 + 4, ground + 2, r.snow, 5.5f, 6.5f);
}

void Snowfall(Canvas& c, const Ramps& r) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // About 276 flakes over the whole picture, some 30 percent of them grown to 2 by 2
            // pixels. The offset of 5000 keeps them from following the stars.
            if (!Chance(x + 5000, y, 0.0009f)) continue;
            c.Set(x, y, r.snow[7]);
            if (Chance(x, y + 9000, 0.3f)) {
                c.Set(x + 1, y, r.snow[6]);
                c.Set(x, y + 1, r.snow[6]);
                c.Set(x + 1, y + 1, r.snow[5]);
            }
        }
}

}  // namespace

// Paints from back to front: later calls cover earlier ones, so the order here is the depth order.
// MakeRamps comes first because the drawing functions take their colours from its ramps.
Indexed draw_scehne() {
    Canvas c(width, height);
    const Ramps r = MakeRamps(c);
    Sky(c, r);
    Moon(c, r);
    Hills(c, r);
    Chimneys(c, r);
    Church(c, r);
    PanelBlock(c, r, 236, 356, 196, 1);
    PanelBlock(c, r, 372, 520, 220, 2);
    // Overlaps the block before it from x = 500 to 520 and, being later, stands in front.
    PanelBlock(c, r, 500, 640, 244, 3);
    Ground(c, r);
    // Needs Ground done first, since the gradient would wipe out the pool of light.
    Lamp(c, r, 318, horizon + 66);
    Fir(c, r, 196, horizon + 24, 96, 1);
    Fir(c, r, 548, horizon + 60, 150, 4);
    Fir(c, r, 600, horizon + 90, 190, 2);
    Fir(c, r, 470, horizon + 44, 80, 3);
    WoodenHouse(c, r, 150, 132, height - 66);
    Fence(c, r, 300, 372, height - 52);
    Fir(c, r, 40, height - 40, 200, 5);
    Fir(c, r, 104, height - 70, 120, 6);
    // Stays last so that flakes also fall in front of the nearest trees and the house.
    Snowfall(c, r);
    return c.picture();
}

}  // namespace pictures
