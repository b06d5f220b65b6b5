// The renderer's frame: what FrameDraws chose, drawn pass by pass (the sun's shadow map, the opaque
// things, the sky, the see-through things, the particles), then the overlays in one ImGui frame.
#include "platform/render/renderer.h"

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/debug_panel.h"
#include "platform/render/draw_registry.h"
#include "platform/render/frame_draws.h"
#include "platform/render/gpu_resources.h"
#include "platform/render/light.h"
#include "platform/render/overlay.h"
#include "platform/render/screenshot.h"
#include "platform/render/shaders.h"
#include "platform/render/ui_drawer.h"
#include "platform/render/window.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <tuple>

namespace eng {

struct Renderer::Impl {
    Window* window = nullptr;
    GpuResources gpu;
    FrameDraws frame;
    bool imguiReady = false;

    RenderStats stats;
    DebugPanel debugPanel;
    // The last picture's camera, for the inspector's shapes drawn over it.
    glm::mat4 shownViewProjection{1.0f};
    bool viewShown = false;
    const Light defaults; // the sun of a scene without a light: only its settings are read
    std::uint64_t frames = 0;

    ~Impl();
    bool init(Window& w, std::string& error);
    void keepFontAtlasOnGpuOnly();
    glm::mat4 shadowMatrix(const Camera& camera, const Light* light, const glm::vec3& direction,
                           float aspect);
    // In the batches' order, each with the program for one object or for instances.
    void drawBatches(const std::vector<DrawBatch>& batches, bool shadowPass);
    // One frame of the scene: gather what is drawn, then the passes below in this order.
    void drawScene(Engine& engine, const DrawRegistry& draws, glm::ivec2 size);

    // What every pass of one frame looks through and is lit by.
    struct View {
        const Camera& camera;
        const Light& sun; // the scene's light, or the default sun
        float aspect;
        glm::vec3 direction; // the sun's, normalised
        glm::mat4 lightMatrix;
        glm::mat4 viewProjection;
        Frustum sunVolume;
        bool sunShadows;
        glm::vec3 fog;
    };
    View viewFor(const Camera& camera, const Light* light, glm::ivec2 size);
    // The sun's depth map of the casters.
    void shadowPass(const View& view);
    // The (multisampled) colour target, cleared to the camera's background.
    void beginColourTarget(Engine& engine, const View& view, glm::ivec2 size);
    void opaquePass(const View& view, bool shadows);
    // Behind everything opaque: drawn where nothing else wrote depth.
    void skyPass(const View& view);
    // See-through meshes, far to near, over the opaque ones and the sky.
    void blendedPass();
    // The multisampled target into the window.
    void resolve(glm::ivec2 size);
    void drawParticles(const Camera& camera, const glm::mat4& viewProjection, const Frustum& view,
                       const glm::vec3& fog);
};

Renderer::Impl::~Impl() {
    if (imguiReady) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
}

bool Renderer::Impl::init(Window& w, std::string& error) {
    window = &w;
    if (!gpu.init(error))
        return false;

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // nothing written beside the game
    io.LogFilename = nullptr;
    UiDrawer::bakeFonts();
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(w.sdl(), w.glContext()) ||
        !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        ImGui::DestroyContext();
        error = "ImGui cannot start on this OpenGL context";
        return false;
    }
    imguiReady = true;
    keepFontAtlasOnGpuOnly();
    return true;
}

void Renderer::Impl::keepFontAtlasOnGpuOnly() {
    // ImGui's backend uploads the atlas as white RGBA, four bytes a texel, and the atlas keeps that
    // copy and its alpha image on the CPU for good. Only the alpha carries anything, so the texture is
    // made again as one channel read as (1, 1, 1, alpha), which samples to exactly the same colours,
    // and both CPU images are dropped; the glyph metrics that text is measured with stay.
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    unsigned char* alpha = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&alpha, &width, &height);
    const auto texture = static_cast<GLuint>(reinterpret_cast<std::intptr_t>(atlas.TexID));
    if (alpha && texture) {
        GLint bound = 0, unpack = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, alpha);
        const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    }
    atlas.ClearTexData();
    // The font files' bytes (one copy per size) were only needed to build the atlas, which is never
    // built again: glyphs and their metrics live in the fonts themselves.
    atlas.ClearInputData();
}

