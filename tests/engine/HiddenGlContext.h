#pragma once
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace engine {

// A 3.3 core context on a hidden off-screen window, for tests of GL resources without the game's platform.
class HiddenGlContext {
public:
    HiddenGlContext() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window_ = SDL_CreateWindow("gl test", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_) context_ = SDL_GL_CreateContext(window_);
    }
    ~HiddenGlContext() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    HiddenGlContext(const HiddenGlContext&) = delete;
    HiddenGlContext& operator=(const HiddenGlContext&) = delete;

    // Makes the context current; false (with SDL's reason in `why`) when there is none.
    bool MakeCurrent(std::string* why = nullptr) const {
        if (context_ && SDL_GL_MakeCurrent(window_, context_) == 0) return true;
        if (why) *why = SDL_GetError();
        return false;
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

// A test suite sharing one hidden context; each test is skipped when the machine gives none.
class HiddenGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gl_ = new HiddenGlContext(); }
    static void TearDownTestSuite() {
        delete gl_;
        gl_ = nullptr;
    }
    void SetUp() override {
        std::string why;
        if (!gl_->MakeCurrent(&why)) GTEST_SKIP() << "no GL context: " << why;
    }

private:
    static inline HiddenGlContext* gl_ = nullptr;
};

}  // namespace engine
