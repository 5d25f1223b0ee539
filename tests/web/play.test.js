// A click on Play starts a round: the menu gives way to the round's HUD and the page, which drew
// nothing while the menu rested, draws every frame.
'use strict';
const assert = require('node:assert');
const path = require('node:path');
const { test, before, after } = require('node:test');
const h = require('./harness');
const { startRound } = require('./round');

let server;
let scratch;
before(async () => { scratch = h.scratchDir('play'); server = await h.serveGame(); });
after(async () => { if (server) await server.close(); });

test('a click on Play starts a round', { timeout: 150000 }, async () => {
  const browser = await h.launch(path.join(scratch, 'profile'));
  try {
    await h.navigate(browser, h.gameUrl(server));
    const resting = await h.waitRest(browser, 90000);
    await h.sleep(1000);
    assert.strictEqual((await h.report(browser)).frames, resting, 'the resting menu drew again');
    await startRound(browser);
    const before = (await h.report(browser)).frames;
    await h.sleep(1000);
    const drawn = (await h.report(browser)).frames - before;
    assert.ok(drawn >= 10, `a round drew only ${drawn} frames in a second`);
    await h.screenshotCanvas(browser, path.join(scratch, 'round.png'));
  } finally {
    await h.close(browser);
  }
});
