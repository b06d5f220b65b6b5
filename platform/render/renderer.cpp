#include "platform/render/renderer.h"

#include "platform/anim/particle_system.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/debug_panel.h"
#include "platform/render/draw_registry.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/overlay.h"
#include "platform/render/particle_look.h"
#include "platform/render/screenshot.h"
#include "platform/render/shaders.h"
#include "platform/render/window.h"
#include "platform/scene/game_object.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <utility>

namespace eng {
namespace {

// Per-instance data, laid out as the instance attributes read it.
struct GpuInstance {
    glm::mat4 model;
    glm::vec4 normal[3]; // columns of the normal matrix; w unused
    glm::vec4 color;
    glm::vec4 params; // x: unlit, y: receives shadows
};
static_assert(sizeof(GpuInstance) == 36 * sizeof(float));

// Per-particle data, laid out as the particle program's attributes read it.
struct GpuParticle {
    glm::vec4 centreSize; // xyz: world position, w: size
    glm::vec4 color;
    float additive; // 1: adds light, 0: covers
};
static_assert(sizeof(GpuParticle) == 9 * sizeof(float));

struct ParticleSource {
    const ParticleSystem* system;
    float additive;
};

struct ParticleKey {
    float depth;
    std::uint32_t index;
};

struct GpuMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint colours = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
    // The shadow pass needs positions only: corners shared by several faces are one vertex there,
    // which for a box is a third of the vertex work.
    GLuint shadowVao = 0;
    GLuint shadowVertices = 0;
    GLuint shadowIndices = 0;
    GLsizei shadowIndexCount = 0;
    std::int64_t triangles = 0;
    // Bounding boxes in mesh space (centre, half size): of the whole mesh, and of the triangles the
    // shadow pass draws. A baked patch of land is wide but throws shadows only near its middle, so
    // the sun's volume is tested against the casters alone.
    glm::vec3 centre{0.0f};
    glm::vec3 half{0.0f};
    glm::vec3 shadowCentre{0.0f};
    glm::vec3 shadowHalf{0.0f};
    float radius = 0.0f;              // of the bounding sphere around the whole box, for the level of detail
    std::weak_ptr<const Mesh> source; // expired: the slot may be reused
};

// Exact positions as keys: welding only joins corners that are bit for bit the same.
struct PositionHash {
    std::size_t operator()(const glm::vec3& p) const {
        std::uint32_t bits[3];
        const glm::vec3 q = p + glm::vec3(0.0f); // -0 and 0 are equal keys: one hash
        std::memcpy(bits, &q, sizeof(bits));
        return (static_cast<std::size_t>(bits[0]) * 73856093u) ^
               (static_cast<std::size_t>(bits[1]) * 19349663u) ^
               (static_cast<std::size_t>(bits[2]) * 83492791u);
    }
};

struct Item {
    std::uint32_t mesh;
    std::uint32_t casterMesh; // drawn into the sun's map
    std::uint32_t instance;
    bool casts;
    bool last; // drawn after the other opaque items
    float depth;
    // World bounding boxes (centre, half size) of what each pass draws of it.
    glm::vec3 centre;
    glm::vec3 half;
    glm::vec3 shadowCentre;
    glm::vec3 shadowHalf;
    float radius; // world bounding sphere, for the level of detail
};

struct Batch {
    std::uint32_t mesh;
    std::uint32_t first;
    std::uint32_t count;
    bool last;
    float depth; // of its first item
};

// The six planes of a view volume, facing inwards (xyz: normal, w: offset).
struct Frustum {
    std::array<glm::vec4, 6> planes;

    explicit Frustum(const glm::mat4& m) {
        const glm::mat4 t = glm::transpose(m);
        planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (glm::vec4& p : planes)
            p /= glm::length(glm::vec3(p));
    }
    bool touches(const glm::vec3& centre, float radius) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius)
                return false;
        return true;
    }
    // An axis-aligned box: tighter than its bounding sphere for long flat things (a strip of land
    // beside the track reaches far behind the camera as a sphere, not as a box).
    bool touchesBox(const glm::vec3& centre, const glm::vec3& half) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -glm::dot(glm::abs(glm::vec3(p)), half))
                return false;
        return true;
    }
};

void deleteMesh(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.colours);
    glDeleteBuffers(1, &m.indices);
    glDeleteVertexArrays(1, &m.shadowVao);
    glDeleteBuffers(1, &m.shadowVertices);
    glDeleteBuffers(1, &m.shadowIndices);
    m = GpuMesh{};
}

