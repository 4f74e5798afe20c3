// How the page feels on a phone (390x844, touch, 3x pixels) and on a desktop browser: taps that
// move a little jump, short flicks change lane once, the results survive a reload and a closed
// tab with the typed name, a typed name replaces the prefilled one, full screen comes from the
// settings box, the first visit transfers the build once, Enter accepts the terms, WASD plays.
// Usage: node test_phone.js BUILD_WEB_DIR SCREENSHOT_DIR QMX
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { serve, launch, PHONE, DESKTOP, swipeByFrames, nextFrame, openGame } = require('./lib');

const buildDir = path.resolve(process.argv[2] || path.join(__dirname, '../../build-web'));
const shotDir = process.argv[3] || '';
const qmxBin = process.argv[4] || '';
const log = [];
const only = process.env.QMX_PHONE_ONLY || '';  // one part while developing: "taps,results"

function step(name) { console.log('step: ' + name); }
const waitFor = (page, fn, arg, timeout = 60000) => page.waitForFunction(fn, arg, { timeout, polling: 100 });
const control = (page, text, within) => page.evaluate(([t, w]) => window.qmx.control(t, w), [text, within || '']);
const run = (page) => page.evaluate(() => window.qmx.report().run || {});
const profile = (page) => page.evaluate(() => window.qmx.profile());

async function shot(page, name) {
  const png = await page.screenshot();
  if (shotDir) fs.writeFileSync(path.join(shotDir, name + '.png'), png);
}

async function tapControl(page, text, within) {
  await waitFor(page, ([t, w]) => window.qmx.control(t, w) !== null, [text, within || '']);
  const c = await control(page, text, within);
  await page.touchscreen.tap(c.x, c.y);
}

// A save.bin (base64) written by the desktop qmx from a profile fixture.
function storedProfile(fixture) {
  assert.ok(qmxBin && fs.existsSync(qmxBin), 'the desktop qmx writes the test profiles');
  const tmp = fs.mkdtempSync(path.join(require('os').tmpdir(), 'qmx-phone-profile-'));
  fs.writeFileSync(path.join(tmp, 'fixture.json'), JSON.stringify(fixture));
  require('child_process').execFileSync(qmxBin, ['profile', 'write', path.join(tmp, 'fixture.json'), '--data-dir', tmp]);
  const save = fs.readFileSync(path.join(tmp, 'save.bin')).toString('base64');
  fs.rmSync(tmp, { recursive: true, force: true });
  return save;
}

// A page of the game started from a stored profile (no coach: the runs below are left to end).
async function openWithProfile(context, url, fixture) {
  const page = await openGame(context, url, log);
  await page.evaluate((b64) => window.qmx.putDataFile('save.bin', b64), storedProfile(fixture));
  await page.reload();
  await page.waitForFunction(() => window.qmxFirstFrameTime, null, { timeout: 60000 });
  await waitFor(page, () => window.qmx.state().scene === 'Qmx_Main');
  return page;
}

async function startRun(page) {
  await tapControl(page, 'Start');
  await tapControl(page, 'Run!');
  await waitFor(page, () => (window.qmx.report().run || {}).moving === true, null, 120000);
}

// Until the runner moves again (after a hit's stop, or a new run when the lives ran out).
async function ensureMoving(page) {
  const end = Date.now() + 120000;
  while (Date.now() < end) {
    const s = await page.evaluate(() => ({ top: window.qmx.topState(), run: window.qmx.report().run || {},
                                           again: window.qmx.control('Run again') }));
    if (s.top === 'Game' && s.run.moving === true && !s.run.jumping && !s.run.sliding) return;
    if (s.top === 'GameOver' && s.again) await page.touchscreen.tap(s.again.x, s.again.y);
    await page.waitForTimeout(100);
  }
  throw new Error('the run never moved again');
}

