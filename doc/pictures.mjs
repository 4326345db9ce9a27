// Makes the README's pictures from the build, so that a change of look
// shows in review: the page on a phone, light and dark (Chromium's phone
// emulation, through the browser tests' driver layer), and a sheet at a
// console (the program run in tmux, its screen captured as it stands and
// drawn as a terminal draws it).
//   node doc/pictures.mjs [BUILD_DIR]
// BUILD_DIR (default build) holds the program and the web page
// (tests/run-all.sh builds both); it needs chromium, tmux and the npm
// packages (npm ci).  The pictures go to doc/images/.
import {spawnSync} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {launchChromium, startEngine} from '../tests/web/driver/index.mjs';

const top = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const build = resolve(process.argv[2] ?? join(top, 'build'));
const images = join(top, 'doc', 'images');
const program = join(build, 'modpow-sheet');
const page = join(build, 'web', 'modpow-sheet.html');
const chromium = process.env.MODPOW_CHROMIUM ?? '/usr/bin/chromium';
const phone = {width: 390, height: 844, phone: true};

function pause(ms) {
  return new Promise((done) => setTimeout(done, ms));
}

function need(path, what) {
  if (!existsSync(path)) {
    console.error(`pictures: no ${path} (${what})`);
    process.exit(1);
  }
}

// The page on a phone at the end of a sheet typed a number a line.
async function phonePicture(scheme) {
  const {engine, why} = await startEngine('chromium', {MODPOW_CHROMIUM: chromium}, {dark: scheme === 'dark'});
  if (why) {
    throw new Error(why);
  }
  try {
    const tab = await engine.open(pathToFileURL(page).href, phone);
    await tab.until('input');
    for (const n of ['3', '5', '7']) {
      await tab.typeLine(n);
      await tab.until('input', 'key');
    }
    await tab.tap('#transcript');
    await tab.until('ended');
    const file = join(images, `page-phone-${scheme}.png`);
    await tab.screenshot(file);
    console.log(`pictures: ${file}`);
  } finally {
    await engine.close();
  }
}

function tmux(...args) {
  const run = spawnSync('tmux', args, {encoding: 'utf8'});
  if (run.error || run.status !== 0) {
    throw new Error(`tmux ${args[0]}: ${run.error?.message ?? run.stderr}`);
  }
  return run.stdout;
}

// The program's screen in a 64x30 terminal, typed at as a person types,
// up to its key wait.
async function consoleScreen() {
  const socket = join(mkdtempSync(join(tmpdir(), 'modpow-pictures-')), 'tmux');
  const session = ['-S', socket];
  tmux(...session, 'new-session', '-d', '-x', '64', '-y', '30',
    `env PATH='${build}:/usr/bin:/bin' PS1='$ ' bash --norc --noprofile`);
  try {
    const type = async (keys) => {
      tmux(...session, 'send-keys', keys, 'Enter');
      await pause(300);
    };
    await type('clear');
    for (const keys of ['modpow-sheet', '3', '5', '7']) {
      await type(keys);
    }
    return tmux(...session, 'capture-pane', '-p');
  } finally {
    spawnSync('tmux', [...session, 'kill-server']);
    rmSync(dirname(socket), {recursive: true, force: true});
  }
}

// The captured screen drawn as a terminal window draws it.
async function consolePicture(screen) {
  const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;');
  const html = `<!DOCTYPE html><meta charset="utf-8"><style>
    body { margin: 0; background: #ffffff; }
    pre { display: inline-block; margin: 0; padding: 12px 16px; background: #1e1e1e; color: #d4d4d4;
      font: 15px/1.35 "DejaVu Sans Mono", monospace; border-radius: 6px; }
  </style><pre>${escape(screen.replace(/\s+$/, ''))}</pre>`;
  const browser = await launchChromium({MODPOW_CHROMIUM: chromium});
  try {
    const tab = await browser.newPage();
    await tab.setContent(html);
    const file = join(images, 'console.png');
    await (await tab.$('pre')).screenshot({path: file});
    console.log(`pictures: ${file}`);
  } finally {
    await browser.close();
  }
}

need(program, 'build the program first');
need(page, 'build with the web tests first: bash tests/run-all.sh');
mkdirSync(images, {recursive: true});
for (const scheme of ['light', 'dark']) {
  await phonePicture(scheme);
}
await consolePicture(await consoleScreen());
