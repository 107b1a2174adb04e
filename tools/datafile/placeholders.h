// Stand-ins for content that has not been made yet, and generated items of a given size for
// tests of the extraction paths.
#pragma once

#include <cstddef>
#include <string_view>

#include "texts.h"

namespace datafile {

// A small item of the kind the name's extension asks for, which the magazine can still use:
// a silent S3M module for ".s3m", a 160x120 GIF in the layout the gallery reads for ".gif".
Bytes PlaceholderItem(std::string_view name);

// `size` pseudo-random bytes; the same name and size always give the same bytes.
Bytes GeneratedItem(std::string_view name, std::size_t size);

}  // namespace datafile
