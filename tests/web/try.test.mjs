// Try sheets in each engine that students' devices run (Chromium, Firefox,
// WebKit): sheets opened by link at every level and worked with right
// figures, wrong ones and the other sign, each result and hint checked
// against the test's own arithmetic (try.mjs); a set, one of whose
// exercises cannot be worked; a try sheet from a worked run; nothing still
// blank in the page's text, attributes or accessibility tree; New exercise
// and the next level; and the worksheets printed.
// Environment: MODPOW_WEB_PAGE, the built page; MODPOW_SHEET, the native
// program; MODPOW_CHROMIUM, the browser.
import assert from 'node:assert/strict';
import {existsSync} from 'node:fs';
import {describe} from 'node:test';
import {pathToFileURL} from 'node:url';

import {poorIn} from '../../web/page/common/try/exercises.js';
import {engineNames, pdfText, readEarlier, runNative, useEngine} from './driver/index.mjs';
import {clearFocused, expectedBlanks, expectedNextLevel, figuresIn, readTry, tryLink, write} from './try.mjs';

const env = process.env;
const pageUrl = env.MODPOW_WEB_PAGE ? pathToFileURL(env.MODPOW_WEB_PAGE).href : '';
const desktop = {width: 1280, height: 800};

const skipWhy = existsSync(env.MODPOW_WEB_PAGE ?? '') ? null : 'MODPOW_WEB_PAGE names no file (emscripten missing?)';
if (skipWhy) {
  console.log(`web page tests skipped: ${skipWhy}`);
}

// Sheets and the levels each is tried at: a long chain, every level; a
// negative number (negative remainders); a last product that needs no
// reducing; no product line; power 0; a negative mod; the largest numbers.
const worksheets = [
  ['7 123 221', [1, 2, 3, 4]],
  ['-3 5 7', [2, 3]],
  ['2 3 100', [1, 3]],
  ['14 8 7', [2]],
  ['5 0 7', [4]],
  ['9 254 -10', [3]],
  ['-2147483648 255 2147483647', [1, 4]],
];

// The native program's sheet, one number a line as the page gives them.
function nativeSheet(input) {
  return runNative(`${input.split(' ').join('\n')}\n`);
}

// The native sheet's worked lines, each at its line's place: the binary
// line (from "Your power in binary is:"), the eight rows, the product lines.
function workedLines(input) {
  const out = nativeSheet(input).out.split('\n');
  const from = out.findIndex((line) => line.includes('Your power in binary is: '));
  return [out[from].slice(out[from].indexOf('Your power in binary is: ')),
    ...out.slice(from + 1).filter((line) => /\(mod -?\d+\)/.test(line))];
}

// The worked lines as a try sheet shows them at the start: each blank [],
// each figure that copies a blank an ellipsis, then the answer's line.
function shownAtStart(input, level) {
  const {blanks, pending} = expectedBlanks(input, level);
  const rows = workedLines(input).map((line, i) => {
    const figures = figuresIn(line);
    let f = 0;
    const mark = (value) => {
      const key = `${i}:${f++}`;
      return blanks.some((b) => `${b.line}:${b.figure}` === key) ? '[]' : pending.includes(key) ? '\u2026' : value;
    };
    if (i === 0) {
      return `Your power in binary is: ${figures.map(mark).join('')}`;
    }
    return line.replace(/\^2/g, '^_').replace(/-?\d+/g, mark).replace(/\^_/g, '^2');
  });
  const [number, power, mod] = input.split(' ');
  const base = number.startsWith('-') ? `(${number})` : number;
  return [...rows, `${base}^${power} (mod ${mod}) = []`];
}

// The worked lines that hold a figure still blank: the sheet withheld,
// which nothing on the page may show.
function withheldLines(input, level) {
  const keys = new Set(expectedBlanks(input, level).blanks.map((b) => `${b.line}:${b.figure}`));
  return workedLines(input).filter((line, i) => figuresIn(line).some((_, f) => keys.has(`${i}:${f}`)));
}

// Every text of the page (no script) and every attribute value, for what
// must not be there.
function pageWords(tab) {
  return tab.evaluate(() => {
    const words = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (node.nodeType === Node.TEXT_NODE) {
        if (!node.parentElement.closest('script')) {
          words.push(node.data);
        }
      } else if (node.tagName !== 'SCRIPT') {
        for (const attribute of node.attributes) {
          words.push(attribute.value);
        }
        if (node.tagName === 'INPUT') {
          words.push(node.value);
        }
      }
    }
    return words.join('\n');
  });
}

const flat = (words) => words.replace(/\s+/g, ' ').trim();

