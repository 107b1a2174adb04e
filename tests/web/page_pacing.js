// The page keeps machine time after what stops a browser's main thread, and holds a short tap:
//   node page_pacing.js CHROMIUM URL clock SCROLLER_MS
//   node page_pacing.js CHROMIUM URL tap
// clock: in the main menu a 600 ms busy stall of the page's thread, then the tab hidden (its
// window minimized) for 3 s, with Chromium's slowing of hidden tabs' timers on; after each the
// lag the machine gave up stays bounded and stops growing, and a key moves the highlight. Then
// the quit, and the end scroller runs for its length in machine time, SCROLLER_MS from the
// confirming Enter to the end of the run, plus what lag the page gave up meanwhile.
// tap: three 30 ms taps of Down move the highlight three entries, as a menu looks at the keys
// only every 157 ms.
'use strict';
const { launch, openMagazine, tap, waitKeys, sleep } = require('./chromium');

const [chromium, url, mode, scrollerArg] = process.argv.slice(2);
const keyHoldMs = 200;

// The main menu's highlighted entry (1 to 8) from the canvas: the highlight's background is
// DAC register 1, never black; a plain entry's is black. Column 31 is the blank before each
// label, rows 16 to 23.
const highlightedEntry = `(() => {
  const c = document.getElementById('screen');
  const cw = c.width / 80, ch = c.height / 25;
  const g = c.getContext('2d');
  const lit = [];
  for (let item = 1; item <= 8; ++item) {
    const p = g.getImageData(Math.floor(30 * cw + cw / 2), Math.floor((14 + item) * ch + ch / 2), 1, 1).data;
    if (p[0] + p[1] + p[2] > 0) lit.push(item);
  }
  return lit.length === 1 ? lit[0] : -lit.length;
})()`;

async function expectEntry(c, want, what) {
  const deadline = Date.now() + 3000;
  for (;;) {
    const got = await c.evaluate(highlightedEntry);
    if (got === want) return;
    if (Date.now() > deadline)
      throw new Error(what + ': the highlight is on entry ' + got + ', not ' + want);
    await sleep(50);
  }
}

const lag = (c) => c.evaluate('window.orlekLagMs || 0');

// After whatever stalled the page: the lag is a finite number below `limitMs`, and a second
// later it has not grown (by more than a loaded machine's odd hiccup; a clock that runs away
// grows it without bound).
async function expectLagSettled(c, what, beforeMs, limitMs) {
  await sleep(500);
  const after = await lag(c);
  if (!Number.isFinite(after) || after - beforeMs > limitMs)
    throw new Error(what + ': the page gave up ' + (after - beforeMs) + ' ms of lag');
  await sleep(1000);
  const later = await lag(c);
  if (later - after > 500)
    throw new Error(what + ': the lag still grows (' + after + ' ms, then ' + later + ' ms)');
  return later;
}

async function toMenu(c, start) {
  await sleep(start + 2500 - Date.now());
  await tap(c, 'Space', keyHoldMs);
  await waitKeys(c, 30000);
  await expectEntry(c, 1, 'the menu');
}

async function clock(c, start, scrollerMs, figures) {
  await toMenu(c, start);
  const begin = await lag(c);
  // The page's thread busy for 600 ms, as a long computation of its own would keep it.
  await c.evaluate('(()=>{const t=performance.now();while(performance.now()-t<600){}})()');
  const afterStall = await expectLagSettled(c, 'after a 600 ms stall', begin, 600);
  figures.lag_after_stall_ms = +(afterStall - begin).toFixed(1);
  await tap(c, 'ArrowDown', keyHoldMs);
  await expectEntry(c, 2, 'a key after the stall');

  // The window minimized for 3 s: the tab is hidden, its timers slowed to one a second.
  // (The emulated focus would keep it shown.)
  await c.page('Emulation.setFocusEmulationEnabled', { enabled: false });
  const { windowId } = await c.send('Browser.getWindowForTarget', { targetId: c.targetId });
  await c.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'minimized' } });
  await c.until('the tab to be hidden', "document.visibilityState === 'hidden'", 5000);
  await sleep(3000);
  await c.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'normal' } });
  await c.until('the tab to show again', "document.visibilityState === 'visible'", 5000);
  await c.page('Emulation.setFocusEmulationEnabled', { enabled: true });
  const afterHidden = await expectLagSettled(c, 'after a hidden tab', afterStall, 3500);
  figures.lag_after_hidden_tab_ms = +(afterHidden - afterStall).toFixed(1);
  await tap(c, 'ArrowUp', keyHoldMs);
  await expectEntry(c, 1, 'a key after the hidden tab');

  // The quit, and the end scroller in full.
  await tap(c, 'Escape', keyHoldMs);
  await waitKeys(c, 10000);
  await tap(c, 'ArrowLeft', keyHoldMs);
  await sleep(300);
  const lagAtEnter = await lag(c);
  const pressed = Date.now();
  await tap(c, 'Enter', keyHoldMs);
  const code = await c.until('the run to end', 'window.orlekExitCode !== undefined ? ' +
    'String(window.orlekExitCode) : ""', scrollerMs + 30000);
  const wallMs = Date.now() - pressed;
  const givenUp = (await lag(c)) - lagAtEnter;
  figures.scroller_wall_ms = wallMs;
  figures.scroller_machine_ms = scrollerMs;
  figures.lag_given_up_in_scroller_ms = +givenUp.toFixed(1);
  if (code !== '0') throw new Error('the run ended with exit code ' + code);
  if (Math.abs(wallMs - (scrollerMs + givenUp)) > 500)
    throw new Error('the end scroller took ' + wallMs + ' ms, not ' + scrollerMs + ' ms');
}

async function shortTaps(c, start) {
  await toMenu(c, start);
  for (let i = 0; i < 3; ++i) {
    await tap(c, 'ArrowDown', 30);
    await sleep(400);
  }
  await expectEntry(c, 4, 'three 30 ms taps of Down');
}

async function main() {
  const c = await launch(chromium, { throttle: mode === 'clock' });
  const figures = {};
  try {
    const start = await openMagazine(c, url);
    if (mode === 'clock') await clock(c, start, Number(scrollerArg), figures);
    else if (mode === 'tap') await shortTaps(c, start);
    else throw new Error('unknown mode ' + mode);
  } catch (e) {
    console.error('page_pacing: ' + e.message + ' ' + JSON.stringify(figures));
    await c.close();
    process.exit(1);
  }
  console.log(JSON.stringify(figures, null, 1));
  await c.close();
}

main();