constexpr int kShadowMapSize = 2048;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

GLint uniform(GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
}

} // namespace

struct Renderer::Impl {
    Window* window = nullptr;
    GLuint lit = 0, shadow = 0, sky = 0, particle = 0;
    // The same two programs for a mesh drawn once, with its object's data in uniforms.
    GLuint litOne = 0, shadowOne = 0;
    struct ObjectUniforms {
        GLint model = -1, normalMatrix = -1, color = -1, params = -1;
    } litObject, shadowObject;
    // What every lit draw of a frame shares, looked up once for each of the two lit programs.
    struct FrameUniforms {
        GLuint program = 0;
        GLint viewProjection = -1, lightViewProjection = -1, normalOffset = -1, lightDirection = -1,
              lightColor = -1, ambientSky = -1, ambientGround = -1, cameraPosition = -1, fogColor = -1,
              fogDensity = -1, shadows = -1, shadowMap = -1;
    };
    std::array<FrameUniforms, 2> litFrame;
    std::array<std::pair<GLuint, GLint>, 2> shadowFrame; // each shadow program's light matrix
    GLuint emptyVao = 0;
    GLuint instanceBuffer = 0;
    std::size_t instanceCapacity = 0;
    GLuint particleVao = 0;
    GLuint particleBuffer = 0;
    std::size_t particleCapacity = 0; // bytes
    GLuint shadowFbo = 0, shadowTexture = 0;
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    glm::ivec2 msaaSize{0};
    int msaaSamples = 0;
    int maxSamples = 0;
    bool imguiReady = false;

    std::vector<GpuMesh> meshes;
    std::unordered_map<const Mesh*, std::uint32_t> meshSlots;
    std::array<const Mesh*, kPrimitiveCount> primitives{};
    // The slot of each primitive at each level of detail; level 0 is the primitive's own slot.
    std::array<std::array<std::uint32_t, kPrimitiveDetailLevels>, kPrimitiveCount> detailSlots{};

    // Reused every frame: steady frames do not allocate.
    std::vector<GpuInstance> collected;
    std::vector<GpuInstance> sorted;
    std::vector<Item> opaque;
    std::vector<Item> blended;
    std::vector<Item> casters;
    std::vector<Batch> opaqueBatches;
    std::vector<Batch> blendedBatches;
    std::vector<Batch> shadowBatches;
    std::vector<glm::vec3> weldPositions; // scratch of uploads
    std::vector<std::uint32_t> weldIndices;
    std::vector<std::uint32_t> weldRemap;
    std::unordered_map<glm::vec3, std::uint32_t, PositionHash> weldFound;
    std::vector<glm::u8vec4> white;
    std::vector<ParticleSource> particleSources;
    std::vector<GpuParticle> particleScratch; // gathered in scene order
    std::vector<ParticleKey> particleOrder;
    std::vector<GpuParticle> particleUpload; // far to near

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
    std::uint32_t meshSlot(const std::shared_ptr<const Mesh>& mesh);
    void upload(GpuMesh& gpu, const Mesh& mesh);
    void purgeMeshes();
    void bindInstances(GLuint vao, std::uint32_t first, bool shadowPass);
    void collect(const DrawRegistry& draws, Camera*& camera, Light*& light);
    void makeBatches(const glm::vec3& eye, float pixelsAtOneMetre, const Frustum& view, const Frustum* sun,
                     float sunTexelsPerMetre);
    // A primitive seen `pixels` across its bounding radius at the coarsest level that looks the same.
    std::uint32_t detailFor(std::uint32_t slot, float pixels) const;
    void ensureTarget(glm::ivec2 size, int samples);
    glm::mat4 shadowMatrix(const Camera& camera, const Light* light, const glm::vec3& direction,
                           float aspect);
    // In the batches' order when `inOrder` (blended ones, far to near); else those drawn once after
    // the instanced ones, so the program changes at most twice (and twice more for those drawn last).
    void drawBatches(const std::vector<Batch>& batches, bool shadowPass, bool inOrder);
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
    for (GpuMesh& m : meshes)
        deleteMesh(m);
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteBuffers(1, &particleBuffer);
    glDeleteVertexArrays(1, &particleVao);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTexture);
    glDeleteFramebuffers(1, &msaaFbo);
    glDeleteRenderbuffers(1, &msaaColor);
    glDeleteRenderbuffers(1, &msaaDepth);
    glDeleteProgram(lit);
    glDeleteProgram(shadow);
    glDeleteProgram(litOne);
    glDeleteProgram(shadowOne);
    glDeleteProgram(sky);
    glDeleteProgram(particle);
}

