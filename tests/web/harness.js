// What the browser checks and benchmarks share: a server for the page, Debian's Chromium on SwiftShader
// driven over the DevTools protocol, bounded waits on the page's own `window.mervak` report, the console
// it printed, the canvas's picture, and the mouse.
//
// Pages are served by the project's own server (web/serve.py), the floor page too. Every wait has a
// bound, and every browser gets its profile in the caller's scratch folder.
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const CDP = require('chrome-remote-interface');
const { PNG } = require('pngjs');

const PROJECT = path.resolve(__dirname, '..', '..');
const CHROMIUM = process.env.MERVAK_CHROMIUM || '/usr/bin/chromium';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(what, timeoutMs, probe, intervalMs = 50) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    last = await probe();
    if (last) return last;
    if (Date.now() > end) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
    await sleep(intervalMs);
  }
}

// A folder served as a static host would serve the game, by the project's own server (web/serve.py:
// gzip, revalidation) on a port the system chooses; the page's report line names it.
async function serveFolder(dir) {
  const proc = spawn('python3', [path.join(PROJECT, 'web', 'serve.py'), '--port', '0', path.resolve(dir)],
    { cwd: PROJECT, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`serve.py printed no address in 30 s:\n${out}`)), 30000);
    const read = (chunk) => {
      out += chunk;
      const m = out.match(/serving (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    };
    proc.stdout.on('data', read);
    proc.stderr.on('data', read);
    proc.once('exit', (code) => { clearTimeout(timer); reject(new Error(`serve.py ended (${code}):\n${out}`)); });
  }).catch(async (e) => { await killGroup(proc); throw e; });
  return { url, close: () => killGroup(proc) };
}

// The game's build: MERVAK_WEB_DIR, else build/web (scripts/web.sh makes it). Any folder keeping the
// page's contract will do, a stand-in page too.
const serveGame = () => serveFolder(process.env.MERVAK_WEB_DIR || path.join(PROJECT, 'build', 'web'));

function killGroup(proc) {
  return new Promise((resolve) => {
    if (proc.exitCode !== null || proc.signalCode !== null) { resolve(); return; }
    proc.once('exit', () => resolve());
    try { process.kill(-proc.pid, 'SIGTERM'); } catch { resolve(); return; }
    setTimeout(() => { try { process.kill(-proc.pid, 'SIGKILL'); } catch { /* gone */ } }, 3000).unref();
  });
}

