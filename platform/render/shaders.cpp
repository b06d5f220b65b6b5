/*
 * Holds the GLSL sources for the lit, shadow, sky and particle passes as C strings, and turns a
 * vertex and fragment pair into a linked GL program. buildProgram() sends both stages through
 * compile(), which can splice defines in after the version line, so one vertex source serves both
 * single objects and instances. The shadow pair and the lit pair meet in uLightViewProjection: the
 * first writes depths with it, the second looks them up with it, so both need the same matrix. Lit
 * surfaces and particles use the same fog formula and need the same fog uniforms to match. A GL
 * context must be current for any build.
 */
#include "platform/render/shaders.h"

#include <cstring>

namespace eng::gl {

// The newline belongs to the text: compile() puts this straight before the rest of the source, and
// without it the first layout line would become part of the define.
const char* const kOneObject = "#define ONE_OBJECT\n";

// What differs per object comes per instance when many equal meshes are drawn in one go, and from
// uniforms when a mesh is drawn once: a software rasteriser then fetches three attributes for each
// vertex instead of twelve.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 11) in vec4 aColor;
#ifdef ONE_OBJECT
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uColor;
uniform vec4 uParams;
#define MODEL uModel
#define NORMAL_MATRIX uNormalMatrix
#define COLOR uColor
#define PARAMS uParams
#else
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iParams;
#define MODEL mat4(iModel0, iModel1, iModel2, iModel3)
#define NORMAL_MATRIX mat3(iNormal0, iNormal1, iNormal2)
#define COLOR iColor
#define PARAMS iParams
#endif

uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uNormalOffset;

out vec3 vWorld;
out vec3 vNormal;
// A baked mesh is one colour per part and an object's flags are its own: nothing to interpolate, and a
// software rasteriser sets up and interpolates every varying of every triangle and pixel.
flat out vec4 vColor;
flat out vec2 vParams;
out vec4 vLightSpace;

void main() {
    vec4 world = MODEL * vec4(aPosition, 1.0);
    vec3 normal = normalize(NORMAL_MATRIX * aNormal);
    vWorld = world.xyz;
    vNormal = normal;
    vColor = COLOR * aColor;
    vParams = PARAMS.xy;
    // Looking up the shadow a little off the surface keeps it from shadowing itself.
    vLightSpace = uLightViewProjection * vec4(world.xyz + normal * uNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// sunlight() maps light clip space from -1..1 to 0..1, and a point outside the map counts as lit.
// In shadow only the ambient part remains. That part follows the normal: straight up (n.y = 1)
// takes uAmbientSky, straight down uAmbientGround, sideways half of each. uLightDirection runs
// from the light towards the scene, hence the minus, and must have unit length. An unlit object
// (vParams.x of 0.5 or more) skips the light but still gets fog. Where distance times density is
// 1, the fog takes 1 - exp(-1), about 63 percent.
const char* const kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in vec2 vParams;
in vec4 vLightSpace;

uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;

out vec4 fragColor;

float sunlight() {
    vec3 p = vLightSpace.xyz / vLightSpace.w * 0.5 + 0.5;
    if (uShadows == 0 || vParams.y < 0.5 || p.z > 1.0 || any(lessThan(p.xy, vec2(0.0))) ||
        any(greaterThan(p.xy, vec2(1.0))))
        return 1.0;
    // The linear filter compares four texels and blends them: soft enough an edge for one lookup.
    return texture(uShadowMap, p);
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 color = vColor.rgb;
    if (vParams.x < 0.5) {
        float diffuse = max(dot(n, -uLightDirection), 0.0) * sunlight();
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        color *= ambient + uLightColor * diffuse;
    }
    float d = length(vWorld - uCameraPosition) * uFogDensity;
    color = mix(color, uFogColor, 1.0 - exp(-d * d));
    fragColor = vec4(color, vColor.a);
}
)";

// Reads position and model matrix from the same slots as kLitVertex, so buffers laid out for the
// lit pass serve here too. The normal offset is applied only at lookup in the lit pass; the depths
// written here are those of the true surface.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
#ifdef ONE_OBJECT
uniform mat4 uModel;
#define MODEL uModel
#else
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
#define MODEL mat4(iModel0, iModel1, iModel2, iModel3)
#endif

uniform mat4 uLightViewProjection;

void main() {
    gl_Position = uLightViewProjection * MODEL * vec4(aPosition, 1.0);
}
)";

// Nothing to compute: the depth comes from gl_Position, and the pass has no colour output.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the whole screen at the far plane: it shows only where nothing was drawn.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Rebuilds the view ray of each pixel: the screen centre looks along uForward, and the edges lean
// away by the tangent of half the field of view. The three axes must be perpendicular unit
// vectors. e is the sine of the height above the horizon. Exponents below 1 make the colour change
// fastest near the horizon: at e = 0.1 the sky is already 28 percent of the way to uZenith. The
// two branches also keep pow() from getting a negative base, which GLSL leaves undefined.
const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;

uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTanHalfFov; // x: horizontal, y: vertical
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uBelow;

out vec4 fragColor;

void main() {
    vec3 dir = normalize(uForward + vNdc.x * uTanHalfFov.x * uRight + vNdc.y * uTanHalfFov.y * uUp);
    float e = dir.y;
    vec3 color = e >= 0.0 ? mix(uHorizon, uZenith, pow(e, 0.55)) : mix(uHorizon, uBelow, pow(-e, 0.35));
    fragColor = vec4(color, 1.0);
}
)";

