// A round played through the page as a player would, with the mouse: Play, the collar dragged open
// and swept, Finish, back to the menu. Each step waits, bounded, for the screen it leads to.
'use strict';
const h = require('./harness');
const L = require('./desktop_layout');

async function waitScreen(browser, screen, timeoutMs) {
  let seen = null;
  try {
    return await h.until(`the ${screen} screen`, timeoutMs, async () => {
      seen = L.screenOf(await h.screenshotCanvas(browser));
      return seen === screen ? seen : null;
    }, 150);
  } catch (e) {
    e.message += ` (last seen: ${seen})\nconsole:\n${h.consoleText(browser)}`;
    throw e;
  }
}

// From the resting menu into a round.
async function startRound(browser) {
  await waitScreen(browser, 'menu', 20000);
  await h.click(browser, L.play.x, L.play.y);
  await waitScreen(browser, 'round', 20000);
}

// The collar grabbed and swept from side to side, pulled back and open, for `ms`.
async function sweepCollar(browser, ms, { hz = 0.7 } = {}) {
  const { x, y } = L.collar;
  await h.mouse(browser, 'mouseMoved', x, y, false);
  await h.mouse(browser, 'mousePressed', x, y, true);
  const t0 = Date.now();
  while (Date.now() - t0 < ms) {
    const phase = 2 * Math.PI * hz * (Date.now() - t0) / 1000;
    await h.mouse(browser, 'mouseMoved', x - 150 * Math.sin(phase), y + 60 + 30 * Math.cos(phase), true);
    await h.sleep(16);
  }
  await h.mouse(browser, 'mouseReleased', x, y + 60, false);
}

// Finish, the result screen, and back to the menu.
async function finishRound(browser) {
  await h.click(browser, L.finish.x, L.finish.y);
  await waitScreen(browser, 'result', 20000);
  await h.sleep(2500);  // the award counts up before the buttons take a press
  await h.click(browser, L.resultMenu.x, L.resultMenu.y);
  await waitScreen(browser, 'menu', 20000);
  // The pointer leaves the bank's panel, which it lights up while over it.
  await h.mouse(browser, 'mouseMoved', 2, 2, false);
}

module.exports = { waitScreen, startRound, sweepCollar, finishRound };
