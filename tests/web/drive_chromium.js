// Plays a key script into the page in headless Chromium over the DevTools protocol (on a pipe,
// so that no port is opened) and sets the canvas beside the native program's shots.
//   node drive_chromium.js CHROMIUM URL SCRIPT SHOTS OUT_DIR [--no-compare]
// The script is the magazine's own key script, in wall time from the program's start (a
// `wait keys` waits until the page says the program looked for a key and found none). At each
// "shot NAME" the canvas must come to equal SHOTS/NAME.png pixel for pixel. At the end the run
// must end with exit code 0, with the music played to Web Audio for most of it and none of it
// dropped for coming too far ahead. F12 at the first shot must download that screen as a
// PNG. OUT_DIR gets the page's console text
// (console.txt), its downloads (downloads/: saved articles, the F12 PNG) and the figures
// (figures.json): time to the first frame, the CPU of the page and of all of Chromium between
// shots. ORLEK_CHROMIUM_HEADED=1 opens a window on $DISPLAY instead of running headless;
// ORLEK_CHROMIUM_SOUND=1 plays the sound to the sound server instead of muting it, and
// ORLEK_SOUND_SERVER_PID names that server, whose CPU the figures then give apart.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { launch, openMagazine, waitKeys, sleep } = require('./chromium');

const [chromium, url, scriptFile, shots, outDir] = process.argv.slice(2);
const compare = !process.argv.includes('--no-compare');
const keyHoldMs = 200;
const shotTimeoutMs = 10000;
const endTimeoutMs = 30000;

const codes = {
  Esc: 'Escape', Enter: 'Enter', Space: 'Space', Tab: 'Tab', Up: 'ArrowUp', Down: 'ArrowDown',
  Left: 'ArrowLeft', Right: 'ArrowRight', Home: 'Home', End: 'End', PgUp: 'PageUp',
  PgDn: 'PageDown', Delete: 'Delete', Tilde: 'Backquote',
};
function codeOf(name) {
  if (codes[name]) return codes[name];
  if (/^F([1-9]|1[01])$/.test(name)) return name;
  if (/^[a-z]$/.test(name)) return 'Key' + name.toUpperCase();
  if (/^[0-9]$/.test(name)) return 'Digit' + name;
  throw new Error('no browser key for "' + name + '"');
}

// The script as timed steps: key downs and ups and shots, in milliseconds from the start.
function parseScript(text) {
  const steps = [];
  let t = 0;
  for (const raw of text.split('\n')) {
    const words = raw.replace(/#.*/, '').trim().split(/\s+/).filter((w) => w);
    if (!words.length) continue;
    const [command, ...rest] = words;
    if (command === 'wait' && rest[0] === 'keys') steps.push({ t, awaitKeysMs: Number(rest[1] || 60000) });
    else if (command === 'wait') t += Number(rest[0]);
    else if (command === 'key') {
      for (const k of rest) {
        steps.push({ t, down: codeOf(k) });
        t += keyHoldMs;
        steps.push({ t, up: codeOf(k) });
      }
    } else if (command === 'shot') steps.push({ t, shot: rest[0] });
    else throw new Error('the browser check does not play "' + command + '"');
  }
  return { steps, end: t };
}

// 8-bit RGB or RGBA PNG files, as RGBA.
function decodePng(bytes) {
  let at = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const kind = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      type = data[9];
      if (data[8] !== 8 || (type !== 2 && type !== 6) || data[12] !== 0)
        throw new Error('unsupported PNG layout');
    } else if (kind === 'IDAT') idat.push(data);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const channels = type === 6 ? 4 : 3, stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      for (let ch = 0; ch < 3; ++ch) out[(y * width + x) * 4 + ch] = line[x * channels + ch];
      out[(y * width + x) * 4 + 3] = channels === 4 ? line[x * 4 + 3] : 255;
    }
    prev = line;
  }
  return { width, height, pixels: out };
}

function differingPixels(a, b) {
  if (a.width !== b.width || a.height !== b.height) return a.width * a.height || 1;
  let n = 0;
  for (let i = 0; i < a.pixels.length; i += 4)
    if (a.pixels.readUInt32BE(i) !== b.pixels.readUInt32BE(i)) ++n;
  return n;
}

let finish = (code) => process.exit(code);

