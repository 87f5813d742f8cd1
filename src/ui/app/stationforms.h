#pragma once

// Registers the station's form classes by name (the openers and "FCSR" find them there) and provides
// what the standard form and the scripts hand over to them: stored designs, the record history, the
// form list, the menu designer and FCSR.
void RegisterStationForms();
