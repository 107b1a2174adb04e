// Small math and image helpers shared by the picture renderers. Everything is plain floats so
// that a render is the same on every run and every machine we build on.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace pictures {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline Vec3 operator*(float s, Vec3 a) {
    return a * s;
}
inline Vec3& operator+=(Vec3& a, Vec3 b) {
    return a = a + b;
}
inline float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float length(Vec3 a) {
    return std::sqrt(dot(a, a));
}
inline Vec3 normalize(Vec3 a) {
    return a * (1.0f / length(a));
}
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 reflect(Vec3 d, Vec3 n) {
    return d - n * (2.0f * dot(d, n));
}
inline Vec3 mix(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
inline float mix(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float smoothstep(float e0, float e1, float v) {
    float t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline Vec3 rgb(int hex) {
    return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f};
}

// Picture in display-ready colour (0..1 per channel, already gamma-encoded).
struct Image {
    int width = 0, height = 0;
    std::vector<Vec3> pixels;
    Image(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h) {}
    Vec3& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    const Vec3& at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// Runs row(y) for every row, spread over a few threads; rows are independent, so the result
// does not depend on the scheduling.
void parallel_rows(int height, const std::function<void(int)>& row);

// Deterministic hash noise in [0, 1).
float hash2(float x, float y);
float value_noise(float x, float y);
float fbm(float x, float y, int octaves);

}  // namespace pictures
