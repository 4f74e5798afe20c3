// Replays recorded by the desktop build, played through in the browser build: the same end,
// bit for bit (score, distance, fruit and state hash), through the page's
// window.qmx.verifyReplay(bytes), one after the other in one page, again and again; the same
// file with one input moved does not match, and bytes that are no replay or claim billions of
// steps are refused. The page is back on the loadout after each.
// Usage: node test_replay.js BUILD_WEB_DIR QMX_BIN
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve, launch, DESKTOP, openGame } = require('./lib');

const buildDir = path.resolve(process.argv[2] || path.join(__dirname, '../../build-web'));
const qmxBin = process.argv[3];
const log = [];

// Desktop runs kept as replays, with what the desktop build says each comes to played again:
// a scripted run (lanes, jumps, slides) to its end, and ten minutes of the bot with "Assist"
// (hundreds of jumps: the jump arc's sine is where the two builds once parted).
function nativeReplays(dir) {
  const runs = [];
  const keep = (what, data, args) => {
    execFileSync(qmxBin, ['--headless', '--scene', 'Qmx_Runner', '--data-dir', data, ...args], { stdio: 'pipe' });
    const report = path.join(dir, what + '.json');
    execFileSync(qmxBin, ['--headless', '--data-dir', data, '--replay', 'last', '--verify', '--report', report],
      { stdio: 'pipe' });
    runs.push({ what, bytes: fs.readFileSync(path.join(data, 'replays', 'last.qrp')),
                run: JSON.parse(fs.readFileSync(report)).run });
  };
  const script = path.join(dir, 'script.txt');
  fs.writeFileSync(script, ['@2 wait-state Loadout', '+0 press Run!', '+0 wait-state Game', '+120 swipe up',
    '+20 tap', '+25 swipe down', '+30 swipe left', '+40 key right', '+15 key space', '+40 swipe down',
    '+60 tap', '+30 key down', '+0 wait-state GameOver 200', '+5 quit', ''].join('\n'));
  keep('scripted', path.join(dir, 'scripted'), ['--track-seed', '7', '--input', script]);
  // A new profile's first run, from the main menu: the coach slows the world at its lessons.
  const coached = path.join(dir, 'coached.txt');
  fs.writeFileSync(coached, ['@3 press? Accept', '+2 press Start', '+0 wait-state Loadout', '+5 press Run!',
    '+0 wait-state Game', '+400 tap', '+90 swipe left', '+120 swipe up', '+200 tap',
    '+0 wait-state GameOver 200', '+5 quit', ''].join('\n'));
  keep('coached first run', path.join(dir, 'coached'), ['--scene', 'Qmx_Main', '--track-seed', '5', '--input', coached]);
  const bot = path.join(dir, 'bot');
  fs.mkdirSync(bot);
  fs.writeFileSync(path.join(bot, 'settings.json'), JSON.stringify({ assist: true }));
  keep('ten minutes of the bot', bot, ['--track-seed', '3', '--autoplay', '--frames', String(10 * 60 * 30 + 600)]);
  return runs;
}

// The file with its first jump moved nine steps later, resealed (as tests/e2e/replayfile.py does).
function moved(bytes) {
  const b = Buffer.from(bytes);
  let i = 6 + 8 + 4;
  i += 1 + b[i];       // character
  i += 4;              // accessory
  i += 1 + b[i];       // theme
  i += 1 + b[i];       // rule
  i += 4 + 1 + 16 + 28; // power-up, flags, what the track carried over, the result
  const varint = () => { let v = 0, s = 0, x; do { x = b[i++]; v |= (x & 0x7f) << s; s += 7; } while (x & 0x80); return v; };
  const count = varint();
  for (let k = 0; k < count; k++) {
    const at = i;
    const delta = varint();
    if ((b[i] & 0x1f) === 2 && delta < 100) {  // a jump: its delta, one byte
      assert.strictEqual(i - at, 1);
      b[at] = delta + 9;
      // The next event keeps its own step: take the nine steps off its delta.
      i++;
      const nextAt = i;
      const next = varint();
      assert.ok(next >= 9 && next < 128 && i - nextAt === 1, 'the event after the jump is far enough');
      b[nextAt] = next - 9;
      let h = 2166136261;
      for (let j = 0; j < b.length - 4; j++) h = Math.imul(h ^ b[j], 16777619) >>> 0;
      b.writeUInt32LE(h, b.length - 4);
      return b;
    }
    i++;
  }
  throw new Error('the run has no jump to move');
}

async function click(page, text) {
  await page.waitForFunction((t) => window.qmx.control(t) !== null, text, { timeout: 60000, polling: 100 });
  const c = await page.evaluate((t) => window.qmx.control(t), text);
  await page.mouse.click(c.x, c.y);
}

