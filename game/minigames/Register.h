#pragma once

// Registers the mini-games hub's component types: the hourly reward, the hub's controller and
// the daily-reward calendar.
void RegisterMiniGames();
