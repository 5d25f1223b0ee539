// The page on a touch phone held upright (390 x 844 CSS px at a pixel ratio of 3) runs the phone
// layout: the menu the native game draws with --test-android-layout at that size, the phone's HUD
// under the display's safe area, and the browser's back as the phone's back request.
'use strict';
const assert = require('node:assert');
const path = require('node:path');
const { test, before, after } = require('node:test');
const h = require('./harness');
const P = require('./phone_layout');

let server;
let scratch;
before(async () => { scratch = h.scratchDir('phone_screen'); server = await h.serveGame(); });
after(async () => { if (server) await server.close(); });

// The first row of the HUD panel's top edge, down the left margin of a round's picture: the panel is
// lighter than the classroom's dark top strip behind it.
function hudTop(img) {
  for (let y = 0; y < 200; ++y) {
    const [r, g, b] = h.meanColour(img, { x: 60, y, width: 40, height: 1 });
    if (Math.abs(r - 53) < 14 && Math.abs(g - 58) < 14 && Math.abs(b - 66) < 14) return y;
  }
  return -1;
}

test('a touch phone upright runs the phone layout; ?layout=desktop forces the desktop one', { timeout: 200000 }, async () => {
  const browser = await h.launch(path.join(scratch, 'profile'), { phone: true });
  try {
    await h.navigate(browser, h.gameUrl(server));
    await h.waitRest(browser, 90000);
    const page = await P.shot(browser, path.join(scratch, 'menu.png'));
    assert.deepStrictEqual([page.width, page.height], [P.size.width, P.size.height], 'the canvas does not fill the phone');
    const native = await h.nativeScreenshot(process.env.MERVAK_GAME_BINARY, scratch, path.join(scratch, 'native_menu.png'), 40,
      ['--window-size=390x844', '--test-android-layout']);
    const { worst, mean } = h.compareCells(page, native);
    assert.ok(worst.d < 40 && mean < 4, `the menu differs from the native phone layout's (worst cell ${worst.d.toFixed(1)} at ` +
      `${worst.x},${worst.y}; mean ${mean.toFixed(2)}); pictures in ${scratch}`);

    await P.tap(browser, P.play.x, P.play.y);
    await P.waitScreen(browser, 'round', 20000);
    await h.sleep(1500);  // the HUD slides in
    const top = hudTop(await P.shot(browser, path.join(scratch, 'round.png')));
    // The panel's inset is 14 view units: 10 CSS px of a 390 px wide phone.
    assert.ok(Math.abs(top - 10) <= 2, `the phone's HUD begins at ${top}, not below its 10 px inset`);

    await h.navigate(browser, h.gameUrl(server, { query: 'layout=desktop' }));
    await h.waitRest(browser, 90000);
    const rect = await h.canvasRect(browser);
    assert.deepStrictEqual([rect.width, rect.height], [501, 924], '?layout=desktop kept the phone canvas');
  } finally {
    await h.close(browser);
  }
});

test("the display's safe area moves the HUD below the cut-out", { timeout: 150000 }, async () => {
  const browser = await h.launch(path.join(scratch, 'profile_safe'), { phone: true });
  try {
    await browser.client.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34 } });
    await h.navigate(browser, h.gameUrl(server));
    await h.waitRest(browser, 90000);
    await P.tap(browser, P.play.x, P.play.y);
    await P.waitScreen(browser, 'round', 20000, { dy: 47 });
    await h.sleep(1500);
    const top = hudTop(await P.shot(browser, path.join(scratch, 'round_safe.png')));
    assert.ok(Math.abs(top - (47 + 10)) <= 2, `under a 47 px cut-out the HUD begins at ${top}, not at 57`);
  } finally {
    await h.close(browser);
  }
});

// Whether the statistics dialog is up: the menu's white Play button is covered.
const menuShows = async (browser) => P.screenOf(await P.shot(browser)) === 'menu';

test("the browser's back closes the statistics dialog, and with none open leaves the page", { timeout: 150000 }, async () => {
  const browser = await h.launch(path.join(scratch, 'profile_back'), { phone: true });
  try {
    await h.navigate(browser, h.gameUrl(server));
    await h.waitRest(browser, 90000);
    await P.tap(browser, P.statistics.x, P.statistics.y);
    await h.until('the statistics dialog', 10000, async () => !(await menuShows(browser)), 150);
    await h.sleep(800);
    await P.shot(browser, path.join(scratch, 'statistics.png'));
    await h.evaluate(browser, 'history.back()');
    await h.until('the dialog to close on back', 10000, () => menuShows(browser), 150);
    assert.strictEqual((await h.report(browser)).status, 'running', 'the back that closed the dialog ended the game');
    assert.ok(await h.evaluate(browser, 'location.href.startsWith("http")'), 'the back that closed the dialog left the page');

    await h.sleep(500);
    await h.evaluate(browser, 'history.back()');
    await h.until('the page to be left', 10000, async () => (await h.evaluate(browser, 'location.href')) === 'about:blank', 100);
  } finally {
    await h.close(browser);
  }
});
