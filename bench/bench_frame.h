// Waiting for the SDL renderer behind the engine's: a GL renderer works on after present
// returns, so a frame is only timed whole once the GL driver has finished it.
#pragma once

#include <SDL.h>

#include <string>

#include "engine/render/renderer.h"
#include "render/sdl_renderer.h"

namespace bench {

/// Waits until the renderer has drawn everything submitted so far.
class Finisher {
  public:
    explicit Finisher(SDL_Renderer* renderer) : m_renderer(renderer) {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer, &info) != 0) return;
        m_name = info.name;
        if (m_name.rfind("opengl", 0) != 0) return;
        m_glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned kGlRenderer = 0x1F01;
        if (auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
            m_name += std::string(" ") + reinterpret_cast<const char*>(getString(kGlRenderer));
    }
    void operator()() const {
        SDL_RenderFlush(m_renderer);
        if (m_glFinish) m_glFinish();
    }
    /// The SDL driver and, on GL, the GL renderer string.
    const std::string& name() const { return m_name; }

  private:
    SDL_Renderer* m_renderer;
    std::string m_name;
    void (*m_glFinish)() = nullptr;
};

/// The SDL renderer under the engine's, nullptr when it is another kind.
inline engine::render::SdlRenderer* sdlRendererOf(engine::Renderer& renderer) {
    auto* sdl = dynamic_cast<engine::render::SdlRenderer*>(&renderer);
    return sdl && sdl->sdlRenderer() ? sdl : nullptr;
}

}  // namespace bench