// Chromium, headless, with WebGL 2 on SwiftShader (4 samples), its profile in `profileDir` (kept, so a
// second launch on the same folder finds the first one's storage). `flags` adds to the command line;
// `phone: true` emulates a touch phone in portrait (390 x 844 CSS px at a pixel ratio of 3 unless
// given): a mobile viewport, touch events and a coarse pointer.
async function launch(profileDir, { flags = [], phone = false, dpr = phone ? 3 : 1, width = phone ? 390 : 700,
  height = phone ? 844 : 1080 } = {}) {
  fs.mkdirSync(profileDir, { recursive: true });
  const portFile = path.join(profileDir, 'DevToolsActivePort');
  fs.rmSync(portFile, { force: true });
  const args = [
    '--headless=new', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
    `--user-data-dir=${profileDir}`, '--remote-debugging-port=0', '--remote-allow-origins=*',
    '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--password-store=basic', '--use-mock-keychain',
    `--window-size=${width},${height}`, ...flags,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const log = fs.openSync(path.join(profileDir, '..', `chromium-${path.basename(profileDir)}.log`), 'a');
  const proc = spawn(CHROMIUM, [...args, 'about:blank'], { detached: true, stdio: ['ignore', log, log] });
  fs.closeSync(log);
  try {
    const port = await until('Chromium to open its DevTools port', 30000, () => {
      if (proc.exitCode !== null) throw new Error(`chromium ended at start (${proc.exitCode}); see its log in ${profileDir}/..`);
      try { return Number(fs.readFileSync(portFile, 'utf8').split('\n')[0]) || null; } catch { return null; }
    }, 100);
    const targets = await CDP.List({ port });
    const page = targets.find((t) => t.type === 'page');
    const client = await CDP({ port, target: page });
    const browser = { proc, port, client, console: [], dpr, width, height, phone };
    const { Runtime, Page, Emulation } = client;
    Runtime.consoleAPICalled(({ type, args: values }) => {
      const text = values.map((v) => (v.value !== undefined ? String(v.value) : v.description || '')).join(' ');
      browser.console.push({ type, text });
    });
    Runtime.exceptionThrown(({ exceptionDetails: e }) => {
      browser.console.push({ type: 'exception', text: (e.exception && e.exception.description) || e.text });
    });
    await Promise.all([Runtime.enable(), Page.enable()]);
    await Emulation.setDeviceMetricsOverride({ width, height, deviceScaleFactor: dpr, mobile: phone,
      screenOrientation: phone ? { type: 'portraitPrimary', angle: 0 } : undefined });
    if (phone) {
      await Emulation.setTouchEmulationEnabled({ enabled: true, maxTouchPoints: 5 });
    }
    return browser;
  } catch (e) {
    await killGroup(proc);
    throw e;
  }
}

async function close(browser) {
  try { await browser.client.Browser.close(); } catch { /* already gone */ }
  try { await browser.client.close(); } catch { /* already gone */ }
  const exited = await Promise.race([
    new Promise((r) => (browser.proc.exitCode !== null ? r(true) : browser.proc.once('exit', () => r(true)))),
    sleep(5000).then(() => false),
  ]);
  if (!exited) await killGroup(browser.proc);
}

async function evaluate(browser, expression) {
  const { result, exceptionDetails } = await browser.client.Runtime.evaluate({ expression, returnByValue: true, awaitPromise: true });
  if (exceptionDetails) throw new Error(`page: ${expression}: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
  return result.value;
}

async function navigate(browser, url) {
  browser.console.length = 0;
  await browser.client.Page.navigate({ url });
}

function consoleText(browser) {
  return browser.console.map((l) => `[${l.type}] ${l.text}`).join('\n');
}

// The page's own report: `window.mervak`, or null before the script has made it.
const report = (browser) => evaluate(browser, 'window.mervak ? JSON.parse(JSON.stringify(window.mervak)) : null');

// Waits until the report satisfies `ok`; a failed page, or a script error nothing caught, ends the
// wait at once with the console.
async function waitReport(browser, what, timeoutMs, ok) {
  try {
    return await until(what, timeoutMs, async () => {
      const r = await report(browser);
      if (r && r.status === 'failed' && !ok(r)) throw new Error(`the page failed while waiting for ${what}`);
      if (browser.console.some((l) => l.type === 'exception')) throw new Error(`a script error while waiting for ${what}`);
      return r && ok(r) ? r : null;
    }, 100);
  } catch (e) {
    e.message += `\npage report: ${JSON.stringify(await report(browser).catch(() => null))}\nconsole:\n${consoleText(browser)}`;
    throw e;
  }
}

// The menu drawn and then left alone: the frame counter holds still for `quietMs`.
async function waitRest(browser, timeoutMs, quietMs = 700) {
  let last = -1;
  let since = Date.now();
  await waitReport(browser, 'the first frame', timeoutMs, (r) => r.firstFrameMs > 0);
  return until('the page to stop drawing', timeoutMs, async () => {
    const { frames } = await report(browser);
    if (frames !== last) { last = frames; since = Date.now(); return null; }
    return Date.now() - since >= quietMs ? frames : null;
  }, 50);
}

async function canvasRect(browser) {
  return evaluate(browser, `(() => { const c = document.querySelector('canvas');
    if (!c) return null; const r = c.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height }; })()`);
}

// The canvas as the player sees it, one picture pixel per CSS pixel × the browser's pixel ratio.
async function screenshotCanvas(browser, file) {
  const clip = await canvasRect(browser);
  if (!clip) throw new Error('the page has no canvas');
  const { data } = await browser.client.Page.captureScreenshot({ format: 'png', clip: { ...clip, scale: 1 } });
  const bytes = Buffer.from(data, 'base64');
  if (file) fs.writeFileSync(file, bytes);
  return PNG.sync.read(bytes);
}

// Mouse input at a point of the canvas, in its CSS pixels.
async function mouse(browser, type, x, y, pressed) {
  const r = await canvasRect(browser);
  await browser.client.Input.dispatchMouseEvent({
    type, x: r.x + x, y: r.y + y, button: type === 'mouseMoved' && !pressed ? 'none' : 'left',
    buttons: pressed ? 1 : 0, clickCount: type === 'mouseMoved' ? 0 : 1,
  });
}

// Touch input: `type` is touchStart, touchMove, touchEnd or touchCancel; `points` the fingers still
// down, [{ x, y, id }] in the canvas's CSS pixels (none for the last touchEnd).
async function touch(browser, type, points = []) {
  const r = await canvasRect(browser);
  await browser.client.Input.dispatchTouchEvent({
    type, touchPoints: points.map((p) => ({ x: r.x + p.x, y: r.y + p.y, id: p.id || 0, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

async function click(browser, x, y) {
  await mouse(browser, 'mouseMoved', x, y, false);
  await mouse(browser, 'mousePressed', x, y, true);
  await sleep(60);
  await mouse(browser, 'mouseReleased', x, y, false);
}

// The packaged game's native menu picture, drawn offscreen by the release build into `file`.
function nativeScreenshot(binary, scratch, file, frames = 40, extra = []) {
  return new Promise((resolve, reject) => {
    const env = { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy',
      XDG_DATA_HOME: path.join(scratch, 'native-data'), XDG_CACHE_HOME: path.join(scratch, 'native-cache'),
      MERVAK_DATA_DIR: process.env.MERVAK_DATA_DIR || PROJECT };
    const proc = spawn(binary, [`--frames=${frames}`, `--screenshot=${file}`, ...extra], { env, stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    proc.stdout.on('data', (c) => { out += c; });
    proc.stderr.on('data', (c) => { out += c; });
    const timer = setTimeout(() => { proc.kill('SIGKILL'); reject(new Error(`the native game took over 60 s:\n${out}`)); }, 60000);
    proc.once('exit', (code) => {
      clearTimeout(timer);
      if (code === 0 && fs.existsSync(file)) resolve(PNG.sync.read(fs.readFileSync(file)));
      else reject(new Error(`the native game ended with ${code} and no picture:\n${out}`));
    });
  });
}

// Two pictures of one size compared cell by cell (`cell` pixels square): each cell's mean colour, and
// how far apart the two means are at the worst cell and on average. A moved button, a missing model or
// a wrong background shifts whole cells; a slightly different rasteriser edge does not.
function compareCells(a, b, cell = 21) {
  if (a.width !== b.width || a.height !== b.height) {
    throw new Error(`pictures differ in size: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  }
  const cols = Math.ceil(a.width / cell);
  const rows = Math.ceil(a.height / cell);
  const cells = [];
  for (let cy = 0; cy < rows; ++cy) {
    for (let cx = 0; cx < cols; ++cx) {
      const sa = [0, 0, 0]; const sb = [0, 0, 0]; let n = 0;
      for (let y = cy * cell; y < Math.min(a.height, (cy + 1) * cell); ++y) {
        for (let x = cx * cell; x < Math.min(a.width, (cx + 1) * cell); ++x) {
          const i = 4 * (y * a.width + x);
          for (let k = 0; k < 3; ++k) { sa[k] += a.data[i + k]; sb[k] += b.data[i + k]; }
          ++n;
        }
      }
      const d = Math.max(...[0, 1, 2].map((k) => Math.abs(sa[k] - sb[k]) / n));
      cells.push({ x: cx * cell, y: cy * cell, d });
    }
  }
  cells.sort((p, q) => q.d - p.d);
  return { worst: cells[0], mean: cells.reduce((s, c) => s + c.d, 0) / cells.length, cells };
}

