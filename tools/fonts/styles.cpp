#include "styles.h"

#include <stdexcept>

namespace fonts {

void ApplyStyle(const std::string& style, Font& font, const std::vector<bool>& from_source) {
    (void)font;
    (void)from_source;
    if (style == "plain" || style == "burning" || style == "medieval" || style == "broadway")
        return;
    throw std::runtime_error("unknown style " + style);
}

}  // namespace fonts