bool Renderer::Impl::init(Window& w, std::string& error) {
    window = &w;
    if (!(lit = gl::buildProgram(gl::kLitVertex, gl::kLitFragment, error)) ||
        !(shadow = gl::buildProgram(gl::kShadowVertex, gl::kShadowFragment, error)) ||
        !(sky = gl::buildProgram(gl::kSkyVertex, gl::kSkyFragment, error)) ||
        !(particle = gl::buildProgram(gl::kParticleVertex, gl::kParticleFragment, error)) ||
        !(litOne = gl::buildProgram(gl::kLitVertex, gl::kLitFragment, error, gl::kOneObject)) ||
        !(shadowOne = gl::buildProgram(gl::kShadowVertex, gl::kShadowFragment, error, gl::kOneObject)))
        return false;
    litObject = {uniform(litOne, "uModel"), uniform(litOne, "uNormalMatrix"), uniform(litOne, "uColor"),
                 uniform(litOne, "uParams")};
    shadowObject.model = uniform(shadowOne, "uModel");
    const auto frameUniforms = [](GLuint p) {
        return FrameUniforms{p,
                             uniform(p, "uViewProjection"),
                             uniform(p, "uLightViewProjection"),
                             uniform(p, "uNormalOffset"),
                             uniform(p, "uLightDirection"),
                             uniform(p, "uLightColor"),
                             uniform(p, "uAmbientSky"),
                             uniform(p, "uAmbientGround"),
                             uniform(p, "uCameraPosition"),
                             uniform(p, "uFogColor"),
                             uniform(p, "uFogDensity"),
                             uniform(p, "uShadows"),
                             uniform(p, "uShadowMap")};
    };
    litFrame = {frameUniforms(lit), frameUniforms(litOne)};
    shadowFrame = {std::pair{shadow, uniform(shadow, "uLightViewProjection")},
                   std::pair{shadowOne, uniform(shadowOne, "uLightViewProjection")}};
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceBuffer);

    // Every particle of the frame is one instance of a four-corner strip, read from one buffer that
    // grows when a frame needs more; the attribute layout never changes, so it is set once.
    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleBuffer);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    constexpr GLsizei particleStride = sizeof(GpuParticle);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, particleStride,
                          reinterpret_cast<void*>(offsetof(GpuParticle, centreSize)));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, particleStride,
                          reinterpret_cast<void*>(offsetof(GpuParticle, color)));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, particleStride,
                          reinterpret_cast<void*>(offsetof(GpuParticle, additive)));
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);

    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    // 16 bits of depth over the sun's few hundred metres are steps of a few millimetres, far finer
    // than a shadow texel and covered by the polygon offset, at half the memory of 24 (kept as 32).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the shadow map's framebuffer is incomplete";
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The primitives are uploaded once; every renderer of a primitive shares its buffers.
    for (int i = 0; i < kPrimitiveCount; ++i) {
        const auto& mesh = Mesh::primitive(static_cast<PrimitiveType>(i));
        primitives[static_cast<std::size_t>(i)] = mesh.get();
        meshSlot(mesh);
    }
    // After the primitives, so a primitive's slot is its type; the coarser levels live as long as
    // the primitives do, so their slots are never purged.
    for (int i = 0; i < kPrimitiveCount; ++i)
        for (int level = 0; level < kPrimitiveDetailLevels; ++level)
            detailSlots[static_cast<std::size_t>(i)][static_cast<std::size_t>(level)] =
                meshSlot(Mesh::primitive(static_cast<PrimitiveType>(i), level));

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // nothing written beside the game
    io.LogFilename = nullptr;
    if (std::filesystem::exists(kFontFile)) {
        // The first is ImGui's default (the inspector's); the UI picks the nearest size for its text.
        for (const float size : {18.0f, 28.0f, 44.0f, 68.0f})
            io.Fonts->AddFontFromFileTTF(kFontFile, size);
    } else {
        log::warn("font {} not found (package fonts-dejavu-core); using ImGui's built-in font", kFontFile);
    }
    // Built now, so text can be measured before the first frame is drawn.
    io.Fonts->Build();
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

