// A teacher's class in each engine that students' devices run (Chromium,
// Firefox, WebKit): the teacher's form makes a class link; two students
// follow it, each gets their own numbers (the same again after a reload,
// however the name is typed) and works the set, one with a slip; the
// teacher's key for both names holds each student's exercises, every
// sheet the native program's and every answer the test's own arithmetic;
// the results handed in make the class table, a tampered code and a code
// given twice among them; the table is kept over a reload, cleared,
// downloaded and printed; and nothing is asked of any server.
// Environment: MODPOW_WEB_PAGE, the built page; MODPOW_SHEET, the native
// program; MODPOW_CHROMIUM, the browser.
import assert from 'node:assert/strict';
import {existsSync} from 'node:fs';
import jsQR from 'jsqr';
import {describe} from 'node:test';
import {pathToFileURL} from 'node:url';

import {plainName, studentSet} from '../../web/page/common/class/draw.js';
import {encode, encodeShort, nameCheck} from '../../web/page/common/class/code.js';
import {skillNames, skills} from '../../web/page/common/try/skills.js';
import {classFrom, classId, classLinkTo} from '../../web/page/common/class/settings.js';
import {residue} from '../../web/page/common/native-sheets.mjs';
import {axeViolations, engineNames, libreOfficeText, pdfText, requestsBeyond, runNative, useEngine, watchRequests} from './driver/index.mjs';
import {clearFocused, expectedBlanks, readTry, write} from './try.mjs';

const env = process.env;
const pageUrl = env.MODPOW_WEB_PAGE ? pathToFileURL(env.MODPOW_WEB_PAGE).href : '';
const desktop = {width: 1280, height: 900};
const phone = {width: 390, height: 800};

const skipWhy = existsSync(env.MODPOW_WEB_PAGE ?? '') ? null : 'MODPOW_WEB_PAGE names no file (emscripten missing?)';
if (skipWhy) {
  console.log(`web page tests skipped: ${skipWhy}`);
}

const flat = (words) => words.replace(/\s+/g, ' ').trim();

// The class the teacher makes: two exercises each at level 2, negative
// numbers and mods allowed, of a size to work by hand.
const choices = {count: '2', 'number-min': '2', 'number-max': '40', 'power-min': '2', 'power-max': '63',
  'mod-min': '3', 'mod-max': '50', level: '2'};

// The native sheet's lines from the binary line to the last product line,
// then the answer: the key's sheet for an exercise, by the test's own
// reading of the program and its own arithmetic.
function keyLines(numbers) {
  const [number, power, mod] = numbers.split(',');
  const out = runNative(`${number}\n${power}\n${mod}\n`).out.split('\n');
  const from = out.findIndex((line) => line.includes('Your power in binary is: '));
  const base = number.startsWith('-') ? `(${number})` : number;
  return [out[from].slice(out[from].indexOf('Your power in binary is: ')),
    ...out.slice(from + 1).filter((line) => /\(mod -?\d+\)/.test(line)),
    `${base}^${power} (mod ${mod}) = ${residue(BigInt(number), BigInt(power), BigInt(mod))}`];
}

// A result's QR code as the page drew it, read by a QR reader (jsQR): its
// SVG's modules drawn at four pixels each, and its size on the page.
async function qrRead(tab, selector) {
  const drawn = await tab.evaluate((given) => {
    const image = document.querySelector(given);
    return image && {size: Number(image.getAttribute('viewBox').split(' ')[2]),
      path: image.querySelector('path').getAttribute('d'), shown: image.getBoundingClientRect().width};
  }, selector);
  if (!drawn) {
    return null;
  }
  const scale = 4;
  const width = drawn.size * scale;
  const pixels = new Uint8ClampedArray(width * width * 4).fill(255);
  for (const [, x, y] of drawn.path.matchAll(/M(\d+) (\d+)h1v1h-1z/g)) {
    for (let dy = 0; dy < scale; dy++) {
      for (let dx = 0; dx < scale; dx++) {
        const at = ((Number(y) * scale + dy) * width + Number(x) * scale + dx) * 4;
        pixels.fill(0, at, at + 3);
      }
    }
  }
  return {text: jsQR(pixels, width, width)?.data ?? null, shown: drawn.shown};
}

// A class of thirty students with ten exercises each, and a code for each
// student as the page would make it, a slip here and there: worked once,
// for every engine.
let bigClass = null;
function thirtyByTen() {
  if (!bigClass) {
    const settings = {count: 10, number: [2, 40], power: [3, 63], mod: [3, 50], negative: false, level: 2,
      seed: 'TENX30ABCD'};
    const names = Array.from({length: 30}, (_, i) => `Student Number ${i + 1} Longname`);
    const codes = names.map((name, n) => encodeShort({classId: classId(settings), day: '2027-01-02',
      check: nameCheck(plainName(name)), exercises: studentSet(settings, name).map((numbers, e) => {
        const has = new Set(expectedBlanks(numbers.join(' '), settings.level).blanks.map((blank) => blank.skill));
        return skills.map((skill, k) => (has.has(skill) ? ((n + e + k) % 7 === 0 ? 2 : 1) : 0));
      })}));
    bigClass = {settings, names, codes};
  }
  return bigClass;
}

// The teacher's list of names typed (as typing or a paste gives it: an
// input event), which names the table's rows.
function typeNames(tab, text) {
  return tab.evaluate((given) => {
    const box = document.getElementById('names');
    box.value = given;
    box.dispatchEvent(new Event('input', {bubbles: true}));
  }, text);
}

// A step's slips as the table names them: each skill slipped on, once,
// in the sheet's order.
const stepsOfBlanks = (blanks) => skills.filter((skill) => blanks.some((blank) => blank.skill === skill));

// What the page prints once the control is clicked (its print call held,
// as the print itself is the test's), read from the PDF; null where the
// engine cannot print or pdftotext is missing.
async function printedBy(tab, engine, control) {
  if (!engine.can.print) {
    return null;
  }
  await tab.evaluate(() => {
    window.testPrinted = false;
    window.print = () => {
      window.testPrinted = true;
    };
  });
  await tab.click(control);
  assert.ok(await tab.eventually(() => window.testPrinted === true), `${control} did not print`);
  const text = pdfText(await tab.pdf());
  await tab.evaluate(() => window.dispatchEvent(new Event('afterprint')));
  return text;
}

// What the page puts on the clipboard, held: each text, in order,
// whichever way the page copies it (the copy command, or the clipboard's).
async function holdCopies(tab) {
  await tab.evaluate(() => {
    window.testCopies = [];
    const setData = DataTransfer.prototype.setData;
    DataTransfer.prototype.setData = function (type, text) {
      window.testCopies.push(text);
      return setData.call(this, type, text);
    };
    Object.defineProperty(navigator, 'clipboard', {configurable: true, value: {writeText: (text) => {
      window.testCopies.push(text);
      return Promise.resolve();
    }}});
  });
}

// The texts copied once a click on the control has copied one.
async function copiedBy(tab, control) {
  await tab.evaluate(() => {
    window.testCopies.length = 0;
  });
  await tab.click(control);
  assert.ok(await tab.eventually(() => window.testCopies.length > 0), `${control} copied nothing`);
  return tab.evaluate(() => window.testCopies);
}

// The file a click on the control downloads: its bytes and its name (the
// download itself held back).
function downloadedBy(tab, control) {
  return tab.evaluate((given) => new Promise((resolve) => {
    const make = URL.createObjectURL;
    let bytes = null;
    URL.createObjectURL = (blob) => {
      URL.createObjectURL = make;
      bytes = blob.arrayBuffer();
      return make(blob);
    };
    const held = (event) => {
      if (event.target.matches('a[download]')) {
        event.preventDefault();
        document.removeEventListener('click', held, {capture: true});
        const file = event.target.download;
        bytes.then((buffer) => resolve({bytes: [...new Uint8Array(buffer)], file}));
      }
    };
    document.addEventListener('click', held, {capture: true});
    document.querySelector(given).click();
  }), control);
}