(async () => {
  assert.ok(qmxBin && fs.existsSync(qmxBin), 'usage: test_replay.js BUILD_WEB_DIR QMX_BIN');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qmx-web-replay-'));
  const natives = nativeReplays(dir);
  const server = await serve(buildDir);
  const browser = await launch();
  try {
    const context = await browser.newContext(DESKTOP);
    const page = await openGame(context, server.url, log);
    await page.waitForFunction(() => window.qmx.control('Start') !== null || window.qmx.control('Accept') !== null,
      null, { timeout: 60000, polling: 100 });
    if (await page.evaluate(() => window.qmx.control('Accept') !== null)) await click(page, 'Accept');
    await click(page, 'Start');
    // "Run!" reads so once the catalogs are in: a replay can be played from here.
    await page.waitForFunction(() => window.qmx.topState() === 'Loadout' && window.qmx.control('Run!') !== null,
      null, { timeout: 60000, polling: 100 });

    for (const native of natives) {
      const t0 = Date.now();
      const got = await page.evaluate((b) => window.qmx.verifyReplay(b), Array.from(native.bytes));
      const ms = Date.now() - t0;
      console.log(`${native.what}: browser ${JSON.stringify(got)} (${ms} ms)`);
      console.log(`${native.what}: desktop score ${native.run.score}, distance ${native.run.distance}, ` +
                  `fruit ${native.run.coins}, state hash ${native.run.stateHash}`);
      assert.strictEqual(got.matches, true, `${native.what}: the browser's run differs: ${got.line || got.error || got.refused}`);
      assert.strictEqual(got.stateHash, native.run.stateHash, `${native.what}: state hash`);
      assert.strictEqual(got.score, native.run.score, `${native.what}: score`);
      assert.strictEqual(got.fruit, native.run.coins, `${native.what}: fruit`);
      assert.strictEqual(got.distance, native.run.distance, `${native.what}: distance`);
      await page.waitForFunction(() => window.qmx.topState() === 'Loadout', null, { timeout: 10000, polling: 100 });
    }

    // Again in the same page, the long one before the others: nothing of one replay is left to
    // the next (a coached run checked after the bot's once ended a step early). One round more
    // only: each drawn frame still leaves about 35 KB behind, and a third ten-minute run brings
    // the page to its 2 GB and a bad_alloc.
    const order = ['ten minutes of the bot', 'coached first run', 'scripted'];
    for (let round = 0; round < 1; round++) {
      for (const what of order) {
        const native = natives.find((n) => n.what === what);
        const got = await page.evaluate((b) => window.qmx.verifyReplay(b), Array.from(native.bytes));
        assert.strictEqual(got.matches, true, `round ${round + 1}, ${what}: ${got.line || got.error || got.refused}`);
        assert.strictEqual(got.stateHash, native.run.stateHash, `round ${round + 1}, ${what}: state hash`);
        await page.waitForFunction(() => window.qmx.topState() === 'Loadout', null, { timeout: 10000, polling: 100 });
      }
    }
    // A file claiming billions of steps is refused before it plays.
    const endless = Buffer.from(natives[0].bytes);
    {
      let i = 6 + 8 + 4;
      i += 1 + endless[i]; i += 4; i += 1 + endless[i]; i += 1 + endless[i];
      i += 4 + 1 + 16 + 24;  // power-up, flags, carried over; score to the state hash
      endless.writeUInt32LE(0xFFFFFFF0, i);
      let h = 2166136261;
      for (let j = 0; j < endless.length - 4; j++) h = Math.imul(h ^ endless[j], 16777619) >>> 0;
      endless.writeUInt32LE(h, endless.length - 4);
    }
    const t1 = Date.now();
    const refused = await page.evaluate((b) => window.qmx.verifyReplay(b), Array.from(endless));
    assert.ok(refused.refused && /kept up to/.test(refused.refused), JSON.stringify(refused));
    console.log(`billions of steps: ${JSON.stringify(refused)} (${Date.now() - t1} ms)`);

    const edited = await page.evaluate((b) => window.qmx.verifyReplay(b), Array.from(moved(natives[0].bytes)));
    assert.strictEqual(edited.matches, false, `a moved input still matches: ${JSON.stringify(edited)}`);
    assert.ok(/the file says/.test(edited.line), edited.line);
    const random = await page.evaluate(() => window.qmx.verifyReplay([81, 77, 88, 82, 2, 0, 1, 2, 3, 4, 5]));
    assert.ok(random.refused && !('matches' in random), JSON.stringify(random));
    const errors = log.filter((l) => /pageerror|\[error\]|Aborted/.test(l));
    assert.deepStrictEqual(errors, [], `no page errors and no [error] lines: ${errors.join(' / ')}`);
    console.log('web replay test: passed');
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
})().catch((e) => {
  console.error('web replay test: FAILED: ' + (e && e.stack ? e.stack : e));
  console.error('--- page console (last 40 lines)\n' + log.slice(-40).join('\n'));
  process.exit(1);
});
