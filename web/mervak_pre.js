// The game's side of the page, compiled into mervak.js ahead of emscripten's own code (and so in its
// scope: FS, IDBFS, addRunDependency). It keeps the saves in the browser's IndexedDB, reports frames
// and the exit to window.mervak (web/mervak_page.js), wakes a resting game on input, and lets sound
// start with the player's first press.

// The progress file's folder (the per-user data folder under emscripten's home, /home/web_user) lives
// in IndexedDB: it is read in before the game starts, and every synced rename copies it back out.
var mervakSaves = '/home/web_user/.local/share/mervak';
var mervakStore = {asked: 0, done: 0, ok: true, busy: false, waiting: []};

function mervakStoreNext() {
  var s = mervakStore;
  if (s.busy || s.done >= s.asked) return;
  var upto = s.asked;
  s.busy = true;
  FS.syncfs(false, function (error) {
    s.busy = false;
    // A copy reads the folder's files some time after listing them: one the game renamed meanwhile
    // fails it, and that rename has asked for the next copy, which is the one that counts.
    if (s.asked > upto) return mervakStoreNext();
    s.done = upto;
    s.ok = !error;
    if (error) err('the saves could not be stored in the browser: ' + error);
    var waiting = s.waiting;
    s.waiting = [];
    waiting.forEach(function (resolve) { resolve(); });
  });
}

Module['mervakStore'] = {
  // Copies the folder out; each copy takes in all that was written before it began. It begins once
  // the game's frame has returned, so the renames of one save (file and backup) make one copy, which
  // lists the folder after all of them.
  store: function () { mervakStore.asked++; Promise.resolve().then(mervakStoreNext); },
  // -1 while a copy is under way, else whether the last one succeeded.
  state: function () { return mervakStore.done < mervakStore.asked ? -1 : (mervakStore.ok ? 1 : 0); },
  settled: function () {
    return new Promise(function (resolve) {
      if (mervakStore.done >= mervakStore.asked) resolve(); else mervakStore.waiting.push(resolve);
    });
  },
};

Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  FS.mkdirTree(mervakSaves);
  FS.mount(IDBFS, {}, mervakSaves);
  addRunDependency('mervak-saves');
  FS.syncfs(true, function (error) {
    // Without IndexedDB (some private windows) the game starts with nothing saved, and its saves
    // fail visibly and are retried.
    if (error) err('the saves could not be read from the browser: ' + error);
    removeRunDependency('mervak-saves');
  });
});

function mervakReport(fields) {
  var page = window['mervak'];
  if (page) for (var key in fields) page[key] = fields[key];
}

var mervakExitReported = false;
function mervakReportExit(code) {
  if (mervakExitReported) return;
  mervakExitReported = true;
  // Whatever the game saved on its way out is stored before the page says it has ended.
  setTimeout(function () {
    Module['mervakStore'].settled().then(function () {
      var page = window['mervak'];
      // A page that has already said why the game cannot run keeps saying so.
      mervakReport({exitCode: code, status: page && page.status === 'failed' ? 'failed' : 'exited'});
      if (code !== 0 && Module['mervakStopped']) Module['mervakStopped'](code);
    });
  }, 0);
}

var mervakFirstFrame = false;
Module['mervakFrameDrawn'] = function (frames) {
  var fields = {frames: frames};
  if (!mervakFirstFrame) {
    mervakFirstFrame = true;
    // The frame counts as drawn once the GPU has drawn it, not once its commands are queued: one
    // pixel read back waits for that (the floor page times its frame the same way).
    if (typeof GLctx !== 'undefined' && GLctx) GLctx.readPixels(0, 0, 1, 1, GLctx.RGBA, GLctx.UNSIGNED_BYTE, new Uint8Array(4));
    fields.firstFrameMs = performance.now();
    if (Module['mervakFirstFrameDrawn']) Module['mervakFirstFrameDrawn']();
    setTimeout(mervakFirstFrameOut, 0);  // once the frame is on the screen
  }
  mervakReport(fields);
};
// Every way the game ends (main returning, exit, _Exit after the last frame) goes through the
// runtime's quit, which throws to unwind.
Module['quit'] = function (status, toThrow) {
  mervakReportExit(status);
  throw toThrow;
};

