// The web page as students and teachers use it, on a phone (Chromium's
// phone emulation, with the events that on-screen keyboards send) and on a
// desktop: no stray key changes or loses a sheet, every sheet is kept, the
// line stays in view, the words, the input's name, normalised input, the
// browser's own keys, copy and print.
// Environment as for page.test.mjs: MODPOW_WEB_PAGE, MODPOW_SHEET,
// MODPOW_CHROMIUM.
import assert from 'node:assert/strict';
import {before, describe} from 'node:test';
import {pathToFileURL} from 'node:url';

import {axeViolations, inView, offScreen, readEarlier, readTranscript, runNative, setUpSuite, useEngine} from './driver/index.mjs';

const env = process.env;
const pageUrl = env.MODPOW_WEB_PAGE ? pathToFileURL(env.MODPOW_WEB_PAGE).href : '';

const {skipWhy} = await setUpSuite(env);

// A phone as Chromium emulates it, and a desktop of the common size: size
// is what the driver opens (engines.mjs), viewport what a test resizes.
const phone = {name: 'phone', size: {width: 390, height: 844, phone: true},
  viewport: {width: 390, height: 844, isMobile: true, hasTouch: true}};
const desktop = {name: 'desktop', size: {width: 1366, height: 768}, viewport: {width: 1366, height: 768}};
// What an on-screen keyboard leaves of the phone's height.
const keyboardUp = {...phone.viewport, height: 380};

// A new run, as the device starts one: a tap on the button, or Enter.
async function runAgain(tab) {
  if (tab.phone) {
    await tab.tap('#again');
  } else {
    await tab.press('Enter');
  }
  await tab.until('input');
}

// 3 5 7 typed a line a time, up to the key wait.
async function workSheet(tab, numbers = ['3', '5', '7']) {
  for (const n of numbers) {
    assert.equal(await tab.until('input', 'key', 'ended'), 'input');
    await tab.typeLine(n);
  }
  return tab.until('key', 'ended');
}

function allTrue(where, seen) {
  for (const [what, shown] of Object.entries(seen)) {
    assert.ok(shown, `${where}: ${what} is not in the visual viewport`);
  }
}

// The system clipboard, read through the browser's own clipboard object,
// also where a test has hidden it from the page.
async function clipboard(tab) {
  return tab.evaluate(() => Object.getOwnPropertyDescriptor(Navigator.prototype, 'clipboard').get.call(navigator)
    .readText());
}

async function emptyClipboard(tab) {
  await tab.evaluate(() => navigator.clipboard.writeText(''));
}

const native357 = () => runNative('3 5 7\n');

