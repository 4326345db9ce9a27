// WebKitGTK, Safari's engine: WebKitWebDriver and its MiniBrowser, driven
// by selenium-webdriver, in an X server of its own; the one place besides
// puppeteer.mjs where a browser is started.  Its Tab and Engine.
import {spawn} from 'node:child_process';
import {existsSync, readdirSync, readFileSync, readlinkSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:net';

import {load, loadMs, pause, started, Tab, waitMs} from './tab.mjs';

const webkitDriverPath = '/usr/bin/WebKitWebDriver';
// Where Debian puts MiniBrowser, by the WebKitGTK API version.
const miniBrowsers = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
  '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/MiniBrowser',
  '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
  '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.0/MiniBrowser'];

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

// Whether the process listens on the loopback port itself: one of its
// sockets is the port's listening socket (Linux's /proc).  A free port
// picked, then given to a child, may be taken by another suite's child in
// between; a WebKitWebDriver that cannot listen ends at once, and a
// session asked of the port then reaches the other suite's driver.
function listensOn(pid, port) {
  const hex = port.toString(16).toUpperCase().padStart(4, '0');
  const listening = new Set();
  for (const table of ['/proc/net/tcp', '/proc/net/tcp6']) {
    const rows = existsSync(table) ? readFileSync(table, 'utf8').split('\n').slice(1) : [];
    for (const row of rows) {
      const fields = row.trim().split(/\s+/);
      if (fields.length > 9 && fields[1].endsWith(`:${hex}`) && fields[3] === '0A') {
        listening.add(fields[9]);
      }
    }
  }
  try {
    return readdirSync(`/proc/${pid}/fd`).some((fd) => {
      try {
        return listening.has(/^socket:\[(\d+)\]$/.exec(readlinkSync(`/proc/${pid}/fd/${fd}`))?.[1]);
      } catch (gone) {
        return false;
      }
    });
  } catch (ended) {
    return false;
  }
}

// WebKitGTK: an X server of its own (MiniBrowser has no headless mode),
// WebKitWebDriver on a free port, and MiniBrowser full-screen, so that the
// window's size is the page's viewport.
class WebKitEngine {
  constructor(dark) {
    this.name = 'webkit';
    this.dark = dark;
    this.can = {print: false, capsLock: false, phone: false, dark: true};
    // Why the engine can no longer be driven, once it cannot; and whether
    // it is being closed, when its children's ends are its own doing.
    this.lost = null;
    this.closing = false;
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
    this.xvfb.once('exit', (code, signal) => {
      if (!this.closing) {
        this.lost = `webkit: its X server ended (${signal ?? `exit status ${code}`}) while the suite ran`;
        console.log(this.lost);
      }
    });
    const display = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('Xvfb did not start')), waitMs);
      this.xvfb.stdio[3].once('data', (data) => {
        clearTimeout(timer);
        resolve(String(data).trim());
      });
    });
    this.port = await this.startDriver(display);
    this.capabilities = {
      'browserName': 'MiniBrowser',
      'webkitgtk:browserOptions': {binary: miniBrowser, args: ['--automation', '--full-screen']},
    };
    this.driver = await this.session();
    return this;
  }

  // A session of WebKitWebDriver's, asked for until it answers.
  async session() {
    const selenium = await import('selenium-webdriver');
    const deadline = Date.now() + waitMs;
    for (;;) {
      try {
        const driver = await new selenium.Builder().usingServer(`http://127.0.0.1:${this.port}`)
          .withCapabilities(this.capabilities).build();
        // A page that never loads ends its navigation here too, so that
        // the session is free again for the tests' end.
        await driver.manage().setTimeouts({pageLoad: loadMs});
        return driver;
      } catch (error) {
        if (Date.now() > deadline) {
          throw error;
        }
        await pause(100);
      }
    }
  }

  // Where the page's web process crashed or hung, WebKitWebDriver deletes
  // the session, and every later test would fail with it (seen twice in a
  // few hundred suites, each time on a try sheet on a busy machine, and
  // never again on that test's run after): a new session in its place.
  // True where the error was that (said "session deleted because of page
  // crash or hang", and with no message by every command after; or a load
  // that ended so, which tab.mjs tells as the page never loaded, its
  // error named in its words) and the new session started.
  async renew(error) {
    if (this.lost || error?.name !== 'NoSuchSessionError' && !/\bNoSuchSessionError\b/.test(error?.message ?? '')) {
      return false;
    }
    await this.driver.quit().catch(() => {});
    this.driver = await this.session();
    return true;
  }

  // WebKitWebDriver on a free port of its own, on the display: once it
  // listens there itself, no other suite's process can; one that could not
  // listen (the port taken meanwhile) is started again on another.  Its
  // end from then on is said in one line, and every later test fails with
  // it (lost).
  async startDriver(display) {
    // WebKitGTK takes the page's dark scheme from the GTK theme's.
    const theme = this.dark ? {GTK_THEME: 'Adwaita:dark'} : {};
    const deadline = Date.now() + waitMs;
    for (;;) {
      const port = await freePort();
      const driver = child(webkitDriverPath, [`--port=${port}`],
        {stdio: 'ignore', env: {...process.env, DISPLAY: `:${display}`, ...theme}});
      let ended = false;
      driver.once('exit', () => {
        ended = true;
      });
      while (!ended && !listensOn(driver.pid, port) && Date.now() < deadline) {
        await pause(20);
      }
      if (!ended && listensOn(driver.pid, port)) {
        this.webDriver = driver;
        driver.once('exit', (code, signal) => {
          if (!this.closing) {
            this.lost = `webkit: WebKitWebDriver ended (${signal ?? `exit status ${code}`}) while the suite ran`;
            console.log(this.lost);
          }
        });
        return port;
      }
      driver.kill();
      if (Date.now() > deadline) {
        throw new Error(`WebKitWebDriver did not listen on a port of its own within ${waitMs / 1000} s`);
      }
    }
  }

  async open(url, {width, height}) {
    if (this.lost) {
      throw new Error(this.lost);
    }
    await this.driver.manage().window().setRect({x: 0, y: 0, width, height});
    // The same address again, with another fragment, would not load anew.
    await this.driver.get('about:blank');
    const tab = new WebDriverTab(this);
    await load(url, () => this.navigate(url));
    await started(tab, url);
    return tab;
  }

  // The navigation, once more where WebKitWebDriver answers it with an
  // error of its own rather than a load (seen once in a hundred suites on
  // a busy machine: an error with no message, four seconds on, the first
  // page of the suite); said in one line.  A page that never loads is told
  // by load()'s own time limit, not by this.
  async navigate(url) {
    try {
      await this.driver.get(url);
    } catch (error) {
      console.log(`webkit: the navigation to ${url} failed (${error.name}: ${error.message || 'no message'}); ` +
        'tried once more');
      await this.driver.get('about:blank');
      await this.driver.get(url);
    }
  }

  async close() {
    this.closing = true;
    try {
      // A driver that ended has no session left to end.
      if (!this.lost) {
        await this.driver?.quit();
      }
    } finally {
      this.webDriver?.kill();
      this.xvfb?.kill();
    }
  }
}

// WebKitGTK started: {engine}, or {why} it cannot run here.
export async function startWebKit(dark) {
  const miniBrowser = miniBrowsers.find((path) => existsSync(path));
  if (!existsSync(webkitDriverPath) || !miniBrowser) {
    return {why: 'no WebKitWebDriver or MiniBrowser (package webkit2gtk-driver)'};
  }
  return {engine: await new WebKitEngine(dark).start(miniBrowser)};
}
