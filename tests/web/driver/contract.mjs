// The page's test contract read (doc/development.md, "The web page for
// testers"), in any tab of engines.mjs, and the native program's own run
// to hold it against.
import {spawnSync} from 'node:child_process';

// Each element that selector finds, read as the test contract reads a
// sheet: standard output, standard error and what was typed, each in
// order, and its end line (class "end") apart, whatever blocks the lines
// are in; its explanation (class "explain") is not the sheet's.  page is a puppeteer page,
// or any tab of engines.mjs: both evaluate a function in the page.
function readSheets(page, selector) {
  return page.evaluate((wanted) => [...document.querySelectorAll(wanted)].map((sheet) => {
    const parts = {out: '', err: '', typed: '', end: ''};
    const walker = document.createTreeWalker(sheet, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const from = node.parentElement;
      if (from.closest('.explain')) {
        continue; // the page's explanation of the sheet, not the sheet
      }
      const part = from.closest('.end') ? 'end' : from.closest('.stderr') ? 'err' : from.closest('.typed') ? 'typed' : 'out';
      parts[part] += node.data;
    }
    return parts;
  }), selector);
}

// The page's test contract: the current run's sheet (#transcript), the
// state and the exit status.
export async function readTranscript(page) {
  const [{out, err, typed}] = await readSheets(page, '#transcript');
  const more = await page.evaluate(() => ({state: document.body.dataset.state, status: document.body.dataset.exitStatus}));
  return {out, err, typed, ...more};
}

// The earlier sheets (#earlier .sheet), oldest first.
export function readEarlier(page) {
  return readSheets(page, '#earlier .sheet');
}

// The page's counterpart of a run with its input on a pipe, after the
// input was given: endInput() wherever the program still reads, pressKey()
// at the wait, until the run ends; then its sheet (readTranscript).  A run
// that has not ended within limitMs fails, saying where the page stood,
// rather than take the suite's whole time-out.
export async function driveToEnd(page, {endInput, pressKey}, limitMs = 15000) {
  const deadline = Date.now() + limitMs;
  for (;;) {
    const now = await page.evaluate(() => document.body.dataset.state);
    if (now === 'ended') {
      return readTranscript(page);
    }
    if (Date.now() > deadline) {
      const tail = await page.evaluate(() => document.getElementById('transcript').textContent.slice(-160));
      throw new Error(`the run did not end within ${limitMs / 1000} s: the page stayed "${now}", its sheet ending ` +
        `${JSON.stringify(tail)}`);
    }
    if (now === 'input') {
      await endInput();
    } else if (now === 'key') {
      await pressKey();
    } else {
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }
}

// The native program's own run (MODPOW_SHEET): input on a pipe, in a new
// session with no terminal.
export function runNative(input) {
  const r = spawnSync('setsid', ['-w', process.env.MODPOW_SHEET], {input, encoding: 'utf8'});
  return {out: r.stdout, err: r.stderr, status: r.status};
}

// Requests the page's policy refuses, kept from now on in the page.
export async function watchRequests(tab) {
  await tab.evaluate(() => {
    window.testRefused = [];
    document.addEventListener('securitypolicyviolation', (e) => window.testRefused.push(e.blockedURI));
  });
}

// What the page tried to reach beyond itself: resources fetched, and
// requests the page's policy refused since watchRequests.
export function requestsBeyond(tab) {
  return tab.evaluate(() => [...performance.getEntriesByType('resource').map((entry) => entry.name),
    ...(window.testRefused ?? [])]);
}
