// The plain program the headless start is timed against as a whole process: it links SDL,
// starts and stops it, and exits.
#include <SDL2/SDL.h>

int main(int, char**) {
  if (SDL_Init(0) != 0) return 1;
  SDL_Quit();
  return 0;
}
