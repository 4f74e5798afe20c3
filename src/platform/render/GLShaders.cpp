/*
 * Holds GLSL sources in vertex and fragment pairs and turns such a pair into a linked program.
 * BuildProgram runs both texts through Compile, links the shaders and returns the program, or 0
 * after logging the reason. A pair must agree on its v_ variables to link.
 */
#include "platform/render/GLShaders.h"

#include <string>

#include "platform/core/Log.h"

namespace qmx::gl {

// a_Model fills four attribute locations, 3 to 6, one per column. The bend comes before
// projection: with u_Curve 0.001 a point 100 ahead sinks by 10, and v_Distance is measured to the
// bent position.
const char* const k_WorldVertex = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in mat4 a_Model;  // per instance, when u_Instanced is 1
uniform float u_Instanced;
uniform mat4 u_Model;
uniform mat4 u_View;
uniform mat4 u_Projection;
uniform mat3 u_NormalMatrix;
uniform vec4 u_UvRect;
uniform float u_Curve;
out vec3 v_Normal;
out vec2 v_Uv;
out float v_Distance;
void main() {
    mat4 model = u_Instanced > 0.5 ? a_Model : u_Model;
    vec4 view = u_View * (model * vec4(a_Position, 1.0));
    // The world bends down with the square of the distance ahead of the camera.
    float ahead = -view.z;
    view.y -= u_Curve * ahead * ahead;
    v_Distance = length(view.xyz);
    v_Normal = u_Instanced > 0.5 ? transpose(inverse(mat3(model))) * a_Normal
                                 : u_NormalMatrix * a_Normal;
    v_Uv = mix(u_UvRect.xy, u_UvRect.zw, a_Uv);
    gl_Position = u_Projection * view;
}
)";

// u_LightDir points the way the light travels and must arrive with unit length, as it is not
// normalised here. u_Fog is (start, end, strength): (10, 50, 0.8) at distance 30 gives 0.5 * 0.8 =
// 0.4 fog. Fog is mixed last, so emission and blink fade into it too.
const char* const k_WorldFragment = R"(#version 300 es
precision mediump float;
in vec3 v_Normal;
in vec2 v_Uv;
in float v_Distance;
uniform sampler2D u_Texture;
uniform vec4 u_Color;
uniform vec3 u_Emission;
uniform float u_Lit;
uniform float u_Blink;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform vec3 u_FogColor;
uniform vec3 u_Fog;
out vec4 o_Color;
void main() {
    vec4 c = texture(u_Texture, v_Uv) * u_Color;
    if (c.a < 0.004) discard;
    vec3 n = normalize(v_Normal);
    float diffuse = max(dot(n, -u_LightDir), 0.0);
    vec3 light = mix(vec3(1.0), u_Ambient + u_LightColor * diffuse, u_Lit);
    vec3 rgb = c.rgb * light + u_Emission;
    rgb = mix(rgb, vec3(1.0), u_Blink * 0.8);
    float f = u_Fog.z * clamp((v_Distance - u_Fog.x) / max(u_Fog.y - u_Fog.x, 0.001), 0.0, 1.0);
    o_Color = vec4(mix(rgb, u_FogColor, f), c.a);
}
)";

// Needs no vertex attributes: ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one triangle that
// covers the screen.
const char* const k_SkyVertex = R"(#version 300 es
out float v_Y;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    v_Y = p.y;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The square root speeds up the blend near the horizon: a quarter of the way up is already half
// u_Top.
const char* const k_SkyFragment = R"(#version 300 es
precision mediump float;
in float v_Y;
uniform vec3 u_Top;
uniform vec3 u_Bottom;
uniform float u_Horizon;
out vec4 o_Color;
void main() {
    float t = clamp((v_Y - u_Horizon) / max(1.0 - u_Horizon, 0.001), 0.0, 1.0);
    o_Color = vec4(mix(u_Bottom, u_Top, sqrt(t)), 1.0);
}
)";

// Positions are measured from the top left with y down: on an 800x600 u_Screen, (400, 150) lands
// at (0, 0.5).
const char* const k_OverlayVertex = R"(#version 300 es
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Color;
uniform vec2 u_Screen;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    v_Uv = a_Uv;
    v_Color = a_Color;
    gl_Position = vec4(a_Position.x / u_Screen.x * 2.0 - 1.0, 1.0 - a_Position.y / u_Screen.y * 2.0, 0.0, 1.0);
}
)";

const char* const k_OverlayFragment = R"(#version 300 es
precision mediump float;
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D u_Texture;
out vec4 o_Color;
void main() { o_Color = texture(u_Texture, v_Uv) * v_Color; }
)";

const char* const k_PostVertex = R"(#version 300 es
out vec2 v_Uv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    v_Uv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Curve squeezes 0..1 onto the texel centres of a 256-wide table: 0 reads at 0.5/256 and 1 at
// 255.5/256, so neither end samples the texture's border.
const char* const k_PostFragment = R"(#version 300 es
precision mediump float;
in vec2 v_Uv;
uniform sampler2D u_Scene;
uniform sampler2D u_Curves;
out vec4 o_Color;
float Curve(float x, int channel) {
    vec4 v = texture(u_Curves, vec2(x * (255.0 / 256.0) + 0.5 / 256.0, 0.5));
    return channel == 0 ? v.r : (channel == 1 ? v.g : v.b);
}
void main() {
    vec3 c = texture(u_Scene, v_Uv).rgb;
    o_Color = vec4(Curve(c.r, 0), Curve(c.g, 1), Curve(c.b, 2), 1.0);
}
)";

namespace {
GLuint Compile(const char* name, GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Longer logs are cut to fit, still null-terminated.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("Shader '") + name + "' does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GLuint BuildProgram(const char* name, const char* vertex, const char* fragment) {
    // Both stages are compiled before either is checked, so one run logs the errors of both.
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(std::string("Shader '") + name + "' does not link: " + log);
        glDeleteProgram(p);
        return 0;
    }
    // The caller owns the program and has to delete it.
    return p;
}

}  // namespace qmx::gl
