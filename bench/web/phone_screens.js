// Pictures of the game on the emulated phone (390 x 844 CSS px at a pixel ratio of 3, touch), to look
// at: the menu, a round with its HUD, the collar held open, the statistics dialog and the result
// screen, upright, then the same turned to landscape (the whole page, its black bars too).
//   node bench/web/phone_screens.js OUT_DIR
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const h = require('../../tests/web/harness');
const P = require('../../tests/web/phone_layout');

async function page(browser, file) {
  const { data } = await browser.client.Page.captureScreenshot({ format: 'png', clip: {
    x: 0, y: 0, width: browser.width, height: browser.height, scale: 1 / browser.dpr } });
  fs.writeFileSync(file, Buffer.from(data, 'base64'));
}

async function turn(browser, landscape) {
  const [width, height] = landscape ? [844, 390] : [390, 844];
  Object.assign(browser, { width, height });
  await browser.client.Emulation.setDeviceMetricsOverride({ width, height, deviceScaleFactor: 3, mobile: true,
    screenOrientation: { type: landscape ? 'landscapePrimary' : 'portraitPrimary', angle: landscape ? 90 : 0 } });
  await h.sleep(800);
}

async function tour(browser, out, tag) {
  const shot = (name) => page(browser, path.join(out, `${tag}_${name}.png`));
  const at = async (p) => {  // a point of the upright layout, wherever the canvas now sits
    const r = await h.canvasRect(browser);
    return { x: p.x * r.width / 390, y: p.y * r.height / 844 };
  };
  const tap = async (p) => { const q = await at(p); await P.tap(browser, q.x, q.y); };
  await shot('menu');
  await tap(P.statistics); await h.sleep(1500); await shot('statistics');
  await h.evaluate(browser, 'history.back()'); await h.sleep(1200);
  await tap(P.play); await h.sleep(2500); await shot('round');
  const c = await at(P.collar);
  await h.touch(browser, 'touchStart', [c]);
  for (let i = 0; i < 30; ++i) { await h.touch(browser, 'touchMove', [{ x: c.x - 2 * i, y: c.y + 4 * i }]); await h.sleep(16); }
  await h.sleep(200); await shot('collar_open');
  await h.touch(browser, 'touchEnd', []);
  await tap(P.finish); await h.sleep(7000); await shot('result');  // a caught grenade's clip plays first
}

(async () => {
  const out = path.resolve(process.argv[2] || 'phone_screens');
  fs.mkdirSync(out, { recursive: true });
  const server = await h.serveGame();
  const browser = await h.launch(path.join(out, 'profile'), { phone: true });
  try {
    await h.navigate(browser, h.gameUrl(server));
    await h.waitRest(browser, 90000);
    await tour(browser, out, 'portrait');
    await h.navigate(browser, h.gameUrl(server));
    await h.waitRest(browser, 90000);
    await turn(browser, true);
    await tour(browser, out, 'landscape');
  } finally {
    await h.close(browser);
    await server.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
