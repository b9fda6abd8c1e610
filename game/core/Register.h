#pragma once

// Registers the profile, the save and sync controller, the global manager, the loading bar and
// the scene changer with the data registry, and sets every new world up to run the services'
// completions once per frame.
void RegisterCore();
