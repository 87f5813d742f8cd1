#pragma once
#include "core/dialogs/userdialogs.h"
#include "core/services/services.h"

// The service registry of a test, benchmark or fuzz program and the dialogs that answer while nothing
// else is provided, made at the program's start as the station and kartbasctl make theirs. A fixture
// provides its own dialogs on top (TestHome's) and the previous ones come back after it.
class ProgramServices
{
public:
    explicit ProgramServices(UserDialogs &dialogs) { m_registry.provideUnowned<UserDialogs>(dialogs); }
    ~ProgramServices() { m_registry.withdraw<UserDialogs>(); }
    ProgramServices(const ProgramServices &) = delete;
    ProgramServices &operator=(const ProgramServices &) = delete;

private:
    Services m_registry;
};