void Renderer::Impl::upload(GpuMesh& gpu, const Mesh& mesh) {
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertices);
        glGenBuffers(1, &gpu.colours);
        glGenBuffers(1, &gpu.indices);
        glGenVertexArrays(1, &gpu.shadowVao);
        glGenBuffers(1, &gpu.shadowVertices);
        glGenBuffers(1, &gpu.shadowIndices);
    }
    const auto instanced = [](GLuint first, GLuint last) {
        for (GLuint a = first; a <= last; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    };
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(Vertex)),
                 mesh.vertices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(gl::kPosition);
    glVertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(gl::kNormal);
    glVertexAttribPointer(gl::kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    // A mesh without colours of its own is white, so the material's colour shows as it is.
    const std::vector<glm::u8vec4>* colours = &mesh.colours();
    if (colours->empty()) {
        white.assign(mesh.vertices().size(), glm::u8vec4(255));
        colours = &white;
    }
    glBindBuffer(GL_ARRAY_BUFFER, gpu.colours);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colours->size() * sizeof(glm::u8vec4)),
                 colours->data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(gl::kVertexColor);
    glVertexAttribPointer(gl::kVertexColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(glm::u8vec4), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    instanced(gl::kModel, gl::kParams);

    // Equal positions welded for the shadow pass; a baked mesh of scenery has thousands, so they are
    // found by hashing rather than searching.
    weldPositions.clear();
    weldIndices.clear();
    weldRemap.resize(mesh.vertices().size());
    weldFound.clear();
    for (std::size_t i = 0; i < mesh.vertices().size(); ++i) {
        const glm::vec3& p = mesh.vertices()[i].position;
        const auto [at, added] = weldFound.try_emplace(p, static_cast<std::uint32_t>(weldPositions.size()));
        weldRemap[i] = at->second;
        if (added)
            weldPositions.push_back(p);
    }
    glm::vec3 castMin(0.0f), castMax(0.0f);
    for (std::size_t i = 0; i < mesh.castingIndexCount(); ++i) {
        const std::uint32_t w = weldRemap[mesh.indices()[i]];
        const glm::vec3& p = weldPositions[w];
        castMin = i ? glm::min(castMin, p) : p;
        castMax = i ? glm::max(castMax, p) : p;
        weldIndices.push_back(w);
    }
    glBindVertexArray(gpu.shadowVao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.shadowVertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(weldPositions.size() * sizeof(glm::vec3)),
                 weldPositions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(gl::kPosition);
    glVertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.shadowIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(weldIndices.size() * sizeof(std::uint32_t)),
                 weldIndices.data(), GL_STATIC_DRAW);
    instanced(gl::kModel, gl::kModel + 3);
    // Valid from the start, though a mesh only ever drawn once never reads them.
    bindInstances(gpu.vao, 0, false);
    bindInstances(gpu.shadowVao, 0, true);
    glBindVertexArray(0);

    gpu.indexCount = static_cast<GLsizei>(mesh.indices().size());
    gpu.shadowIndexCount = static_cast<GLsizei>(weldIndices.size());
    gpu.triangles = static_cast<std::int64_t>(mesh.triangleCount());
    gpu.centre = 0.5f * (mesh.boundsMin() + mesh.boundsMax());
    gpu.half = 0.5f * (mesh.boundsMax() - mesh.boundsMin());
    gpu.radius = glm::length(gpu.half);
    gpu.shadowCentre = 0.5f * (castMin + castMax);
    gpu.shadowHalf = 0.5f * (castMax - castMin);
}

std::uint32_t Renderer::Impl::meshSlot(const std::shared_ptr<const Mesh>& mesh) {
    std::uint32_t slot;
    if (const auto found = meshSlots.find(mesh.get()); found != meshSlots.end()) {
        slot = found->second;
        if (!meshes[slot].source.expired())
            return slot;
        // The mesh that had this address is gone and a new one lives there: upload the new one.
    } else {
        const auto free =
            std::find_if(meshes.begin(), meshes.end(), [](const GpuMesh& g) { return g.vao == 0; });
        slot = static_cast<std::uint32_t>(free - meshes.begin());
        if (free == meshes.end())
            meshes.emplace_back();
        meshSlots[mesh.get()] = slot;
    }
    const auto start = std::chrono::steady_clock::now();
    upload(meshes[slot], *mesh);
    ++stats.uploads;
    stats.uploadMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    meshes[slot].source = mesh;
    return slot;
}

