#pragma once
// Copies the back buffer onto the window as one textured draw into the part
// of the window where the picture shows, scaled with linear filtering when
// the sizes differ, black around it. Mesa's software rasteriser runs the draw
// on its own threads; a framebuffer blit cost the calling thread several
// milliseconds a frame there.

#include <SDL_rect.h>
#include <epoxy/gl.h>

namespace vorel::d3d9 {

class WindowCopy {
public:
    WindowCopy();
    WindowCopy(const WindowCopy&) = delete;
    WindowCopy& operator=(const WindowCopy&) = delete;
    ~WindowCopy();

    // Draws the texture over the picture's rectangle (from the window's top
    // left) of the window's framebuffer of width x height, which stays bound
    // for drawing; the rest turns black. Changes the program, vertex
    // attributes 0 to 2, texture unit 0 with its sampler, blending, culling,
    // the clear colour and the viewport.
    void draw(GLuint texture, GLsizei sourceWidth, GLsizei sourceHeight, const SDL_Rect& picture, GLsizei width,
              GLsizei height);

private:
    GLuint program_ = 0;
    GLuint sampler_ = 0;
};

}  // namespace vorel::d3d9