describe('the page on a phone and a desktop', {skip: skipWhy ?? false}, () => {
  const {check, engine} = useEngine('chromium', env);
  before(async () => {
    await engine()?.browser.defaultBrowserContext().overridePermissions('file://',
      ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  });

  // A tab on the device for the length of body(tab), closed whatever happens.
  async function onTab(device, body) {
    const tab = await engine().open(pageUrl, device.size);
    try {
      await tab.until('input');
      await body(tab);
    } finally {
      await tab.close();
    }
  }

  describe('nothing of the key that ends the wait reaches the next run', () => {
    // How each gesture ends the wait of a sheet for 9 5 7; the next sheet
    // must then be for 3 5 7 and nothing else.
    const endings = [
      ['an Android key with its text', (tab) => tab.androidKey('4')],
      ['a composition finished at the wait', async (tab) => {
        await tab.cdp.send('Input.imeSetComposition', {text: '4', selectionStart: 1, selectionEnd: 1});
        await tab.cdp.send('Input.insertText', {text: '4'});
      }],
      ['a composition started at the wait and finished at the end', async (tab) => {
        await tab.cdp.send('Input.imeSetComposition', {text: '4', selectionStart: 1, selectionEnd: 1});
        await tab.until('ended');
        await tab.focus('#line');
        await tab.cdp.send('Input.insertText', {text: '4'});
      }],
      ['text that arrives after the run ended', async (tab) => {
        await tab.press('x');
        await tab.until('ended');
        await tab.focus('#line');
        await tab.sendCharacter('4');
      }],
      ['Enter held down', async (tab) => {
        for (let i = 0; i < 4; i++) {
          await tab.keyDown('Enter'); // the later ones auto-repeat
        }
        await tab.until('ended');
        await tab.keyUp('Enter');
      }],
    ];
    for (const device of [phone, desktop]) {
      for (const [name, end] of endings) {
        check(`${device.name}: ${name}`, async () => {
          await onTab(device, async (tab) => {
            assert.equal(await workSheet(tab, ['9', '5', '7']), 'key');
            await end(tab);
            await tab.until('ended');
            const first = await readTranscript(tab);
            assert.equal(first.typed, '9\n5\n7\n');
            assert.equal(first.status, '0');
            assert.equal(await tab.evaluate(() => document.getElementById('line').value), '', 'text left on the line');
            await runAgain(tab);
            assert.equal(await workSheet(tab), 'key');
            const got = await readTranscript(tab);
            assert.equal(got.typed, '3\n5\n7\n');
            assert.equal(got.out, native357().out);
            const earlier = await readEarlier(tab);
            assert.equal(earlier.length, 1);
            assert.equal(earlier[0].typed, '9\n5\n7\n');
            assert.equal(earlier[0].out, runNative('9 5 7\n').out);
          });
        });
      }
    }

    check('Enter pressed twice at the wait starts the next run, with the sheet kept', async () => {
      await onTab(desktop, async (tab) => {
        await workSheet(tab);
        await tab.press('Enter');
        await tab.until('ended');
        await tab.press('Enter');
        await tab.until('input');
        const earlier = await readEarlier(tab);
        assert.equal(earlier.length, 1);
        assert.deepEqual({out: earlier[0].out, typed: earlier[0].typed}, {out: native357().out, typed: '3\n5\n7\n'});
      });
    });
  });

  // Held down, the key that ended the wait repeats: its repeats are the
  // wait's too, and do nothing more after it (a held Page Up does not
  // scroll the page, a held Tab does not take the focus off Run again).
  describe('a key held at the wait', () => {
    const look = () => ({scrolled: window.scrollY, focus: document.activeElement.id});
    for (const [name, key] of [['Page Up', 'PageUp'], ['Tab', 'Tab']]) {
      check(name, async () => {
        await onTab(desktop, async (tab) => {
          // A page long enough to scroll: two sheets.
          for (const line of ['123456789 255 2147483647', '3 5 7']) {
            await tab.typeLine(line);
            await tab.until('key');
            if (line === '3 5 7') {
              break;
            }
            await tab.press('x');
            await tab.until('ended');
            await runAgain(tab);
          }
          await tab.keyDown(key);
          await tab.until('ended');
          await tab.nextFrame();
          const before = await tab.evaluate(look);
          assert.equal(before.focus, 'again');
          assert.ok(before.scrolled > 0, 'the page is too short to show a scroll');
          for (let i = 0; i < 3; i++) {
            await tab.keyDown(key); // auto-repeat
          }
          await tab.keyUp(key);
          await tab.settled();
          assert.deepEqual(await tab.evaluate(look), before, `the held ${name} acted after the wait`);
        });
      });
    }
  });

  // A composition (an input method, a phone keyboard's word) begun at a
  // prompt is the run's: its text stays on the line and is sent.
  check('a composition at a prompt is sent as composed', async () => {
    await onTab(phone, async (tab) => {
      await tab.focus('#line');
      await tab.cdp.send('Input.imeSetComposition', {text: '３', selectionStart: 1, selectionEnd: 1});
      await tab.cdp.send('Input.insertText', {text: '３'});
      await tab.cdp.send('Input.insertText', {text: ' 5 7'});
      assert.equal(await tab.evaluate(() => document.getElementById('line').value), '３ 5 7');
      await tab.press('Enter');
      await tab.until('key');
      const got = await readTranscript(tab);
      assert.deepEqual({typed: got.typed, out: got.out}, {typed: '3 5 7\n', out: native357().out});
    });
  });

  describe('earlier sheets', () => {
    check('each finished run is kept, in order, with its end line, until Clear', async () => {
      await onTab(desktop, async (tab) => {
        const runs = [['3 5 7', '0', /^Finished\./], ['3 x', '1', /could not be worked/], ['^C', '130', /stopped/]];
        for (const [input] of runs) {
          if (input === '^C') {
            await tab.chord('Control', 'c');
          } else {
            await tab.typeLine(input);
            await tab.until('key');
            await tab.press('q');
          }
          await tab.until('ended');
          await runAgain(tab);
        }
        const earlier = await readEarlier(tab);
        assert.equal(earlier.length, runs.length);
        runs.forEach(([input, status, words], i) => {
          assert.match(earlier[i].end, words, `sheet ${i + 1}`);
          assert.match(earlier[i].end, new RegExp(`\\b${status}\\b`), `sheet ${i + 1}`);
          if (input !== '^C') {
            const native = runNative(`${input}\n`);
            assert.deepEqual({out: earlier[i].out, err: earlier[i].err, typed: earlier[i].typed},
              {out: native.out, err: native.err, typed: `${input}\n`}, `sheet ${i + 1}`);
          } else {
            assert.equal(earlier[i].typed, '^C');
          }
        });
        await tab.typeLine('2');
        await tab.until('input');
        await tab.click('#clear');
        assert.deepEqual(await readEarlier(tab), []);
        // The current run goes on, untouched.
        assert.equal((await readTranscript(tab)).typed, '2\n');
        await tab.typeLine('3 100');
        await tab.until('key');
        assert.equal((await readTranscript(tab)).out, runNative('2 3 100\n').out);
      });
    });

    check('Copy sheet copies that run as shown, without its end line', async () => {
      await onTab(phone, async (tab) => {
        await workSheet(tab);
        await tab.tap('#transcript');
        await tab.until('ended');
        const shown = await tab.text('#transcript');
        await emptyClipboard(tab);
        await tab.tap('#copy');
        assert.equal(await clipboard(tab), shown);
        await runAgain(tab);
        await tab.typeLine('3 x');
        await tab.until('key');
        await emptyClipboard(tab);
        await tab.tap('#earlier .sheet .copy');
        assert.equal(await clipboard(tab), shown);
        assert.match(shown, /^Please enter your number: 3\nPlease enter your power/);
        assert.ok(shown.endsWith('Press any key to exit...'), 'the copy has more than the sheet');
      });
    });
  });

  // Each way that the browser may take the copy: the copy command alone
  // (no asynchronous clipboard, as in older browsers and pages not served
  // securely), the asynchronous clipboard alone (the copy command
  // refused), or neither; the note says which came of it.
  describe('Copy sheet, however the browser takes it', () => {
    const ways = [
      ['the copy command alone', () => {
        Object.defineProperty(navigator, 'clipboard', {value: undefined, configurable: true});
      }, 'Sheet copied.', true],
      ['the asynchronous clipboard alone', () => {
        document.execCommand = () => false;
      }, 'Sheet copied.', true],
      ['neither', () => {
        document.execCommand = () => false;
        Object.defineProperty(navigator, 'clipboard', {value: undefined, configurable: true});
      }, 'This browser did not allow the copy: select the sheet and copy it instead.', false],
    ];
    for (const [name, limit, note, copies] of ways) {
      check(name, async () => {
        await onTab(desktop, async (tab) => {
          await workSheet(tab);
          await tab.press('x');
          await tab.until('ended');
          const shown = await tab.text('#transcript');
          await emptyClipboard(tab);
          await tab.evaluate(limit);
          await tab.click('#copy');
          await tab.waitFor(() => document.getElementById('note').textContent !== '', 5000);
          assert.equal(await tab.text('#note'), note);
          assert.equal(await clipboard(tab), copies ? shown : '');
        });
      });
    }
  });

  describe('the view', () => {
    // At each prompt, at the wait and at the end, on a page made long by an
    // earlier sheet: the newest line and what comes next are on screen.
    // Zoomed in on a page still short, the window itself has no room to
    // scroll: the visual viewport must move.
    const views = [
      ['a phone with its keyboard up', phone, keyboardUp],
      ['a phone with its keyboard down', phone, phone.viewport],
      ['a desktop', desktop, desktop.viewport],
      ['a desktop at 200 % zoom', desktop, {width: 683, height: 384, deviceScaleFactor: 2}],
      ['a phone zoomed in twice by a pinch, on its first sheet', phone, phone.viewport, 2],
    ];
    for (const [name, device, viewport, pinch] of views) {
      check(name, async () => {
        await onTab(device, async (tab) => {
          if (pinch) {
            await tab.cdp.send('Emulation.setPageScaleFactor', {pageScaleFactor: pinch});
          } else {
            await tab.typeLine('123456789 255 2147483647');
            await tab.until('key');
            await tab.press('x');
            await tab.until('ended');
            await tab.setViewport({...device.viewport, ...viewport});
            await runAgain(tab);
          }
          for (const n of ['3', '5', '7']) {
            await tab.until('input');
            allTrue(`the prompt before ${n}`, await inView(tab, ['#line']));
            await tab.typeLine(n);
          }
          await tab.until('key');
          allTrue('the wait', await inView(tab, ['#line', '#status']));
          if (device === phone && !pinch) {
            await tab.tap('#transcript');
          } else {
            await tab.press('x');
          }
          await tab.until('ended');
          const end = await inView(tab, ['#status', '#again']);
          delete end['newest line'];
          allTrue('the end', end);
          // The introduction stays whole, as written and with the text
          // spacing that a reader may set (WCAG 1.4.12): nothing of it cut.
          const box = await tab.evaluate(() => {
            const t = document.getElementById('transcript');
            const intro = document.querySelector('.intro');
            const cut = () => intro.scrollWidth > intro.clientWidth + 1 || intro.scrollHeight > intro.clientHeight + 1 ||
              getComputedStyle(intro).textOverflow !== 'clip';
            const whole = !cut();
            // Set on the element itself: the page's security policy refuses
            // a style sheet of the test's.
            const spacing = {'line-height': '1.5', 'letter-spacing': '0.12em', 'word-spacing': '0.16em',
              'margin-bottom': '2em'};
            for (const [property, value] of Object.entries(spacing)) {
              intro.style.setProperty(property, value, 'important');
            }
            const spaced = !cut();
            intro.removeAttribute('style');
            return {
              inner: t.scrollHeight > t.clientHeight + 1 || getComputedStyle(t).overflowY !== 'visible',
              intro: {whole, spaced},
              focus: document.activeElement.id,
            };
          });
          assert.equal(box.inner, false, 'the sheet scrolls in a box of its own');
          assert.deepEqual(box.intro, {whole: true, spaced: true}, 'the introduction is cut');
          assert.equal(box.focus, 'again');
        });
      });
    }
  });

  // At a run's first prompt, the sheet keeps room below its one line for
  // the lines to come.  A phone on its side, scrolled to the foot of the
  // page (the help, the keys), its keyboard coming up: that one line comes
  // back into view, not only the room below it.
  check('on a phone on its side at a first prompt, the keyboard coming up brings the sheet\'s line into view',
    async () => {
      await onTab(phone, async (tab) => {
        await workSheet(tab);
        await tab.press('x');
        await tab.until('ended');
        await runAgain(tab);
        const landscape = {...phone.viewport, width: 844, height: 300};
        await tab.setViewport(landscape);
        await tab.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
        await tab.setViewport({...landscape, height: 200});
        allTrue('the first prompt, the keyboard up', await inView(tab, ['#line']));
      });
    });

  // The on-screen keyboard coming up while the reader has scrolled up the
  // sheet: the line comes back into what is left of the screen.
  check('a phone keyboard that comes up while the page is scrolled up brings the line back', async () => {
    await onTab(phone, async (tab) => {
      await tab.typeLine('123456789 255 2147483647');
      await tab.until('key');
      await tab.tap('#transcript');
      await tab.until('ended');
      await runAgain(tab);
      await tab.typeLine('3');
      await tab.until('input');
      // The view moves once, at the next frame, after each change: the
      // reader scrolls up after that.
      await tab.nextFrame();
      await tab.nextFrame();
      await tab.evaluate(() => window.scrollTo(0, 0));
      await tab.nextFrame();
      assert.deepEqual(await inView(tab, ['#line']), {'#line': false, 'newest line': false},
        'the page is too short to scroll the line away');
      await tab.setViewport(keyboardUp);
      allTrue('with the keyboard up', await inView(tab, ['#line']));
    });
  });

  // At the end of every run, Run again is wholly on screen with its focus
  // ring (3 px and 2 px apart) and some room: never cut by the edge.
  describe('Run again in view with its focus ring', () => {
    for (const [name, viewport] of [['keyboard down', phone.viewport], ['keyboard up', {...phone.viewport, height: 420}]]) {
      check(`a phone, ${name}`, async () => {
        await onTab(phone, async (tab) => {
          await tab.setViewport(viewport);
          for (const numbers of [['7', '123', '221'], ['123456789', '255', '2147483647'], ['3', '5', '7']]) {
            assert.equal(await workSheet(tab, numbers), 'key');
            await tab.tap('#transcript');
            await tab.until('ended');
            assert.deepEqual(await offScreen(tab, ['#again']), [], `after ${numbers.join(' ')}`);
            await runAgain(tab);
          }
        });
      });
    }
  });

  describe('words', () => {
    check('the status at the wait, and at the end for each way a run ends', async () => {
      const ends = [['3 5 7', '0', /^Finished\. Exit status 0\.$/],
        ['3 x', '1', /^These numbers could not be worked; the message above says why\. Exit status 1\.$/],
        [null, '130', /^The run was stopped\. Exit status 130\.$/]];
      await onTab(phone, async (tab) => {
        for (const [input, status, words] of ends) {
          if (input === null) {
            await tab.chord('Control', 'c');
          } else {
            await tab.typeLine(input);
            await tab.until('key');
            assert.match(await tab.text('#status'), /^Tap the sheet or press any key to finish\.$/);
            await tab.tap('#transcript');
          }
          await tab.until('ended');
          assert.equal((await readTranscript(tab)).status, status);
          assert.match(await tab.text('#status'), words);
          assert.equal(await tab.text('#status small'), `Exit status ${status}.`);
          await runAgain(tab);
        }
      });
    });

    // What a screen reader is told (tests/web/screen-reader.test.mjs hears
    // it through Orca): each question once, in a live region apart from
    // the sheet, never what was typed; the sheet and the wait's words
    // together at the wait.  The input keeps one name and no description,
    // so that nothing is said twice when the focus or the reading passes
    // it.
    check('a screen reader is told each question once, and the input keeps its name', async () => {
      await onTab(phone, async (tab) => {
        // Told once the page has loaded and drawn a frame: waited for.
        const told = async () => {
          await tab.waitFor(() => document.getElementById('spoken').textContent !== '', 10000);
          return tab.evaluate(() => {
            const region = document.getElementById('spoken');
            return {live: region.getAttribute('aria-live'), text: region.textContent};
          });
        };
        const input = async () => {
          const {name, description} = await tab.accessibleName('#line');
          return {name, description: description ?? ''};
        };
        for (const [n, asked] of [['3', 'Please enter your number:'], ['5', 'Please enter your power (up to 255):'],
          ['7', 'Please enter your mod:']]) {
          await tab.until('input');
          assert.deepEqual({told: await told(), input: await input()},
            {told: {live: 'polite', text: asked}, input: {name: 'Your input', description: ''}});
          await tab.typeLine(n);
        }
        await tab.until('key');
        const sheet = runNative('3 5 7\n').out;
        const worked = sheet.slice(sheet.indexOf('Your power')).trim();
        assert.equal((await told()).text, `${worked}\nTap the sheet or press any key to finish.`);
      });
    });

    check('Send does what Enter does', async () => {
      await onTab(phone, async (tab) => {
        await tab.focus('#line');
        await tab.cdp.send('Input.insertText', {text: '3 5 7'});
        await tab.tap('#send');
        await tab.until('key');
        assert.equal(await tab.evaluate(() => document.activeElement.id), 'line', 'Send took the focus');
        await tab.tap('#send');
        await tab.until('ended');
        assert.equal((await readTranscript(tab)).out, native357().out);
        await tab.tap('#send');
        await tab.until('input');
        assert.equal((await readEarlier(tab)).length, 1);
      });
    });
  });

  describe('input from phone keyboards and copied text', () => {
    const forms = [
      ['full-width digits', '３ ５ ７', '3 5 7'],
      ['a minus sign and no-break spaces', '\u22123\u00a05\u202f7', '-3 5 7'],
      ['a full-width minus and an ideographic space', '\uff0d3\u30005 7', '-3 5 7'],
    ];
    for (const [name, typed, sent] of forms) {
      check(name, async () => {
        await onTab(phone, async (tab) => {
          await tab.focus('#line');
          await tab.cdp.send('Input.insertText', {text: typed});
          await tab.press('Enter');
          await tab.until('key', 'ended');
          const got = await readTranscript(tab);
          const native = runNative(`${sent}\n`);
          assert.equal(got.typed, `${sent}\n`);
          assert.equal(got.out, native.out);
          assert.equal(got.err, native.err);
        });
      });
    }

    check('pasted lines are sent normalised', async () => {
      await onTab(desktop, async (tab) => {
        await tab.evaluate((pasted) => {
          const data = new DataTransfer();
          data.setData('text/plain', pasted);
          document.getElementById('line').dispatchEvent(
            new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
        }, '\u22122\n３\n100\n');
        await tab.until('key');
        const got = await readTranscript(tab);
        assert.equal(got.typed, '-2\n3\n100\n');
        assert.equal(got.out, runNative('-2 3 100\n').out);
      });
    });
  });

  describe("the browser's own keys at the wait", () => {
    const passing = [['Control', 'p'], ['Control', 'f'], ['Control', 'Equal'], ['Control', 'Minus'],
      ['Control', 'Digit0'], ['Control', 'r'], ['Control', 'a'], ['Meta', 'c'], ['Control', 'Shift', 'i'],
      ['F5'], ['F11'], ['F12'], ['Alt', 'ArrowLeft'], ['Alt', 'ArrowRight']];
    const ending = [['Control', 'c'], ['Control', 'd'], ['Control', 'Alt', 'q']];

    check('pass to the browser and leave the wait on', async () => {
      await onTab(desktop, async (tab) => {
        await workSheet(tab);
        await tab.evaluate(() => {
          window.keptFromBrowser = [];
          window.addEventListener('keydown', (e) => {
            if (e.defaultPrevented) {
              window.keptFromBrowser.push(e.key);
            }
          });
        });
        for (const keys of passing) {
          await tab.chord(...keys);
          assert.equal(await tab.state(), 'key', `${keys.join('+')} ended the wait`);
        }
        assert.deepEqual(await tab.evaluate(() => window.keptFromBrowser), []);
      });
    });

    for (const keys of ending) {
      check(`${keys.join('+')} is a key of the terminal's and ends it`, async () => {
        await onTab(desktop, async (tab) => {
          await workSheet(tab);
          await tab.chord(...keys);
          await tab.until('ended');
          assert.equal((await readTranscript(tab)).status, '0');
        });
      });
    }

    check('Ctrl+C with a selection copies it, at a prompt, at the wait and at the end', async () => {
      await onTab(desktop, async (tab) => {
        const selectSheet = () => tab.evaluate(() => {
          const range = document.createRange();
          range.selectNodeContents(document.getElementById('transcript'));
          getSelection().removeAllRanges();
          getSelection().addRange(range);
          return String(getSelection());
        });
        await tab.typeLine('3');
        for (const [state, next] of [['input', () => tab.typeLine('5 7')], ['key', () => tab.press('x')],
          ['ended', null]]) {
          await tab.until(state);
          const selected = await selectSheet();
          await emptyClipboard(tab);
          await tab.chord('Control', 'c');
          assert.equal(await tab.state(), state, `Ctrl+C with a selection ended the ${state} state`);
          assert.equal(await clipboard(tab), selected);
          if (next) {
            await tab.evaluate(() => getSelection().removeAllRanges());
            await tab.focus('#line');
            await next();
          }
        }
        assert.equal((await readTranscript(tab)).status, '0');
      });
    });
  });

  check('axe finds no violation on the phone, at the wait and at the end, with an earlier sheet', async () => {
    await onTab(phone, async (tab) => {
      await tab.typeLine('3 x');
      await tab.until('key');
      await tab.tap('#transcript');
      await tab.until('ended');
      await runAgain(tab);
      await tab.setViewport(keyboardUp);
      await workSheet(tab);
      const check = () => axeViolations(tab);
      assert.deepEqual(await check(), []);
      await tab.tap('#transcript');
      await tab.until('ended');
      assert.deepEqual(await check(), []);
    });
  });

  check('printed: the title and version, then every sheet after a rule, black on white', async () => {
    await onTab(desktop, async (tab) => {
      await tab.typeLine('3 300 0');
      await tab.until('key');
      await tab.press('x');
      await tab.until('ended');
      await runAgain(tab);
      await tab.typeLine('123456789 255 2147483647');
      await tab.until('key');
      await tab.press('x');
      await tab.until('ended');
      await tab.emulatePrint(true);
      const view = await tab.evaluate(() => {
        const shown = (el) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
        const sheets = [...document.querySelectorAll('#earlier .sheet, #transcript')];
        const margins = [...document.styleSheets].flatMap((s) => [...s.cssRules])
          .filter((r) => r instanceof CSSPageRule).map((r) => r.style.margin);
        return {
          shown: [...document.querySelectorAll('h1, h2, p, label, input, button, .sheet, #transcript, .end')]
            .filter(shown).map((el) => el.id || el.className || el.tagName),
          title: document.querySelector('h1').textContent,
          rules: sheets.map((el) => getComputedStyle(el).borderTopStyle),
          cut: sheets.filter((el) => el.scrollHeight > el.clientHeight + 1 || el.scrollWidth > el.clientWidth + 1).length,
          colours: sheets.flatMap((el) => [el, ...el.querySelectorAll('.typed, .stderr')])
            .map((el) => getComputedStyle(el).color).filter((c) => c !== 'rgb(0, 0, 0)'),
          margins,
        };
      });
      await tab.emulatePrint(false);
      assert.deepEqual(view.shown, ['H1', 'sheet', 'transcript']);
      assert.match(view.title, /^modpow-sheet \d+\.\d+\.\d+$/);
      assert.deepEqual(view.rules, ['solid', 'solid']);
      assert.equal(view.cut, 0, 'a sheet is cut');
      assert.deepEqual(view.colours, []);
      assert.equal(view.margins.length, 1);
      assert.notEqual(view.margins[0], '');
    });
  });
});
