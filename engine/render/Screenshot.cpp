/*
 * Renders a world into a memory surface with SDL's software renderer, or reads back what an
 * existing renderer holds, and writes either as a PNG. SaveScreenshot takes its surface from
 * RenderOffscreen and frees it whether or not the file could be written. Failures return null or
 * false with a message in error, which is left untouched on success.
 */
#include "engine/render/Screenshot.h"

#include <SDL_image.h>

#include "engine/render/RenderSystem.h"
#include "engine/render/SdlPainter.h"

namespace eng {

SDL_Surface* RenderOffscreen(World& world, int width, int height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "a picture needs a positive size, got " + std::to_string(width) + "x" +
            std::to_string(height);
    return nullptr;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    error = std::string("no surface: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    error = std::string("no software renderer: ") + SDL_GetError();
    SDL_FreeSurface(surface);
    return nullptr;
  }
  {
    // The painter's textures belong to the renderer and must go first.
    SdlPainter painter(renderer);
    // The picture may be of another size than the screen the game lays itself out for.
    Vec2 screen = Screen::Size();
    RenderSystem::Of(world).Draw(painter);
    // SDL may queue draw calls, so they are carried out here, while the painter's textures still
    // exist.
    SDL_RenderFlush(renderer);
    Screen::Size(screen);
  }
  // A software renderer does not own its target surface, so the pixels outlive it and pass to the
  // caller.
  SDL_DestroyRenderer(renderer);
  return surface;
}

bool SaveScreenshot(World& world, const std::string& file, int width, int height,
                    std::string& error) {
  SDL_Surface* surface = RenderOffscreen(world, width, height, error);
  if (!surface) return false;
  bool ok = IMG_SavePNG(surface, file.c_str()) == 0;
  if (!ok) error = "could not write " + file + ": " + IMG_GetError();
  SDL_FreeSurface(surface);
  return ok;
}

bool SaveRendererPicture(SDL_Renderer* renderer, const std::string& file, std::string& error) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    error = std::string("no surface: ") + SDL_GetError();
    return false;
  }
  // The requested format matches the surface created above, so the rows can be copied straight
  // into it using its own pitch.
  bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                                 surface->pitch) == 0;
  if (!ok) error = std::string("could not read the window back: ") + SDL_GetError();
  // Writing is tried only after a successful read, so a read error keeps its message.
  if (ok && IMG_SavePNG(surface, file.c_str()) != 0) {
    ok = false;
    error = "could not write " + file + ": " + IMG_GetError();
  }
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace eng
