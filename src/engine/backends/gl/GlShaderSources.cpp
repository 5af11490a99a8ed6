/*
 * Holds the GLSL bodies for lit 3D meshes, for a depth-only shadow pass and for flat interface
 * rectangles. Each vertex shader takes per-instance attributes at fixed locations, so the vertex
 * array setup must use the same numbers, and hands its results to its fragment shader through
 * outputs matched by name and type. The mesh and canvas fragment shaders multiply colour by alpha
 * first, so blending must treat their output as premultiplied. The strings have no #version line;
 * one must be put in front before compiling.
 */
#include "engine/backends/gl/GlShaderSources.h"

namespace engine::shaders {

// The four model attributes are matrix columns. With size 2 and radius 0.25 on an axis, a vertex
// at 0.5 with normal 1 lands at 0.5 * 1.5 + 0.25 = 1, exactly half the size. If the radii exceed
// half the size, the inner box stops at zero instead of turning inside out. Normals are divided by
// radius or size because uneven stretching tilts them the opposite way; the small floors prevent
// division by zero on flat axes. The normal shortcut breaks if a model matrix contains shear.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aUvRect;
layout(location = 9) in vec4 aSize;     // xyz: size, w: sprite layer (-1: none)
layout(location = 10) in vec4 aRadius;  // xyz: rounding radius, w: emission
layout(location = 11) in vec4 aExtra;   // x: unlit

uniform mat4 uViewProj;
uniform mat4 uLightViewProj;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLightPos;
flat out float vLayer;
flat out float vEmission;
flat out float vUnlit;

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec3 radius = aRadius.xyz;
    vec3 local;
    vec3 normal;
    if (radius.x + radius.y + radius.z > 0.0) {
        // Rounded shapes: an inner box grown by the radius, so corners keep their size whatever the scale.
        local = aPosition * max(aSize.xyz - 2.0 * radius, vec3(0.0)) + aNormal * radius;
        normal = aNormal / max(radius, vec3(1e-4));
    } else {
        local = aPosition * aSize.xyz;
        normal = aNormal / max(abs(aSize.xyz), vec3(1e-4));
    }
    vec4 world = model * vec4(local, 1.0);
    vWorld = world.xyz;
    // For a turn-and-scale matrix the inverse transpose is the matrix divided by the squared axis scales.
    mat3 m = mat3(model);
    vec3 axisScale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (normal / max(axisScale2, vec3(1e-8)));
    vUv = mix(aUvRect.xy, aUvRect.zw, aUv);
    vColor = aColor;
    vLightPos = uLightViewProj * world;
    vLayer = aSize.w;
    vEmission = aRadius.w;
    vUnlit = aExtra.x;
    gl_Position = uViewProj * world;
}
)";

// Text mode takes precedence over the sprite layer, and a negative layer leaves the plain colour.
// Nearly transparent pixels are discarded before lighting, so they write no depth. Back faces flip
// their normal so two-sided shapes light correctly. Wrapped diffuse gives 0.25 / 1.25 = 0.2 at a
// right angle to the light and reaches zero at -0.25. Full shadow keeps 0.45 of the diffuse but
// removes the highlight, which is scaled by alpha to stay premultiplied. Points outside the shadow
// map count as lit; the depth bias grows from 0.0008 to 0.0033 at grazing angles, where
// self-shadowing is worst.
const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLightPos;
flat in float vLayer;
flat in float vEmission;
flat in float vUnlit;

uniform sampler2DArray uSprites;
uniform sampler2D uText;
uniform sampler2DShadow uShadow;
uniform int uTextMode;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uCameraPos;
uniform float uShadowOn;
uniform vec2 uShadowTexel;

out vec4 fragColor;

float ShadowFactor(vec3 n, vec3 l) {
    if (uShadowOn < 0.5) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0008 + 0.0025 * (1.0 - clamp(dot(n, l), 0.0, 1.0));
    // Four taps, each a filtered 2 x 2 comparison: a soft edge for little work.
    vec2 d = uShadowTexel * 0.75;
    float sum = texture(uShadow, vec3(p.xy + vec2(-d.x, -d.y), p.z - bias));
    sum += texture(uShadow, vec3(p.xy + vec2(d.x, -d.y), p.z - bias));
    sum += texture(uShadow, vec3(p.xy + vec2(-d.x, d.y), p.z - bias));
    sum += texture(uShadow, vec3(p.xy + vec2(d.x, d.y), p.z - bias));
    return sum * 0.25;
}

