// Where the phone layout (its 540-unit view on the emulated phone's 390 x 844 CSS px screen) puts what the checks press and
// read, in CSS pixels, as the native game draws it with --test-android-layout at that size; pictures
// of the screen at one picture pixel per CSS pixel; and the finger.
'use strict';
const fs = require('node:fs');
const h = require('./harness');

const layout = {
  size: { width: 390, height: 844 },
  play: { x: 195, y: 457 },           // "Играть"
  statistics: { x: 195, y: 600 },     // "Статистика"
  finish: { x: 195, y: 264 },         // the HUD's "Завершить игру"
  pause: { x: 312, y: 20, width: 20, height: 18 },  // the HUD's pause button (a play sign while paused)
  collar: { x: 195, y: 688 },         // the back of Dunvel's collar, in a round
  caught: { x: 70, y: 50, width: 100, height: 16 },  // the figure of the HUD's "Поймано: N"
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
  { screen: 'menu', rect: { x: 55, y: 440, width: 80, height: 10 }, colour: [255, 255, 255], within: 16 },
  { screen: 'round', rect: { x: 30, y: 256, width: 60, height: 16 }, colour: [141, 59, 64], within: 24 },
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
