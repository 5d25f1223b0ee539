// A player bot that plays rounds up to the mogg finisher from nothing but the canvas's picture and the
// mouse, as a person would: hold the collar open, move the opening under the next item to come down,
// let go when a grenade is about to come in (the collar springs shut and the grenade falls past), take
// hold again once it has passed, and press "Моггнуть Дунвела" as soon as it lights up.
//
// The page's frames come as a screencast (every frame the browser draws); litter is told from the
// classroom by its difference to a picture of the same view taken before the first item came down, and
// the grenade by its olive colour. Items fall straight down their lanes, so one sighting gives the lane
// and two give the speed.
//   used by bench/web/screenshots.js; on its own:
//   NODE_PATH=$(bash tests/web/install_deps.sh) node bench/web/finisher.js [OUT_DIR]
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { PNG } = require('pngjs');
const h = require('../../tests/web/harness');
const L = require('../../tests/web/desktop_layout');
const { startRound, waitScreen } = require('../../tests/web/round');

const W = 501;
const H = 924;
const SEEK_TOP = 100;     // below the HUD's title: litter shows through the panel from here
const SEEK_BOTTOM = 672;  // above the collar, which changes as it is stretched
// Rows of the HUD that change by themselves (the catch line, the aura figure, the lit mogg button's
// sheen, the grenade warning) or hide what is behind them (the buttons).
const MASKS = [
  { x0: 0, x1: W, y0: 60, y1: 100 },
  { x0: 300, x1: W, y0: 118, y1: 175 },
  { x0: 0, x1: W, y0: 272, y1: 380 },
];
const ENTRY_Y = 690;      // where a falling item meets the open collar
const PULL_Y = L.collar.y + 135;  // a full pull: the whole room below the grab point
const REACH = 175;        // the pointer's sideways travel for a full sideways stretch
const OPENING_PER_POINTER = 0.35; // the opening, about 220 px wide, moves a third as far as the pointer sideways
const OPENING_HALF = 135;         // half the opening, and an item's half-width
const GRENADE_LEAD_S = 0.45;      // let go this long before a grenade would come in

// The screencast's newest frame, cropped to the canvas: { width, height, data, t } (t in seconds).
async function screencast(browser) {
  const rect = await h.canvasRect(browser);
  const ox = Math.round(rect.x); const oy = Math.round(rect.y);
  const cast = { latest: null, seq: 0 };
  const onFrame = ({ data, metadata, sessionId }) => {
    cast.latest = { data, t: metadata.timestamp };
    cast.seq += 1;
    browser.client.Page.screencastFrameAck({ sessionId }).catch(() => {});
  };
  browser.client.on('Page.screencastFrame', onFrame);
  await browser.client.Page.startScreencast({ format: 'png', everyNthFrame: 1 });
  let used = 0;
  cast.next = async (timeoutMs = 5000) => {
    await h.until('a new frame of the page', timeoutMs, () => cast.seq !== used, 5);
    used = cast.seq;
    const img = PNG.sync.read(Buffer.from(cast.latest.data, 'base64'));
    const out = { width: W, height: H, data: Buffer.alloc(W * H * 4), t: cast.latest.t };
    for (let y = 0; y < H; ++y) img.data.copy(out.data, y * W * 4, 4 * ((oy + y) * img.width + ox), 4 * ((oy + y) * img.width + ox + W));
    return out;
  };
  cast.stop = async () => {
    browser.client.removeListener('Page.screencastFrame', onFrame);
    await browser.client.Page.stopScreencast().catch(() => {});
  };
  return cast;
}

// The HUD's mogg button lit (its dark face where the unavailable one is slate grey) on a round screen.
function moggLit(img) {
  const c = h.meanColour(img, { x: 40, y: 294, width: 90, height: 4 });
  return L.screenOf(img) === 'round' && c[0] < 55 && c[1] < 55 && c[2] < 60;
}

