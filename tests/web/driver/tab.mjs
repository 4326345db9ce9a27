// What a test sees of a page in any engine, its Tab, over each engine's
// own few primitives (chromium-firefox.mjs, webkit.mjs): the page's state
// waited for, text pasted and typed, a click that waits for the page to
// stand still, a reload; and how a page's load and start are waited for.

export const waitMs = 10000;
// How long a page may take to load before the suite takes it that it never
// will: a fault that hangs the page's start would otherwise cost every test
// of a suite its own navigation time-out, one after another.
export const loadMs = 20000;

// The page did not load, or loaded and never started (its script stopped
// at its start, the state left "loading"): every later test of the suite
// would meet the same.
export class PageNeverLoaded extends Error {}

// The program stopped writing: the page stayed "running" (the program
// working, not reading) with nothing new on its sheet for stallMs, or it
// answered nothing for as long (its script busy for ever).  Every later
// test would meet the same, so it ends the suite as a page that never
// loaded does.
export class ProgramStalled extends PageNeverLoaded {}
const stallMs = 5000;

// How long a loaded page may take to leave "loading" (its first prompt, a
// try sheet, or its word that the browser cannot run it): the program
// compiled and started, beside other suites on a busy machine.
const startMs = 20000;

// Throws PageNeverLoaded where the page in tab has not left "loading"
// within startMs of its load.
export async function started(tab, url) {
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
export async function load(url, go) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`no load event within ${loadMs / 1000} s`)), loadMs);
  });
  try {
    await Promise.race([go(), late]);
  } catch (error) {
    throw new PageNeverLoaded(`the page never loaded (${url}): ${error.name}: ${error.message || 'no message'}`);
  } finally {
    // A page that loaded leaves no timer to hold the suite's end.
    clearTimeout(timer);
  }
}

export function pause(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// A tab, whichever engine shows it: the page's test contract is read
// through evaluate, keys go to whatever has the focus.
export class Tab {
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
  // Throws ProgramStalled at once where the program stops writing.
  async until(...states) {
    const deadline = Date.now() + waitMs;
    let seen = null;
    let since = Date.now();
    for (;;) {
      let timer;
      const silent = new Promise((resolve) => {
        timer = setTimeout(() => resolve(null), stallMs);
      });
      const now = await Promise.race([this.evaluate(() => ({state: document.body.dataset.state,
        sheet: document.getElementById('transcript')?.textContent ?? ''})), silent]);
      clearTimeout(timer);
      if (now === null) {
        throw new ProgramStalled(`the page answered nothing for ${stallMs / 1000} s, waiting to be ` +
          `${states.join(' or ')}: its script is busy and does not end`);
      }
      if (states.includes(now.state)) {
        return now.state;
      }
      const shown = `${now.state}\n${now.sheet}`;
      if (shown !== seen) {
        seen = shown;
        since = Date.now();
      } else if (now.state === 'running' && Date.now() - since > stallMs) {
        throw new ProgramStalled(`the program stopped writing: ${stallMs / 1000} s "running" with nothing new, ` +
          `the sheet ending ${JSON.stringify(now.sheet.slice(-160))}`);
      }
      if (Date.now() > deadline) {
        throw new Error(`the page stayed "${now.state}", not ${states.join(' or ')}`);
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

  // Once the page has handled every key and event it was given and drawn
  // two frames since (the page does what it puts off by then): where a
  // test sees that something did not happen.
  async settled() {
    await this.nextFrame();
    await this.nextFrame();
  }
}
