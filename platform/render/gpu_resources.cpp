// The renderer's GPU objects: programs built once, meshes uploaded into slots (with a welded copy of
// their casting triangles for the shadow pass), the per-frame instance and particle buffers, and the
// shadow map and multisampled targets.
#include "platform/render/gpu_resources.h"

#include "platform/log/log.h"
#include "platform/render/shaders.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace eng {
namespace {

// Empties one slot: frees the GL objects behind it and puts a default GpuMesh in its place. The
// zero vao this leaves is what slot() looks for when it wants a free slot and what makes upload()
// generate new names. GL ignores deletion of name 0, so an already emptied slot may come through
// here again.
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

} // namespace

// Needs the GL context these objects were made in to be still current, since each deletion is a GL
// call. Names that are still 0 are ignored by GL.
GpuResources::~GpuResources() {
    for (GpuMesh& m : m_meshes)
        deleteMesh(m);
    glDeleteBuffers(1, &m_instanceBuffer);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteBuffers(1, &m_particleBuffer);
    glDeleteVertexArrays(1, &particleVao);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTexture);
    glDeleteFramebuffers(1, &msaaFbo);
    glDeleteRenderbuffers(1, &m_msaaColor);
    glDeleteRenderbuffers(1, &m_msaaDepth);
    glDeleteProgram(lit);
    glDeleteProgram(shadow);
    glDeleteProgram(litOne);
    glDeleteProgram(shadowOne);
    glDeleteProgram(sky);
    glDeleteProgram(particle);
}

// Call once, with the GL context current, before any other method here. The builds are chained by
// ||, so the first failing one stops the rest and its message stays in `error`.
bool GpuResources::init(std::string& error) {
    if (!(lit = gl::buildProgram(gl::kLitVertex, gl::kLitFragment, error)) ||
        !(shadow = gl::buildProgram(gl::kShadowVertex, gl::kShadowFragment, error)) ||
        !(sky = gl::buildProgram(gl::kSkyVertex, gl::kSkyFragment, error)) ||
        !(particle = gl::buildProgram(gl::kParticleVertex, gl::kParticleFragment, error)) ||
        !(litOne = gl::buildProgram(gl::kLitVertex, gl::kLitFragment, error, gl::kOneObject)) ||
        !(shadowOne = gl::buildProgram(gl::kShadowVertex, gl::kShadowFragment, error, gl::kOneObject)))
        return false;
    // The uniforms that replace the per-instance attributes in the programs built with kOneObject,
    // which draw a batch of a single instance. Their locations are fixed once a program is linked,
    // so they are looked up here and not in every frame.
    litObject = {gl::uniform(litOne, "uModel"), gl::uniform(litOne, "uNormalMatrix"),
                 gl::uniform(litOne, "uColor"), gl::uniform(litOne, "uParams")};
    shadowObject.model = gl::uniform(shadowOne, "uModel");
    // The same names are looked up in both lit variants, so one loop over litFrame can give each
    // program the frame's values.
    const auto frameUniforms = [](GLuint p) {
        return FrameUniforms{p,
                             gl::uniform(p, "uViewProjection"),
                             gl::uniform(p, "uLightViewProjection"),
                             gl::uniform(p, "uNormalOffset"),
                             gl::uniform(p, "uLightDirection"),
                             gl::uniform(p, "uLightColor"),
                             gl::uniform(p, "uAmbientSky"),
                             gl::uniform(p, "uAmbientGround"),
                             gl::uniform(p, "uCameraPosition"),
                             gl::uniform(p, "uFogColor"),
                             gl::uniform(p, "uFogDensity"),
                             gl::uniform(p, "uShadows"),
                             gl::uniform(p, "uShadowMap")};
    };
    litFrame = {frameUniforms(lit), frameUniforms(litOne)};
    shadowFrame = {std::pair{shadow, gl::uniform(shadow, "uLightViewProjection")},
                   std::pair{shadowOne, gl::uniform(shadowOne, "uLightViewProjection")}};
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A core profile refuses to draw without a vertex array bound, even when the program reads no
    // attributes; this one has none set.
    glGenVertexArrays(1, &emptyVao);
    // Must exist before the first slot() call below: upload() ends in bindInstances(), which
    // points the new vertex arrays at this buffer. It has no storage until uploadInstances() gives
    // it some.
    glGenBuffers(1, &m_instanceBuffer);

    // Every particle of the frame is one instance of a four-corner strip, read from one buffer that
    // grows when a frame needs more; the attribute layout never changes, so it is set once.
    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &m_particleBuffer);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleBuffer);
    // Nine floats, 36 bytes: the centre and size start at byte 0, the colour at 16 and the
    // additive flag at 32.
    constexpr GLsizei particleStride = sizeof(GpuParticle);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, particleStride,
                          reinterpret_cast<void*>(offsetof(GpuParticle, centreSize)));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, particleStride,
                          reinterpret_cast<void*>(offsetof(GpuParticle, color)));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, particleStride,
                          reinterpret_cast<void*>(offsetof(GpuParticle, additive)));
    // A divisor of 1 moves the attribute on once per instance, not per vertex, so all four corners
    // of a strip read the same particle.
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
    // Lookups beyond the map's border read the nearest edge texel instead of wrapping round to
    // shadows from the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling gives the outcome of a comparison, not a depth: 1 where the reference is at most
    // the stored depth (lit), 0 where it is farther (shadowed). With the linear filter above,
    // neighbouring outcomes can be blended, which softens the shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // The framebuffer has depth only. GL 3.3 counts it as incomplete while its draw or read buffer
    // names a colour attachment that is not there. Both settings belong to this framebuffer, so
    // the window's are untouched.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the shadow map's framebuffer is incomplete";
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The primitives are uploaded once; every renderer of a primitive shares its buffers.
    for (int i = 0; i < kPrimitiveCount; ++i)
        slot(Mesh::primitive(static_cast<PrimitiveType>(i)));
    // After the primitives, so a primitive's slot is its type; the coarser levels live as long as
    // the primitives do, so their slots are never purged.
    for (int i = 0; i < kPrimitiveCount; ++i)
        for (int level = 0; level < kPrimitiveDetailLevels; ++level)
            m_detailSlots[static_cast<std::size_t>(i)][static_cast<std::size_t>(level)] =
                slot(Mesh::primitive(static_cast<PrimitiveType>(i), level));
    return true;
}

