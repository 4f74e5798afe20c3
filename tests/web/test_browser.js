// The browser test: the web build in headless Chromium, as a phone (390x844, touch, 3x pixels).
// Usage: node test_browser.js BUILD_WEB_DIR [SCREENSHOT_DIR]
// Every step prints "step: NAME" when it ran, or "skip: NAME (why)" when this build has no
// such screen yet; any failed check exits non-zero.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { serve, launch, PHONE, DESKTOP, pictureStats, swipe, swipeByFrames, nextFrame, openGame } = require('./lib');

const buildDir = path.resolve(process.argv[2] || path.join(__dirname, '../../build-web'));
const shotDir = process.argv[3] || '';
// The desktop build's qmx, whose `profile write` makes the loadout's profile (optional).
const qmxBin = process.argv[4] || '';
const log = [];

function step(name) { console.log('step: ' + name); }
function skip(name, why) { console.log(`skip: ${name} (${why})`); }

const state = (page) => page.evaluate(() => window.qmx.state());
// Centre of a control (by label or entity name) in CSS pixels, or null.
const control = (page, text, within) => page.evaluate(([t, w]) => window.qmx.control(t, w), [text, within || '']);
const waitFor = (page, fn, arg, timeout = 60000) => page.waitForFunction(fn, arg, { timeout, polling: 100 });

async function shot(page, name) {
  const png = await page.screenshot();
  if (shotDir) fs.writeFileSync(path.join(shotDir, name + '.png'), png);
  return png;
}

// The control (in the row that shows `within`, when given) once it is there, tapped.
async function tapControl(page, text, within) {
  await waitFor(page, ([t, w]) => window.qmx.control(t, w) !== null, [text, within || '']);
  const c = await control(page, text, within);
  await page.touchscreen.tap(c.x, c.y);
}

// A notched phone: the insets the test emulates, CSS pixels.
const INSETS = { top: 47, bottom: 34, left: 0, right: 0 };

// Every control a tap reaches and every text drawn lies inside the safe area (from the places
// the page reports); on the run screen no two texts overlap either.
async function checkSafeArea(page, screen, { noOverlap = false } = {}) {
  await nextFrame(page);
  const l = await page.evaluate(() => JSON.parse(window.qmx.probe('uiLayout')));
  const dpr = (await state(page)).dpiScale;
  const [w, h] = [l.screen[0] / dpr, l.screen[1] / dpr];
  assert.deepStrictEqual(l.insets.map((v) => Math.round(v / dpr)), [INSETS.top, INSETS.right, INSETS.bottom, INSETS.left],
                         `${screen}: the game has the page's safe-area insets`);
  const css = (e) => ({ what: e.name || e.label, x: e.rect[0] / dpr, y: e.rect[1] / dpr, w: e.rect[2] / dpr, h: e.rect[3] / dpr });
  const all = l.controls.map(css).concat(l.texts.map(css));
  assert.ok(l.controls.length > 0 || l.texts.length > 0, `${screen}: the page reports what is on screen`);
  const e = 0.5;
  const outside = all.filter((r) => r.y < INSETS.top - e || r.y + r.h > h - INSETS.bottom + e ||
                                    r.x < INSETS.left - e || r.x + r.w > w - INSETS.right + e);
  assert.deepStrictEqual(outside, [], `${screen}: nothing under the notch or the home bar`);
  if (noOverlap) {
    const texts = l.texts.map(css);
    for (let i = 0; i < texts.length; i++)
      for (let j = i + 1; j < texts.length; j++) {
        const a = texts[i], b = texts[j];
        const overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
        assert.ok(!overlap, `${screen}: "${a.what}" and "${b.what}" overlap`);
      }
  }
  step(`safe area kept: ${screen} (${l.controls.length} controls, ${l.texts.length} texts)`);
}

const run = (page) => page.evaluate(() => window.qmx.report().run || {});

// Waits until the runner moves (after the countdown, or a hit). A software-rendered phone is slow
// enough for the runner to lose its lives during the swipes: then "Run again" starts a new run.
async function ensureMoving(page) {
  const end = Date.now() + 120000;
  while (Date.now() < end) {
    const s = await page.evaluate(() => ({ top: window.qmx.topState(), run: window.qmx.report().run || {},
                                           again: window.qmx.control('Run again') }));
    if (s.top === 'Game' && s.run.moving === true) return;
    if (s.top === 'GameOver' && s.again) await page.touchscreen.tap(s.again.x, s.again.y);
    await page.waitForTimeout(250);
  }
  throw new Error('the run never moved again');
}

