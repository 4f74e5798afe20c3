// Screenshots of the web build for people to look at: the main menu, jump-and-duck and the
// runner scene, as a phone (390x844, 3x) and a desktop browser (1280x720).
// Usage: node screenshots.js BUILD_WEB_DIR OUT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const { serve, launch, PHONE, DESKTOP, openGame } = require('./lib');

(async () => {
  const dir = path.resolve(process.argv[2] || 'build-web');
  const out = path.resolve(process.argv[3] || 'web-screenshots');
  fs.mkdirSync(out, { recursive: true });
  const server = await serve(dir);
  const browser = await launch();
  try {
    for (const [size, options] of [['390x844', PHONE], ['1280x720', DESKTOP]]) {
      for (const [name, query, wait] of [['menu', '', 1500], ['dash', '?scene=Qmx_Game', 2500], ['runner', '?scene=Qmx_Runner', 2500]]) {
        const context = await browser.newContext(options);
        const page = await openGame(context, server.url + query, []);
        await page.waitForTimeout(wait);
        const file = path.join(out, `${name}-${size}.png`);
        await page.screenshot({ path: file });
        console.log(file);
        await context.close();
      }
    }
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((e) => {
  console.error('screenshots: ' + (e && e.stack ? e.stack : e));
  process.exit(1);
});
