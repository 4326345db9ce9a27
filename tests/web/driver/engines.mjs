// One thin layer over the three browser engines that students' devices run:
// Chromium (puppeteer-core over CDP), Firefox ESR (puppeteer-core over
// WebDriver BiDi, no geckodriver) and WebKitGTK, Safari's engine
// (WebKitWebDriver and its MiniBrowser, driven by selenium-webdriver, in an
// X server of its own).  A test sees only Engine and Tab below; what an
// engine cannot do, `can` says, and the test says so in its output.
// Nothing here downloads a browser: each is a Debian package.
import {spawn} from 'node:child_process';
import {existsSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:net';
import {after, before, test} from 'node:test';

import {driveToEnd} from './contract.mjs';
import {firefoxPath, launch, launchFirefox, loadPuppeteer} from './puppeteer.mjs';

export const engineNames = ['chromium', 'firefox', 'webkit'];

const webkitDriverPath = '/usr/bin/WebKitWebDriver';
// Where Debian puts MiniBrowser, by the WebKitGTK API version.
const miniBrowsers = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
  '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/MiniBrowser',
  '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
  '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.0/MiniBrowser'];

const waitMs = 10000;
// How long a page may take to load before the suite takes it that it never
// will: a fault that hangs the page's start would otherwise cost every test
// of a suite its own navigation time-out, one after another.
const loadMs = 20000;

// The page did not load, or loaded and never started (its script stopped
// at its start, the state left "loading"): every later test of the suite
// would meet the same.
export class PageNeverLoaded extends Error {}

// How long a loaded page may take to leave "loading" (its first prompt, a
// try sheet, or its word that the browser cannot run it): the program
// compiled and started, beside other suites on a busy machine.
const startMs = 20000;

// Throws PageNeverLoaded where the page in tab has not left "loading"
// within startMs of its load.
async function started(tab, url) {
  const deadline = Date.now() + startMs;
  let state;
  while ((state = await tab.state()) === 'loading' || state === undefined || state === null) {
    if (Date.now() > deadline) {
      throw new PageNeverLoaded(`the page never started (${url}): ${startMs / 1000} s after its load it was ` +
        `still "${state ?? 'without a state'}", its script stopped or never ran`);
    }
    await pause(50);
  }
}

// go() goes to url; throws PageNeverLoaded where its navigation did not end
// within loadMs.
async function load(url, go) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`no load event within ${loadMs / 1000} s`)), loadMs);
  });
  try {
    await Promise.race([go(), late]);
  } catch (error) {
    throw new PageNeverLoaded(`the page never loaded (${url}): ${error.message}`);
  } finally {
    // A page that loaded leaves no timer to hold the suite's end.
    clearTimeout(timer);
  }
}

