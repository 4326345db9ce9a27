// The web page's figures: its size, plain and gzipped, and the time from
// navigation to the first prompt, measured in Debian's Chromium side by
// side with a floor: a page that shows the same prompt from plain script.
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

const page = readFileSync(pagePath);
const kib = (bytes) => (bytes / 1024).toFixed(1);
console.log(`size: ${kib(page.length)} KiB (target 400), gzipped ${kib(gzipSync(page, {level: 9}).length)} KiB (target 130)`);

// The floor: the first prompt and the same test contract, from a script
// that does nothing else.
const floor = `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>floor</title></head>
<body data-state="loading"><pre id="transcript"></pre><input id="line" aria-label="input">
<script>document.getElementById('transcript').textContent = 'Please enter your number: ';
document.body.dataset.state = 'input';</script></body></html>`;
const folder = mkdtempSync(join(tmpdir(), 'modpow-bench-'));
const floorPath = join(folder, 'floor.html');
writeFileSync(floorPath, floor);

// Milliseconds from the start of navigation until the page first says that
// it waits for input, as the page's own clock reads it.
async function timeToPrompt(tab, url) {
  await tab.goto(url);
  await tab.waitForFunction(() => document.body.dataset.state === 'input');
  return tab.evaluate(() => window.firstPromptAt);
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const {puppeteer, why} = await loadPuppeteer();
if (!puppeteer) {
  console.log(`no timing: ${why}`);
  process.exit(1);
}
const browser = await launch(puppeteer, process.env.MODPOW_CHROMIUM ?? '/usr/bin/chromium');
try {
  const tab = await browser.newPage();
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
  await timeToPrompt(tab, pageUrl); // warm the browser's caches alike for both
  await timeToPrompt(tab, floorUrl);
  const ours = [];
  const floors = [];
  const ratios = [];
  for (let i = 0; i < rounds; i++) {
    const a = await timeToPrompt(tab, pageUrl);
    const b = await timeToPrompt(tab, floorUrl);
    ours.push(a);
    floors.push(b);
    ratios.push(a / b);
  }
  console.log(`first prompt: page ${median(ours).toFixed(1)} ms, floor ${median(floors).toFixed(1)} ms ` +
    `(medians of ${rounds}); median ratio ${median(ratios).toFixed(2)}`);
} finally {
  await browser.close();
  rmSync(folder, {recursive: true, force: true});
}