namespace {

// Gives a shader the caller must delete, or 0 with `error` set. `defines` must not be null; an
// empty string means none.
GLuint compile(GLenum stage, const char* source, const char* defines, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    // The defines go after the first line, which must be the version.
    const char* const afterVersion = std::strchr(source, '\n');
    if (*defines && afterVersion) {
        // The + 1 keeps the newline: for "#version 330 core" it sits at index 17, so 18 characters
        // are copied and the defines start on a line of their own.
        const std::string version(source, static_cast<std::size_t>(afterVersion - source) + 1);
        const char* const parts[] = {version.c_str(), defines, afterVersion + 1};
        // The null lengths mean that each part ends at its zero byte. GL copies the text during
        // the call, so `version` may go out of scope afterwards.
        glShaderSource(shader, 3, parts, nullptr);
    } else {
        glShaderSource(shader, 1, &source, nullptr);
    }
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    // Zeroed, so the message is still a valid string if the driver writes no log.
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    // Only after the log has been read, since the log goes with the shader.
    glDeleteShader(shader);
    return 0;
}

} // namespace

// Vertex numbers 0 to 3 give the corners (-1,-1), (1,-1), (-1,1) and (1,1), the order a strip
// needs. The attributes must advance once per instance, so that all four corners share one centre.
// The size is a diameter, so a size of 2 puts each edge 1 unit from the centre. uRight and uUp
// have to be the camera's axes for the quad to face it.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 iCentreSize; // world centre, size (diameter, world units)
layout(location = 1) in vec4 iColor;
layout(location = 2) in float iAdditive;

uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;

out vec2 vCorner;
out vec4 vColor;
out float vAdditive;
out vec3 vWorld;

void main() {
    // A triangle strip of four corners, made from the vertex number: no vertex buffer needed.
    vec2 corner = vec2((gl_VertexID & 1) != 0 ? 1.0 : -1.0, (gl_VertexID & 2) != 0 ? 1.0 : -1.0);
    vec3 world = iCentreSize.xyz + (uRight * corner.x + uUp * corner.y) * (0.5 * iCentreSize.w);
    vCorner = corner;
    vColor = iColor;
    vAdditive = iAdditive;
    vWorld = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Cuts the quad to a disc: halfway to the rim r2 is 0.25 and the falloff 0.5625, and from r2 = 1
// on the pixel is dropped. The output needs blend factors of one and one minus source alpha;
// multiplying by source alpha again would darken the particles.
const char* const kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
in float vAdditive;
in vec3 vWorld;

uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogDensity;

out vec4 fragColor;

void main() {
    float r2 = dot(vCorner, vCorner);
    if (r2 >= 1.0)
        discard;
    // Squared falloff: a dense core that thins to nothing at the rim.
    float falloff = (1.0 - r2) * (1.0 - r2);
    float a = clamp(vColor.a * falloff, 0.0, 1.0);
    float d = length(vWorld - uCameraPosition) * uFogDensity;
    float clear = exp(-d * d);
    // Premultiplied output, so glowing and covering particles share one blend state and one draw:
    // alpha 0 adds light, alpha a covers. Fog swallows glow and tints smoke.
    vec3 rgb = mix(uFogColor * (1.0 - vAdditive), vColor.rgb, clear) * a;
    fragColor = vec4(rgb, a * (1.0 - vAdditive));
}
)";

// Compiles the vertex stage first, so when both stages are broken `error` tells of the vertex one.
// On success `error` is left as it was and the caller owns the program.
GLuint buildProgram(const char* vertex, const char* fragment, std::string& error, const char* vertexDefines) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, vertexDefines, error);
    if (!vs)
        return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, "", error);
    if (!fs) {
        // Not attached to a program yet, so it has to be freed here by hand.
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // The sources fix their attribute slots with layout qualifiers, so no slots need binding
    // before the link.
    glLinkProgram(program);
    // Attached shaders are only marked here and go away with the program, so callers have just the
    // program to delete, and so does the failure path below.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE)
        return program;
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("shader program: ") + log;
    glDeleteProgram(program);
    return 0;
}

} // namespace eng::gl