// Watches every animation frame for a jump or a slide (either may be over between two polls).
const watchMoves = (page) => page.evaluate(() => {
  window.qmxSeen = { jumped: false, slid: false };
  window.qmxWatch = true;
  const watch = () => {
    const r = window.qmx.report().run || {};
    if (r.jumping) window.qmxSeen.jumped = true;
    if (r.sliding) window.qmxSeen.slid = true;
    if (window.qmxWatch) requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
});
const seenMoves = (page) => page.evaluate(() => { window.qmxWatch = false; return window.qmxSeen; });

// One attempt of a gesture in the run: retried (up to 4 times) when the runner was hit meanwhile,
// as a stopped track ignores lanes and ends jumps.
async function inRun(page, what, gesture) {
  for (let attempt = 0; ; attempt++) {
    await ensureMoving(page);
    const before = await run(page);
    await watchMoves(page);
    const lanes = await gesture(before);
    await nextFrame(page);
    const seen = await seenMoves(page);
    const after = await run(page);
    if ((after.lives !== before.lives || !after.moving) && attempt < 4) continue;
    return { before, after, seen, lanes };
  }
}

const CENTRE = { x: 195, y: 520 };

async function taps(page, cdp) {
  // Fingers move a little on every tap: 0 to 6 CSS pixels, this way and that.
  const moves = [[0, 0], [1, 0], [0, -2], [3, 0], [-2, 3], [0, 6], [-6, 0], [4, -4.4]];
  for (const [dx, dy] of moves) {
    const r = await inRun(page, 'tap', async () => {
      // A quick tap: the events go out together (in order, on the one session), as a finger
      // makes them; awaiting each acknowledgement would stretch the tap over several frames
      // of a software-rendered page, a long press.
      const at = (x, y) => [{ x: CENTRE.x + x, y: CENTRE.y + y, id: 1 }];
      const events = [cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0, 0) })];
      if (dx || dy) events.push(cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(dx, dy) }));
      events.push(cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }));
      await Promise.all(events);
      for (let i = 0; i < 3; i++) await nextFrame(page);
    });
    assert.ok(r.seen.jumped, `a tap that moved (${dx}, ${dy}) CSS px jumps`);
    assert.strictEqual(r.after.lane, r.before.lane, `a tap that moved (${dx}, ${dy}) keeps the lane`);
    assert.ok(!r.seen.slid, `a tap that moved (${dx}, ${dy}) does not slide`);
  }
  step(`taps that moved 0 to 6 CSS px jump every time (${moves.length} taps)`);
}

async function flicks(page, cdp) {
  // [length up (negative) or down, touch moves a frame, lane changes]. From the middle lane
  // either way is open.
  const cases = [[-40, 1, 1], [40, 1, 1], [-60, 1, 1], [60, 1, 1], [40, 3, 1], [-60, 3, 1], [-15, 1, 0], [15, 3, 0]];
  for (const [dy, perFrame, changes] of cases) {
    {
      const r = await inRun(page, 'flick', async (before) => {
        // From an edge lane, the way that is open.
        const d = before.lane === 0 ? Math.abs(dy) : before.lane === 2 ? -Math.abs(dy) : dy;
        const lanes = [];
        await swipeByFrames(page, cdp, CENTRE, { x: CENTRE.x, y: CENTRE.y + d }, {
          frames: 3, perFrame, sample: async () => lanes.push((await run(page)).lane),
        });
        return { d, lanes };
      });
      const { d, lanes } = r.lanes;
      const seen = lanes.filter((v, i) => v !== (i === 0 ? r.before.lane : lanes[i - 1])).length;
      const what = `a flick of ${d} CSS px in 3 frames (${perFrame} moves a frame)`;
      assert.strictEqual(seen, changes, `${what}: ${changes} lane change(s), seen ${r.before.lane} then ${lanes}`);
      assert.strictEqual(r.after.lane, r.before.lane + (changes ? Math.sign(d) : 0), `${what}: lane ${r.before.lane} -> ${r.after.lane}`);
      assert.ok(!r.seen.jumped && !r.seen.slid, `${what}: no jump, no slide`);
    }
  }
  step('flicks of 40 and 60 CSS px in 3 frames change lane once; 15 px does nothing');
}

// The run left to end on the results screen; its name field tapped and a name typed into the
// prefilled field (no select-all by the test: the page must do it).
async function resultsWithName(page, name) {
  await waitFor(page, () => window.qmx.topState() === 'GameOver', null, 480000);
  await waitFor(page, () => window.qmx.control('NameField') !== null, null, 20000);
  const ended = await run(page);
  await tapControl(page, 'NameField');
  await waitFor(page, () => Module.qmxTextInput.active(), null, 10000);
  await page.keyboard.insertText(name);
  const texts = () => page.evaluate(() => JSON.parse(window.qmx.probe('uiLayout')).texts.map((t) => t.name));
  await waitFor(page, (n) => JSON.parse(window.qmx.probe('uiLayout')).texts.some((t) => t.name.startsWith(n)), name, 10000);
  const shown = await texts();
  assert.ok(!shown.some((t) => t.includes('Redmond' + name)), `the typed name replaced the prefilled one: ${shown}`);
  return ended;
}

