// Where the desktop layout (the 501 x 924 canvas) puts what the checks press and read, in CSS pixels,
// as the native game draws it: its menu, HUD and result screen, and how each screen is told apart.
'use strict';
const { meanColour } = require('./harness');

const layout = {
  play: { x: 250, y: 510 },           // "Играть"
  statistics: { x: 250, y: 710 },     // "Статистика"
  bank: { x: 180, y: 600, width: 140, height: 55 },  // the menu's "Накоплено ауры" figure
  finish: { x: 250, y: 351 },         // the HUD's "Завершить игру"
  resultMenu: { x: 250, y: 640 },     // the result screen's "В меню"
  collar: { x: 250, y: 712 },         // the back of Dunvel's collar, in a round
};

// A patch of each screen that only it paints so: the white Play button, the HUD's red finish button
// (left of its lettering), the result screen's dark "В меню" button on black.
const MARKS = [
  { screen: 'menu', rect: { x: 50, y: 485, width: 100, height: 15 }, colour: [255, 255, 255], within: 16 },
  { screen: 'round', rect: { x: 60, y: 335, width: 120, height: 30 }, colour: [141, 59, 64], within: 24 },
  { screen: 'result', rect: { x: 30, y: 620, width: 120, height: 10 }, colour: [20, 21, 24], within: 8 },
];

// 'menu', 'round', 'result' or null for a picture of the canvas at a pixel ratio of 1.
function screenOf(img) {
  for (const m of MARKS) {
    const c = meanColour(img, m.rect);
    if (c.every((v, k) => Math.abs(v - m.colour[k]) <= m.within)) return m.screen;
  }
  return null;
}

module.exports = { ...layout, screenOf };
