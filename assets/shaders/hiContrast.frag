// High contrast: the tones of the frame are split at a threshold that sweeps through the dark
// half of the range as u_threshold swells and ebbs (0 -> 1 -> 0 about every 1.26 seconds). What
// lies above it flares, what lies below sinks toward black, the colour drains to a cold grey,
// and a faint grain keeps the flat areas from banding.
uniform float u_vRatio;     // screen width over height (1 where the frame keeps its own shape)
uniform float u_threshold;  // 0..1

const vec3 HC_LUMA = vec3(0.299, 0.587, 0.114);
const vec3 HC_COLD = vec3(0.93, 0.98, 1.08);
const float HC_KNEE = 0.45;

float hc_grain(vec2 uv) {
  vec2 p = floor(uv * vec2(960.0 * u_vRatio, 540.0));
  return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
}

vec3 pass_color(vec3 c, vec2 uv) {
  float t = clamp(u_threshold, 0.0, 1.0);
  float l = dot(c, HC_LUMA);
  // The split point, kept where a dark scene has its tones.
  float edge = mix(0.05, 0.4, t);
  float above = smoothstep(edge - 0.05, edge + 0.05, l);
  vec3 col = c * mix(0.55, 1.5, above);
  // A steeper curve about a dark pivot on top (a dark scene keeps its shadows), and the colour
  // drained toward a cold grey.
  col = (col - 0.12) * 1.2 + 0.12;
  // A soft shoulder above the knee: the lit tones flare but keep their order, so a pale figure
  // in a lit mirror still stands out instead of both burning to the same white.
  vec3 over = max(col - HC_KNEE, 0.0);
  col = min(col, vec3(HC_KNEE)) + (1.0 - HC_KNEE) * (1.0 - exp(-over / (1.0 - HC_KNEE)));
  float g = dot(col, HC_LUMA);
  col = mix(col, vec3(g) * HC_COLD, 0.55);
  col += hc_grain(uv) * 0.04;
  return clamp(col, 0.0, 1.0);
}
