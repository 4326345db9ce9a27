// The web page in Chromium, driven only through its test contract:
// #transcript, #line, body.dataset.state and body.dataset.exitStatus, on
// the one driver of every engine (engines.mjs), with Chromium's own means
// where a test needs them (a script before the page, scripts off, its
// network log).  What every engine must do is in engines.test.mjs; this
// suite keeps what needs Chromium's means or is worth one engine only.
// Environment: MODPOW_WEB_PAGE, the built page; MODPOW_SHEET, the native
// program; MODPOW_CHROMIUM, the browser.
import assert from 'node:assert/strict';
import {copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {describe} from 'node:test';
import {pathToFileURL} from 'node:url';

import {axeViolations, readTranscript, runNative, runToEnd, setUpSuite, useEngine} from './driver/index.mjs';

const env = process.env;
const pageUrl = env.MODPOW_WEB_PAGE ? pathToFileURL(env.MODPOW_WEB_PAGE).href : '';
const desktop = {width: 1280, height: 800};

const {skipWhy} = await setUpSuite(env);

describe('the web page', {skip: skipWhy ?? false}, () => {
  const {check, engine} = useEngine('chromium', env);
  let tab;

  // The page in a new tab; prepare(page) is done to Chromium's page before
  // it loads.
  async function openTab(url = pageUrl, prepare = null, starts = true) {
    tab = await engine().open(url, {...desktop, prepare, starts});
    return tab;
  }

  // A new tab at the first prompt, the line focused.
  async function fresh(url = pageUrl) {
    await openTab(url);
    await tab.focus('#line');
    await tab.until('input');
    return tab;
  }

  // The program reads standard input in pieces of a fixed size (1024
  // bytes here); a line that fills a piece exactly, or more than one, is
  // read whole and is not an end of input.
  describe('a long first line is read whole, however it falls on the reads', () => {
    for (const size of [1023, 1024, 1025, 2048, 2049]) {
      check(`${size} bytes`, async () => {
        const first = `3${' '.repeat(size - 2)}\n`;
        assert.equal(first.length, size);
        await fresh();
        const got = await runToEnd(tab, `${first}5\n7\n`);
        assert.deepEqual({out: got.out, err: got.err, status: got.status},
          {out: runNative('3 5 7\n').out, err: '', status: '0'});
      });
    }
  });

  check('Backspace edits the line before it is sent', async () => {
    await fresh();
    await tab.focus('#line');
    await tab.typeText('39');
    await tab.press('Backspace');
    await tab.typeText(' 58');
    await tab.press('ArrowLeft');
    await tab.press('Backspace');
    await tab.press('Enter');
    await tab.until('input');
    await tab.typeLine('7');
    await tab.until('key');
    const got = await readTranscript(tab);
    assert.equal(got.typed, '3 8\n7\n');
    assert.match(got.out, /Your power in binary is: 00001000\n/);
  });

  describe('end of input and interrupts', () => {
    check('Ctrl+D sends a partial line without a line break', async () => {
      await fresh();
      await tab.focus('#line');
      await tab.typeText('3 5 7');
      await tab.chord('Control', 'd');
      // 7 may go on, so the program reads again: a second Ctrl+D ends it.
      assert.equal(await tab.until('input', 'key'), 'input');
      await tab.chord('Control', 'd');
      await tab.until('key');
      const got = await readTranscript(tab);
      assert.equal(got.typed, '3 5 7');
      assert.equal(got.out, runNative('3 5 7').out);
    });

  });

  describe('the key wait', () => {
    for (const [name, gesture] of [['a click', (on) => on.click('#transcript')],
      ['a tap on a touch screen', (on) => on.tap('#transcript')],
      // Text with no key event, as on-screen keyboards often send it.
      ['text from an on-screen keyboard', (on) => on.page.keyboard.sendCharacter('x')]]) {
      check(`${name} ends it`, async () => {
        await fresh();
        await tab.typeLine('3 5 7');
        await tab.until('key');
        await gesture(tab);
        await tab.until('ended');
        assert.equal((await readTranscript(tab)).status, '0');
      });
    }

    // Pasted while a new run is still starting (right after Run again),
    // before the program reads: the line after the numbers waits, and
    // ends the wait as soon as it begins.
    check('a line pasted ahead while the run is starting ends it at once', async () => {
      await fresh();
      await tab.chord('Control', 'c');
      await tab.until('ended');
      const pastedIn = await tab.evaluate((pasted) => {
        document.getElementById('again').click();
        const at = document.body.dataset.state;
        const data = new DataTransfer();
        data.setData('text/plain', pasted);
        document.getElementById('line').dispatchEvent(
          new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
        return at;
      }, '3 5 7\nx\n');
      assert.equal(pastedIn, 'loading');
      assert.equal(await tab.until('key', 'ended'), 'ended', 'the wait went on');
      const got = await readTranscript(tab);
      assert.deepEqual({status: got.status, out: got.out}, {status: '0', out: runNative('3 5 7\n').out});
    });

  });

  check('the page weighs at most 250 KiB and carries the program outside any script that runs', () => {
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

  check('the lone file, opened from file:// in an empty folder, makes no request', async () => {
    const folder = mkdtempSync(join(tmpdir(), 'modpow-web-'));
    try {
      const lone = join(folder, 'modpow-sheet.html');
      copyFileSync(env.MODPOW_WEB_PAGE, lone);
      const requests = [];
      const url = pathToFileURL(lone).href;
      await openTab(url, async (page) => {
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
      });
      await tab.focus('#line');
      await tab.until('input');
      await runToEnd(tab, '3 255 1000\n');
      assert.equal((await readTranscript(tab)).out, runNative('3 255 1000\n').out);
      assert.deepEqual(requests, [url]);
      assert.deepEqual(await tab.evaluate(() => window.refusedByPolicy), []);
      // The policy is in force: the page itself cannot connect anywhere.
      const refused = await tab.evaluate(() => fetch('data:text/plain,x').then(() => false, () => true));
      assert.equal(refused, true, 'a connection was allowed');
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
      await tab.until('unsupported');
      const shown = await tab.evaluate(() => {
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
      check(`without ${name}`, async () => {
        await openTab(pageUrl, (page) => page.evaluateOnNewDocument(takeAway));
        await expectUnsupported(detail);
      });
    }

    // Between the page's floor and the arrival of Uint8Array.fromBase64,
    // the page decodes the program itself.
    check('a browser without Uint8Array.fromBase64 still runs the sheet', async () => {
      await openTab(pageUrl, (page) => page.evaluateOnNewDocument(() => {
        delete Uint8Array.fromBase64;
      }));
      await tab.until('input');
      assert.equal(await tab.evaluate(() => typeof Uint8Array.fromBase64), 'undefined');
      const got = await runToEnd(tab, '3 5 7\n');
      assert.deepEqual({out: got.out, status: got.status}, {out: runNative('3 5 7\n').out, status: '0'});
    });

    check('with the compile refused by a policy the browser applies', async () => {
      const folder = mkdtempSync(join(tmpdir(), 'modpow-web-'));
      try {
        const refusing = join(folder, 'modpow-sheet.html');
        const html = readFileSync(env.MODPOW_WEB_PAGE, 'utf8');
        assert.match(html, / 'wasm-unsafe-eval'/);
        writeFileSync(refusing, html.replace(" 'wasm-unsafe-eval'", ''));
        await openTab(pathToFileURL(refusing).href);
        await expectUnsupported(/^The program could not be started: CompileError: .*[^.]\.$/);
      } finally {
        rmSync(folder, {recursive: true, force: true});
      }
    });

    check('with scripts off, as in a file preview: the page says it needs JavaScript', async () => {
      await openTab(pageUrl, (page) => page.setJavaScriptEnabled(false), false);
      const shown = await tab.evaluate(() => ({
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
  // line that does not follow from the one before (a slip put into what
  // the program writes, before the page reads it) is named, never
  // smoothed over; a slip in the last line also marks the answer.
  describe('an explanation names the lines that do not follow from their arithmetic', () => {
    const slips = [
      {where: 'a row', numbers: '3 5 7', from: '2^2 (mod 7) = 4', to: '2^2 (mod 7) = 5',
        wrong: ['2^2 (mod 7) = 5', '4^2 (mod 7) = 2', '=3*4* (mod 7)'], answer: false,
        says: /does not follow from the arithmetic: 2\^2 = 4, which leaves 4, not 5, when divided by 7/},
      {where: 'the last line', numbers: '3 5 7', from: '=5* (mod 7)', to: '=6* (mod 7)',
        wrong: ['=3*4* (mod 7)'], answer: true, says: /does not follow from the arithmetic/},
    ];
    for (const slip of slips) {
      check(`a slip in ${slip.where}`, async () => {
        // The program's runtime, once defined, has each instance's writes
        // pass through the slip, at the first line it fits.
        await openTab(pageUrl, (page) => page.evaluateOnNewDocument((from, to) => {
          let made;
          Object.defineProperty(window, 'createModpowSheet', {
            configurable: true,
            get: () => made,
            set(real) {
              made = (options) => {
                const write = options.terminal.write;
                const text = new TextDecoder();
                let slipped = false; // the first such line only
                options.terminal.write = (fd, bytes) => {
                  const written = text.decode(bytes, {stream: true});
                  const changed = slipped ? written : written.replace(from, to);
                  slipped = slipped || changed !== written;
                  write(fd, new TextEncoder().encode(changed));
                };
                return real(options);
              };
            },
          });
        }, slip.from, slip.to));
        await tab.focus('#line');
        await tab.until('input');
        await tab.typeLine(slip.numbers);
        await tab.until('key');
        assert.match(await tab.text('#transcript'), new RegExp(slip.to.replace(/[\^*()]/g, '\\$&')));
        await tab.press('q');
        await tab.until('ended');
        const marked = await tab.evaluate(() => ({
          steps: [...document.querySelectorAll('#transcript + .explain .step.wrong')].map((w) => w.dataset.line),
          answer: document.querySelector('#transcript + .explain .answer').classList.contains('wrong'),
        }));
        assert.deepEqual(marked, {steps: slip.wrong, answer: slip.answer});
        assert.match(await tab.text('#transcript + .explain .wrong'), slip.says);
      });
    }
  });

  // Typed on one line, the numbers share the binary line with the
  // prompts: the explanation's step names the binary line alone, though
  // its data-line is the line as the sheet shows it.
  check('numbers typed on one line: the explanation\'s first step shows the binary line alone', async () => {
    await fresh();
    await tab.typeLine('3 5 7');
    await tab.until('key');
    await tab.press('q');
    await tab.until('ended');
    const first = await tab.evaluate(() => {
      const step = document.querySelector('#transcript + .explain .step');
      return {shown: step.querySelector('.line').textContent, line: step.dataset.line};
    });
    assert.deepEqual(first, {shown: 'Your power in binary is: 00000101',
      line: 'Please enter your power (up to 255): Please enter your mod: Your power in binary is: 00000101'});
  });

  // The explanation is the page's reading of the sheet; a sheet that it
  // cannot read (here its table cut short, as no run writes it) must not
  // break the run's end: Run again focused, nothing left to be spoken.
  check('a sheet that its explanation cannot read still ends its run', async () => {
    await fresh();
    await tab.typeLine('3 128 7');
    await tab.until('key');
    await tab.evaluate(() => {
      const rows = [...document.querySelectorAll('#transcript .row')].filter((r) => /\^2 \(mod 7\)/.test(r.textContent));
      rows.forEach((row) => row.remove());
    });
    await tab.press('q');
    await tab.until('ended');
    assert.deepEqual(await tab.evaluate(() => ({focus: document.activeElement.id,
      spoken: document.getElementById('spoken').textContent, copy: !document.getElementById('copy').hidden})),
    {focus: 'again', spoken: '', copy: true});
    await tab.press('Enter');
    await tab.until('input');
  });

  // A run that the browser could not run has an empty sheet: nothing to
  // copy, so no Copy sheet.
  check('a run that the browser could not run offers no Copy sheet', async () => {
    await openTab(pageUrl, (page) => page.evaluateOnNewDocument(() => {
      let made;
      Object.defineProperty(window, 'createModpowSheet', {
        configurable: true,
        get: () => made && ((options) => made(options).then((instance) => ({
          ccall: () => Promise.reject(new Error('refused for the test')),
          instance,
        }))),
        set: (runtime) => {
          made = runtime;
        },
      });
    }));
    await tab.until('ended');
    const shown = await tab.evaluate(() => ({
      status: document.getElementById('status').textContent,
      sheet: document.getElementById('transcript').textContent,
      copy: !document.getElementById('copy').hidden,
      again: !document.getElementById('again').hidden,
    }));
    assert.match(shown.status, /^The program could not run in this browser: Error: refused for the test\./);
    assert.deepEqual({sheet: shown.sheet, copy: shown.copy, again: shown.again}, {sheet: '', copy: false, again: true});
  });

  describe('a link opens an exercise', () => {
    const linkOf = () => tab.evaluate(() => {
      const link = document.getElementById('link');
      return link.hidden ? null : link.getAttribute('href');
    });

    check('the numbers wait on the line one a prompt, focused, until sent; the sheet then links to itself', async () => {
      await fresh(`${pageUrl}#sheet=7,123,221`);
      for (const [i, number] of ['7', '123', '221'].entries()) {
        assert.equal(await tab.until('input', 'key'), 'input');
        assert.ok(await tab.eventually((wanted) => document.getElementById('line').value === wanted, number),
          `${number} is not on the line at its prompt`);
        assert.equal(await tab.evaluate(() => document.activeElement.id), 'line');
        await tab.settled();
        assert.equal(await tab.state(), 'input', 'the exercise was worked before it was sent');
        assert.equal((await readTranscript(tab)).typed, ['', '7\n', '7\n123\n'][i], 'sent before the student sent it');
        await tab.press('Enter');
      }
      await tab.until('key');
      const got = await readTranscript(tab);
      assert.equal(got.out, runNative('7 123 221\n').out);
      await tab.press('x');
      await tab.until('ended');
      assert.equal(await linkOf(), `${pageUrl}#sheet=7,123,221`);
      // Kept with the earlier sheet; the next run's line starts empty, and
      // the previous sheet's link loses its address as the run starts, while
      // the control itself waits for the focus to move.
      const atStart = await tab.evaluate(() => {
        document.getElementById('again').click();
        return document.getElementById('link').getAttribute('href');
      });
      assert.equal(atStart, null, 'the previous sheet\'s link kept its address as the next run started');
      await tab.until('input');
      assert.equal(await tab.evaluate(() => document.getElementById('line').value), '');
      assert.deepEqual(await tab.evaluate(() => [...document.querySelectorAll('#earlier .end a')]
        .map((a) => a.getAttribute('href'))),
        [`${pageUrl}#sheet=7,123,221`]);
      assert.equal(await linkOf(), null);
    });

    check("each sheet's link holds what was typed for it, and opens it again", async () => {
      await fresh();
      await tab.typeLine('\u22123');
      await tab.until('input');
      await tab.typeLine('5 x');
      await tab.until('key');
      await tab.press('q');
      await tab.until('ended');
      const href = await linkOf();
      assert.equal(href, `${pageUrl}#sheet=-3,5,x`);
      await fresh(href);
      assert.equal(await tab.evaluate(() => document.getElementById('line').value), '-3');
    });

    // A student who sends something else than the number offered goes
    // their own way: nothing more of the link is offered, whichever
    // number it was.
    for (const [changed, offered] of [[0, '7'], [1, '123']]) {
      check(`number ${changed + 1} changed before it is sent ends the offers`, async () => {
        await fresh(`${pageUrl}#sheet=7,123,221`);
        for (const [i, number] of ['7', '123'].slice(0, changed).entries()) {
          assert.ok(await tab.eventually((wanted) => document.getElementById('line').value === wanted, number),
            `number ${i + 1} offered`);
          await tab.press('Enter');
          await tab.until('input');
        }
        assert.ok(await tab.eventually((wanted) => document.getElementById('line').value === wanted, offered));
        await tab.evaluate(() => {
          document.getElementById('line').value = '';
        });
        await tab.typeLine('3');
        await tab.until('input');
        await tab.settled();
        assert.equal(await tab.evaluate(() => document.getElementById('line').value), '');
      });
    }

    check('a run with nothing typed has no link', async () => {
      await fresh();
      await tab.chord('Control', 'c');
      await tab.until('ended');
      assert.equal(await linkOf(), null);
    });

    // Followed from elsewhere on the page (the focus on the help), the
    // link's numbers wait on the line with the focus, ready to send.
    check('a link changed at the first prompt puts its numbers on the line, focused', async () => {
      await fresh();
      await tab.focus('#help summary');
      await tab.evaluate(() => { location.hash = 'sheet=2,3,100'; });
      assert.ok(await tab.eventually(() => document.getElementById('line').value !== ''), 'the line stayed empty');
      assert.deepEqual(await tab.evaluate(() => [document.getElementById('line').value, document.activeElement.id]),
        ['2', 'line']);
    });

    // What a link holds is only ever text on the line, its first number
    // at the first prompt.
    const hostile = [
      ['markup', '%3Cimg%2Fsrc%3Dx%2Fonerror%3D%22window.ran%3D1%22%3E,5', '<img/src=x/onerror="window.ran=1">'],
      ['control and direction characters', '%0A3%E2%80%AE,5,%007%09', '3'],
      ['a malformed escape', '%E2%82,5,7', '5'],
      ['more than fits a line', '9'.repeat(500), '9'.repeat(100)],
    ];
    for (const [name, fragment, value] of hostile) {
      check(`a link with ${name}`, async () => {
        await fresh(`${pageUrl}#sheet=${fragment}`);
        const seen = await tab.evaluate(() => ({
          value: document.getElementById('line').value,
          ran: window.ran ?? null,
          images: document.images.length,
        }));
        assert.deepEqual(seen, {value, ran: null, images: 0});
        assert.equal(await tab.state(), 'input');
      });
    }
  });

  check('the page describes itself for search engines and link previews', async () => {
    await fresh();
    const description = await tab.evaluate(() => document.querySelector('meta[name="description"]').content);
    assert.match(description, /power.*modulo.*worked sheet/);
  });

  check('axe finds no accessibility violation, at a prompt or with an error shown', async () => {
    await fresh();
    const check = () => axeViolations(tab);
    assert.deepEqual(await check(), []);
    await tab.typeLine('3 300 0');
    await tab.until('key');
    await tab.press('x');
    await tab.until('ended');
    assert.deepEqual(await check(), []);
    // The sheet is read as plain lines, no live region (a screen reader
    // would read it again from the top at every change); the input keeps
    // one name, which no prompt doubles.
    const roles = await tab.evaluate(() => ({
      sheet: document.getElementById('transcript').getAttribute('role'),
      live: document.getElementById('transcript').getAttribute('aria-live'),
      label: document.querySelector('label[for="line"]')?.textContent,
    }));
    assert.deepEqual(roles, {sheet: 'region', live: null, label: 'Your input'});
  });
});