// The dark warning panel a caught grenade puts up over the head while its fuse burns.
function grenadeWarning(img) {
  const c = h.meanColour(img, { x: 60, y: 400, width: 380, height: 8 });
  return c[0] < 70 && c[1] < 45 && c[2] < 45;
}

function median3(a, b, c) {
  const out = { width: a.width, height: a.height, data: Buffer.alloc(a.data.length) };
  for (let i = 0; i < a.data.length; ++i) {
    const x = a.data[i]; const y = b.data[i]; const z = c.data[i];
    out.data[i] = Math.max(Math.min(x, y), Math.min(Math.max(x, y), z));
  }
  return out;
}

const masked = (x, y) => MASKS.some((m) => x >= m.x0 && x < m.x1 && y >= m.y0 && y < m.y1);

// Blobs that differ from the empty view: { x, y, bottom, n, grenade } in canvas pixels (cells of 4 px).
function findItems(img, ref) {
  const C = 4;
  const cols = Math.floor(W / C);
  const hot = new Map();
  for (let cy = SEEK_TOP / C; cy < SEEK_BOTTOM / C; ++cy) {
    for (let cx = 0; cx < cols; ++cx) {
      if (masked(cx * C, cy * C)) continue;
      let diff = 0; const s = [0, 0, 0];
      for (let j = 0; j < C; ++j) {
        for (let i = 0; i < C; ++i) {
          const o = 4 * ((cy * C + j) * W + cx * C + i);
          for (let k = 0; k < 3; ++k) { s[k] += img.data[o + k]; diff += Math.abs(img.data[o + k] - ref.data[o + k]); }
        }
      }
      // Behind the HUD's panel litter is dimmed, so a smaller difference counts there.
      if (diff / (C * C) > (cy * C < 385 ? 40 : 60)) hot.set(cy * cols + cx, s.map((v) => v / (C * C)));
    }
  }
  const items = [];
  const seen = new Set();
  for (const start of hot.keys()) {
    if (seen.has(start)) continue;
    const stack = [start]; seen.add(start);
    let n = 0; let sx = 0; let sy = 0; let olive = 0; let maxY = 0;
    while (stack.length) {
      const id = stack.pop();
      const cx = id % cols; const cy = (id - cx) / cols;
      const [r, g, b] = hot.get(id);
      ++n; sx += cx; sy += cy; maxY = Math.max(maxY, cy);
      if (g > b + 15 && r > b - 5 && r < g + 15 && g < 170) ++olive;
      for (const [dx, dy] of [[1, 0], [-1, 0], [0, 1], [0, -1], [1, 1], [-1, -1], [1, -1], [-1, 1]]) {
        const nx = cx + dx; const ny = cy + dy; const nid = ny * cols + nx;
        if (nx >= 0 && nx < cols && hot.has(nid) && !seen.has(nid)) { seen.add(nid); stack.push(nid); }
      }
    }
    if (n < 5 || n > 110) continue;  // a rasteriser's flicker, or the head shifted by a catch's bounce
    items.push({ x: (sx / n) * C + C / 2, y: (sy / n) * C + C / 2, bottom: (maxY + 1) * C, n,
      grenade: olive >= Math.max(2, 0.3 * n) });
  }
  return items;
}

