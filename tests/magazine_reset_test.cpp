// ResetMagazine puts the machine and every unit back to the start of a run, the state that
// lives outside the units' records included (exit hooks, the options, the random seed).
#include <gtest/gtest.h>

#include <vector>

#include "content/options.h"
#include "magazine.h"
#include "pc/process.h"
#include "pc/timer.h"
#include "screen/console.h"
#include "shell/quit_dialog.h"

namespace {

std::vector<int> Draws() {
    std::vector<int> v;
    for (int i = 0; i < 8; ++i) v.push_back(shell::Random(1000));
    return v;
}

TEST(MagazineReset, LeavesNothingOfTheCaseBefore) {
    ResetMagazine();
    const content::Options options = content::CurrentOptions();
    const std::vector<int> fresh_draws = Draws();
    ResetMagazine();

    content::CurrentOptions().flashing = 1 - options.flashing;
    content::CurrentOptions().font = options.font + 1;
    pc::timer::SetStartTimeOfDay(11 * 3600);
    pc::timer::AdvanceBy(5'000'000);
    shell::Randomize();
    shell::Random(10);
    bool hook_ran = false;
    pc::process::AtExit([&] { hook_ran = true; });
    screen::console::TextColor(14);

    ResetMagazine();
    EXPECT_EQ(content::CurrentOptions().flashing, options.flashing);
    EXPECT_EQ(content::CurrentOptions().font, options.font);
    EXPECT_EQ(pc::timer::NowUs(), 0);
    EXPECT_EQ(screen::console::TextAttr(), 0x07);
    EXPECT_EQ(Draws(), fresh_draws);
    pc::process::RunExitHooks();
    EXPECT_FALSE(hook_ran);
}

}  // namespace