// Swipes in the run with real touch sequences: each acts exactly once, whether the phone sends
// one move per frame or several. A hit stops the track (lane changes are ignored then), so a
// swipe during which the runner was hit is tried again.
async function checkSwipes(page, cdp) {
  const centre = { x: 195, y: 520 };
  // [name, swipe, lane change]. Up and down alternate, so from the middle lane (where a new run
  // starts too) the next lane always exists.
  const cases = [
    ['up: one lane left', { x: 0, y: -150 }, -1],
    ['down: one lane right', { x: 0, y: 150 }, 1],
  ];
  for (const perFrame of [1, 4]) {
    for (const [, , wanted] of cases) {
      for (let attempt = 0; ; attempt++) {
        await ensureMoving(page);
        const before = await run(page);
        // From an edge lane only one way is open (a hit or a new run may have moved it).
        const dir = before.lane === 0 ? 1 : before.lane === 2 ? -1 : wanted;
        const [name, d] = cases.find((c) => c[2] === dir);
        const lanes = [];
        await swipeByFrames(page, cdp, centre, { x: centre.x + d.x, y: centre.y + d.y }, {
          frames: 3, perFrame, sample: async () => lanes.push((await run(page)).lane),
        });
        const after = await run(page);
        // Hit meanwhile (a stopped track ignores lane changes): again.
        if ((after.lives !== before.lives || !after.moving) && attempt < 4) continue;
        const changes = lanes.filter((v, i) => v !== (i === 0 ? before.lane : lanes[i - 1])).length;
        assert.strictEqual(after.lane, before.lane + dir, `swipe ${name} (${perFrame} moves a frame): lane ${before.lane} -> ${after.lane}, seen ${lanes}`);
        assert.strictEqual(changes, 1, `swipe ${name} (${perFrame} moves a frame): one lane change, seen ${before.lane} then ${lanes}`);
        break;
      }
    }
    for (const dx of [perFrame === 1 ? 150 : -150]) {
      await ensureMoving(page);
      await waitFor(page, () => (window.qmx.report().run || {}).sliding === false, null, 30000);
      const before = await run(page);
      // A slide can be over within a frame or two at a low frame rate: watch every frame.
      await page.evaluate(() => {
        window.qmxSlid = false;
        window.qmxWatch = true;
        const watch = () => {
          if ((window.qmx.report().run || {}).sliding) window.qmxSlid = true;
          if (window.qmxWatch) requestAnimationFrame(watch);
        };
        requestAnimationFrame(watch);
      });
      const lanes = [];
      await swipeByFrames(page, cdp, centre, { x: centre.x + dx, y: centre.y }, {
        frames: 3, perFrame, sample: async () => lanes.push((await run(page)).lane),
      });
      const slid = await page.evaluate(() => { window.qmxWatch = false; return window.qmxSlid; });
      assert.ok(slid, `a sideways swipe (${dx > 0 ? 'right' : 'left'}, ${perFrame} moves a frame) slides`);
      assert.ok(lanes.every((v) => v === before.lane), `a sideways swipe keeps the lane ${before.lane}: seen ${lanes}`);
    }
    step(`swipes act once each with ${perFrame} touch move(s) a frame: up one lane left, down one lane right, sideways slides`);
  }
}

// A purchase in the store with touch, on the stored profile of the loadout check (1000 fruit,
// two magnets): "Buy" in the magnet's row debits 250 and stocks a third magnet. The fruit comes
// from the profile the page started with: the loadout saves its own profile as the store opens.
async function storePurchase(page) {
  await tapControl(page, 'Store');
  await tapControl(page, 'Buy', 'Magnet');
  await waitFor(page, () => window.qmx.profile().coins === 750, null, 30000);
  const p = await page.evaluate(() => window.qmx.profile());
  assert.deepStrictEqual(p.consumables, [{ type: 1, count: 3 }], 'a third magnet in stock');
  await shot(page, 'store-390x844');
  await tapControl(page, 'Close');
  await waitFor(page, () => window.qmx.control('Run!') !== null, null, 30000);
}

