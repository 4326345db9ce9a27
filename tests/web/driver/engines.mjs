// One thin layer over the three browser engines that students' devices run:
// Chromium (puppeteer-core over CDP), Firefox ESR (puppeteer-core over
// WebDriver BiDi, no geckodriver) and WebKitGTK, Safari's engine
// (WebKitWebDriver and its MiniBrowser, driven by selenium-webdriver, in an
// X server of its own).  A test sees only Engine and Tab (tab.mjs); each
// engine's own are in chromium-firefox.mjs and webkit.mjs.  What an engine
// cannot do, `can` says, and the test says so in its output.  Nothing here
// downloads a browser: each is a Debian package.
import {after, before, test} from 'node:test';

import {startPuppeteerEngine} from './chromium-firefox.mjs';
import {driveToEnd} from './contract.mjs';
import {PageNeverLoaded} from './tab.mjs';
import {startWebKit} from './webkit.mjs';

export {PageNeverLoaded} from './tab.mjs';
export {freePort} from './webkit.mjs';

export const engineNames = ['chromium', 'firefox', 'webkit'];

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
// skipped, so that the suite ends on that one failure; a test whose page
// crashed the engine's page process is run once more (renew); engine() is
// the engine while the tests run.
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
      // An engine whose page crashed under the test runs it once more, in
      // a new session, and says so; a second crash fails it.
      if (await engine.renew?.(error)) {
        const said = `${label}: the page's process crashed or hung (${error.message.split('\n')[0]}); the test ` +
          'is run once more in a new session';
        console.log(said);
        t.diagnostic(said);
        await body(t);
        return;
      }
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
    return name === 'webkit' ? await startWebKit(dark) : await startPuppeteerEngine(name, env, dark);
  } catch (error) {
    return {why: `${name} did not start: ${error.message}`};
  }
}
