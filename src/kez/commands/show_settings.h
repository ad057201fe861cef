// How `show` describes each block of settings.
#pragma once

#include "kez/commands/editor_settings.h"

namespace qrx::kez {

void show_display(const DisplaySettings& display);
void show_output(OptionFlags options);
void show_repair(const RepairActions& actions);
void show_search(const SearchCriteria& search);
void show_verify(const VerifySettings& verify);

}  // namespace qrx::kez
