// The game's scripted runs from the page's address: their console lines reach the browser's console and
// the page reports how the run ended, a failed check as a non-zero exit.
'use strict';
const assert = require('node:assert');
const path = require('node:path');
const { test, before, after } = require('node:test');
const h = require('./harness');

const RUNS = [
  { name: 'the self-check passes', args: ['--self-test'], exit: (c) => c === 0,
    line: /^MERVAK_TESTS_PASSED: catches, deflection\/reversal, manual finish, fuse, single payout, statistics, restart$/ },
  // The fixed-window check in the phone layout, whose window is not fixed, fails, and says which step.
  { name: 'a failed check reports a non-zero exit', args: ['--test-windows-fixed', '--test-android-layout'], exit: (c) => c !== 0 && c !== null,
    line: /^CHECK_FAILED: \S/ },
];

let server;
let scratch;
before(async () => { scratch = h.scratchDir('scripted_runs'); server = await h.serveGame(); });
after(async () => { if (server) await server.close(); });

for (const run of RUNS) {
  test(run.name, { timeout: 130000 }, async () => {
    const browser = await h.launch(path.join(scratch, run.args[0].replace(/^-+/, '')));
    try {
      await h.navigate(browser, h.gameUrl(server, { args: run.args }));
      const r = await h.waitReport(browser, 'the run to end', 100000, (x) => x.status === 'exited');
      const lines = browser.console.map((l) => l.text);
      assert.ok(run.exit(r.exitCode), `exit code ${r.exitCode}\nconsole:\n${h.consoleText(browser)}`);
      assert.ok(lines.some((l) => run.line.test(l)), `no line ${run.line}\nconsole:\n${h.consoleText(browser)}`);
    } finally {
      await h.close(browser);
    }
  });
}
