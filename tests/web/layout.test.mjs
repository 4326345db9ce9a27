// The page as each engine draws it, in Chromium, Firefox and WebKit, light
// and dark: sheets typed as people type them, at a small phone, a phone, a
// tablet and a laptop, measured as they are drawn (tests/web/layout.mjs):
// where every line of every sheet starts, nothing wider than the screen
// (the sheets' explanations open too), the controls at the end of each run
// on screen; axe at a prompt, at the wait, at the end and with an
// explanation open; a try sheet with its boxes and hints, as it is
// written; a class's name, result and teacher's page; and the printed
// sheets' rows.
// Environment as for page.test.mjs: MODPOW_WEB_PAGE, MODPOW_SHEET,
// MODPOW_CHROMIUM.
import assert from 'node:assert/strict';
import {existsSync} from 'node:fs';
import {describe} from 'node:test';
import {pathToFileURL} from 'node:url';

import {classLinkTo, defaults} from '../../web/page/common/class/settings.js';
import {endControls} from '../../web/page/common/end-controls.js';
import {axeViolations, engineNames, offScreen, pdfText, readEarlier, useEngine} from './driver/index.mjs';
import {misplacedLines, tooWide} from './layout.mjs';
import {expectedBlanks, tryLink, write} from './try.mjs';

const env = process.env;
const pageUrl = env.MODPOW_WEB_PAGE ? pathToFileURL(env.MODPOW_WEB_PAGE).href : '';

const skipWhy = existsSync(env.MODPOW_WEB_PAGE ?? '') ? null : 'MODPOW_WEB_PAGE names no file (emscripten missing?)';
if (skipWhy) {
  console.log(`web page tests skipped: ${skipWhy}`);
}

const sizes = {
  'a small phone': {width: 320, height: 640},
  'a phone': {width: 390, height: 844},
  'a tablet': {width: 820, height: 1180},
  'a laptop': {width: 1366, height: 768},
};
// A phone with its on-screen keyboard up: at least Run again stays in view.
const keyboardUp = {width: 390, height: 420};

// Sheets as people type them, each a list of lines: one number a line, all
// on one line, numbers long enough to wrap a phone's lines, and input that
// gives an error message.
const typings = [
  ['one number a line', ['3', '5', '7']],
  ['all on one line', ['7 123 221']],
  ['numbers that wrap', ['-2147483648', '255', '2147483647']],
  ['an error message', ['3 x']],
];

// Types one sheet a line at a time and ends its wait with a key.
async function typeSheet(tab, lines) {
  for (const line of lines) {
    assert.equal(await tab.until('input', 'key'), 'input');
    await tab.typeLine(line);
  }
  assert.equal(await tab.until('key', 'ended'), 'key');
  await tab.press('x');
  await tab.until('ended');
}

// What is wrong with the page as drawn now, each problem named by where.
async function drawnWrong(tab, where, controls) {
  const wrong = [...await misplacedLines(tab), ...await tooWide(tab), ...await offScreen(tab, controls)];
  return wrong.map((problem) => `${where}: ${problem}`);
}

