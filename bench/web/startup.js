// Navigation to the first drawn menu frame, against the floor page (a WebGL2 context like the game's
// drawing one frame) in the same browser, both measured the same way:
//   cold  a browser on a fresh profile for each load: no HTTP cache, no compiled code, no saves;
//   warm  the second load of the page in one browser, its first load done just before.
// A player's browser is running already, its GPU process up: each fresh browser first makes a WebGL2
// context on a blank page of its own, so neither page pays for starting the GPU process. Both pages
// report `firstFrameMs` on the navigation's own clock. Runs alternate the two pages; medians are quoted.
'use strict';
const path = require('node:path');
const h = require('../../tests/web/harness');

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const GPU_UP = 'data:text/html,<canvas id=c></canvas><script>' +
  'const g=document.getElementById("c").getContext("webgl2");g.clear(g.COLOR_BUFFER_BIT);' +
  'window.mervak={firstFrameMs:1}</script>';

async function firstFrame(browser, url) {
  // From a blank page, so that no run pays for taking the one before it down.
  await h.navigate(browser, 'about:blank');
  await h.sleep(300);
  await h.navigate(browser, url);
  const r = await h.waitReport(browser, 'the first frame', 120000, (x) => x.firstFrameMs > 0);
  return r.firstFrameMs;
}

async function freshBrowser(scratch, name) {
  const browser = await h.launch(path.join(scratch, name));
  await h.navigate(browser, GPU_UP);
  await h.waitReport(browser, 'a WebGL2 context', 60000, (x) => x.firstFrameMs > 0);
  return browser;
}

async function measure(scratch, gameUrl, floorUrl, runs = 5) {
  const out = {};
  const pages = { floor: floorUrl, game: gameUrl };
  const cold = { game: [], floor: [] };
  const warm = { game: [], floor: [] };
  for (let i = 0; i < runs; ++i) {
    for (const [name, url] of Object.entries(pages)) {
      const browser = await freshBrowser(scratch, `startup_${name}_${i}`);
      try {
        cold[name].push(await firstFrame(browser, url));
        warm[name].push(await firstFrame(browser, url));
      } finally {
        await h.close(browser);
      }
    }
  }
  for (const [cache, t] of Object.entries({ cold, warm })) {
    out[cache] = { game: median(t.game), floor: median(t.floor), ratio: median(t.game) / median(t.floor), runs: t };
  }
  return out;
}

module.exports = { measure, median };
