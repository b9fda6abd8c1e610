#pragma once
// Registers the vehicle components with the data registry.
void RegisterMachines();
