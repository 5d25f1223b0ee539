// A round's frame rate, in Chromium and natively, both on the software renderer at 501 x 924 with the
// collar swept open from side to side about once a second: in the page, Play is clicked and the collar
// dragged with the mouse while `window.mervak.frames` is counted; natively, bench_round's swept round.
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const h = require('../../tests/web/harness');
const L = require('../../tests/web/desktop_layout');
const { startRound } = require('../../tests/web/round');
const { groupTicks } = require('./rest_cpu');

async function browserFps(browser, url, { warmMs = 1500, seconds = 5 } = {}) {
  await h.navigate(browser, url);
  await h.waitRest(browser, 120000);
  await startRound(browser);
  const { x, y } = L.collar;
  await h.mouse(browser, 'mouseMoved', x, y, false);
  await h.mouse(browser, 'mousePressed', x, y, true);
  const t0 = Date.now();
  let f0 = null; let s0 = 0; let c0 = 0;
  for (;;) {
    const t = Date.now() - t0;
    if (f0 === null && t >= warmMs) { f0 = (await h.report(browser)).frames; s0 = performance.now(); c0 = groupTicks(browser.proc.pid); }
    if (t >= warmMs + seconds * 1000) break;
    const phase = 2 * Math.PI * t / 1000;
    await h.mouse(browser, 'mouseMoved', x - 150 * Math.sin(phase), y + 60 + 30 * Math.cos(phase), true);
    await h.sleep(16);
  }
  const f1 = (await h.report(browser)).frames;
  const secs = (performance.now() - s0) / 1000;
  const fps = (f1 - f0) / secs;
  const cores = (groupTicks(browser.proc.pid) - c0) / 100 / secs;
  await h.mouse(browser, 'mouseReleased', x, y, false);
  await h.navigate(browser, 'about:blank');
  return { fps, cores };
}

// bench_round's swept round (needs $DISPLAY): its frames per second.
function nativeFps(benchRound, scratch) {
  const file = path.join(scratch, 'bench_round.json');
  const log = execFileSync(benchRound, ['--benchmark_filter=BM_RoundFromTheMenu/0', `--benchmark_out=${file}`,
    '--benchmark_out_format=json'], { cwd: h.PROJECT, encoding: 'utf8', timeout: 180000, stdio: ['ignore', 'pipe', 'pipe'] });
  const run = JSON.parse(fs.readFileSync(file, 'utf8')).benchmarks.find((b) => b.name.startsWith('BM_RoundFromTheMenu/0'));
  if (!run || !run.fps) throw new Error(`bench_round measured no round: ${run && run.error_message}\n${log}`);
  return run.fps;
}

module.exports = { browserFps, nativeFps };