// Fills a slot's buffers and its two vertex arrays: one with full vertices for the lit pass, one
// with welded positions for the shadow pass. A slot that already has GL names keeps them and only
// its contents are replaced. The caller records the mesh as the slot's source; this method does
// not.
void GpuResources::upload(GpuMesh& gpu, const Mesh& mesh) {
    // The names are made together here and deleted together in deleteMesh(), so testing one stands
    // for all of them.
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertices);
        glGenBuffers(1, &gpu.colours);
        glGenBuffers(1, &gpu.indices);
        glGenVertexArrays(1, &gpu.shadowVao);
        glGenBuffers(1, &gpu.shadowVertices);
        glGenBuffers(1, &gpu.shadowIndices);
    }
    // Takes an inclusive range of locations and makes them advance per instance. Where they read
    // from is set later, by bindInstances().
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
    // A mesh without colours of its own is m_white, so the material's colour shows as it is.
    const std::vector<glm::u8vec4>* colours = &mesh.colours();
    if (colours->empty()) {
        m_white.assign(mesh.vertices().size(), glm::u8vec4(255));
        colours = &m_white;
    }
    glBindBuffer(GL_ARRAY_BUFFER, gpu.colours);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colours->size() * sizeof(glm::u8vec4)),
                 colours->data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(gl::kVertexColor);
    // GL_TRUE scales the bytes 0 to 255 to 0.0 to 1.0, so the white fallback arrives as exactly 1.
    glVertexAttribPointer(gl::kVertexColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(glm::u8vec4), nullptr);
    // The index buffer binding is stored in the bound vertex array, so this has to happen while
    // gpu.vao is bound, before the switch to gpu.shadowVao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    // Every location from kModel through kParams becomes per-instance, so no per-vertex attribute
    // may be numbered between them.
    instanced(gl::kModel, gl::kParams);

    // Equal positions welded for the shadow pass; a baked mesh of scenery has thousands, so they are
    // found by hashing rather than searching.
    m_weldPositions.clear();
    // These weld containers are members used as scratch space by each upload; nothing in them is
    // needed once the buffers are filled.
    m_weldIndices.clear();
    m_weldRemap.resize(mesh.vertices().size());
    m_weldFound.clear();
    for (std::size_t i = 0; i < mesh.vertices().size(); ++i) {
        const glm::vec3& p = mesh.vertices()[i].position;
        // The value offered is the place the position would get if it is new; for a known position
        // try_emplace keeps the old entry. Positions A, B, A, C give the remap 0, 1, 0, 2 and
        // three welded positions.
        const auto [at, added] =
            m_weldFound.try_emplace(p, static_cast<std::uint32_t>(m_weldPositions.size()));
        m_weldRemap[i] = at->second;
        if (added)
            m_weldPositions.push_back(p);
    }
    // The casting triangles come first in the index list, so a prefix of it is enough. With the
    // remap 0, 1, 0, 2 a triangle 1, 2, 3 becomes 1, 0, 2. A mesh that casts nothing ends with no
    // shadow indices.
    for (std::size_t i = 0; i < mesh.castingIndexCount(); ++i)
        m_weldIndices.push_back(m_weldRemap[mesh.indices()[i]]);
    glBindVertexArray(gpu.shadowVao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.shadowVertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_weldPositions.size() * sizeof(glm::vec3)),
                 m_weldPositions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(gl::kPosition);
    glVertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.shadowIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(m_weldIndices.size() * sizeof(std::uint32_t)), m_weldIndices.data(),
                 GL_STATIC_DRAW);
    // A mat4 attribute takes four consecutive locations, one per column. The shadow pass needs no
    // other instance data.
    instanced(gl::kModel, gl::kModel + 3);
    // Valid from the start, though a mesh only ever drawn once never reads them.
    bindInstances(gpu.vao, 0, false);
    bindInstances(gpu.shadowVao, 0, true);
    glBindVertexArray(0);

    gpu.indexCount = static_cast<GLsizei>(mesh.indices().size());
    gpu.shadowIndexCount = static_cast<GLsizei>(m_weldIndices.size());
    gpu.triangles = static_cast<std::int64_t>(mesh.triangleCount());
    // Worked out anew with each upload, so a reused slot does not answer culling with the box of
    // the mesh it held before.
    gpu.bounds = MeshBounds::of(mesh);
}

