#include "game/level/Register.h"

#include "engine/data/Registry.h"
#include "game/level/SnackbarMessages.h"

void RegisterLevel() { eng::Registry::Get().Type<SnackbarMessages>("SnackbarMessages"); }
