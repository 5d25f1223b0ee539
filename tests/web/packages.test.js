// The scene's data comes in a package of its own while the menu's first frame is made: one that
// cannot be had (gone from the host, or cut short) stops the game before Play, naming it on the
// console, and the page tells the player the game stopped.
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const h = require('./harness');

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