glm::mat4 Renderer::Impl::shadowMatrix(const Camera& camera, const Light* light, const glm::vec3& direction,
                                       float aspect) {
    // A sphere around the part of the view that gets shadows; its size does not change as the camera
    // turns, and snapping its centre to whole shadow texels keeps edges from crawling as it moves.
    const float distance =
        std::clamp(light ? light->shadowDistance : defaults.shadowDistance, camera.nearClip + 1.0f,
                   std::max(camera.farClip, camera.nearClip + 1.0f));
    const float tanY = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const float tanX = tanY * aspect;
    const float nearPlane = camera.nearClip;
    float radius = 0.0f;
    const float centreDepth = 0.5f * (nearPlane + distance);
    for (float d : {nearPlane, distance}) {
        const glm::vec3 corner{d * tanX, d * tanY, d - centreDepth};
        radius = std::max(radius, glm::length(corner));
    }
    radius = std::ceil(radius);
    const Transform& t = camera.transform();
    const glm::vec3 centre = t.position() + t.forward() * centreDepth;
    const glm::vec3 up = std::abs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const float back = radius + 60.0f; // casters behind the view still throw shadows into it
    const glm::mat4 view = glm::lookAt(centre - direction * back, centre, up);
    glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.0f, back + radius);
    const glm::mat4 combined = projection * view;
    const glm::vec2 origin = glm::vec2(combined * glm::vec4(0, 0, 0, 1)) * (kShadowMapSize * 0.5f);
    const glm::vec2 snap = (glm::round(origin) - origin) * (2.0f / kShadowMapSize);
    projection[3][0] += snap.x;
    projection[3][1] += snap.y;
    return projection * view;
}

void Renderer::Impl::drawBatches(const std::vector<DrawBatch>& batches, bool shadowPass) {
    GLuint current = 0;
    for (const DrawBatch& b : batches) {
        const bool once = b.count == 1;
        const GLuint program =
            shadowPass ? (once ? gpu.shadowOne : gpu.shadow) : (once ? gpu.litOne : gpu.lit);
        if (program != current) {
            glUseProgram(program);
            current = program;
        }
        const GpuMesh& mesh = gpu.mesh(b.mesh);
        const GLuint vao = shadowPass ? mesh.shadowVao : mesh.vao;
        const GLsizei count = shadowPass ? mesh.shadowIndexCount : mesh.indexCount;
        if (once) {
            const GpuInstance& object = frame.instances()[b.first];
            const GpuResources::ObjectUniforms& u = shadowPass ? gpu.shadowObject : gpu.litObject;
            glBindVertexArray(vao);
            glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(object.model));
            if (!shadowPass) {
                const glm::mat3 normal(glm::vec3(object.normal[0]), glm::vec3(object.normal[1]),
                                       glm::vec3(object.normal[2]));
                glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
                glUniform4fv(u.color, 1, glm::value_ptr(object.color));
                glUniform4fv(u.params, 1, glm::value_ptr(object.params));
            }
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
        } else {
            gpu.bindInstances(vao, b.first, shadowPass);
            glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.count));
        }
        ++stats.drawCalls;
        if (shadowPass)
            ++stats.shadowDrawCalls;
        else
            stats.triangles += mesh.triangles * b.count;
    }
}