// Finds a mesh by its address and uploads it when it is new. The mesh must not be null. While it
// lives it is uploaded once, so later changes to its vertices would not reach the GPU. Adding a
// slot may move the others, so take references into m_meshes only after the last call.
std::uint32_t GpuResources::slot(const std::shared_ptr<const Mesh>& mesh) {
    std::uint32_t index;
    if (const auto found = m_meshSlots.find(mesh.get()); found != m_meshSlots.end()) {
        index = found->second;
        if (!m_meshes[index].source.expired())
            return index;
        // The mesh that had this address is gone and a new one lives there: upload the new one.
    } else {
        const auto free =
            std::find_if(m_meshes.begin(), m_meshes.end(), [](const GpuMesh& g) { return g.vao == 0; });
        // With no free slot the search ends at end(), so the index equals the current size, and
        // the element appended below lands exactly there: with 5 slots in use the new one is 5.
        index = static_cast<std::uint32_t>(free - m_meshes.begin());
        if (free == m_meshes.end())
            m_meshes.emplace_back();
        m_meshSlots[mesh.get()] = index;
    }
    const auto start = std::chrono::steady_clock::now();
    upload(m_meshes[index], *mesh);
    ++m_uploads;
    m_uploadMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Kept weakly: the slot does not hold the mesh alive, and purgeMeshes() can tell when its last
    // owner has let go.
    m_meshes[index].source = mesh;
    return index;
}

// Emptied slots stay in place, so the numbers of the other slots remain valid. A slot number kept
// from before a purge may afterwards name a different mesh. The loop starts behind the primitives,
// whose slots must go on matching their types.
void GpuResources::purgeMeshes() {
    // Buffers of meshes nobody holds any more; their slots are reused.
    for (std::size_t i = kPrimitiveCount; i < m_meshes.size(); ++i) {
        GpuMesh& m = m_meshes[i];
        // The vao test passes over slots that are already empty, as their source counts as expired
        // too.
        if (m.source.expired() && m.vao) {
            deleteMesh(m);
            const auto slot = static_cast<std::uint32_t>(i);
            // Searched by slot because the dead mesh's address can no longer be asked for. Left in
            // the map, that address could lead a new mesh into a slot since given to another.
            std::erase_if(m_meshSlots, [slot](const auto& kv) { return kv.second == slot; });
        }
    }
}

