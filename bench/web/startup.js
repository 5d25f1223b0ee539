// Navigation to the first drawn menu frame, against the floor page (a WebGL2 context like the game's
// drawing one frame) in the same browser: cold (the HTTP cache emptied first, so every file and its
// compiled code come anew) and warm (a second visit). Both pages report `firstFrameMs` on the
// navigation's own clock. Runs alternate the two pages; medians are quoted.
'use strict';
const h = require('../../tests/web/harness');

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

async function firstFrame(browser, url, cold) {
  // From a blank page, so that no run pays for taking the one before it down.
  await h.navigate(browser, 'about:blank');
  await h.sleep(300);
  if (cold) await browser.client.Network.clearBrowserCache();
  await h.navigate(browser, url);
  const r = await h.waitReport(browser, 'the first frame', 120000, (x) => x.firstFrameMs > 0);
  return r.firstFrameMs;
}

async function measure(browser, gameUrl, floorUrl, runs = 5) {
  await browser.client.Network.enable();
  const out = {};
  for (const cache of ['cold', 'warm']) {
    const game = []; const floor = [];
    for (let i = 0; i < runs; ++i) {
      floor.push(await firstFrame(browser, floorUrl, cache === 'cold'));
      game.push(await firstFrame(browser, gameUrl, cache === 'cold'));
    }
    out[cache] = { game: median(game), floor: median(floor), ratio: median(game) / median(floor), runs: { game, floor } };
  }
  await h.navigate(browser, 'about:blank');
  return out;
}

module.exports = { measure, median };