async function phone(browser, url) {
  const context = await browser.newContext(PHONE);
  const page = await openGame(context, url, log);
  // A player past the first run, who has not accepted the terms yet: the notice shows, and the
  // run is not the coached first one, whose crawl towards each hazard would make the steps below
  // take minutes on a software-rendered canvas (the coach is played in e2e.test_coach).
  const save = storedProfile({ licenceAccepted: false, ftueLevel: 2 });
  if (save) {
    await page.evaluate((b64) => window.qmx.putDataFile('save.bin', b64), save);
    await page.reload();
    await page.waitForFunction(() => window.qmxFirstFrameTime, null, { timeout: 60000 });
  }
  const features = (await state(page)).features;

  step('page loads, first frame drawn, main menu scene');
  await waitFor(page, () => window.qmx.state().scene === 'Qmx_Main');
  const layout = await page.evaluate(() => ({
    loading: getComputedStyle(document.getElementById('loading')).display,
    cssW: canvas.clientWidth, cssH: canvas.clientHeight, w: canvas.width, h: canvas.height,
    scrollW: document.documentElement.scrollWidth, scrollH: document.documentElement.scrollHeight,
    innerW: innerWidth, innerH: innerHeight,
  }));
  assert.strictEqual(layout.loading, 'none', 'the loading bar is hidden after the first frame');
  assert.deepStrictEqual([layout.cssW, layout.cssH], [390, 844], 'the canvas fills the window');
  assert.deepStrictEqual([layout.w, layout.h], [1170, 2532], 'drawing buffer = CSS size x devicePixelRatio');
  assert.ok(layout.scrollW <= layout.innerW && layout.scrollH <= layout.innerH, 'no scroll bars');
  let s = await state(page);
  assert.deepStrictEqual([s.width, s.height, s.dpiScale], [1170, 2532, 3], 'Screen follows the canvas');

  step('landscape and back: canvas and Screen follow the resize');
  await page.setViewportSize({ width: 844, height: 390 });
  await waitFor(page, () => { const s = window.qmx.state(); return s.width === 2532 && s.height === 1170; }, null, 10000);
  await page.setViewportSize({ width: 390, height: 844 });
  await waitFor(page, () => { const s = window.qmx.state(); return s.width === 1170 && s.height === 2532; }, null, 10000);

  step('hidden page pauses, visible again resumes, frames keep coming after');
  const hide = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await hide(true);
  assert.strictEqual((await state(page)).focused, false, 'hidden page: application not focused');
  await hide(false);
  assert.strictEqual((await state(page)).focused, true, 'visible page: application focused');
  const before = (await state(page)).frames;
  await waitFor(page, (n) => window.qmx.state().frames > n + 5, before, 10000);

  const audio = await page.evaluate(() => window.qmx.audio());
  if (audio !== 'none') {
    step('audio suspended until a gesture resumes on the first touch');
    // Headless Chromium lets audio start without a gesture; phones do not. Suspend the
    // context as a phone's browser would have left it, then the first tap must resume it.
    await page.evaluate(() => Promise.all(Object.values(AL.contexts).map((c) => c.audioCtx.suspend())));
    assert.strictEqual(await page.evaluate(() => window.qmx.audio()), 'suspended');
    await page.waitForTimeout(300);
    assert.strictEqual(await page.evaluate(() => window.qmx.audio()), 'suspended', 'nothing resumes it without a gesture');
    await page.touchscreen.tap(195, 300);
    await waitFor(page, () => window.qmx.audio() === 'running', null, 5000);
  } else {
    skip('audio waits for the first touch', 'no audio context in this build');
  }

  if (features.includes('render') && features.includes('ui')) {
    step('main menu is drawn (canvas not blank)');
    await page.waitForTimeout(500);
    const stats = pictureStats(await shot(page, 'menu-390x844'));
    assert.ok(stats.colours >= 4 && stats.notBackground > 0.02, `menu picture looks blank: ${JSON.stringify(stats)}`);
  } else {
    skip('main menu is drawn', 'no renderer or UI in this build');
    await shot(page, 'menu-390x844');
  }

  const cdp = await context.newCDPSession(page);
  const typedName = 'Tess';
  if (features.includes('ui') && features.includes('input')) {
    step('terms notice over the menu on a new install: tap "Accept"');
    await shot(page, 'terms-390x844');
    await tapControl(page, 'Accept');

    step('a notched phone: the safe-area insets reach the game');
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: INSETS });
    await checkSafeArea(page, 'main menu');
    await shot(page, 'menu-notch-390x844');
    await tapControl(page, 'SettingsButton');
    await waitFor(page, () => window.qmx.control('Close') !== null, null, 10000);
    await checkSafeArea(page, 'settings');
    await shot(page, 'settings-notch-390x844');
    await tapControl(page, 'Close');

    step('tap "Start": runner scene');
    await tapControl(page, 'Start');
    await waitFor(page, () => window.qmx.state().scene === 'Qmx_Runner', null, 60000);
    const hasLoadout = await page.waitForFunction(() => window.qmx.control('Run!') !== null, null, { timeout: 20000, polling: 200 }).then(() => true, () => false);
    if (hasLoadout) {
      await checkSafeArea(page, 'loadout');
      await shot(page, 'loadout-notch-390x844');
      step('loadout reached, tap "Run!": a run starts');
      await tapControl(page, 'Run!');
      await waitFor(page, () => window.qmx.topState() === 'Game', null, 60000);
      await waitFor(page, () => (window.qmx.report().run || {}).moving === true, null, 120000);
      await checkSafeArea(page, 'run', { noOverlap: true });
      if (features.includes('render')) {
        step('run is drawn (canvas not blank)');
        const stats = pictureStats(await shot(page, 'run-390x844'));
        assert.ok(stats.colours >= 8 && stats.notBackground > 0.05, `run picture looks blank: ${JSON.stringify(stats)}`);
      }
      // While the run surely goes on: the track is not seeded and the swipes below may
      // cost lives, so a run left to itself can end before a later step.
      step('pause and resume by touch');
      await tapControl(page, 'Pause');
      await waitFor(page, () => window.qmx.control('Resume') !== null, null, 10000);
      await checkSafeArea(page, 'pause menu');
      await tapControl(page, 'Resume');
      // The resume counts 3, 2, 1 before the run (and the runner's input) goes on.
      await waitFor(page, () => (window.qmx.report().run || {}).moving === true, null, 120000);

      const d0 = (await run(page)).distance || 0;
      await checkSwipes(page, cdp);
      const d1 = (await run(page)).distance || 0;
      assert.ok(d1 > d0, `the run moves on (distance ${d0} -> ${d1})`);

      step('a steady run frame uploads no texture (the renderer\'s counters)');
      const stats = [];
      for (let i = 0; i < 20; i++) {
        await nextFrame(page);
        stats.push(await page.evaluate(() => JSON.parse(window.qmx.probe('renderStats'))));
      }
      const uploads = stats.map((x) => x.textureUploadBytes).sort((a, b) => a - b);
      const draws = stats.map((x) => x.drawCalls).sort((a, b) => a - b);
      console.log(`info: runner frame: median ${draws[10]} draw calls, texture bytes per frame ${uploads.join(',')}`);
      assert.ok(draws[10] > 0, 'the counters count');
      assert.strictEqual(uploads[10], 0, 'most run frames upload no texture');
      assert.ok(uploads[19] < 1024 * 1024, `no whole atlas re-sent (${uploads[19]} bytes)`);

      step('the run ends on the results screen');
      await waitFor(page, () => window.qmx.topState() === 'GameOver', null, 240000);
      await waitFor(page, () => window.qmx.control('NameField') !== null, null, 20000);
      await checkSafeArea(page, 'results');
      await shot(page, 'results-notch-390x844');
      assert.strictEqual(await page.evaluate(() => document.activeElement.id), '', 'no text input focused before the tap');
      {
        step('left alone the run ends; "Second chance" shows our advert, "Close" at its end resumes the run with one life');
        await waitFor(page, () => window.qmx.topState() === 'GameOver', null, 180000);
        const ended = await page.evaluate(() => window.qmx.report().run);
        await tapControl(page, 'Second chance');
        await waitFor(page, () => window.qmx.control('Close') !== null && window.qmx.topState() === 'GameOver', null, 60000);
        await shot(page, 'advert-390x844');
        await tapControl(page, 'Close');
        await waitFor(page, () => window.qmx.topState() === 'Game', null, 30000);
        const resumed = await page.evaluate(() => window.qmx.report().run);
        assert.strictEqual(resumed.lives, 1, 'the second chance has one life');
        assert.ok(resumed.score >= ended.score && resumed.distance >= ended.distance - 1e-3,
                  `the same run goes on (${JSON.stringify(ended)} -> ${JSON.stringify(resumed)})`);
      }

      step('the resumed run ends; back to the loadout');
      await waitFor(page, () => window.qmx.topState() === 'GameOver', null, 240000);
      await waitFor(page, () => window.qmx.control('Loadout') !== null, null, 20000);
      step('the name field takes a name through the page\'s text input');
      // The focus must come inside the tap's own handler (phones open their keyboard for no
      // other): seen from a touchend listener that runs after the page's.
      await page.evaluate(() => {
        window.qmxFocusInTouchEnd = null;
        document.getElementById('canvas').addEventListener('touchend', () => {
          window.qmxFocusInTouchEnd = document.activeElement.id;
        }, { once: true });
      });
      await tapControl(page, 'NameField');
      assert.strictEqual(await page.evaluate(() => window.qmxFocusInTouchEnd), 'text-input',
                         'the tap on the name field focuses the text input within its touchend');
      await waitFor(page, () => Module.qmxTextInput.active(), null, 10000);
      // As a phone keyboard does: select what is there, then the text arrives as input events.
      await page.evaluate(() => document.activeElement.select());
      await page.keyboard.insertText(typedName);
      await page.keyboard.press('Enter');
      await waitFor(page, () => document.activeElement.id !== 'text-input', null, 10000);
      await waitFor(page, (n) => { const f = window.qmx.probe('uiLayout'); return f.includes(n); }, typedName, 10000);
      await shot(page, 'results-named-390x844');
      await tapControl(page, 'Loadout');
      await waitFor(page, () => window.qmx.control('Run!') !== null, null, 30000);
    } else {
      skip('loadout, run, swipes', 'no "Run!" control within 20 s of the runner scene: no loadout screen in this build');
    }
  } else {
    skip('tap "Start", loadout, run, swipes', 'no UI or input back end in this build');
  }

  if (features.includes('input')) {
    step('multi-touch: two fingers are two touches at their places; lifting ends them');
    const touches = () => page.evaluate(() => window.qmx.state().touches);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 100, y: 700, id: 7 }, { x: 300, y: 200, id: 9 }] });
    await waitFor(page, () => window.qmx.state().touches.length === 2, null, 5000);
    // CSS (100, 700) at 3x from the top of an 844 px page = (300, 2532 - 2100) from the bottom.
    const got = (await touches()).map((t) => [t.id, Math.round(t.x), Math.round(t.y)]).sort();
    assert.deepStrictEqual(got, [[0, 300, 432], [1, 900, 1932]], 'finger ids and screen places');
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: 100, y: 700, id: 7 }, { x: 300, y: 100, id: 9 }] });
    await waitFor(page, () => window.qmx.state().touches.some((t) => Math.round(t.y) === 2232), null, 5000);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [{ x: 100, y: 700, id: 7 }] });
    await waitFor(page, () => window.qmx.state().touches.length === 1, null, 5000);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await waitFor(page, () => window.qmx.state().touches.length === 0, null, 5000);
  } else {
    skip('multi-touch', 'no input back end in this build');
  }

  let game = page;
  if (features.includes('profile')) {
    step('the profile survives a reload');
    if ((await state(game)).scene !== 'Qmx_Runner') {
      // No menu to tap through yet: start in the runner scene, which creates the profile.
      // One game page at a time: two would overwrite each other's IndexedDB copy.
      await page.close();
      game = await openGame(context, url + '?scene=Qmx_Runner', []);
    }
    await waitFor(game, () => (window.qmx.dataFiles()['save.bin'] || {}).size > 0, null, 30000);
    await waitFor(game, () => window.qmx.synced(), null, 10000);
    const profile = await game.evaluate(() => window.qmx.profile());
    const files = await game.evaluate(() => window.qmx.dataFiles());
    assert.ok(profile && typeof profile.coins === 'number' && Array.isArray(profile.missions),
              'the profile hook gives the profile as JSON');
    await game.reload();
    await game.waitForFunction(() => window.qmxFirstFrameTime, null, { timeout: 60000 });
    await game.waitForTimeout(500);
    // Same size and modification time: the file came back from IndexedDB, it was not made anew
    // (the game does not rewrite an existing save.bin when it loads it).
    const after = await game.evaluate(() => window.qmx.dataFiles());
    assert.deepStrictEqual(after['save.bin'], files['save.bin'], 'save.bin is back after the reload (from IndexedDB)');
    assert.deepStrictEqual(await game.evaluate(() => window.qmx.profile()), profile, 'same profile after the reload');
    if (game === page) {
      assert.strictEqual(profile.previousName, typedName, 'the typed name is the saved name');
      assert.ok(profile.highscores.some((e) => e.name === typedName), `the run is on the board under "${typedName}"`);
    }
  } else {
    skip('the profile survives a reload', 'no profile in this build');
  }
  await context.close();
}