void Renderer::Impl::drawScene(Engine& engine, const DrawRegistry& draws, glm::ivec2 size) {
    const auto gatherStart = std::chrono::steady_clock::now();
    frame.collect(draws, gpu);
    stats.gatherMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gatherStart).count();
    std::tie(stats.uploads, stats.uploadMs) = gpu.takeUploads();
    Camera* const camera = frame.camera();
    Light* const light = frame.light();
    stats.cameraFound = camera != nullptr;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    if (!camera) {
        // Nothing to look through: a plain backdrop for the overlays.
        glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const View view = viewFor(*camera, light, size);
    shownViewProjection = view.viewProjection;
    viewShown = true;
    // Half the picture's height over the tangent of half the field of view: pixels per metre at 1 m.
    const float pixelsAtOneMetre =
        0.5f * static_cast<float>(size.y) /
        std::tan(glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // The sun's view is orthographic: the first row of its matrix is one over the half-width covered.
    const float sunTexelsPerMetre =
        0.5f * kShadowMapSize *
        glm::length(glm::vec3(view.lightMatrix[0][0], view.lightMatrix[1][0], view.lightMatrix[2][0]));
    const Frustum seen(view.viewProjection);
    frame.batch(gpu, Sight{.eye = camera->transform().position(),
                           .pixelsAtOneMetre = pixelsAtOneMetre,
                           .view = seen,
                           .sun = view.sunShadows ? &view.sunVolume : nullptr,
                           .sunTexelsPerMetre = sunTexelsPerMetre});
    stats.instances = frame.shown();
    gpu.uploadInstances(frame.instances());
    const bool shadows = view.sunShadows && !frame.shadow().empty();

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    if (shadows)
        shadowPass(view);
    beginColourTarget(engine, view, size);
    opaquePass(view, shadows);
    if (camera->clear == Camera::Clear::Sky)
        skyPass(view);
    if (!frame.blended().empty())
        blendedPass();
    drawParticles(*camera, view.viewProjection, seen, view.fog);
    glBindVertexArray(0);
    resolve(size);
}

Renderer::Impl::View Renderer::Impl::viewFor(const Camera& camera, const Light* light, glm::ivec2 size) {
    const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    const glm::vec3 direction = glm::normalize(light ? light->direction() : glm::vec3(0.32f, -0.77f, 0.55f));
    const glm::mat4 lightMatrix = shadowMatrix(camera, light, direction, aspect);
    const glm::vec3 fog =
        camera.clear == Camera::Clear::Sky ? camera.sky.horizon : glm::vec3(camera.backgroundColor);
    return View{camera,
                light ? *light : defaults,
                aspect,
                direction,
                lightMatrix,
                camera.viewProjection(aspect),
                Frustum(lightMatrix),
                light ? light->shadows : defaults.shadows,
                fog};
}

void Renderer::Impl::shadowPass(const View& view) {
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.shadowFbo);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_LESS);
    // Faces turned away from the sun cannot be the first thing it hits. The sun's view is not
    // mirrored, so outward faces wind counter-clockwise here.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    for (const auto& [program, lightMatrix] : gpu.shadowFrame) {
        glUseProgram(program);
        glUniformMatrix4fv(lightMatrix, 1, GL_FALSE, glm::value_ptr(view.lightMatrix));
    }
    drawBatches(frame.shadow(), true);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::Impl::beginColourTarget(Engine& engine, const View& view, glm::ivec2 size) {
    const int samples = supportedSamples(engine.render().antiAliasing, gpu.maxSamples);
    gpu.ensureTarget(size, samples);
    stats.samples = gpu.msaaSamples;
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.msaaFbo);
    glViewport(0, 0, size.x, size.y);
    const glm::vec4& background = view.camera.backgroundColor;
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::Impl::opaquePass(const View& view, bool shadows) {
    const Camera& camera = view.camera;
    // The view mirrors z (see Camera::viewMatrix), so outward faces wind clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDepthFunc(GL_LESS);
    const glm::vec3 eye = camera.transform().position();
    const Light& sun = view.sun;
    const glm::vec3 lightColor = sun.color * sun.intensity;
    for (const GpuResources::FrameUniforms& u : gpu.litFrame) {
        glUseProgram(u.program);
        glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
        glUniformMatrix4fv(u.lightViewProjection, 1, GL_FALSE, glm::value_ptr(view.lightMatrix));
        glUniform1f(u.normalOffset, 0.04f);
        glUniform3fv(u.lightDirection, 1, glm::value_ptr(view.direction));
        glUniform3fv(u.lightColor, 1, glm::value_ptr(lightColor));
        glUniform3fv(u.ambientSky, 1, glm::value_ptr(sun.ambientSky));
        glUniform3fv(u.ambientGround, 1, glm::value_ptr(sun.ambientGround));
        glUniform3fv(u.cameraPosition, 1, glm::value_ptr(eye));
        glUniform3fv(u.fogColor, 1, glm::value_ptr(view.fog));
        glUniform1f(u.fogDensity, std::max(camera.fogDensity, 0.0f));
        glUniform1i(u.shadows, shadows ? 1 : 0);
        glUniform1i(u.shadowMap, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gpu.shadowTexture);
    drawBatches(frame.opaque(), false);
}

void Renderer::Impl::skyPass(const View& view) {
    const Camera& camera = view.camera;
    const SkyGradient& skyColors = camera.sky;
    const Transform& t = camera.transform();
    const float tanY = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(gpu.sky);
    glUniform3fv(gl::uniform(gpu.sky, "uRight"), 1, glm::value_ptr(t.right()));
    glUniform3fv(gl::uniform(gpu.sky, "uUp"), 1, glm::value_ptr(t.up()));
    glUniform3fv(gl::uniform(gpu.sky, "uForward"), 1, glm::value_ptr(t.forward()));
    glUniform2f(gl::uniform(gpu.sky, "uTanHalfFov"), tanY * view.aspect, tanY);
    glUniform3fv(gl::uniform(gpu.sky, "uZenith"), 1, glm::value_ptr(skyColors.zenith));
    glUniform3fv(gl::uniform(gpu.sky, "uHorizon"), 1, glm::value_ptr(skyColors.horizon));
    glUniform3fv(gl::uniform(gpu.sky, "uBelow"), 1, glm::value_ptr(skyColors.below));
    glBindVertexArray(gpu.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void Renderer::Impl::blendedPass() {
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawBatches(frame.blended(), false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::Impl::resolve(glm::ivec2 size) {
    if (gpu.msaaFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu.msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void Renderer::Impl::drawParticles(const Camera& camera, const glm::mat4& viewProjection, const Frustum& view,
                                   const glm::vec3& fog) {
    const Transform& t = camera.transform();
    const glm::vec3 eye = t.position();
    frame.sortParticles(view, eye, t.forward());
    const std::vector<GpuParticle>& particles = frame.particles();
    if (particles.empty())
        return;
    gpu.uploadParticles(particles, frame.particleRoom());

    // Tested against the scene's depth but not written: particles do not hide each other, and the
    // order above does the covering.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LESS);
    glUseProgram(gpu.particle);
    glUniformMatrix4fv(gl::uniform(gpu.particle, "uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glUniform3fv(gl::uniform(gpu.particle, "uRight"), 1, glm::value_ptr(t.right()));
    glUniform3fv(gl::uniform(gpu.particle, "uUp"), 1, glm::value_ptr(t.up()));
    glUniform3fv(gl::uniform(gpu.particle, "uCameraPosition"), 1, glm::value_ptr(eye));
    glUniform3fv(gl::uniform(gpu.particle, "uFogColor"), 1, glm::value_ptr(fog));
    glUniform1f(gl::uniform(gpu.particle, "uFogDensity"), std::max(camera.fogDensity, 0.0f));
    glBindVertexArray(gpu.particleVao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles.size()));
    ++stats.drawCalls;
    ++stats.particleDrawCalls;
    stats.particles = static_cast<int>(particles.size());
    stats.triangles += 2 * static_cast<std::int64_t>(particles.size());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

std::unique_ptr<Renderer> Renderer::create(Window& window, std::string& error) {
    auto renderer = std::make_unique<Renderer>(Token{});
    if (!renderer->m_impl->init(window, error))
        return nullptr;
    return renderer;
}

Renderer::Renderer(Token) : m_impl(std::make_unique<Impl>()) {}

Renderer::~Renderer() = default;

namespace {

// The shapes as outlines on the picture: a sphere as a circle of its projected radius, a line
// between its projected ends; whatever lies behind the camera is left out.
void drawShapes(const DebugShapes& shapes, const glm::mat4& viewProjection) {
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    // ImGui draws in window units, which differ from drawable pixels on high-density screens.
    const glm::vec2 pixels(ImGui::GetIO().DisplaySize.x, ImGui::GetIO().DisplaySize.y);
    const auto project = [&](const glm::vec3& p, glm::vec2& out) {
        const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
        if (clip.w <= 0.05f)
            return false;
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        out = glm::vec2(0.5f * (ndc.x + 1.0f), 0.5f * (1.0f - ndc.y)) * pixels;
        return true;
    };
    const auto colour = [](const glm::vec4& c) {
        return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
    };
    for (const DebugShapes::Line& l : shapes.lines()) {
        glm::vec2 a, b;
        if (project(l.from, a) && project(l.to, b))
            list->AddLine(ImVec2(a.x, a.y), ImVec2(b.x, b.y), colour(l.colour), 2.0f);
    }
    for (const DebugShapes::Sphere& s : shapes.spheres()) {
        glm::vec2 centre, rim;
        // The radius as it shows at the sphere's depth.
        if (!project(s.centre, centre) || !project(s.centre + glm::vec3(0.0f, s.radius, 0.0f), rim))
            continue;
        const float radius = std::max(2.0f, glm::distance(centre, rim));
        list->AddCircle(ImVec2(centre.x, centre.y), radius, colour(s.colour), 16, 1.5f);
    }
}

} // namespace

void Renderer::render(Engine& engine, DrawRegistry& draws) {
    Impl& r = *m_impl;
    r.stats = RenderStats{};
    r.viewShown = false;
    const glm::ivec2 size = r.window->drawableSize();
    if (size.x <= 0 || size.y <= 0)
        return; // minimised
    const auto start = std::chrono::steady_clock::now();
    r.drawScene(engine, draws, size);
    r.stats.sceneMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (++r.frames % 300 == 0)
        r.gpu.purgeMeshes();

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    engine.overlays().drawAll(engine);
    r.debugPanel.draw(engine, r.stats);
    DebugShapes& shapes = draws.shapes();
    if (r.debugPanel.visible() && r.debugPanel.showShapes() && r.viewShown)
        drawShapes(shapes, r.shownViewProjection);
    shapes.clear();
    shapes.setWanted(r.debugPanel.visible() && r.debugPanel.showShapes());
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

const RenderStats& Renderer::stats() const {
    return m_impl->stats;
}

int Renderer::maxSamples() const {
    return m_impl->gpu.maxSamples;
}

void Renderer::readPixels(Picture& picture) const {
    const glm::ivec2 size = m_impl->window->drawableSize();
    picture.size = size;
    const auto rowBytes = static_cast<std::size_t>(size.x) * 4;
    picture.rgba.resize(rowBytes * static_cast<std::size_t>(size.y));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    // GL's rows start at the bottom; pictures start at the top.
    std::vector<std::uint8_t> row(rowBytes);
    for (int y = 0; y < size.y / 2; ++y) {
        std::uint8_t* a = picture.rgba.data() + static_cast<std::size_t>(y) * rowBytes;
        std::uint8_t* b = picture.rgba.data() + static_cast<std::size_t>(size.y - 1 - y) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
    // The window has no alpha worth keeping: a picture should be opaque.
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4)
        picture.rgba[i] = 255;
}

void Renderer::processEvent(const SDL_Event& event) {
    ImGui_ImplSDL2_ProcessEvent(&event);
}

bool Renderer::uiWantsPointer() const {
    return m_impl->debugPanel.visible() && ImGui::GetIO().WantCaptureMouse;
}

bool Renderer::uiWantsKeyboard() const {
    return m_impl->debugPanel.visible() && ImGui::GetIO().WantCaptureKeyboard;
}

DebugPanel& Renderer::debugPanel() {
    return m_impl->debugPanel;
}

} // namespace eng
