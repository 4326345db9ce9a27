// The web page's figures: its size, plain and gzipped, and the time from
// navigation to the first prompt in each engine that students' devices
// run (Chromium, Firefox, WebKit: tests/web/driver/), measured side by
// side with a floor: a page that shows the same prompt from plain script.
// Chromium is timed at the machine's speed and with the CPU slowed four
// times, as a cheap phone or Chromebook runs (the others have no such
// setting); the page's start is split by the page's own marks
// (performance.mark, named "modpow:..."): navigation to its first script,
// decoding the program, compiling it, instantiating it, and main to the
// first prompt.
//   node bench/web.mjs [PAGE.html] [ROUNDS] [ENGINE...]
// Run by hand after the web build (README); needs npm ci and the engines
// that the test command installs.
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';
import {gzipSync} from 'node:zlib';

import {engineNames, startEngine} from '../tests/web/driver/index.mjs';

const pagePath = process.argv[2] ?? 'build-web/modpow-sheet.html';
const rounds = Number(process.argv[3] ?? 30);
const engines = process.argv.length > 4 ? process.argv.slice(4) : engineNames;

const page = readFileSync(pagePath);
const kib = (bytes) => (bytes / 1024).toFixed(1);
console.log(`size: ${kib(page.length)} KiB (target 250), gzipped ${kib(gzipSync(page, {level: 9}).length)} KiB`);

// The floor: the first prompt and the same test contract, from a script
// that does nothing else, marked as the page marks its own.
const floor = `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>floor</title></head>
<body data-state="loading"><pre id="transcript"></pre><input id="line" aria-label="input">
<script>document.getElementById('transcript').textContent = 'Please enter your number: ';
performance.mark('modpow:prompt');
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
// it waits for input (its mark "modpow:prompt"), and all its marks.
async function timeToPrompt(tab, url) {
  await tab.goto(url);
  await tab.until('input');
  const marks = await tab.evaluate(() =>
    Object.fromEntries(performance.getEntriesByType('mark').map((m) => [m.name, m.startTime])));
  return {prompt: marks['modpow:prompt'], marks};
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

async function measure(name) {
  const {engine, why} = await startEngine(name, {MODPOW_CHROMIUM: '/usr/bin/chromium', ...process.env});
  if (!engine) {
    console.log(`${name}: not measured: ${why}`);
    return;
  }
  try {
    const pageUrl = pathToFileURL(pagePath).href;
    const floorUrl = pathToFileURL(floorPath).href;
    const tab = await engine.open(floorUrl, {width: 1280, height: 800});
    for (const rate of tab.slowCpu ? [1, 4] : [1]) {
      await tab.slowCpu?.(rate);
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
      console.log(`${name}: first prompt ${speed}: page ${median(ours.map((r) => r.prompt)).toFixed(1)} ms, ` +
        `floor ${median(floors).toFixed(1)} ms (medians of ${rounds}); median ratio ${median(ratios).toFixed(2)} ` +
        '(target 1.3)');
      console.log(`  the page's start, ms: ${split(ours)}`);
    }
  } finally {
    await engine.close();
  }
}

try {
  for (const name of engines) {
    await measure(name);
  }
} finally {
  rmSync(folder, {recursive: true, force: true});
}