async function jumpAndDuck(browser, url) {
  const context = await browser.newContext(PHONE);
  const dashLog = [];
  const page = await openGame(context, url + '?scene=Qmx_Game', dashLog);
  if ((await state(page)).scene !== 'Qmx_Game') {
    skip('jump-and-duck plays on the phone', 'no Qmx_Game scene in this build');
    await context.close();
    return;
  }
  step('jump-and-duck plays on the phone: waits for a tap, runs on, an obstacle ends it');
  const dash = () => page.evaluate(() => window.qmx.report().dash);
  await waitFor(page, () => (window.qmx.report().dash || {}).phase === 'waiting', null, 20000);
  await page.waitForTimeout(500);
  assert.strictEqual((await dash()).distance, 0, 'the world waits for the first tap');
  await page.touchscreen.tap(195, 600);
  await waitFor(page, () => (window.qmx.report().dash || {}).distance > 0, null, 20000);
  const d0 = (await dash()).distance;
  // A frame of this page can take over a second on a loaded machine's software renderer:
  // the world runs on if the distance grows at all, not within a set time.
  await waitFor(page, (d) => (window.qmx.report().dash || {}).distance > d, d0, 20000)
    .catch(() => assert.fail('the distance grows'));
  const stats = pictureStats(await shot(page, 'dash-390x844'));
  assert.ok(stats.colours >= 3 && stats.notBackground > 0.005, `jump-and-duck looks blank: ${JSON.stringify(stats)}`);
  // Left alone, the hero runs into an obstacle.
  await waitFor(page, () => window.qmx.report().dash.gameOver === true, null, 90000);
  const errors = dashLog.filter((l) => /pageerror|\[error\]|Aborted/.test(l));
  assert.deepStrictEqual(errors, [], 'no page errors in jump-and-duck');
  await context.close();
}

