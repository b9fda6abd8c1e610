#pragma once

// Registers the profile and the save and sync controller with the data registry.
void RegisterCore();
