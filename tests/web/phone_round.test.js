// A round on the emulated touch phone: a finger on the collar opens it and what lands in it is
// counted (the game writes it to its progress file); the page hidden is the phone sent away.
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
// The catch counters in the progress file the game has written (in the page's memory); {} while there is none.
const countsWritten = async (browser) => {
  const text = await h.evaluate(browser, `(() => {
    try { return Module.FS.readFile('${SAVES}/progress.json', { encoding: 'utf8' }); } catch { return null; } })()`);
  return text ? JSON.parse(text).counts || {} : {};
};
const sum = (counts) => Object.values(counts).reduce((s, v) => s + (Number(v) || 0), 0);

// The collar's part of the round: held open by one finger, kept open through a second finger, let go
// off the bottom of the screen, then held open until something is caught. A grenade the opening
// seconds happen to drop into the collar ends the round before its checks are done (a trap drops one
// right above a cap): then the round says nothing, and a fresh page plays another (`null`).
async function collarRound(browser, scratch) {
  await h.navigate(browser, h.gameUrl(server));
  await h.waitRest(browser, 90000);
  await P.tap(browser, P.play.x, P.play.y);
  await P.waitScreen(browser, 'round', 20000);
  const start = await countsWritten(browser);
  const grenadeCaught = async () => ((await countsWritten(browser)).grenade || 0) > (start.grenade || 0);
  // At once, before the first litter comes down to the collar: a trap, a cap with a grenade right
  // above it, would end the round before its checks are done.
  const collarArea = { x: 120, y: 690, width: 150, height: 60 };
  const far = (a, b) => Math.max(...a.map((v, k) => Math.abs(v - b[k])));
  // The litter falls past the collar: the closed collar's colour is the middle one of three pictures,
  // and the let-go is seen in any picture of the next three seconds.
  const looks = [];
  for (let i = 0; i < 3; ++i, await h.sleep(250)) looks.push(h.meanColour(await P.shot(browser), collarArea));
  const closed = looks[0].map((_, k) => looks.map((c) => c[k]).sort((a, b) => a - b)[1]);
  // One finger pulls the collar straight back and holds it open, in one lane so that it catches
  // little; a second finger comes and goes and changes nothing...
  const last = { x: P.collar.x, y: P.collar.y + 120 };
  await h.touch(browser, 'touchStart', [P.collar]);
  for (let i = 1; i <= 4; ++i, await h.sleep(16)) await h.touch(browser, 'touchMove', [{ x: last.x, y: P.collar.y + 30 * i }]);
  await h.sleep(300);
  const open = h.meanColour(await P.shot(browser, path.join(scratch, 'collar_open.png')), collarArea);
  await h.touch(browser, 'touchStart', [{ ...last, id: 0 }, { x: 60, y: 500, id: 1 }]);
  await h.sleep(100);
  await h.touch(browser, 'touchEnd', [{ x: 60, y: 500, id: 1 }]);
  await h.sleep(300);
  const held = h.meanColour(await P.shot(browser), collarArea);
  // ...until the first is dragged off the bottom of the screen and lifted there.
  await h.touch(browser, 'touchMove', [{ x: 195, y: 900, id: 0 }]);
  await h.touch(browser, 'touchEnd', [{ x: 195, y: 900, id: 0 }]);
  await h.sleep(500);  // the collar springs back
  let after = null;
  for (const end = Date.now() + 3000; Date.now() < end && !(after && far(after, closed) < 10); await h.sleep(150)) {
    after = h.meanColour(await P.shot(browser, path.join(scratch, 'collar_let_go.png')), collarArea);
  }
  if (await grenadeCaught()) {
    console.log(`a grenade was caught before the collar's checks were done (${JSON.stringify(await countsWritten(browser))}): another round`);
    return null;
  }
  assert.ok(far(open, closed) > 30, `the collar held by the finger is not open (${open}; closed: ${closed})`);
  assert.ok(far(held, closed) > 30, `a second finger let the collar go (${held})`);
  assert.ok(far(after, closed) < 10, `the collar stayed open after the finger was lifted (${after}; closed: ${closed})`);

  // Held open long enough, it catches: whatever was caught since the round began counts, the
  // opening seconds' catches too.
  let caught = false;
  let polls = 0;
  await P.sweepCollar(browser, 60000, {
    step: async () => { if (++polls % 10 === 0) caught = sum(await countsWritten(browser)) > sum(start); },
    stop: () => caught,
  });
  await h.touch(browser, 'touchEnd', []);
  if (!caught) caught = sum(await countsWritten(browser)) > sum(start);
  const img = await P.shot(browser, path.join(scratch, 'collar_swept.png'));
  assert.ok(caught, `a minute of the collar held open caught nothing (counters at the round's start: `
    + `${JSON.stringify(start)}, now: ${JSON.stringify(await countsWritten(browser))}; screen: ${P.screenOf(img)})`);
  return true;
}

test('a finger dragged from the collar opens it and a catch is counted', { timeout: 400000 }, async () => {
  const browser = await h.launch(path.join(scratch, 'profile'), { phone: true });
  try {
    let played = null;
    for (let round = 1; round <= 3 && !played; ++round) played = await collarRound(browser, scratch);
    assert.ok(played, 'three rounds in a row caught a grenade before the collar was let go');
  } finally {
    await h.close(browser);
  }
});

// The pause button's lit pixels: two bars while the round runs, a play sign once it waits.
const pauseSign = async (browser) => {
  const img = await P.shot(browser);
  const { x, y, width, height } = P.pause;
  let lit = '';
  for (let j = y; j < y + height; ++j) {
    for (let i = x; i < x + width; ++i) lit += img.data[4 * (j * img.width + i)] > 200 ? '1' : '0';
  }
  return lit;
};

test('the page hidden pauses the round as a phone sent away does; shown again it waits for the player', { timeout: 200000 }, async () => {
  const browser = await h.launch(path.join(scratch, 'profile_hide'), { phone: true });
  try {
    // The page keeps its focus throughout: only its being hidden can pause the round.
    await browser.client.Emulation.setFocusEmulationEnabled({ enabled: true });
    await h.navigate(browser, h.gameUrl(server));
    await h.waitRest(browser, 90000);
    await P.tap(browser, P.play.x, P.play.y);
    await P.waitScreen(browser, 'round', 20000);
    await h.sleep(1500);
    const running = await pauseSign(browser);
    // The page hidden and shown again as the browser says it to the page, the focus kept: a real
    // hidden tab also loses its focus, which pauses the round by itself.
    const setHidden = (hidden) => h.evaluate(browser, `(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => ${hidden} });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => '${hidden ? 'hidden' : 'visible'}' });
      document.dispatchEvent(new Event('visibilitychange'));
    })()`);
    await setHidden(true);
    await h.sleep(500);
    await setHidden(false);
    await h.sleep(1000);
    await P.shot(browser, path.join(scratch, 'after_hidden.png'));
    assert.notStrictEqual(await pauseSign(browser), running, 'the round went on after the page was hidden');
  } finally {
    await h.close(browser);
  }
});