// A line of CSV, its cells read as a spreadsheet reads them.
function csvCells(line) {
  const cells = [];
  let at = 0;
  while (at <= line.length) {
    if (line[at] === '"') {
      let text = '';
      at++;
      for (;;) {
        const end = line.indexOf('"', at);
        text += line.slice(at, end);
        at = end + 1;
        if (line[at] !== '"') {
          break;
        }
        text += '"';
        at++;
      }
      cells.push(text);
      at++;
    } else {
      const comma = line.indexOf(',', at);
      const end = comma < 0 ? line.length : comma;
      cells.push(line.slice(at, end));
      at = end + 1;
    }
  }
  return cells;
}

// The codes of the results kept on this device that the class link shows,
// once they are shown.
async function keptFor(tab) {
  await tab.eventually(() => document.querySelector('#kept-results .class-result') !== null);
  return tab.evaluate(() => [...document.querySelectorAll('#kept-results .class-result')]
    .map((part) => part.dataset.code));
}

// The day as this browser's clock has it, as a result writes it.
function today(tab) {
  return tab.evaluate(() => {
    const now = new Date();
    return [now.getFullYear(), now.getMonth() + 1, now.getDate()].map((n) => String(n).padStart(2, '0')).join('-');
  });
}

for (const name of engineNames) {
  describe(name, {skip: skipWhy ?? false}, () => {
    const {check, engine} = useEngine(name, env);
    // What the tests hand on, in order: the class link and its choices,
    // each student's numbers and result code.
    const made = {link: '', settings: null, numbers: {}, codes: {}, copied: {}};

    const openTeach = async (url, size = desktop) => {
      const tab = await engine().open(url, {...size, starts: false});
      await tab.until('teach');
      await watchRequests(tab);
      return tab;
    };

    // Works the set on the page as a student; slip: [exercise, blank] sent
    // wrong first, then right, or [exercise, blank, 'shown'] wrong twice, so
    // that the figure is shown.  Each try sheet is at the class's level,
    // bound, and prints with the student's name.  Returns each exercise's
    // numbers and the result's code and words.
    const workSet = async (tab, slip = null, {settings = made.settings, name = ''} = {}) => {
      const numbers = [];
      for (let e = 0; e < settings.count; e++) {
        await tab.until('try');
        const start = await readTry(tab);
        numbers.push(start.numbers);
        assert.deepEqual(await tab.evaluate(() => ({picker: document.querySelector('main > .try select') !== null,
          level: document.querySelector('main > .try').dataset.level,
          printed: document.querySelector('#worksheets .worksheet-who .write-in')?.textContent})),
        {picker: false, level: String(settings.level), printed: name}, 'a class set\'s try sheet');
        const {blanks} = expectedBlanks(start.numbers.split(',').join(' '), settings.level);
        for (const [b, blank] of blanks.entries()) {
          const slipped = slip && slip[0] === e && slip[1] === b;
          if (slipped) {
            const wrong = await write(tab, String(BigInt(blank.value) + 1n));
            assert.notEqual(wrong.result, 'right', `${start.numbers}: blank ${b} wrong`);
            await clearFocused(tab);
          }
          if (slipped && slip[2] === 'shown') {
            const shown = await write(tab, String(BigInt(blank.value) + 2n));
            assert.equal(shown.result, 'shown', `${start.numbers}: blank ${b} shown`);
            continue;
          }
          const got = await write(tab, blank.value);
          assert.equal(got.result, 'right', `${start.numbers}: blank ${b}`);
        }
        assert.equal(await tab.until('tried'), 'tried');
        if (e < settings.count - 1) {
          await tab.click('#next-exercise');
        }
      }
      assert.ok(await tab.eventually(() => document.activeElement?.closest('.class-result') !== null),
        'Copy result has the focus at the end');
      assert.ok(await tab.eventually(() => /Your result to hand in is below\. Class set done\. Next: Copy result, and hand it in\./
        .test(document.getElementById('spoken').textContent)), 'the result is not told');
      const result = await tab.evaluate(() => {
        const part = document.querySelector('main > .try .class-result');
        return {code: part.dataset.code, words: part.textContent,
          setSummary: document.querySelector('main > .try .set-summary')?.textContent ?? '',
          offered: ['again', 'leave-set', 'next-exercise', 'next-level', 'new-exercise'].filter((id) => !document.getElementById(id).hidden)};
      });
      assert.deepEqual(result.offered, ['leave-set'], 'a class set\'s end offers a way out of it but Leave the set');
      return {numbers, ...result};
    };

    check('the teacher\'s form: each field named, a choice that makes no class refused, then the class link',
      async () => {
        const tab = await openTeach(`${pageUrl}#teach`);
        const fields = await tab.evaluate(() => [...document.querySelectorAll('#class-form [name]')].map((field) =>
          ({name: field.name, label: document.querySelector(`label[for="${field.id}"]`)?.textContent.trim() ?? ''})));
        assert.deepEqual(fields.map((field) => field.name), ['count', 'number-min', 'number-max', 'power-min',
          'power-max', 'mod-min', 'mod-max', 'negative', 'level']);
        assert.ok(fields.every((field) => field.label !== ''), JSON.stringify(fields));
        const fill = (values) => tab.evaluate((given) => {
          for (const [field, value] of Object.entries(given)) {
            const input = document.querySelector(`#class-form [name="${field}"]`);
            if (input.type === 'checkbox') {
              input.checked = value;
            } else {
              input.value = value;
            }
          }
        }, values);
        // A mod of 0; then ranges that leave too few exercises worth working,
        // each naming the field at fault: a mod of 2 only (every remainder
        // 0 or 1), powers with one 1 digit at most, a number of 0 or 1.
        // Refused, said, and no link.
        const refusals = [
          [{'mod-min': '0'}, 'mod-min', /The mod: whole numbers from 1/],
          [{'mod-min': '2', 'mod-max': '2'}, 'mod-min', /too few exercises worth working/],
          [{'power-min': '0', 'power-max': '2'}, 'power-min', /No power from 0 to 2 has two 1 digits/],
          [{'number-min': '0', 'number-max': '1'}, 'number-max', /A number of size 0 or 1/],
        ];
        for (const [values, field, why] of refusals) {
          await fill({...choices, ...values});
          await tab.click('#class-form button[type="submit"]');
          assert.ok(await tab.eventually((words) => new RegExp(words).test(document.getElementById('class-problems')
            .textContent), why.source), `${field}: not said`);
          const said = await tab.evaluate(() => ({text: document.getElementById('class-problems').textContent,
            role: document.getElementById('class-problems').getAttribute('role'),
            invalid: [...document.querySelectorAll('#class-form [aria-invalid]')].map((each) => each.name),
            made: !document.getElementById('class-made').hidden, focused: document.activeElement.name}));
          assert.match(said.text, why);
          assert.deepEqual([said.role, said.invalid, said.made, said.focused], ['alert', [field], false, field]);
        }
        await fill({...choices, negative: true});
        await tab.click('#class-form button[type="submit"]');
        assert.ok(await tab.eventually(() => !document.getElementById('class-made').hidden));
        const shown = await tab.evaluate(() => ({link: document.getElementById('class-link').href,
          hash: location.hash, problems: document.getElementById('class-problems').textContent}));
        const link = classFrom(shown.link.slice(shown.link.indexOf('#')));
        assert.deepEqual({...link.settings, seed: ''}, {seed: '', count: 2, number: [2, 40], power: [2, 63],
          mod: [3, 50], negative: true, level: 2});
        assert.ok(shown.link.startsWith(`${pageUrl}#class=`), shown.link);
        // The teacher's address keeps the class, and no name is in either
        // link; it carries the teacher's part of the class, which the
        // students' link does not: their link, made a teacher's address by
        // its one word, opens another class.
        const {teacher, ...asStudents} = classFrom(shown.hash, 'teach').settings;
        assert.deepEqual({settings: asStudents}, link);
        assert.ok(teacher && !shown.link.includes(teacher), shown.link);
        const changed = classFrom(shown.link.slice(shown.link.indexOf('#')).replace('#class=', '#teach='), 'teach');
        assert.notEqual(changed.settings.seed, link.settings.seed);
        // Made from a file, the link is said to open on this computer only.
        assert.equal(await tab.evaluate(() => document.getElementById('class-link-file').hidden), false,
          'a class link of a file\'s address is not said to open on this device only');
        assert.equal(shown.problems, '');
        // The field put right is no longer marked invalid, and the link has
        // the focus; Copy link copies the students' link, not the teacher's
        // own address.
        assert.deepEqual(await tab.evaluate(() => ({focused: document.activeElement.id,
          invalid: [...document.querySelectorAll('#class-form [aria-invalid]')].map((field) => field.name)})),
        {focused: 'class-link', invalid: []});
        await holdCopies(tab);
        assert.deepEqual(await copiedBy(tab, '#copy-class-link'), [shown.link]);
        made.link = shown.link;
        made.teach = `${pageUrl}${shown.hash}`;
        made.settings = link.settings;
        // As a screen reader is given them (Chromium's tree): every control
        // of the teacher's page named, the class made.
        if (tab.accessibleName && name === 'chromium') {
          const controls = await tab.evaluate(() => [...document.querySelectorAll(
            '#teach input, #teach select, #teach textarea, #teach button, #teach .table-room')]
            .map((control, i) => {
              control.dataset.testControl = String(i);
              return i;
            }));
          for (const i of controls) {
            const {name: said} = await tab.accessibleName(`[data-test-control="${i}"]`);
            assert.ok(said?.trim(), `control ${i} of the teacher's page has no name`);
          }
        }
        // The same choices again make another class: its own seed, and
        // each student's own numbers in it.
        await tab.click('#class-form button[type="submit"]');
        assert.ok(await tab.eventually((first) => document.getElementById('class-link').href !== first, shown.link),
          'the same choices made the same class again');
        const again = await tab.evaluate(() => document.getElementById('class-link').href);
        const other = classFrom(again.slice(again.indexOf('#'))).settings;
        assert.notEqual(other.seed, link.settings.seed);
        assert.notDeepEqual(studentSet(other, 'Ada Lovelace'), studentSet(link.settings, 'Ada Lovelace'));
        assert.deepEqual(await requestsBeyond(tab), []);
        await tab.close();
      });

    check('the teacher\'s page by keyboard: Tab through the form in order, Enter makes the link, Tab on to Copy link',
      async () => {
        const tab = await openTeach(`${pageUrl}#teach`);
        await tab.focus('#count');
        const order = [];
        for (let i = 0; i < 9; i++) {
          await tab.press('Tab');
          order.push(await tab.evaluate(() => document.activeElement.name || document.activeElement.textContent));
        }
        assert.deepEqual(order, ['number-min', 'number-max', 'power-min', 'power-max', 'mod-min', 'mod-max',
          'negative', 'level', 'Make the class link']);
        await tab.press('Enter');
        assert.ok(await tab.eventually(() => !document.getElementById('class-made').hidden), 'Enter made no link');
        await tab.focus('#class-link');
        await tab.press('Tab');
        assert.equal(await tab.evaluate(() => document.activeElement.id), 'copy-class-link');
        // Run again leaves the teacher's page for a run, and its address
        // too: a reload stays on the run.
        await tab.click('#again');
        assert.equal(await tab.until('input'), 'input');
        assert.ok(await tab.eventually(() => !location.hash.startsWith('#teach')), 'the address still names the page');
        await tab.reload('input');
        await tab.close();
      });

    check('a class link: the name first, alone; then the student\'s own set, the same after a reload however the ' +
      'name is typed; another name another set', async () => {
      assert.ok(made.link, 'no class link was made');
      const tab = await engine().open(made.link, {...phone, starts: false});
      await tab.until('name');
      await watchRequests(tab);
      const start = await tab.evaluate(() => ({
        label: document.querySelector('label[for="student-name"]')?.textContent,
        focused: document.activeElement.id,
        shown: [...document.querySelectorAll('main > *')].filter((part) => part.getClientRects().length > 0 &&
          getComputedStyle(part).visibility !== 'hidden').map((part) => part.id || part.className),
        blanks: document.querySelectorAll('input.blank').length}));
      assert.equal(start.label, 'Your name');
      assert.equal(start.focused, 'student-name');
      assert.equal(start.blanks, 0);
      assert.ok(!start.shown.includes('transcript'), `shown before the name: ${start.shown}`);
      // No name: said why, in an alert, and nothing starts.
      await tab.typeText('   ');
      await tab.press('Enter');
      assert.ok(await tab.eventually(() => /Type your name/.test(document.getElementById('name-problem').textContent)));
      assert.equal(await tab.state(), 'name');
      assert.equal(await tab.evaluate(() => document.getElementById('student-name').getAttribute('aria-invalid')), 'true',
        'the empty name box is not marked for a screen reader');
      // A name longer than a name may be: refused whole, never cut (a cut
      // name drew other numbers than the teacher's key).
      await tab.typeText('Ada Augusta King, Countess of Lovelace, daughter of Lord Byron');
      await tab.press('Enter');
      assert.ok(await tab.eventually(() => /^A name of at most 60 characters, please: this one has 62\./
        .test(document.getElementById('name-problem').textContent)));
      assert.equal(await tab.state(), 'name');
      await tab.evaluate(() => {
        document.getElementById('student-name').value = '';
      });
      await tab.typeText('Ada Lovelace');
      await tab.press('Enter');
      const ada = await workSet(tab, [1, 0], {name: 'Ada Lovelace'});
      made.numbers.ada = ada.numbers;
      made.codes.ada = ada.code;
      assert.match(ada.code, /^[0-9A-HJKMNP-TV-Z]{12,30}$/);
      // Its QR code, read by a QR reader, holds the code (the page is a
      // file here, whose address no other device opens), at a size for a
      // phone's camera.
      const qr = await qrRead(tab, 'main > .try .class-result .result-qr svg');
      assert.equal(qr?.text, ada.code, 'the result\'s QR code does not read as its code');
      assert.ok(qr.shown >= 120, `the QR code is ${qr.shown} px wide`);
      made.day = await today(tab);
      assert.ok(ada.words.includes(`Ada Lovelace, ${made.day}`), ada.words);
      // The result names each exercise with its counts, as the set's summary does.
      assert.match(flat(ada.words), /Exercise 2: .*right at the first try, 1 at the second\. Slips: /);
      assert.ok(ada.setSummary.includes('1 at the second'), ada.setSummary);
      assert.equal(await tab.evaluate(() => document.querySelector('main > .try .key-link')), null,
        'a class set links to its answer key');
      // Printed, the result alone: the name, each exercise, the code.
      const printed = await printedBy(tab, engine(), 'main > .try .class-result button:nth-of-type(2)');
      if (printed !== null) {
        assert.match(flat(printed), /Result to hand in: Ada Lovelace/);
        assert.ok(flat(printed).includes(ada.code.replace(/(.{4})(?=.)/g, '$1 ')), printed);
        assert.doesNotMatch(printed, /Please enter|Copy result|Run again|Exercise 1 of 2/);
      }
      for (const [e, numbers] of ada.numbers.entries()) {
        const [number, power, mod] = numbers.split(',').map(Number);
        const within = (value, [least, most]) => Math.abs(value) >= least && Math.abs(value) <= most;
        assert.ok(within(number, made.settings.number) && within(power, made.settings.power) &&
          within(mod, made.settings.mod), `exercise ${e + 1}: ${numbers}`);
      }
      assert.deepEqual(await requestsBeyond(tab), []);
      // After a reload, the same name typed another way: the same numbers,
      // and the result kept on this device.
      await tab.reload('name');
      await tab.focus('#student-name');
      await tab.typeText('  ada   LOVELACE ');
      await tab.press('Enter');
      assert.deepEqual(await keptFor(tab), [ada.code], 'the result is not kept over a reload');
      await tab.click('#kept-results .start-again');
      await tab.until('try');
      assert.equal((await readTry(tab)).numbers, ada.numbers[0]);
      // Another student, on the same device: their own numbers, worked all right.
      await tab.reload('name');
      assert.equal(await tab.evaluate(() => document.getElementById('student-name').value), '',
        'the last name is left for the next student');
      await tab.focus('#student-name');
      await tab.typeText('Grace Hopper');
      await tab.press('Enter');
      const grace = await workSet(tab, null, {name: 'Grace Hopper'});
      made.numbers.grace = grace.numbers;
      made.codes.grace = grace.code;
      assert.notDeepEqual(grace.numbers, ada.numbers);
      assert.notEqual(grace.code, ada.code);
      // A third on the same device lets a figure be shown; each student's
      // result is kept beside the others'.
      await tab.reload('name');
      await tab.focus('#student-name');
      await tab.typeText('Alan Turing');
      await tab.press('Enter');
      const alan = await workSet(tab, [0, 1, 'shown'], {name: 'Alan Turing'});
      made.numbers.alan = alan.numbers;
      made.codes.alan = alan.code;
      assert.match(flat(alan.words), /Exercise 1: .*right at the first try, 1 shown\. Slips: /);
      // None of them is shown to the next student on the device: each
      // student's own, only once their name is given.
      await tab.reload('name');
      assert.equal(await tab.evaluate(() => document.querySelectorAll('#kept-results .class-result').length), 0);
      for (const [name, code] of [['Grace Hopper', grace.code], ['Ada Lovelace', ada.code], ['alan turing', alan.code]]) {
        await tab.evaluate(() => {
          document.getElementById('student-name').value = '';
        });
        await tab.focus('#student-name');
        await tab.typeText(name);
        await tab.press('Enter');
        assert.deepEqual(await keptFor(tab), [code], name);
      }
      assert.equal(await tab.evaluate(() => document.activeElement.textContent), 'Copy result');
      // Copy result: the title, each exercise, and the code.
      await holdCopies(tab);
      const copied = await copiedBy(tab, `#kept-results .class-result[data-code="${alan.code}"] button`);
      assert.equal(copied.length, 1);
      made.copied.alan = copied[0];
      const lines = await tab.evaluate((code) => [...document.querySelectorAll(
        `#kept-results .class-result[data-code="${code}"] li`)].map((line) => line.textContent), alan.code);
      assert.equal(lines.length, made.settings.count);
      assert.equal(copied[0], [`Result to hand in: Alan Turing, ${made.day}`, ...lines, `Result code: ${alan.code}`]
        .join('\n'));
      await tab.close();
    });

    // A new class made after a key: the old class's key goes with it.
    const newClassDropsKey = async (tab) => {
      const before = await tab.evaluate(() => document.getElementById('class-link').href);
      await tab.click('#class-form button[type="submit"]');
      assert.ok(await tab.eventually((was) => document.getElementById('class-link').href !== was, before));
      assert.equal(await tab.evaluate(() => document.querySelectorAll('#class-key, #class-key .key-sheet').length), 0,
        'the old class\'s key is still on the page');
    };

    check('a class set of one exercise: bound, with no Next level, New exercise or key; its result to hand in',
      async () => {
        assert.ok(made.settings, 'no class link was made');
        const one = {...made.settings, count: 1};
        const tab = await engine().open(classLinkTo(pageUrl, one), {...desktop, starts: false});
        await tab.until('name');
        await tab.typeText('Ada Lovelace');
        await tab.press('Enter');
        const ada = await workSet(tab, null, {settings: one, name: 'Ada Lovelace'});
        assert.match(ada.code, /^[0-9A-HJKMNP-TV-Z]{12,30}$/);
        assert.equal(await tab.evaluate(() => document.querySelector('main > .try .key-link')), null);
        await tab.close();
      });

    check('a class set kept as it is worked: a reload goes on at the blank it was left at, its slip with it; Leave ' +
      'the set says so; the result keeps each first try whatever comes after', async () => {
      assert.ok(made.settings, 'no class link was made');
      const tab = await engine().open(made.link, {...desktop, starts: false});
      await tab.until('name');
      const give = async (name, starts = true) => {
        await tab.evaluate(() => {
          document.getElementById('student-name').value = '';
        });
        await tab.focus('#student-name');
        await tab.typeText(name);
        await tab.press('Enter');
        if (starts) {
          await tab.until('try');
        }
      };
      await give('\u0130pek O\u2019Brien');
      const first = await readTry(tab);
      const {blanks} = expectedBlanks(first.numbers.split(',').join(' '), made.settings.level);
      assert.ok(blanks.length >= 2, first.numbers);
      assert.equal((await write(tab, blanks[0].value)).result, 'right');
      const slip = String(BigInt(blanks[1].value) + 1n);
      assert.equal((await write(tab, slip)).result, 'wrong');
      // A reload, then the name: the same sheet, its first figure written
      // and right, the slip marked with its hint, the focus on it.
      await tab.reload('name');
      // The name typed another way (a straight apostrophe, a dotless
      // capital I): the same student.
      await give('ipek  O\'BRIEN');
      const back = await readTry(tab);
      assert.equal(back.title, first.title);
      assert.deepEqual(back.blanks.slice(0, 2).map(({value, result, readOnly}) => ({value, result, readOnly})),
        [{value: blanks[0].value, result: 'right', readOnly: true}, {value: slip, result: 'wrong', readOnly: false}]);
      assert.match(back.blanks[1].hint ?? '', /^Not yet\. /);
      assert.equal(back.focused, 1, 'the focus is not on the blank left with its slip');
      assert.match(await tab.evaluate(() => document.getElementById('status').textContent),
        /^ipek O'BRIEN\u2019s class set, where you left it: exercise 1 of 2\./);
      await clearFocused(tab);
      assert.equal((await write(tab, blanks[1].value)).result, 'right');
      for (const blank of blanks.slice(2)) {
        assert.equal((await write(tab, blank.value)).result, 'right');
      }
      assert.equal(await tab.until('tried'), 'tried');
      // Leave the set, in place of Run again: back to the name, told that
      // the work is kept; the name goes on at exercise 2.
      assert.deepEqual(await tab.evaluate(() => ['again', 'leave-set', 'next-exercise']
        .filter((id) => !document.getElementById(id).hidden)), ['leave-set', 'next-exercise']);
      await tab.click('#leave-set');
      await tab.until('name');
      assert.match(await tab.evaluate(() => document.getElementById('class-left').textContent),
        /^Your work on the set is kept on this device/);
      assert.equal(await tab.evaluate(() => document.activeElement.id), 'student-name');
      await give('IPEK O\u2019BRIEN');
      assert.match((await readTry(tab)).title, /^Exercise 2 of 2: /);
      await tab.reload('name');
      await give('\u0130pek O\u2019Brien');
      const rest = await workSet(tab, null, {settings: {...made.settings, count: 1}, name: '\u0130pek O\u2019Brien'});
      assert.match(flat(rest.words), /Exercise 1: .*1 at the second\. Slips: /, 'the slip before the reload is lost');
      assert.match(flat(rest.words), /Exercise 2: .*right at the first try\./);
      // Begun again and worked all right, the set's result is still the one
      // first worked.
      await tab.reload('name');
      await give('\u0130PEK O\'Brien', false);
      assert.deepEqual(await keptFor(tab), [rest.code]);
      await tab.click('#kept-results .start-again');
      const again = await workSet(tab, null, {name: '\u0130PEK O\'Brien'});
      assert.match(flat(again.words), /Exercise 1: .*1 at the second\. Slips: /, 'a round begun again wipes the slip');
      await tab.close();
    });

    check('the key for both names: each student\'s exercises, each sheet the program\'s, each answer exact; ' +
      'printed a student a page', async (t) => {
      assert.ok(made.codes.grace, 'the students did not work their sets');
      const teach = made.teach;
      const tab = await openTeach(teach);
      // No names yet: said, and the focus on the names box.
      await tab.click('#class-key-button');
      assert.ok(await tab.eventually(() => /List the names first/.test(document.getElementById('names-note').textContent)));
      assert.equal(await tab.evaluate(() => document.activeElement.id), 'names');
      // A name too long for a student's box is refused on the list too.
      await tab.evaluate(() => {
        document.getElementById('names').value = 'Ada Lovelace\nAda Augusta King, Countess of Lovelace, daughter of ' +
          'Lord Byron\n';
      });
      await tab.click('#class-key-button');
      assert.ok(await tab.eventually(() => document.getElementById('names-note').textContent ===
        'Line 2: A name of at most 60 characters, please: this one has 62.'));
      assert.equal(await tab.evaluate(() => document.querySelector('#class-key')), null);
      await tab.evaluate(() => {
        document.getElementById('names').value = 'Ada Lovelace\n\ngrace  hopper\nADA LOVELACE\n';
      });
      await tab.click('#class-key-button');
      assert.ok(await tab.eventually(() => document.querySelector('#class-key') !== null), 'no key');
      // The key's heading has the focus; each student's name heads their
      // exercises in a list of headings.
      assert.ok(await tab.eventually(() => document.activeElement?.id === 'class-key-title'), 'the key\'s title is not focused');
      assert.deepEqual(await tab.evaluate(() => [...document.querySelectorAll('#class-key h2, #class-key h3, #class-key h4')]
        .map((heading) => heading.tagName)), ['H2', 'H3', 'H4', 'H4', 'H3', 'H4', 'H4']);
      const key = await tab.evaluate(() => [...document.querySelectorAll('#class-key [data-student]')].map((part) =>
        ({student: part.dataset.student, exercises: [...part.querySelectorAll('[data-numbers]')].map((each) =>
          ({numbers: each.dataset.numbers, lines: each.querySelector('pre').textContent.split('\n')}))})));
      assert.deepEqual(key.map((part) => part.student), ['Ada Lovelace', 'grace hopper']);
      assert.deepEqual(key.map((part) => part.exercises.map((each) => each.numbers)),
        [made.numbers.ada, made.numbers.grace]);
      for (const part of key) {
        for (const each of part.exercises) {
          assert.deepEqual(each.lines, keyLines(each.numbers), `${part.student}: ${each.numbers}`);
        }
      }
      assert.deepEqual(await axeViolations(tab), []);
      // The marking key in its place: a line an exercise, each with the
      // rows the power picks and their figures, and the answer, by the
      // test's own arithmetic.
      await tab.click('#class-marking-key');
      assert.ok(await tab.eventually(() => document.querySelector('#class-key table.marking') !== null), 'no marking key');
      assert.ok(await tab.eventually(() => document.activeElement?.id === 'class-key-title'));
      const marking = await tab.evaluate(() => [...document.querySelectorAll('#class-key tbody tr')].map((line) =>
        [...line.cells].map((cell) => cell.textContent)));
      const expectedMarking = [['Ada Lovelace', made.numbers.ada], ['grace hopper', made.numbers.grace]].flatMap(
        ([student, sets]) => sets.map((numbers, i) => {
          const [number, power, mod] = numbers.split(',').map(BigInt);
          const rows = [number];
          while (rows.length < 8) {
            rows.push(rows[rows.length - 1] ** 2n % mod);
          }
          const picked = rows.flatMap((row, r) => ((power >> BigInt(r)) & 1n ? [`${r + 1}: ${row}`] : []));
          return [student, String(i + 1), numbers.split(',').join(', '), picked.join(', ') || 'none',
            String(residue(number, power, mod))];
        }));
      assert.deepEqual(marking, expectedMarking);
      assert.deepEqual(await axeViolations(tab), []);
      await tab.click('#class-key-button');
      assert.ok(await tab.eventually(() => document.querySelector('#class-key .student-key') !== null));
      if (!engine().can.print) {
        await newClassDropsKey(tab);
        t.skip(`${name}: its WebDriver has no print command; the key shown, not printed`);
        await tab.close();
        return;
      }
      const text = pdfText(await tab.pdf());
      if (text === null) {
        t.skip('pdftotext (package poppler-utils) missing: the key not read on paper');
        await tab.close();
        return;
      }
      const pages = text.split('\f').filter((page) => page.trim() !== '');
      assert.equal(pages.length, 2, text);
      assert.match(pages[0], /Ada Lovelace/);
      assert.doesNotMatch(pages[0], /grace hopper/);
      assert.match(pages[1], /grace hopper/);
      assert.doesNotMatch(text, /Make the class link|Result codes|Run again/);
      // The worksheets, each student's set with their name written in.
      const sheets = (await printedBy(tab, engine(), '#class-worksheets')).split('\f')
        .filter((page) => page.trim() !== '');
      assert.equal(sheets.length, 4, sheets.join('\f'));
      sheets.forEach((page, i) => {
        assert.match(flat(page), new RegExp(`Name: ${i < 2 ? 'Ada Lovelace' : 'grace hopper'} Class:`));
        assert.match(flat(page), new RegExp(`Exercise ${i % 2 + 1} of 2`));
      });
      await newClassDropsKey(tab);
      await tab.close();
    });

    check('results handed in: both read into the table, a tampered code refused with why, a code again ' +
      'replacing its row; kept over a reload, downloaded, cleared', async () => {
      assert.ok(made.codes.grace, 'the students did not work their sets');
      const teach = made.teach;
      let tab = await openTeach(teach, phone);
      // The teacher's list, which gives each short code its name.
      await typeNames(tab, 'Ada Lovelace\nGrace Hopper\nAlan Turing');
      // One letter changed, then two neighbours swapped.
      const code = made.codes.ada;
      const at = code.length - 5;
      const changed = code.slice(0, at) + (code[at] === 'A' ? 'B' : 'A') + code.slice(at + 1);
      const swapAt = [...code].findIndex((c, i) => i > 3 && c !== code[i + 1]);
      const swapped = code.slice(0, swapAt) + code[swapAt + 1] + code[swapAt] + code.slice(swapAt + 2);
      const paste = async (text) => {
        await tab.evaluate((given) => {
          document.getElementById('results').value = given;
        }, text);
        await tab.click('#add-results');
        assert.ok(await tab.eventually(() => /added/.test(document.getElementById('table-note').textContent)));
      };
      // Alan's result as Copy result gave it, whole: its code read out of it.
      await paste([code, changed, made.codes.grace.replace(/(.{4})/g, '$1 ').toLowerCase(), swapped, code,
        made.copied.alan].join('\n'));
      // What each code did: the refused lines are not counted, and Ada's
      // code given again is already in the table.
      assert.equal(await tab.evaluate(() => document.getElementById('table-note').textContent),
        '3 codes added, 1 code already in the table.');
      const read = () => tab.evaluate(() => ({
        heads: [...document.querySelectorAll('#class-table thead th')].map((th) => [th.textContent, th.scope]),
        rows: [...document.querySelectorAll('#class-table tbody tr[data-student]:not([data-missing])')].map((row) =>
          ({student: row.dataset.student, head: row.querySelector('th[scope="row"]')?.textContent,
            // Each cell in words (a count's tip), and as it is shown.
            cells: [...row.querySelectorAll('td')].map((cell) => cell.dataset.words ?? cell.textContent),
            shown: [...row.querySelectorAll('td')].map((cell) => cell.textContent)})),
        summary: document.querySelector('#class-table tfoot')?.textContent,
        alerts: [...document.querySelectorAll('[role="alert"]')].map((alert) => alert.textContent).join(' '),
        left: document.getElementById('results').value}));
      const table = await read();
      assert.deepEqual(table.heads, [['Student', 'col'], ['Date', 'col'], ['Ex. 1', 'col'],
        ['Ex. 2', 'col'], ['Whole set', 'col'], ['Slips', 'col']]);
      assert.deepEqual(table.rows.map((row) => [row.student, row.head]), [['Ada Lovelace', 'Ada Lovelace'],
        ['Grace Hopper', 'Grace Hopper'], ['Alan Turing', 'Alan Turing']]);
      assert.deepEqual(table.rows.map((row) => row.cells[0]), [made.day, made.day, made.day], 'the day handed in');
      // Each exercise by its steps (the skills of the sheet), a slip by
      // the step it was in.
      const alan = expectedBlanks(made.numbers.alan[0].split(',').join(' '), 2).blanks;
      const alanSteps = stepsOfBlanks(alan).length;
      assert.equal(table.rows[2].cells[1], `${alanSteps - 1} of ${alanSteps} steps right at the first try, 1 shown. ` +
        `Slips: ${skillNames[alan[1].skill]}.`);
      const ada = expectedBlanks(made.numbers.ada[1].split(',').join(' '), 2).blanks;
      const adaSteps = stepsOfBlanks(ada).length;
      assert.equal(table.rows[0].cells[2], `${adaSteps - 1} of ${adaSteps} steps right at the first try, 1 at the ` +
        `second. Slips: ${skillNames[ada[0].skill]}.`);
      assert.doesNotMatch(table.rows[1].cells.join(' '), /Slips|second|shown/);
      // At a glance: right at the first try, out of all.
      assert.equal(table.rows[0].shown[2], `${adaSteps - 1}/${adaSteps}`);
      assert.equal(table.rows[2].shown[1], `${alanSteps - 1}/${alanSteps}`);
      // Each student's slips on demand; the class's, by step, below.
      assert.equal(table.rows[1].cells[4], 'none');
      assert.equal(table.rows[0].cells[4], `1 slipExercise 2: ${skillNames[ada[0].skill]}`);
      assert.match(table.summary, new RegExp(`^Slips by step.*The class finds (${skillNames[ada[0].skill]}|` +
        `${skillNames[alan[1].skill]}) hardest\\.$`));
      // A real table to a screen reader: its headers for columns and rows.
      if (tab.accessibleName && name === 'chromium') {
        const roles = await tab.evaluate(() => [...document.querySelectorAll('#class-table th')].map((th, i) => {
          th.dataset.testHead = String(i);
          return i;
        }));
        const said = [];
        for (const i of roles) {
          const node = await tab.accessibleName(`[data-test-head="${i}"]`);
          said.push(`${node.role}:${node.name}`);
        }
        assert.deepEqual(said, ['columnheader:Student', 'columnheader:Date', 'columnheader:Ex. 1',
          'columnheader:Ex. 2', 'columnheader:Whole set', 'columnheader:Slips', 'rowheader:Ada Lovelace',
          'rowheader:Grace Hopper', 'rowheader:Alan Turing', 'rowheader:Slips by step']);
        assert.equal((await tab.accessibleName('#class-table')).name, 'The class\'s results, kept in this browser');
      }
      assert.match(table.alerts, /Line 2 was not added: its check letters do not fit/);
      assert.match(table.alerts, /Line 4 was not added: its check letters do not fit/);
      assert.equal(table.left, `${changed}\n${swapped}`, 'the refused codes are left to mend');
      // The CSV, as the download gives it.
      const {bytes, file} = await downloadedBy(tab, '#download-table');
      assert.match(file, /^class-[0-9A-Z]+\.csv$/);
      // As a spreadsheet receives it: UTF-8 with its byte-order mark, a
      // line a student, every column in its place.
      assert.deepEqual(bytes.slice(0, 3), [0xef, 0xbb, 0xbf], 'the CSV has no byte-order mark');
      const lines = new TextDecoder().decode(new Uint8Array(bytes.slice(3))).split('\r\n');
      assert.equal(lines.at(-1), '');
      assert.deepEqual(lines[0].split(','), ['Student', 'Date', 'Right at the first try', 'At the second', 'Shown',
        'Out of', 'Exercise 1', 'Exercise 1 right at the first try', 'Exercise 1 out of', 'Exercise 1 slips',
        'Exercise 2', 'Exercise 2 right at the first try', 'Exercise 2 out of', 'Exercise 2 slips', 'Result code',
        'On the list']);
      const cells = lines.slice(1, -1).map(csvCells);
      const ownBlanks = (numbers) => numbers.map((each) => stepsOfBlanks(expectedBlanks(each.split(',').join(' '), 2)
        .blanks).length);
      for (const [row, who, second, shown] of [[0, 'ada', 1, 0], [1, 'grace', 0, 0], [2, 'alan', 0, 1]]) {
        const figures = ownBlanks(made.numbers[who]);
        const total = figures[0] + figures[1];
        assert.deepEqual(cells[row].slice(1, 6).map(String), [made.day, String(total - second - shown), String(second),
          String(shown), String(total)], `${who}'s whole set`);
        assert.deepEqual([cells[row][8], cells[row][12]], figures.map(String), `${who}'s steps`);
      }
      assert.deepEqual(cells.map((line) => line[0]), ['Ada Lovelace', 'Grace Hopper', 'Alan Turing']);
      // Each student's code, so that the table can be read again from it,
      // and each on the list.
      assert.deepEqual(cells.map((line) => line.slice(14)), [[made.codes.ada, 'yes'], [made.codes.grace, 'yes'],
        [made.codes.alan, 'yes']]);
      // Printed, the table alone.
      const printed = await printedBy(tab, engine(), '#print-table');
      if (printed !== null) {
        assert.match(flat(printed), /The class's results, kept in this browser Student Date .*Whole set Slips/);
        assert.match(flat(printed), /Ada Lovelace .*Grace Hopper/);
        assert.match(flat(printed).normalize('NFKC'), /Slips by step .*The class finds .* hardest\./);
        assert.doesNotMatch(printed, /Make the class link|Result codes|Download CSV/);
      }
      // Kept over a reload; gone once cleared, and after a reload too.
      const drawn = async () => {
        assert.ok(await tab.eventually(() => document.querySelector('#class-table thead th') !== null), 'no table');
        return (await read()).rows.map((row) => row.student);
      };
      await tab.reload('teach');
      assert.deepEqual(await drawn(), ['Ada Lovelace', 'Grace Hopper', 'Alan Turing'], 'after a reload');
      // The teacher tries the class link on this device: the students'
      // results kept here are still theirs, and the table still the table.
      await tab.close();
      const student = await engine().open(made.link, {...desktop, starts: false});
      await student.until('name');
      await student.typeText('Ada Lovelace');
      await student.press('Enter');
      assert.deepEqual(await keptFor(student), [made.codes.ada]);
      await student.close();
      tab = await openTeach(teach, phone);
      assert.deepEqual(await drawn(), ['Ada Lovelace', 'Grace Hopper', 'Alan Turing'], 'after the class link');
      await tab.click('#clear-table');
      assert.deepEqual(await drawn(), [], 'once cleared');
      await tab.reload('teach');
      assert.deepEqual(await drawn(), [], 'cleared, after a reload');
      assert.deepEqual(await requestsBeyond(tab), []);
      await tab.close();
    });

    check('worksheets that share pages: short exercises several a page, each student\'s from a page of their own',
      async (t) => {
        if (!engine().can.print) {
          t.skip(`${name}: its WebDriver has no print command`);
          return;
        }
        const short = {count: 4, number: [2, 9], power: [3, 7], mod: [3, 9], negative: false, level: 1,
          seed: 'SHRT4EXABC'};
        const tab = await openTeach(classLinkTo(pageUrl, short, 'teach'));
        await typeNames(tab, 'Ada Lovelace\nGrace Hopper');
        const printedPages = async () => (await printedBy(tab, engine(), '#class-worksheets')).split('\f')
          .filter((page) => page.trim() !== '');
        const apart = await printedPages();
        assert.equal(apart.length, 8, 'a page an exercise');
        await tab.evaluate(() => {
          document.getElementById('share-pages').checked = true;
        });
        const shared = await printedPages();
        t.diagnostic(`${name}: 2 students of 4 short exercises on ${shared.length} pages sharing them`);
        assert.ok(shared.length <= 4, `${shared.length} pages`);
        const byStudent = (who) => shared.filter((page) => flat(page).includes(`Name: ${who} Class:`));
        assert.equal(byStudent('Ada Lovelace').length + byStudent('Grace Hopper').length, shared.length,
          'a page holds two students\' sheets, or none');
        for (const who of ['Ada Lovelace', 'Grace Hopper']) {
          assert.match(flat(byStudent(who).join(' ')), /Exercise 1 of 4.*Exercise 2 of 4.*Exercise 3 of 4.*Exercise 4 of 4/,
            who);
        }
        await typeNames(tab, '');
        await tab.close();
      });

    check('the table at a glance: thirty students of ten exercises, a line each, fit a 1280 px screen and print on ' +
      'two pages at most; their marking key on four', async (t) => {
      const {settings, names, codes} = thirtyByTen();
      const tab = await openTeach(classLinkTo(pageUrl, settings, 'teach'), {width: 1280, height: 900});
      await typeNames(tab, names.join('\n'));
      await tab.evaluate((given) => {
        document.getElementById('results').value = given;
      }, codes.join('\n'));
      await tab.click('#add-results');
      assert.ok(await tab.eventually(() => /30 codes added/.test(document.getElementById('table-note').textContent)));
      const measured = await tab.evaluate(() => {
        const room = document.querySelector('.table-room');
        const rows = [...document.querySelectorAll('#class-table tbody tr')];
        const line = parseFloat(getComputedStyle(rows[0]).lineHeight) || 20;
        return {over: room.scrollWidth - room.clientWidth, rows: rows.length, named: rows.filter((row) =>
          !('missing' in row.dataset)).length, tallest: Math.max(...rows.map((row) => row.getBoundingClientRect()
          .height)), line};
      });
      assert.deepEqual([measured.rows, measured.named], [30, 30]);
      assert.ok(measured.over <= 0, `the table is ${measured.over} px wider than its room`);
      assert.ok(measured.tallest < 2.2 * measured.line, `a row is ${measured.tallest} px high`);
      const printed = await printedBy(tab, engine(), '#print-table');
      if (printed === null) {
        t.skip(`${name}: its WebDriver has no print command; the table measured, not printed`);
      } else {
        const pages = printed.split('\f').filter((page) => page.trim() !== '');
        t.diagnostic(`${name}: 30 students of 10 exercises print on ${pages.length} pages`);
        assert.ok(pages.length <= 2, `${pages.length} pages`);
        assert.match(flat(printed), /Student Number 30 Longname/);
        // The marking key of the thirty, a line an exercise: four pages.
        await tab.click('#class-marking-key');
        assert.ok(await tab.eventually(() => document.querySelectorAll('#class-key tbody tr').length === 300));
        const key = pdfText(await tab.pdf());
        if (key !== null) {
          const keyPages = key.split('\f').filter((page) => page.trim() !== '');
          t.diagnostic(`${name}: their marking key prints on ${keyPages.length} pages`);
          assert.ok(keyPages.length <= 4, `the marking key is ${keyPages.length} pages`);
          assert.match(flat(key), /Student Number 30 Longname 10 /);
        }
      }
      await tab.click('#clear-table');
      await typeNames(tab, '');
      await tab.close();
    });

    check('the table downloaded as a spreadsheet: LibreOffice opens it by default with every name as the list ' +
      'writes it, accents and all, and every cell of the CSV', async (t) => {
      const settings = {count: 2, number: [2, 40], power: [3, 63], mod: [3, 50], negative: false, level: 2,
        seed: 'ACCENTSXYZ'};
      // Names of a school's class, and one that a spreadsheet would take
      // for a formula.
      const names = ['José García', 'İpek Yılmaz', 'Seán O’Brien', 'Zoë Ñúñez-Łukasz', '王小明', '=Ann & <Bob> "B"'];
      const codes = names.map((who, n) => encodeShort({classId: classId(settings), day: '2027-01-02',
        check: nameCheck(plainName(who)), exercises: studentSet(settings, who).map((numbers, e) => {
          const has = new Set(expectedBlanks(numbers.join(' '), settings.level).blanks.map((blank) => blank.skill));
          return skills.map((skill, k) => (has.has(skill) ? ((n + e + k) % 3 === 0 ? 2 : 1) : 0));
        })}));
      const tab = await openTeach(classLinkTo(pageUrl, settings, 'teach'));
      await typeNames(tab, names.join('\n') + '\nMary Somerville');
      await tab.evaluate((given) => {
        document.getElementById('results').value = given;
      }, codes.join('\n'));
      await tab.click('#add-results');
      assert.ok(await tab.eventually(() => /6 codes added/.test(document.getElementById('table-note').textContent)));
      const csv = await downloadedBy(tab, '#download-table');
      const sheet = await downloadedBy(tab, '#download-spreadsheet');
      assert.ok(await tab.eventually(() => document.getElementById('table-note').textContent ===
        'Spreadsheet downloaded.'));
      await tab.click('#clear-table');
      await typeNames(tab, '');
      await tab.close();
      assert.equal(sheet.file, 'class-ACCENTSXYZ.xlsx');
      const opened = libreOfficeText(Buffer.from(sheet.bytes), 'xlsx');
      if (opened === null) {
        t.skip('LibreOffice (package libreoffice-calc-nogui) missing: the spreadsheet not opened');
        return;
      }
      const read = opened.split('\n').filter((line) => line !== '').map(csvCells);
      // The CSV's cells (a formula's mark kept as text there by a quote,
      // which a spreadsheet's own text cell needs not).
      const expected = new TextDecoder().decode(new Uint8Array(csv.bytes.slice(3))).split('\r\n').slice(0, -1)
        .map(csvCells).map((line) => line.map((cell) => cell.replace(/^'(?=[=+\-@])/, '')));
      assert.deepEqual(read.map((line) => line[0]), ['Student', ...names, 'Mary Somerville'],
        'the names as the list writes them');
      assert.equal(read[7].slice(1, -1).join(''), '', 'a listed student with no code has cells');
      assert.deepEqual(read, expected);
    });

    check('the teacher\'s list of names kept with the class: the table names each student as the list does, marks ' +
      'a name not on it and each listed student with no code yet; a class made again takes the list along',
    async () => {
      assert.ok(made.codes.grace, 'the students did not work their sets');
      let tab = await openTeach(made.teach);
      const list = 'ADA LOVELACE\ngrace hopper\nMary Somerville\n';
      await typeNames(tab, list);
      // Alan's result copied whole: it gives his name, which is not listed.
      await tab.evaluate((codes) => {
        document.getElementById('results').value = codes;
      }, [made.codes.ada, made.codes.grace, made.copied.alan].join('\n'));
      await tab.click('#add-results');
      const rows = async () => {
        assert.ok(await tab.eventually(() => document.querySelectorAll('#class-table tbody tr').length > 0));
        return tab.evaluate(() => [...document.querySelectorAll('#class-table tbody tr')].map((row) =>
          [row.querySelector('th').textContent, 'unlisted' in row.dataset, 'missing' in row.dataset,
            row.querySelectorAll('td').length]));
      };
      const expected = [['ADA LOVELACE', false, false, 5], ['grace hopper', false, false, 5],
        ['Mary Somerville', false, true, 1], ['Alan Turing (not on your list)', true, false, 5]];
      assert.deepEqual(await rows(), expected);
      assert.equal(await tab.evaluate(() => document.querySelector('#class-table tr[data-missing] td').textContent),
        'No code yet.');
      await tab.reload('teach');
      assert.equal(await tab.evaluate(() => document.getElementById('names').value), list,
        'the list is not kept with the class');
      assert.deepEqual(await rows(), expected, 'after a reload');
      // A class made again from the form: another class, the list along.
      await tab.click('#class-form button[type="submit"]');
      assert.ok(await tab.eventually((was) => location.href !== was, made.teach));
      await tab.reload('teach');
      assert.equal(await tab.evaluate(() => document.getElementById('names').value), list);
      await tab.close();
      // The class as the tests after this one find it: no list, no codes.
      tab = await openTeach(made.teach);
      await typeNames(tab, '');
      await tab.click('#clear-table');
      await tab.close();
    });

    check('classes kept on the device: another class link made keeps the one before, listed; a class saved to a ' +
      'file opens on another device into the same table; a file of anything else is refused and changes nothing',
    async () => {
      assert.ok(made.codes.grace, 'the students did not work their sets');
      let tab = await openTeach(made.teach);
      await typeNames(tab, 'Ada Lovelace\nGrace Hopper');
      await tab.evaluate((codes) => {
        document.getElementById('results').value = codes;
      }, [made.codes.ada, made.codes.grace].join('\n'));
      await tab.click('#add-results');
      const table = async () => {
        assert.ok(await tab.eventually(() => document.querySelector('#class-table tbody tr') !== null), 'no table');
        return tab.evaluate(() => [...document.querySelectorAll('#class-table tbody tr')].map((row) =>
          row.textContent));
      };
      const before = await table();
      const listed = () => tab.evaluate(() => [...document.querySelectorAll('#classes-list a')].map((link) =>
        ({hash: link.getAttribute('href'), current: link.getAttribute('aria-current'),
          item: link.parentElement.textContent})));
      const hash = made.teach.slice(made.teach.indexOf('#'));
      const mine = (await listed()).find((each) => each.hash === hash);
      assert.ok(mine && mine.current === 'page' && / \u2014 2 codes in its table \(open now\)$/.test(mine.item),
        JSON.stringify(await listed()));
      // Saved to a file, as the download gives it (held back).
      const saved = await tab.evaluate(() => new Promise((resolve) => {
        const make = URL.createObjectURL;
        URL.createObjectURL = (blob) => {
          blob.text().then(resolve);
          return make(blob);
        };
        document.addEventListener('click', (event) => {
          if (event.target.matches('a[download]')) {
            event.preventDefault();
          }
        }, {capture: true});
        document.getElementById('save-class').click();
      }));
      assert.deepEqual(JSON.parse(saved).codes.map((each) => each.code), [made.codes.ada, made.codes.grace]);
      // Another class link made: the class before stays, listed.
      await tab.click('#class-form button[type="submit"]');
      assert.ok(await tab.eventually((was) => location.hash !== was, hash));
      assert.ok(await tab.eventually(() => /The class before is kept: it is under Classes on this device\./
        .test(document.getElementById('status').textContent)), 'making another class does not say the one before is kept');
      assert.ok((await listed()).some((each) => each.hash === hash && each.current === null));
      await tab.close();
      // Another device: the class not kept there, then its file opened.
      tab = await openTeach(made.teach);
      await tab.evaluate(() => {
        for (const key of Object.keys(localStorage).filter((each) => /^modpow-sheet\.class(es|-table|-names)\./
          .test(each))) {
          localStorage.removeItem(key);
        }
      });
      await tab.reload('teach');
      const openFile = (name, text) => tab.evaluate((given) => {
        const input = document.getElementById('class-file');
        const files = new DataTransfer();
        files.items.add(new File([given.text], given.name, {type: 'application/json'}));
        input.files = files.files;
        input.dispatchEvent(new Event('change', {bubbles: true}));
      }, {name, text});
      const state = () => tab.evaluate(() => ({names: document.getElementById('names').value,
        rows: document.querySelectorAll('#class-table tbody tr').length,
        kept: Object.keys(localStorage).filter((key) => key.startsWith('modpow-sheet.class')).sort()}));
      const empty = await state();
      for (const [name, text, why] of [['notes.json', '{"notes": 1}', 'it is not a class file of this page.'],
        ['cut.json', saved.slice(0, 80), 'it is not a class file of this page (it is not even JSON).'],
        ['altered.json', saved.replace('&count=', '&count=9'), 'it is not whole: it was cut short or changed.']]) {
        await openFile(name, text);
        assert.ok(await tab.eventually((words) => document.getElementById('class-file-note').textContent === words,
          `${name} was not opened: ${why} Nothing was changed.`), name);
        assert.deepEqual(await state(), empty, name);
      }
      await openFile('class.json', saved);
      assert.ok(await tab.eventually(() => document.getElementById('names').value === 'Ada Lovelace\nGrace Hopper'),
        'the list is not taken from the file');
      assert.deepEqual(await table(), before, 'the table is not the one saved');
      assert.equal(await tab.evaluate(() => document.getElementById('class-file-note').textContent), '');
      await tab.reload('teach');
      assert.deepEqual(await table(), before, 'the table taken from the file is not kept');
      // A result's address, as its QR code carries it on a served page:
      // opened here, its code goes into its class's table, and the class
      // is opened; a code of a class not kept here is refused with why.
      await tab.goto(`${pageUrl}#add=${made.codes.alan}`);
      assert.ok(await tab.eventually((want) => location.hash === want, hash), 'the class is not opened');
      assert.equal((await table()).length, 3);
      assert.ok(await tab.eventually(() => document.getElementById('class-file-note').textContent ===
        'A result code was added to this class\u2019s table from its address.'));
      const stranger = encode({classId: (classId(made.settings) + 1) % 0x100000, day: made.day, name: 'Ada',
        exercises: [[0]]});
      await tab.goto(`${pageUrl}#add=${stranger}`);
      assert.ok(await tab.eventually(() => /is of a class that is not kept on this device/
        .test(document.getElementById('class-file-note').textContent)), 'a code of another class is not refused');
      // As the tests after this one find the class: no list, no codes.
      await tab.goto(made.teach);
      await tab.until('teach');
      await typeNames(tab, '');
      await tab.click('#clear-table');
      await tab.close();
    });

    check('a device that keeps nothing, or keeps what cannot be read: the table and the result say so, and go on',
      async () => {
        assert.ok(made.codes.grace, 'the students did not work their sets');
        const teach = made.teach;
        const tab = await openTeach(teach);
        await typeNames(tab, 'Ada Lovelace\nGrace Hopper');
        const note = () => tab.evaluate(() => document.getElementById('table-note').textContent);
        // The rows of codes (a listed student with none has a row too).
        const rows = () => tab.evaluate(() => [...document.querySelectorAll('#class-table tbody tr:not([data-missing])')]
          .map((row) => row.dataset.student));
        // What is kept for the table cut short: read as nothing, and said.
        await tab.evaluate(() => {
          for (const key of Object.keys(localStorage).filter((each) => each.startsWith('modpow-sheet.class-table.'))) {
            localStorage.setItem(key, '{"version": 1, "data": ["');
          }
        });
        await tab.reload('teach');
        assert.ok(await tab.eventually(() => /could not be read/.test(document.getElementById('table-note').textContent)),
          `the note says "${await note()}"`);
        assert.deepEqual(await rows(), []);
        // A code added is kept in its place, whole, and read back.
        await tab.evaluate((code) => {
          document.getElementById('results').value = code;
        }, made.codes.ada);
        await tab.click('#add-results');
        assert.ok(await tab.eventually(() => document.getElementById('table-note').textContent === '1 code added.'));
        await tab.reload('teach');
        assert.ok(await tab.eventually(() => document.querySelector('#class-table tbody tr') !== null), 'not kept');
        assert.deepEqual(await rows(), ['Ada Lovelace']);
        assert.equal(await note(), '');
        // A newer code of a student's replaces their row, and says so.
        await tab.evaluate((code) => {
          document.getElementById('results').value = code;
        }, encode({classId: classId(made.settings), day: made.day, name: 'Ada Lovelace',
          exercises: made.numbers.ada.map((numbers) => expectedBlanks(numbers.split(',').join(' '), 2).blanks
            .map(() => 0))}));
        await tab.click('#add-results');
        assert.ok(await tab.eventually(() => /replaced/.test(document.getElementById('table-note').textContent)));
        assert.equal(await note(), '1 code replaced a student\u2019s earlier one.');
        assert.deepEqual(await rows(), ['Ada Lovelace']);
        // Storage that refuses every write: the code is in the table all the
        // same, and the note says that it is gone on reload.
        await tab.evaluate((code) => {
          Storage.prototype.setItem = () => {
            throw new DOMException('full', 'QuotaExceededError');
          };
          document.getElementById('results').value = code;
        }, made.codes.grace);
        await tab.click('#add-results');
        assert.ok(await tab.eventually(() => /added/.test(document.getElementById('table-note').textContent)));
        assert.equal(await note(), '1 code added. This browser keeps nothing for this page: the table is gone on reload.');
        assert.deepEqual(await rows(), ['Ada Lovelace', 'Grace Hopper']);
        await tab.close();
        // A student's result where nothing can be kept: on the page to copy,
        // with a word that it is not kept.
        const student = await engine().open(made.link, {...desktop, starts: false});
        await student.until('name');
        await student.evaluate(() => {
          Storage.prototype.setItem = () => {
            throw new DOMException('full', 'QuotaExceededError');
          };
        });
        await student.typeText('Mary Somerville');
        await student.press('Enter');
        const mary = await workSet(student, null, {name: 'Mary Somerville'});
        assert.match(mary.code, /^[0-9A-Z]+$/);
        assert.match(mary.words, /This browser keeps nothing for this page: copy the result now/);
        await student.close();
      });
  });
}
