// The installed game: after one visit the service worker keeps the whole build, so the game starts
// with no network at all; a new build on the server replaces it on a later start, whole.
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const h = require('./harness');

const BUILD = process.env.MERVAK_WEB_DIR || path.join(h.PROJECT, 'build', 'web');

// The build's cache complete: the worker controls the page and holds every file of its list.
const kept = (browser) => h.evaluate(browser, `(async () => {
  if (!navigator.serviceWorker.controller) return false;
  const names = (await caches.keys()).filter((n) => n.startsWith('mervak-'));
  if (names.length !== 1) return false;
  return (await (await caches.open(names[0])).keys()).length >= 8 ? names[0] : false;
})()`);

test('after one visit the game starts offline, and a new build replaces the kept one whole', { timeout: 280000 }, async () => {
  const scratch = h.scratchDir('phone_install');
  const site = path.join(scratch, 'site');
  fs.cpSync(BUILD, site, { recursive: true });
  let server = await h.serveFolder(site);
  const port = Number(new URL(server.url).port);
  const url = server.url;
  const browser = await h.launch(path.join(scratch, 'profile'), { phone: true });
  try {
    await h.navigate(browser, url);
    await h.waitRest(browser, 90000);
    const first = await h.until('the service worker to keep the build', 30000, () => kept(browser), 200);

    await server.close();
    server = null;
    await h.navigate(browser, url);
    await h.waitRest(browser, 90000);
    assert.strictEqual((await h.report(browser)).status, 'running');

    // A new build: another page script, and a worker naming another build.
    const marker = 'window.mervakBuildMark = "second";\n';
    fs.writeFileSync(path.join(site, 'mervak_page.js'), marker + fs.readFileSync(path.join(site, 'mervak_page.js'), 'utf8'));
    const worker = path.join(site, 'service_worker.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const BUILD = '[^']*'/, "const BUILD = 'second'"));
    server = await h.serveFolder(site, port);

    // The next start still plays the kept build while the new one installs beside it...
    await h.navigate(browser, url);
    await h.waitRest(browser, 90000);
    assert.strictEqual(await h.evaluate(browser, 'window.mervakBuildMark || null'), null, 'a start mixed in a file of the new build');
    await h.until('the new build to wait', 30000, () => h.evaluate(browser,
      'navigator.serviceWorker.getRegistration().then((r) => !!(r && r.waiting))'), 200);
    // ...and the one after starts the new build, its files only.
    await h.navigate(browser, url);
    await h.waitRest(browser, 90000);
    const state = await h.evaluate(browser, `(async () => { const r = await navigator.serviceWorker.getRegistration();
      return JSON.stringify({ caches: await caches.keys(), waiting: !!(r && r.waiting), installing: !!(r && r.installing),
        nav: performance.getEntriesByType('navigation').map((e) => e.type) }); })()`);
    assert.strictEqual(await h.evaluate(browser, 'window.mervakBuildMark || null'), 'second',
      `the new build did not take over: ${state}\n${h.consoleText(browser)}`);
    const now = await h.until('the new build to be kept', 30000, () => kept(browser), 200);
    assert.strictEqual(now, 'mervak-second');
    assert.notStrictEqual(first, now);
  } finally {
    await h.close(browser);
    if (server) await server.close();
  }
});
