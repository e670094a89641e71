// The cases of each subsystem, run in this order by main.
#pragma once

namespace bench {

void RunButtonCases();
void RunImagingCases();
void RunPanelCases();
void RunPowerCases();
void RunHugeCases();
void RunSettingsCases();
void RunConfirmationCases();
void RunTooltipCases();
void RunFirstTipCases();
void RunStringCases();

}  // namespace bench