// A resting game asks for no frames; any input on the page may change what is on screen.
Module['mervakListenForInput'] = function () {
  var wake = function () { Module['_mervak_wake'](); };
  var canvas = Module['canvas'];
  ['mousedown', 'mouseup', 'mousemove', 'wheel', 'touchstart', 'touchmove', 'touchend', 'touchcancel',
   'mouseenter', 'mouseleave'].forEach(function (name) {
    canvas.addEventListener(name, wake, {passive: true});
  });
  ['keydown', 'keyup', 'focus', 'blur', 'resize', 'mouseup'].forEach(function (name) {
    window.addEventListener(name, wake, {passive: true});
  });
  document.addEventListener('visibilitychange', wake);
};

// Browsers hold sound until a gesture on the page: the mixer's clock stands still until then, so
// nothing it plays is lost or moved, and the first press lets it run.
function mervakResumeSound() {
  var sdl = Module['SDL2'];
  var context = sdl && sdl.audioContext;
  if (context && context.state === 'suspended') context.resume();
}
// A resting game with nothing playing lets the audio output sleep; it wakes with the game, and
// only if the player's press had let it run.
var mervakSoundResting = false;
Module['mervakRestSound'] = function (resting) {
  var sdl = Module['SDL2'];
  var context = sdl && sdl.audioContext;
  if (!context) return;
  if (resting && context.state === 'running') {
    mervakSoundResting = true;
    context.suspend();
  } else if (!resting && mervakSoundResting) {
    mervakSoundResting = false;
    context.resume();
  }
};
['mousedown', 'touchstart', 'touchend', 'keydown', 'pointerdown'].forEach(function (name) {
  document.addEventListener(name, mervakResumeSound, true);
});

// What the menu's first frame does not need comes in packages of their own (Module.mervakPackages,
// each a .data with the list of its files in a .json beside it), fetched from the start beside the
// game's own files, and put in the file system once the first frame is out, so that the game's start
// never waits on them. The game waits for them after its first frame (App::packaged_data); a package
// that cannot be had stops it there, named.
var mervakPackages = {waiting: 0, failure: ''};
var mervakFirstFrameOut;
var mervakAfterFirstFrame = new Promise(function (resolve) { mervakFirstFrameOut = resolve; });
(Module['mervakPackages'] || []).forEach(function (name) {
  mervakPackages.waiting++;
  function got(response) {
    if (!response.ok) throw new Error(response.url + ': ' + response.status + ' ' + response.statusText);
    return response;
  }
  Promise.all([
    fetch(name + '.json').then(got).then(function (response) { return response.json(); }),
    fetch(name + '.data').then(got).then(function (response) { return response.arrayBuffer(); }),
    mervakAfterFirstFrame,
  ]).then(function (parts) {
    var list = parts[0], bytes = parts[1];
    if (bytes.byteLength !== list['remote_package_size']) {
      throw new Error(bytes.byteLength + ' bytes where its list has ' + list['remote_package_size']);
    }
    // Each file is a view of the package's bytes, not a copy.
    list['files'].forEach(function (file) {
      var path = file['filename'], slash = path.lastIndexOf('/');
      FS.mkdirTree(path.substring(0, slash));
      FS.createDataFile(path.substring(0, slash), path.substring(slash + 1),
                        new Uint8Array(bytes, file['start'], file['end'] - file['start']), true, true, true);
    });
  }).catch(function (error) {
    if (!mervakPackages.failure) mervakPackages.failure = name + '.data: could not be loaded (' + error.message + ')';
  }).then(function () {
    mervakPackages.waiting--;
  });
});
