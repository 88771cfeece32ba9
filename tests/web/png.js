// Reads the PNG screenshots chromium takes (8-bit RGB or RGBA, not interlaced) into RGBA pixels.
'use strict';
const zlib = require('zlib');

function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const depth = data[8], color = data[9], interlace = data[12];
      if (depth !== 8 || interlace !== 0 || (color !== 2 && color !== 6)) throw new Error('unsupported PNG');
      channels = color === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; x++) {
      out[(y * width + x) * 4] = line[x * channels];
      out[(y * width + x) * 4 + 1] = line[x * channels + 1];
      out[(y * width + x) * 4 + 2] = line[x * channels + 2];
      out[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    prev = line;
  }
  return { width, height, data: out };
}

// Hands `visit` the luminance (0..255) of each pixel of a rectangle given as fractions of the
// image; returns how many pixels it visited.
function eachLuma(img, fx0, fy0, fx1, fy1, visit) {
  const x0 = Math.floor(fx0 * img.width), x1 = Math.ceil(fx1 * img.width);
  const y0 = Math.floor(fy0 * img.height), y1 = Math.ceil(fy1 * img.height);
  let n = 0;
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) {
      const i = (y * img.width + x) * 4;
      visit(0.299 * img.data[i] + 0.587 * img.data[i + 1] + 0.114 * img.data[i + 2]);
      n++;
    }
  }
  return n;
}

// Mean luminance (0..255) of a rectangle given as fractions of the image.
function meanLuma(img, fx0 = 0, fy0 = 0, fx1 = 1, fy1 = 1) {
  let sum = 0;
  const n = eachLuma(img, fx0, fy0, fx1, fy1, (luma) => { sum += luma; });
  return n ? sum / n : 0;
}

// Share of pixels of a region brighter than `level`.
function brightShare(img, level, fx0 = 0, fy0 = 0, fx1 = 1, fy1 = 1) {
  let bright = 0;
  const n = eachLuma(img, fx0, fy0, fx1, fy1, (luma) => { if (luma > level) bright++; });
  return n ? bright / n : 0;
}

// How different two images of one size are: mean absolute difference of 16 × 16 cell averages
// (0..255), so film grain and small animations count for little and a changed scene for much.
function sceneDifference(a, b, cells = 16) {
  if (a.width !== b.width || a.height !== b.height) return 255;
  let sum = 0;
  for (let cy = 0; cy < cells; cy++) {
    for (let cx = 0; cx < cells; cx++) {
      const r = [cx / cells, cy / cells, (cx + 1) / cells, (cy + 1) / cells];
      sum += Math.abs(meanLuma(a, ...r) - meanLuma(b, ...r));
    }
  }
  return sum / (cells * cells);
}

module.exports = { decodePng, meanLuma, brightShare, sceneDifference };