void Renderer::Impl::purgeMeshes() {
    // Buffers of meshes nobody holds any more; their slots are reused.
    for (std::size_t i = kPrimitiveCount; i < meshes.size(); ++i) {
        GpuMesh& m = meshes[i];
        if (m.source.expired() && m.vao) {
            deleteMesh(m);
            const auto slot = static_cast<std::uint32_t>(i);
            std::erase_if(meshSlots, [slot](const auto& kv) { return kv.second == slot; });
        }
    }
}

void Renderer::Impl::bindInstances(GLuint vao, std::uint32_t first, bool shadowPass) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // GL 3.3 has no base instance: the batch's first instance is an offset into the buffer.
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(GpuInstance);
    const auto at = [base](std::size_t offset) { return reinterpret_cast<void*>(base + offset); };
    constexpr GLsizei stride = sizeof(GpuInstance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(gl::kModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(GpuInstance, model) + c * sizeof(glm::vec4)));
    if (shadowPass)
        return;
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(gl::kNormalMatrix + c, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(GpuInstance, normal) + c * sizeof(glm::vec4)));
    glVertexAttribPointer(gl::kColor, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuInstance, color)));
    glVertexAttribPointer(gl::kParams, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuInstance, params)));
}

void Renderer::Impl::collect(const DrawRegistry& draws, Camera*& camera, Light*& light) {
    collected.clear();
    opaque.clear();
    blended.clear();
    particleSources.clear();
    // The deepest camera, the first of equals; the first light. The camera first: it picks the
    // detail of what is drawn.
    draws.cameras().forEach([&camera](Camera& c) {
        if (c.isActiveAndEnabled() && (!camera || c.depth > camera->depth))
            camera = &c;
    });
    const glm::vec3 eye = camera ? camera->transform().position() : glm::vec3(0.0f);
    // Listed components that are being destroyed wait for the end of the frame to leave the lists.
    draws.meshes().forEach([this, camera, &eye](MeshRenderer& r) {
        if (!r.isActiveAndEnabled() || !r.mesh || r.mesh->indices().empty())
            return;
        const glm::mat4& model = r.transform().localToWorld();
        const glm::mat3 linear(model);
        // A zero scale has nothing to show and no normal matrix.
        if (std::abs(glm::determinant(linear)) < 1e-12f)
            return;
        const std::shared_ptr<const Mesh>* shown = &r.mesh;
        if (camera && r.farMesh && !r.farMesh->indices().empty()) {
            // The nearest point of the mesh's box in the world, against the camera.
            const glm::vec3 half = 0.5f * (r.mesh->boundsMax() - r.mesh->boundsMin());
            const glm::vec3 centre(model * glm::vec4(r.mesh->boundsMin() + half, 1.0f));
            const glm::mat3 reach(glm::abs(linear[0]), glm::abs(linear[1]), glm::abs(linear[2]));
            const glm::vec3 gap = glm::max(glm::abs(eye - centre) - reach * half, glm::vec3(0.0f));
            if (glm::dot(gap, gap) > r.farFrom * r.farFrom)
                shown = &r.farMesh;
        }
        const glm::mat3 normal = glm::inverseTranspose(linear);
        const Material& m = r.material;
        GpuInstance instance{model,
                             {glm::vec4(normal[0], 0), glm::vec4(normal[1], 0), glm::vec4(normal[2], 0)},
                             m.color,
                             {m.unlit ? 1.0f : 0.0f, r.receiveShadows ? 1.0f : 0.0f, 0, 0}};
        const bool ownShadow = r.shadowMesh && !r.shadowMesh->indices().empty();
        // Both slots before either is looked at: a new upload may move the others.
        const std::uint32_t casterSlot = ownShadow ? meshSlot(r.shadowMesh) : 0;
        const std::uint32_t slot = meshSlot(*shown);
        const GpuMesh& gpu = meshes[slot];
        const GpuMesh& caster = ownShadow ? meshes[casterSlot] : gpu;
        // A box turned and scaled into the world: the world box around it.
        const glm::mat3 reach(glm::abs(linear[0]), glm::abs(linear[1]), glm::abs(linear[2]));
        const float scale =
            std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
        const Item item{slot,
                        ownShadow ? casterSlot : slot,
                        static_cast<std::uint32_t>(collected.size()),
                        r.castShadows && caster.shadowIndexCount > 0,
                        r.drawnLast,
                        0.0f,
                        glm::vec3(model * glm::vec4(gpu.centre, 1.0f)),
                        reach * gpu.half,
                        glm::vec3(model * glm::vec4(caster.shadowCentre, 1.0f)),
                        reach * caster.shadowHalf,
                        gpu.radius * scale};
        collected.push_back(instance);
        (m.color.a < 1.0f ? blended : opaque).push_back(item);
    });
    draws.particles().forEach([this](ParticleSystem& ps) {
        if (!ps.isActiveAndEnabled() || ps.aliveCount() == 0)
            return;
        const ParticleLook* look = ps.gameObject().getComponent<ParticleLook>();
        const bool additive = !look || look->blend == ParticleBlend::Additive;
        particleSources.push_back(ParticleSource{&ps, additive ? 1.0f : 0.0f});
    });
    draws.lights().forEach([&light](Light& l) {
        if (l.isActiveAndEnabled() && !light)
            light = &l;
    });
}

