// The page around the game: what the game is started with, the loading bar, the message when the
// browser cannot run it, and window.mervak, which reports how the game is doing:
//   status       "loading", "running", "exited", or "failed" (with the message on the page)
//   exitCode     the game's exit status once it has exited
//   firstFrameMs performance.now() when the first frame was drawn
//   frames       frames drawn so far
//   startedMs    performance.now() when the data was in and the game's start-up began
// ?args=--self-test passes arguments to the game, several separated by spaces or "+" as on a
// command line; ?layout=phone|desktop is read for the phone layout to come and otherwise ignored.
'use strict';
(function () {
  window.mervak = {status: 'loading', exitCode: null, firstFrameMs: null, frames: 0};
  var cover = document.getElementById('cover');
  var message = document.getElementById('message');
  var fill = document.getElementById('fill');
  var canvas = document.getElementById('canvas');

  function fail(text, detail) {
    window.mervak.status = 'failed';
    cover.hidden = false;
    cover.className = 'failed';
    message.textContent = text;
    console.error(detail || text);
  }

  var query = new URLSearchParams(location.search);
  var args = (query.get('args') || '').split(/[\s+]+/).filter(function (a) { return a.length > 0; });
  var layout = query.get('layout');  // the phone layout to come: only its data is fetched for now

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

  window.Module = {
    arguments: args,
    canvas: canvas,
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
    },
    onAbort: function (what) {
      fail('Игра остановилась из-за ошибки. Обновите страницу.', 'mervak: aborted: ' + what);
    },
  };

  // The phone layout's classroom is a package of its own, which only that layout reads: its loader
  // runs first, so the game starts with it in place like the rest of its data.
  var scripts = ['mervak.js'];
  if (layout === 'phone' || args.indexOf('--test-android-layout') >= 0) scripts.unshift('mervak_phone.js');
  scripts.forEach(function (name) {
    var script = document.createElement('script');
    script.src = name;
    script.async = false;  // in order
    script.onerror = function () { fail('Не удалось загрузить игру. Обновите страницу.', 'mervak: ' + name + ' did not load'); };
    document.body.appendChild(script);
  });
})();
