// The web page in a real browser, driven only through its test contract:
// #transcript, #line, body.dataset.state and body.dataset.exitStatus.
// Environment: MODPOW_WEB_PAGE, the built page; MODPOW_SHEET, the native
// program; MODPOW_RUN_CASES, the tool that writes the whole-run table;
// MODPOW_CHROMIUM, the browser.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {driveToEnd, launch, readTranscript, runNative, setUpSuite} from './browser.mjs';

const env = process.env;
const pageUrl = env.MODPOW_WEB_PAGE ? pathToFileURL(env.MODPOW_WEB_PAGE).href : '';

const {skipWhy, puppeteer} = await setUpSuite(env);

// The whole-run table of the native tests, and the native program's own
// run of each case: input on a pipe, in a new session with no terminal.
function runCases() {
  const dumped = spawnSync(env.MODPOW_RUN_CASES, [], {encoding: 'utf8'});
  assert.equal(dumped.status, 0, dumped.stderr);
  return JSON.parse(dumped.stdout);
}

const interrupted = '130';

let browser;
let page;

async function fresh(url = pageUrl) {
  if (page) {
    await page.close();
  }
  page = await browser.newPage();
  await page.goto(url);
  await page.focus('#line');
  await waitFor('input');
  return page;
}

async function waitFor(...states) {
  await page.waitForFunction(
    (wanted) => wanted.includes(document.body.dataset.state), {timeout: 10000}, states);
  return page.evaluate(() => document.body.dataset.state);
}

async function state() {
  return page.evaluate(() => document.body.dataset.state);
}

// Pastes text onto the input line, as a person pasting from a clipboard.
async function paste(text) {
  await page.evaluate((pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    document.getElementById('line').dispatchEvent(
      new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
  }, text);
}

async function chord(modifier, key) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
}

// Types a line and sends it, as a person would.
async function typeLine(text) {
  await page.type('#line', text);
  await page.keyboard.press('Enter');
}

// Gives the input, ends it with Ctrl+D wherever the program still reads,
// and ends the key wait with a key: the page's counterpart of a run with
// the input on a pipe.
async function runToEnd(input) {
  await paste(input);
  return driveToEnd(page, {endInput: () => chord('Control', 'd'), pressKey: () => page.keyboard.press('q')});
}