// Installable and offline: the manifest passes Chromium's checks, the service worker caches
// the whole build on the first visit, the page then loads with the network off, and a new
// build (a changed sw.js) replaces the cached one.
async function offline(browser, server) {
  const url = server.url;
  const context = await browser.newContext(PHONE);
  const swLog = [];
  const page = await openGame(context, url, swLog);
  const cdp = await context.newCDPSession(page);
  step('manifest: installable, our name, icons and theme colour');
  const m = await cdp.send('Page.getAppManifest');
  assert.deepStrictEqual(m.errors, [], 'the manifest parses');
  const manifest = JSON.parse(m.data);
  assert.strictEqual(manifest.name, 'Qmx Run');
  assert.ok(/^#[0-9a-f]{6}$/i.test(manifest.theme_color), 'a theme colour');
  for (const icon of manifest.icons) {
    const r = await page.evaluate(async (src) => { const res = await fetch(src); return { ok: res.ok, type: res.headers.get('content-type') }; }, icon.src);
    assert.ok(r.ok && r.type === 'image/png', `icon ${icon.src} is served`);
  }
  assert.ok(manifest.icons.some((i) => i.sizes === '512x512') && manifest.icons.some((i) => i.sizes === '192x192'), 'icons of 192 and 512 pixels');
  await waitFor(page, () => navigator.serviceWorker.controller !== null, null, 60000);
  const installErrors = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors.map((e) => e.errorId);
  // Playwright's contexts are private windows, where Chromium installs nothing whatever the page.
  assert.deepStrictEqual(installErrors.filter((e) => e !== 'in-incognito'), [], 'Chromium finds the page installable');

  step('service worker: the whole build is cached on the first visit');
  const cached = () => page.evaluate(async () => {
    const out = {};
    for (const k of await caches.keys()) {
      const c = await caches.open(k);
      out[k] = (await c.keys()).map((r) => new URL(r.url).pathname).sort();
    }
    return out;
  });
  const first = await cached();
  const names = Object.keys(first);
  assert.strictEqual(names.length, 1, `one cached build: ${names}`);
  for (const f of ['/', '/index.html', '/qmx.js', '/qmx.wasm', '/qmx.data', '/page-loader.js', '/manifest.webmanifest'])
    assert.ok(first[names[0]].includes(f), `${f} is in the offline copy`);

  step('offline: the page loads from the cache and the game runs');
  // The network off for the browser, and any request that still left it refused; the server's
  // own log shows that none reached it.
  await context.setOffline(true);
  await context.route('**/*', (route) => route.abort('internetdisconnected'));
  const servedBefore = server.requests.length;
  await page.reload();
  await page.waitForFunction(() => window.qmxFirstFrameTime, null, { timeout: 60000 });
  await waitFor(page, () => window.qmx.state().scene === 'Qmx_Main', null, 30000);
  await waitFor(page, (n) => window.qmx.state().frames > n, (await state(page)).frames + 5, 10000);
  // The menu's first control, or the terms notice a new install shows over it.
  await waitFor(page, () => window.qmx.control('Start') !== null || window.qmx.control('Accept') !== null, null, 10000);
  assert.deepStrictEqual(server.requests.slice(servedBefore), [], 'nothing was fetched from the server offline');
  const offlineShot = pictureStats(await shot(page, 'offline-menu-390x844'));
  assert.ok(offlineShot.colours >= 4 && offlineShot.notBackground > 0.02, `the offline menu looks blank: ${JSON.stringify(offlineShot)}`);
  await context.unroute('**/*');
  await context.setOffline(false);

  step('a new build served: the worker caches it whole, drops the old copy, and the page runs it offline');
  const sw = fs.readFileSync(path.join(buildDir, 'sw.js'), 'utf8');
  const m2 = /const BUILD = '([^']*)'/.exec(sw);
  assert.ok(m2, 'sw.js names its build');
  const next = `${m2[1]}-next`;
  server.overrides['/sw.js'] = sw.replace(m2[0], `const BUILD = '${next}'`);
  // The new build's page script says which build it is.
  server.overrides['/page-loader.js'] = fs.readFileSync(path.join(buildDir, 'page-loader.js'), 'utf8') +
    `\nwindow.qmxBuild = '${next}';\n`;
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
  await waitFor(page, (want) => caches.keys().then((k) => k.length === 1 && k[0] === want), `qmx-${next}`, 60000);
  // and the new worker has taken the page over (a reload in the middle of that may still be the old's)
  await waitFor(page, () => navigator.serviceWorker.getRegistration().then((r) => !r.installing && !r.waiting &&
    r.active && r.active.state === 'activated' && navigator.serviceWorker.controller === r.active), null, 60000);
  // The server goes on serving the new build, as after a real deployment: the browser checks the
  // worker again after navigations (late on a busy machine), and taking the old build back here
  // would have it install the old build again in the middle of the reload below.
  assert.strictEqual(await page.evaluate(() => window.qmxBuild), undefined, 'the page still runs the build it loaded');
  await context.setOffline(true);
  await context.route('**/*', (route) => route.abort('internetdisconnected'));
  const reloadFrom = server.requests.length;
  await page.reload();
  await page.waitForFunction(() => window.qmxFirstFrameTime, null, { timeout: 60000 });
  const ran = await page.evaluate(() => window.qmxBuild);
  if (ran !== next) {
    // What the browser asked of the server and what it keeps: enough to tell a worker checked
    // again from a copy half replaced.
    const kept = await page.evaluate(() => caches.keys());
    assert.fail(`after a reload the new build runs, from the cache: it ran ${ran}; caches ${JSON.stringify(kept)}; ` +
      `asked of the server since the reload ${JSON.stringify(server.requests.slice(reloadFrom))}`);
  }
  await waitFor(page, () => window.qmx.state().scene === 'Qmx_Main', null, 30000);
  await context.unroute('**/*');
  await context.setOffline(false);
  delete server.overrides['/sw.js'];
  delete server.overrides['/page-loader.js'];
  const errors = swLog.filter((l) => /pageerror|\[error\]|Aborted/.test(l));
  assert.deepStrictEqual(errors, [], 'no page errors offline');
  await context.close();
}