// Points a vertex array's instance attributes at a batch starting at `first`, and leaves that
// array bound, ready for the draw call.
void GpuResources::bindInstances(GLuint vao, std::uint32_t first, bool shadowPass) {
    glBindVertexArray(vao);
    // glVertexAttribPointer records whichever buffer is bound at that moment, so this must come
    // before the calls below.
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    // GL 3.3 has no base instance: the batch's first instance is an offset into the buffer.
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(GpuInstance);
    // An instance is 36 floats, 144 bytes. For first = 10 the base is 1440; the model's third
    // column is then read from 1472 and the colour from 1552.
    const auto at = [base](std::size_t offset) { return reinterpret_cast<void*>(base + offset); };
    constexpr GLsizei stride = sizeof(GpuInstance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(gl::kModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(GpuInstance, model) + c * sizeof(glm::vec4)));
    if (shadowPass)
        return;
    // The columns lie a vec4 apart but only three floats of each are read, which skips the unused
    // w.
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(gl::kNormalMatrix + c, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(GpuInstance, normal) + c * sizeof(glm::vec4)));
    glVertexAttribPointer(gl::kColor, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuInstance, color)));
    glVertexAttribPointer(gl::kParams, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuInstance, params)));
}

// Hands over the number of uploads and their milliseconds since the last call and starts again
// from zero. The first call after init() includes the primitives. The time is what the CPU spent
// in upload(); the driver may finish copying later.
std::pair<int, double> GpuResources::takeUploads() {
    const std::pair<int, double> taken{m_uploads, m_uploadMs};
    m_uploads = 0;
    m_uploadMs = 0.0;
    return taken;
}

// Replaces the buffer's contents from the start, so the `first` of a DrawBatch is valid as an
// index only against the list last uploaded here.
void GpuResources::uploadInstances(const std::vector<GpuInstance>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    const std::size_t bytes = instances.size() * sizeof(GpuInstance);
    if (bytes > m_instanceCapacity) {
        // At least doubling keeps reallocations rare: with room for 10 instances (1440 bytes), an
        // eleventh asks for 1584 and gets 2880, room for 20.
        m_instanceCapacity = std::max(bytes, m_instanceCapacity * 2);
        // New storage under the same buffer name, so vertex arrays already pointing at it stay
        // valid. The old contents are lost, which does no harm as the whole list is written next.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

// `room` is the particle count of all systems filled up, and it matters only when the buffer has
// to grow. With an empty buffer, 100 live particles and a room of 1000, it takes 36000 bytes at
// once and then holds steady up to 1000.
void GpuResources::uploadParticles(const std::vector<GpuParticle>& particles, std::size_t room) {
    glBindBuffer(GL_ARRAY_BUFFER, m_particleBuffer);
    const std::size_t bytes = particles.size() * sizeof(GpuParticle);
    if (bytes > m_particleCapacity) {
        m_particleCapacity = std::max({bytes, m_particleCapacity * 2, room * sizeof(GpuParticle)});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_particleCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), particles.data());
}

// Makes the multisampled framebuffer match the window's size and the wanted samples, doing nothing
// when both are unchanged. Read msaaSamples afterwards rather than the number asked for, as it
// falls to 0 when the target cannot be made.
void GpuResources::ensureTarget(glm::ivec2 size, int samples) {
    if (samples == msaaSamples && size == m_msaaSize)
        return;
    glDeleteFramebuffers(1, &msaaFbo);
    glDeleteRenderbuffers(1, &m_msaaColor);
    glDeleteRenderbuffers(1, &m_msaaDepth);
    // Cleared before the early return below; otherwise the deleted names would be deleted again
    // later, when GL may have given them to other objects.
    msaaFbo = m_msaaColor = m_msaaDepth = 0;
    msaaSamples = samples;
    m_msaaSize = size;
    if (samples == 0)
        return; // drawn straight into the window
    glGenRenderbuffers(1, &m_msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, m_msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    glGenRenderbuffers(1, &m_msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_msaaDepth);
    // Depth must have the same sample count as colour, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
    glGenFramebuffers(1, &msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_msaaDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log::warn("{}x multisampling is not available at {}x{}; drawing without it", samples, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Only the framebuffer goes here. The two renderbuffers keep their names in the members,
        // and the next rebuild or the destructor frees them.
        glDeleteFramebuffers(1, &msaaFbo);
        msaaFbo = 0;
        msaaSamples = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace eng