for (const name of engineNames) {
  describe(name, {skip: skipWhy ?? false}, () => {
    const {check, engine} = useEngine(name, env);
    const open = async (url, size = desktop) => {
      const tab = await engine().open(url, size);
      await tab.until('try', 'tried');
      return tab;
    };

    // Every blank written right, in turn: each judged right as it is sent,
    // the focus on the next; the summary all right.
    const workRight = async (tab, input, level) => {
      const {blanks} = expectedBlanks(input, level);
      for (const [i, blank] of blanks.entries()) {
        assert.ok(await tab.eventually((at) => [...document.querySelectorAll('main > .try input.blank')]
          .indexOf(document.activeElement) === at, i), `${input}, level ${level}: the focus on blank ${i}`);
        const got = await write(tab, blank.value);
        assert.deepEqual({result: got.result, readOnly: got.readOnly, value: got.value},
          {result: 'right', readOnly: true, value: blank.value}, `${input}, level ${level}: blank ${i}`);
      }
      assert.equal(await tab.until('tried'), 'tried');
      return blanks;
    };

    check('every level, each figure right: judged right, the summary all right, then the program\'s sheet',
      async () => {
        for (const [input, levels] of worksheets) {
          for (const level of levels) {
            const where = `${input}, level ${level}`;
            // The level named in the link, but for the first, which is 1 by default.
            const tab = await open(tryLink(pageUrl, [input], level === 1 && input === '7 123 221' ? null : level));
            const start = await readTry(tab);
            const {blanks} = expectedBlanks(input, level);
            assert.deepEqual({numbers: start.numbers, level: start.level, state: start.state},
              {numbers: input.split(' ').join(','), level: String(level), state: 'try'}, where);
            assert.deepEqual(start.blanks.map((b) => ({line: b.line, figure: b.figure})),
              blanks.map((b) => ({line: b.line, figure: b.figure})), `${where}: the blanks, in order`);
            assert.deepEqual(start.rows, shownAtStart(input, level), `${where}: the sheet as shown`);
            // Only the blank being written takes input, and a phone's keyboard for it has digits.
            assert.deepEqual(start.blanks.map((b) => b.disabled), blanks.map((_, i) => i !== 0), where);
            assert.ok(start.blanks.every((b) => b.inputMode === 'numeric'), where);
            await workRight(tab, input, level);
            const end = await readTry(tab);
            const count = blanks.length === 1 ? 'the one figure' : blanks.length === 2 ? 'both figures'
              : `all ${blanks.length} figures`;
            assert.ok(end.summary.endsWith(`level ${level}: ${count} right at the first try.`),
              `${where}: "${end.summary}"`);
            // Every copy is in by now: the sheet is the program's, figure for figure.
            assert.ok(end.rows.every((row) => !row.includes('\u2026')), `${where}: a copy never came`);
            // Each box read back as its figure and result, the box itself
            // out of a screen reader's way; no line of words under a box
            // right at the first try; the next step focused, and the
            // summary told with what follows.
            await tab.eventually(() => !document.querySelector('main > .try .written:empty'));
            const boxes = await tab.evaluate(() => [...document.querySelectorAll('main > .try input.blank')]
              .map((input) => ({hidden: input.getAttribute('aria-hidden'),
                said: input.parentElement.querySelectorAll('.written')[[...input.parentElement
                  .querySelectorAll('input.blank')].indexOf(input)].textContent})));
            assert.ok(boxes.every((box, i) => box.hidden === 'true' && box.said.trim().endsWith(`: ${blanks[i].value}, right`)),
              `${where}: ${JSON.stringify(boxes)}`);
            assert.equal(await tab.evaluate(() => document.querySelectorAll('main > .try .hint').length), 0, where);
            await tab.eventually(() => /Next: /.test(document.getElementById('spoken').textContent));
            const next = await tab.evaluate(() => ({id: document.activeElement?.id,
              told: document.getElementById('spoken').textContent}));
            assert.equal(next.id, expectedNextLevel(input, level) === null ? 'new-exercise' : 'next-level', where);
            assert.ok(next.told.includes(end.summary) && /Next: (Next level: \d|New exercise), or Run again\.$/.test(next.told),
              `${where}: "${next.told}"`);
            // The program's own sheet, then its explanation.
            const shown = await tab.evaluate(() => {
              const sheet = document.querySelector('main > .tried-sheet');
              let out = '';
              let typed = '';
              const walker = document.createTreeWalker(sheet, NodeFilter.SHOW_TEXT);
              for (let node = walker.nextNode(); node; node = walker.nextNode()) {
                if (node.parentElement.closest('.typed')) {
                  typed += node.data;
                } else {
                  out += node.data;
                }
              }
              return {out, typed, explained: sheet.nextElementSibling?.matches('details.explain') ?? false};
            });
            const native = nativeSheet(input);
            assert.deepEqual(shown, {out: native.out, typed: `${input.split(' ').join('\n')}\n`, explained: true},
              `${where}: the program's sheet`);
            await tab.close();
          }
        }
      });

    check('a wrong figure: a hint with its working and not the figure, then the figure shown, the slip named',
      async () => {
        const input = '7 123 221';
        const tab = await open(tryLink(pageUrl, [input], 4));
        const {blanks} = expectedBlanks(input, 4);
        // What a student might write that is no whole number is not judged.
        for (const text of ['1.5', 'x']) {
          const got = await write(tab, text);
          assert.deepEqual({result: got.result, at: got.at}, {result: null, at: 0}, text);
          assert.match(got.hint, /whole number/, text);
          await clearFocused(tab);
        }
        // Slips at a binary digit, a row, the first product line and a later one.
        const slips = new Map([[1, 'the binary line, digit 2'], [9, 'row 3, the remainder'],
          [16, 'the first product line, factor 2'], [blanks.length - 2, 'the sixth product line, the first figure']]);
        for (const [i, blank] of blanks.entries()) {
          if (!slips.has(i)) {
            const right = await write(tab, blank.value);
            assert.deepEqual([right.result, right.mark], ['right', '\u2713'], `blank ${i}`);
            continue;
          }
          const wrong = blank.line === 0 ? String(1 - Number(blank.value)) : String(BigInt(blank.value) + 1n);
          const first = await write(tab, wrong);
          assert.deepEqual([first.result, first.mark], ['wrong', '\u2717'], `blank ${i}`);
          assert.equal((await readTry(tab)).focused, i, `blank ${i}: the focus stays for a second try`);
          // The working, checked: it leads to the figure, which it does not give.
          if (blank.line === 0) {
            assert.match(first.hint, /123 = 64 \+ 32 \+ 16 \+ 8 \+ 2 \+ 1\./, `blank ${i}`);
            assert.match(first.hint, /stands for 64/, `blank ${i}`);
          } else if (blank.line === 9) {
            // Which rows the power picks, and which of them this factor is.
            assert.match(first.hint, /the picked rows, lowest first: rows 1, 2, 4, 5, 6, 7\. This figure is row 2\u2019s\./,
              `blank ${i}`);
          } else {
            const working = / = (-?\d+) = (-?\d+) \u00d7 \(?(-?\d+)\)? \+ \?$/.exec(first.hint);
            assert.ok(working, `blank ${i}: "${first.hint}"`);
            const [, product, quotient, mod] = working.slice(0).map((n, j) => (j === 0 ? n : BigInt(n)));
            assert.equal(String(product - quotient * mod), blank.value, `blank ${i}: the working`);
            assert.ok(!first.hint.split(/[^\d-]+/).includes(blank.value), `blank ${i}: "${first.hint}" gives the figure`);
          }
          const second = await write(tab, wrong === '0' ? '7' : `${wrong}0`);
          assert.deepEqual({result: second.result, value: second.value, readOnly: second.readOnly, mark: second.mark},
            {result: 'shown', value: blank.value, readOnly: true, mark: '\u2192'}, `blank ${i}`);
          assert.ok(second.hint.includes(blank.value), `blank ${i}: "${second.hint}" shows no figure`);
        }
        await tab.until('tried');
        const end = await readTry(tab);
        assert.equal(end.summary, `7 to the power 123 modulo 221, level 4: ${blanks.length - 4} of ${blanks.length} ` +
          `figures right at the first try, 4 shown. Slips: ${[...slips.values()].join('; ')}.`);
        await tab.close();
      });

    check('a wrong figure told by its slip: a square not reduced named, with the working and its gap, heard with ' +
      'its box; the figure then right; the slip named in the sheet\'s and the set\'s summaries', async () => {
      const input = '7 123 221';
      const tab = await open(tryLink(pageUrl, [input, '3 5 7'], 4));
      const {blanks} = expectedBlanks(input, 4);
      const row3 = blanks.findIndex((blank) => blank.line === 3);
      for (const blank of blanks.slice(0, row3)) {
        assert.equal((await write(tab, blank.value)).result, 'right');
      }
      const slipped = await write(tab, '2401');
      assert.equal(slipped.result, 'wrong');
      assert.equal(slipped.hint, 'Not yet. 2401 is 49^2 itself; the row keeps what it leaves over 221. ' +
        '49^2 = 2401 = 10 \u00d7 221 + ?');
      // Heard with its box: the box is described by it.
      const described = await tab.evaluate(() => {
        const box = document.activeElement;
        return (box.getAttribute('aria-describedby') ?? '').split(' ').map((id) => document.getElementById(id)
          ?.textContent ?? '').join(' ');
      });
      assert.match(described, /2401 is 49\^2 itself/);
      if (tab.accessibleName && name === 'chromium') {
        const focused = await tab.evaluate(() => {
          document.activeElement.dataset.testFocused = '';
          return true;
        });
        assert.ok(focused);
        assert.match((await tab.accessibleName('[data-test-focused]')).description ?? '', /2401 is 49\^2 itself/);
      }
      assert.equal((await write(tab, blanks[row3].value)).result, 'right');
      for (const blank of blanks.slice(row3 + 1)) {
        assert.equal((await write(tab, blank.value)).result, 'right');
      }
      await tab.until('tried');
      assert.match((await readTry(tab)).summary, /Slips: row 3, the remainder: a square not reduced\.$/);
      await tab.click('#next-exercise');
      await tab.until('try');
      for (const blank of expectedBlanks('3 5 7', 4).blanks) {
        assert.equal((await write(tab, blank.value)).result, 'right');
      }
      await tab.until('tried');
      assert.match((await readTry(tab)).setSummary, /Exercise 1 \(7 to the power 123 modulo 221\): row 3, the remainder: a square not reduced\./);
      await tab.close();
    });

    check('a slip\'s message, three lines on a phone with its keyboard up, in view with its box, the gap and all',
      async () => {
        const input = '7 123 221';
        const tab = await engine().open(tryLink(pageUrl, [input], 4), {width: 390, height: 420,
          phone: engine().can.phone});
        await tab.until('try');
        const {blanks} = expectedBlanks(input, 4);
        for (const blank of blanks.slice(0, blanks.findIndex((each) => each.line === 3))) {
          await write(tab, blank.value);
        }
        assert.match((await write(tab, '2401')).hint, /10 \u00d7 221 \+ \?$/);
        await tab.settled();
        const seen = await tab.evaluate(() => {
          const box = document.activeElement;
          const words = document.getElementById(box.getAttribute('aria-describedby')).getBoundingClientRect();
          const view = window.visualViewport ?? {offsetTop: 0, height: innerHeight};
          return {top: box.getBoundingClientRect().top - view.offsetTop, bottom: words.bottom - view.offsetTop,
            height: view.height};
        });
        assert.ok(seen.top >= 0 && seen.bottom <= seen.height, `box at ${seen.top}, its message ending at ` +
          `${seen.bottom}, of ${seen.height} px on screen`);
        await tab.close();
      });

    // Leaving a box judges nothing: a tap elsewhere, a look at a row, Tab.
    // Enter or Check sends it.
    check('a box left with a figure in it keeps it unjudged, until Check sends it', async () => {
      const input = '7 123 221';
      const tab = await open(tryLink(pageUrl, [input], 2));
      const {blanks} = expectedBlanks(input, 2);
      assert.ok(await tab.eventually(() => document.activeElement?.matches('main > .try input.blank')));
      const wrong = String(BigInt(blanks[0].value) + 1n);
      await tab.typeText(wrong);
      await tab.press('Tab');
      await tab.click('main > .try h2');
      await tab.nextFrame();
      await tab.nextFrame();
      let page = await readTry(tab);
      assert.deepEqual({result: page.blanks[0].result, value: page.blanks[0].value, hint: page.blanks[0].hint,
        state: page.state}, {result: null, value: wrong, hint: null, state: 'try'}, 'a box left is judged');
      await tab.click('main > .try button.check');
      assert.ok(await tab.eventually(() => document.querySelector('main > .try input.blank').dataset.result === 'wrong'),
        'Check sent nothing');
      await clearFocused(tab);
      await tab.evaluate((value) => {
        document.activeElement.value = value;
      }, blanks[0].value);
      await tab.click('main > .try button.check');
      assert.ok(await tab.eventually(() => document.querySelector('main > .try input.blank').dataset.result === 'right'));
      page = await readTry(tab);
      assert.equal(page.focused, 1, 'the focus on the next blank');
      assert.equal(page.summary, null);
      assert.equal(page.level, '2');
      await tab.close();
    });

    // A link's level binds: no picker.  Without one, the student chooses,
    // until the first figure is sent.
    check('a level in a link is fixed; one chosen is locked once a figure is sent', async () => {
      const pickerOf = (tab) => tab.evaluate(() => ({select: document.querySelector('main > .try select') !== null,
        level: document.querySelector('main > .try .try-level').textContent}));
      let tab = await open(tryLink(pageUrl, ['3 5 7'], 3));
      assert.deepEqual(await pickerOf(tab), {select: false, level: 'Level 3: the remainders of the rows of the table ' +
        'too.'});
      await tab.close();
      tab = await open(tryLink(pageUrl, ['3 5 7']));
      assert.equal((await pickerOf(tab)).select, true);
      const [first] = expectedBlanks('3 5 7', 1).blanks;
      assert.equal((await write(tab, String(BigInt(first.value) + 1n))).result, 'wrong');
      assert.deepEqual(await pickerOf(tab), {select: false, level: 'Level 1: the answer, and the last product line\u2019s ' +
        'first figure where it is worked from the line before.'});
      await tab.close();
    });

    // Row 1 is the number as typed, unreduced: any remainder of it is
    // right where a box is its figure, whatever the sign.
    check('row 1\'s figure: a remainder of it right, of either sign, with a note that says why', async () => {
      for (const [input, written] of [['-10 1 7', '4'], ['10 1 7', '3'], ['10 1 7', '-4']]) {
        const tab = await open(tryLink(pageUrl, [input], 2));
        const got = await write(tab, written);
        assert.equal(got.result, 'right', `${input}: ${written}`);
        assert.match(got.hint, /^Right: row 1 is the number as typed, -?10, which the sheet writes here unreduced; /,
          `${input}: ${written}`);
        await tab.close();
      }
    });

    check('on a phone: each figure from its keyboard, the box in view above it', async (t) => {
      if (!engine().can.phone) {
        t.skip(`${name}: phone emulation is Chromium's`);
        return;
      }
      const input = '7 123 221';
      const tab = await engine().open(tryLink(pageUrl, [input], 3), {width: 390, height: 420, phone: true});
      await tab.until('try');
      for (const [i, blank] of expectedBlanks(input, 3).blanks.entries()) {
        assert.ok(await tab.eventually((at) => [...document.querySelectorAll('main > .try input.blank')]
          .indexOf(document.activeElement) === at, i), `the focus on blank ${i}`);
        for (const ch of blank.value) {
          await tab.androidKey(ch);
        }
        await tab.press('Enter');
        assert.ok(await tab.eventually((at) => document.querySelectorAll('main > .try input.blank')[at]
          .dataset.result === 'right', i), `blank ${i} (${blank.value}) not judged right`);
      }
      await tab.until('tried');
      await tab.close();
    });

    check('the other sign: right, with a note of the sheet\'s own figure', async () => {
      const cases = [['-3 5 7', '2', '-5', /the sheet writes -5.*2 is the same remainder from 0 up/],
        ['3 5 7', '-2', '5', /the sheet writes 5.*-2 is the same remainder below 0/]];
      for (const [input, other, own, note] of cases) {
        const tab = await open(tryLink(pageUrl, [input]));
        // A negative number in brackets, as the sheet writes its power.
        assert.equal((await readTry(tab)).title, `Try this sheet: ${input.startsWith('-') ? '(-3)' : '3'} to the power 5 ` +
          'modulo 7');
        // The help, every part of it opened, gives neither form of the
        // answer: no example of it is this sheet.
        await tab.evaluate(() => document.querySelectorAll('details').forEach((details) => {
          details.open = true;
        }));
        const words = (await pageWords(tab)).replace(/\u2212/g, '-');
        for (const negative of [own, other].filter((figure) => figure.startsWith('-'))) {
          assert.ok(!new RegExp(`${negative}(?!\\d)`).test(words), `${input}: the page gives ${negative}`);
        }
        assert.ok(!/\d+ for -?\d+, modulo/.test(words), `${input}: the help works an example of the other sign`);
        for (const blank of expectedBlanks(input, 1).blanks) {
          assert.equal(blank.value, own, input);
          const got = await write(tab, other);
          assert.equal(got.result, 'right', input);
          assert.match(got.hint, note, input);
        }
        await tab.until('tried');
        assert.match((await readTry(tab)).summary, /both figures right at the first try\.$/, input);
        await tab.close();
      }
    });

    check('the same wrong figure sent again is not a second try', async () => {
      const tab = await open(tryLink(pageUrl, ['3 5 7']));
      const [first] = expectedBlanks('3 5 7', 1).blanks;
      const wrong = String(BigInt(first.value) + 1n);
      assert.equal((await write(tab, wrong)).result, 'wrong');
      // Enter again on what is still in the box, as a student does who
      // is not sure it was sent.
      await tab.eventually(() => document.activeElement?.matches('main > .try input.blank'));
      await tab.press('Enter');
      await tab.nextFrame();
      await tab.nextFrame();
      const again = (await readTry(tab)).blanks[0];
      assert.deepEqual({result: again.result, value: again.value, readOnly: again.readOnly},
        {result: 'wrong', value: wrong, readOnly: false});
      await clearFocused(tab);
      assert.equal((await write(tab, first.value)).result, 'right', 'the second try is still the student\'s');
      await tab.close();
    });

    check('Next level skips a level that leaves the same blanks; the highest offers none', async () => {
      let tab = await open(tryLink(pageUrl, ['3 5 7'], 4));
      await workRight(tab, '3 5 7', 4);
      assert.equal(await tab.evaluate(() => document.getElementById('next-level').hidden), true);
      assert.equal(await tab.evaluate(() => document.getElementById('new-exercise').hidden), false);
      await tab.close();
      // 14 8 7 has no product line: levels 1 and 2 leave the answer alone.
      tab = await open(tryLink(pageUrl, ['14 8 7']));
      await workRight(tab, '14 8 7', 1);
      assert.equal(await tab.text('#next-level'), 'Next level: 3');
      await tab.close();
    });

    check('another level chosen: the same exercise with that level\'s blanks', async () => {
      const input = '7 123 221';
      const tab = await open(tryLink(pageUrl, [input]));
      for (const level of [3, 2, 4]) {
        await tab.evaluate((chosen) => {
          const select = document.getElementById('try-level');
          select.value = String(chosen);
          select.dispatchEvent(new Event('change', {bubbles: true}));
        }, level);
        assert.ok(await tab.eventually((chosen) => document.querySelector('main > .try')?.dataset.level === chosen,
          String(level)), `level ${level} not shown`);
        const page = await readTry(tab);
        assert.deepEqual({numbers: page.numbers, blanks: page.blanks.map((b) => `${b.line}:${b.figure}`),
          chosen: await tab.evaluate(() => document.getElementById('try-level').value)},
        {numbers: '7,123,221', blanks: expectedBlanks(input, level).blanks.map((b) => `${b.line}:${b.figure}`),
          chosen: String(level)}, `level ${level}`);
      }
      await tab.close();
    });

    check('a set in a link, at its level: each in turn, one that cannot be worked, and the set\'s summary',
      async () => {
        const set = ['3 5 7', '2 10 0', '7 123 221'];
        const tab = await open(tryLink(pageUrl, set, 2));
        let page = await readTry(tab);
        assert.deepEqual({title: page.title, level: page.level},
          {title: 'Exercise 1 of 3: 3 to the power 5 modulo 7', level: '2'});
        await workRight(tab, set[0], 2);
        assert.ok(await tab.evaluate(() => !document.getElementById('next-exercise').hidden));
        await tab.click('#next-exercise');
        await tab.until('tried');
        page = await readTry(tab);
        assert.deepEqual({title: page.title, blanks: page.blanks, cannot: page.cannot},
          {title: 'Exercise 2 of 3: 2 10 0', blanks: [], cannot: 'These numbers cannot be tried. The mod must not be 0.'});
        // What comes next has the focus: Enter goes on with the set.
        assert.equal(await tab.evaluate(() => document.activeElement?.id), 'next-exercise');
        await tab.press('Enter');
        await tab.until('try');
        assert.equal((await readTry(tab)).level, '2');
        const third = await workRight(tab, set[2], 2);
        page = await readTry(tab);
        const total = expectedBlanks(set[0], 2).blanks.length + third.length;
        assert.equal(page.setSummary, `The set, 3 exercises at level 2: ${total} of ${total} figures right at the ` +
          'first try. Exercise 2 (2 10 0) could not be worked.');
        assert.ok(await tab.evaluate(() => document.getElementById('next-exercise').hidden), 'Next exercise after the last');
        // The two before are kept with the earlier sheets, each try before the program's sheet.
        assert.deepEqual(await tab.evaluate(() => [...document.querySelectorAll('#earlier > .try, #earlier > .sheet')]
          .map((kept) => (kept.matches('.try') ? `try ${kept.dataset.numbers}` : 'sheet'))),
        ['try 3,5,7', 'sheet', 'try 2,10,0', 'sheet']);
        await tab.close();
      });

    check('an exercise link opened during a try sheet leaves it for a run, its numbers on the line', async () => {
      const tab = await open(tryLink(pageUrl, ['7 123 221']));
      await tab.evaluate(() => {
        location.hash = '#sheet=3,5,7';
      });
      assert.equal(await tab.until('input'), 'input');
      assert.ok(await tab.eventually(() => document.getElementById('line').value === '3'));
      assert.equal(await tab.evaluate(() => document.querySelectorAll('main > .try, #earlier .try').length), 0,
        'the try sheet left unfinished is dropped');
      await tab.close();
    });

    // A run at its closing key is stopped for a try link, as any run going
    // is, and its sheet kept with the earlier sheets.
    check('a try link opened at a run\'s closing key: the run\'s sheet kept with the earlier sheets', async () => {
      const tab = await engine().open(pageUrl, desktop);
      await tab.until('input');
      await tab.typeLine('3 5 7');
      assert.equal(await tab.until('key', 'ended'), 'key');
      await tab.evaluate((url) => {
        location.hash = url.slice(url.indexOf('#'));
      }, tryLink(pageUrl, ['7 123 221']));
      await tab.until('try');
      const kept = await readEarlier(tab);
      assert.equal(kept.length, 1, 'the run\'s sheet is not kept');
      assert.ok(kept[0].out.startsWith(runNative('3 5 7\n').out.split('\nQuenby')[0]), kept[0].out);
      await tab.close();
    });

    // An input method's Enter ends its composition: it sends nothing, and
    // the figure is judged once composed and sent (Chromium's own input
    // method events).
    check('a figure composed with an input method: the Enter that ends the composition sends nothing', async (t) => {
      if (name !== 'chromium') {
        t.skip(`${name}: input method events are Chromium's here`);
        return;
      }
      const tab = await open(tryLink(pageUrl, ['3 5 7'], 1));
      const {blanks} = expectedBlanks('3 5 7', 1);
      await tab.eventually(() => document.activeElement?.matches('main > .try input.blank'));
      const wide = [...blanks[0].value].map((digit) => String.fromCharCode(0xff10 + Number(digit))).join('');
      await tab.cdp.send('Input.imeSetComposition', {text: wide.slice(0, 1), selectionStart: 1, selectionEnd: 1});
      await tab.press('Enter');
      await tab.settled();
      const composing = (await readTry(tab)).blanks[0];
      assert.deepEqual({result: composing.result, hint: composing.hint}, {result: null, hint: null},
        'the composition\'s Enter sent the half-written figure');
      await tab.cdp.send('Input.insertText', {text: wide});
      const got = await write(tab, '');
      assert.equal(got.result, 'right', JSON.stringify(got));
      await tab.close();
    });

    check('a set of more than twenty: the first twenty, and the page says so', async () => {
      const many = Array.from({length: 21}, (_, i) => `${i + 2} 5 7`);
      const tab = await open(tryLink(pageUrl, many));
      const page = await readTry(tab);
      assert.equal(page.title, 'Exercise 1 of 20: 2 to the power 5 modulo 7');
      assert.equal(await tab.text('#status'), 'This link names more than 20 exercises: the first 20 are here.');
      await tab.close();
    });

    // 3 5 7 worked as a run, then Try this sheet.
    const tryAfterRun = async () => {
      const tab = await engine().open(pageUrl, desktop);
      await tab.until('input');
      await tab.typeLine('3 5 7');
      await tab.until('key');
      await tab.press('x');
      await tab.until('ended');
      await tab.click('#try');
      assert.equal(await tab.until('try'), 'try');
      return tab;
    };

    check('Try this sheet after a worked run: its sheet withheld, shown once tried, kept until Clear', async () => {
      const tab = await tryAfterRun();
      assert.equal(await tab.evaluate(() => document.getElementById('transcript').textContent), '');
      const words = await pageWords(tab);
      for (const line of withheldLines('3 5 7', 1)) {
        assert.ok(!words.includes(line), `"${line}" on the page while the try sheet is written`);
      }
      await workRight(tab, '3 5 7', 1);
      const shown = await tab.evaluate(() => document.querySelector('main > .tried-sheet').textContent);
      assert.match(shown, /Please enter your number: 3 5 7\n[\s\S]*=5\* \(mod 7\)/);
      await tab.click('#again');
      await tab.until('input');
      assert.deepEqual((await readEarlier(tab)).map((sheet) => sheet.out.includes('=5* (mod 7)')), [true]);
      assert.equal(await tab.evaluate(() => document.querySelectorAll('#earlier > .try .try-summary').length), 1);
      await tab.click('#clear');
      assert.deepEqual(await tab.evaluate(() => document.querySelectorAll('#earlier .try, #earlier .sheet').length), 0);
      await tab.close();
    });

    check('Try this sheet left unfinished: the run\'s own sheet is kept with the earlier sheets', async () => {
      const tab = await tryAfterRun();
      await tab.evaluate(() => {
        document.querySelector('main > .try').testOld = true;
      });
      await tab.click('#new-exercise');
      assert.ok(await tab.eventually(() => document.body.dataset.state === 'try' &&
        !document.querySelector('main > .try').testOld), 'no new exercise');
      const kept = await readEarlier(tab);
      assert.deepEqual(kept.map((sheet) => sheet.out), [runNative('3 5 7\n').out]);
      assert.equal(await tab.evaluate(() => document.querySelectorAll('#earlier .try').length), 0,
        'the unfinished try sheet is kept');
      await tab.close();
    });

    check('nothing still blank is in the page\'s text, its attributes or its accessibility tree', async () => {
      const input = '7 123 221';
      for (const level of [3, 4]) {
        const tab = await open(tryLink(pageUrl, [input], level));
        const {blanks} = expectedBlanks(input, level);
        const withheld = withheldLines(input, level);
        const look = async (when) => {
          const words = await pageWords(tab);
          for (const line of withheld) {
            assert.ok(!words.includes(line), `level ${level}, ${when}: "${line}" is on the page`);
          }
          const tree = await tab.accessibilityText?.();
          for (const line of tree ? withheld : []) {
            assert.ok(!tree.includes(line), `level ${level}, ${when}: "${line}" in the accessibility tree`);
          }
          // A box not yet written holds its figure nowhere: none in its
          // value, no attribute of its own beyond those it is drawn with,
          // and before its turn, a name that says its place and nothing
          // worked from the figures before it (browse mode reads it).
          const boxes = await tab.evaluate(() => [...document.querySelectorAll('main > .try input.blank')]
            .filter((input) => !input.readOnly).map((input) => ({value: input.value, disabled: input.disabled,
              attributes: [...input.attributes].map((attribute) => attribute.name).sort(),
              name: input.getAttribute('aria-label')})));
          const drawnWith = new Set(['class', 'type', 'inputmode', 'autocomplete', 'spellcheck', 'autocapitalize',
            'autocorrect', 'enterkeyhint', 'data-line', 'data-figure', 'data-blank', 'data-skill', 'style', 'disabled',
            'aria-label']);
          const place = /^(the binary line, digit [1-8]|row [2-8], the remainder|the \w+ product line, (the first figure|factor \d)|the answer)$/;
          for (const [i, box] of boxes.entries()) {
            const where = `level ${level}, ${when}: box ${i} not written`;
            assert.equal(box.value, '', where);
            assert.deepEqual(box.attributes.filter((name) => !drawnWith.has(name)), [], `${where}: its attributes`);
            if (box.disabled) {
              assert.match(box.name, place, `${where}: its name`);
            }
          }
        };
        await look('at the start');
        // Half written: what is still blank, and every copy of it, stays off the page.
        const half = Math.floor(blanks.length / 2);
        for (const blank of blanks.slice(0, half)) {
          await write(tab, blank.value);
        }
        await look('half written');
        const rows = (await readTry(tab)).rows.join('\n');
        assert.ok(rows.includes('\u2026') || level < 3, `level ${level}: no copy waits for a blank`);
        await tab.close();
      }
    });

    check('New exercise, and the next level offered after a sheet all right', async () => {
      const tab = await open(tryLink(pageUrl, ['3 5 7']));
      assert.ok(await tab.evaluate(() => !document.getElementById('new-exercise').hidden));
      await workRight(tab, '3 5 7', 1);
      assert.equal(await tab.text('#next-level'), 'Next level: 2');
      await tab.click('#next-level');
      await tab.until('try');
      for (const pressed of ['Next level', 'New exercise']) {
        const page = await readTry(tab);
        const [number, power, mod] = page.numbers.split(',').map(Number);
        assert.ok(number >= 2 && number <= 30 && power >= 2 && power <= 63 && mod >= 3 && mod <= 40,
          `${pressed}: ${page.numbers}`);
        assert.notEqual(power & (power - 1), 0, `${pressed}: ${page.numbers} picks one row`);
        assert.equal(poorIn({number, power, mod}), null, `${pressed}: ${page.numbers} is not worth working`);
        assert.equal(page.level, '2', pressed);
        if (pressed === 'Next level') {
          await tab.evaluate(() => {
            document.querySelector('main > .try').testOld = true;
          });
          await tab.click('#new-exercise');
          assert.ok(await tab.eventually(() => document.body.dataset.state === 'try' &&
            !document.querySelector('main > .try').testOld), 'New exercise made no new try sheet');
          assert.equal(await tab.evaluate(() => document.querySelectorAll('main > .try').length), 1);
        }
      }
      await tab.close();
    });

    // A teacher's key: each exercise's sheet as the program writes it, from
    // the binary line to the answer, no prompt, no credit; offered by each
    // try sheet; compact on paper.
    check('an answer key: each sheet as the program writes it, with its answer, compact when printed', async (t) => {
      const set = ['3 5 7', '2 3 100', '5 0 7'];
      let tab = await open(tryLink(pageUrl, set, 2));
      const offered = await tab.evaluate(() => document.querySelector('main > .try .key-link a').href);
      assert.ok(offered.endsWith('#key=3,5,7;2,3,100;5,0,7'), offered);
      await tab.close();
      tab = await engine().open(offered, desktop);
      assert.equal(await tab.until('answers'), 'answers');
      const shown = await tab.evaluate(() => [...document.querySelectorAll('#answer-key .key-sheet')]
        .map((part) => ({numbers: part.dataset.numbers, lines: part.querySelector('pre').textContent.split('\n')})));
      assert.deepEqual(shown, set.map((input) => {
        const [number, power, mod] = input.split(' ');
        const answer = expectedBlanks(input, 1).blanks.at(-1).value;
        return {numbers: input.split(' ').join(','), lines: [...workedLines(input), `${number}^${power} (mod ${mod}) = ${answer}`]};
      }));
      const words = await tab.text('#answer-key');
      assert.doesNotMatch(words, /Please enter|Press any key|Tallowmere|Grammar School/);
      if (!engine().can.print) {
        t.skip(`${name}: its WebDriver has no print command; the key shown, not printed`);
        await tab.close();
        return;
      }
      const text = pdfText(await tab.pdf());
      if (text !== null) {
        const pages = text.split('\f').filter((page) => page.trim() !== '');
        assert.ok(pages.length <= 2, `${pages.length} pages for three short exercises`);
        for (const part of shown) {
          for (const line of part.lines) {
            assert.ok(flat(text).includes(flat(line)), `"${line}" not printed`);
          }
        }
        assert.doesNotMatch(text, /Run again|Answer key, for teachers|Earlier sheets/);
      }
      await tab.close();
    });

    check('an answer key left for an address that names none: a run starts, and Run again leaves one too', async () => {
      for (const leave of ['address', 'Run again']) {
        const tab = await engine().open(`${pageUrl}#key=3,5,7`, desktop);
        assert.equal(await tab.until('answers'), 'answers');
        if (leave === 'address') {
          await tab.evaluate(() => {
            location.hash = '';
          });
        } else {
          await tab.click('#again');
        }
        assert.equal(await tab.until('input'), 'input', leave);
        assert.equal(await tab.evaluate(() => document.getElementById('answer-key') !== null), false, `${leave}: the key stays`);
        await tab.close();
      }
    });

    check('printed while a set is open: each exercise a worksheet of its own, each blank an empty box', async (t) => {
      if (!engine().can.print) {
        t.skip(`${name}: its WebDriver has no print command; print not checked`);
        return;
      }
      const set = ['3 5 7', '7 123 221'];
      const tab = await open(tryLink(pageUrl, set, 3));
      const text = pdfText(await tab.pdf());
      if (text === null) {
        t.skip('pdftotext (package poppler-utils) missing: the worksheets not read');
        return;
      }
      const pages = text.split('\f').filter((page) => page.trim() !== '');
      // One page an exercise, none spilling over (pdftotext ends each page,
      // even one with no text, with a form feed).
      assert.equal(pages.length, 2, text);
      assert.equal(text.split('\f').length - 1, 2, 'pages printed');
      set.forEach((input, i) => {
        const [number, power, mod] = input.split(' ');
        assert.match(pages[i], new RegExp(`Exercise ${i + 1} of 2: ${number} to the power ${power} modulo ${mod}`));
        // What a teacher hands out: who and when, the level, how, and
        // room for the working.
        for (const part of [/Name:.*Class:.*Date:/, /Level 3: the remainders of the rows of the table too\./,
          /Write a figure in each box, from the top down/, /Working/]) {
          assert.match(flat(pages[i]).normalize('NFKC'), part, `${input}: the worksheet`);
        }
        assert.ok(flat(pages[i]).includes(`${number} (mod ${mod}) = ${number}`), `${input}: row 1`);
        for (const line of withheldLines(input, 3)) {
          assert.ok(!flat(pages[i]).includes(flat(line)), `${input}: "${line}" printed`);
        }
      });
      assert.doesNotMatch(text, /Run again|New exercise|Blanks:|Earlier sheets/);
      // Once tried, the sheet with its explanation open prints as the answer key.
      await workRight(tab, set[0], 3);
      const answer = await tab.evaluate(() => {
        const details = document.querySelector('main > .tried-sheet + .explain');
        details.open = true;
        return details.querySelector('.answer').textContent;
      });
      const key = flat(pdfText(await tab.pdf()));
      assert.ok(key.includes('=5* (mod 7)') && key.includes(flat(answer)), key);
      await tab.close();
    });
  });
}