function pause(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// A tab, whichever engine shows it: the page's test contract is read
// through evaluate, keys go to whatever has the focus.
class Tab {
  state() {
    return this.evaluate(() => document.body.dataset.state);
  }

  // A reload of the page, as the browser's own reload does it; returns once
  // the new page is in the state.
  async reload(state) {
    await this.evaluate(() => {
      window.testBeforeReload = true;
      setTimeout(() => location.reload(), 0);
    });
    const deadline = Date.now() + 15000;
    for (;;) {
      const now = await this.evaluate(() => !window.testBeforeReload && document.body?.dataset.state)
        .catch(() => null);
      if (now === state) {
        return;
      }
      if (Date.now() > deadline) {
        throw new Error(`the reloaded page stayed ${now}, not ${state}`);
      }
      await pause(100);
    }
  }

  // Waits until the page is in one of the states; returns the state.
  async until(...states) {
    const deadline = Date.now() + waitMs;
    for (;;) {
      const now = await this.state();
      if (states.includes(now)) {
        return now;
      }
      if (Date.now() > deadline) {
        throw new Error(`the page stayed "${now}", not ${states.join(' or ')}`);
      }
      await pause(20);
    }
  }

  // A real paste of several lines at once: the text copied by the
  // browser's own Ctrl+C from a scratch text area, then Ctrl+V on the line.
  // A made-up paste event carries no text in Firefox.  The Ctrl+C is the
  // test's, not the student's: it is held from the page, which would read
  // it as an interrupt wherever it lands, and it is sent again until the
  // scratch area, holding the focus and the whole text selected, has
  // copied it; a busy machine may move the focus late.  Ctrl+V is sent
  // once the line holds the focus, and the paste waits for the line to
  // take it.
  async paste(text) {
    if (text === '') {
      return; // nothing to copy, and Ctrl+C with nothing selected is an interrupt
    }
    for (let attempt = 1; ; attempt++) {
      await this.nextFrame();
      const ready = await this.evaluate((copied) => {
        let scratch = document.getElementById('test-clipboard');
        if (!scratch) {
          scratch = document.createElement('textarea');
          scratch.id = 'test-clipboard';
          document.body.append(scratch);
          scratch.addEventListener('copy', () => {
            scratch.dataset.copied = 'yes';
          });
          window.testHoldCopy = (event) => {
            if (event.ctrlKey && (event.key === 'c' || event.key === 'C')) {
              event.stopImmediatePropagation();
              if (event.target !== scratch) {
                event.preventDefault();
              }
            }
          };
          window.addEventListener('keydown', window.testHoldCopy, true);
        }
        scratch.value = copied;
        scratch.focus();
        scratch.select();
        return document.activeElement === scratch && scratch.selectionStart === 0 &&
          scratch.selectionEnd === scratch.value.length;
      }, text);
      if (ready) {
        await this.chord('Control', 'c');
        if (await this.eventually(() => document.getElementById('test-clipboard').dataset.copied === 'yes')) {
          break;
        }
      }
      if (attempt === 3) {
        throw new Error('the scratch area did not copy the text to paste, in three tries');
      }
    }
    const focused = await this.evaluate(() => {
      window.removeEventListener('keydown', window.testHoldCopy, true);
      document.getElementById('test-clipboard').remove();
      const line = document.getElementById('line');
      window.testPasted = false;
      window.addEventListener('paste', () => {
        window.testPasted = true;
      }, {capture: true, once: true});
      line.focus();
      return document.activeElement === line;
    });
    if (!focused) {
      throw new Error('the line did not take the focus for the paste');
    }
    await this.chord('Control', 'v');
    if (!await this.eventually(() => window.testPasted)) {
      throw new Error('the line did not take the paste');
    }
  }

  // A click on the element, as a person makes one: aimed once it has stood
  // still, for the page moves itself a frame after a change (it keeps the
  // newest line in view, and the end of a run's controls go two frames
  // after a new run starts), and a click aimed at where the element was
  // lands on whatever has moved there (WebKit's Clear once hit the
  // earlier sheets beside it).  It returns once the element has had the
  // click: a WebDriver click in WebKit may return before the page has it.
  async click(selector) {
    await this.standingStill(selector);
    await this.evaluate((wanted) => {
      window.testClicked = false;
      document.querySelector(wanted).addEventListener('click', () => {
        window.testClicked = true;
      }, {capture: true, once: true});
    }, selector);
    await this.clickOn(selector);
    if (!await this.eventually(() => window.testClicked)) {
      throw new Error(`the click aimed at ${selector} never reached it`);
    }
  }

  // Until the element has been drawn at the same place, the page scrolled
  // by as much, for three frames in a row.
  async standingStill(selector) {
    const still = await this.evaluate((wanted) => new Promise((resolve) => {
      let last = null;
      let same = 0;
      let frames = 0;
      function look() {
        const box = document.querySelector(wanted)?.getBoundingClientRect();
        const now = box ? [box.x, box.y, box.width, box.height, scrollX, scrollY].join() : null;
        same = now !== null && now === last ? same + 1 : 0;
        last = now;
        if (same >= 2) {
          resolve(true);
        } else if (++frames > 300) {
          resolve(false);
        } else {
          requestAnimationFrame(look);
        }
      }
      requestAnimationFrame(look);
    }), selector);
    if (!still) {
      throw new Error(`${selector} never stood still to be clicked`);
    }
  }

  // Whether check(...args) holds in the page within the wait, asked again
  // every 20 ms.
  async eventually(check, ...args) {
    const deadline = Date.now() + waitMs;
    for (;;) {
      if (await this.evaluate(check, ...args)) {
        return true;
      }
      if (Date.now() > deadline) {
        return false;
      }
      await pause(20);
    }
  }

  async typeLine(text) {
    await this.focus('#line');
    await this.typeText(text);
    await this.press('Enter');
  }

  text(selector) {
    return this.evaluate((wanted) => document.querySelector(wanted).textContent, selector);
  }

  // The page looked away from and at again, as a student switches to
  // another tab or app and back, or wakes a phone: hide() and show() are
  // the engine's own ways, and the page must have seen itself hidden;
  // meanwhile() is done while it is hidden (a new version put up).
  async lookAway(meanwhile = async () => {}) {
    await this.evaluate(() => {
      window.testWasHidden = false;
      document.addEventListener('visibilitychange', () => {
        window.testWasHidden ||= document.visibilityState === 'hidden';
      });
    });
    await this.hide();
    if (!await this.eventually(() => window.testWasHidden)) {
      throw new Error('the page never saw itself hidden');
    }
    await meanwhile();
    await this.show();
    if (!await this.eventually(() => document.visibilityState === 'visible')) {
      throw new Error('the page never saw itself shown again');
    }
  }

  // The page as the next paint shows it.
  nextFrame() {
    return this.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
  }
}

class PuppeteerTab extends Tab {
  // phone: a touch screen whose keyboard is Android's (Chromium's phone
  // emulation); cdp: Chromium's own session, or null.
  constructor(page, {phone = false, cdp = null} = {}) {
    super();
    this.page = page;
    this.phone = phone;
    this.cdp = cdp;
  }

  // A key as an Android keyboard sends it: "Unidentified" (229), then its
  // text as inserted text, then the key's release.  Chromium's alone.
  async androidKey(text) {
    const key = {key: 'Unidentified', code: '', windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229};
    await this.cdp.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', ...key});
    await this.cdp.send('Input.insertText', {text});
    await this.cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', ...key});
  }

  // On a phone, the line key by key as its keyboard sends them, then its
  // Enter once the page has the text on the line (a keyboard's inserted
  // text reaches the line a step after its key, and an Enter that
  // overtakes it on a busy machine finds an empty line, or one still
  // being composed); elsewhere as a keyboard types it.
  async typeLine(text) {
    if (!this.phone) {
      await super.typeLine(text);
      return;
    }
    // The line tapped first, as a student taps it to bring the keyboard
    // up: the keys go where the focus is.
    await this.focus('#line');
    const before = await this.evaluate(() => document.getElementById('line').value);
    for (const ch of text) {
      await this.androidKey(ch);
    }
    if (!await this.eventually((wanted) => document.getElementById('line').value === wanted, before + text)) {
      const held = await this.evaluate(() => [document.getElementById('line').value, document.activeElement?.id]);
      throw new Error(`the line never held "${before + text}" after its keys, but "${held[0]}" ` +
        `(the focus on #${held[1]})`);
    }
    await this.press('Enter');
  }

  evaluate(fn, ...args) {
    return this.page.evaluate(fn, ...args);
  }

  // Every name, value and description in the page's accessibility tree,
  // as assistive technology is given them, one a line; null where the
  // engine's driver cannot read the tree (Firefox over BiDi).
  async accessibilityText() {
    if (!this.cdp) {
      return null;
    }
    const {nodes} = await this.cdp.send('Accessibility.getFullAXTree');
    return nodes.flatMap((node) => ['name', 'value', 'description'].map((field) => node[field]?.value)
      .filter((said) => said !== undefined && said !== '')).join('\n');
  }

  // A script's source run in the page as it is (a library such as axe).
  inject(source) {
    return this.page.evaluate(source);
  }

  goto(url) {
    return this.page.goto(url);
  }

  focus(selector) {
    return this.page.focus(selector);
  }

  typeText(text) {
    return this.page.keyboard.type(text);
  }

  press(key) {
    return this.page.keyboard.press(key);
  }

  async chord(...keys) {
    for (const key of keys) {
      await this.page.keyboard.down(key);
    }
    for (const key of [...keys].reverse()) {
      await this.page.keyboard.up(key);
    }
  }

  clickOn(selector) {
    return this.page.click(selector);
  }

  tap(selector) {
    return this.page.tap(selector);
  }

  // Another tab brought to the front, then this one again.
  async hide() {
    this.other = await this.page.browser().newPage();
    await this.other.bringToFront();
  }

  async show() {
    await this.page.bringToFront();
    await this.other.close();
    this.other = null;
  }

  // On A4: Firefox, over BiDi, is handed the default Letter size wrongly
  // (a page a third as wide).
  async pdf() {
    return Buffer.from(await this.page.pdf({format: 'A4'}));
  }

  async screenshot(path) {
    await this.nextFrame();
    await this.page.screenshot({path});
  }

  resize(width, height) {
    return this.page.setViewport({...this.page.viewport(), width, height});
  }

  // Chromium's and Firefox's own: a viewport as puppeteer takes it (a
  // phone's, with isMobile and hasTouch), a key held down and let go, a
  // character sent as an input method sends it, print media, and what
  // the accessibility tree names an element.
  setViewport(viewport) {
    return this.page.setViewport(viewport);
  }

  keyDown(key) {
    return this.page.keyboard.down(key);
  }

  keyUp(key) {
    return this.page.keyboard.up(key);
  }

  sendCharacter(text) {
    return this.page.keyboard.sendCharacter(text);
  }

  emulatePrint(on) {
    return this.page.emulateMediaType(on ? 'print' : null);
  }

  // {name, description, role} of the element that selector finds.
  async accessibleName(selector) {
    const element = await this.page.$(selector);
    const {name, description, role} = await this.page.accessibility.snapshot({root: element, interestingOnly: false});
    return {name, description, role};
  }

  // Until fn(...args) is true in the page, within ms.
  waitFor(fn, ms, ...args) {
    return this.page.waitForFunction(fn, {timeout: ms}, ...args);
  }

  async close() {
    if (!this.page.isClosed()) {
      await this.page.close();
    }
  }
}

// Chromium and Firefox, both through puppeteer-core.
class PuppeteerEngine {
  constructor(name, browser, dark) {
    this.name = name;
    this.browser = browser;
    this.dark = dark;
    this.tab = null;
    // Firefox has no print media emulation over BiDi, but prints to PDF;
    // its BiDi key table has no Caps Lock.
    // Phone emulation (a touch screen, a phone's viewport) is Chromium's.
    this.can = {print: true, capsLock: name === 'chromium', phone: name === 'chromium', dark: true};
  }

  // size: {width, height}, and phone: true for a touch screen (Chromium's
  // alone); prepare(page), where given, is done to the puppeteer page
  // before it goes to url (a script for every document, scripts off);
  // starts: false for a page that is not to start (scripts off).
  async open(url, {width, height, phone = false, prepare = null, starts = true}) {
    await this.tab?.close();
    const page = await this.browser.newPage();
    await page.setViewport(phone ? {width, height, isMobile: true, hasTouch: true} : {width, height});
    if (this.dark && this.name === 'chromium') {
      await page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: 'dark'}]);
    }
    const cdp = this.name === 'chromium' ? await page.createCDPSession() : null;
    this.tab = new PuppeteerTab(page, {phone, cdp});
    if (cdp) {
      // As a cheap phone or Chromebook runs: Chromium's alone.
      this.tab.slowCpu = (rate) => cdp.send('Emulation.setCPUThrottlingRate', {rate});
    }
    await prepare?.(page);
    await load(url, () => page.goto(url, {timeout: 0}));
    if (starts) {
      await started(this.tab, url);
    }
    return this.tab;
  }

  close() {
    return this.browser.close();
  }
}

