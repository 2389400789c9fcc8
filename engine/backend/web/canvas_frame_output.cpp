// Frames onto the page's canvas (see the header).
//
// SDL's own window surface on the web copies the whole frame into a canvas image, sets every
// pixel's alpha and puts the whole image, whatever changed: at a tablet's 2048x1536 that was
// most of a drag's frame. Here the canvas's image is a view of the frame in the game's memory
// (no copy) and only the changed box is put.
//
// Implemented features:
//  [x] An opaque 2D context (the frame is opaque), so the page composites it without blending.
//  [x] The image view is made again when the frame moves, is resized or the memory grows (a
//      view of the old memory would be empty).
//  [x] With threads the game's memory is shared, which an image cannot view: the box's rows are
//      copied into an image of the canvas's own first.
// Limitations:
//  [ ] The canvas's size is SDL's (it sets it on resizes); a frame of another size waits for it.

#include "engine/backend/web/canvas_frame_output.h"

#include <emscripten.h>

#include "engine/core/log.h"

// 1 when the box was put, 0 when the canvas has another size, -1 when it has no 2D context.
// clang-format off
EM_JS(int, sp_canvas_put_frame, (const void* frame, int width, int height, int x, int y, int w, int h), {
    var canvas = Module.canvas;
    if (!canvas) return -1;
    if (canvas.width !== width || canvas.height !== height) return 0;
    var out = Module.spCanvasOutput;
    if (!out || out.canvas !== canvas) {
        var context = canvas.getContext("2d", { alpha: false });
        if (!context) return -1;
        out = Module.spCanvasOutput = { canvas: canvas, context: context, image: null };
    }
    var bytes = width * height * 4;
    var shared = typeof SharedArrayBuffer !== "undefined" && HEAPU8.buffer instanceof SharedArrayBuffer;
    var image = out.image;
    if (!image || image.width !== width || image.height !== height || out.frame !== frame ||
        (!shared && image.data.buffer !== HEAPU8.buffer)) {
        image = out.image = shared ? new ImageData(width, height)
                                   : new ImageData(new Uint8ClampedArray(HEAPU8.buffer, frame, bytes), width, height);
        out.frame = frame;
    }
    if (shared) {
        for (var row = y; row < y + h; row++) {
            var from = frame + (row * width + x) * 4;
            image.data.set(HEAPU8.subarray(from, from + w * 4), (row * width + x) * 4);
        }
    }
    out.context.putImageData(image, 0, 0, x, y, w, h);
    return 1;
});
// clang-format on

namespace Engine {

bool CanvasFrameOutput::Show(const std::uint32_t* frame, PixelSize size, const FrameBox& box) {
    const int put =
        sp_canvas_put_frame(frame, size.width, size.height, box.x, box.y, box.width, box.height);
    if (put < 0 && !m_failed) Log::Error("RENDER: the page's canvas gives no 2D context");
    m_failed = m_failed || put < 0;
    return put > 0;
}

}  // namespace Engine
