#pragma once
// Pictures of a world: off-screen through a software renderer (headless runs, tests), or read
// back from the window's renderer.
#include <SDL.h>

#include <string>

#include "engine/core/World.h"

namespace eng {

// Draws the world as it stands into a new surface of the given size (free it with
// SDL_FreeSurface); null with a message on failure.
SDL_Surface* RenderOffscreen(World& world, int width, int height, std::string& error);

// RenderOffscreen, written as a PNG file.
bool SaveScreenshot(World& world, const std::string& file, int width, int height,
                    std::string& error);

// What the renderer has drawn this frame (before presenting it), written as a PNG file.
bool SaveRendererPicture(SDL_Renderer* renderer, const std::string& file, std::string& error);

}  // namespace eng