// selenium-webdriver's names for the keys that the tests press.
function seleniumKey(Key, name) {
  const named = {Enter: Key.ENTER, Escape: Key.ESCAPE, Tab: Key.TAB, ArrowUp: Key.ARROW_UP, ArrowLeft: Key.ARROW_LEFT,
    Backspace: Key.BACK_SPACE, Home: Key.HOME, F2: Key.F2, Shift: Key.SHIFT, Control: Key.CONTROL, Alt: Key.ALT,
    Meta: Key.META};
  if (name in named) {
    return named[name];
  }
  if ([...name].length === 1) {
    return name;
  }
  // WebDriver's key table has no Caps Lock.
  throw new Error(`WebDriver cannot press ${name}`);
}

class WebDriverTab extends Tab {
  constructor(engine) {
    super();
    this.engine = engine;
    this.driver = engine.driver;
  }

  goto(url) {
    return this.driver.get(url);
  }

  // The function's own text, run in the page with its arguments; a
  // returned promise is awaited, as WebDriver's execute does.  Beside
  // CPU-bound processes, WebKitWebDriver at times gets no result back from
  // the page to read ("Could not parse script result"): the function is
  // then run once more.  Every function the tests run here may run twice:
  // each reads the page, or sets what it sets again to the same.
  async evaluate(fn, ...args) {
    const script = `return (${fn}).apply(null, arguments);`;
    try {
      return await this.driver.executeScript(script, ...args);
    } catch (error) {
      if (!/Could not parse script result/.test(error.message)) {
        throw error;
      }
      return this.driver.executeScript(script, ...args);
    }
  }

