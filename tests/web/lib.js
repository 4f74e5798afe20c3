// Shared by the browser test, the screenshots and the web benchmark: a static server for the
// web build on a free localhost port, headless Chromium through playwright-core (Debian's
// browser, never a downloaded one), a PNG decoder for screenshots and CDP touch gestures.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.css': 'text/css', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves dir on 127.0.0.1 at a free port; resolves to { url, close(), overrides, requests,
// bodies }. A path in `overrides` (e.g. '/sw.js') is served from that string instead (a new
// build, for the test); `requests` lists the path of every request that reached the server, in
// order, and `bodies` the path and body bytes of each answer sent with a body. Files go out as
// scripts/serve-web sends them: no-cache with an ETag, and 304 to a request that has it.
function serve(dir) {
  dir = path.resolve(dir);
  const overrides = {};
  const requests = [];
  const bodies = [];
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    requests.push(rel);
    if (overrides[rel] !== undefined) {
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(rel)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
      res.end(overrides[rel]);
      bodies.push({ path: rel, bytes: Buffer.byteLength(overrides[rel]) });
      return;
    }
    const file = path.join(dir, rel === '/' ? 'index.html' : rel);
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const st = fs.statSync(file);
    const etag = `"${st.mtimeMs.toString(16)}-${st.size.toString(16)}"`;
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, { ETag: etag });
      res.end();
      return;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Content-Length': st.size,
      'Cache-Control': 'no-cache',
      ETag: etag,
    });
    bodies.push({ path: rel, bytes: st.size });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      overrides,
      requests,
      bodies,
      close: () => new Promise((r) => { server.closeAllConnections(); server.close(r); }),
    }));
  });
}

function chromiumPath() {
  for (const p of [process.env.QMX_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (p && fs.existsSync(p)) return p;
  }
  throw new Error('Chromium not found (scripts/install-deps installs Debian\'s chromium)');
}

async function launch() {
  const { chromium } = require('playwright-core');
  // Playwright adds --no-sandbox itself when running as root.
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--autoplay-policy=user-gesture-required'],
  });
}

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const DESKTOP = { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1, hasTouch: false, isMobile: false };

// Decodes an 8-bit, non-interlaced RGB or RGBA PNG (what Chromium's screenshots are).
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, colorType = 0, depth = 0, interlace = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('ascii', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      depth = body[8]; colorType = body[9]; interlace = body[12];
    } else if (type === 'IDAT') idat.push(body);
    else if (type === 'IEND') break;
    pos += 12 + len;
  }
  if (depth !== 8 || (colorType !== 2 && colorType !== 6) || interlace !== 0)
    throw new Error(`unsupported PNG (depth ${depth}, colour type ${colorType}, interlace ${interlace})`);
  const bpp = colorType === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * bpp;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride), cur = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? cur[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      let v = line[i];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[i] = v & 255;
    }
    for (let x = 0; x < width; x++) {
      out[(y * width + x) * 4] = cur[x * bpp];
      out[(y * width + x) * 4 + 1] = cur[x * bpp + 1];
      out[(y * width + x) * 4 + 2] = cur[x * bpp + 2];
      out[(y * width + x) * 4 + 3] = bpp === 4 ? cur[x * bpp + 3] : 255;
    }
    [prev, cur] = [cur, prev];
  }
  return { width, height, rgba: out };
}

// How much of a screenshot is not its most common colour, and how many colours it has
// (quantised to 5 bits a channel). A blank canvas is ~0 and 1.
function pictureStats(png) {
  const { rgba } = decodePng(png);
  const counts = new Map();
  for (let i = 0; i < rgba.length; i += 4) {
    const key = ((rgba[i] >> 3) << 10) | ((rgba[i + 1] >> 3) << 5) | (rgba[i + 2] >> 3);
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const total = rgba.length / 4;
  let top = 0;
  for (const n of counts.values()) top = Math.max(top, n);
  return { colours: counts.size, notBackground: 1 - top / total };
}

// A one-finger swipe as real touch events (CDP), over a few steps, CSS pixels.
async function swipe(page, cdp, from, to, steps = 4) {
  const point = (t) => [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(0) });
  for (let i = 1; i <= steps; i++) {
    await page.waitForTimeout(16);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(i / steps) });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Resolves after the game has drawn at least one more frame.
async function nextFrame(page) {
  const n = await page.evaluate(() => window.qmx.state().frames);
  await page.waitForFunction((m) => window.qmx.state().frames > m, n, { timeout: 20000, polling: 'raf' });
}

// A one-finger swipe in `frames` steps, `perFrame` touch moves between two game frames (real
// phones send both one and several), CSS pixels. `sample()` runs after each frame.
async function swipeByFrames(page, cdp, from, to, { frames = 6, perFrame = 1, sample = null } = {}) {
  const total = frames * perFrame;
  const at = (i) => [{ x: from.x + (to.x - from.x) * (i / total), y: from.y + (to.y - from.y) * (i / total), id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
  await nextFrame(page);
  for (let f = 0, i = 0; f < frames; f++) {
    // A frame's moves go out together (in order, on the one session), as a phone delivers
    // them: awaiting each acknowledgement could let a slow page draw a frame between them.
    const moves = [];
    for (let k = 0; k < perFrame; k++)
      moves.push(cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(++i) }));
    await Promise.all(moves);
    await nextFrame(page);
    if (sample) await sample();
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await nextFrame(page);
  await nextFrame(page);
  if (sample) await sample();
}

// Loads the page and waits for the game's first frame; collects console lines.
async function openGame(context, url, log) {
  const page = await context.newPage();
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
  await page.goto(url);
  await page.waitForFunction(() => window.qmxFirstFrameTime, null, { timeout: 60000 });
  return page;
}

module.exports = { serve, launch, PHONE, DESKTOP, decodePng, pictureStats, swipe, swipeByFrames, nextFrame, openGame };
