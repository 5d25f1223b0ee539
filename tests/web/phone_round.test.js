// A round on the emulated touch phone: a finger on the collar opens it and what lands in it is
// counted; hidden with a catch still waiting to be saved, the page writes it before it goes.
'use strict';
const assert = require('node:assert');
const path = require('node:path');
const { test, before, after } = require('node:test');
const h = require('./harness');
const P = require('./phone_layout');

let server;
let scratch;
before(async () => { scratch = h.scratchDir('phone_round'); server = await h.serveGame(); });
after(async () => { if (server) await server.close(); });

const SAVES = '/home/web_user/.local/share/mervak';
// Catches in the progress file the game has written (in the page's memory), and in the copy the
// browser has stored (IndexedDB); -1 where there is none yet.
const catchesOf = (text) => {
  if (!text) return -1;
  const counts = JSON.parse(text).counts || {};
  return Object.values(counts).reduce((s, v) => s + (Number(v) || 0), 0);
};
const written = async (browser) => catchesOf(await h.evaluate(browser, `(() => {
  try { return Module.FS.readFile('${SAVES}/progress.json', { encoding: 'utf8' }); } catch { return null; } })()`));
const stored = async (browser) => catchesOf(await h.evaluate(browser, `new Promise((resolve) => {
  const open = indexedDB.open('${SAVES}');
  open.onerror = () => resolve(null);
  open.onsuccess = () => {
    const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('${SAVES}/progress.json');
    get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
    get.onerror = () => resolve(null);
  };
})`));

test('a finger dragged from the collar opens it and a catch is counted', { timeout: 200000 }, async () => {
  const browser = await h.launch(path.join(scratch, 'profile'), { phone: true });
  try {
    await h.navigate(browser, h.gameUrl(server));
    await h.waitRest(browser, 90000);
    await P.tap(browser, P.play.x, P.play.y);
    await P.waitScreen(browser, 'round', 20000);
    const before = await written(browser);
    let caught = false;
    let polls = 0;
    await P.sweepCollar(browser, 60000, {
      step: async () => { if (++polls % 10 === 0) caught = (await written(browser)) > Math.max(0, before); },
      stop: () => caught,
    });
    await P.shot(browser, path.join(scratch, 'collar_open.png'));
    // A second finger elsewhere changes nothing; the first lifted below the canvas lets go.
    await h.touch(browser, 'touchStart', [{ x: 195, y: 720 }, { x: 60, y: 500, id: 1 }]);
    await h.touch(browser, 'touchEnd', [{ x: 195, y: 720 }]);
    await h.touch(browser, 'touchMove', [{ x: 195, y: 900 }]);
    await h.touch(browser, 'touchEnd', []);
    assert.ok(caught, `a minute of the collar held open caught nothing (catches written: ${await written(browser)})`);
  } finally {
    await h.close(browser);
  }
});

// The page's frames held back: each step draws exactly one, so a catch can be seen on screen before
// the frame after it has written it.
const HOLD_FRAMES = `(() => {
  window.__held = [];
  window.requestAnimationFrame = (f) => { window.__held.push(f); return window.__held.length; };
})()`;
const STEP_FRAME = `(() => { const f = window.__held.splice(0); f.forEach((cb) => cb(performance.now())); return f.length; })()`;

test('the page hidden writes the catch still waiting to be saved', { timeout: 200000 }, async () => {
  const browser = await h.launch(path.join(scratch, 'profile_hide'), { phone: true });
  try {
    await h.navigate(browser, h.gameUrl(server));
    await h.waitRest(browser, 90000);
    await P.tap(browser, P.play.x, P.play.y);
    await P.waitScreen(browser, 'round', 20000);
    await h.evaluate(browser, HOLD_FRAMES);
    const label = async () => h.meanColour(await P.shot(browser), P.caught).join(',');
    let shown = await label();
    const catches = Math.max(0, await written(browser));
    let seen = false;
    const end = Date.now() + 90000;
    const { x, y } = P.collar;
    await h.touch(browser, 'touchStart', [{ x, y }]);
    for (let i = 0; !seen && Date.now() < end; ++i) {
      const phase = 2 * Math.PI * i / 40;
      await h.touch(browser, 'touchMove', [{ x: x - 120 * Math.sin(phase), y: y + 90 + 30 * Math.cos(phase) }]);
      await h.evaluate(browser, STEP_FRAME);
      const now = await label();
      if (now !== shown) { seen = true; shown = now; }
    }
    assert.ok(seen, 'no catch was counted on screen in 90 s of held-open collar');
    assert.strictEqual(await written(browser), catches, 'the catch was written before the next frame (nothing waits)');

    // Another tab in front hides the page, as the phone's home screen does.
    const { targetId } = await browser.client.Target.createTarget({ url: 'about:blank' });
    await h.until('the waiting catch to be stored', 10000, async () => (await stored(browser)) > catches, 100);
    assert.ok((await written(browser)) > catches);
    await browser.client.Target.closeTarget({ targetId });
  } finally {
    await h.close(browser);
  }
});
