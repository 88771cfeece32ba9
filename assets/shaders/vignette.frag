// Vignette: the frame seen through the vignette map (sampler0, white where the eye rests, dark
// toward the edges), with a slight cold cast in the darkened rim. It only darkens and tints by
// the place on screen, so it is written as that factor (pass_factor) and the frame times it.
uniform sampler2D sampler0;
uniform float u_vRatio;  // screen width over height (1 where the frame keeps its own shape)

const vec3 VG_LUMA = vec3(0.299, 0.587, 0.114);
const vec3 VG_RIM_TINT = vec3(0.78, 0.86, 1.0);

vec3 pass_factor(vec2 uv) {
  vec4 map = texture(sampler0, uv);
  // The map's brightness, weighed by its coverage (a transparent map darkens nothing).
  float keep = mix(1.0, dot(map.rgb, VG_LUMA), map.a);
  // A soft round fall-off on top, kept round on screens of another shape.
  vec2 d = (uv - 0.5) * vec2(u_vRatio, 1.0);
  float rim = smoothstep(0.35, 0.95, length(d));
  keep *= 1.0 - 0.35 * rim;
  // The rim takes the cold cast in proportion to how far out it lies.
  return keep * mix(vec3(1.0), VG_RIM_TINT, rim);
}

vec3 pass_color(vec3 c, vec2 uv) { return c * pass_factor(uv); }