// One round, from its first frame, played until the mogg button is pressed (`onMogg` then runs, e.g.
// to take the finisher's picture) or the round ends otherwise. Returns { won, why, seconds, frames }.
async function playRound(browser, { timeoutMs = 180000, log = () => {}, onMogg, debugDir } = {}) {
  const cast = await screencast(browser);
  const t0 = Date.now();
  let holding = false; let pointerX = L.collar.x; let letGoAt = 0; let frames = 0;
  const grab = async () => {
    await h.mouse(browser, 'mouseMoved', L.collar.x, L.collar.y, false);
    await h.mouse(browser, 'mousePressed', L.collar.x, L.collar.y, true);
    await h.mouse(browser, 'mouseMoved', pointerX, PULL_Y, true);
    holding = true;
  };
  const letGo = async () => {
    await h.mouse(browser, 'mouseReleased', pointerX, PULL_Y, false);
    holding = false; letGoAt = Date.now();
  };
  try {
    // The empty view: the median of three frames a few tenths apart, which drops the first cap.
    const views = [];
    for (let i = 0; i < 3; ++i) { views.push(await cast.next()); await h.sleep(250); }
    const ref = median3(...views);
    await grab();
    let prev = []; let prevT = 0; let speed = 210;  // px per second; the stream starts at 0.7 units/s
    let lastLog = 0; let grenadesDodged = 0; let dodging = false;
    const recent = []; const debugLines = [];
    while (Date.now() - t0 < timeoutMs) {
      const img = await cast.next();
      ++frames;
      if (moggLit(img)) {
        if (holding) await letGo();
        await h.click(browser, L.collar.x, 301);  // "Моггнуть Дунвела"
        log(`  the mogg button lit after ${((Date.now() - t0) / 1000).toFixed(1)} s (${frames} frames read, ${grenadesDodged} grenades let past); pressed`);
        await cast.stop();
        if (onMogg) await onMogg();
        return { won: true, seconds: (Date.now() - t0) / 1000, frames };
      }
      if (grenadeWarning(img) || (frames % 20 === 0 && L.screenOf(img) !== 'round')) {
        if (debugDir) {
          for (const f of recent) fs.writeFileSync(path.join(debugDir, `end_f${f.frames}.png`), PNG.sync.write(f.img));
          fs.writeFileSync(path.join(debugDir, 'end.log'), debugLines.slice(-200).join('\n'));
        }
        return { won: false, why: 'the round ended (a grenade was caught)', seconds: (Date.now() - t0) / 1000, frames };
      }
      const items = findItems(img, ref);
      // The stream's speed from items seen in two frames in a row in the same lane, of about one size.
      const dt = img.t - prevT;
      if (dt > 0.01 && dt < 0.5) {
        const seen = [];
        for (const it of items) {
          const p = prev.find((q) => Math.abs(q.x - it.x) < 12 && it.y - q.y > 2 && it.y - q.y < 350
            && q.n < 2.5 * it.n && it.n < 2.5 * q.n);
          if (p) seen.push((it.y - p.y) / dt);
        }
        if (seen.length) {
          seen.sort((a, b) => a - b);
          const v = Math.max(150, Math.min(2200, seen[seen.length >> 1]));
          speed = Math.max(0.7 * speed, Math.min(1.4 * speed, 0.6 * speed + 0.4 * v));
        }
      }
      prev = items; prevT = img.t;
      const coming = items.filter((it) => it.bottom < ENTRY_Y - 8)
        .map((it) => ({ ...it, eta: (ENTRY_Y - it.bottom) / speed }))
        .sort((a, b) => a.eta - b.eta);
      const openingX = L.collar.x + (pointerX - L.collar.x) * OPENING_PER_POINTER;
      const danger = coming.find((it) => it.grenade && (it.eta < GRENADE_LEAD_S || it.bottom > 540) && Math.abs(it.x - openingX) < OPENING_HALF);
      if (debugDir) {
        recent.push({ frames, img }); if (recent.length > 40) recent.shift();
        debugLines.push(`f${frames} ${((Date.now() - t0) / 1000).toFixed(1)}s v=${speed.toFixed(0)} ptr=${pointerX.toFixed(0)} ${holding ? 'held' : 'free'} `
          + coming.map((i) => `${i.grenade ? 'G' : 'o'}(${i.x.toFixed(0)},${i.bottom},n${i.n},${i.eta.toFixed(2)})`).join(' '));
      }
      if (danger) {
        if (holding) { await letGo(); if (!dodging) ++grenadesDodged; }
        dodging = true;
        continue;
      }
      dodging = false;
      const target = coming.find((it) => !it.grenade);
      if (target) pointerX = Math.max(L.collar.x - REACH, Math.min(L.collar.x + REACH, L.collar.x + (target.x - L.collar.x) / OPENING_PER_POINTER));
      if (!holding) {
        // Once the collar has sprung shut and the grenade has fallen past the opening.
        if (Date.now() - letGoAt > Math.max(250, 1000 * 160 / speed)) await grab();
      } else if (target) {
        await h.mouse(browser, 'mouseMoved', pointerX, PULL_Y, true);
      }
      if (Date.now() - lastLog > 15000) {
        lastLog = Date.now();
        log(`  ${((Date.now() - t0) / 1000).toFixed(0)} s: ${frames} frames read, fall ${speed.toFixed(0)} px/s, ${grenadesDodged} grenades let past`);
      }
    }
    if (holding) await letGo();
    return { won: false, why: `no mogg within ${timeoutMs / 1000} s`, seconds: timeoutMs / 1000, frames };
  } finally {
    await cast.stop();
  }
}

