// Where the phone layout (the emulated phone's 390 x 844 CSS px screen) puts what the checks press and
// read, in CSS pixels, as the native game draws it with --test-android-layout at that size; pictures
// of the screen at one picture pixel per CSS pixel; and the finger.
'use strict';
const fs = require('node:fs');
const h = require('./harness');

const layout = {
  size: { width: 390, height: 844 },
  play: { x: 195, y: 470 },           // "Играть"
  statistics: { x: 195, y: 670 },     // "Статистика"
  finish: { x: 195, y: 387 },         // the HUD's "Завершить игру"
  collar: { x: 195, y: 632 },         // the back of Dunvel's collar, in a round
  caught: { x: 100, y: 70, width: 100, height: 22 },  // the figure of the HUD's "Поймано: N"
};

// The canvas at one picture pixel per CSS pixel, whatever the phone's pixel ratio.
async function shot(browser, file) {
  const clip = await h.canvasRect(browser);
  const { data } = await browser.client.Page.captureScreenshot({ format: 'png', clip: { ...clip, scale: 1 / browser.dpr } });
  const bytes = Buffer.from(data, 'base64');
  if (file) fs.writeFileSync(file, bytes);
  return require('pngjs').PNG.sync.read(bytes);
}

async function tap(browser, x, y) {
  await h.touch(browser, 'touchStart', [{ x, y }]);
  await h.sleep(80);
  await h.touch(browser, 'touchEnd', []);
}

// A patch of each screen that only it paints so: the white Play button, the HUD's red finish button.
const MARKS = [
  { screen: 'menu', rect: { x: 40, y: 445, width: 80, height: 12 }, colour: [255, 255, 255], within: 16 },
  { screen: 'round', rect: { x: 40, y: 372, width: 60, height: 22 }, colour: [141, 59, 64], within: 24 },
];
// `dy`: the HUD moved down that far (under a cut-out).
function screenOf(img, { dy = 0 } = {}) {
  for (const m of MARKS) {
    const c = h.meanColour(img, m.screen === 'round' ? { ...m.rect, y: m.rect.y + dy } : m.rect);
    if (c.every((v, k) => Math.abs(v - m.colour[k]) <= m.within)) return m.screen;
  }
  return null;
}

async function waitScreen(browser, screen, timeoutMs, { dy = 0 } = {}) {
  let seen = null;
  return h.until(`the phone's ${screen} screen`, timeoutMs, async () => {
    seen = screenOf(await shot(browser), { dy });
    return seen === screen ? seen : null;
  }, 150);
}

// One finger on the collar, then swept from side to side and pulled down, the collar open, for `ms`
// (or until `stop()` says so); `step()` runs after each move. The finger stays down.
async function sweepCollar(browser, ms, { step = async () => {}, stop = () => false } = {}) {
  const { x, y } = layout.collar;
  await h.touch(browser, 'touchStart', [{ x, y }]);
  const t0 = Date.now();
  let last = { x, y };
  while (Date.now() - t0 < ms && !stop()) {
    const phase = 2 * Math.PI * 0.6 * (Date.now() - t0) / 1000;
    last = { x: x - 120 * Math.sin(phase), y: y + 90 + 30 * Math.cos(phase) };
    await h.touch(browser, 'touchMove', [last]);
    await step();
    await h.sleep(16);
  }
  return last;
}

module.exports = { ...layout, shot, tap, screenOf, waitScreen, sweepCollar };