// With the keyboard up (the viewport 300 px shorter) the page's input stays over the field and
// the field stays in view.
async function keyboardUp(page) {
  await page.setViewportSize({ width: 390, height: 544 });
  await waitFor(page, () => window.qmx.state().height === 544 * 3, null, 10000);
  for (let i = 0; i < 3; i++) await nextFrame(page);
  const field = await control(page, 'NameField');
  const input = await page.evaluate(() => { const r = document.getElementById('text-input').getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; });
  assert.ok(field && field.y > 0 && field.y < 544, `the name field is above the keyboard: ${JSON.stringify(field)}`);
  assert.ok(field.x >= input.x && field.x <= input.x + input.w && field.y >= input.y && field.y <= input.y + input.h,
            `the page's input is over the field: field ${JSON.stringify(field)}, input ${JSON.stringify(input)}`);
  await shot(page, 'results-keyboard-390x544');
  await page.setViewportSize({ width: 390, height: 844 });
  await waitFor(page, () => window.qmx.state().height === 844 * 3, null, 10000);
  step('keyboard up: the input over the field, the field above the keyboard (results-keyboard-390x544.png)');
}

async function checkKept(page, name, ended, coinsBefore, how) {
  await waitFor(page, () => window.qmx.profile() !== null, null, 30000);
  const p = await profile(page);
  assert.strictEqual(p.previousName, name, `${how}: the typed name is kept`);
  assert.ok(p.highscores.some((e) => e.name === name && e.score === ended.score),
            `${how}: the run (${ended.score}) is on the board under "${name}": ${JSON.stringify(p.highscores)}`);
  assert.strictEqual(p.coins, coinsBefore + ended.coins, `${how}: the run's ${ended.coins} fruit credited`);
  step(`${how} on the results keeps the run (${ended.score}, ${ended.coins} fruit) and the name "${name}"`);
}

async function phone(browser, server) {
  const context = await browser.newContext(PHONE);
  // A seeded track: a run left alone there ends after about 30 s of game time, with fruit.
  const url = server.url + '?seed=4';
  let page = await openWithProfile(context, url, { licenceAccepted: true, ftueLevel: 2, coins: 100 });
  const cdp = await context.newCDPSession(page);
  if (!only || /taps|flicks/.test(only)) {
    await startRun(page);
    if (!only || only.includes('taps')) await taps(page, cdp);
    if (!only || only.includes('flicks')) await flicks(page, cdp);
    // A new run on the menu's "Start" (a run on the pause menu is not recorded).
    await page.reload();
    await page.waitForFunction(() => window.qmxFirstFrameTime, null, { timeout: 60000 });
    await waitFor(page, () => window.qmx.state().scene === 'Qmx_Main');
  }
  if (only && !only.includes('results')) return context.close();
  await startRun(page);

  const coins0 = (await profile(page)).coins;
  let ended = await resultsWithName(page, 'Ana');
  step('a name typed after focusing the prefilled field replaces it');
  await keyboardUp(page);
  await page.reload();
  await page.waitForFunction(() => window.qmxFirstFrameTime, null, { timeout: 60000 });
  await checkKept(page, 'Ana', ended, coins0, 'a reload');

  // A closed tab: the next page of the same browser finds what the closed one kept.
  const coins1 = (await profile(page)).coins;
  await waitFor(page, () => window.qmx.state().scene === 'Qmx_Main');
  await startRun(page);
  ended = await resultsWithName(page, 'Kai');
  await page.close();
  page = await openGame(context, url, log);
  await checkKept(page, 'Kai', ended, coins1, 'a closed tab');
  await context.close();
}

async function fullScreen(browser, url) {
  const context = await browser.newContext(PHONE);
  const page = await openWithProfile(context, url, { licenceAccepted: true, ftueLevel: 2 });
  await tapControl(page, 'SettingsButton');
  await waitFor(page, () => window.qmx.control('FullscreenToggle') !== null, null, 10000);
  const layout = await page.evaluate(() => JSON.parse(window.qmx.probe('uiLayout')));
  assert.ok(!layout.texts.some((t) => t.name === 'Resolution'), 'no "Resolution" in the browser');
  assert.strictEqual(await control(page, 'ResolutionDropdown'), null, 'no resolution list in the browser');
  await tapControl(page, 'FullscreenToggle');
  await waitFor(page, () => document.fullscreenElement !== null && window.qmx.state().fullScreen, null, 10000);
  await shot(page, 'settings-fullscreen-390x844');
  await tapControl(page, 'FullscreenToggle');
  await waitFor(page, () => document.fullscreenElement === null && !window.qmx.state().fullScreen, null, 10000);
  // Left by the browser itself (the back gesture, Escape): the game follows.
  await tapControl(page, 'FullscreenToggle');
  await waitFor(page, () => window.qmx.state().fullScreen, null, 10000);
  await page.evaluate(() => document.exitFullscreen());
  await waitFor(page, () => !window.qmx.state().fullScreen, null, 10000);
  step('full screen entered and left from the settings box; the game follows the page; no "Resolution"');
  await context.close();
}

