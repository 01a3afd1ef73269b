/*
 * Draws textured and solid quads on the page's canvas with one WebGL program. Quads gather in
 * batch_ until it does not accept the next texture, the clip changes or the frame ends; flush()
 * then sends them to the GL as one draw call. A frame runs from beginFrame, which readies the
 * context, measures the canvas, paints the margins and sets the viewport, through the draw and
 * clip calls to endFrame. Textures keep the Image they were made from, so that after the browser
 * takes the context away and gives it back, the next beginFrame can make them all again.
 */
#include "backend/web/WebRenderDevice.h"

#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng::backend {

namespace {

constexpr const char* kCanvas = "#canvas";

// Passes positions straight through, so they must already be in clip space (-1..1 on both axes)
// when they reach the vertex buffer; batch_ is told the design size for that reason.
const char* const kVertexShader = R"(
attribute vec2 position;
attribute vec2 texCoord;
attribute vec4 color;
varying vec2 vTexCoord;
varying vec4 vColor;
void main() {
    vTexCoord = texCoord;
    vColor = color;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

// Straight alpha, modulated by the vertex colour, as SDL's renderers draw.
const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D picture;
varying vec2 vTexCoord;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(picture, vTexCoord) * vColor;
}
)";

// Hands the page's decoded bitmap of the picture to the texture bound now (web_images.js).
EM_JS(int, web_upload_picture, (const char* path),
      { return Module.web.images.upload(UTF8ToString(path)) ? 1 : 0; });

// Fixed attribute slots: buildProgram binds the shader's names to them before linking and then
// describes the vertex layout by the same numbers.
enum Attribute : GLuint { POSITION = 0, TEX_COORD = 1, COLOR = 2 };

// Gives the shader's handle, or 0 after logging the reason; GL never hands out 0 for a shader, so
// callers can test for it.
GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "webgl: a shader did not compile: %s\n", log);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

// The two callbacks hold a pointer to this device, so they are taken off before it goes; the
// textures are deleted while their context still exists.
WebRenderDevice::~WebRenderDevice() {
    if (context_ <= 0) return;
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    for (auto& [id, texture] : textures_) glDeleteTextures(1, &texture.handle);
    emscripten_webgl_destroy_context(context_);
}

// Makes the context on first need and remembers a failure, so the canvas is asked once and later
// calls return false at once. A lost context still counts as present here, since contextLost
// leaves context_ set; the drawing methods check drawing() for that.
bool WebRenderDevice::ensureContext() {
    if (context_ > 0) return true;
    if (contextFailed_) return false;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;  // nothing of the page shows through
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    // None are used; turning them all on costs a long pause at start-up.
    attributes.enableExtensionsByDefault = EM_FALSE;
    context_ = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context_ <= 0 ||
        emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS ||
        !buildProgram()) {
        std::fprintf(stderr, "webgl: the canvas has no WebGL\n");
        contextFailed_ = true;
        context_ = 0;
        return false;
    }
    // Registered only after everything above succeeded: the destructor returns early when context_
    // is 0 and would not take them off again.
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_TRUE, &WebRenderDevice::contextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_TRUE,
                                                 &WebRenderDevice::contextRestored);
    // context_ is already set, so the createTexture call inside primeDrawing finds the context
    // ready and does not come back into this set-up.
    primeDrawing();
    return true;
}

// One invisible quad drawn as soon as the program is made: the browser's GPU side
// prepares to draw there and then, while the page still loads, instead of in the
// menu's first frame.
void WebRenderDevice::primeDrawing() {
    if (white_ == 0) white_ = createTexture(Image::filled(1, 1, Color4B(255, 255, 255, 255)));
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Alpha 0 makes the quad invisible: the blend adds nothing of the source and keeps the whole
    // of what is on the canvas.
    add(white_, Size(1, 1), Rect(0, 0, 1, 1), corners, Color4B(0, 0, 0, 0));
    flush();
    glFlush();
}

// Returning true keeps the browser's default, which would never give the context back.
int WebRenderDevice::contextLost(int, const void*, void* device) {
    auto* self = static_cast<WebRenderDevice*>(device);
    // The GL objects are gone with the context, so the handles in textures_ mean nothing until
    // rebuild() replaces them.
    self->lost_ = true;
    self->restored_ = false;
    std::fprintf(stderr, "webgl: the context was lost; drawing waits for it\n");
    return EM_TRUE;
}

int WebRenderDevice::contextRestored(int, const void*, void* device) {
    auto* self = static_cast<WebRenderDevice*>(device);
    // Only notes the return and asks for a frame; the rebuilding waits for beginFrame, where the
    // batch and the clips have just been emptied.
    self->restored_ = true;
    self->requestRepaint();
    return EM_TRUE;
}