std::uint32_t Renderer::Impl::detailFor(std::uint32_t slot, float pixels) const {
    if (slot >= kPrimitiveCount)
        return slot;
    // An outline of n segments around a circle of r pixels strays from it by r (1 - cos(pi / n)): with
    // 8 segments that is under half a pixel up to a radius of 6 pixels, with 16 up to 24. The radius
    // here is the bounding sphere's, never smaller than the object's own.
    const int level = pixels <= 6.0f ? 2 : pixels <= 24.0f ? 1 : 0;
    return detailSlots[slot][static_cast<std::size_t>(level)];
}

void Renderer::Impl::makeBatches(const glm::vec3& eye, float pixelsAtOneMetre, const Frustum& view,
                                 const Frustum* sun, float sunTexelsPerMetre) {
    // Casters are whatever the sun's volume holds, seen or not: a tree behind the camera still
    // throws its shadow into the picture.
    casters.clear();
    if (sun)
        for (const Item& item : opaque)
            if (item.casts && sun->touchesBox(item.shadowCentre, item.shadowHalf)) {
                casters.push_back(item);
                casters.back().mesh = item.casterMesh;
            }
    const auto unseen = [&view](const Item& item) { return !view.touchesBox(item.centre, item.half); };
    std::erase_if(opaque, unseen);
    std::erase_if(blended, unseen);

    // Round primitives seen small are drawn coarser: the software rasteriser's memory and time grow
    // with every triangle it is sent, and most of a crowd is a few pixels tall. Seen from the camera
    // by their nearest distance, seen from the sun by the shadow map's texels.
    const auto seen = [&](Item& item) {
        const float distance = std::max(glm::length(item.centre - eye) - item.radius, 0.01f);
        item.mesh = detailFor(item.mesh, item.radius * pixelsAtOneMetre / distance);
    };
    std::for_each(opaque.begin(), opaque.end(), seen);
    std::for_each(blended.begin(), blended.end(), seen);
    for (Item& item : casters)
        item.mesh = detailFor(item.mesh, item.radius * sunTexelsPerMetre);

    // Equal meshes side by side: each mesh is one instanced draw per pass.
    const auto byMesh = [](const Item& a, const Item& b) { return a.mesh < b.mesh; };
    // Those drawn last after the rest, so their hidden parts fail the depth test before they are shaded.
    std::sort(opaque.begin(), opaque.end(),
              [](const Item& a, const Item& b) { return a.last != b.last ? b.last : a.mesh < b.mesh; });
    std::sort(casters.begin(), casters.end(), byMesh);
    // Blended ones far to near, so nearer glass covers farther.
    for (Item& item : blended)
        item.depth = glm::length(item.centre - eye);
    std::sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });

    sorted.clear();
    const auto build = [this](const std::vector<Item>& items, std::vector<Batch>& batches) {
        batches.clear();
        for (const Item& item : items) {
            const auto index = static_cast<std::uint32_t>(sorted.size());
            sorted.push_back(collected[item.instance]);
            if (!batches.empty() && batches.back().mesh == item.mesh && batches.back().last == item.last)
                ++batches.back().count;
            else
                batches.push_back(Batch{item.mesh, index, 1, item.last, item.depth});
        }
    };
    for (Item& item : opaque) {
        const glm::vec3 gap = glm::max(glm::abs(eye - item.centre) - item.half, glm::vec3(0.0f));
        item.depth = glm::length(gap);
    }
    build(opaque, opaqueBatches);
    // What is drawn once goes near to far (by the nearest point of its box): then the nearer covers
    // the farther before the farther is shaded. Instanced batches keep their order. (No stable sort:
    // it takes memory every frame; the first instance's index breaks the ties instead.)
    std::sort(opaqueBatches.begin(), opaqueBatches.end(), [](const Batch& a, const Batch& b) {
        const float da = a.count == 1 ? a.depth : -1.0f, db = b.count == 1 ? b.depth : -1.0f;
        return da != db ? da < db : a.first < b.first;
    });
    build(blended, blendedBatches);
    stats.instances = static_cast<int>(sorted.size());
    build(casters, shadowBatches);

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const std::size_t bytes = sorted.size() * sizeof(GpuInstance);
    if (bytes > instanceCapacity) {
        instanceCapacity = std::max(bytes, instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), sorted.data());
}

