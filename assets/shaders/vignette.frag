// Vignette: the frame seen through the vignette map (sampler0, white where the eye rests, dark
// toward the edges), with a slight cold cast in the darkened rim.
in vec2 v_uv;
uniform sampler2D u_frame;
uniform sampler2D sampler0;
uniform float u_vRatio;  // screen width over height (1 where the frame keeps its own shape)
out vec4 frag_color;

const vec3 LUMA = vec3(0.299, 0.587, 0.114);
const vec3 RIM_TINT = vec3(0.78, 0.86, 1.0);

void main() {
  vec3 c = texture(u_frame, v_uv).rgb;
  vec4 map = texture(sampler0, v_uv);
  // The map's brightness, weighed by its coverage (a transparent map darkens nothing).
  float keep = mix(1.0, dot(map.rgb, LUMA), map.a);
  // A soft round fall-off on top, kept round on screens of another shape.
  vec2 d = (v_uv - 0.5) * vec2(u_vRatio, 1.0);
  float rim = smoothstep(0.35, 0.95, length(d));
  keep *= 1.0 - 0.35 * rim;
  vec3 col = c * keep;
  col = mix(col, col * RIM_TINT, rim);
  frag_color = vec4(col, 1.0);
}