// Makes the program, the buffers and the textures again in the returned context. Texture ids stay
// as they were and just get new handles, so callers can go on using theirs. If the program cannot
// be made, context_ and contextFailed_ are set so that ensureContext refuses from then on.
void WebRenderDevice::rebuild() {
    lost_ = restored_ = false;
    // The new index buffer is empty; with the old count kept, flush() would take it for filled and
    // draw from nothing.
    indexQuads_ = 0;
    if (!buildProgram()) {
        std::fprintf(stderr,
                     "webgl: the context came back without a program; nothing will be drawn\n");
        contextFailed_ = true;
        context_ = 0;
        return;
    }
    std::size_t failed = 0;
    for (auto& [id, texture] : textures_) failed += upload(texture) ? 0 : 1;
    if (failed > 0) std::fprintf(stderr, "webgl: %zu textures could not be made again\n", failed);
    std::fprintf(stderr, "webgl: the context is back; %zu textures made again\n", textures_.size());
}

// Sets up all the GL state that stays the same between frames. Both buffers are left bound and
// flush() relies on that when it fills them, so code that binds another buffer has to bind these
// back.
bool WebRenderDevice::buildProgram() {
    GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vertex || !fragment) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    // Locations take effect at the link, so they have to be bound before it.
    glBindAttribLocation(program_, POSITION, "position");
    glBindAttribLocation(program_, TEX_COORD, "texCoord");
    glBindAttribLocation(program_, COLOR, "color");
    glLinkProgram(program_);
    // The shaders are only marked for deletion here; GL keeps them while they are attached to the
    // program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) return false;
    glUseProgram(program_);
    // The sampler reads texture unit 0, the unit that is active by default and that the
    // glBindTexture calls here act on.
    glUniform1i(glGetUniformLocation(program_, "picture"), 0);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    glEnableVertexAttribArray(POSITION);
    glEnableVertexAttribArray(TEX_COORD);
    glEnableVertexAttribArray(COLOR);
    glVertexAttribPointer(POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
    glVertexAttribPointer(TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
    // GL_TRUE scales the colour bytes to 0..1 for the shader: 255 becomes 1.0.
    glVertexAttribPointer(COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, r)));
    glEnable(GL_BLEND);
    // Colour is weighted by the source's alpha, but alpha itself is added whole, so an opaque
    // canvas stays opaque: 0.5 drawn over 1 gives 0.5 + 1 * 0.5 = 1, where the colour's factors
    // would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    return true;
}

// A size without area is ignored and the last good one stays. The letterbox follows at the next
// readCanvasSize.
void WebRenderDevice::setDesignSize(Size designSize) {
    if (designSize.width <= 0 || designSize.height <= 0) return;
    designSize_ = designSize;
    batch_.setDesignSize(designSize);
}

// Keeps a copy of the picture and drops the old texture; drawBackdrop makes the new one when
// margins are next drawn, so this can be called before there is a context.
void WebRenderDevice::setBackdrop(const Image& picture) {
    backdrop_ = picture;
    if (backdropTexture_ != 0) destroyTexture(backdropTexture_);
    backdropTexture_ = 0;
    requestRepaint();
}

void WebRenderDevice::setMarginVeil(Color4B veil) {
    if (veil == veil_) return;
    veil_ = veil;
    requestRepaint();
}

// Measures the canvas afresh, so the answer also holds between frames after a resize.
bool WebRenderDevice::hasMargins() {
    readCanvasSize();
    return box_.hasMargins();
}

void WebRenderDevice::readCanvasSize() {
    emscripten_get_canvas_element_size(kCanvas, &outputWidth_, &outputHeight_);
    box_ = Letterbox::fit(designSize_, outputWidth_, outputHeight_);
}

// The soft picture is small; the GL's filtering spreads it smoothly over the margins.
// While the viewport is the whole canvas, canvas pixels with y up stand in for design
// points.
void WebRenderDevice::drawBackdrop() {
    if (backdropTexture_ == 0 && !backdrop_.empty()) backdropTexture_ = createTexture(backdrop_);
    auto found = textures_.find(backdropTexture_);
    Size canvas(static_cast<float>(outputWidth_), static_cast<float>(outputHeight_));
    glViewport(0, 0, outputWidth_, outputHeight_);
    batch_.setDesignSize(canvas);
    if (found != textures_.end()) {
        Size picture = found->second.size;
        CoverRect cover =
            coverOutput(backdrop_.width, backdrop_.height, outputWidth_, outputHeight_);
        // Canvas pixels per texel of the picture. For a picture 100 wide covering 400 pixels from
        // left 0 it is 4, and a band at left 360, 40 wide, takes its source from 90, 10 wide.
        float scale = cover.width / picture.width;
        for (const OutputRect& margin : box_.margins()) {
            if (margin.width <= 0 || margin.height <= 0) continue;
            // The part of the picture under this band.
            Rect source((margin.left - cover.left) / scale, (margin.top - cover.top) / scale,
                        margin.width / scale, margin.height / scale);
            addCanvasRect(backdropTexture_, picture, source, margin, Color4B(255, 255, 255, 255));
        }
        // The bands must be drawn before beginFrame narrows the viewport to the design area.
        flush();
    }
    if (veil_.a > 0) {
        for (const OutputRect& margin : box_.margins())
            if (margin.width > 0 && margin.height > 0)
                addCanvasRect(white_, Size(1, 1), Rect(0, 0, 1, 1), margin, veil_);
        flush();
    }
    // Back to design points, or the scene's quads would be placed as if they were canvas pixels.
    batch_.setDesignSize(designSize_);
}

