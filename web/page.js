// The page around the magazine: the canvas, Web Audio, the console text under the canvas,
// downloads of the screen and of saved articles, and the magazine's folder kept in IndexedDB.
// The program calls Module.orlek.
'use strict';

const canvas = document.getElementById('screen');
const statusLine = document.getElementById('status');
const consoleBox = document.getElementById('console');
// Desynchronized: a changed canvas goes to the display compositor directly, not through the
// page's own compositing, which costs the browser about a third of what a frame costs it.
const screen2d = canvas.getContext('2d', { alpha: false, desynchronized: true });

// The terminal's colour sequences (SGR) as the VGA text colours.
const ansiColours = ['#000', '#a00', '#0a0', '#a50', '#00a', '#a0a', '#0aa', '#aaa',
  '#555', '#f55', '#5f5', '#ff5', '#55f', '#f5f', '#5ff', '#fff'];
let consoleColour = 7;
let consoleBold = false;

function appendConsole(text, colourOf) {
  const parts = text.split(/\x1b\[([0-9;]*)m/);
  for (let i = 0; i < parts.length; ++i) {
    if (i % 2 === 1) {
      for (const p of parts[i].split(';').map(Number)) {
        if (p === 0) { consoleColour = 7; consoleBold = false; }
        else if (p === 1) consoleBold = true;
        else if (p === 22) consoleBold = false;
        else if (p >= 30 && p <= 37) consoleColour = p - 30;
        else if (p >= 90 && p <= 97) consoleColour = p - 90 + 8;
        else if (p === 39) consoleColour = 7;
      }
      continue;
    }
    if (!parts[i]) continue;
    const span = document.createElement('span');
    span.textContent = parts[i];
    span.style.color = colourOf ||
      ansiColours[consoleColour + (consoleBold && consoleColour < 8 ? 8 : 0)];
    consoleBox.appendChild(span);
  }
}

let audio = null;
let audioNext = 0;
const audioRate = 44100;
// Scheduled ahead of the audio clock: enough that a slow frame does not starve it, little
// enough that keys and music stay together.
const audioLead = 0.1, audioMaxAhead = 0.5;
// The device's buffer: the audio threads wake once per buffer, about 10 times a second at
// 100 ms instead of 100 times at the browser's interactive default (10 ms), for a delay of
// the sound behind the screen that the music does not mind.
const audioLatency = 0.1;

// Buffers whose sound has played, kept for a later block of the same length: the menu's delays
// make blocks of a few lengths again and again, and making a buffer costs the page more than
// the copy into it. `playing` holds the scheduled ones in the order they end.
const maxFreeBuffers = 8;
let freeBuffers = [];
let playingBuffers = [];
function audioBuffer(ctx, frames) {
  const now = ctx.currentTime;
  while (playingBuffers.length && playingBuffers[0].end < now) {
    freeBuffers.push(playingBuffers.shift().buffer);
    if (freeBuffers.length > maxFreeBuffers) freeBuffers.shift();
  }
  const i = freeBuffers.findIndex((b) => b.length === frames);
  if (i < 0) return ctx.createBuffer(2, frames, audioRate);
  window.orlekAudioBuffersReused = (window.orlekAudioBuffersReused || 0) + 1;
  return freeBuffers.splice(i, 1)[0];
}

function audioContext() {
  if (audio) return audio;
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return null;
  try {
    audio = new Context({ sampleRate: audioRate, latencyHint: audioLatency });
  } catch (e) {
    audio = null;
  }
  return audio;
}

// Browsers start audio only when they allow it: after the reader has touched the page, or at
// once where the page may play by itself. Until then the music goes on unheard, and it is
// heard from where it is by then.
let resumeAskedMs = -Infinity;
function resumeAudio() {
  if (audio && audio.state === 'suspended') {
    resumeAskedMs = performance.now();
    audio.resume().catch(() => {});
  }
}
for (const event of ['keydown', 'mousedown', 'pointerdown', 'touchstart', 'click'])
  window.addEventListener(event, resumeAudio, true);

// The magazine's folder lives in IndexedDB: what it wrote there (the sound configuration,
// saved articles) is there again after a reload. Writes go out one after the other, since
// the file system layer takes one at a time.
let persisting = Promise.resolve();
function persist() {
  persisting = persisting.then(() => new Promise((resolve) => FS.syncfs(false, (err) => {
    if (err) console.warn('orlek2: cannot keep the files in IndexedDB: ' + err);
    else window.orlekPersisted = (window.orlekPersisted || 0) + 1;
    resolve();
  })));
}
function mountMagazineFolder() {
  FS.mkdir('/magazine');
  FS.mount(IDBFS, {}, '/magazine');
  addRunDependency('magazine-folder');
  FS.syncfs(true, (err) => {
    if (err) console.warn('orlek2: cannot read the kept files from IndexedDB: ' + err);
    window.orlekFolderLoaded = true;
    removeRunDependency('magazine-folder');
  });
}

function download(name, blob) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

let shotCount = 0;
// The program's frame as the canvas reads it, and where in its memory that frame is.
let frameView = null;
let frameViewAt = 0;
// Ends the program's sleep early; null while it does not sleep.
let endSleep = null;
let firstFrameMs = null;

var Module = {
  canvas: canvas,
  // index.html?-S starts the sound set-up, as orlek2 -S does.
  arguments: location.search.length > 1
    ? decodeURIComponent(location.search.slice(1)).split('&').filter((a) => a) : [],
  print: (line) => appendConsole(line + '\n'),
  printErr: (line) => { console.warn(line); appendConsole(line + '\n', '#f55'); },
  setStatus: (text) => { if (text) statusLine.textContent = text; },
  monitorRunDependencies: () => {},
  preRun: [() => {
    mountMagazineFolder();
    // A saved article is also offered as a download once the magazine has written it; it and
    // the sound configuration are kept in IndexedDB. The run's temporary items are not. The
    // magazine writes a save under another name and renames it into place when complete.
    const kept = (path) => {
      if (/\.(txt|cfg)$/i.test(path)) persist();
      if (/\.txt$/i.test(path)) {
        try {
          const bytes = FS.readFile(path);
          const name = path.replace(/^.*\//, '');
          download(name, new Blob([bytes], { type: 'text/plain' }));
          // What was offered, for whoever drives the page.
          (window.orlekSaved = window.orlekSaved || []).push(
            { name, latin1: String.fromCharCode.apply(null, bytes) });
        } catch (e) {
          // Deleted already: nothing to offer.
        }
      }
    };
    const close = FS.close;
    FS.close = function (stream) {
      const path = stream.path || '';
      const written = (stream.flags & 3) !== 0;
      close.apply(this, arguments);
      if (written) kept(path);
    };
    const rename = FS.rename;
    FS.rename = function (from, to) {
      rename.apply(this, arguments);
      kept(to);
    };
  }],
  onRuntimeInitialized: () => {
    statusLine.textContent = '';
    window.orlekStartMs = performance.now();
  },
  onExit: (code) => {
    persist();
    window.orlekExitCode = code;
    statusLine.textContent = 'The magazine has ended (exit code ' + code + ').';
  },
  onAbort: (what) => {
    window.orlekExitCode = -1;
    statusLine.textContent = 'The magazine stopped: ' + what;
  },
  orlek: {
    // The changed bands of a width x height RGBA frame in the program's memory: `count`
    // records of four 32-bit integers at `bands`, rows [first, last) and columns [left,
    // right). The ImageData is a view of the frame kept from frame to frame, so that nothing
    // is allocated or copied before the canvas takes the rows; it is made again when the frame
    // moves or the program's memory grows.
    draw(heap, pixels, width, height, heap32, bands, count) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      if (!frameView || frameView.data.buffer !== heap.buffer || frameViewAt !== pixels ||
          frameView.width !== width || frameView.height !== height) {
        frameView = new ImageData(
          new Uint8ClampedArray(heap.buffer, pixels, width * height * 4), width, height);
        frameViewAt = pixels;
      }
      for (let i = 0; i < count; ++i) {
        const at = (bands >> 2) + 4 * i;
        const first = heap32[at], last = heap32[at + 1], left = heap32[at + 2], right = heap32[at + 3];
        screen2d.putImageData(frameView, 0, 0, left, first, right - left, last - first);
      }
      if (firstFrameMs === null) window.orlekFirstFrameMs = firstFrameMs = performance.now();
      window.orlekFrames = (window.orlekFrames || 0) + 1;
    },
    // `frames` left samples at `planar` in the program's memory, then as many right ones.
    play(heapF32, planar, frames) {
      const ctx = audio;
      if (!ctx) return;
      if (ctx.state !== 'running') {
        // Asked again now and then: the browser may allow sound without a touch by now.
        if (ctx.state === 'suspended' && performance.now() - resumeAskedMs > 1000) resumeAudio();
        return;
      }
      const now = ctx.currentTime;
      if (audioNext < now + 0.01) audioNext = now + audioLead;
      if (audioNext - now > audioMaxAhead) {
        // Not played: counted, for whoever drives the page.
        window.orlekAudioDroppedSeconds = (window.orlekAudioDroppedSeconds || 0) + frames / audioRate;
        return;
      }
      const buffer = audioBuffer(ctx, frames);
      const at = planar >> 2;
      buffer.copyToChannel(heapF32.subarray(at, at + frames), 0);
      buffer.copyToChannel(heapF32.subarray(at + frames, at + 2 * frames), 1);
      const source = ctx.createBufferSource();
      source.buffer = buffer;
      source.connect(ctx.destination);
      source.start(audioNext);
      audioNext += frames / audioRate;
      playingBuffers.push({ buffer, end: audioNext });
      window.orlekAudioSeconds = (window.orlekAudioSeconds || 0) + frames / audioRate;
    },
    // The program's sleep: over after `ms`, or at once when wake() is called (a key came).
    // The program runs on in `wakeUp`; its exit there is the end of the run, not an error.
    sleep(ms, wakeUp) {
      let over = false;
      const end = () => {
        if (over) return;
        over = true;
        endSleep = null;
        clearTimeout(timer);
        try {
          wakeUp();
        } catch (e) {
          if (!e || e.name !== 'ExitStatus') throw e;
        }
      };
      const timer = setTimeout(end, ms);
      endSleep = () => Promise.resolve().then(end);
    },
    // Called from the key handler, inside the program: the sleep ends once the handler is done
    // (in a microtask, never within the call).
    wake() {
      if (endSleep) endSleep();
    },
    // Seconds of scheduled sound still to play; -1 while the browser plays nothing (what is
    // sent then goes unheard).
    audioAhead() {
      if (!audio || audio.state !== 'running') return -1;
      return Math.max(0, audioNext - audio.currentTime);
    },
    // The machine fell behind the wall clock and gave up ms of catching up.
    lagged(ms) {
      window.orlekLagMs = (window.orlekLagMs || 0) + ms;
    },
    hasAudio: () => audioContext() !== null,
    closeAudio() {
      if (audio) audio.close();
      audio = null;
      freeBuffers = [];
      playingBuffers = [];
    },
    showDisplay() {
      canvas.focus();
    },
    toggleFullScreen() {
      if (document.fullscreenElement) document.exitFullscreen();
      else if (canvas.requestFullscreen) canvas.requestFullscreen();
    },
    // F12: the native picture and beside it the 4:3 one the page shows, as the window does.
    downloadShot() {
      const name = 'orlek2-' + String(++shotCount).padStart(4, '0');
      canvas.toBlob((blob) => download(name + '.png', blob), 'image/png');
      const wide = document.createElement('canvas');
      wide.width = 960;
      wide.height = 720;
      const g = wide.getContext('2d', { alpha: false });
      g.imageSmoothingEnabled = false;
      g.drawImage(canvas, 0, 0, wide.width, wide.height);
      wide.toBlob((blob) => download(name + '-4x3.png', blob), 'image/png');
    },
  },
};
