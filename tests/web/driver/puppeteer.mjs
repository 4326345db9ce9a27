// Debian's Chromium and Firefox ESR, driven by puppeteer-core: the one
// place that loads it and launches them, headless for the suites, the
// benchmark and the pictures, or in a window on Orca's desktop
// (desktop.mjs).  Nothing here downloads a browser.
import {existsSync} from 'node:fs';

export const firefoxPath = '/usr/bin/firefox-esr';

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

// The sandbox needs an unprivileged user; as root Chromium refuses it.
function sandboxed(args) {
  return process.getuid && process.getuid() === 0 ? [...args, '--no-sandbox'] : args;
}

export async function launch(puppeteer, executablePath) {
  return puppeteer.launch({executablePath, headless: true, args: sandboxed(flags)});
}

// Debian's Chromium, headless, from MODPOW_CHROMIUM: the puppeteer browser.
export async function launchChromium(env) {
  const {puppeteer, why} = await loadPuppeteer();
  if (why) {
    throw new Error(why);
  }
  return launch(puppeteer, env.MODPOW_CHROMIUM);
}

// Firefox ESR, headless, over WebDriver BiDi (no geckodriver); with dark,
// the browser's own dark setting, as a dark desktop gives it (over BiDi
// there is no media emulation).
export function launchFirefox(puppeteer, {dark = false} = {}) {
  return puppeteer.launch({browser: 'firefox', executablePath: firefoxPath, headless: true,
    extraPrefsFirefox: dark ? {'ui.systemUsesDarkTheme': 1} : {}});
}

// Firefox or Chromium in a window of Orca's desktop (desktop.mjs), with a
// profile of its own and its accessibility on, as a student's is.
export async function launchOnDesktop(name, env, desktop, profile) {
  const {puppeteer, why} = await loadPuppeteer();
  if (why) {
    throw new Error(why);
  }
  const shared = {headless: false, env: desktop.env, userDataDir: profile};
  if (name === 'firefox') {
    return puppeteer.launch({...shared, browser: 'firefox', executablePath: firefoxPath});
  }
  const args = ['--force-renderer-accessibility', '--window-position=0,0', '--window-size=1200,900',
    ...flags.filter((flag) => flag !== '--headless=new')];
  return puppeteer.launch({...shared, executablePath: env.MODPOW_CHROMIUM, args: sandboxed(args)});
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

