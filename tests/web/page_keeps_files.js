// The page keeps the magazine's folder across a reload: in headless Chromium (DevTools
// protocol on a pipe), the sound set-up (index.html?-S) answers "no sound" and writes
// ORLEK#2.CFG; the page is loaded again, and the file is there with the same bytes, and the
// magazine started without -S reads it: it stays silent instead of detecting a sound card.
//   node page_keeps_files.js CHROMIUM URL
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { StringDecoder } = require('string_decoder');

const [chromium, url] = process.argv.slice(2);
const noSound = [4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orlek-chromium-'));
const browser = spawn(chromium, ['--headless=new', '--no-sandbox',
  '--autoplay-policy=no-user-gesture-required', '--mute-audio', '--remote-debugging-pipe',
  '--user-data-dir=' + profile, '--no-first-run', '--no-default-browser-check', '--disable-gpu',
  '--disable-extensions', '--disable-background-timer-throttling',
  '--disable-renderer-backgrounding', 'about:blank'],
{ stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
let browserErr = '';
browser.stdio[2].on('data', (d) => { browserErr += d; });

let nextId = 1, buffered = '';
const pending = new Map();
const decoder = new StringDecoder('utf8');
browser.stdio[4].on('data', (d) => {
  buffered += decoder.write(d);
  for (let i; (i = buffered.indexOf('\0')) >= 0;) {
    const msg = JSON.parse(buffered.slice(0, i));
    buffered = buffered.slice(i + 1);
    if (msg.method === 'Runtime.exceptionThrown')
      console.error('page: ' + JSON.stringify(msg.params.exceptionDetails).slice(0, 2000));
    const p = msg.id && pending.get(msg.id);
    if (!p) continue;
    pending.delete(msg.id);
    if (msg.error) p.reject(new Error(p.method + ': ' + JSON.stringify(msg.error)));
    else p.resolve(msg.result);
  }
});
browser.on('exit', (code) => {
  for (const p of pending.values()) p.reject(new Error('Chromium ended (' + code + '): ' + browserErr));
});
const send = (method, params = {}, sessionId = undefined) => new Promise((resolve, reject) => {
  const id = nextId++;
  pending.set(id, { resolve, reject, method });
  browser.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
});

function finish(code) {
  const done = () => {
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
    process.exit(code);
  };
  if (browser.exitCode !== null || browser.signalCode !== null) return done();
  browser.once('exit', () => setTimeout(done, 200));
  browser.stdio[3].write(JSON.stringify({ id: 0, method: 'Browser.close' }) + '\0');
  setTimeout(() => {
    try {
      process.kill(-browser.pid, 'SIGKILL');
    } catch (e) {
      // Gone already.
    }
  }, 5000).unref();
}

async function main() {
  let targetId;
  for (const deadline = Date.now() + 10000; !targetId; await sleep(50)) {
    const { targetInfos } = await send('Target.getTargets');
    targetId = (targetInfos.find((t) => t.type === 'page') || {}).targetId;
    if (!targetId && Date.now() > deadline) throw new Error('Chromium opened no page');
  }
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  const page = (method, params) => send(method, params, sessionId);
  const evaluate = async (expression) => {
    const r = await page('Runtime.evaluate', { expression, returnByValue: true });
    if (r.exceptionDetails) throw new Error(expression + ': ' + JSON.stringify(r.exceptionDetails));
    return r.result.value;
  };
  const until = async (what, expression, timeoutMs) => {
    for (const deadline = Date.now() + timeoutMs; ; await sleep(50)) {
      const v = await evaluate(expression);
      if (v) return v;
      if (Date.now() > deadline) throw new Error('timed out waiting for ' + what);
    }
  };
  const cfg = "(FS.analyzePath('/magazine/ORLEK#2.CFG').exists ? " +
    "Array.from(FS.readFile('/magazine/ORLEK#2.CFG')) : null)";
  await page('Page.enable');
  await page('Runtime.enable');
  await page('Emulation.setFocusEmulationEnabled', { enabled: true });

  // The set-up: "7" (no sound) typed ahead, as the key scripts do.
  await page('Page.navigate', { url: url + '?-S' });
  await until('the program to start', 'window.orlekStartMs !== undefined', 60000);
  if (await evaluate(cfg)) throw new Error('a fresh profile already holds ORLEK#2.CFG');
  for (const type of ['keyDown', 'keyUp']) {
    await page('Input.dispatchKeyEvent', { type, code: 'Digit7', key: '7' });
    await sleep(200);
  }
  await until('the configuration to be kept', '(window.orlekPersisted || 0) > 0 && ' + cfg, 30000);
  const written = await evaluate(cfg);
  if (JSON.stringify(written) !== JSON.stringify(noSound))
    throw new Error('the set-up wrote ' + JSON.stringify(written));

  // A reload: a new program in a new page, the folder read back from IndexedDB.
  await page('Page.navigate', { url });
  await until('the program to start again', 'window.orlekStartMs !== undefined', 60000);
  const kept = await evaluate(cfg);
  if (JSON.stringify(kept) !== JSON.stringify(noSound))
    throw new Error('after the reload ORLEK#2.CFG is ' + JSON.stringify(kept));
  // Read by the magazine: with "no sound" kept it plays nothing; without it, it would detect
  // the page's sound card and play the title music at once.
  await until('the intro', 'window.orlekFrames > 10', 30000);
  await sleep(3000);
  const played = await evaluate('window.orlekAudioSeconds || 0');
  if (played > 0) throw new Error('the magazine played ' + played + ' s of music, as if unconfigured');
  console.log('the page kept ORLEK#2.CFG across a reload and the magazine read it');
}

main().then(() => finish(0), (e) => {
  console.error('page_keeps_files: ' + e.message);
  finish(1);
});
