// Chromium (over CDP) and Firefox ESR (over WebDriver BiDi, no
// geckodriver), both through puppeteer-core, launched by puppeteer.mjs:
// their Tab and Engine.
import {existsSync} from 'node:fs';

import {firefoxPath, launch, launchFirefox, loadPuppeteer} from './puppeteer.mjs';
import {load, started, Tab} from './tab.mjs';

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

// Chromium or Firefox started: {engine}, or {why} it cannot run here.
export async function startPuppeteerEngine(name, env, dark) {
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