void WebRenderDevice::addCanvasRect(TextureId texture, Size size, const Rect& source,
                                    const OutputRect& rect, Color4B modulate) {
    float left = static_cast<float>(rect.left), right = static_cast<float>(rect.left + rect.width);
    // Turns the rectangle from y down to y up: on a canvas 600 high, a band with top 0 and height
    // 50 runs from 550 to 600.
    float bottom = static_cast<float>(outputHeight_ - rect.top - rect.height);
    float top = static_cast<float>(outputHeight_ - rect.top);
    const Vec2 corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    if (!batch_.accepts(texture)) flush();
    batch_.add(texture, size, source, corners, modulate);
}

// Returns 0 when the image is empty, its pixel data does not match its size, or there is no
// context; otherwise a new id. Pixels may be in image.rgba or stay in the page under the name in
// image.held.
TextureId WebRenderDevice::createTexture(const Image& image) {
    bool held = image.rgba.empty() && !image.held.empty();
    if (image.empty() ||
        (!held && image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) ||
        !ensureContext()) {
        return 0;
    }
    Texture texture;
    texture.size = Size(static_cast<float>(image.width), static_cast<float>(image.height));
    // Kept for rebuild(), which uploads from it again.
    texture.source = image;
    if (!upload(texture)) return 0;
    textures_[++lastId_] = std::move(texture);
    return lastId_;
}

// Always makes a fresh handle, for a new texture and for one lost with its context alike. It
// leaves that texture bound, which is harmless to a waiting batch because flush() binds its own
// before drawing.
bool WebRenderDevice::upload(Texture& texture) {
    glGenTextures(1, &texture.handle);
    glBindTexture(GL_TEXTURE_2D, texture.handle);
    // Pictures are not powers of two: WebGL 1 allows them only clamped, without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const Image& image = texture.source;
    if (!image.rgba.empty()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image.rgba.data());
    } else if (!web_upload_picture(image.held.c_str())) {
        glDeleteTextures(1, &texture.handle);
        texture.handle = 0;
        return false;
    }
    return true;
}

void WebRenderDevice::destroyTexture(TextureId id) {
    auto found = textures_.find(id);
    if (found == textures_.end()) return;
    // Quads waiting for this texture are drawn first; flush() looks the id up and would drop them
    // once it is erased.
    if (batch_.quads() > 0 && batch_.texture() == id) flush();
    glDeleteTextures(1, &found->second.handle);
    textures_.erase(found);
}

void WebRenderDevice::beginFrame(Color4B clear) {
    calls_ = 0;
    clips_.clear();
    batch_.clear();
    if (!ensureContext()) return;
    // Has to come before the drawing() check and any GL work of the frame, which needs the new
    // program and textures.
    if (lost_ && restored_) rebuild();
    if (!drawing()) return;
    readCanvasSize();
    glViewport(0, 0, outputWidth_, outputHeight_);
    // glClear respects the scissor, so a clip left on would keep part of the canvas from being
    // cleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (white_ == 0) white_ = createTexture(Image::filled(1, 1, Color4B(255, 255, 255, 255)));
    if (box_.hasMargins()) drawBackdrop();
    // GL counts the viewport from the bottom; the scene's quads end at its edges.
    glViewport(box_.left, outputHeight_ - box_.top - box_.height, box_.width, box_.height);
}

// Quads under an empty clip are dropped here, before they can break up a batch.
void WebRenderDevice::add(TextureId texture, const Size& size, const Rect& source,
                          const Vec2 corners[4], Color4B modulate) {
    if (!drawing() || (!clips_.empty() && clips_.back().empty())) return;
    if (!batch_.accepts(texture)) flush();
    batch_.add(texture, size, source, corners, modulate);
}

void WebRenderDevice::drawTexturedQuad(TextureId texture, const Rect& source, const Vec2 corners[4],
                                       Color4B modulate) {
    auto found = textures_.find(texture);
    if (found == textures_.end()) return;
    add(texture, found->second.size, source, corners, modulate);
}