describe('the web page', {skip: skipWhy ?? false}, () => {
  before(async () => {
    browser = await launch(puppeteer, env.MODPOW_CHROMIUM);
  });
  after(async () => {
    await browser?.close();
  });

  describe('whole runs of the native table', () => {
    const cases = skipWhy ? [] : runCases();
    for (const c of cases) {
      test(c.name, async () => {
        await fresh();
        const got = await runToEnd(c.input);
        const native = runNative(c.input);
        assert.deepEqual(native, {out: c.out, err: c.err, status: c.status}, 'the native program');
        assert.deepEqual({out: got.out, err: got.err, status: got.status},
          {out: native.out, err: native.err, status: String(native.status)});
      });
    }
  });

  // The program reads standard input in pieces of a fixed size (1024
  // bytes here); a line that fills a piece exactly, or more than one, is
  // read whole and is not an end of input.
  describe('a long first line is read whole, however it falls on the reads', () => {
    for (const size of [1023, 1024, 1025, 2048, 2049]) {
      test(`${size} bytes`, async () => {
        const first = `3${' '.repeat(size - 2)}\n`;
        assert.equal(first.length, size);
        await fresh();
        const got = await runToEnd(`${first}5\n7\n`);
        assert.deepEqual({out: got.out, err: got.err, status: got.status},
          {out: runNative('3 5 7\n').out, err: '', status: '0'});
      });
    }
  });

  test('typing one number per prompt, each echoed after its prompt', async () => {
    await fresh();
    await typeLine('3');
    await waitFor('input');
    await typeLine('5');
    await waitFor('input');
    await typeLine('7');
    assert.equal(await waitFor('key', 'ended'), 'key');
    const html = await page.$eval('#transcript', (t) => t.innerHTML);
    // Each line a block of its own, its line end inside it.
    assert.match(html, new RegExp('^<span class="row">Please enter your number: <span class="typed">3\n</span></span>' +
      '<span class="row">Please enter your power \\(up to 255\\): <span class="typed">5\n</span></span>' +
      '<span class="row">Please enter your mod: <span class="typed">7\n</span></span>' +
      '<span class="row">Your power in binary is: 00000101\n</span><span class="row">\n</span>'));
    const got = await readTranscript(page);
    assert.equal(got.out, runNative('3 5 7\n').out);
    assert.equal(got.typed, '3\n5\n7\n');
  });

  test('Backspace edits the line before it is sent', async () => {
    await fresh();
    await page.type('#line', '39');
    await page.keyboard.press('Backspace');
    await page.keyboard.type(' 58');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Enter');
    await waitFor('input');
    await typeLine('7');
    await waitFor('key');
    const got = await readTranscript(page);
    assert.equal(got.typed, '3 8\n7\n');
    assert.match(got.out, /Your power in binary is: 00001000\n/);
  });

  describe('end of input and interrupts', () => {
    test('Ctrl+D on an empty line is the end of input', async () => {
      await fresh();
      await chord('Control', 'd');
      assert.equal(await waitFor('key', 'ended'), 'key');
      const got = await readTranscript(page);
      assert.equal(got.err, 'Please enter whole numbers from -2147483648 to 2147483647.\n');
      await page.keyboard.press('x');
      await waitFor('ended');
      assert.equal((await readTranscript(page)).status, '1');
    });

    test('Ctrl+D sends a partial line without a line break', async () => {
      await fresh();
      await page.type('#line', '3 5 7');
      await chord('Control', 'd');
      // 7 may go on, so the program reads again: a second Ctrl+D ends it.
      assert.equal(await waitFor('input', 'key'), 'input');
      await chord('Control', 'd');
      await waitFor('key');
      const got = await readTranscript(page);
      assert.equal(got.typed, '3 5 7');
      assert.equal(got.out, runNative('3 5 7').out);
    });

    test('Ctrl+C at a prompt ends the run with status 130, no credit and no wait', async () => {
      await fresh();
      await typeLine('3');
      await waitFor('input');
      await chord('Control', 'c');
      await waitFor('ended');
      const got = await readTranscript(page);
      assert.equal(got.status, interrupted);
      assert.equal(got.out, 'Please enter your number: Please enter your power (up to 255): ');
      assert.equal(got.err, '');
    });

    test('Ctrl+C at the key wait is an ordinary key', async () => {
      await fresh();
      await typeLine('3 5 7');
      await waitFor('key');
      await chord('Control', 'c');
      await waitFor('ended');
      assert.equal((await readTranscript(page)).status, '0');
    });
  });

  describe('the key wait', () => {
    const ending = [['a letter', 'x'], ['a digit', '4'], ['Enter', 'Enter'], ['Esc', 'Escape'],
      ['Tab', 'Tab'], ['an arrow', 'ArrowUp'], ['a function key', 'F2'], ['Home', 'Home']];
    const notEnding = ['Shift', 'Control', 'Alt', 'Meta', 'CapsLock'];

    for (const [name, key] of ending) {
      test(`${name} ends it, after modifiers alone did not`, async () => {
        await fresh();
        await typeLine('3 5 7');
        await waitFor('key');
        for (const modifier of notEnding) {
          await page.keyboard.press(modifier);
          assert.equal(await state(), 'key', `${modifier} ended the wait`);
        }
        await page.keyboard.press(key);
        await waitFor('ended');
        const got = await readTranscript(page);
        assert.equal(got.status, '0');
        assert.equal(got.typed, '3 5 7\n', 'the key was echoed or sent as input');
        assert.equal(await page.$eval('#line', (l) => l.value), '', 'the key was left on the line');
      });
    }

    for (const [name, gesture] of [['a click', (p) => p.click('#transcript')],
      ['a tap on a touch screen', (p) => p.tap('#transcript')],
      // Text with no key event, as on-screen keyboards often send it.
      ['text from an on-screen keyboard', (p) => p.keyboard.sendCharacter('x')]]) {
      test(`${name} ends it`, async () => {
        await fresh();
        await typeLine('3 5 7');
        await waitFor('key');
        await gesture(page);
        await waitFor('ended');
        assert.equal((await readTranscript(page)).status, '0');
      });
    }

    test('a key typed before the wait began ends it at once', async () => {
      await fresh();
      await paste('3 5 7\nx');
      assert.equal(await waitFor('key', 'ended'), 'ended');
      assert.equal((await readTranscript(page)).status, '0');
    });

    // Pasted while a new run is still starting (right after Run again),
    // before the program reads: the line after the numbers waits, and
    // ends the wait as soon as it begins.
    test('a line pasted ahead while the run is starting ends it at once', async () => {
      await fresh();
      await chord('Control', 'c');
      await waitFor('ended');
      const pastedIn = await page.evaluate((pasted) => {
        document.getElementById('again').click();
        const at = document.body.dataset.state;
        const data = new DataTransfer();
        data.setData('text/plain', pasted);
        document.getElementById('line').dispatchEvent(
          new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
        return at;
      }, '3 5 7\nx\n');
      assert.equal(pastedIn, 'loading');
      assert.equal(await waitFor('key', 'ended'), 'ended', 'the wait went on');
      const got = await readTranscript(page);
      assert.deepEqual({status: got.status, out: got.out}, {status: '0', out: runNative('3 5 7\n').out});
    });

    test('a number after the third on the same line does not end it', async () => {
      await fresh();
      await typeLine('3 5 7 9');
      assert.equal(await waitFor('key', 'ended'), 'key');
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.equal(await state(), 'key');
    });
  });

  test('the run again: by Enter and by the button, each a fresh run', async () => {
    await fresh();
    await typeLine('3 5 7');
    await waitFor('key');
    await page.keyboard.press('Enter');
    await waitFor('ended');
    assert.match(await page.$eval('#status', (s) => s.textContent), /^Finished\. Exit status 0\.$/);
    await page.keyboard.press('Enter');
    await waitFor('input');
    assert.equal((await readTranscript(page)).out, 'Please enter your number: ');
    await typeLine('3 x');
    await waitFor('key');
    await page.keyboard.press('q');
    await waitFor('ended');
    assert.equal((await readTranscript(page)).status, '1');
    await page.click('#again');
    await waitFor('input');
    await runToEnd('2 3 100\n');
    const got = await readTranscript(page);
    assert.equal(got.out, runNative('2 3 100\n').out);
    assert.equal(got.status, '0');
  });

  test('the page weighs at most 250 KiB and carries the program outside any script that runs', () => {
    const html = readFileSync(env.MODPOW_WEB_PAGE, 'utf8');
    assert.ok(html.length <= 250 * 1024, `the page is ${(html.length / 1024).toFixed(1)} KiB`);
    const scripts = [...html.matchAll(/<script([^>]*)>([\s\S]*?)<\/script>/g)];
    const data = scripts.filter(([, attributes]) => /type="application\/octet-stream"/.test(attributes));
    assert.equal(data.length, 1, 'one element carries the program');
    assert.match(data[0][2], /^[A-Za-z0-9+/]{1000,}={0,2}$/);
    for (const [, attributes, text] of scripts.filter((s) => !data.includes(s))) {
      assert.doesNotMatch(attributes, /type=/, 'a script of another type');
      assert.doesNotMatch(text, /[A-Za-z0-9+/]{1000}/, 'base64 inside a script that the browser parses');
    }
  });

  test('the lone file, opened from file:// in an empty folder, makes no request', async () => {
    const folder = mkdtempSync(join(tmpdir(), 'modpow-web-'));
    try {
      const lone = join(folder, 'modpow-sheet.html');
      copyFileSync(env.MODPOW_WEB_PAGE, lone);
      const requests = [];
      const context = await browser.createBrowserContext();
      page = await context.newPage();
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      cdp.on('Network.requestWillBeSent', (e) => requests.push(e.request.url));
      // A request that the policy refuses is never sent, but it is still
      // one that the page tried to make.
      await page.evaluateOnNewDocument(() => {
        window.refusedByPolicy = [];
        document.addEventListener('securitypolicyviolation',
          (e) => window.refusedByPolicy.push(`${e.violatedDirective} ${e.blockedURI}`));
      });
      const url = pathToFileURL(lone).href;
      await page.goto(url);
      await page.focus('#line');
      await waitFor('input');
      await runToEnd('3 255 1000\n');
      assert.equal((await readTranscript(page)).out, runNative('3 255 1000\n').out);
      assert.deepEqual(requests, [url]);
      assert.deepEqual(await page.evaluate(() => window.refusedByPolicy), []);
      // The policy is in force: the page itself cannot connect anywhere.
      const refused = await page.evaluate(() => fetch('data:text/plain,x').then(() => false, () => true));
      assert.equal(refused, true, 'a connection was allowed');
      await page.close();
      page = null;
      await context.close();
    } finally {
      rmSync(folder, {recursive: true, force: true});
    }
  });

  describe('below the browser floor, an honest word', () => {
    // Each thing the page needs, taken away before the page loads, as an
    // older browser lacks it.
    const takenAway = [
      ['WebAssembly', () => { delete window.WebAssembly; }, /WebAssembly/],
      ['DecompressionStream', () => { delete window.DecompressionStream; }, /DecompressionStream/],
      // Chrome 80 to 102 have the stream, but not raw deflate.
      ['raw deflate', () => {
        const Real = window.DecompressionStream;
        window.DecompressionStream = function (format) {
          if (format === 'deflate-raw') {
            throw new TypeError(`Unsupported compression format: '${format}'`);
          }
          return new Real(format);
        };
      }, /deflate-raw/],
      ['TextDecoder', () => { delete window.TextDecoder; }, /TextDecoder/],
    ];

    async function expectUnsupported(detail) {
      await waitFor('unsupported');
      const shown = await page.evaluate(() => {
        const status = document.getElementById('status');
        const visible = (id) => document.getElementById(id).getClientRects().length > 0;
        return {
          words: status.firstChild.textContent,
          small: status.querySelector('small')?.textContent ?? '',
          transcript: visible('transcript'),
          line: visible('line'),
          disabled: document.getElementById('line').disabled,
        };
      });
      assert.match(shown.words, /^This browser cannot run the sheet\. Open this page in a current browser \(.*Firefox 113.*Safari 16\.4.*\), or use the modpow-sheet program at a console\.$/);
      assert.match(shown.small, detail);
      assert.doesNotMatch(shown.words + shown.small, /Exit status/);
      assert.deepEqual({transcript: shown.transcript, line: shown.line, disabled: shown.disabled},
        {transcript: false, line: false, disabled: true}, 'an empty box or a dead input is shown');
    }

    for (const [name, takeAway, detail] of takenAway) {
      test(`without ${name}`, async () => {
        await page?.close();
        page = await browser.newPage();
        await page.evaluateOnNewDocument(takeAway);
        await page.goto(pageUrl);
        await expectUnsupported(detail);
      });
    }

    // Between the page's floor and the arrival of Uint8Array.fromBase64,
    // the page decodes the program itself.
    test('a browser without Uint8Array.fromBase64 still runs the sheet', async () => {
      await page?.close();
      page = await browser.newPage();
      await page.evaluateOnNewDocument(() => {
        delete Uint8Array.fromBase64;
      });
      await page.goto(pageUrl);
      await waitFor('input');
      assert.equal(await page.evaluate(() => typeof Uint8Array.fromBase64), 'undefined');
      const got = await runToEnd('3 5 7\n');
      assert.deepEqual({out: got.out, status: got.status}, {out: runNative('3 5 7\n').out, status: '0'});
    });

    test('with the compile refused by a policy the browser applies', async () => {
      const folder = mkdtempSync(join(tmpdir(), 'modpow-web-'));
      try {
        const refusing = join(folder, 'modpow-sheet.html');
        const html = readFileSync(env.MODPOW_WEB_PAGE, 'utf8');
        assert.match(html, / 'wasm-unsafe-eval'/);
        writeFileSync(refusing, html.replace(" 'wasm-unsafe-eval'", ''));
        await page?.close();
        page = await browser.newPage();
        await page.goto(pathToFileURL(refusing).href);
        await expectUnsupported(/^The program could not be started: CompileError: .*[^.]\.$/);
      } finally {
        rmSync(folder, {recursive: true, force: true});
      }
    });

    test('with scripts off, as in a file preview: the page says it needs JavaScript', async () => {
      await page?.close();
      page = await browser.newPage();
      await page.setJavaScriptEnabled(false);
      await page.goto(pageUrl);
      const shown = await page.evaluate(() => ({
        said: [...document.querySelectorAll('p')].filter((p) => p.getClientRects().length > 0)
          .map((p) => p.textContent).join(' '),
        transcript: document.getElementById('transcript').getClientRects().length > 0,
        controls: document.querySelector('.controls').getClientRects().length > 0,
      }));
      assert.match(shown.said, /needs JavaScript/);
      assert.match(shown.said, /Open the file in a web browser.*or open the page from a web server/s);
      assert.equal(shown.transcript, false, 'an empty sheet is shown');
      assert.equal(shown.controls, false, 'an input that cannot work is shown');
    });
  });

  // The explanation does the arithmetic between the sheet's own lines: a
  // line that does not follow from the one before (a slip put into the
  // sheet as shown, during the key wait) is named, never smoothed over.
  test('an explanation names the lines that do not follow from their arithmetic', async () => {
    await fresh();
    await typeLine('3 5 7');
    await waitFor('key');
    await page.evaluate(() => {
      const row = [...document.querySelectorAll('#transcript .row')].find((r) => r.textContent === '2^2 (mod 7) = 4\n');
      row.firstChild.data = '2^2 (mod 7) = 5\n';
    });
    await page.keyboard.press('q');
    await waitFor('ended');
    const wrong = await page.$$eval('#transcript + .explain .wrong', (found) => found.map((w) => w.dataset.line));
    assert.deepEqual(wrong, ['2^2 (mod 7) = 5', '4^2 (mod 7) = 2', '=3*4* (mod 7)']);
    assert.match(await page.$eval('#transcript + .explain .wrong', (w) => w.textContent),
      /does not follow from the arithmetic: 2\^2 = 4, which leaves 4, not 5, when divided by 7/);
  });

  describe('a link opens an exercise', () => {
    const linkOf = async () => page.$eval('#link', (a) => (a.hidden ? null : a.getAttribute('href')));

    test('the numbers wait on the line, focused, until sent; the sheet then links to itself', async () => {
      await fresh(`${pageUrl}#sheet=7,123,221`);
      const offered = await page.evaluate(() => ({
        value: document.getElementById('line').value,
        focus: document.activeElement.id,
      }));
      assert.deepEqual(offered, {value: '7 123 221', focus: 'line'});
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.equal(await state(), 'input', 'the exercise was worked before it was sent');
      assert.equal((await readTranscript(page)).typed, '');
      await page.keyboard.press('Enter');
      await waitFor('key');
      const got = await readTranscript(page);
      assert.equal(got.out, runNative('7 123 221\n').out);
      await page.keyboard.press('x');
      await waitFor('ended');
      assert.equal(await linkOf(), `${pageUrl}#sheet=7,123,221`);
      // Kept with the earlier sheet; the next run's line starts empty, and
      // the previous sheet's link loses its address as the run starts, while
      // the control itself waits for the focus to move.
      const atStart = await page.evaluate(() => {
        document.getElementById('again').click();
        return document.getElementById('link').getAttribute('href');
      });
      assert.equal(atStart, null, 'the previous sheet\'s link kept its address as the next run started');
      await waitFor('input');
      assert.equal(await page.$eval('#line', (l) => l.value), '');
      assert.deepEqual(await page.$$eval('#earlier .end a', (links) => links.map((a) => a.getAttribute('href'))),
        [`${pageUrl}#sheet=7,123,221`]);
      assert.equal(await linkOf(), null);
    });

    test("each sheet's link holds what was typed for it, and opens it again", async () => {
      await fresh();
      await typeLine('\u22123');
      await waitFor('input');
      await typeLine('5 x');
      await waitFor('key');
      await page.keyboard.press('q');
      await waitFor('ended');
      const href = await linkOf();
      assert.equal(href, `${pageUrl}#sheet=-3,5,x`);
      await fresh(href);
      assert.equal(await page.$eval('#line', (l) => l.value), '-3 5 x');
    });

    test('a run with nothing typed has no link', async () => {
      await fresh();
      await chord('Control', 'c');
      await waitFor('ended');
      assert.equal(await linkOf(), null);
    });

    // Followed from elsewhere on the page (the focus on the help), the
    // link's numbers wait on the line with the focus, ready to send.
    test('a link changed at the first prompt puts its numbers on the line, focused', async () => {
      await fresh();
      await page.focus('#help summary');
      await page.evaluate(() => { location.hash = 'sheet=2,3,100'; });
      await page.waitForFunction(() => document.getElementById('line').value !== '', {timeout: 5000});
      assert.deepEqual(await page.evaluate(() => [document.getElementById('line').value, document.activeElement.id]),
        ['2 3 100', 'line']);
    });

    // What a link holds is only ever text on the line.
    const hostile = [
      ['markup', '%3Cimg%20src%3Dx%20onerror%3D%22window.ran%3D1%22%3E,5', '<img src=x onerror="window.ran=1"> 5'],
      ['control and direction characters', '3%0A,%E2%80%AE5,%007%09', '3 5 7'],
      ['a malformed escape', '%E2%82,5,7', '5 7'],
      ['more than fits a line', '9'.repeat(500), '9'.repeat(100)],
    ];
    for (const [name, fragment, value] of hostile) {
      test(`a link with ${name}`, async () => {
        await fresh(`${pageUrl}#sheet=${fragment}`);
        const seen = await page.evaluate(() => ({
          value: document.getElementById('line').value,
          ran: window.ran ?? null,
          images: document.images.length,
        }));
        assert.deepEqual(seen, {value, ran: null, images: 0});
        assert.equal(await state(), 'input');
      });
    }
  });

  test('the page describes itself for search engines and link previews', async () => {
    await fresh();
    const description = await page.$eval('meta[name="description"]', (m) => m.content);
    assert.match(description, /power.*modulo.*worked sheet/);
  });

  test('axe finds no accessibility violation, at a prompt or with an error shown', async () => {
    const require = createRequire(import.meta.url);
    const axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
    await fresh();
    await page.evaluate(axeSource);
    const check = () => page.evaluate(async () => {
      const result = await window.axe.run(document);
      return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`);
    });
    assert.deepEqual(await check(), []);
    await typeLine('3 300 0');
    await waitFor('key');
    await page.keyboard.press('x');
    await waitFor('ended');
    assert.deepEqual(await check(), []);
    // The sheet is read as plain lines, no live region (a screen reader
    // would read it again from the top at every change); the input keeps
    // one name, which no prompt doubles.
    const roles = await page.evaluate(() => ({
      sheet: document.getElementById('transcript').getAttribute('role'),
      live: document.getElementById('transcript').getAttribute('aria-live'),
      label: document.querySelector('label[for="line"]')?.textContent,
    }));
    assert.deepEqual(roles, {sheet: 'region', live: null, label: 'Your input'});
  });
});
