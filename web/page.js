// The page around the magazine: the canvas, Web Audio, the console text under the canvas,
// and downloads of the screen and of saved articles. The program calls Module.orlek.
'use strict';

const canvas = document.getElementById('screen');
const statusLine = document.getElementById('status');
const consoleBox = document.getElementById('console');
const screen2d = canvas.getContext('2d', { alpha: false });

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

function audioContext() {
  if (audio) return audio;
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return null;
  try {
    audio = new Context({ sampleRate: audioRate });
  } catch (e) {
    audio = null;
  }
  return audio;
}

// Browsers start audio only after the reader has touched the page.
function resumeAudio() {
  if (audio && audio.state === 'suspended') audio.resume();
}
window.addEventListener('keydown', resumeAudio, true);
window.addEventListener('mousedown', resumeAudio, true);
window.addEventListener('touchstart', resumeAudio, true);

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
    // A saved article is also offered as a download when the magazine closes it.
    const close = FS.close;
    FS.close = function (stream) {
      const path = stream.path || '';
      const written = (stream.flags & 3) !== 0;
      close.apply(this, arguments);
      if (written && /\.txt$/i.test(path)) {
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
  }],
  onRuntimeInitialized: () => {
    statusLine.textContent = '';
    window.orlekStartMs = performance.now();
  },
  onExit: (code) => {
    window.orlekExitCode = code;
    statusLine.textContent = 'The magazine has ended (exit code ' + code + ').';
  },
  onAbort: (what) => {
    window.orlekExitCode = -1;
    statusLine.textContent = 'The magazine stopped: ' + what;
  },
  orlek: {
    // Rows [first, last) of a width x height RGBA frame in the program's memory.
    draw(heap, pixels, width, height, first, last) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      const start = pixels + first * width * 4;
      const rows = new Uint8ClampedArray(heap.buffer, start, (last - first) * width * 4);
      screen2d.putImageData(new ImageData(rows, width, last - first), 0, first);
      if (firstFrameMs === null) window.orlekFirstFrameMs = firstFrameMs = performance.now();
      window.orlekFrames = (window.orlekFrames || 0) + 1;
    },
    play(heap, stereo, frames) {
      const ctx = audio;
      if (!ctx || ctx.state !== 'running') return;
      const now = ctx.currentTime;
      if (audioNext < now + 0.01) audioNext = now + audioLead;
      if (audioNext - now > audioMaxAhead) return;
      const buffer = ctx.createBuffer(2, frames, audioRate);
      const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
      const s = heap.subarray(stereo >> 1, (stereo >> 1) + frames * 2);
      for (let i = 0; i < frames; ++i) {
        left[i] = s[2 * i] / 32768;
        right[i] = s[2 * i + 1] / 32768;
      }
      const source = ctx.createBufferSource();
      source.buffer = buffer;
      source.connect(ctx.destination);
      source.start(audioNext);
      audioNext += frames / audioRate;
      window.orlekAudioSeconds = (window.orlekAudioSeconds || 0) + frames / audioRate;
    },
    // The machine fell behind the wall clock and gave up ms of catching up.
    lagged(ms) {
      window.orlekLagMs = (window.orlekLagMs || 0) + ms;
    },
    hasAudio: () => audioContext() !== null,
    closeAudio() {
      if (audio) audio.close();
      audio = null;
    },
    showDisplay() {
      canvas.focus();
    },
    toggleFullScreen() {
      if (document.fullscreenElement) document.exitFullscreen();
      else if (canvas.requestFullscreen) canvas.requestFullscreen();
    },
    downloadShot() {
      const name = 'orlek2-' + String(++shotCount).padStart(4, '0') + '.png';
      canvas.toBlob((blob) => download(name, blob), 'image/png');
    },
  },
};
