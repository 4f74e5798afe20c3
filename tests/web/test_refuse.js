// Refusing the terms in the browser: a new install's phone taps "Refuse" on the notice over the
// main menu; the game quits (its frames stop), and since a tab cannot close itself the page
// becomes a plain closing page (the game's picture gone, one line saying it has ended).
// Reloading starts the game again with the notice still to accept.
// Usage: node test_refuse.js BUILD_WEB_DIR
'use strict';
const assert = require('assert');
const path = require('path');
const { serve, launch, PHONE, decodePng, openGame } = require('./lib');

const buildDir = path.resolve(process.argv[2] || path.join(__dirname, '../../build-web'));
const log = [];
const waitFor = (page, fn, arg, timeout = 60000) => page.waitForFunction(fn, arg, { timeout, polling: 100 });

// The game's frame count, read from the page.
const frames = () => window.qmx.state().frames;

async function tap(page, text) {
  await waitFor(page, (t) => window.qmx.control(t, '') !== null, text);
  const c = await page.evaluate((t) => window.qmx.control(t, ''), text);
  await page.touchscreen.tap(c.x, c.y);
}

(async () => {
  const server = await serve(buildDir);
  const browser = await launch();
  try {
    const context = await browser.newContext(PHONE);
    const page = await openGame(context, server.url, log);
    await waitFor(page, () => window.qmx.state().scene === 'Qmx_Main');
    await tap(page, 'Refuse');
    await waitFor(page, () => document.getElementById('canvas').style.display === 'none', null, 20000);
    const page1 = await page.evaluate(() => {
      const loading = document.getElementById('loading');
      return { shown: getComputedStyle(loading).display, text: loading.innerText.trim(),
               bar: getComputedStyle(document.getElementById('bar')).display, frames: window.qmx.state().frames };
    });
    assert.strictEqual(page1.shown, 'block', 'the closing line is shown');
    assert.strictEqual(page1.text, 'Thanks for playing. Reload the page to play again.');
    assert.strictEqual(page1.bar, 'none', 'no loading bar on the closing page');
    await page.waitForTimeout(500);
    assert.strictEqual(await page.evaluate(frames), page1.frames,
                       'the game stopped: no frame after quitting');
    // Plain: one background colour over nearly the whole page (the few text pixels aside).
    const png = decodePng(await page.screenshot());
    const px = (x, y) => { const i = (y * png.width + x) * 4; return png.rgba.slice(i, i + 3).join(','); };
    const counts = {};
    for (let y = 0; y < png.height; y += 7)
      for (let x = 0; x < png.width; x += 7) counts[px(x, y)] = (counts[px(x, y)] || 0) + 1;
    const total = Object.values(counts).reduce((a, b) => a + b, 0);
    const top = Object.entries(counts).sort((a, b) => b[1] - a[1])[0];
    assert.ok(top[1] / total > 0.97, `the closing page is plain: ${top[0]} on ${(100 * top[1] / total).toFixed(1)}%`);

    await page.reload();
    await page.waitForFunction(() => window.qmxFirstFrameTime, null, { timeout: 60000 });
    await waitFor(page, () => window.qmx.control('Accept', '') !== null && window.qmx.control('Refuse', '') !== null);
    const errors = log.filter((l) => /pageerror|\[error\]|Aborted/.test(l));
    assert.deepStrictEqual(errors, [], 'no page errors and no [error] lines');
    console.log('web refuse test: passed');
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((e) => {
  console.error('web refuse test: FAILED: ' + (e && e.stack ? e.stack : e));
  console.error('--- page console (last 40 lines)\n' + log.slice(-40).join('\n'));
  process.exit(1);
});
