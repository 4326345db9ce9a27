// The web page in each engine that students' devices run: Chromium, Firefox
// (Gecko) and WebKit (Safari's engine, and every browser on an iPhone or
// iPad), through one thin driver layer (engines.mjs), the engine named in
// each test's name.  Whole runs through the test contract, the key rules,
// the stray-key rule, earlier sheets, Run again, a link, copy and print
// where the engine allows them.  Chromium's phone emulation and CPU
// throttling are tested in sheets.test.mjs.
// Environment: MODPOW_WEB_PAGE, the built page; MODPOW_SHEET, the native
// program; MODPOW_RUN_CASES, the tool that writes the whole-run table;
// MODPOW_CHROMIUM, the browser.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {existsSync} from 'node:fs';
import {describe} from 'node:test';
import {pathToFileURL} from 'node:url';

import {engineNames, offScreen, pdfText, readEarlier, readTranscript, runNative, runToEnd, useEngine} from './driver/index.mjs';
import {checkExplanation, readExplanation} from './explain.mjs';

const env = process.env;
const pageUrl = env.MODPOW_WEB_PAGE ? pathToFileURL(env.MODPOW_WEB_PAGE).href : '';
const desktop = {width: 1280, height: 800};
const phoneSize = {width: 390, height: 844};

const skipWhy = existsSync(env.MODPOW_WEB_PAGE ?? '') ? null : 'MODPOW_WEB_PAGE names no file (emscripten missing?)';
if (skipWhy) {
  console.log(`web page tests skipped: ${skipWhy}`);
}

function runCases() {
  const dumped = spawnSync(env.MODPOW_RUN_CASES, [], {encoding: 'utf8'});
  assert.equal(dumped.status, 0, dumped.stderr);
  return JSON.parse(dumped.stdout);
}

// What is on the input line.
function lineValue(tab) {
  return tab.evaluate(() => document.getElementById('line').value);
}

async function workedTo(tab, state, line = '3 5 7') {
  await tab.typeLine(line);
  assert.equal(await tab.until('key', 'ended', 'input'), state);
}

// Whether the engine runs the copy command from a click here, told by a
// button and a copy listener that the test puts on the page, not the
// page's own: a page that does not copy fails, an engine that refuses
// skips.
async function copyControl(tab) {
  await tab.evaluate(() => {
    const button = Object.assign(document.createElement('button'), {id: 'test-copy-control', textContent: 'Control'});
    window.testCopyHeard = false;
    button.addEventListener('click', () => {
      const heard = () => {
        window.testCopyHeard = true;
      };
      document.addEventListener('copy', heard, {capture: true});
      try {
        document.execCommand('copy');
      } catch (refused) {
        // Heard or not, as the engine does.
      }
      document.removeEventListener('copy', heard, {capture: true});
    });
    document.body.prepend(button);
  });
  await tab.click('#test-copy-control');
  const heard = await tab.evaluate(() => window.testCopyHeard);
  await tab.evaluate(() => document.getElementById('test-copy-control').remove());
  return heard;
}

const cases = skipWhy ? [] : runCases();

// Sheets explained on their own numbers: those whose answer is on no line
// of its own (a product already reduced, a negative residue, no product
// line, row 8 alone, a first row not reduced), one picked row, squares
// past 32 bits, a negative mod (with a negative answer too), powers of 0
// and 255, and the largest numbers.
const explainedSheets = ['3 5 7', '3 13 19', '2 3 100', '2147483647 255 2147483646', '-3 5 7', '14 1 7', '14 8 7',
  '7 128 7', '-3 5 -7', '3 8 7', '10 1 7', '9 254 -10', '123456 200 -97',
  '-46341 3 2147483647', '3 200 -7', '5 0 7', '5 0 1', '0 1 7', '-2147483648 255 2147483647',
  '2147483647 255 -2147483648', '-2147483648 1 -1'];

