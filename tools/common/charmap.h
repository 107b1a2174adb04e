// Reader for the C library's character maps (Debian's `locales`, /usr/share/i18n/charmaps,
// gzip-compressed or plain): the Unicode meaning of each byte of a one-byte code page.
#pragma once

#include <array>
#include <string>

namespace tools {

// The code point of each byte, 0 where the map gives the byte none. Throws std::runtime_error
// when the file cannot be read or maps no byte.
std::array<char32_t, 256> LoadCharmap(const std::string& path);

}  // namespace tools
