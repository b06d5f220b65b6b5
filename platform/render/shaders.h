// The renderer's GLSL programs and the helper that compiles and links them.
// Tested through the pictures of tests/platform/render/renderer_test.cpp (lit faces, shadows, the sky's
// gradient, one object drawn alike alone and as an instance) and tests/platform/render/particles_test.cpp; no
// test gives buildProgram a stage that does not compile.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace eng::gl {

// Attribute slots shared by the mesh and instance buffers of every program.
enum Attribute : GLuint {
    kPosition = 0,
    kNormal = 1,
    kModel = 2,        // 4 columns: 2..5
    kNormalMatrix = 6, // 3 columns: 6..8
    kColor = 9,
    kParams = 10, // x: unlit, y: receives shadows
    kVertexColor = 11,
};

// Defined before the lit and shadow vertex stages, they read one object's model matrix, colour and
// flags from uniforms (uModel, uNormalMatrix, uColor, uParams) instead of from instance attributes.
extern const char* const kOneObject;
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Camera-facing particle quads; their own attribute slots (0: centre and size, 1: colour, 2: additive).
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

// 0 with `error` set (the driver's log) when a stage does not compile or the program does not link.
// `vertexDefines` go into the vertex stage after its version line.
GLuint buildProgram(const char* vertex, const char* fragment, std::string& error,
                    const char* vertexDefines = "");

// A uniform's location in a built program; -1 when it has none of that name.
inline GLint uniform(GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
}

} // namespace eng::gl
