// Web build figures: the gzip transfer size of the page's files (aim: under 3 MB) and the time
// from navigation to the game's first drawn frame in headless Chromium at 390x844 (median of
// several loads; served from localhost, so the network is not in it).
// Usage: node bench_web.js BUILD_WEB_DIR [LOADS] [JSON_OUT]; JSON_OUT gets the two figures as
// web_transfer_bytes_gzip and web_first_frame_ms.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const lib = require('../../tests/web/lib');

const dir = path.resolve(process.argv[2] || 'build-web');
const loads = Number(process.argv[3] || 7);
const jsonOut = process.argv[4];
const files = ['index.html', 'page-loader.js', 'qmx.js', 'qmx.wasm', 'qmx.data'];

(async () => {
  let raw = 0, gz = 0;
  for (const f of files) {
    const bytes = fs.readFileSync(path.join(dir, f));
    const z = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gz += z;
    console.log(`web.size.${f}: ${bytes.length} bytes, gzip ${z} bytes`);
  }
  console.log(`web.transfer_gzip: ${(gz / 1048576).toFixed(2)} MB (raw ${(raw / 1048576).toFixed(2)} MB, aim < 3 MB)`);

  const server = await lib.serve(dir);
  const browser = await lib.launch();
  const times = [];
  try {
    for (let i = 0; i < loads; i++) {
      const context = await browser.newContext(lib.PHONE);
      const page = await lib.openGame(context, server.url, []);
      times.push(await page.evaluate(() => window.qmxFirstFrameTime));
      await context.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`web.first_frame_ms: median ${median.toFixed(0)} over ${loads} loads ` +
              `(min ${times[0].toFixed(0)}, max ${times[times.length - 1].toFixed(0)})`);
  if (jsonOut) {
    fs.writeFileSync(jsonOut, JSON.stringify({ web_transfer_bytes_gzip: gz, web_first_frame_ms: median }) + '\n');
  }
})().catch((e) => {
  console.error('bench_web: ' + (e && e.stack ? e.stack : e));
  process.exit(1);
});
