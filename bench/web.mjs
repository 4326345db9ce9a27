// The web page's figures: its size, plain and gzipped, and the time from
// navigation to the first prompt, measured in Debian's Chromium side by
// side with a floor: a page that shows the same prompt from plain script.
// It is timed at the machine's speed and with the CPU slowed four times,
// as a cheap phone or Chromebook runs, and the page's start is split by
// the page's own marks (performance.mark, named "modpow:..."): navigation
// to its first script, decoding the program, compiling it, instantiating
// it, and main to the first prompt.
//   node bench/web.mjs [PAGE.html] [ROUNDS]
// Run by hand after the web build (README); needs npm ci and chromium.
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';
import {gzipSync} from 'node:zlib';

import {launch, loadPuppeteer} from '../tests/web/browser.mjs';

const pagePath = process.argv[2] ?? 'build-web/modpow-sheet.html';
const rounds = Number(process.argv[3] ?? 30);
const slowdowns = [1, 4];

const page = readFileSync(pagePath);
const kib = (bytes) => (bytes / 1024).toFixed(1);
console.log(`size: ${kib(page.length)} KiB (target 250), gzipped ${kib(gzipSync(page, {level: 9}).length)} KiB`);

// The floor: the first prompt and the same test contract, from a script
// that does nothing else.
const floor = `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>floor</title></head>
<body data-state="loading"><pre id="transcript"></pre><input id="line" aria-label="input">
<script>document.getElementById('transcript').textContent = 'Please enter your number: ';
document.body.dataset.state = 'input';</script></body></html>`;
const folder = mkdtempSync(join(tmpdir(), 'modpow-bench-'));
const floorPath = join(folder, 'floor.html');
writeFileSync(floorPath, floor);

// The steps of the page's start, each from the mark before it.
const steps = [
  ['to the first script', 'modpow:script'],
  ['decoding', 'modpow:decoded'],
  ['compiling', 'modpow:compiled'],
  ['instantiating', 'modpow:instantiated'],
  ['main to the first prompt', 'modpow:prompt'],
];

// Milliseconds from the start of navigation until the page first says that
// it waits for input, as the page's own clock reads it, and the page's
// marks at that time.
async function timeToPrompt(tab, url) {
  await tab.goto(url);
  await tab.waitForFunction(() => document.body.dataset.state === 'input');
  return tab.evaluate(() => ({
    prompt: window.firstPromptAt,
    marks: Object.fromEntries(performance.getEntriesByType('mark').map((m) => [m.name, m.startTime])),
  }));
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

// The median time of each step that the page marked, in order.
function split(runs) {
  const parts = [];
  let from = () => 0;
  for (const [name, mark] of steps) {
    const times = runs.filter((r) => mark in r.marks).map((r) => r.marks[mark] - from(r));
    if (times.length === runs.length) {
      parts.push(`${name} ${median(times).toFixed(1)}`);
      from = (r) => r.marks[mark];
    }
  }
  return parts.length > 0 ? parts.join(', ') : 'the page has no marks';
}

const {puppeteer, why} = await loadPuppeteer();
if (!puppeteer) {
  console.log(`no timing: ${why}`);
  process.exit(1);
}
const browser = await launch(puppeteer, process.env.MODPOW_CHROMIUM ?? '/usr/bin/chromium');
try {
  const tab = await browser.newPage();
  const cdp = await tab.createCDPSession();
  await tab.evaluateOnNewDocument(() => {
    new MutationObserver((_, observer) => {
      if (document.body.dataset.state === 'input') {
        window.firstPromptAt = performance.now();
        observer.disconnect();
      }
    }).observe(document, {attributes: true, subtree: true, attributeFilter: ['data-state']});
  });
  const pageUrl = pathToFileURL(pagePath).href;
  const floorUrl = pathToFileURL(floorPath).href;
  for (const rate of slowdowns) {
    await cdp.send('Emulation.setCPUThrottlingRate', {rate});
    await timeToPrompt(tab, pageUrl); // warm the browser's caches alike for both
    await timeToPrompt(tab, floorUrl);
    const ours = [];
    const floors = [];
    const ratios = [];
    for (let i = 0; i < rounds; i++) {
      const a = await timeToPrompt(tab, pageUrl);
      const b = await timeToPrompt(tab, floorUrl);
      ours.push(a);
      floors.push(b.prompt);
      ratios.push(a.prompt / b.prompt);
    }
    const speed = rate === 1 ? 'at full speed' : `with the CPU slowed ${rate} times`;
    console.log(`first prompt ${speed}: page ${median(ours.map((r) => r.prompt)).toFixed(1)} ms, ` +
      `floor ${median(floors).toFixed(1)} ms (medians of ${rounds}); median ratio ${median(ratios).toFixed(2)} ` +
      '(target 1.3)');
    console.log(`  the page's start, ms: ${split(ours)}`);
  }
} finally {
  await browser.close();
  rmSync(folder, {recursive: true, force: true});
}
