#pragma once

// Registers the station's form classes by name (the openers and "FCSR" find them there).
void RegisterStationForms();