void Renderer::Impl::ensureTarget(glm::ivec2 size, int samples) {
    if (samples == msaaSamples && size == msaaSize)
        return;
    glDeleteFramebuffers(1, &msaaFbo);
    glDeleteRenderbuffers(1, &msaaColor);
    glDeleteRenderbuffers(1, &msaaDepth);
    msaaFbo = msaaColor = msaaDepth = 0;
    msaaSamples = samples;
    msaaSize = size;
    if (samples == 0)
        return; // drawn straight into the window
    glGenRenderbuffers(1, &msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    glGenRenderbuffers(1, &msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
    glGenFramebuffers(1, &msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log::warn("{}x multisampling is not available at {}x{}; drawing without it", samples, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &msaaFbo);
        msaaFbo = 0;
        msaaSamples = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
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

void Renderer::Impl::drawBatches(const std::vector<Batch>& batches, bool shadowPass, bool inOrder) {
    GLuint current = 0;
    const auto draw = [&](const Batch& b) {
        const bool once = b.count == 1;
        const GLuint program = shadowPass ? (once ? shadowOne : shadow) : (once ? litOne : lit);
        if (program != current) {
            glUseProgram(program);
            current = program;
        }
        const GpuMesh& mesh = meshes[b.mesh];
        const GLuint vao = shadowPass ? mesh.shadowVao : mesh.vao;
        const GLsizei count = shadowPass ? mesh.shadowIndexCount : mesh.indexCount;
        if (once) {
            const GpuInstance& object = sorted[b.first];
            const ObjectUniforms& u = shadowPass ? shadowObject : litObject;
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
            bindInstances(vao, b.first, shadowPass);
            glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
        }
        ++stats.drawCalls;
        if (shadowPass)
            ++stats.shadowDrawCalls;
        else
            stats.triangles += mesh.triangles * b.count;
    };
    if (inOrder) {
        for (const Batch& b : batches)
            draw(b);
        return;
    }
    for (const bool last : {false, true})
        for (const bool once : {false, true})
            for (const Batch& b : batches)
                if (b.last == last && (b.count == 1) == once)
                    draw(b);
}

void Renderer::Impl::drawScene(Engine& engine, const DrawRegistry& draws, glm::ivec2 size) {
    Camera* camera = nullptr;
    Light* light = nullptr;
    const auto gatherStart = std::chrono::steady_clock::now();
    collect(draws, camera, light);
    stats.gatherMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gatherStart).count();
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
    makeBatches(camera->transform().position(), pixelsAtOneMetre, Frustum(view.viewProjection),
                view.sunShadows ? &view.sunVolume : nullptr, sunTexelsPerMetre);
    const bool shadows = view.sunShadows && !shadowBatches.empty();

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    if (shadows)
        shadowPass(view);
    beginColourTarget(engine, view, size);
    opaquePass(view, shadows);
    if (camera->clear == Camera::Clear::Sky)
        skyPass(view);
    if (!blendedBatches.empty())
        blendedPass();
    drawParticles(*camera, view.viewProjection, Frustum(view.viewProjection), view.fog);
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
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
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
    for (const auto& [program, lightMatrix] : shadowFrame) {
        glUseProgram(program);
        glUniformMatrix4fv(lightMatrix, 1, GL_FALSE, glm::value_ptr(view.lightMatrix));
    }
    drawBatches(shadowBatches, true, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::Impl::beginColourTarget(Engine& engine, const View& view, glm::ivec2 size) {
    const int samples = supportedSamples(engine.render().antiAliasing, maxSamples);
    ensureTarget(size, samples);
    stats.samples = msaaSamples;
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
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
    for (const FrameUniforms& u : litFrame) {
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
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    drawBatches(opaqueBatches, false, false);
}

void Renderer::Impl::skyPass(const View& view) {
    const Camera& camera = view.camera;
    const SkyGradient& skyColors = camera.sky;
    const Transform& t = camera.transform();
    const float tanY = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(sky);
    glUniform3fv(uniform(sky, "uRight"), 1, glm::value_ptr(t.right()));
    glUniform3fv(uniform(sky, "uUp"), 1, glm::value_ptr(t.up()));
    glUniform3fv(uniform(sky, "uForward"), 1, glm::value_ptr(t.forward()));
    glUniform2f(uniform(sky, "uTanHalfFov"), tanY * view.aspect, tanY);
    glUniform3fv(uniform(sky, "uZenith"), 1, glm::value_ptr(skyColors.zenith));
    glUniform3fv(uniform(sky, "uHorizon"), 1, glm::value_ptr(skyColors.horizon));
    glUniform3fv(uniform(sky, "uBelow"), 1, glm::value_ptr(skyColors.below));
    glBindVertexArray(emptyVao);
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
    drawBatches(blendedBatches, false, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::Impl::resolve(glm::ivec2 size) {
    if (msaaFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void Renderer::Impl::drawParticles(const Camera& camera, const glm::mat4& viewProjection, const Frustum& view,
                                   const glm::vec3& fog) {
    particleScratch.clear();
    particleOrder.clear();
    // Room for every system's full buffer, CPU and GPU side: a plume filling up over its first
    // seconds then grows nothing, and only a new system (or a bigger capacity) makes room again.
    std::size_t capacity = 0;
    for (const ParticleSource& source : particleSources)
        capacity += source.system->settings().maxParticles;
    particleScratch.reserve(capacity);
    particleOrder.reserve(capacity);
    particleUpload.reserve(capacity);
    const Transform& t = camera.transform();
    const glm::vec3 eye = t.position();
    const glm::vec3 forward = t.forward();
    for (const ParticleSource& source : particleSources) {
        for (const Particle& p : source.system->particles()) {
            // Nothing to see in a particle grown to nothing or faded out; one gone wrong is skipped
            // rather than smeared over the screen.
            if (!(p.size > 0.0f) || !(p.color.a > 0.0f) || !std::isfinite(p.size) ||
                !std::isfinite(p.position.x + p.position.y + p.position.z))
                continue;
            if (!view.touches(p.position, 0.5f * p.size))
                continue;
            const auto index = static_cast<std::uint32_t>(particleScratch.size());
            particleOrder.push_back(ParticleKey{glm::dot(p.position - eye, forward), index});
            particleScratch.push_back(GpuParticle{glm::vec4(p.position, p.size), p.color, source.additive});
        }
    }
    if (particleScratch.empty())
        return;
    // Far to near across all systems, so smoke nearer the camera covers what lies behind it; glow
    // adds up in any order.
    std::sort(particleOrder.begin(), particleOrder.end(),
              [](const ParticleKey& a, const ParticleKey& b) { return a.depth > b.depth; });
    particleUpload.clear();
    for (const ParticleKey& key : particleOrder)
        particleUpload.push_back(particleScratch[key.index]);

    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    const std::size_t bytes = particleUpload.size() * sizeof(GpuParticle);
    if (bytes > particleCapacity) {
        particleCapacity = std::max({bytes, particleCapacity * 2, capacity * sizeof(GpuParticle)});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), particleUpload.data());

    // Tested against the scene's depth but not written: particles do not hide each other, and the
    // order above does the covering.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LESS);
    glUseProgram(particle);
    glUniformMatrix4fv(uniform(particle, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(uniform(particle, "uRight"), 1, glm::value_ptr(t.right()));
    glUniform3fv(uniform(particle, "uUp"), 1, glm::value_ptr(t.up()));
    glUniform3fv(uniform(particle, "uCameraPosition"), 1, glm::value_ptr(eye));
    glUniform3fv(uniform(particle, "uFogColor"), 1, glm::value_ptr(fog));
    glUniform1f(uniform(particle, "uFogDensity"), std::max(camera.fogDensity, 0.0f));
    glBindVertexArray(particleVao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particleUpload.size()));
    ++stats.drawCalls;
    ++stats.particleDrawCalls;
    stats.particles = static_cast<int>(particleUpload.size());
    stats.triangles += 2 * static_cast<std::int64_t>(particleUpload.size());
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
        r.purgeMeshes();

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
    return m_impl->maxSamples;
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
