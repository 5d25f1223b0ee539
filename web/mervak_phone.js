// The page on a phone: which layout the game runs, the canvas filling the screen (a portrait picture
// between black bars when the phone is turned), full screen on the first press, the display's safe
// rectangle, and the browser's back turned into the game's back request.
//
// The phone layout is chosen on a touch screen (a coarse pointer) held upright, or wherever the
// browser says it runs on a phone; ?layout=phone or ?layout=desktop forces either.
'use strict';
window.mervakPhone = (function () {
  var forced = new URLSearchParams(location.search).get('layout');
  var coarse = window.matchMedia && matchMedia('(pointer: coarse)').matches;
  var upright = innerHeight >= innerWidth;
  var saysPhone = !!(navigator.userAgentData && navigator.userAgentData.mobile);
  var layout = forced === 'phone' || forced === 'desktop' ? forced
             : coarse && (upright || saysPhone) ? 'phone' : 'desktop';
  if (layout !== 'phone') {
    return {layout: layout, safeArea: function () { return {x: 0, y: 0, w: 0, h: 0}; }, started: function () {}};
  }
  document.documentElement.classList.add('phone');
  var canvas = document.getElementById('canvas');
  var safe = document.getElementById('safe');

  // The picture's shape upright: the screen's own, whichever way the phone is held now.
  function uprightShape() {
    var a = Math.min(screen.width, screen.height);
    var b = Math.max(screen.width, screen.height);
    return a > 0 && b > 0 ? a / b : 9 / 19.5;
  }
  // The canvas's CSS size is the game's window (SDL follows it at every resize).
  function fit() {
    var w = document.documentElement.clientWidth;
    var h = document.documentElement.clientHeight;
    if (w > h) w = Math.round(h * uprightShape());
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
  }
  fit();
  window.addEventListener('resize', fit);

  function safeArea() {
    var s = getComputedStyle(safe);
    var top = parseFloat(s.paddingTop) || 0;
    var right = parseFloat(s.paddingRight) || 0;
    var bottom = parseFloat(s.paddingBottom) || 0;
    var left = parseFloat(s.paddingLeft) || 0;
    var w = document.documentElement.clientWidth;
    var h = document.documentElement.clientHeight;
    return {x: Math.round(left), y: Math.round(top), w: Math.round(w - left - right), h: Math.round(h - top - bottom)};
  }

  // Full screen needs a press: the first one asks, where the browser allows it, and holds the
  // phone upright where it can.
  function askFullScreen() {
    document.removeEventListener('touchend', askFullScreen, true);
    document.removeEventListener('click', askFullScreen, true);
    var root = document.documentElement;
    if (!document.fullscreenEnabled || document.fullscreenElement || !root.requestFullscreen) return;
    root.requestFullscreen({navigationUI: 'hide'}).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('portrait');
    }).catch(function () { /* refused: the page plays as it is */ });
  }
  document.addEventListener('touchend', askFullScreen, true);
  document.addEventListener('click', askFullScreen, true);

  // While the game runs the page keeps a history entry of its own above the page's: the browser's
  // back takes it away and the game hears its back request. A dialog closes and the entry is put
  // back; with none open the game leaves (its saves stored first) and the page goes back too.
  // The entry is made at a press: browsers let their back button skip entries a page made unasked.
  var GUARD = {mervakBack: true};
  var running = false;
  var leaving = false;
  function keepEntry() {
    if (running && !leaving && !(history.state && history.state.mervakBack)) history.pushState(GUARD, '');
  }
  document.addEventListener('touchend', keepEntry, true);
  document.addEventListener('click', keepEntry, true);
  function started() {
    running = true;
    window.addEventListener('popstate', function () {
      if (leaving || (history.state && history.state.mervakBack)) return;
      var module = window.Module;
      var leaves = !module || !module._mervak_back || module._mervak_back() !== 0;
      if (!leaves) {
        history.pushState(GUARD, '');
        return;
      }
      leaving = true;
      var end = Date.now() + 3000;
      (function goWhenSaved() {
        var page = window.mervak;
        if ((page && page.status !== 'running') || Date.now() > end) history.back();
        else setTimeout(goWhenSaved, 20);
      })();
    });
  }

  return {layout: layout, safeArea: safeArea, started: started};
})();