// The loadout as a phone shows it, on a profile with a second dinosaur and its accessories
// (written by the game's own writer, stored in the page's persistent folder): the dinosaur
// wears its accessory, and every control of the screen lies inside it.
// A save.bin (base64) made by the desktop qmx from a profile fixture, or null without one.
function storedProfile(fixture) {
  if (!qmxBin || !fs.existsSync(qmxBin)) return null;
  const tmp = fs.mkdtempSync(path.join(require('os').tmpdir(), 'qmx-web-profile-'));
  fs.writeFileSync(path.join(tmp, 'fixture.json'), JSON.stringify(fixture));
  require('child_process').execFileSync(qmxBin, ['profile', 'write', path.join(tmp, 'fixture.json'), '--data-dir', tmp]);
  const save = fs.readFileSync(path.join(tmp, 'save.bin')).toString('base64');
  fs.rmSync(tmp, { recursive: true, force: true });
  return save;
}

async function loadout(browser, url) {
  const save = storedProfile({
    characters: ['Redmond', 'Trixie'], usedCharacter: 1, themes: ['Day', 'Dusk'],
    characterAccessories: ['Trixie:Sunglasses'], consumables: [{ type: 1, count: 2 }],
    licenceAccepted: true, coins: 1000,
  });
  if (!save) {
    skip('loadout at 390x844', 'no desktop qmx to write its profile');
    return;
  }

  const context = await browser.newContext(PHONE);
  const page = await openGame(context, url, log);
  const features = (await state(page)).features;
  if (!(features.includes('render') && features.includes('ui') && features.includes('input'))) {
    skip('loadout at 390x844', 'no renderer, UI or input in this build');
    await context.close();
    return;
  }
  step('loadout at 390x844: a stored profile with Trixie and her sunglasses');
  await page.evaluate((b64) => window.qmx.putDataFile('save.bin', b64), save);
  await page.reload();
  await page.waitForFunction(() => window.qmxFirstFrameTime, null, { timeout: 60000 });
  await waitFor(page, () => window.qmx.state().scene === 'Qmx_Main');
  await tapControl(page, 'Start');
  await waitFor(page, () => window.qmx.control('Run!') !== null, null, 60000);
  const shown = Date.now();
  await tapControl(page, 'AccessoryNext');
  // The preview starts three quarters turned away and turns 45 degrees a second: about six and
  // a half seconds on it faces the camera, and so do the sunglasses.
  await page.waitForTimeout(Math.max(500, 6300 - (Date.now() - shown)));
  const rep = await page.evaluate(() => window.qmx.report());
  assert.strictEqual(rep.loadout.character, 'Trixie', JSON.stringify(rep.loadout));
  assert.strictEqual(rep.loadout.accessory, 'Sunglasses', JSON.stringify(rep.loadout));
  for (const name of ['Run!', 'Store', 'Missions', 'Best runs', 'Settings', 'CharacterPrev', 'CharacterNext',
    'AccessoryPrev', 'AccessoryNext', 'ThemePrev', 'ThemeNext', 'PowerupPrev', 'PowerupNext', 'Normal',
    'Seed of the week', 'Single life', '500 m']) {
    const c = await control(page, name);
    assert.ok(c && c.x > 0 && c.x < 390 && c.y > 0 && c.y < 844, `${name} is on the screen: ${JSON.stringify(c)}`);
  }
  const stats = pictureStats(await shot(page, 'loadout-390x844'));
  assert.ok(stats.colours >= 8 && stats.notBackground > 0.05, `loadout picture looks blank: ${JSON.stringify(stats)}`);
  step('store with touch: "Store", "Buy" in the magnet\'s row, "Close"');
  await storePurchase(page);
  await context.close();
}

