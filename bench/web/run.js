// The browser build's figures, in one run side by side with their references: the download by part,
// navigation to the first menu frame against the floor page (cold and warm), the processor time at
// rest in the menu, and a round's frame rate against the native game's.
//   node bench/web/run.js [--runs=N] [--json=FILE] [--only=startup]   (scripts/web_bench.sh sets it up)
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('../../tests/web/harness');
const { filesByPart, wireBytes } = require('./download');
const startup = require('./startup');
const { atRest } = require('./rest_cpu');
const { browserFps, nativeFps } = require('./round_fps');

const arg = (name, dflt) => (process.argv.find((a) => a.startsWith(`--${name}=`)) || '').split('=')[1] || dflt;
const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;

function printStartup(startup, runs) {
  for (const cache of ['cold', 'warm']) {
    const s = startup[cache];
    console.log(`first menu frame, ${cache}: game ${s.game.toFixed(0)} ms, floor ${s.floor.toFixed(0)} ms, ratio ${s.ratio.toFixed(2)} (goal <= 2.0; median of ${runs})`);
  }
}

async function main() {
  const runs = Number(arg('runs', 5));
  const only = arg('only');  // --only=startup: the first frame alone
  const webDir = path.resolve(process.env.MERVAK_WEB_DIR || path.join(h.PROJECT, 'build', 'web'));
  const benchRound = process.env.MERVAK_BENCH_ROUND || path.join(h.PROJECT, 'build', 'release', 'bench', 'bench_round');
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'mervak_web_bench.'));
  const game = await h.serveGame();
  const floor = await h.serveFolder(path.join(__dirname, 'floor'));
  const result = { webDir };
  let browser;
  try {
    // Download, then the first frame (a fresh browser for each cold load).
    result.files = filesByPart(webDir);
    if (only === 'startup') {
      result.startup = await startup.measure(scratch, game.url, floor.url, runs);
      printStartup(result.startup, runs);
      return;
    }
    browser = await h.launch(path.join(scratch, 'profile'));
    result.wire = await wireBytes(browser, game.url,
      () => h.waitReport(browser, 'the first frame', 120000, (r) => r.firstFrameMs > 0));
    result.startup = await startup.measure(scratch, game.url, floor.url, runs);
    result.rest = {
      game: await atRest(browser, game.url, { ready: () => h.waitRest(browser, 60000) }),
      floor: await atRest(browser, floor.url, { ready: () => h.waitRest(browser, 60000) }),
    };
    await h.close(browser);
    // The frame rate as a player's browser gives it, at most the display's 60 Hz (the native benchmark
    // draws unthrottled). Lifting the cap (--disable-frame-rate-limit) is no measure: the page is then
    // called far more often than its frames reach the screen.
    browser = await h.launch(path.join(scratch, 'profile_fps'));
    const web = await browserFps(browser, game.url);
    await h.close(browser);
    browser = null;
    const native = nativeFps(benchRound, scratch);
    // Both at most the display's rate: what a player of either sees on a 60 Hz screen.
    result.fps = { web: web.fps, cores: web.cores, native, ratio: web.fps / native, ratioAt60: web.fps / Math.min(native, 60) };
  } finally {
    if (browser) await h.close(browser);
    await game.close();
    await floor.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }

  const f = result.files;
  const total = (k) => Object.values(f).reduce((s, p) => s + p[k], 0);
  const wireTotal = Object.values(result.wire).reduce((s, n) => s + n, 0);
  console.log(`download (${webDir}):`);
  for (const part of ['wasm', 'script', 'data', 'page']) {
    if (!f[part]) continue;
    console.log(`  ${part.padEnd(6)} ${kb(f[part].raw).padStart(10)} stored, ${kb(f[part].gzip).padStart(10)} gzipped, ` +
      `${kb(result.wire[part] || 0).padStart(10)} sent by web/serve.py   (${f[part].files.join(', ')})`);
  }
  console.log(`  total  ${kb(total('raw')).padStart(10)} stored, ${kb(total('gzip')).padStart(10)} gzipped, ${kb(wireTotal).padStart(10)} sent`);
  printStartup(result.startup, runs);
  console.log(`processor at rest over 10 s: game menu ${result.rest.game.toFixed(1)} % of a core, floor page ${result.rest.floor.toFixed(1)} % (goal < 2 %)`);
  console.log(`round at 501x924: Chromium ${result.fps.web.toFixed(1)} fps (the browser busy ${result.fps.cores.toFixed(1)} cores), ` +
    `native ${result.fps.native.toFixed(1)} fps, ratio ${result.fps.ratio.toFixed(2)}, ` +
    `${result.fps.ratioAt60.toFixed(2)} with both held to 60 Hz (goal >= 0.7)`);
  const json = arg('json');
  if (json) fs.writeFileSync(json, JSON.stringify(result, null, 2));
}

main().catch((e) => { console.error(e.stack || e); process.exit(1); });