void main() {
    vec4 base = vec4(vColor.rgb * vColor.a, vColor.a);
    if (uTextMode == 1) {
        base *= texture(uText, vUv);
    } else if (vLayer >= 0.0) {
        base *= texture(uSprites, vec3(vUv, vLayer));
    }
    if (base.a < 0.003) discard;
    vec3 rgb = base.rgb;
    if (vUnlit < 0.5) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 l = normalize(-uLightDir);
        float ndl = dot(n, l);
        // Wrapped diffuse and a sky-coloured ambient keep the shading soft.
        float diffuse = clamp((ndl + 0.25) / 1.25, 0.0, 1.0);
        float shadow = ShadowFactor(n, l);
        vec3 v = normalize(uCameraPos - vWorld);
        vec3 h = normalize(l + v);
        float spec = pow(max(dot(n, h), 0.0), 48.0) * 0.16 * step(0.0, ndl) * shadow;
        float sky = 0.85 + 0.15 * n.y;
        vec3 light = vec3(uAmbient * sky) + (1.0 - uAmbient) * diffuse * mix(0.45, 1.0, shadow) * uLightColor;
        rgb = rgb * light + spec * uLightColor * base.a;
    }
    rgb += base.rgb * vEmission;
    fragColor = vec4(rgb, base.a);
}
)";

// Reads no inputs, so depth comes from the vertex position alone. Nothing is discarded:
// transparent parts of a textured mesh would still cast a shadow.
const char* const kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The corner runs from 0 to 1 along two edge vectors, so rectangles may be rotated. Pixel
// positions start at the bottom left: x = 200 on a screen 800 wide becomes -0.5. Edge lengths go
// on in pixels because the fragment shader measures its smooth edges in them.
const char* const kCanvasVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aOriginAxisX;  // xy: origin in pixels, zw: the rectangle's x edge
layout(location = 2) in vec4 aAxisY;        // xy: the y edge, z: corner radius in pixels, w: mode
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aUvRect;
layout(location = 5) in vec4 aFill;         // x: 0 none, 1 horizontal, 2 vertical, 3 radial; y: amount

uniform vec2 uScreen;

out vec2 vLocal;
out vec2 vUv;
out vec4 vColor;
flat out vec2 vSize;
flat out float vMode;
flat out float vRadius;
flat out vec2 vFill;

void main() {
    vec2 axisX = aOriginAxisX.zw;
    vec2 axisY = aAxisY.xy;
    vec2 p = aOriginAxisX.xy + aCorner.x * axisX + aCorner.y * axisY;
    vLocal = aCorner;
    vSize = vec2(length(axisX), length(axisY));
    // v0 is a picture's top row, which belongs at the top of the rectangle.
    vUv = vec2(mix(aUvRect.x, aUvRect.z, aCorner.x), mix(aUvRect.w, aUvRect.y, aCorner.y));
    vColor = aColor;
    vMode = aAxisY.w;
    vRadius = aAxisY.z;
    vFill = aFill.xy;
    gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Mode 0 and up is a sprite layer, below -1.5 is text, and values between draw plain colour. For a
// 100 x 40 rectangle with radius 10, the middle of the right edge gives q = (10, -10) and d = 0,
// hence half cover. The radial fill swaps atan's arguments so the angle starts at the top, and
// multiplies by the distance from the centre to turn angle into pixels. A full radial fill skips
// this, which avoids a seam at the top. Cover scales all four channels, keeping the colour
// premultiplied.
const char* const kCanvasFragment = R"(
in vec2 vLocal;
in vec2 vUv;
in vec4 vColor;
flat in vec2 vSize;
flat in float vMode;
flat in float vRadius;
flat in vec2 vFill;

uniform sampler2DArray uSprites;
uniform sampler2D uText;

out vec4 fragColor;

void main() {
    vec4 c = vec4(vColor.rgb * vColor.a, vColor.a);
    if (vMode >= 0.0) {
        c *= texture(uSprites, vec3(vUv, vMode));
    } else if (vMode < -1.5) {
        c *= texture(uText, vUv);
    }
    float cover = 1.0;
    vec2 p = (vLocal - 0.5) * vSize;
    if (vRadius > 0.0) {
        // Signed distance to the rounded rectangle, in pixels: one pixel of smooth edge.
        vec2 q = abs(p) - (vSize * 0.5 - vec2(vRadius));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vRadius;
        cover *= clamp(0.5 - d, 0.0, 1.0);
    }
    if (vFill.x > 0.5) {
        float amount = clamp(vFill.y, 0.0, 1.0);
        if (vFill.x < 1.5) {
            cover *= clamp((amount - vLocal.x) * vSize.x + 0.5, 0.0, 1.0);
        } else if (vFill.x < 2.5) {
            cover *= clamp((amount - vLocal.y) * vSize.y + 0.5, 0.0, 1.0);
        } else if (amount < 1.0) {
            // Clockwise from the top.
            float a = atan(p.x, p.y);
            if (a < 0.0) a += 6.28318531;
            cover *= clamp((amount * 6.28318531 - a) * length(p) + 0.5, 0.0, 1.0);
        }
    }
    c *= cover;
    if (c.a <= 0.001) discard;
    fragColor = c;
}
)";

}  // namespace engine::shaders