// The first visit: every file of the build goes over the wire once, though the service worker
// keeps its own copy of all of them.
async function firstVisit(browser, server) {
  const context = await browser.newContext(PHONE);
  const from = server.bodies.length;
  const page = await openGame(context, server.url, log);
  await waitFor(page, () => navigator.serviceWorker.controller !== null, null, 60000);
  const sw = fs.readFileSync(path.join(buildDir, 'sw.js'), 'utf8');
  const files = /const FILES = \[([^\]]*)\]/.exec(sw)[1].split(',').map((f) => f.trim().replace(/^'|'$/g, ''));
  await waitFor(page, (n) => caches.keys().then(async (k) => k.length === 1 && (await (await caches.open(k[0])).keys()).length === n), files.length, 60000);
  const sent = server.bodies.slice(from);
  const counts = {};
  let total = 0;
  for (const b of sent) { counts[b.path] = (counts[b.path] || 0) + 1; total += b.bytes; }
  const twice = Object.entries(counts).filter(([, n]) => n > 1);
  assert.deepStrictEqual(twice, [], `no file was sent twice: ${JSON.stringify(counts)}`);
  const size = (f) => fs.statSync(path.join(buildDir, f === './' ? 'index.html' : f)).size;
  // './' and 'index.html' are one file under two names.
  const build = files.reduce((n, f) => n + size(f), 0) + size('sw.js');
  assert.ok(total <= build, `the first visit sent ${total} bytes, the build is ${build} (with its second name for the page)`);
  console.log(`info: first visit: ${total} bytes sent for a build of ${build - size('./')} bytes, ${sent.length} bodies`);
  step('the first visit transfers the build once (the bytes served counted)');
  await context.close();
}

async function desktop(browser, url) {
  const context = await browser.newContext(DESKTOP);
  const page = await openWithProfile(context, url, { licenceAccepted: false, ftueLevel: 2 });
  await waitFor(page, () => window.qmx.control('Accept') !== null, null, 20000);
  await page.keyboard.press('Enter');
  await waitFor(page, () => window.qmx.control('Accept') === null && window.qmx.profile().licenceAccepted, null, 10000);
  step('desktop browser: Enter accepts the terms notice');
  const start = await control(page, 'Start');
  await page.mouse.click(start.x, start.y);
  await waitFor(page, () => window.qmx.control('Run!') !== null, null, 60000);
  const go = await control(page, 'Run!');
  await page.mouse.click(go.x, go.y);
  await waitFor(page, () => (window.qmx.report().run || {}).moving === true, null, 120000);
  // [key, what it does to the run]
  const keys = [['KeyD', (b, a) => a.after.lane === b.lane + 1], ['KeyA', (b, a) => a.after.lane === b.lane - 1],
                ['KeyW', (b, a) => a.seen.jumped], ['KeyS', (b, a) => a.seen.slid]];
  for (const [key, did] of keys) {
    const r = await inRun(page, key, async () => {
      await page.keyboard.press(key);
      for (let i = 0; i < 3; i++) await nextFrame(page);
    });
    assert.ok(did(r.before, r), `${key} in a run: ${JSON.stringify({ before: r.before.lane, after: r.after.lane, seen: r.seen })}`);
  }
  step('desktop browser: W, A, S and D play a run');
  await context.close();
}

(async () => {
  for (const f of ['index.html', 'qmx.js', 'qmx.wasm', 'qmx.data'])
    assert.ok(fs.existsSync(path.join(buildDir, f)), `${f} missing in ${buildDir} (scripts/build-web)`);
  if (shotDir) fs.mkdirSync(shotDir, { recursive: true });
  const server = await serve(buildDir);
  const browser = await launch();
  const parts = { visit: () => firstVisit(browser, server), desktop: () => desktop(browser, server.url),
                  fullscreen: () => fullScreen(browser, server.url), phone: () => phone(browser, server) };
  try {
    for (const [name, part] of Object.entries(parts)) {
      if (only && name !== 'phone' && !only.includes(name)) continue;
      if (only && name === 'phone' && !/taps|flicks|results/.test(only)) continue;
      await part();
    }
    const errors = log.filter((l) => /pageerror|\[error\]|Aborted/.test(l));
    assert.deepStrictEqual(errors, [], 'no page errors and no [error] lines');
    console.log('phone test: passed');
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((e) => {
  console.error('phone test: FAILED: ' + (e && e.stack ? e.stack : e));
  console.error('--- page console (last 40 lines)\n' + log.slice(-40).join('\n'));
  process.exit(1);
});