// Rounds from the resting menu until one reaches the finisher, within `budgetMs`; `atFinisher` runs
// once the mogg is pressed. Returns { attempts, minutes }; throws with a clear message on giving up.
async function playToFinisher(browser, { budgetMs = 420000, log = console.log, atFinisher, debugDir } = {}) {
  const t0 = Date.now();
  for (let attempt = 1; Date.now() - t0 < budgetMs; ++attempt) {
    await startRound(browser);
    const left = budgetMs - (Date.now() - t0);
    const r = await playRound(browser, { timeoutMs: Math.min(left, 180000), log, onMogg: atFinisher, debugDir });
    log(`try ${attempt}: ${r.won ? 'the mogg finisher' : r.why} after ${r.seconds.toFixed(0)} s`);
    if (r.won) return { attempts: attempt, minutes: (Date.now() - t0) / 60000 };
    // Back to the menu from wherever the round stopped: a running round is finished first.
    if (L.screenOf(await h.screenshotCanvas(browser)) === 'round') await h.click(browser, L.finish.x, L.finish.y);
    await waitScreen(browser, 'result', 60000);
    await h.sleep(2500);  // the award counts up before the buttons take a press
    await h.until('the menu after the result screen', 30000, async () => {
      if (L.screenOf(await h.screenshotCanvas(browser)) === 'menu') return true;
      await h.click(browser, L.resultMenu.x, L.resultMenu.y);
      await h.sleep(1500);
      return L.screenOf(await h.screenshotCanvas(browser)) === 'menu';
    }, 200);
    await h.mouse(browser, 'mouseMoved', 2, 2, false);
  }
  throw new Error(`the bot did not reach the mogg finisher within ${(budgetMs / 60000).toFixed(1)} minutes`);
}

// On its own: the page served, one browser, rounds until the finisher, its pictures in OUT_DIR.
async function main() {
  const out = path.resolve(process.argv[2] || '/tmp/mervak_web_finisher');
  fs.mkdirSync(out, { recursive: true });
  const server = await h.serveGame();
  const browser = await h.launch(path.join(out, 'profile'));
  try {
    await h.navigate(browser, h.gameUrl(server));
    await h.waitRest(browser, 120000);
    const r = await playToFinisher(browser, {
      debugDir: process.env.MERVAK_BOT_DEBUG ? out : undefined,
      atFinisher: async () => {
        await h.sleep(1400);
        await h.screenshotCanvas(browser, path.join(out, 'finisher.png'));
        await waitScreen(browser, 'result', 30000);
        await h.sleep(2500);
        await h.screenshotCanvas(browser, path.join(out, 'result_victory.png'));
      },
    });
    console.log(`the finisher after ${r.attempts} tries, ${r.minutes.toFixed(1)} minutes; pictures in ${out}`);
  } finally {
    await h.close(browser);
    await server.close();
    fs.rmSync(path.join(out, 'profile'), { recursive: true, force: true });
  }
}

if (require.main === module) main().catch((e) => { console.error(e.stack || e); process.exit(1); });

module.exports = { playToFinisher, playRound, findItems, moggLit };
