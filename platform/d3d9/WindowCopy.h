#pragma once
// Copies the back buffer onto the window as one textured draw, scaled with
// linear filtering when the sizes differ. Mesa's software rasteriser runs the
// draw on its own threads; a framebuffer blit cost the calling thread several
// milliseconds a frame there.

#include <epoxy/gl.h>

namespace vorel::d3d9 {

class WindowCopy {
public:
    WindowCopy();
    WindowCopy(const WindowCopy&) = delete;
    WindowCopy& operator=(const WindowCopy&) = delete;
    ~WindowCopy();

    // Draws the texture over the whole of the window's framebuffer, which
    // stays bound for drawing. Changes the program, vertex attributes 0 to 2,
    // texture unit 0 with its sampler, blending, culling and the viewport.
    void draw(GLuint texture, GLsizei sourceWidth, GLsizei sourceHeight, GLsizei width, GLsizei height);

private:
    GLuint program_ = 0;
    GLuint sampler_ = 0;
};

}  // namespace vorel::d3d9
