// The page keeps the magazine's folder across a reload: in headless Chromium (DevTools
// protocol on a pipe), the sound set-up (index.html?-S) answers "no sound" and writes
// ORLEK#2.CFG; the page is loaded again, and the file is there with the same bytes, and the
// magazine started without -S reads it: it stays silent instead of detecting a sound card.
//   node page_keeps_files.js CHROMIUM URL
'use strict';
const { launch, sleep } = require('./chromium');

const [chromium, url] = process.argv.slice(2);
const noSound = [4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0];

async function keepsFiles({ page, evaluate, until }) {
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

async function main() {
  const c = await launch(chromium);
  let code = 0;
  try {
    await keepsFiles(c);
  } catch (e) {
    console.error('page_keeps_files: ' + e.message);
    code = 1;
  }
  await c.close();
  process.exit(code);
}

main();
