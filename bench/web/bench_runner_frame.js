// What a runner frame costs the GPU side in the browser build (headless Chromium, 390x844 at
// 3x, WebGL 2 on SwiftShader): draw calls per frame (aim: under 150) and texture bytes uploaded
// per frame (aim: none on a steady frame), from the renderer's own counters (renderStats
// probe), over frames of a run after the first seconds. Then the phone frame's pixels, indices
// and draw calls with the world drawn at the phone's full resolution (3 pixels a CSS pixel) and
// at the page's own render scale (at most 2, lower while frames run long), and the render
// scale the page settled on.
// Usage: node bench_runner_frame.js BUILD_WEB_DIR [FRAMES]
'use strict';
const path = require('path');
const lib = require('../../tests/web/lib');

const dir = path.resolve(process.argv[2] || 'build-web');
const frames = Number(process.argv[3] || 60);

const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

(async () => {
  const server = await lib.serve(dir);
  const browser = await lib.launch();
  try {
    const context = await browser.newContext(lib.PHONE);
    const page = await lib.openGame(context, server.url + '?scene=Qmx_Runner&seed=7', []);
    await page.waitForFunction(() => window.qmx.control('Run!') !== null, null, { timeout: 60000, polling: 200 });
    const c = await page.evaluate(() => window.qmx.control('Run!'));
    await page.touchscreen.tap(c.x, c.y);
    await page.waitForFunction(() => (window.qmx.report().run || {}).moving === true, null, { timeout: 60000, polling: 200 });
    for (let i = 0; i < 10; i++) await lib.nextFrame(page);  // the first glyphs and textures
    const draws = [], uploads = [], indices = [];
    for (let i = 0; i < frames; i++) {
      await lib.nextFrame(page);
      const s = await page.evaluate(() => JSON.parse(window.qmx.probe('renderStats') || '{}'));
      draws.push(s.drawCalls);
      uploads.push(s.textureUploadBytes);
      indices.push(s.indices);
    }
    // The frame at both sizes: the world at 3 world pixels a CSS pixel, then back to the
    // page's own scale (its governor starts again from its cap).
    for (const [name, least, most] of [['full', 3, 3], ['page', 1, 2]]) {
      await page.evaluate(([l, m]) => Module.ccall('qmx_world_pixels_per_css', null, ['number', 'number'], [l, m]), [least, most]);
      // Until the page's scale has settled (no change over 30 frames; at most 200 frames).
      for (let i = 0, same = 0, was = -1; i < 200 && same < 30; i++) {
        await lib.nextFrame(page);
        const now = (await page.evaluate(() => window.qmx.state())).renderScale;
        same = now === was ? same + 1 : 0;
        was = now;
      }
      const px = [], idx = [], dc = [], ms = [];
      let t = await page.evaluate(() => performance.now());
      for (let i = 0; i < frames; i++) {
        await lib.nextFrame(page);
        const s = await page.evaluate(() => ({ stats: JSON.parse(window.qmx.probe('renderStats') || '{}'), now: performance.now() }));
        px.push(s.stats.worldPixels + s.stats.screenPixels);
        idx.push(s.stats.indices);
        dc.push(s.stats.drawCalls);
        ms.push(s.now - t);
        t = s.now;
      }
      const st = await page.evaluate(() => window.qmx.state());
      const last = await page.evaluate(() => JSON.parse(window.qmx.probe('renderStats') || '{}'));
      console.log(`web.phone_frame_${name}: world ${last.worldPixels} px + UI ${last.screenPixels} px; ` +
                  `pixels median ${median(px)}, indices median ${median(idx)}, draw calls median ${median(dc)}, ` +
                  `frame ${median(ms).toFixed(0)} ms median (SwiftShader); render scale ${st.renderScale.toFixed(2)} world px a CSS px`);
    }
    const withUpload = uploads.filter((b) => b > 0).length;
    console.log(`web.runner_draw_calls: median ${median(draws)} (min ${Math.min(...draws)}, max ${Math.max(...draws)}; aim < 150) over ${frames} frames`);
    console.log(`web.runner_indices: median ${median(indices)}`);
    console.log(`web.texture_upload_bytes_per_frame: median ${median(uploads)}, mean ${(uploads.reduce((a, b) => a + b, 0) / frames).toFixed(0)}, ` +
                `max ${Math.max(...uploads)}; frames with an upload: ${withUpload}/${frames} (aim: none on a steady frame)`);
    await context.close();
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((e) => {
  console.error('bench_runner_frame: ' + (e && e.stack ? e.stack : e));
  process.exit(1);
});
