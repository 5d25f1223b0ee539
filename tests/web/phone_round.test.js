// A round on the emulated touch phone: a finger on the collar opens it and what lands in it is
// counted (the game writes it to its progress file).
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
// Catches in the progress file the game has written (in the page's memory); -1 while there is none.
const catchesOf = (text) => {
  if (!text) return -1;
  const counts = JSON.parse(text).counts || {};
  return Object.values(counts).reduce((s, v) => s + (Number(v) || 0), 0);
};
const written = async (browser) => catchesOf(await h.evaluate(browser, `(() => {
  try { return Module.FS.readFile('${SAVES}/progress.json', { encoding: 'utf8' }); } catch { return null; } })()`));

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
