// The quit dialog: a joke question with two joke answers; the left answer quits.
#pragma once

namespace shell {

bool AskQuit();

// The pseudo-random generator of the run, seeded from the time of day.
void Randomize();
int Random(int n);  // 0..n-1

// The generator's seed back to 0 (tests).
void ResetQuitDialog();

}  // namespace shell
