/*
 * Reduces a true-colour image to at most 256 palette entries and maps each pixel to one of them.
 * Colours are first gathered into histogram bins, and the palette is fitted to the bins, weighted
 * by their pixel counts, so the cost of fitting depends on the number of distinct bins and not on
 * the picture's size. Boxes of bins are split until the palette is full, their means become
 * entries, and those are refined and sorted. Only then are pixels dithered and looked up, because
 * an index is a position in the final order.
 */
#include "quantize.h"

#include <algorithm>
#include <numeric>

namespace pictures {

namespace {

// Channel weights for colour distances: the eye tells greens apart best and blues worst.
constexpr float wr = 0.9f, wg = 1.2f, wb = 0.6f;

// Serves both as a histogram cell and as a palette entry. While colours are being added up, r, g
// and b hold sums, and they become means only after the division by count.
struct Bin {
    float count = 0;
    float r = 0, g = 0, b = 0;  // mean colour, 0..255
};

float channel(const Bin& b, int axis) {
    return axis == 0 ? b.r : axis == 1 ? b.g : b.b;
}

struct Box {
    std::vector<int> bins;
    float error = 0;  // weighted squared error around the box's mean
    int axis = 0;     // channel with the widest weighted spread
};

// Gets the squared error from running sums, as q - s * s / n, without a second pass for the mean.
// Two bins of one pixel each with red 10 and 20 give 500 - 900 / 2 = 50, times the weight 0.9 =
// 45.
void measure(Box& box, const std::vector<Bin>& hist) {
    double n = 0, s[3] = {}, q[3] = {};
    for (int i : box.bins) {
        const Bin& b = hist[i];
        n += b.count;
        for (int a = 0; a < 3; ++a) {
            s[a] += b.count * channel(b, a);
            q[a] += b.count * channel(b, a) * channel(b, a);
        }
    }
    const float w[3] = {wr, wg, wb};
    box.error = 0;
    float best = -1;
    for (int a = 0; a < 3; ++a) {
        double var = n > 0 ? q[a] - s[a] * s[a] / n : 0;
        box.error += float(var * w[a]);
        if (var * w[a] > best) best = float(var * w[a]), box.axis = a;
    }
}

// Cuts at the median pixel along the widest channel, keeps the darker part in box and returns the
// rest. The box needs at least two bins; cut then stays between 1 and size - 1, so neither part is
// empty. Counts of 5, 1 and 2 cut after the first bin, as 5 already reaches half of 8.
Box split(Box& box, const std::vector<Bin>& hist) {
    std::sort(box.bins.begin(), box.bins.end(), [&](int a, int b) {
        return channel(hist[a], box.axis) < channel(hist[b], box.axis);
    });
    float total = 0;
    for (int i : box.bins) total += hist[i].count;
    float acc = 0;
    std::size_t cut = 1;
    for (; cut < box.bins.size() - 1; ++cut) {
        acc += hist[box.bins[cut - 1]].count;
        if (acc >= total / 2) break;
    }
    Box other;
    other.bins.assign(box.bins.begin() + cut, box.bins.end());
    box.bins.resize(cut);
    measure(box, hist);
    measure(other, hist);
    return other;
}

float distance(float r, float g, float b, const Bin& p) {
    float dr = r - p.r, dg = g - p.g, db = b - p.b;
    return wr * dr * dr + wg * dg * dg + wb * db * db;
}

// Distances stay squared, as only their order matters. On a tie the lower index wins, and starting
// at first keeps the reserved black entry out of the search.
int nearest(float r, float g, float b, const std::vector<Bin>& pal, int first) {
    int best = first;
    float bd = 1e30f;
    for (int i = first; i < int(pal.size()); ++i) {
        float d = distance(r, g, b, pal[i]);
        if (d < bd) bd = d, best = i;
    }
    return best;
}

constexpr int bayer8[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                              {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                              {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                              {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

}  // namespace

Indexed quantize(const Image& image, const QuantizeOptions& options) {
    // Histogram on 5 bits per channel; each bin keeps the mean of the colours that fell in it.
    std::vector<Bin> hist(32768);
    for (const Vec3& c : image.pixels) {
        float r = clamp01(c.x) * 255, g = clamp01(c.y) * 255, b = clamp01(c.z) * 255;
        // Packs the top five bits of each channel into 15 bits: (255, 128, 0) gives 31, 16 and 0,
        // so bin 31 * 1024 + 16 * 32 = 32256.
        int i = (int(r) >> 3) << 10 | (int(g) >> 3) << 5 | (int(b) >> 3);
        Bin& bin = hist[i];
        bin.count += 1;
        bin.r += r, bin.g += g, bin.b += b;
    }
    std::vector<int> used;
    for (int i = 0; i < 32768; ++i)
        if (hist[i].count > 0) {
            Bin& b = hist[i];
            b.r /= b.count, b.g /= b.count, b.b /= b.count;
            used.push_back(i);
        }

    const int first = options.black_first ? 1 : 0;
    const int wanted = 256 - first;
    std::vector<Box> boxes(1);
    boxes[0].bins = used;
    measure(boxes[0], hist);
    while (int(boxes.size()) < wanted) {
        auto worst = std::max_element(boxes.begin(), boxes.end(),
                                      [](const Box& a, const Box& b) { return a.error < b.error; });
        // The box with the largest error has nothing left to split, so a picture of few colours
        // ends with a shorter palette.
        if (worst->bins.size() < 2 || worst->error <= 0) break;
        // split finishes before push_back can reallocate boxes, so worst is still valid while it
        // is used; it must not be used afterwards.
        boxes.push_back(split(*worst, hist));
    }

    std::vector<Bin> pal(first);
    for (const Box& box : boxes) {
        Bin m;
        for (int i : box.bins) {
            const Bin& b = hist[i];
            m.count += b.count;
            m.r += b.r * b.count, m.g += b.g * b.count, m.b += b.b * b.count;
        }
        m.r /= m.count, m.g /= m.count, m.b /= m.count;
        pal.push_back(m);
    }
    // A few k-means passes over the bins move the entries to where the colours really are.
    for (int pass = 0; pass < 6; ++pass) {
        std::vector<Bin> acc(pal.size());
        for (int i : used) {
            const Bin& b = hist[i];
            Bin& a = acc[nearest(b.r, b.g, b.b, pal, first)];
            a.count += b.count;
            a.r += b.r * b.count, a.g += b.g * b.count, a.b += b.b * b.count;
        }
        // An entry that attracted no bins keeps its old colour, which also avoids dividing by
        // zero. Entry 0 is left out when it is reserved for black.
        for (std::size_t k = first; k < pal.size(); ++k)
            if (acc[k].count > 0)
                pal[k] = {acc[k].count, acc[k].r / acc[k].count, acc[k].g / acc[k].count,
                          acc[k].b / acc[k].count};
    }
    // Order by brightness: neighbouring indices then hold similar colours, which is pleasant
    // in a palette view and harmless otherwise.
    std::sort(pal.begin() + first, pal.end(), [](const Bin& a, const Bin& b) {
        return a.r * 0.3f + a.g * 0.59f + a.b * 0.11f < b.r * 0.3f + b.g * 0.59f + b.b * 0.11f;
    });

    Indexed out;
    out.width = image.width;
    out.height = image.height;
    out.pixels.resize(image.pixels.size());
    for (std::size_t k = 0; k < pal.size(); ++k)
        out.palette[k] = {std::uint8_t(std::lround(pal[k].r)), std::uint8_t(std::lround(pal[k].g)),
                          std::uint8_t(std::lround(pal[k].b))};

    // Nearest-entry cache on 7 bits per channel: the dithered colours repeat a lot.
    std::vector<std::int16_t> cache(1 << 21, -1);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Vec3& c = image.at(x, y);
            // The offset is centred on zero, so dithering does not shift the overall brightness: a
            // dither of 8 gives -3.9375 to 3.9375. All three channels get the same offset.
            float t = ((bayer8[y & 7][x & 7] + 0.5f) / 64.0f - 0.5f) * options.dither;
            float r = std::clamp(clamp01(c.x) * 255 + t, 0.0f, 255.0f);
            float g = std::clamp(clamp01(c.y) * 255 + t, 0.0f, 255.0f);
            float b = std::clamp(clamp01(c.z) * 255 + t, 0.0f, 255.0f);
            // Seven bits from each channel make a 21-bit key, which matches the 1 << 21 cache
            // slots.
            int key = (int(r) >> 1) << 14 | (int(g) >> 1) << 7 | (int(b) >> 1);
            if (cache[key] < 0) {
                // Pure black stays on entry 0; everything else uses the fitted entries.
                bool black = options.black_first && r < 2 && g < 2 && b < 2;
                // Setting the low bit makes the lookup depend on the key alone: reds 100 and 101
                // both search as 101, so the result does not depend on which pixel fills the slot
                // first. The black test fits this too, as values below 2 are exactly those whose
                // key part is 0.
                cache[key] = std::int16_t(black ? 0
                                                : nearest((int(r) | 1) * 1.0f, (int(g) | 1) * 1.0f,
                                                          (int(b) | 1) * 1.0f, pal, first));
            }
            out.pixels[std::size_t(y) * image.width + x] = std::uint8_t(cache[key]);
        }
    return out;
}

}  // namespace pictures
