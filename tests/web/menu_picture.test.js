// The browser draws the menu as the native game does: the same picture within a small tolerance, and a
// canvas as sharp as the screen's pixel ratio.
'use strict';
const assert = require('node:assert');
const path = require('node:path');
const { test, before, after } = require('node:test');
const h = require('./harness');

// Per 21-pixel cell, the largest gap between the two pictures' mean colours (0-255). SwiftShader and
// Mesa leave about 7 at the logo's edges; the menu moved by 2 px reaches about 26, a missing logo 190.
const WORST_CELL = 16;

let server;
let scratch;
before(async () => { scratch = h.scratchDir('menu_picture'); server = await h.serveGame(); });
after(async () => { if (server) await server.close(); });

test('the menu matches the native one', { timeout: 120000 }, async () => {
  const binary = process.env.MERVAK_GAME_BINARY || path.join(h.PROJECT, 'build', 'release', 'game', 'mervak');
  const native = await h.nativeScreenshot(binary, scratch, path.join(scratch, 'native_menu.png'));
  const browser = await h.launch(path.join(scratch, 'profile'));
  try {
    await h.navigate(browser, h.gameUrl(server));
    await h.waitRest(browser, 90000);
    const web = await h.screenshotCanvas(browser, path.join(scratch, 'web_menu.png'));
    const { worst, mean } = h.compareCells(native, web);
    assert.ok(worst.d <= WORST_CELL,
      `the menu differs from the native one by ${worst.d.toFixed(1)} at (${worst.x}, ${worst.y}) ` +
      `(mean ${mean.toFixed(2)}); see ${scratch}/web_menu.png and native_menu.png`);
  } finally {
    await h.close(browser);
  }
});

test('the canvas is drawn at the pixel ratio', { timeout: 120000 }, async () => {
  const browser = await h.launch(path.join(scratch, 'profile_dpr2'), { dpr: 2 });
  try {
    await h.navigate(browser, h.gameUrl(server));
    await h.waitReport(browser, 'the first frame', 90000, (r) => r.firstFrameMs > 0);
    const size = await h.evaluate(browser, `(() => { const c = document.querySelector('canvas');
      const r = c.getBoundingClientRect(); return [r.width, r.height, c.width, c.height]; })()`);
    assert.deepStrictEqual(size, [501, 924, 1002, 1848],
      `at a pixel ratio of 2 the ${size[0]} x ${size[1]} canvas has ${size[2]} x ${size[3]} pixels: blurred on the screen`);
  } finally {
    await h.close(browser);
  }
});
