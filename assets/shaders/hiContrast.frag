// High contrast: the frame's tones are pushed away from a mid grey, harder as u_threshold swells
// (it runs 0 -> 1 -> 0 about every 1.26 seconds), colour drains toward a cold, hard black and
// white, and a faint grain keeps the flat areas from banding.
in vec2 v_uv;
uniform sampler2D u_frame;
uniform float u_vRatio;     // screen width over height (1 where the frame keeps its own shape)
uniform float u_threshold;  // 0..1
out vec4 frag_color;

const vec3 LUMA = vec3(0.299, 0.587, 0.114);

float grain(vec2 uv) {
  vec2 p = floor(uv * vec2(960.0 * u_vRatio, 540.0));
  return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
}

void main() {
  vec3 c = texture(u_frame, v_uv).rgb;
  float t = clamp(u_threshold, 0.0, 1.0);
  float l = dot(c, LUMA);
  // Contrast about a pivot that sinks as the pulse grows, so the dark parts go black first.
  float pivot = mix(0.45, 0.3, t);
  float gain = mix(1.6, 3.6, t);
  vec3 hard = (c - vec3(pivot)) * gain + vec3(pivot);
  // Toward a cold monochrome of the same hard tones.
  float hl = (l - pivot) * gain + pivot;
  vec3 mono = vec3(hl * 0.92, hl * 0.97, hl * 1.08);
  vec3 col = mix(hard, mono, 0.35 + 0.45 * t);
  col += grain(v_uv) * 0.05 * (0.5 + t);
  frag_color = vec4(clamp(col, 0.0, 1.0), 1.0);
}