for (const name of engineNames) {
  for (const scheme of ['light', 'dark']) {
    describe(`${name}, ${scheme}`, {skip: skipWhy ?? false}, () => {
      const {check, engine} = useEngine(name, env, {dark: scheme === 'dark', label: `${name}, ${scheme}`});

      // The end of a run's controls, by id, read from the page through the
      // selector by which its view keeps them in view: each must be shown,
      // but those of a try sheet (New exercise, Next exercise, Next level,
      // a class set's Leave the set) and, at the end of a run that could
      // not be worked, Try this sheet.
      const endControlIds = (tab) => tab.evaluate((selector) => {
        const worked = document.querySelector('#transcript + .explain') !== null;
        return [...document.querySelectorAll(selector)]
          .filter((control) => !['new-exercise', 'next-exercise', 'next-level', 'leave-set'].includes(control.id) &&
            (worked || control.id !== 'try'))
          .map((control) => `#${control.id}`);
      }, endControls);

      const open = async (size) => {
        const tab = await engine().open(pageUrl, size);
        await tab.until('input');
        const dark = await tab.evaluate(() => matchMedia('(prefers-color-scheme: dark)').matches);
        assert.equal(dark, scheme === 'dark', `the page is not in the ${scheme} scheme`);
        return tab;
      };

      // The dark scheme changes colours only: its layout is checked at the
      // phone and the laptop; the light one at every size.
      const checkedSizes = scheme === 'light' ? Object.entries(sizes)
        : Object.entries(sizes).filter(([size]) => size === 'a phone' || size === 'a laptop');
      for (const [size, viewport] of checkedSizes) {
        check(`${size} (${viewport.width}x${viewport.height}): every line where it belongs, the controls on screen`,
          async () => {
            const tab = await open(viewport);
            const wrong = [];
            for (const [typing, lines] of typings) {
              await typeSheet(tab, lines);
              // Run again and the sheet's link named as well: a control
              // dropped from the selector is kept in view no more.
              const controls = new Set([...await endControlIds(tab), '#again', '#link']);
              wrong.push(...await drawnWrong(tab, `after ${typing}`, [...controls]));
              await tab.press('Enter');
              await tab.until('input');
            }
            // The finished sheets, kept as earlier sheets, each worked one with
            // its explanation, open here; and a new one begun.
            assert.equal((await readEarlier(tab)).length, typings.length);
            assert.equal(await tab.evaluate(() => {
              const explained = document.querySelectorAll('#earlier .sheet .explain');
              explained.forEach((details) => {
                details.open = true;
              });
              return explained.length;
            }), typings.length - 1, 'the worked sheets\' explanations');
            wrong.push(...(await tooWide(tab)).map((problem) => `with the explanations open: ${problem}`));
            await tab.typeLine('123456789');
            await tab.until('input');
            wrong.push(...await drawnWrong(tab, 'at a prompt below the earlier sheets', ['#line']));
            assert.deepEqual(wrong, []);
          });
      }

      // A try sheet of the longest lines, the whole sheet blank: each box on
      // screen when it is to be written, hints and all; then the program's
      // sheet after it, its explanation open.
      for (const [size, viewport] of checkedSizes) {
        check(`${size}: a try sheet, every line where it belongs, each box on screen in its turn`, async () => {
          const input = '-2147483648 255 2147483647';
          const tab = await engine().open(tryLink(pageUrl, [input], 4), viewport);
          await tab.until('try');
          const height = () => tab.evaluate(() => document.querySelector('main > .try .try-sheet')
            .getBoundingClientRect().height);
          const first = await height();
          const wrong = [...(await drawnWrong(tab, 'at the start', [])).filter((p) => !p.includes('not shown'))];
          const {blanks} = expectedBlanks(input, 4);
          for (const [i, blank] of blanks.entries()) {
            wrong.push(...await offScreen(tab, ['main > .try input.blank:not([disabled]):not([readonly])']).then((found) =>
              found.map((problem) => `blank ${i}: ${problem}`)));
            if (i % 9 === 4) {
              await write(tab, `${blank.value}1`); // a hint under the line
              wrong.push(...await drawnWrong(tab, `blank ${i} with its hint`, []));
            }
            await write(tab, blank.value);
          }
          await tab.until('tried');
          // The marks stay inside the lines: worked, the sheet is at most a
          // quarter taller than it began.
          const last = await height();
          if (last > first * 1.25) {
            wrong.push(`the worked sheet is ${last.toFixed(0)} px high, from ${first.toFixed(0)} px at the start`);
          }
          await tab.evaluate(() => {
            document.querySelector('main > .tried-sheet + .explain').open = true;
          });
          wrong.push(...await drawnWrong(tab, 'at the end', []));
          assert.deepEqual(wrong, []);
        });
      }

      // Practice on the longest lines, its squares at their probe and the
      // rest of them and the products worked, with their working: nothing
      // wider than the screen, every line where it belongs, each box on
      // screen in its turn; at its end the question and Next sheet, and
      // My progress open.
      for (const [size, viewport] of checkedSizes) {
        check(`${size}: practice, its working, its question and My progress`, async () => {
          const input = '-2147483648 255 2147483647';
          const tab = await engine().open(`${pageUrl}#`, viewport);
          await tab.until('input');
          await tab.evaluate((numbers) => {
            localStorage.setItem('modpow-sheet.practice', JSON.stringify({version: 1, data: {skills: {
              answer: {p: 0.99, seen: 5, last: [true]}, multiply: {p: 0.3, seen: 5, last: [false]},
              pick: {p: 0.6, seen: 4, last: [true]}, square: {p: 0.2, seen: 1, last: [false]}},
            slips: {'square-not-reduced': 1}, sheets: 6}}));
            localStorage.setItem('modpow-sheet.practice-sheet', JSON.stringify({version: 1,
              data: {numbers: numbers.split(' '), trying: null}}));
            location.hash = '#practice';
          }, input);
          await tab.until('try');
          const wrong = [...await drawnWrong(tab, 'at the start', [])];
          const all = new Map(expectedBlanks(input, 4).blanks.map((blank) => [`${blank.line}.${blank.figure}`, blank]));
          const keys = await tab.evaluate(() => [...document.querySelectorAll('main > .try input.blank')]
            .map((box) => `${box.dataset.line === 'answer' ? 'answer' : box.dataset.line}.${box.dataset.figure}`));
          assert.ok(await tab.evaluate(() => document.querySelectorAll('main > .try .working').length > 0),
            'no step shown worked');
          for (const [i, key] of keys.entries()) {
            wrong.push(...await offScreen(tab, ['main > .try input.blank:not([disabled]):not([readonly])']).then((found) =>
              found.map((problem) => `blank ${i}: ${problem}`)));
            await write(tab, all.get(key).value);
          }
          await tab.until('tried');
          assert.ok(await tab.eventually(() => document.activeElement?.matches('button.next-sheet')), 'Next sheet');
          wrong.push(...await drawnWrong(tab, 'at the end', ['main > .try fieldset.practice-question',
            'main > .try button.next-sheet']));
          await tab.evaluate(() => {
            document.getElementById('my-progress').open = true;
          });
          wrong.push(...(await tooWide(tab)).map((problem) => `My progress open: ${problem}`));
          assert.deepEqual(wrong, []);
        });
      }

      // A class, as its student and its teacher meet it: the name asked,
      // a set worked under a long name to its result, the teacher's page
      // with the code read into the table and the key for two names:
      // nothing wider than the screen (the class table scrolls in its own
      // region), every line of the try sheets where it belongs; axe at the
      // phone.
      for (const [size, viewport] of checkedSizes) {
        check(`${size}: a class, its name, its result, the teacher's page with its table and key`, async () => {
          const settings = {...defaults, seed: 'K4Y0VT0001', count: 2, level: 1, negative: true};
          const student = 'Maximiliane Alexandrina Featherstonehaugh';
          const wrong = [];
          const axe = {};
          const look = async (where) => {
            wrong.push(...(await tooWide(tab)).map((problem) => `${where}: ${problem}`));
            if (size === 'a phone') {
              axe[where] = await axeViolations(tab);
            }
          };
          const tab = await engine().open(classLinkTo(pageUrl, settings), {...viewport, starts: false});
          await tab.until('name');
          await look('the name asked');
          await tab.focus('#student-name');
          await tab.typeText(student);
          await tab.press('Enter');
          // Once the set has been worked at an earlier size, the student's
          // result is kept on the device: shown to them, then the set
          // started again.
          assert.ok(await tab.eventually(() => document.body.dataset.state === 'try' ||
            document.querySelector('#kept-results .start-again') !== null), 'neither the set nor the kept result');
          if (await tab.evaluate(() => document.querySelector('#kept-results .start-again') !== null)) {
            await look('the result kept, shown to its student');
            await tab.click('#kept-results .start-again');
          }
          for (let e = 0; e < settings.count; e++) {
            await tab.until('try');
            const numbers = await tab.evaluate(() => document.querySelector('main > section.try').dataset.numbers);
            for (const blank of expectedBlanks(numbers.split(',').join(' '), settings.level).blanks) {
              await write(tab, blank.value);
            }
            await tab.until('tried');
            if (e === 0) {
              await tab.click('#next-exercise');
            }
          }
          wrong.push(...(await misplacedLines(tab)).map((problem) => `the set done: ${problem}`));
          await look('the result');
          const code = await tab.evaluate(() => document.querySelector('.class-result').dataset.code);
          await tab.goto(classLinkTo(pageUrl, settings, 'teach'));
          await tab.until('teach');
          await tab.evaluate((given, name) => {
            document.getElementById('results').value = given;
            document.getElementById('names').value = `${name}\nAnother Quite Long Student Name`;
          }, code, student);
          await tab.click('#add-results');
          assert.ok(await tab.eventually(() => document.querySelector('#class-table tbody tr') !== null), 'no row');
          await tab.click('#class-key-button');
          assert.ok(await tab.eventually(() => document.getElementById('class-key') !== null), 'no key');
          await look('the teacher\'s page');
          await tab.click('#clear-table');
          assert.deepEqual(wrong, []);
          assert.deepEqual(Object.values(axe).flat(), [], JSON.stringify(axe));
        });
      }

      check(`a phone with its keyboard up (${keyboardUp.width}x${keyboardUp.height}): Run again on screen`, async () => {
        const tab = await open(keyboardUp);
        const wrong = [];
        for (const [typing, lines] of typings) {
          await typeSheet(tab, lines);
          wrong.push(...await drawnWrong(tab, `after ${typing}`, ['#again']));
          await tab.press('Enter');
          await tab.until('input');
        }
        assert.deepEqual(wrong, []);
      });

      check('axe finds no violation at a prompt, at the wait and at the end, with an earlier sheet', async () => {
        const tab = await open(sizes['a phone']);
        await typeSheet(tab, ['3 x']);
        await tab.press('Enter');
        await tab.until('input');
        const found = {};
        await tab.typeLine('3');
        await tab.until('input');
        found.prompt = await axeViolations(tab);
        await tab.typeLine('5 7');
        await tab.until('key');
        found.wait = await axeViolations(tab);
        await tab.press('x');
        await tab.until('ended');
        found.end = await axeViolations(tab);
        await tab.evaluate(() => {
          document.querySelector('#transcript + .explain').open = true;
        });
        found.explained = await axeViolations(tab);
        assert.deepEqual(found, {prompt: [], wait: [], end: [], explained: []});
      });

      check('axe finds no violation on a try sheet, with a hint, a figure shown, and at its end', async () => {
        const input = '3 5 7';
        const tab = await engine().open(tryLink(pageUrl, [input], 3), sizes['a phone']);
        await tab.until('try');
        const found = {start: await axeViolations(tab)};
        const {blanks} = expectedBlanks(input, 3);
        await write(tab, '9');
        found.hint = await axeViolations(tab);
        await write(tab, '8');
        found.shown = await axeViolations(tab);
        for (const blank of blanks.slice(1)) {
          await write(tab, blank.value);
        }
        await tab.until('tried');
        await tab.evaluate(() => {
          document.querySelector('main > .tried-sheet + .explain').open = true;
        });
        found.end = await axeViolations(tab);
        assert.deepEqual(found, {start: [], hint: [], shown: [], end: []});
      });

      if (scheme === 'light') {
        // On paper: the title, then every sheet, each line at the margin and
        // a wrapped rest two characters in; nothing else, until an
        // explanation is opened.
        check('printed: every row at the margin, and only the title and the sheets', async (t) => {
          if (!engine().can.print) {
            t.skip(`${name}: its WebDriver has no print command; print not checked`);
            return;
          }
          const tab = await open(sizes['a laptop']);
          const long = Array.from({length: 30}, (_, i) => String(i + 1)).join(' ');
          await typeSheet(tab, ['3 x']);
          await tab.press('Enter');
          await tab.until('input');
          await typeSheet(tab, [`3 5 ${long}`]);
          const text = pdfText(await tab.pdf());
          if (text === null) {
            t.skip('pdftotext (package poppler-utils) missing: the printed rows not read');
            return;
          }
          const lines = text.split('\n').filter((line) => line.trim() !== '');
          const margin = Math.min(...lines.map((line) => line.search(/\S/)));
          const title = lines.shift();
          assert.match(title.trim(), /^modpow-sheet\s+\d+\.\d+\.\d+$/);
          // What the sheets say on screen, line by line, without their end lines.
          const expected = (await tab.evaluate(() => [...document.querySelectorAll('#earlier .sheet, #transcript')]
            .map((sheet) => {
              const copy = sheet.cloneNode(true);
              copy.querySelector('.end')?.remove();
              copy.querySelector('.explain')?.remove();
              return copy.textContent;
            }).join('\n'))).split('\n').filter((line) => line.trim() !== '');
          const wrong = [];
          let at = 0;
          for (const want of expected) {
            // A line too long for the paper comes in pieces: the first at
            // the margin, the rest two characters in.
            let rest = want;
            let first = true;
            while (rest !== '') {
              const got = lines[at++];
              if (got === undefined) {
                wrong.push(`missing on paper: "${rest}"`);
                break;
              }
              const indent = got.search(/\S/) - margin;
              const piece = got.trim();
              if (!rest.startsWith(piece)) {
                wrong.push(`on paper "${piece}" where "${rest}" was due`);
                break;
              }
              if (indent !== (first ? 0 : 2)) {
                wrong.push(`"${piece}" starts ${indent} characters in from the margin, not ${first ? 0 : 2}`);
              }
              rest = rest.slice(piece.length).replace(/^ +/, '');
              first = false;
            }
          }
          wrong.push(...lines.slice(at).map((extra) => `printed beside the sheets: "${extra.trim()}"`));
          assert.deepEqual(wrong, []);
          // An explanation opened is printed with its sheet, answer and all.
          const answer = await tab.evaluate(() => {
            const details = document.querySelector('#transcript + .explain');
            details.open = true;
            return details.querySelector('.answer').textContent;
          });
          const flat = (words) => words.replace(/\s+/g, ' ').trim();
          assert.ok(flat(pdfText(await tab.pdf())).includes(flat(answer)), `the open explanation's "${answer}" not printed`);
        });
      }
    });
  }
}
