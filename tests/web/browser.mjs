// Debian's Chromium, headless, driven by puppeteer-core: shared by the
// page's tests and its benchmark.  Nothing here downloads a browser.
import {spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

// Chromium's own background traffic (updates, sync, field trials) is off:
// the machine has no network, and the page must be seen to make no
// request of its own.
const flags = [
  '--headless=new',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-default-apps',
  '--no-first-run',
  '--no-default-browser-check',
  '--disable-quic',
];

// Returns {puppeteer} or {why}, a reason that the browser cannot run here.
export async function loadPuppeteer() {
  try {
    const module = await import('puppeteer-core');
    return {puppeteer: module.default};
  } catch (error) {
    return {why: `puppeteer-core is not installed (run npm ci at the top of the tree): ${error.message}`};
  }
}

export async function launch(puppeteer, executablePath) {
  const args = [...flags];
  // The sandbox needs an unprivileged user; as root Chromium refuses it.
  if (process.getuid && process.getuid() === 0) {
    args.push('--no-sandbox');
  }
  return puppeteer.launch({executablePath, headless: true, args});
}

// Each element that selector finds, read as the test contract reads a
// sheet: standard output, standard error and what was typed, each in
// order, and its end line (class "end") apart, whatever blocks the lines
// are in; its explanation (class "explain") is not the sheet's.  page is a puppeteer page,
// or any tab of tests/web/engines.mjs: both evaluate a function in the page.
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

// {puppeteer}, or {why} the browser tests cannot run here; env names the
// page (MODPOW_WEB_PAGE) and the browser (MODPOW_CHROMIUM).
async function usablePuppeteer(env) {
  for (const [name, path] of [['MODPOW_WEB_PAGE', env.MODPOW_WEB_PAGE], ['MODPOW_CHROMIUM', env.MODPOW_CHROMIUM]]) {
    if (!path || !existsSync(path)) {
      return {why: `${name} names no file (emscripten or chromium missing?)`};
    }
  }
  const loaded = await loadPuppeteer();
  if (loaded.why) {
    return loaded;
  }
  try {
    await (await launch(loaded.puppeteer, env.MODPOW_CHROMIUM)).close();
  } catch (error) {
    return {why: `Chromium cannot run here: ${error.message}`};
  }
  return loaded;
}

// The native program's own run (MODPOW_SHEET): input on a pipe, in a new
// session with no terminal.
export function runNative(input) {
  const r = spawnSync('setsid', ['-w', process.env.MODPOW_SHEET], {input, encoding: 'utf8'});
  return {out: r.stdout, err: r.stderr, status: r.status};
}

// A browser suite's start: {puppeteer}, or {skipWhy} said in the words
// that ctest takes for a skipped test.
export async function setUpSuite(env) {
  const {puppeteer, why} = await usablePuppeteer(env);
  if (why) {
    console.log(`web page tests skipped: ${why}`);
    return {skipWhy: why};
  }
  return {skipWhy: null, puppeteer};
}

// A printed page's text, laid out as on paper (pdftotext -layout), its
// pages apart by form feeds; null where pdftotext (poppler-utils) is
// missing.
export function pdfText(pdf) {
  const folder = mkdtempSync(join(tmpdir(), 'modpow-print-'));
  try {
    const file = join(folder, 'printed.pdf');
    writeFileSync(file, pdf);
    const text = spawnSync('pdftotext', ['-layout', file, '-'], {encoding: 'utf8'});
    return text.error ? null : text.stdout;
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
}
