// Headless Chromium driven over the DevTools protocol on a pipe (no port is opened): the page
// drivers of the browser checks start it, open one page and talk to it through this.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { StringDecoder } = require('string_decoder');

const sleep = (ms) => new Promise((r) => setTimeout(r, Math.max(0, ms)));

// Starts Chromium with a fresh profile and attaches to its first tab. With `throttle`, Chromium
// slows the timers of a tab nobody looks at, as it does for a reader. With `headed`, it opens a
// window on $DISPLAY and composites as it chooses there. With `sound`, the page's sound goes to
// the sound server as a reader's does; otherwise Chromium mutes it, and a timer of its own takes
// the samples in place of the device.
async function launch(chromium, { throttle = false, headed = false, sound = false } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orlek-chromium-'));
  const flags = ['--no-sandbox', '--autoplay-policy=no-user-gesture-required',
    '--remote-debugging-pipe', '--user-data-dir=' + profile, '--no-first-run',
    '--no-default-browser-check', '--disable-extensions',
    // Nothing of the browser's own fetching and updating: the checks reach only the page's
    // server, and what the browser does meanwhile stays out of the page's figures.
    '--disable-background-networking', '--disable-component-update'];
  if (!sound) flags.push('--mute-audio');
  if (!headed) flags.push('--headless=new', '--disable-gpu');
  // Timers of a page Chromium thinks nobody looks at slow down to one a second.
  if (!throttle) {
    flags.push('--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows');
  }
  const browser = spawn(chromium, [...flags, 'about:blank'],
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
      // The page's own errors and warnings go to stderr, to explain a failure.
      if (msg.method === 'Runtime.exceptionThrown')
        console.error('page: ' + JSON.stringify(msg.params.exceptionDetails).slice(0, 2000));
      else if (msg.method === 'Runtime.consoleAPICalled' &&
        (msg.params.type === 'error' || msg.params.type === 'warning'))
        console.error('page: ' + msg.params.args.map((a) => a.value).join(' '));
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

  // Chromium is asked to close, and its profile removed once all its processes are gone.
  const close = () => new Promise((resolve) => {
    const done = () => {
      try {
        fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
      } catch (e) {
        console.error('chromium: cannot remove ' + profile + ': ' + e.message);
      }
      resolve();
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
  });

  // The tab Chromium opened at its start, the one in front.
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
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const v = await evaluate(expression);
      if (v) return v;
      if (Date.now() > deadline) throw new Error('timed out waiting for ' + what);
      await sleep(20);
    }
  };
  return { browser, send, page, evaluate, until, close, targetId, sessionId };
}

// Opens `url` in the tab and waits until the program runs; returns Date.now() at the
// program's machine time 0.
async function openMagazine(c, url) {
  await c.page('Page.enable');
  await c.page('Runtime.enable');
  await c.page('Emulation.setFocusEmulationEnabled', { enabled: true });
  await c.page('Page.navigate', { url });
  await c.until('the program to start', 'window.orlekStartMs !== undefined', 60000);
  const visibility = await c.evaluate('document.visibilityState');
  if (visibility !== 'visible') throw new Error('the page is ' + visibility + ', its timers slowed');
  const pageNow = await c.evaluate('performance.now() - window.orlekStartMs');
  return Date.now() - pageNow;
}

// A key as the browser sends it: down, then up `holdMs` later.
async function tap(c, code, holdMs) {
  await c.page('Input.dispatchKeyEvent', { type: 'keyDown', code, key: '' });
  await sleep(holdMs);
  await c.page('Input.dispatchKeyEvent', { type: 'keyUp', code, key: '' });
}

// Resolves once the program looks for a key and finds none, later than now.
async function waitKeys(c, timeoutMs) {
  const seen = await c.evaluate('window.orlekKeyLooks || 0');
  await c.until('the program to ask for a key', '(window.orlekKeyLooks || 0) > ' + seen, timeoutMs);
}

module.exports = { launch, openMagazine, tap, waitKeys, sleep };