  inject(source) {
    return this.driver.executeScript(source);
  }

  focus(selector) {
    return this.evaluate((wanted) => document.querySelector(wanted).focus(), selector);
  }

  typeText(text) {
    return this.driver.actions().sendKeys(text).perform();
  }

  press(key) {
    return this.driver.actions().sendKeys(seleniumKey(this.engine.Key, key)).perform();
  }

  chord(...keys) {
    const named = keys.map((key) => seleniumKey(this.engine.Key, key));
    let actions = this.driver.actions();
    for (const key of named) {
      actions = actions.keyDown(key);
    }
    for (const key of [...named].reverse()) {
      actions = actions.keyUp(key);
    }
    return actions.perform();
  }

  async clickOn(selector) {
    await (await this.driver.findElement(this.engine.By.css(selector))).click();
  }

  // The window minimized, then restored as it was: a second tab of
  // MiniBrowser's leaves the first one visible.
  async hide() {
    this.rect = await this.driver.manage().window().getRect();
    await this.driver.manage().window().minimize();
  }

  show() {
    return this.driver.manage().window().setRect(this.rect);
  }

  // WebKitWebDriver has no print command.
  pdf() {
    return null;
  }

  async screenshot(path) {
    await this.nextFrame();
    writeFileSync(path, await this.driver.takeScreenshot(), 'base64');
  }

