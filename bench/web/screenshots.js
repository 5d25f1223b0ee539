// Pictures of the browser build to look at, taken as a player gets there with the mouse: the menu, a
// round with the collar swept open, the statistics dialog, the result screen, and, played by the bot of
// finisher.js, the mogg finisher with its eye bar and the "Победа!" result after it.
//   NODE_PATH=$(bash tests/web/install_deps.sh) node bench/web/screenshots.js [OUT_DIR] [--dpr=N]
// OUT_DIR defaults to /tmp/mervak_web_shots.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const h = require('../../tests/web/harness');
const L = require('../../tests/web/desktop_layout');
const { startRound, sweepCollar, waitScreen } = require('../../tests/web/round');
const { playToFinisher } = require('./finisher');

async function main() {
  const out = path.resolve(process.argv.slice(2).find((a) => !a.startsWith('--')) || '/tmp/mervak_web_shots');
  const dpr = Number((process.argv.find((a) => a.startsWith('--dpr=')) || '--dpr=1').split('=')[1]);
  fs.mkdirSync(out, { recursive: true });
  const server = await h.serveGame();
  const browser = await h.launch(path.join(out, 'profile'), { dpr });
  const shot = async (name) => { await h.screenshotCanvas(browser, path.join(out, `${name}.png`)); console.log(path.join(out, `${name}.png`)); };
  try {
    await h.navigate(browser, h.gameUrl(server));
    await h.waitRest(browser, 120000);
    await shot('menu');
    await h.click(browser, L.statistics.x, L.statistics.y);
    await h.sleep(300);
    await h.waitRest(browser, 20000);
    await shot('statistics');
    await browser.client.Input.dispatchKeyEvent({ type: 'keyDown', key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
    await browser.client.Input.dispatchKeyEvent({ type: 'keyUp', key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
    await h.sleep(300);
    await h.waitRest(browser, 20000);
    await startRound(browser);
    // The round's picture with the collar held open in the middle of a sweep.
    const { x, y } = L.collar;
    await sweepCollar(browser, 4000);
    await h.mouse(browser, 'mousePressed', x, y, true);
    for (let i = 1; i <= 20; ++i) { await h.mouse(browser, 'mouseMoved', x - 6 * i, y + 4 * i, true); await h.sleep(16); }
    await h.sleep(200);
    await shot('round');
    await h.mouse(browser, 'mouseReleased', x - 120, y + 80, false);
    await h.click(browser, L.finish.x, L.finish.y);
    await waitScreen(browser, 'result', 20000);
    await h.sleep(2500);
    await shot('result');
    await h.click(browser, L.resultMenu.x, L.resultMenu.y);
    await waitScreen(browser, 'menu', 20000);
    await h.waitRest(browser, 20000);
    await shot('menu_banked');
    await h.mouse(browser, 'mouseMoved', 2, 2, false);
    const won = await playToFinisher(browser, {
      atFinisher: async () => {
        await h.sleep(1400);  // the slow-down, then the eye bar and the view's shake
        await shot('finisher');
        await waitScreen(browser, 'result', 30000);  // the mogg sound ends the round
        await h.sleep(2500);
        await shot('result_victory');
      },
    });
    console.log(`the finisher after ${won.attempts} tries, ${won.minutes.toFixed(1)} minutes of play`);
    console.log('console:\n' + h.consoleText(browser));
  } finally {
    await h.close(browser);
    await server.close();
    fs.rmSync(path.join(out, 'profile'), { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e.stack || e); process.exit(1); });
