/*
 * Defines four all-zero 4096-byte font tables; `extern` gives these constants external linkage.
 */
#include <cstdint>
namespace assets {
extern const std::uint8_t font_rom[4096] = {};
extern const std::uint8_t font_burning[4096] = {};
extern const std::uint8_t font_medieval[4096] = {};
extern const std::uint8_t font_broadway[4096] = {};
}