  resize(width, height) {
    return this.driver.manage().window().setRect({x: 0, y: 0, width, height});
  }

  close() {
    return Promise.resolve();
  }
}

// A port on the loopback address that nothing listens on.
export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A child that is ended by its pid when the engine closes; one that
// cannot start shows as the engine not starting.
function child(command, args, options) {
  return spawn(command, args, options).on('error', () => {});
}

// WebKitGTK: an X server of its own (MiniBrowser has no headless mode),
// WebKitWebDriver on a free port, and MiniBrowser full-screen, so that the
// window's size is the page's viewport.
class WebKitEngine {
  constructor(dark) {
    this.name = 'webkit';
    this.dark = dark;
    this.can = {print: false, capsLock: false, phone: false, dark: true};
  }

  async start(miniBrowser) {
    try {
      return await this.startIn(miniBrowser);
    } catch (error) {
      await this.close().catch(() => {});
      throw error;
    }
  }

  async startIn(miniBrowser) {
    const selenium = await import('selenium-webdriver');
    this.Key = selenium.Key;
    this.By = selenium.By;
    this.xvfb = child('Xvfb', ['-displayfd', '3', '-screen', '0', '1400x1200x24', '-nolisten', 'tcp'],
      {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
    const display = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('Xvfb did not start')), waitMs);
      this.xvfb.stdio[3].once('data', (data) => {
        clearTimeout(timer);
        resolve(String(data).trim());
      });
    });
    const port = await freePort();
    // WebKitGTK takes the page's dark scheme from the GTK theme's.
    const theme = this.dark ? {GTK_THEME: 'Adwaita:dark'} : {};
    this.webDriver = child(webkitDriverPath, [`--port=${port}`],
      {stdio: 'ignore', env: {...process.env, DISPLAY: `:${display}`, ...theme}});
    const capabilities = {
      'browserName': 'MiniBrowser',
      'webkitgtk:browserOptions': {binary: miniBrowser, args: ['--automation', '--full-screen']},
    };
    const deadline = Date.now() + waitMs;
    for (;;) {
      try {
        this.driver = await new selenium.Builder().usingServer(`http://127.0.0.1:${port}`)
          .withCapabilities(capabilities).build();
        // A page that never loads ends its navigation here too, so that
        // the session is free again for the tests' end.
        await this.driver.manage().setTimeouts({pageLoad: loadMs});
        break;
      } catch (error) {
        if (Date.now() > deadline) {
          throw error;
        }
        await pause(100);
      }
    }
    return this;
  }

  async open(url, {width, height}) {
    await this.driver.manage().window().setRect({x: 0, y: 0, width, height});
    // The same address again, with another fragment, would not load anew.
    await this.driver.get('about:blank');
    const tab = new WebDriverTab(this);
    await load(url, () => this.driver.get(url));
    await started(tab, url);
    return tab;
  }

  async close() {
    try {
      await this.driver?.quit();
    } finally {
      this.webDriver?.kill();
      this.xvfb?.kill();
    }
  }
}

