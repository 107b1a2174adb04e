// The whole magazine back to the start of a run: the machine at power-on and every unit's
// state record, whatever units exist (tests call this between cases).
#pragma once

void ResetMagazine();
