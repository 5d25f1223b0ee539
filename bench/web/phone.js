// The game on the emulated phone (390 x 844 CSS px at a pixel ratio of 3, touch), measured:
//  - a round's frames per second with the collar swept open by a finger, against the native game's
//    phone layout in a window of the same pixels, the phone's 1170 x 2532 (bench_round with
//    MERVAK_BENCH_PHONE=1170x2532; needs a $DISPLAY that large, e.g. Xvfb -screen 0 1400x2700x24),
//    both on the software renderer;
//  - the time from navigation to the first menu frame on a first visit, and on a start from the
//    installed copy (the service worker's, with the server stopped).
//   node bench/web/phone.js [BENCH_ROUND_BINARY]
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('../../tests/web/harness');
const P = require('../../tests/web/phone_layout');

async function phoneFps(browser, url, { warmMs = 1500, seconds = 5 } = {}) {
  await h.navigate(browser, url);
  await h.waitRest(browser, 120000);
  await P.tap(browser, P.play.x, P.play.y);
  await P.waitScreen(browser, 'round', 20000);
  const { x, y } = P.collar;
  await h.touch(browser, 'touchStart', [{ x, y }]);
  const t0 = Date.now();
  let f0 = null; let s0 = 0;
  for (;;) {
    const t = Date.now() - t0;
    if (f0 === null && t >= warmMs) { f0 = (await h.report(browser)).frames; s0 = performance.now(); }
    if (t >= warmMs + seconds * 1000) break;
    const phase = 2 * Math.PI * t / 1000;
    await h.touch(browser, 'touchMove', [{ x: x - 120 * Math.sin(phase), y: y + 90 + 30 * Math.cos(phase) }]);
    await h.sleep(16);
  }
  const fps = ((await h.report(browser)).frames - f0) / ((performance.now() - s0) / 1000);
  await h.touch(browser, 'touchEnd', []);
  return fps;
}

function nativeFps(benchRound, scratch) {
  const file = path.join(scratch, 'bench_round.json');
  execFileSync(benchRound, ['--benchmark_filter=BM_RoundFromTheMenu/0', `--benchmark_out=${file}`, '--benchmark_out_format=json'],
    { cwd: h.PROJECT, env: { ...process.env, MERVAK_BENCH_PHONE: '1170x2532' }, timeout: 180000, stdio: 'ignore' });
  return JSON.parse(fs.readFileSync(file, 'utf8')).benchmarks.find((b) => b.name.startsWith('BM_RoundFromTheMenu/0')).fps;
}

// performance.now() at the first frame: milliseconds from the navigation's start.
async function firstFrame(browser, url) {
  await h.navigate(browser, url);
  return (await h.waitReport(browser, 'the first frame', 120000, (x) => x.firstFrameMs > 0)).firstFrameMs;
}

(async () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'mervak_phone_bench_'));
  const site = path.join(scratch, 'site');
  fs.cpSync(process.env.MERVAK_WEB_DIR || path.join(h.PROJECT, 'build', 'web'), site, { recursive: true });
  let server = await h.serveFolder(site);
  const browser = await h.launch(path.join(scratch, 'profile'), { phone: true });
  try {
    const first = await firstFrame(browser, server.url);
    await h.until('the build kept', 60000, () => h.evaluate(browser, `(async () => !!navigator.serviceWorker.controller &&
      (await caches.keys()).length === 1)()`), 200);
    await h.waitRest(browser, 60000);
    const url = server.url;
    await server.close(); server = null;
    const installed = [];
    for (let i = 0; i < 3; ++i) { await h.navigate(browser, 'about:blank'); installed.push(await firstFrame(browser, url)); }
    console.log(`first menu frame: first visit ${first.toFixed(0)} ms; installed copy, offline: ${installed.map((v) => v.toFixed(0)).join(', ')} ms`);
    server = await h.serveFolder(site);
    const fps = await phoneFps(browser, server.url);
    console.log(`round on the emulated phone: ${fps.toFixed(1)} fps`);
    if (process.argv[2]) {
      const native = nativeFps(process.argv[2], scratch);
      console.log(`native phone layout at 1170x2532: ${native.toFixed(1)} fps; ratio ${(fps / native).toFixed(2)}`);
    }
  } finally {
    await h.close(browser);
    if (server) await server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
})().catch((e) => { console.error(e); process.exit(1); });