// Mean colour of a rectangle of a picture.
function meanColour(img, { x, y, width, height }) {
  const s = [0, 0, 0]; let n = 0;
  for (let j = y; j < y + height; ++j) {
    for (let i = x; i < x + width; ++i) {
      const o = 4 * (j * img.width + i);
      for (let k = 0; k < 3; ++k) s[k] += img.data[o + k];
      ++n;
    }
  }
  return s.map((v) => v / n);
}

// The game's page with its user arguments (`?args=a+b`) and any other query.
function gameUrl(server, { args = [], query = '' } = {}) {
  const q = [args.length ? `args=${args.map(encodeURIComponent).join('+')}` : '', query].filter(Boolean).join('&');
  return server.url + (q ? `?${q}` : '');
}

// Scratch folder of one check: under MERVAK_WEB_SCRATCH (given by CTest), emptied first.
function scratchDir(name) {
  const base = process.env.MERVAK_WEB_SCRATCH || path.join(require('node:os').tmpdir(), 'mervak_web');
  const dir = path.join(base, name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

module.exports = {
  PROJECT, sleep, until, serveFolder, serveGame, launch, close, evaluate, navigate, report,
  waitReport, waitRest, consoleText, canvasRect, screenshotCanvas, mouse, click, nativeScreenshot,
  compareCells, meanColour, scratchDir, killGroup, gameUrl, touch,
};
