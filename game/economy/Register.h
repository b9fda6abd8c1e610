#pragma once

// Store, adverts and timed rewards: component types and their hooks.
void RegisterEconomy();