async function main() {
  const { steps, end } = parseScript(fs.readFileSync(scriptFile, 'utf8'));
  const c = await launch(chromium, {
    headed: process.env.ORLEK_CHROMIUM_HEADED === '1',
    sound: process.env.ORLEK_CHROMIUM_SOUND === '1',
  });
  finish = (code) => c.close().then(() => process.exit(code));
  const { browser, send, page, evaluate, until } = c;
  const downloads = path.join(outDir, 'downloads');
  fs.mkdirSync(downloads, { recursive: true });
  await send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  lastEvaluate = evaluate;
  await page('Performance.enable', { timeDomain: 'threadTicks' });
  // The program's start in this process's clock: machine time 0 of the script.
  const start = await openMagazine(c, url);
  const figures = { shots: {} };

  // The page's main thread (Chromium's TaskDuration), and every thread of this Chromium (its
  // process group: renderer, GPU, audio, browser) from the scheduler's counters, in CPU
  // seconds: in all, by kind of process, and the renderers' main threads.
  const soundServer = process.env.ORLEK_SOUND_SERVER_PID;
  const groupCpuSeconds = () => {
    const out = { all: 0, renderer_main: 0, by_process: {}, sound_server: 0 };
    try {
      for (const tid of soundServer ? fs.readdirSync('/proc/' + soundServer + '/task') : []) {
        out.sound_server += Number(fs.readFileSync('/proc/' + soundServer + '/task/' + tid +
          '/schedstat', 'utf8').split(' ')[0]) / 1e9;
      }
    } catch (e) {
      // Gone meanwhile.
    }
    for (const pid of fs.readdirSync('/proc').filter((d) => /^[0-9]+$/.test(d))) {
      try {
        const stat = fs.readFileSync('/proc/' + pid + '/stat', 'utf8');
        if (Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[2]) !== browser.pid) continue;
        const type = (fs.readFileSync('/proc/' + pid + '/cmdline', 'utf8')
          .match(/--type=([a-z-]+)/) || [null, 'browser'])[1];
        for (const tid of fs.readdirSync('/proc/' + pid + '/task')) {
          const ns = Number(fs.readFileSync('/proc/' + pid + '/task/' + tid + '/schedstat', 'utf8')
            .split(' ')[0]);
          out.all += ns / 1e9;
          out.by_process[type] = (out.by_process[type] || 0) + ns / 1e9;
          if (type === 'renderer' && tid === pid) out.renderer_main += ns / 1e9;
        }
      } catch (e) {
        // Gone meanwhile.
      }
    }
    return out;
  };
  const cpu = async () => {
    const { metrics } = await page('Performance.getMetrics');
    const m = Object.fromEntries(metrics.map((x) => [x.name, x.value]));
    return { task: m.TaskDuration, ...groupCpuSeconds(), at: Date.now() };
  };
  let lastCpu = null;
  // The time a shot took to compare (the screen stands still meanwhile) moves what follows, so
  // that every key is held as long as the script says.
  let shift = 0;
  let f12Shot = null;
  for (const step of steps) {
    await sleep(start + shift + step.t - Date.now());
    if (step.awaitKeysMs !== undefined) {
      await waitKeys(c, step.awaitKeysMs);
      shift = Date.now() - (start + step.t);
      continue;
    }
    if (step.down || step.up) {
      await page('Input.dispatchKeyEvent', {
        type: step.down ? 'keyDown' : 'keyUp', code: step.down || step.up, key: '',
      });
      continue;
    }
    if (compare) {
      const want = decodePng(fs.readFileSync(path.join(shots, step.shot + '.png')));
      const deadline = Date.now() + shotTimeoutMs;
      for (;;) {
        const url = await evaluate("document.getElementById('screen').toDataURL('image/png')");
        const got = decodePng(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
        const n = differingPixels(got, want);
        if (n === 0) break;
        if (Date.now() > deadline) {
          fs.writeFileSync(path.join(outDir, step.shot + '-browser.png'),
            Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
          throw new Error('the canvas at "' + step.shot + '" differs from the native shot in ' +
            n + ' pixels (' + got.width + 'x' + got.height + ' against ' + want.width + 'x' +
            want.height + ')');
        }
        await sleep(50);
      }
    }
    // F12 at the first still screen: the page's PNG download of it.
    if (compare && !f12Shot) {
      f12Shot = step.shot;
      for (const type of ['keyDown', 'keyUp'])
        await page('Input.dispatchKeyEvent', { type, code: 'F12', key: 'F12' });
    }
    shift = Math.max(shift, Date.now() - (start + step.t));
    const now = await cpu();
    if (lastCpu) {
      const seconds = (now.at - lastCpu.at) / 1000;
      const percent = (a, b) => +(100 * (a - (b || 0)) / seconds).toFixed(2);
      figures.shots[step.shot] = {
        page_main_thread_cpu_percent: percent(now.task, lastCpu.task),
        renderer_main_thread_cpu_percent: percent(now.renderer_main, lastCpu.renderer_main),
        all_chromium_cpu_percent: percent(now.all, lastCpu.all),
        sound_server_cpu_percent: soundServer ? percent(now.sound_server, lastCpu.sound_server) : null,
        by_process_cpu_percent: Object.fromEntries(Object.keys(now.by_process).map((k) =>
          [k, percent(now.by_process[k], lastCpu.by_process[k])])),
      };
    }
    lastCpu = now;
    console.log('shot ' + step.shot + ' matches');
  }
  await sleep(start + shift + end - Date.now());
  let code;
  try {
    code = await until('the run to end', 'window.orlekExitCode !== undefined ? ' +
      'String(window.orlekExitCode) : ""', endTimeoutMs);
  } catch (e) {
    const url = await evaluate("document.getElementById('screen').toDataURL('image/png')");
    fs.writeFileSync(path.join(outDir, 'end-browser.png'),
      Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
    throw new Error(e.message + '; the page says: ' + await evaluate(
      "document.getElementById('status').textContent + ' | ' + " +
      "document.getElementById('console').textContent"));
  }
  figures.exit_code = Number(code);
  figures.first_frame_ms = await evaluate('window.orlekFirstFrameMs');
  figures.runtime_start_ms = await evaluate('window.orlekStartMs');
  figures.lag_given_up_ms = await evaluate('window.orlekLagMs || 0');
  figures.audio_seconds_played = +(await evaluate('window.orlekAudioSeconds || 0')).toFixed(2);
  figures.audio_seconds_dropped =
    +(await evaluate('window.orlekAudioDroppedSeconds || 0')).toFixed(2);
  figures.audio_buffers_reused = await evaluate('window.orlekAudioBuffersReused || 0');
  fs.writeFileSync(path.join(outDir, 'console.txt'),
    await evaluate("document.getElementById('console').textContent"));
  // What the page offered for download (saved articles, the F12 shot) lands in downloads/.
  const offered = JSON.parse(await evaluate('JSON.stringify((window.orlekSaved || []).map((f) => f.name))'));
  // F12 downloads two pictures: the native one and the 4:3 one.
  const expected = offered.length + (f12Shot ? 2 : 0);
  for (const deadline = Date.now() + shotTimeoutMs; ; await sleep(100)) {
    const files = fs.readdirSync(downloads);
    if (files.length >= expected && !files.some((f) => f.endsWith('.crdownload'))) break;
    if (Date.now() > deadline)
      throw new Error('downloads: ' + JSON.stringify(files) + ' for ' + JSON.stringify(offered));
  }
  if (f12Shot) {
    const got = decodePng(fs.readFileSync(path.join(downloads, 'orlek2-0001.png')));
    const want = decodePng(fs.readFileSync(path.join(shots, f12Shot + '.png')));
    const n = differingPixels(got, want);
    if (n) throw new Error('the F12 download differs from the native "' + f12Shot + '" in ' + n + ' pixels');
    const wide = decodePng(fs.readFileSync(path.join(downloads, 'orlek2-0001-4x3.png')));
    if (wide.width !== 960 || wide.height !== 720)
      throw new Error('the 4:3 F12 download is ' + wide.width + 'x' + wide.height + ', not 960x720');
  }
  fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 1) + '\n');
  if (figures.exit_code !== 0) throw new Error('the run ended with exit code ' + code);
  // The music went to Web Audio for most of the run (muted, but played).
  if (figures.audio_seconds_played < (end / 1000) / 2)
    throw new Error('only ' + figures.audio_seconds_played + ' s of audio reached Web Audio');
  // None of it came so far ahead that the page had to drop it (a long delay's sound, all
  // mixed at its start).
  if (figures.audio_seconds_dropped > 0)
    throw new Error(figures.audio_seconds_dropped + ' s of audio were too far ahead to play');
}

let lastEvaluate = null;
main().then(() => finish(0), async (e) => {
  console.error('drive_chromium: ' + e.message);
  // What the page says, to explain the failure.
  if (lastEvaluate) {
    console.error('the page: ' + await lastEvaluate("JSON.stringify({" +
      "status: document.getElementById('status').textContent, " +
      "console: document.getElementById('console').textContent, " +
      "lag_ms: window.orlekLagMs || 0, " +
      "saved: (window.orlekSaved || []).map((f) => f.name)})").catch(String));
  }
  finish(1);
});
