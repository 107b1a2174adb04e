/*
 * Splits row work over short-lived threads and builds repeatable noise in layers. fbm sums octaves
 * of value_noise, which blends hash2 values from the four surrounding lattice corners. The noise
 * keeps no state, so row callbacks may use it from several threads at once.
 */
#include "render.h"

#include <thread>

namespace pictures {

void parallel_rows(int height, const std::function<void(int)>& row) {
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (int y = t; y < height; y += threads) row(y);
        });
    // Joining here keeps row and height, captured by reference, alive until the threads finish.
    for (auto& th : pool) th.join();
}

float hash2(float x, float y) {
    std::uint32_t h =
        std::uint32_t(std::int32_t(x)) * 0x8da6b343u ^ std::uint32_t(std::int32_t(y)) * 0xd8163841u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and rounding
    // cannot produce 1.
    return (h >> 8) * (1.0f / 16777216.0f);
}

float value_noise(float x, float y) {
    float ix = std::floor(x), iy = std::floor(y);
    float fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = hash2(ix, iy), b = hash2(ix + 1, iy);
    float c = hash2(ix, iy + 1), d = hash2(ix + 1, iy + 1);
    return mix(mix(a, b, fx), mix(c, d, fx), fy);
}

float fbm(float x, float y, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * value_noise(x, y);
        norm += amp;
        // Rotate each octave a little so the lattice does not show as a grid.
        float nx = 1.6f * x + 1.2f * y + 17.3f, ny = -1.2f * x + 1.6f * y + 5.1f;
        x = nx;
        y = ny;
        amp *= 0.5f;
    }
    return sum / norm;
}

}  // namespace pictures