for (const name of engineNames) {
  describe(name, {skip: skipWhy ?? false}, () => {
    const {check, engine} = useEngine(name, env);
    const open = async (url = pageUrl, size = desktop) => {
      const tab = await engine().open(url, size);
      await tab.until('input');
      return tab;
    };
    check('whole runs of the native table, byte for byte', async () => {
      for (const c of cases) {
        const tab = await open();
        const got = await runToEnd(tab, c.input);
        // The table is the native program's own run: input on a pipe, in a
        // new session with no terminal.
        assert.deepEqual(runNative(c.input), {out: c.out, err: c.err, status: c.status}, `${c.name}: the native program`);
        assert.deepEqual({out: got.out, err: got.err, status: got.status},
          {out: c.out, err: c.err, status: String(c.status)}, c.name);
      }
    });

    check('each number typed at its prompt, echoed after it', async () => {
      const tab = await open();
      for (const n of ['3', '5', '7']) {
        assert.equal(await tab.until('input', 'key'), 'input');
        await tab.typeLine(n);
      }
      assert.equal(await tab.until('key', 'ended'), 'key');
      // Each line a block of its own, its line end inside it.
      const html = await tab.evaluate(() => document.getElementById('transcript').innerHTML);
      assert.match(html, new RegExp('^<span class="row">Please enter your number: <span class="typed">3\n</span></span>' +
        '<span class="row">Please enter your power \\(up to 255\\): <span class="typed">5\n</span></span>' +
        '<span class="row">Please enter your mod: <span class="typed">7\n</span></span>' +
        '<span class="row">Your power in binary is: 00000101\n</span><span class="row">\n</span>'));
      const got = await readTranscript(tab);
      assert.equal(got.typed, '3\n5\n7\n');
      assert.equal(got.out, runNative('3 5 7\n').out);
    });

    // Send reached by keyboard sends the line and gives the focus back to
    // it, so that the next number typed is not lost.
    check('Send by keyboard, Enter or Space, sends the line and the typing goes on there', async () => {
      const tab = await open();
      const focused = () => tab.evaluate(() => document.activeElement.id);
      for (const [number, key] of [['3', 'Enter'], ['5', ' ']]) {
        await tab.focus('#line');
        await tab.typeText(number);
        await tab.press('Tab');
        assert.equal(await focused(), 'send', 'Tab from the line does not reach Send');
        await tab.press(key);
        assert.equal(await tab.until('input'), 'input');
        assert.equal(await focused(), 'line', `after ${key === ' ' ? 'Space' : key} on Send, the focus is not on the line`);
      }
      await tab.typeText('7');
      await tab.press('Enter');
      await tab.until('key');
      assert.equal((await readTranscript(tab)).typed, '3\n5\n7\n');
    });

    describe(`${name}: the key rules`, () => {
      const ending = ['x', '4', 'Enter', 'Escape', 'Tab', 'ArrowUp', 'F2', 'Home'];
      const modifiers = ['Shift', 'Control', 'Alt', 'Meta', 'CapsLock'];
      for (const key of ending) {
        check(`${key} ends the wait, after modifiers alone did not`, async (t) => {
          const tab = await open();
          await workedTo(tab, 'key');
          for (const modifier of modifiers) {
            if (modifier === 'CapsLock' && !engine().can.capsLock) {
              t.diagnostic(`${name}: its driver cannot press Caps Lock alone; not checked`);
              continue;
            }
            await tab.press(modifier);
            assert.equal(await tab.state(), 'key', `${modifier} ended the wait`);
          }
          await tab.press(key);
          await tab.until('ended');
          const got = await readTranscript(tab);
          assert.deepEqual({status: got.status, typed: got.typed, line: await lineValue(tab)},
            {status: '0', typed: '3 5 7\n', line: ''}, 'the key was echoed, sent or left on the line');
        });
      }

      check('Ctrl+C at the wait is an ordinary key', async () => {
        const tab = await open();
        await workedTo(tab, 'key');
        await tab.chord('Control', 'c');
        await tab.until('ended');
        assert.equal((await readTranscript(tab)).status, '0');
      });

      check('Ctrl+C at a prompt stops the run with status 130', async () => {
        const tab = await open();
        await workedTo(tab, 'input', '3');
        await tab.chord('Control', 'c');
        await tab.until('ended');
        const got = await readTranscript(tab);
        assert.equal(got.status, '130');
        assert.equal(got.out, 'Please enter your number: Please enter your power (up to 255): ');
        assert.equal(got.err, '');
      });

      // The letters of Ctrl+C and Ctrl+D, typed without Ctrl, are text.
      check('letters typed at a prompt are text, c and d among them', async () => {
        const tab = await open();
        await workedTo(tab, 'key', '3 cCdD x');
        const got = await readTranscript(tab);
        assert.deepEqual({typed: got.typed, err: got.err}, {typed: '3 cCdD x\n', err: runNative('3 cCdD x\n').err});
        await tab.press('x');
        await tab.until('ended');
        assert.equal((await readTranscript(tab)).status, '1');
      });

      check('Ctrl+D on an empty line ends the input', async () => {
        const tab = await open();
        await tab.chord('Control', 'd');
        await tab.until('key');
        assert.equal((await readTranscript(tab)).err, 'Please enter whole numbers from -2147483648 to 2147483647.\n');
        await tab.press('x');
        await tab.until('ended');
        assert.equal((await readTranscript(tab)).status, '1');
      });
    });

    describe(`${name}: no stray key`, () => {
      // Several lines pasted at once: the letter after them is typed ahead
      // of the wait, and ends it as soon as it begins, whether it is still
      // on the line or a line of its own; nothing of it is echoed after
      // the sheet.
      for (const [where, pasted] of [['on the line', '3 5 7\nx'], ['as a line of its own', '3 5 7\nx\n']]) {
        check(`a key pasted ahead of the wait ends it at once: ${where}`, async () => {
          const tab = await open();
          await tab.paste(pasted);
          assert.equal(await tab.until('key', 'ended'), 'ended', 'the wait went on');
          const got = await readTranscript(tab);
          assert.deepEqual({status: got.status, out: got.out, typed: got.typed},
            {status: '0', out: runNative('3 5 7\n').out, typed: '3 5 7\n'});
        });
      }

      check('a fourth number on the line does not end the wait', async () => {
        const tab = await open();
        await workedTo(tab, 'key', '3 5 7 9');
        await tab.settled();
        assert.equal(await tab.state(), 'key');
      });

      check('the key that ends the wait reaches neither the line nor the next run', async () => {
        const tab = await open();
        await workedTo(tab, 'key', '9 5 7');
        await tab.press('4');
        await tab.until('ended');
        await tab.press('Enter');
        await tab.until('input');
        await workedTo(tab, 'key');
        const got = await readTranscript(tab);
        assert.equal(got.typed, '3 5 7\n');
        assert.equal(got.out, runNative('3 5 7\n').out);
      });
    });

    check('Run again by Enter and by the button, each a fresh run, each sheet kept until Clear', async () => {
      const tab = await open();
      await workedTo(tab, 'key');
      await tab.press('Enter');
      await tab.until('ended');
      assert.match(await tab.text('#status'), /^Finished\. Exit status 0\.$/);
      await tab.press('Enter');
      await tab.until('input');
      assert.equal((await readTranscript(tab)).out, 'Please enter your number: ');
      await workedTo(tab, 'key', '3 x');
      await tab.press('q');
      await tab.until('ended');
      assert.equal((await readTranscript(tab)).status, '1');
      await tab.click('#again');
      await tab.until('input');
      const earlier = await readEarlier(tab);
      assert.deepEqual(earlier.map((e) => e.typed), ['3 5 7\n', '3 x\n']);
      assert.match(earlier[0].end, /^Finished\. Exit status 0\./);
      assert.match(earlier[1].end, /could not be worked.*Exit status 1\./);
      await tab.click('#clear');
      assert.deepEqual(await readEarlier(tab), []);
      assert.equal(await tab.evaluate(() => document.getElementById('earlier').getClientRects().length), 0,
        'the emptied "Earlier sheets" is still shown, its heading and Clear over no sheet');
      assert.equal(await tab.state(), 'input');
      const got = await runToEnd(tab, '2 3 100\n');
      assert.deepEqual({out: got.out, status: got.status}, {out: runNative('2 3 100\n').out, status: '0'});
    });

    check('each finished sheet explained on its own numbers, every figure exact', async () => {
      const tab = await open();
      for (const input of explainedSheets) {
        await workedTo(tab, 'key', input);
        await tab.press('q');
        await tab.until('ended');
        const explained = await readExplanation(tab);
        checkExplanation(explained, input, runNative(`${input}\n`).out);
        // Row 1 alone: the seven rows it does not use take a word each, and
        // the whole explanation, its lines with it, is short.
        if (input === '10 1 7') {
          assert.ok(explained.words <= 200, `the explanation of 10 1 7 takes ${explained.words} words`);
        }
        assert.deepEqual(await tab.evaluate(() => ({focus: document.activeElement.id,
          spoken: document.getElementById('spoken').textContent})), {focus: 'again', spoken: ''},
        `the end of ${input}: Run again focused, nothing left to be spoken`);
        await tab.press('Enter');
        await tab.until('input');
      }
    });

    // The explanation, closed after the sheet: reached with Shift+Tab from
    // Run again, opened with Enter and closed with Space, the run's own keys
    // left alone; kept with its sheet, gone at Clear; none for a run that
    // could not be worked or was stopped.
    // A student who opened the explanation and runs again finds it as it
    // was left, open, with its sheet among the earlier ones.
    check('an explanation opened stays open when its sheet joins the earlier ones', async () => {
      const tab = await open();
      await workedTo(tab, 'key');
      await tab.press('q');
      await tab.until('ended');
      await tab.click('#transcript + details.explain summary');
      assert.equal(await tab.evaluate(() => document.querySelector('#transcript + details.explain').open), true);
      await tab.click('#again');
      await tab.until('input');
      assert.deepEqual(await tab.evaluate(() => [...document.querySelectorAll('#earlier .sheet details.explain')]
        .map((details) => details.open)), [true]);
    });

    check('a sheet\'s explanation by keyboard, kept with its sheet until Clear, none for a sheet not worked',
      async () => {
        const tab = await open();
        await workedTo(tab, 'key');
        await tab.press('q');
        await tab.until('ended');
        const shown = () => tab.evaluate(() => {
          const details = document.querySelector('#transcript + details.explain');
          return {open: details?.open ?? null, focused: document.activeElement === details?.querySelector('summary')};
        });
        assert.deepEqual(await shown(), {open: false, focused: false});
        for (let i = 0; i < 6 && !(await shown()).focused; i++) {
          await tab.chord('Shift', 'Tab');
        }
        assert.deepEqual(await shown(), {open: false, focused: true}, 'Shift+Tab from Run again does not reach it');
        await tab.press('Enter');
        assert.deepEqual(await shown(), {open: true, focused: true}, 'Enter did not open it');
        assert.equal(await tab.state(), 'ended', 'Enter on the explanation started the next run');
        await tab.press(' ');
        assert.deepEqual(await shown(), {open: false, focused: true}, 'Space did not close it');
        assert.equal(await tab.evaluate(() => document.getElementById('spoken').textContent), '',
          'the explanation was told through the live region');
        await tab.click('#again');
        await tab.until('input');
        assert.equal(await readExplanation(tab), null, 'the new run has the last one\'s explanation');
        await workedTo(tab, 'key', 'abc');
        await tab.press('q');
        await tab.until('ended');
        assert.equal(await readExplanation(tab), null, 'a run that could not be worked is explained');
        await tab.click('#again');
        await tab.until('input');
        await tab.focus('#line');
        await tab.chord('Control', 'c');
        await tab.until('ended');
        assert.equal(await tab.evaluate(() => document.body.dataset.exitStatus), '130');
        assert.equal(await readExplanation(tab), null, 'a stopped run is explained');
        await tab.click('#again');
        await tab.until('input');
        const earlier = await readEarlier(tab);
        assert.equal(earlier[0].out, runNative('3 5 7\n').out, 'the earlier sheet\'s text holds its explanation');
        checkExplanation(await readExplanation(tab, '#earlier .sheet'), '3 5 7',
          runNative('3 5 7\n').out);
        assert.equal(await tab.evaluate(() => document.querySelectorAll('.explain').length), 1,
          'only the worked sheet is explained');
        await tab.click('#clear');
        await tab.eventually(() => !document.querySelector('.explain'));
        assert.equal(await tab.evaluate(() => document.querySelectorAll('.explain').length), 0, 'kept after Clear');
      });

    // The help on reading a sheet, closed below the input: reached with
    // Tab from the line, opened with Enter, and the run goes on after it.
    check('the help on reading a sheet opens by keyboard, out of the way of the run', async () => {
      const tab = await open();
      const help = () => tab.evaluate(() => ({open: document.getElementById('help').open,
        focused: document.activeElement === document.querySelector('#help summary')}));
      assert.deepEqual(await help(), {open: false, focused: false});
      await tab.focus('#line');
      for (let i = 0; i < 4 && !(await help()).focused; i++) {
        await tab.press('Tab');
      }
      assert.deepEqual(await help(), {open: false, focused: true}, 'Tab from the line does not reach the help');
      await tab.press('Enter');
      assert.deepEqual(await help(), {open: true, focused: true});
      assert.match(await tab.evaluate(() => document.getElementById('help').textContent),
        /rightmost binary digit picks the first row/);
      assert.equal(await tab.state(), 'input', 'opening the help moved the run on');
      await workedTo(tab, 'key');
    });

    // As a student types them at a console: each number waits on the line
    // at its prompt, until the student sends it.
    check('a link puts its numbers on the line one a prompt, only as text', async () => {
      let tab = await open(`${pageUrl}#sheet=7,123,221`);
      for (const number of ['7', '123', '221']) {
        assert.equal(await tab.until('input', 'key'), 'input');
        assert.ok(await tab.eventually((wanted) => document.getElementById('line').value === wanted, number),
          `${number} is not on the line at its prompt: "${await lineValue(tab)}"`);
        await tab.press('Enter');
      }
      await tab.until('key');
      const got = await readTranscript(tab);
      assert.deepEqual({out: got.out, typed: got.typed}, {out: runNative('7 123 221\n').out, typed: '7\n123\n221\n'});
      assert.equal(await lineValue(tab), '', 'the line is not empty at the wait');
      await tab.press('x');
      await tab.until('ended');
      assert.equal(await tab.evaluate(() => document.getElementById('link').getAttribute('href')),
        `${pageUrl}#sheet=7,123,221`);
      tab = await open(`${pageUrl}#sheet=%3Cimg%20src%3Dx%3E,%0A5`);
      assert.deepEqual(await tab.evaluate(() => [document.getElementById('line').value, document.images.length]),
        ['<img', 0]);
    });

    check('on a phone-sized screen, Run again ends every run in view with its focus ring', async () => {
      const tab = await open(pageUrl, phoneSize);
      for (const line of ['7 123 221', '123456789 255 2147483647']) {
        await workedTo(tab, 'key', line);
        await tab.click('#transcript');
        await tab.until('ended');
        assert.deepEqual(await offScreen(tab, ['#again']), [], `after ${line}`);
        assert.equal(await tab.evaluate(() => document.activeElement.id), 'again');
        await tab.press('Enter');
        await tab.until('input');
      }
    });

    check('on a phone, a tap on the sheet ends the wait', async (t) => {
      if (!engine().can.phone) {
        t.skip(`${name}: phone emulation is Chromium's; touch and on-screen keyboards not checked here`);
        return;
      }
      const tab = await open(pageUrl, {...phoneSize, phone: true});
      await workedTo(tab, 'key');
      await tab.tap('#transcript');
      await tab.until('ended');
      assert.equal((await readTranscript(tab)).status, '0');
    });

    // The page copies through the copy command, and through the
    // asynchronous clipboard only where that is refused; here the
    // asynchronous clipboard is missing, as in older browsers and in
    // pages that are not served securely.  The text put on the clipboard
    // is read where it is handed over.
    check('Copy sheet copies the sheet as shown, with no asynchronous clipboard', async (t) => {
      const tab = await open();
      await workedTo(tab, 'key');
      await tab.press('x');
      await tab.until('ended');
      await tab.evaluate(() => {
        Object.defineProperty(navigator, 'clipboard', {value: undefined, configurable: true});
        const setData = DataTransfer.prototype.setData;
        window.copied = null;
        DataTransfer.prototype.setData = function (type, text) {
          window.copied = text;
          return setData.call(this, type, text);
        };
      });
      // The control: a button of the test's own whose click runs the copy
      // command, heard by a copy listener of its own.  Where it is not
      // heard, the engine refuses the command here, whatever the page does.
      const engineCopies = await copyControl(tab);
      await tab.click('#copy');
      await tab.eventually(() => document.getElementById('note').textContent !== '');
      const seen = await tab.evaluate(() => ({
        note: document.getElementById('note').textContent,
        copied: window.copied,
        shown: document.getElementById('transcript').textContent,
      }));
      if (!engineCopies) {
        assert.match(seen.note, /did not allow the copy/);
        t.skip(`${name} refused the copy command to a control of the test's own: "${seen.note}"`);
        return;
      }
      assert.deepEqual({note: seen.note, copied: seen.copied}, {note: 'Sheet copied.', copied: seen.shown});
    });

    check('printed: the title, then the sheet, without the controls', async (t) => {
      if (!engine().can.print) {
        t.skip(`${name}: its WebDriver has no print command; print not checked`);
        return;
      }
      const tab = await open();
      await workedTo(tab, 'key');
      await tab.press('x');
      await tab.until('ended');
      const pdf = await tab.pdf();
      assert.equal(pdf.subarray(0, 5).toString('latin1'), '%PDF-');
      const text = pdfText(pdf);
      if (text === null) {
        t.skip(`pdftotext (package poppler-utils) missing: the PDF's text not read`);
        return;
      }
      assert.match(text, /^\s*modpow-sheet\s+\d+\.\d+\.\d+\s+Please enter your number: 3 5 7\n/);
      assert.match(text, /=3\*4\* \(mod 7\)[\s\S]*=5\* \(mod 7\)/);
      assert.doesNotMatch(text, /Run again|Copy sheet|Send/);
    });
  });
}
