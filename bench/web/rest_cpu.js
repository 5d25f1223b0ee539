// Processor time of the whole browser (every process of its group: the browser, its renderer, GPU and
// utility processes) over 10 s while a page rests, from /proc: the game's menu against an empty page.
'use strict';
const fs = require('node:fs');
const h = require('../../tests/web/harness');

const HZ = 100;  // USER_HZ on Linux

function groupTicks(pgid) {
  let ticks = 0;
  for (const pid of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    let stat;
    try { stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8'); } catch { continue; }
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');  // fields from the third on
    if (Number(f[2]) !== pgid) continue;
    ticks += Number(f[11]) + Number(f[12]);  // utime, stime
  }
  return ticks;
}

// Percent of one core the browser used over `seconds`, after `settleMs` at rest.
async function atRest(browser, url, { settleMs = 3000, seconds = 10, ready } = {}) {
  await h.navigate(browser, url);
  if (ready) await ready();
  await h.sleep(settleMs);
  const t0 = groupTicks(browser.proc.pid); const s0 = process.hrtime.bigint();
  await h.sleep(seconds * 1000);
  const t1 = groupTicks(browser.proc.pid); const s1 = process.hrtime.bigint();
  return (100 * (t1 - t0) / HZ) / (Number(s1 - s0) / 1e9);
}

module.exports = { atRest, groupTicks };
