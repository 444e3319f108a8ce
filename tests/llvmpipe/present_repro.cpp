// llvmpipe_present_repro: what the game asks of SDL and GL each frame, without the game. An
// offscreen (or windowed) SDL renderer; every frame a few textures are made, drawn as
// triangles and destroyed, then the frame is presented and GL flushed -- all on the main
// thread, as the engine does. Every other frame also draws through an offscreen target made
// and destroyed in that frame, as page turns and ripples do. With llvmpipe's helper threads on,
// Mesa has been seen to corrupt its heap in the present; run.py launches many of these to count
// such deaths.
//
//   llvmpipe_present_repro [FRAMES] [WIDTH] [HEIGHT]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

SDL_Texture* makeTexture(SDL_Renderer* renderer, int size, Uint8 shade) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, size, size);
    if (!texture) return nullptr;
    std::vector<Uint8> pixels(std::size_t(size * size * 4), shade);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), size * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

void drawQuad(SDL_Renderer* renderer, SDL_Texture* texture, float x, float y, float side) {
    const SDL_Color white{255, 255, 255, 200};
    const SDL_Vertex v[6] = {{{x, y}, white, {0, 0}},
                             {{x + side, y}, white, {1, 0}},
                             {{x + side, y + side}, white, {1, 1}},
                             {{x, y}, white, {0, 0}},
                             {{x + side, y + side}, white, {1, 1}},
                             {{x, y + side}, white, {0, 1}}};
    SDL_RenderGeometry(renderer, texture, v, 6, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    const int width = argc > 2 ? std::atoi(argv[2]) : 160;
    const int height = argc > 3 ? std::atoi(argv[3]) : 96;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        return 77;
    }
    SDL_GL_LoadLibrary(nullptr);
    SDL_Window* window = SDL_CreateWindow("repro", 0, 0, width, height, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
        return 77;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) std::fprintf(stderr, "renderer %s\n", info.name);
    auto glFlush = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
    std::vector<SDL_Texture*> kept;
    for (int frame = 0; frame < frames; ++frame) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        // Some textures live one frame, some a few: the texture cache and labels do both.
        for (int i = 0; i < 6; ++i) {
            SDL_Texture* texture =
                makeTexture(renderer, 8 + (frame + i) % 64, Uint8(frame * 7 + i));
            if (!texture) continue;
            drawQuad(renderer, texture, float((frame * 3 + i * 17) % width),
                     float((frame + i * 11) % height), 20);
            if (i % 2) {
                SDL_DestroyTexture(texture);
            } else {
                kept.push_back(texture);
            }
        }
        for (SDL_Texture* texture : kept) drawQuad(renderer, texture, 5, 5, 30);
        if (frame % 2 == 0) {
            SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888,
                                                    SDL_TEXTUREACCESS_TARGET, width, height);
            if (target && SDL_SetRenderTarget(renderer, target) == 0) {
                SDL_SetRenderDrawColor(renderer, 40, 40, 40, 255);
                SDL_RenderClear(renderer);
                if (!kept.empty()) drawQuad(renderer, kept.front(), 10, 10, 40);
                SDL_SetRenderTarget(renderer, nullptr);
                drawQuad(renderer, target, 0, 0, float(width) / 2);
            }
            if (target) SDL_DestroyTexture(target);
        }
        if (kept.size() > 12) {
            for (SDL_Texture* texture : kept) SDL_DestroyTexture(texture);
            kept.clear();
        }
        SDL_RenderPresent(renderer);
        if (glFlush && std::strncmp(info.name, "opengl", 6) == 0) glFlush();
    }
    for (SDL_Texture* texture : kept) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
