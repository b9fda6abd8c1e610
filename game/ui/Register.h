#pragma once
// Registers the menu and interface-shell components with the data registry.
void RegisterUiShell();
