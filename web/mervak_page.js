// The page around the game: what the game is started with, the loading bar, the message when the
// browser cannot run it, and window.mervak, which reports how the game is doing:
//   status       "loading", "running", "exited", or "failed" (with the message on the page)
//   exitCode     the game's exit status once it has exited
//   firstFrameMs performance.now() when the first frame was drawn
//   frames       frames drawn so far
//   startedMs    performance.now() when the data was in and the game's start-up began
// ?args=--self-test passes arguments to the game, several separated by spaces or "+" as on a
// command line; ?layout=phone|desktop forces the layout (web/mervak_phone.js chooses it otherwise).
// The installed game's files are kept by web/service_worker.js, registered here before any of them
// is loaded.
'use strict';
(function () {
  window.mervak = {status: 'loading', exitCode: null, firstFrameMs: null, frames: 0};
  var cover = document.getElementById('cover');
  var message = document.getElementById('message');
  var fill = document.getElementById('fill');
  var canvas = document.getElementById('canvas');

  function say(text) {
    cover.hidden = false;
    cover.className = 'failed';
    message.textContent = text;
  }
  function fail(text, detail) {
    window.mervak.status = 'failed';
    say(text);
    console.error(detail || text);
  }

  var query = new URLSearchParams(location.search);
  var args = (query.get('args') || '').split(/[\s+]+/).filter(function (a) { return a.length > 0; });

  // WebGL 2 is the game's OpenGL ES 3.0; without it there is nothing to draw with. A trial context
  // here would cost the start-up the GPU's whole first setup (390 ms in headless Chromium) before the
  // game's download even began, so only the interface is looked for; a browser that has it and still
  // refuses a context says so when the game asks for its own (webglcontextcreationerror).
  var noWebGL2 = 'Этот браузер не поддерживает WebGL 2, без него игра не запустится. ' +
                 'Откройте страницу в свежем Chrome, Firefox или Safari.';
  if (typeof WebGL2RenderingContext === 'undefined') {
    fail(noWebGL2, 'mervak: this browser offers no WebGL 2');
    return;
  }
  canvas.addEventListener('webglcontextcreationerror', function (e) {
    fail(noWebGL2, 'mervak: no WebGL 2 context: ' + (e.statusMessage || 'refused'));
  });

  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    fail('Видеокарта браузера перестала отвечать. Обновите страницу.', 'mervak: the WebGL context was lost');
  });

  var stopped = 'Игра остановилась из-за ошибки. Обновите страницу.';
  var phone = window.mervakPhone;
  window.Module = {
    arguments: args,
    // Read while the game starts (web/mervak_pre.js): the scene's data, and the phone layout's
    // classroom, which only that layout reads.
    mervakPackages: ['mervak_scene'].concat(
      phone.layout === 'phone' || args.indexOf('--test-android-layout') >= 0 ? ['mervak_phone_classroom'] : []),
    canvas: canvas,
    mervakLayout: phone.layout,
    mervakSafeArea: phone.safeArea,
    // One console line of the game's, one console call.
    print: function (line) { console.log(line); },
    printErr: function (line) { console.error(line); },
    // The packaged data's download: "Downloading data... (loaded/total)".
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) fill.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
    },
    onRuntimeInitialized: function () {
      fill.style.width = '100%';
      cover.hidden = true;
      window.mervak.status = 'running';
      window.mervak.startedMs = performance.now();  // the data is in; the game's own start-up begins
      canvas.focus();
      phone.started();
    },
    // A game that stopped on an error has said why on the console (a file it could not read, a
    // failed check); the player is told it stopped.
    mervakStopped: function () { if (window.mervak.status !== 'failed') say(stopped); },
    onAbort: function (what) {
      fail(stopped, 'mervak: aborted: ' + what);
    },
  };

  // A hidden page (another tab, the phone's home screen, the page left) is the game sent to the
  // background: it writes what it has waiting and holds its sound until it is shown again.
  function away(hidden) {
    var module = window.Module;
    if (window.mervak.status === 'running' && module._mervak_page_hidden) module._mervak_page_hidden(hidden ? 1 : 0);
  }
  document.addEventListener('visibilitychange', function () { away(document.hidden); });
  window.addEventListener('pagehide', function () { away(true); });
  window.addEventListener('pageshow', function () { if (!document.hidden) away(false); });

  function loadGame() {
    var script = document.createElement('script');
    script.src = 'mervak.js';
    script.onerror = function () { fail('Не удалось загрузить игру. Обновите страницу.', 'mervak: mervak.js did not load'); };
    document.body.appendChild(script);
  }

  // The service worker keeps one whole build. A newer one that finished installing while the old
  // one played waits: it takes over now, and the page starts again under it, before it has loaded a
  // single file of the old build. A browser without workers (or a page opened from a file) loads
  // the game from the network as it is.
  var workers = navigator.serviceWorker;
  if (!workers || !window.isSecureContext) {
    loadGame();
    return;
  }
  var loading = false;
  function loadOnce() { if (!loading) { loading = true; loadGame(); } }
  // A page that began under one build and is now under another starts again, until it has loaded
  // anything of the game: the old build's cache is gone with it.
  var startedUnder = workers.controller;
  workers.addEventListener('controllerchange', function () { if (startedUnder && !loading) location.reload(); });
  // A page no worker controls has no kept build to wait for: the game loads at once.
  if (!startedUnder) loadOnce();
  // The worker is registered, or its build checked against the host's, once the first menu frame is
  // drawn: installing fetches every file of the build, which must not compete with the page's own first
  // load, and by then the page's files lie in the browser's cache for it to revalidate, not fetch again.
  window.Module.mervakFirstFrameDrawn = function () {
    workers.register('service_worker.js').catch(function (error) {
      console.error('mervak: the service worker was not registered: ' + error);
    });
  };
  workers.getRegistration().then(function (registration) {
    var waiting = registration && registration.waiting;
    if (!waiting) sessionStorage.removeItem('mervak-take-over');
    if (!(waiting && startedUnder)) return loadOnce();
    waiting.postMessage('mervak-take-over');
    // A take-over can take seconds on a busy phone (the worker starts, the old cache goes). Loading the
    // old build meanwhile could meet its cache gone half-way, so the page waits; a worker that never
    // takes over is asked once more by a fresh start, and after that the game starts as it is.
    setTimeout(function () {
      if (loading) return;
      if (sessionStorage.getItem('mervak-take-over') === 'asked') return loadOnce();
      sessionStorage.setItem('mervak-take-over', 'asked');
      location.reload();
    }, 30000);
  }, function (error) {
    console.error('mervak: the service worker could not be asked for: ' + error);
    loadOnce();
  });
})();