// A solid colour is the white 1x1 texture times the vertex colour, so it takes the same path as
// pictures.
void WebRenderDevice::drawSolidQuad(const Vec2 corners[4], Color4B color) {
    if (white_ == 0) return;
    add(white_, Size(1, 1), Rect(0, 0, 1, 1), corners, color);
}

// While drawing() is false the batch is kept, and the next beginFrame empties it. A batch whose
// texture no longer exists is discarded without a draw.
void WebRenderDevice::flush() {
    std::size_t quads = batch_.quads();
    if (quads == 0 || !drawing()) return;
    auto found = textures_.find(batch_.texture());
    if (found != textures_.end()) {
        // The index pattern is the same for any number of quads, so the buffer is refilled only
        // when a batch outgrows it. A first batch of 3 quads fills it for 1024; one of 1500 later
        // refills it for 1500.
        if (quads > indexQuads_) {
            indexQuads_ = std::max(quads, std::size_t{1024});
            std::vector<std::uint16_t> indices = QuadBatch::indices(indexQuads_);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                         indices.data(), GL_STATIC_DRAW);
        }
        const std::vector<QuadVertex>& vertices = batch_.vertices();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(QuadVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        glBindTexture(GL_TEXTURE_2D, found->second.handle);
        // Two triangles a quad: 3 quads draw 18 indices.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, nullptr);
        ++calls_;
    }
    batch_.clear();
}

void WebRenderDevice::pushClip(const Rect& designRect) {
    // Quads already waiting belong under the clip in force until now.
    flush();
    float sx = box_.scaleX(), sy = box_.scaleY();
    // GL's window coordinates: from the canvas's bottom-left corner.
    float left = static_cast<float>(box_.left);
    float bottom = static_cast<float>(outputHeight_ - box_.top - box_.height);
    PixelRect rect;
    // Edges are rounded, not sizes, so clips that touch in design points also touch in pixels: at
    // scale 1.5 and left 0, 10..15 becomes 15..23 and 15..20 becomes 23..30.
    rect.left = static_cast<int>(std::lround(left + designRect.getMinX() * sx));
    rect.right = static_cast<int>(std::lround(left + designRect.getMaxX() * sx));
    rect.bottom = static_cast<int>(std::lround(bottom + designRect.getMinY() * sy));
    rect.top = static_cast<int>(std::lround(bottom + designRect.getMaxY() * sy));
    // Each entry is stored already cut to the one outside it, so popClip can simply apply the
    // entry below. An outer 0..100 with an inner 80..140 gives 80..100; an inner 120..140 gives
    // left 120 and right 100, which is empty.
    if (!clips_.empty()) {
        const PixelRect& outer = clips_.back();
        rect.left = std::max(rect.left, outer.left);
        rect.right = std::min(rect.right, outer.right);
        rect.bottom = std::max(rect.bottom, outer.bottom);
        rect.top = std::min(rect.top, outer.top);
    }
    clips_.push_back(rect);
    applyClip();
}

void WebRenderDevice::popClip() {
    if (clips_.empty()) return;
    // Drawn before the pop, while the scissor still holds the clip these quads were added under.
    flush();
    clips_.pop_back();
    applyClip();
}

void WebRenderDevice::applyClip() {
    if (!drawing()) return;
    if (clips_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const PixelRect& rect = clips_.back();
    glEnable(GL_SCISSOR_TEST);
    // GL refuses a negative width or height, which clips that do not overlap would give.
    glScissor(rect.left, rect.bottom, std::max(0, rect.right - rect.left),
              std::max(0, rect.top - rect.bottom));
}

void WebRenderDevice::endFrame() {
    flush();
    // The count of the finished frame is kept apart, since beginFrame sets calls_ back to 0.
    lastCalls_ = calls_;
    drawnOnce_ = drawing();
}

// Reads the frame as last flushed, or gives an empty image when none was drawn. The context does
// not preserve its drawing buffer, so this has to be called after endFrame and before control goes
// back to the browser, which may clear the buffer once it has shown it.
Image WebRenderDevice::readPixels() {
    if (!drawnOnce_ || outputWidth_ <= 0 || outputHeight_ <= 0) return {};
    Image image;
    image.width = outputWidth_;
    image.height = outputHeight_;
    image.rgba.resize(static_cast<std::size_t>(outputWidth_) * outputHeight_ * 4);
    glReadPixels(0, 0, outputWidth_, outputHeight_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL reads bottom row first; images are top row first.
    const std::size_t row = static_cast<std::size_t>(outputWidth_) * 4;
    // Swaps rows from the outside in; with 5 rows, 0 and 4 then 1 and 3 change places and row 2
    // stays.
    for (int y = 0; y < outputHeight_ / 2; ++y) {
        std::swap_ranges(
            image.rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
            image.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
            image.rgba.begin() + static_cast<std::ptrdiff_t>((outputHeight_ - 1 - y) * row));
    }
    return image;
}

}  // namespace eng::backend
