#include "content/article_viewer.h"

#include "pc/memory.h"

namespace content {
namespace {

struct State {
    pc::memory::Block line_table;
} state;

}  // namespace

void TakeLineTable() {
    state.line_table = pc::memory::GetMem(line_table_slots * line_slot_bytes);
}
void FreeLineTable() {
    state.line_table.reset();
}

// The viewer is not built yet: opening a text returns at once with the screen as found.
void ShowArticle(const std::uint8_t*, int, std::string_view, std::string_view, std::string_view) {}

}  // namespace content
