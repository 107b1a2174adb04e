// The kinds of art file the viewer reads, and how a file's kind is told: SAUCE's data and file
// types, then the file's own header, then its name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "viewer/sauce.h"

namespace viewer {

enum class Kind { ansi, avatar, pcboard, bin, xbin, adf, idf, tnd };

// The name `--kind` takes and messages use: "ansi", "avatar", "pcboard", "bin", "xbin",
// "adf", "idf", "tnd".
std::string_view KindName(Kind kind);
std::optional<Kind> KindNamed(std::string_view name);
// "ansi, avatar, pcboard, ..." for a message.
std::string KindNames();

// Kinds whose cells are stored as bytes, not drawn by a text stream.
bool IsBinaryKind(Kind kind);

Kind DetectKind(const std::string& path, const std::optional<Sauce>& sauce,
                std::span<const std::uint8_t> bytes);

}  // namespace viewer