async function desktop(browser, url) {
  step('desktop browser 1280x720: loads at 1x pixels');
  const context = await browser.newContext(DESKTOP);
  const page = await openGame(context, url, log);
  await waitFor(page, () => window.qmx.state().scene === 'Qmx_Main');
  const s = await state(page);
  assert.deepStrictEqual([s.width, s.height, s.dpiScale], [1280, 720, 1]);
  await shot(page, 'menu-1280x720');
  if (s.features.includes('input')) {
    step('desktop browser: the mouse drags as touch 0, the keyboard holds keys');
    await page.mouse.move(640, 360);
    await page.mouse.down();
    await waitFor(page, () => window.qmx.state().touches.length === 1, null, 5000);
    await page.mouse.move(700, 300);
    await waitFor(page, () => { const t = window.qmx.state().touches[0]; return t && t.id === 0 && Math.round(t.x) === 700 && Math.round(t.y) === 420; }, null, 5000);
    await page.mouse.up();
    await waitFor(page, () => window.qmx.state().touches.length === 0, null, 5000);
    await page.keyboard.down('ArrowLeft');
    await waitFor(page, () => window.qmx.state().keys.includes('left'), null, 5000);
    await page.keyboard.up('ArrowLeft');
    await waitFor(page, () => !window.qmx.state().keys.includes('left'), null, 5000);
  }
  await context.close();

  // The renderer's own sample scene, while the game's screens are still bare.
  const sample = await browser.newContext(DESKTOP);
  const sampleLog = [];
  const p = await openGame(sample, url + '?scene=Showcase', sampleLog);
  await p.waitForTimeout(300);
  if ((await state(p)).scene === 'Showcase' && (await state(p)).features.includes('render')) {
    step('a 3D scene is drawn with WebGL 2 (canvas not blank)');
    await p.waitForTimeout(500);
    const stats = pictureStats(await p.screenshot());
    assert.ok(stats.colours >= 8 && stats.notBackground > 0.05, `3D scene looks blank: ${JSON.stringify(stats)}`);
  } else {
    skip('a 3D scene is drawn with WebGL 2', 'no renderer or no Showcase scene');
  }
  await sample.close();
}

(async () => {
  for (const f of ['index.html', 'qmx.js', 'qmx.wasm', 'qmx.data'])
    assert.ok(fs.existsSync(path.join(buildDir, f)), `${f} missing in ${buildDir} (scripts/build-web)`);
  if (shotDir) fs.mkdirSync(shotDir, { recursive: true });
  const server = await serve(buildDir);
  const browser = await launch();
  try {
    await phone(browser, server.url);
    await jumpAndDuck(browser, server.url);
    await offline(browser, server);
    await loadout(browser, server.url);
    await desktop(browser, server.url);
    const errors = log.filter((l) => /pageerror|\[error\]|Aborted/.test(l));
    assert.deepStrictEqual(errors, [], 'no page errors and no [error] lines');
    console.log('web test: passed');
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((e) => {
  console.error('web test: FAILED: ' + (e && e.stack ? e.stack : e));
  console.error('--- page console (last 40 lines)\n' + log.slice(-40).join('\n'));
  process.exit(1);
});
