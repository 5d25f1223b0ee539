// The scene's data comes in a package of its own while the menu's first frame is made. Until it is
// in, the menu plays whole and Play waits; one that cannot be had (gone from the host, or cut short)
// stops the game before Play, naming it on the console, and the page tells the player the game stopped.
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const h = require('./harness');
const L = require('./desktop_layout');
const { waitScreen } = require('./round');

const BUILD = process.env.MERVAK_WEB_DIR || path.join(h.PROJECT, 'build', 'web');

const CASES = [
  { name: 'gone from the host', spoil: (site) => fs.rmSync(path.join(site, 'mervak_scene.data')), why: /404/ },
  { name: 'cut short', why: /bytes where its list has/,
    spoil: (site) => fs.truncateSync(path.join(site, 'mervak_scene.data'), 1000) },
];

for (const k of CASES) {
  test(`a scene package ${k.name} stops the game before Play, named`, { timeout: 130000 }, async () => {
    const scratch = h.scratchDir(`packages_${k.name.replace(/\W+/g, '_')}`);
    const site = path.join(scratch, 'site');
    fs.cpSync(BUILD, site, { recursive: true });
    k.spoil(site);
    const server = await h.serveFolder(site);
    const browser = await h.launch(path.join(scratch, 'profile'));
    try {
      await h.navigate(browser, h.gameUrl(server));
      const r = await h.waitReport(browser, 'the game to stop', 100000, (x) => x.status === 'exited');
      assert.strictEqual(r.exitCode, 1, h.consoleText(browser));
      assert.ok(r.firstFrameMs > 0, 'the menu was drawn first');
      const line = browser.console.map((l) => l.text).find((l) => l.startsWith('mervak: mervak_scene.data: could not be loaded ('));
      assert.ok(line && k.why.test(line), `no line naming the package and why\nconsole:\n${h.consoleText(browser)}`);
      const shown = await h.evaluate(browser, `(() => {
        const cover = document.getElementById('cover');
        return cover.hidden ? '' : document.getElementById('message').textContent; })()`);
      assert.strictEqual(shown, 'Игра остановилась из-за ошибки. Обновите страницу.');
    } finally {
      await h.close(browser);
      await server.close();
    }
  });
}

// How much a patch of the picture varies: a portrait has a face in it, a missing one is flat.
function spread(img, { x, y, width, height }) {
  const lumas = [];
  for (let j = y; j < y + height; ++j) {
    for (let i = x; i < x + width; ++i) {
      const k = 4 * (j * img.width + i);
      lumas.push(0.3 * img.data[k] + 0.59 * img.data[k + 1] + 0.11 * img.data[k + 2]);
    }
  }
  const mean = lumas.reduce((a, b) => a + b, 0) / lumas.length;
  return Math.sqrt(lumas.reduce((a, b) => a + (b - mean) ** 2, 0) / lumas.length);
}

test("while the scene's data is on its way the menu's dialogs open whole, and Play waits for it", { timeout: 130000 }, async () => {
  const scratch = h.scratchDir('packages_held');
  const server = await h.serveGame();
  const browser = await h.launch(path.join(scratch, 'profile'));
  try {
    // The scene's package is held back by the browser until the menu has been tried.
    const held = [];
    browser.client.Fetch.requestPaused(({ requestId }) => held.push(requestId));
    await browser.client.Fetch.enable({ patterns: [{ urlPattern: '*mervak_scene.data*' }] });
    await h.navigate(browser, h.gameUrl(server));
    await h.waitReport(browser, 'the first frame', 90000, (x) => x.firstFrameMs > 0);
    await h.until("the scene's package to be asked for", 10000, async () => held.length > 0);
    await h.click(browser, L.play.x, L.play.y);
    await h.sleep(1000);
    assert.strictEqual(L.screenOf(await h.screenshotCanvas(browser)), 'menu', 'Play started a round with no scene');
    await h.click(browser, L.bank.x + 70, L.bank.y + 20);  // the level dialog
    await h.sleep(1500);
    const portrait = spread(await h.screenshotCanvas(browser), { x: 150, y: 300, width: 200, height: 260 });
    assert.ok(portrait > 20, `the level dialog shows no portrait (spread ${portrait.toFixed(1)})`);
    const errors = browser.console.filter((l) => l.type === 'error' || l.type === 'exception');
    assert.deepStrictEqual(errors, [], 'the menu read files that were not in yet');
    // In comes the data: the dialog closes with "Назад", and Play starts a round.
    for (const requestId of held) await browser.client.Fetch.continueRequest({ requestId });
    await h.click(browser, 250, 676);
    await waitScreen(browser, 'menu', 20000);
    await h.until('Play to start a round', 30000, async () => {
      await h.click(browser, L.play.x, L.play.y);
      await h.sleep(500);
      return L.screenOf(await h.screenshotCanvas(browser)) === 'round';
    }, 500);
  } finally {
    await h.close(browser);
    await server.close();
  }
});
