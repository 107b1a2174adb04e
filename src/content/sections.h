// The section menus: Articles, Coders corner, Interviews and Group Info.
#pragma once

namespace content {

enum SectionKind { articles = 1, coders_corner = 2, interviews = 3, group_info = 4 };

void SectionMenu(int kind);

}  // namespace content
