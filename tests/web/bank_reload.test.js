// A finished round's award stays in the bank across a closed browser: the progress lives in the
// browser's persistent storage, and the menu of the next visit shows it.
'use strict';
const assert = require('node:assert');
const path = require('node:path');
const { test } = require('node:test');
const h = require('./harness');
const L = require('./desktop_layout');
const { startRound, sweepCollar, finishRound, waitScreen } = require('./round');

// The bank figure's picture; two pictures of it match when no cell of them differs.
const bankOf = async (browser) => {
  const img = await h.screenshotCanvas(browser);
  const cut = { width: L.bank.width, height: L.bank.height, data: Buffer.alloc(4 * L.bank.width * L.bank.height) };
  for (let y = 0; y < L.bank.height; ++y) {
    img.data.copy(cut.data, 4 * y * L.bank.width, 4 * ((L.bank.y + y) * img.width + L.bank.x),
      4 * ((L.bank.y + y) * img.width + L.bank.x + L.bank.width));
  }
  return cut;
};
const same = (a, b) => h.compareCells(a, b, 7).worst.d < 8;

test("a finished round's bank survives closing the browser", { timeout: 280000 }, async () => {
  const scratch = h.scratchDir('bank_reload');
  const profile = path.join(scratch, 'profile');
  const server = await h.serveGame();
  let browser;
  try {
    browser = await h.launch(profile);
    await h.navigate(browser, h.gameUrl(server));
    await h.waitRest(browser, 90000);
    const empty = await bankOf(browser);
    // Rounds until one has caught something: the bank figure changes.
    let banked = null;
    for (let round = 0; round < 3 && !banked; ++round) {
      await startRound(browser);
      await sweepCollar(browser, 8000);
      await finishRound(browser);
      await h.waitRest(browser, 20000);
      const now = await bankOf(browser);
      if (!same(now, empty)) banked = now;
    }
    assert.ok(banked, 'three rounds of sweeping the collar caught nothing');
    const errors = browser.console.filter((l) => l.type === 'error' || l.type === 'exception');
    assert.deepStrictEqual(errors, [], 'the rounds printed errors');
    await h.close(browser);
    browser = null;

    browser = await h.launch(profile);
    await h.navigate(browser, h.gameUrl(server));
    await h.waitRest(browser, 90000);
    await waitScreen(browser, 'menu', 10000);
    assert.ok(same(await bankOf(browser), banked), 'the menu after the restart shows another bank');
  } finally {
    if (browser) await h.close(browser);
    await server.close();
  }
});