// The page's counterpart of a run with its input on a pipe, in any tab: the
// input pasted, Ctrl+D wherever the program still reads, a key at the
// wait; then the sheet, as the test contract reads it.
export async function runToEnd(tab, input) {
  await tab.paste(input);
  return driveToEnd(tab, {
    endInput: async () => {
      await tab.focus('#line');
      await tab.chord('Control', 'd');
    },
    pressKey: () => tab.press('q'),
  });
}

// Within a describe: the engine started before its tests and closed after
// them.  check(title, body) adds a test named "LABEL: title" that, where
// the engine cannot run here (or cannot show the dark scheme), is skipped
// with the reason; once the page has failed to load, every later test is
// skipped, so that the suite ends on that one failure; engine() is the
// engine while the tests run.
export function useEngine(name, env, {dark = false, label = name} = {}) {
  let engine = null;
  let cannot = null;
  let neverLoaded = null;
  before(async () => {
    const started = await startEngine(name, env, {dark});
    engine = started.engine ?? null;
    cannot = started.why ?? null;
    if (!cannot && dark && !engine.can.dark) {
      cannot = `${name}: its driver cannot set the dark scheme; not checked`;
    }
    if (cannot) {
      console.log(`${name} cannot run here: ${cannot}`);
    }
  });
  after(async () => {
    await engine?.close();
  });
  const check = (title, body) => test(`${label}: ${title}`, async (t) => {
    if (cannot) {
      t.skip(cannot);
      return;
    }
    if (neverLoaded) {
      t.skip(`not run: ${neverLoaded}; an earlier test failed on it`);
      return;
    }
    try {
      await body(t);
    } catch (error) {
      if (error instanceof PageNeverLoaded) {
        neverLoaded = error.message;
        console.log(`${label}: ${neverLoaded}; the tests after this one are not run`);
      }
      throw error;
    }
  });
  return {check, engine: () => engine};
}

// Starts an engine: {engine}, or {why} it cannot run here.  With dark,
// its pages are shown as a system set to the dark scheme shows them.
export async function startEngine(name, env, {dark = false} = {}) {
  try {
    if (name === 'chromium' || name === 'firefox') {
      const {puppeteer, why} = await loadPuppeteer();
      if (why) {
        return {why};
      }
      if (name === 'chromium') {
        if (!env.MODPOW_CHROMIUM || !existsSync(env.MODPOW_CHROMIUM)) {
          return {why: 'no Chromium (package chromium)'};
        }
        return {engine: new PuppeteerEngine(name, await launch(puppeteer, env.MODPOW_CHROMIUM), dark)};
      }
      if (!existsSync(firefoxPath)) {
        return {why: `no ${firefoxPath} (package firefox-esr)`};
      }
      return {engine: new PuppeteerEngine(name, await launchFirefox(puppeteer, {dark}), dark)};
    }
    const miniBrowser = miniBrowsers.find((path) => existsSync(path));
    if (!existsSync(webkitDriverPath) || !miniBrowser) {
      return {why: 'no WebKitWebDriver or MiniBrowser (package webkit2gtk-driver)'};
    }
    return {engine: await new WebKitEngine(dark).start(miniBrowser)};
  } catch (error) {
    return {why: `${name} did not start: ${error.message}`};
  }
}
